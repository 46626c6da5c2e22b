#include "auditviewer/log_rotation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "auditviewer/log_writer.h"

namespace mxaudit {

namespace {

// The most of a log held in memory at a time while it is copied.
constexpr size_t kCopyBlock = 64 << 10;

enum class Step { Nothing, Done, NotRegular, Failed };

// What a name holds: nothing (or a link to nothing), a regular file reached
// directly or through a link, or something else.
enum class Kind { Missing, Regular, RegularByLink, Other };

Kind KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (!S_ISLNK(st.st_mode))
        return Kind::Other;
    if (::stat(path.c_str(), &st) != 0)
        return Kind::Missing; // a link to nothing holds no log
    return S_ISREG(st.st_mode) ? Kind::RegularByLink : Kind::Other;
}

// Opens `path` without blocking (a FIFO put in a log's place must not hold the
// viewer) and keeps it only when it is a regular file; -1 with errno otherwise.
int OpenRegular(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Copies `from` into `to` (written through a link) block by block, and syncs it:
// the source may be truncated next. Returns 0 or the cause.
int CopyInBlocks(const std::string& from, const std::string& to) {
    int in = OpenRegular(from, O_RDONLY);
    if (in < 0)
        return errno;
    int out = OpenRegular(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        int error = errno;
        ::close(in);
        return error;
    }
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    int error = 0;
    for (;;) {
        ssize_t got = ::read(in, block.get(), kCopyBlock);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(out, block.get(), static_cast<size_t>(got)))) {
            error = errno ? errno : EIO;
            break;
        }
        if (got == 0)
            break;
    }
    if (error == 0 && ::fdatasync(out) != 0)
        error = errno;
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

// Moves the log `from` one place up, to `to`.
Step MoveOn(const std::string& from, const std::string& to, int& error) {
    const Kind source = KindOf(from);
    if (source == Kind::Missing)
        return Step::Nothing;
    if (source == Kind::Other)
        return Step::NotRegular;
    if (source == Kind::Regular && KindOf(to) != Kind::RegularByLink) {
        if (::rename(from.c_str(), to.c_str()) == 0)
            return Step::Done;
        error = errno;
        return Step::Failed;
    }
    error = CopyInBlocks(from, to);
    return error == 0 ? Step::Done : Step::Failed;
}

std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

} // namespace

RotationOutcome RotateLogFiles(const std::vector<std::string>& names) {
    RotationOutcome outcome;
    if (names.size() < 2)
        return outcome; // no older copy to move a log to
    for (size_t n = names.size() - 1; n-- > 0;) {
        int error = 0;
        switch (MoveOn(names[n], names[n + 1], error)) {
        case Step::Nothing:
        case Step::Done:
            continue;
        case Step::NotRegular:
            if (n > 0) {
                outcome.skipped.push_back(names[n]);
                continue;
            }
            outcome.moved = false;
            outcome.error = EINVAL;
            outcome.problem = names[n] + " is not a regular file";
            return outcome;
        case Step::Failed:
            outcome.moved = false;
            outcome.error = error;
            outcome.problem = Because(names[n] + " cannot be moved to " + names[n + 1], error);
            return outcome;
        }
    }
    return outcome;
}

} // namespace mxaudit
