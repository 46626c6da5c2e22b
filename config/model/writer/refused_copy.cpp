#include "config/model/writer/refused_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads what the descriptor holds from its position: false on a read error.
template <class Take> bool ReadAll(int fd, Take take) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!take(chunk, static_cast<size_t>(n)))
            return false;
    }
}

bool HoldsTextAt(int fd, bool& text) {
    text = false;
    return ReadAll(fd, [&](const char* data, size_t size) {
        for (size_t k = 0; k < size && !text; ++k)
            text = data[k] != '\r' && data[k] != '\n';
        return !text; // the first text byte is enough
    }) || text;
}

bool WriteAll(int fd, const char* data, size_t size) {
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

// Opens the first free name for the kept file, created here and nowhere
// else (never a file or a link already there). -1 when none can be made.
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
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool text = false;
    struct stat st {};
    // What cannot be read is taken to hold text: it is never removed.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !HoldsTextAt(fd, text))
        text = true;
    close(fd);
    return text;
}

bool KeepRefusedCopy(const std::string& project, std::string& kept) {
    kept.clear();
    int from = open(project.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0 && errno == ENOENT)
        return true; // nothing left to keep
    struct stat st {};
    bool text = false;
    bool readable = from >= 0 && fstat(from, &st) == 0 && S_ISREG(st.st_mode) &&
                    HoldsTextAt(from, text) && lseek(from, 0, SEEK_SET) == 0;
    if (readable && !text) {
        close(from);
        return true;
    }
    std::string path;
    int to = readable ? CreateKept(project, path) : -1;
    bool done = to >= 0 && fchmod(to, 0600) == 0 &&
                ReadAll(from, [&](const char* data, size_t size) { return WriteAll(to, data, size); }) &&
                fsync(to) == 0;
    if (to >= 0 && close(to) != 0)
        done = false;
    if (from >= 0)
        close(from);
    if (!done) {
        if (!path.empty())
            unlink(path.c_str());
        return false;
    }
    kept = path;
    LoadRefusals& refusals = LastLoadRefusals();
    refusals.kept = path;
    RecordOwnError(refusals.project
                       ? std::string("COMM.DAT : fichier refus\xE9 au chargement conserv\xE9").c_str()
                       : FormatText("COMM.DAT : fichier charg\xE9 conserv\xE9 (%d lignes refus\xE9"
                                    "es au chargement)",
                                    refusals.lines)
                             .c_str(),
                   path.c_str());
    return true;
}
