#pragma once
// Test side of the shared-configuration stand-in.
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace qxshrdcfg::testing {

// Operations called without the lock they need, since the last reset.
QX_EXPORT int LockErrors();
QX_EXPORT void ResetLockErrors();
// The lines the structure holds, in tree order (empty without a structure).
QX_EXPORT std::vector<std::string> HeldLines();

} // namespace qxshrdcfg::testing
