#pragma once
// Test side of the kernel stand-in: settings, directories and the variable
// manager. For tests and tools only.
#include <string>

#include "host/qxkrnl/varmgr.h"
#include "platform/base/export.h"

namespace kernel::testing {

QX_EXPORT void SetGblInt(int id, int value);
// Refused (false) when longer than kMaxGblStr characters.
constexpr int kMaxGblStr = 255;
QX_EXPORT bool SetGblStr(int id, const std::string& value);
// Sets a product directory; a trailing separator is added when missing. Refused
// (false) when the result would not fit kMaxDirPath with its terminator.
QX_EXPORT bool SetDir(int id, const std::string& path);
// Forgets every setting and directory, and empties the variable manager.
QX_EXPORT void Reset();

inline VariableManager& Variables() {
    return VariableManager::Instance();
}

} // namespace kernel::testing
