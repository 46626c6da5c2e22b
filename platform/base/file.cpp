#include "platform/base/file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
