#include "platform/base/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

#include "platform/base/profile.h"

namespace plat {
namespace {

std::mutex& FolderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string DefaultFolder() {
    if (const char* dir = std::getenv("MOXLINE_REGISTRY_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/moxline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/moxline";
    return "/tmp/moxline-registry";
}

// Creates each missing folder of `path`, private to the user.
void MakeFolders(const std::string& path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/')
            mkdir(path.substr(0, pos).c_str(), 0700);
    }
}

constexpr const char* kIntPrefix = "dword:";
constexpr const char* kTextPrefix = "sz:";

} // namespace

void SetRegistryFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(FolderMutex());
    FolderOverride() = folder;
}

std::string RegistryPath() {
    std::lock_guard<std::mutex> guard(FolderMutex());
    std::string folder = FolderOverride().empty() ? DefaultFolder() : FolderOverride();
    return folder + "/registry.ini";
}

// The stored form of a value: "dword:" and eight hexadecimal digits for an
// integer, "sz:" and the text between quotes for a text.
static bool RawValue(const std::string& key, const std::string& name, std::string& raw) {
    ProfileFile file;
    return file.Load(RegistryPath()) && file.Find(key.c_str(), name.c_str(), raw);
}

static bool StoreRaw(const std::string& key, const std::string& name, const std::string& raw) {
    std::string path = RegistryPath();
    MakeFolders(path.substr(0, path.rfind('/')));
    return WritePrivateProfileString(key.c_str(), name.c_str(), raw.c_str(), path);
}

bool RegGetInt(const std::string& key, const std::string& name, uint32_t& value) {
    std::string raw;
    if (!RawValue(key, name, raw) || raw.rfind(kIntPrefix, 0) != 0)
        return false;
    const char* digits = raw.c_str() + std::strlen(kIntPrefix);
    char* end = nullptr;
    unsigned long v = std::strtoul(digits, &end, 16);
    if (end == digits || *end != '\0')
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool RegSetInt(const std::string& key, const std::string& name, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%08x", kIntPrefix, value);
    return StoreRaw(key, name, text);
}

bool RegGetString(const std::string& key, const std::string& name, std::string& value) {
    std::string raw;
    if (!RawValue(key, name, raw) || raw.rfind(kTextPrefix, 0) != 0)
        return false;
    std::string quoted = raw.substr(std::strlen(kTextPrefix));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    value = quoted.substr(1, quoted.size() - 2);
    return true;
}

bool RegSetString(const std::string& key, const std::string& name, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        return false;
    return StoreRaw(key, name, std::string(kTextPrefix) + "\"" + value + "\"");
}

bool RegDeleteValue(const std::string& key, const std::string& name) {
    return WritePrivateProfileString(key.c_str(), name.c_str(), nullptr, RegistryPath());
}

} // namespace plat
