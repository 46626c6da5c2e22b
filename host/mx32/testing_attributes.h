#pragma once
// Test side of the user-attribute calls: the objects the manager knows.
#include <cstddef>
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
// Makes room for `count` more objects whose names take `nameBytes` in all,
// so that registering them grows nothing step by step. Registering works
// the same without it.
QX_EXPORT void ReserveObjects(size_t count, size_t nameBytes);
QX_EXPORT void ClearObjects();

} // namespace mx32::testing
