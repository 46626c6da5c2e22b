#pragma once
// Test side of the second kernel library.
#include <string>

#include "platform/base/export.h"

namespace qxkrnl2::testing {

// The answer GceDump gives from now on. Refused (false) when longer than
// kMaxGceDumpAnswer characters.
QX_EXPORT bool SetGceDumpAnswer(const std::string& answer);

} // namespace qxkrnl2::testing
