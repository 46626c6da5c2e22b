#include "config/model/writer/refused_copy.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/sharedops.h"
#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/save_failure.h"

namespace {

constexpr const char* kRefusedSuffix = ".refused";
// Numbered names tried before keeping gives up: far more than a project
// folder holds of them.
constexpr int kMostNumbers = 10000;

std::string Numbered(const std::string& project, int n) {
    return project + kRefusedSuffix + (n == 0 ? "" : "." + std::to_string(n));
}

// Whether a name is taken, by anything (a dangling link too).
bool Taken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool HasText(const std::string& content) {
    return content.find_first_not_of("\r\n") != std::string::npos;
}

bool WriteAll(int fd, const std::string& content) {
    const char* data = content.data();
    size_t size = content.size();
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates the first free name for the kept file, here and nowhere else
// (never over a file or a link already there), owner-only; -1 when none can
// be made.
int CreateKept(const std::string& project, std::string& path) {
    for (int n = 0; n < kMostNumbers; ++n) {
        path = Numbered(project, n);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    path.clear();
    return -1;
}

// The newest kept file of `project`: the regular file among its kept names
// modified last (the higher number when two were modified at once); empty
// when there is none.
std::string NewestKept(const std::string& project) {
    const size_t slash = project.rfind('/');
    const std::string folder = project.substr(0, slash + 1);
    const std::string base = project.substr(slash + 1) + kRefusedSuffix;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return "";
    std::string newest;
    struct timespec newestTime {};
    long newestNumber = -1;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, base.size(), base) != 0)
            continue;
        long number = 0;
        if (name.size() > base.size()) {
            // ".N", N a number of kMostNumbers at most, written as Numbered writes it.
            const std::string digits = name.substr(base.size() + 1);
            if (name[base.size()] != '.' || digits.empty() || digits.size() > 5 ||
                digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0')
                continue;
            number = std::strtol(digits.c_str(), nullptr, 10);
        }
        struct stat st {};
        if (lstat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool later = newest.empty() || st.st_mtim.tv_sec > newestTime.tv_sec ||
                           (st.st_mtim.tv_sec == newestTime.tv_sec &&
                            (st.st_mtim.tv_nsec > newestTime.tv_nsec ||
                             (st.st_mtim.tv_nsec == newestTime.tv_nsec && number > newestNumber)));
        if (later) {
            newest = folder + name;
            newestTime = st.st_mtim;
            newestNumber = number;
        }
    }
    closedir(dir);
    return newest;
}

// The newest kept file of `project` when it holds `content` byte for byte,
// else empty: keeping the same file again would only add a copy.
std::string KeptAlready(const std::string& project, const std::string& content) {
    const std::string newest = NewestKept(project);
    std::string held;
    if (newest.empty() || ReadCommDatFile(newest, held) != CommDatFileFault::kNone ||
        held != content)
        return "";
    return newest;
}

} // namespace

std::string RefusedCopyPath(const std::string& project) {
    std::string content;
    if (ReadCommDatFile(project, content) == CommDatFileFault::kNone)
        if (std::string same = KeptAlready(project, content); !same.empty())
            return same;
    for (int n = 0; n < kMostNumbers; ++n)
        if (!Taken(Numbered(project, n)))
            return Numbered(project, n);
    return "";
}

bool RefusedCopyDue() {
    const LoadRefusals& refusals = LastLoadRefusals();
    return (refusals.lines > 0 || refusals.project) && refusals.kept.empty();
}

bool HoldsText(const std::string& path) {
    std::string content;
    switch (ReadCommDatFile(path, content)) {
    case CommDatFileFault::kNone:
        return HasText(content);
    case CommDatFileFault::kMissing:
        return false;
    default:
        return true; // what cannot be read is never taken for empty
    }
}

bool KeepRefusedCopy(const std::string& project, std::string& kept) {
    kept.clear();
    std::string content;
    const CommDatFileFault fault = ReadCommDatFile(project, content);
    if (fault == CommDatFileFault::kMissing ||
        (fault == CommDatFileFault::kNone && !HasText(content)))
        return true; // nothing left to keep
    if (fault != CommDatFileFault::kNone)
        return false;
    std::string path = KeptAlready(project, content);
    if (path.empty()) {
        int fd = CreateKept(project, path);
        // The mode is set whatever the umask left of it.
        bool done = fd >= 0 && fchmod(fd, 0600) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
        if (fd >= 0 && close(fd) != 0)
            done = false;
        if (!done) {
            if (!path.empty())
                unlink(path.c_str());
            return false;
        }
    }
    kept = path;
    LoadRefusals& refusals = LastLoadRefusals();
    refusals.kept = path;
    RecordOwnError(
        refusals.project
            ? std::string("COMM.DAT : fichier refus\xE9 au chargement conserv\xE9").c_str()
            : FormatText("COMM.DAT : fichier charg\xE9 conserv\xE9 (%d lignes refus\xE9"
                         "es au chargement)",
                         refusals.lines)
                  .c_str(),
        path.c_str());
    return true;
}

bool KeepLoadedFileIfDue(const std::string& project) {
    std::string kept;
    if (!RefusedCopyDue() || KeepRefusedCopy(project, kept))
        return true;
    SaveFailed("COMM.DAT : fichier charg\xE9 impossible \xE0 conserver", project);
    return false;
}
