#pragma once
// Test side of the user-attribute calls: the objects the manager knows.
#include <string>
#include <vector>

#include "host/mx32/attributes.h"
#include "platform/base/export.h"

namespace mx32::testing {

// Registers (or replaces) an object by level (1 network, 2 equipment, 3 frame)
// and full name, with its whole attribute text and its single attributes.
// Returns its handle.
QX_EXPORT MxObjHandle RegisterObject(int level, const std::string& fullName,
                                     const std::string& allAttributes,
                                     const std::vector<std::string>& attributes);
QX_EXPORT void ClearObjects();

} // namespace mx32::testing
