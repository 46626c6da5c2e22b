#include "platform/com/regstore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/base/file.h"
#include "platform/base/registry.h"

namespace com {
namespace {

void MakeFolders(const std::string& path) {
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
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && flock(fd_, operation) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

bool EditRegistry(const std::function<bool(plat::ProfileFile&)>& edit) {
    std::string path = plat::RegistryPath();
    MakeFolders(path.substr(0, path.rfind('/')));
    std::lock_guard<std::mutex> guard(StoreMutex());
    FileLock lock(path + ".lock", LOCK_EX);
    if (!lock.Held())
        return false;
    plat::ProfileFile file;
    if (plat::FileExists(path) && !file.Load(path))
        return false;
    if (!edit(file))
        return false;
    return file.Save(path);
}

bool ReadRegistry(plat::ProfileFile& out) {
    std::string path = plat::RegistryPath();
    out = plat::ProfileFile();
    if (!plat::FileExists(path))
        return true;
    std::lock_guard<std::mutex> guard(StoreMutex());
    FileLock lock(path + ".lock", LOCK_SH);
    // The file is replaced by rename, so a reader that cannot lock (a folder
    // it may not write) still sees a whole file.
    return out.Load(path);
}

std::string RegTextForm(const std::string& text) {
    return "sz:\"" + text + "\"";
}

bool RegParseText(const std::string& raw, std::string& text) {
    if (raw.size() < 5 || raw.rfind("sz:\"", 0) != 0 || raw.back() != '"')
        return false;
    text = raw.substr(4, raw.size() - 5);
    return true;
}

} // namespace com
