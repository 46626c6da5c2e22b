#include "config/model/writer/refused_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/sharedops.h"
#include "config/model/loader/commdat_loader.h"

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

} // namespace

std::string RefusedCopyPath(const std::string& project) {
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
    std::string path;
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
