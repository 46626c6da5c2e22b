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

} // namespace

bool ReplaceWhole(const std::string& path, const std::function<bool(File&)>& writer,
                  Permissions permissions) {
    if (IsDirectory(path))
        return false;
    std::string temp = path + ".tmpXXXXXX";
    int fd = mkstemp(temp.data()); // owner read and write only
    if (fd < 0)
        return false;
    // Keep the old file's permission bits where there is one; a new file gets
    // what the umask allows of read and write for all.
    mode_t mode = 0600;
    struct stat st;
    if (permissions == Permissions::KeepTarget)
        mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    close(fd);
    bool ok = false;
    {
        File file;
        if (file.Open(temp, File::Mode::Write)) {
            ok = writer(file) && file.Flush();
            file.Close();
        }
    }
    // The mode is set once the temporary is written, so that a read-only
    // target's mode does not keep the writer out.
    ok = ok && chmod(temp.c_str(), mode) == 0;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool ReplaceWhole(const std::string& path, const std::string& content, Permissions permissions) {
    return ReplaceWhole(path, [&](File& file) { return file.Write(content); }, permissions);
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
