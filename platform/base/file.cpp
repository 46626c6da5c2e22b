#include "platform/base/file.h"

#include <atomic>
#include <cerrno>
#include <climits>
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

bool ReplaceWhole(const std::string& path, const std::function<bool(File&)>& writer) {
    if (IsDirectory(path))
        return false;
    std::string temp = path + ".tmpXXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Keep the old file's permission bits where there is one.
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        fchmod(fd, st.st_mode & 07777);
    else
        fchmod(fd, 0644);
    close(fd);
    bool ok = false;
    {
        File file;
        if (file.Open(temp, File::Mode::Write)) {
            ok = writer(file) && file.Flush();
            file.Close();
        }
    }
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

bool ReplaceWhole(const std::string& path, const std::string& content) {
    return ReplaceWhole(path, [&](File& file) { return file.Write(content); });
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
