/*
 * Keeps typed values as prefixed texts in one profile file. Changes go through RegEdit, which
 * takes the thread mutex and then the file lock, loads the file, runs the caller's edit and saves;
 * reads go through RegRead with a shared file lock. The typed getters and setters only convert
 * between a value and its stored text. The path is worked out anew on each call, so a new override
 * or environment applies from the next call on.
 */
#include "platform/base/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/file.h"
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

// A variable set to the empty string counts as unset, and the next choice is tried.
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
    // Starting at 1 passes over a leading '/': "/a/b" makes "/a", then "/a/b". Results are not
    // looked at because mkdir also fails for a folder that exists; one that cannot be made shows
    // up in RegEdit as a lock file that does not open.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/')
            mkdir(path.substr(0, pos).c_str(), 0700);
    }
}

// Serialises the threads of this process; flock serialises the processes
// (a lock taken through another descriptor of the same process would not).
std::mutex& StoreMutex() {
    static std::mutex mutex;
    return mutex;
}

class FileLock {
public:
    FileLock(const std::string& path, int operation) {
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile, where an inherited
        // copy would hold the lock beyond the close in the destructor.
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock waits here until the lock is granted. On failure fd_ goes back to -1, so Held
        // answers for both the open and the lock.
        if (fd_ >= 0 && flock(fd_, operation) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    // A copy would close the same descriptor a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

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

bool RegEdit(const std::function<bool(ProfileFile&)>& edit) {
    std::string path = RegistryPath();
    MakeFolders(path.substr(0, path.rfind('/')));
    std::lock_guard<std::mutex> guard(StoreMutex());
    // The lock sits on a file of its own because saving replaces the store: a lock on the old file
    // would not hold back a process that opens the new one.
    FileLock lock(path + ".lock", LOCK_EX);
    if (!lock.Held())
        return false;
    ProfileFile file;
    // An existing file that cannot be loaded ends the change here; going on with an empty
    // ProfileFile would overwrite the stored values.
    if (FileExists(path) && !file.Load(path))
        return false;
    // edit runs with StoreMutex held and must not call back into the store's functions, as the
    // mutex is not recursive.
    if (!edit(file))
        return false;
    return file.Save(path);
}

bool RegRead(ProfileFile& out) {
    std::string path = RegistryPath();
    out = ProfileFile();
    if (!FileExists(path))
        return true;
    std::lock_guard<std::mutex> guard(StoreMutex());
    FileLock lock(path + ".lock", LOCK_SH);
    // The file is replaced by rename, so a reader that cannot lock (a folder
    // it may not write) still sees a whole file.
    return out.Load(path);
}

// The stored form of a value: "dword:" and eight hexadecimal digits for an
// integer, "sz:" and the text between quotes for a text.
static bool RawValue(const std::string& key, const std::string& name, std::string& raw) {
    ProfileFile file;
    return RegRead(file) && file.Find(key.c_str(), name.c_str(), raw);
}

static bool StoreRaw(const std::string& key, const std::string& name, const std::string& raw) {
    // ProfileFile::Set does not check its arguments, and a line end or '=' in the name would split
    // the line in the wrong place.
    if (name.empty() || name.find_first_of("\r\n=") != std::string::npos)
        return false;
    return RegEdit([&](ProfileFile& file) {
        file.Set(key.c_str(), name.c_str(), raw.c_str());
        return true;
    });
}

bool RegGetInt(const std::string& key, const std::string& name, uint32_t& value) {
    std::string raw;
    if (!RawValue(key, name, raw) || raw.rfind(kIntPrefix, 0) != 0)
        return false;
    const char* digits = raw.c_str() + std::strlen(kIntPrefix);
    char* end = nullptr;
    unsigned long v = std::strtoul(digits, &end, 16);
    // The digits must reach the end of the text: "dword:" alone and "dword:1g" both give false,
    // with value unchanged.
    if (end == digits || *end != '\0')
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool RegSetInt(const std::string& key, const std::string& name, uint32_t value) {
    char text[32];
    // 255 is stored as "dword:000000ff".
    std::snprintf(text, sizeof text, "%s%08x", kIntPrefix, value);
    return StoreRaw(key, name, text);
}

bool RegGetString(const std::string& key, const std::string& name, std::string& value) {
    std::string raw;
    if (!RawValue(key, name, raw) || raw.rfind(kTextPrefix, 0) != 0)
        return false;
    // The quotes are still there after loading, because the stored text starts with the prefix and
    // so has no matching pair at its ends for KeyValue to remove. They protect blanks at the edges
    // of the text from trimming.
    std::string quoted = raw.substr(std::strlen(kTextPrefix));
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    // Only the outer quotes go, so a text that holds quotes itself comes back unchanged.
    value = quoted.substr(1, quoted.size() - 2);
    return true;
}

bool RegSetString(const std::string& key, const std::string& name, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        return false;
    return StoreRaw(key, name, std::string(kTextPrefix) + "\"" + value + "\"");
}

// Deleting an absent value is no failure: the content is saved as it was, and the result is that
// of the save.
bool RegDeleteValue(const std::string& key, const std::string& name) {
    return RegEdit([&](ProfileFile& file) {
        file.RemoveKey(key.c_str(), name.c_str());
        return true;
    });
}

} // namespace plat
