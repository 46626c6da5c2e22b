#pragma once
// File modification times, as nanoseconds since the epoch.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/export.h"

namespace plat {

// The modification time of `path`, or nothing when the file does not exist.
QX_EXPORT std::optional<int64_t> FileModificationTime(const std::string& path);
// Sets it; false when the file does not exist or cannot be changed.
QX_EXPORT bool SetFileModificationTime(const std::string& path, int64_t nanoseconds);

} // namespace plat
