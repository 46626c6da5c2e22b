#include "platform/base/file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/durable.h"

namespace plat {

File::~File() {
    Close();
}

namespace {
std::atomic<unsigned long long> lastSerial{0};
}

File::File(File&& other) noexcept : file_(other.file_), serial_(other.serial_) {
    other.file_ = nullptr;
    other.serial_ = 0;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = other.file_;
        serial_ = other.serial_;
        other.file_ = nullptr;
        other.serial_ = 0;
    }
    return *this;
}

bool File::Open(const std::string& path, Mode mode) {
    Close();
    const char* flags = "rb";
    switch (mode) {
    case Mode::Read:
        flags = "rb";
        break;
    case Mode::Write:
        flags = "wb";
        break;
    case Mode::Append:
        flags = "ab";
        break;
    case Mode::ReadWrite:
        flags = "r+b";
        break;
    }
    file_ = std::fopen(path.c_str(), flags);
    if (file_ != nullptr && IsDirectory(path)) {
        Close();
        return false;
    }
    if (file_ != nullptr)
        serial_ = ++lastSerial;
    return file_ != nullptr;
}

bool File::OpenOwnerOnly(const std::string& path) {
    Close();
    // A link where the file goes is not followed: it could point at a file
    // that the caller never meant to empty or narrow.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    // The mode given to open() counts for a new file only: narrow an old one.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fchmod(fd, 0600) != 0) {
        close(fd);
        return false;
    }
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr)
        close(fd);
    return file_ != nullptr;
}

void File::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        serial_ = 0;
    }
}

bool File::ReadLine(char* buffer, size_t size) {
    if (file_ == nullptr || buffer == nullptr || size < 2) {
        if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
        return false;
    }
    size_t n = 0;
    while (n + 1 < size) {
        int c = std::fgetc(file_);
        if (c == EOF)
            break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return n > 0;
}

size_t File::Read(void* buffer, size_t size) {
    if (file_ == nullptr)
        return 0;
    return std::fread(buffer, 1, size, file_);
}

bool File::Write(const void* data, size_t size) {
    if (file_ == nullptr)
        return false;
    return size == 0 || std::fwrite(data, 1, size, file_) == size;
}

bool File::Flush() {
    if (file_ == nullptr)
        return false;
    if (std::fflush(file_) != 0)
        return false;
    return fsync(fileno(file_)) == 0 || errno == EINVAL;
}

bool File::Eof() const {
    return file_ == nullptr || std::feof(file_) != 0;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) {
    if (IsDirectory(path))
        return false;
    return unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, bool overwrite) {
    if (IsDirectory(from) || IsDirectory(to))
        return false;
    if (!overwrite && FileExists(to))
        return false;
    std::string content;
    if (!ReadWholeFile(from, content))
        return false;
    return ReplaceWhole(to, content);
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    File file;
    if (!file.Open(path, File::Mode::Read))
        return false;
    content.clear();
    char chunk[8192];
    size_t n;
    while ((n = file.Read(chunk, sizeof chunk)) > 0)
        content.append(chunk, n);
    return !std::ferror(file.Handle());
}

namespace {

// Opens `path` for reading without blocking and judges what was opened; the
// descriptor is returned open (or -1) so that what is read is what was judged.
ReadFault OpenChecked(const std::string& path, unsigned long long maxBytes, int& fd) {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadFault::kMissing : ReadFault::kUnreadable;
    struct stat st {};
    ReadFault fault = ReadFault::kNone;
    if (fstat(fd, &st) != 0)
        fault = ReadFault::kUnreadable;
    else if (S_ISDIR(st.st_mode))
        fault = ReadFault::kDirectory;
    else if (!S_ISREG(st.st_mode))
        fault = ReadFault::kNotRegular;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        fault = ReadFault::kTooLarge;
    if (fault != ReadFault::kNone) {
        close(fd);
        fd = -1;
    }
    return fault;
}

} // namespace

ReadFault CheckRegularFile(const std::string& path, unsigned long long maxBytes) {
    int fd = -1;
    ReadFault fault = OpenChecked(path, maxBytes, fd);
    if (fd >= 0)
        close(fd);
    return fault;
}

ReadFault ReadRegularFile(const std::string& path, unsigned long long maxBytes,
                          std::string& content) {
    content.clear();
    int fd = -1;
    if (ReadFault fault = OpenChecked(path, maxBytes, fd); fault != ReadFault::kNone)
        return fault;
    char chunk[65536];
    ReadFault fault = ReadFault::kNone;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fault = ReadFault::kUnreadable;
            break;
        }
        if (n == 0)
            break;
        if (content.size() + static_cast<size_t>(n) > maxBytes) {
            fault = ReadFault::kTooLarge; // grew since it was judged
            break;
        }
        content.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (fault != ReadFault::kNone)
        content.clear();
    return fault;
}

std::string ReadFaultText(ReadFault fault) {
    const int why = errno;
    switch (fault) {
    case ReadFault::kNone:
        return "";
    case ReadFault::kMissing:
        return std::strerror(ENOENT);
    case ReadFault::kDirectory:
        return std::strerror(EISDIR);
    case ReadFault::kNotRegular:
        return "not a regular file";
    case ReadFault::kTooLarge:
        return "too large";
    case ReadFault::kUnreadable:
        break;
    }
    return std::strerror(why != 0 ? why : EIO);
}

std::string FailureReason(const std::string& path) {
    const int why = errno;
    if (IsDirectory(path))
        return std::strerror(EISDIR);
    return std::strerror(why != 0 ? why : EIO);
}

namespace {

// The process's file mode creation mask, read without changing it (umask()
// would, for a moment, for every thread). The strictest mask when unknown.
mode_t CurrentUmask() {
    File status;
    char line[256];
    if (status.Open("/proc/self/status", File::Mode::Read))
        while (status.ReadLine(line, sizeof line))
            if (std::strncmp(line, "Umask:", 6) == 0)
                return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
    return 0777;
}

// What a file that is not a regular one is, for the line that refuses it.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a link";
    return "not a regular file";
}

// The file a whole replacement goes to: `path` itself, or the regular file a
// link there names, and what it was when it was judged.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};

// Judges `path` on what is opened, never on a second look by name. The
// opening takes no data (O_PATH), so that a FIFO or a device is never
// opened for reading or writing; a link is looked at as a link first, and
// then followed once, to the file it names.
bool ResolveTarget(const std::string& path, Target& target, std::string& why) {
    int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            why = std::strerror(errno);
            return false;
        }
        target.path = path; // nothing there: a new file is made
        return true;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok)
        why = std::strerror(errno);
    const bool link = ok && S_ISLNK(st.st_mode);
    if (link) {
        close(fd);
        fd = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0) {
            why = errno == ENOENT ? "a link to no file" : std::string("a link: ") + std::strerror(errno);
            return false;
        }
        ok = fstat(fd, &st) == 0;
        if (!ok)
            why = std::strerror(errno);
    }
    if (ok && !S_ISREG(st.st_mode)) {
        why = link ? std::string("a link to ") + KindOf(st.st_mode)
                   : std::string(KindOf(st.st_mode)) + ", not a regular file";
        ok = false;
    }
    target.path = path;
    if (ok && link) {
        // The name of the file that was opened, with every link resolved.
        char name[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(self.c_str(), name, sizeof name - 1);
        ok = n > 0 && name[0] == '/';
        if (ok)
            target.path.assign(name, static_cast<size_t>(n));
        else
            why = "the file the link names cannot be found";
    }
    close(fd);
    target.exists = ok;
    target.st = st;
    return ok;
}

// Puts the written temporary in the target's place. Where a file was, the two
// are exchanged in one step and what came out is judged after: anything but a
// regular file (a FIFO or a device put there since the target was judged) is
// exchanged back, so that no moment exists in which a file that is not ours to
// replace is destroyed. Where nothing was, the temporary is linked in only if
// the name is still free. What remains: a reader may see the old file for an
// instant under the temporary's name, and on a file system without an
// exchange (or without hard links) the name is judged again just before a
// plain rename, which leaves the interval between the two calls.
bool PutInPlace(const std::string& temp, const Target& target, std::string& why) {
    const char* from = temp.c_str();
    const char* to = target.path.c_str();
    if (!target.exists) {
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
            return true;
        // Without the flag, a hard link is made only where the name is free
        // (the caller removes the temporary's name).
        if ((errno == EINVAL || errno == ENOSYS) && link(from, to) == 0)
            return true;
        struct stat now {};
        if ((errno == EPERM || errno == ENOTSUP) && lstat(to, &now) != 0 && errno == ENOENT &&
            std::rename(from, to) == 0)
            return true;
        why = errno == EEXIST ? "a file appeared there while it was written" : std::strerror(errno);
        return false;
    }
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
        struct stat old {};
        if (lstat(from, &old) == 0 && S_ISREG(old.st_mode))
            return true; // the caller removes the old file under the temporary's name
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0) {
            why = std::string("the old file is left as ") + temp + ": " + std::strerror(errno);
            return false;
        }
        why = std::string(KindOf(old.st_mode)) + " took the file's place while it was written";
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        why = std::strerror(errno);
        return false;
    }
    struct stat now {};
    if (lstat(to, &now) != 0 || !S_ISREG(now.st_mode)) {
        why = "the file changed while it was written";
        return false;
    }
    if (std::rename(from, to) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool ReplaceWhole(const std::string& path, const std::function<bool(File&)>& writer,
                  Permissions permissions, std::string* why) {
    std::string reason;
    Target target;
    if (!ResolveTarget(path, target, reason)) {
        if (why != nullptr)
            *why = reason;
        return false;
    }
    std::string temp = target.path + ".tmpXXXXXX";
    int fd = mkstemp(temp.data()); // owner read and write only
    if (fd < 0) {
        if (why != nullptr)
            *why = std::strerror(errno);
        return false;
    }
    // Keep the old file's permission bits where there is one; a new file gets
    // what the umask allows of read and write for all.
    mode_t mode = 0600;
    if (permissions == Permissions::KeepTarget)
        mode = target.exists ? (target.st.st_mode & 07777) : (0666 & ~CurrentUmask());
    close(fd);
    bool ok = false;
    errno = 0;
    {
        File file;
        if (file.Open(temp, File::Mode::Write)) {
            ok = writer(file) && file.Flush();
            file.Close();
        }
    }
    if (!ok)
        reason = errno != 0 ? std::strerror(errno) : "the content could not be made";
    // The mode is set once the temporary is written, so that a read-only
    // target's mode does not keep the writer out.
    if (ok && chmod(temp.c_str(), mode) != 0) {
        reason = std::strerror(errno);
        ok = false;
    }
    ok = ok && PutInPlace(temp, target, reason);
    // Either the temporary that was not used or, once exchanged, the old file.
    unlink(temp.c_str());
    // The folder synced after its rename, so that the new name outlives a
    // power cut (the data was synced before it). The file is in place by then:
    // a folder that takes no sync does not make the replacement a failure.
    if (ok)
        SyncFolder(FolderOfPath(target.path));
    if (!ok && why != nullptr)
        *why = reason;
    return ok;
}

bool ReplaceWhole(const std::string& path, const std::string& content, Permissions permissions,
                  std::string* why) {
    return ReplaceWhole(path, [&](File& file) { return file.Write(content); }, permissions, why);
}

FolderLock::~FolderLock() {
    Unlock();
}

FolderLock::Result FolderLock::TryLock(const std::string& folder) {
    if (Holds(folder))
        return Result::kLocked;
    Unlock();
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result::kFailed;
    // flock belongs to the open folder, not to the process: a second opening
    // in this process is refused as another process would be.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? Result::kBusy : Result::kFailed;
    }
    fd_ = fd;
    return Result::kLocked;
}

void FolderLock::Unlock() {
    if (fd_ >= 0)
        close(fd_); // the lock goes with the last descriptor of its opening
    fd_ = -1;
}

bool FolderLock::Holds(const std::string& folder) const {
    struct stat held {}, named {};
    return fd_ >= 0 && fstat(fd_, &held) == 0 && stat(folder.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool CloseStandardOutput(const char* program) {
    // A write that failed earlier leaves the stream's error flag; the flush
    // and the close tell of what was still held.
    errno = 0;
    const bool earlier = std::ferror(stdout) != 0;
    int why = errno;
    bool ok = !earlier;
    if (std::fflush(stdout) != 0) {
        why = errno;
        ok = false;
    }
    if (std::fclose(stdout) != 0) {
        why = why != 0 ? why : errno;
        ok = false;
    }
    if (!ok)
        std::fprintf(stderr, "%s: cannot write the standard output: %s\n", program,
                     why != 0 ? std::strerror(why) : "an earlier write failed");
    return ok;
}

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

} // namespace plat
