#pragma once
// The application profile: named integer and text entries in sections, kept in a
// profile file under the user's configuration folder, named by the registry key:
// $XDG_CONFIG_HOME/<key>/<app>.ini (else ~/.config/<key>/<app>.ini). The variable
// <APP>_PROFILE (upper case, e.g. MXAUDIT_PROFILE) names another file. Each write
// replaces the file whole.
#include <cstdint>
#include <string>

#include "platform/base/export.h"

namespace plat::mfc {

// Sets the key (the folder) and the application name (the file).
QX_EXPORT void SetRegistryKey(const std::string& key, const std::string& appName);
QX_EXPORT std::string ProfilePath();

// Integers are 32-bit: "-1" and "4294967295" both read as 0xFFFFFFFF. A missing or
// unreadable entry gives the default.
QX_EXPORT uint32_t GetProfileInt(const char* section, const char* entry, int defaultValue);
// A write that the profile file does not take returns false, with the reason in
// `why` when given.
QX_EXPORT bool WriteProfileInt(const char* section, const char* entry, int value,
                               std::string* why = nullptr);
QX_EXPORT std::string GetProfileString(const char* section, const char* entry,
                                       const char* defaultValue);
QX_EXPORT bool WriteProfileString(const char* section, const char* entry, const char* value,
                                  std::string* why = nullptr);

} // namespace plat::mfc
