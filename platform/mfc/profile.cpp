/*
 * Reads and writes profile entries in a file whose path comes from the environment, the key and
 * the application name. Each call works out the path anew and each read loads the file again, so a
 * changed name takes effect at the next call. The mutex guards the two names, not the file access.
 */
#include "platform/mfc/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/base/profile.h"

namespace plat::mfc {

namespace {

std::mutex profileMutex;
std::string registryKey = "Moxline32";
std::string applicationName = "MxAudit";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The caller holds profileMutex, which is not recursive. An empty variable counts as unset. With
// key K, name App and only HOME=/home/u set, the result is /home/u/.config/K/App.ini; without HOME
// it is ./K/App.ini.
std::string PathLocked() {
    std::string envName;
    for (char c : applicationName)
        envName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string path = Env((envName + "_PROFILE").c_str());
    if (!path.empty())
        return path;
    std::string base = Env("XDG_CONFIG_HOME");
    if (base.empty())
        base = Env("HOME").empty() ? "." : Env("HOME") + "/.config";
    return base + "/" + registryKey + "/" + applicationName + ".ini";
}

} // namespace

void SetRegistryKey(const std::string& key, const std::string& appName) {
    std::lock_guard lock(profileMutex);
    registryKey = key;
    applicationName = appName;
}

std::string ProfilePath() {
    std::lock_guard lock(profileMutex);
    return PathLocked();
}

uint32_t GetProfileInt(const char* section, const char* entry, int defaultValue) {
    std::string path = ProfilePath();
    plat::ProfileFile file;
    std::string value;
    if (!file.Load(path) || !file.Find(section, entry, value) || value.empty())
        return static_cast<uint32_t>(defaultValue);
    // Both text forms of a 32-bit word: signed ("-1") and unsigned ("4294967295").
    const char* text = value.c_str();
    char* end = nullptr;
    // strtoll leaves errno alone on success, so a stale ERANGE would otherwise reject a good
    // number.
    errno = 0;
    long long number = std::strtoll(text, &end, 10);
    // Parsing stops at the first character that is no digit, so "12abc" gives 12, while "abc" and
    // "4294967296" give the default.
    if (end == text || errno == ERANGE || number < INT32_MIN || number > UINT32_MAX)
        return static_cast<uint32_t>(defaultValue);
    return static_cast<uint32_t>(number);
}

bool WriteProfileInt(const char* section, const char* entry, int value, std::string* why) {
    return WriteProfileString(section, entry, std::to_string(value).c_str(), why);
}

std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    plat::ProfileFile file;
    std::string value;
    if (!file.Load(ProfilePath()) || !file.Find(section, entry, value))
        return defaultValue ? defaultValue : "";
    return value;
}

bool WriteProfileString(const char* section, const char* entry, const char* value,
                        std::string* why) {
    std::string path = ProfilePath();
    std::error_code ignored;
    // A failure to create the folder is not reported here; the caller sees only the outcome of the
    // write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return plat::WritePrivateProfileString(section, entry, value, path, why);
}

} // namespace plat::mfc
