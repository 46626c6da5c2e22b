#pragma once
// Files as the system uses them: text lines of a bounded length, whole-file
// replacement for files that hold user data, and the usual tests and copies.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/base/export.h"

namespace plat {

class QX_EXPORT File {
public:
    enum class Mode { Read, Write, Append, ReadWrite };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    bool Open(const std::string& path, Mode mode);
    // Opens `path` for writing, created or emptied, readable and writable by
    // its owner only: whatever the umask, and also when a file with a wider
    // mode was there (for files that hold passwords). A symbolic link or any
    // other file that is not a regular one is refused.
    bool OpenOwnerOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Reads one line into `buffer` (at most size - 1 bytes, terminated), keeping
    // its line end as fgets does. A longer line is returned in pieces. False at
    // the end of the file or on error.
    bool ReadLine(char* buffer, size_t size);
    // Reads up to `size` bytes; returns the count read.
    size_t Read(void* buffer, size_t size);
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    bool Flush();
    bool Eof() const;
    std::FILE* Handle() const { return file_; }
    // A number that no other opening of any file in this process shares (0
    // when closed), so that what was read of one opening is never taken for
    // another's.
    unsigned long long OpenSerial() const { return serial_; }

private:
    std::FILE* file_ = nullptr;
    unsigned long long serial_ = 0;
};

QX_EXPORT bool FileExists(const std::string& path);
QX_EXPORT bool IsDirectory(const std::string& path);
QX_EXPORT bool RemoveFile(const std::string& path);
// Copies `from` to `to`; with overwrite false an existing target is an error.
QX_EXPORT bool CopyFile(const std::string& from, const std::string& to, bool overwrite);
QX_EXPORT bool ReadWholeFile(const std::string& path, std::string& content);
// The folder of the running program's executable ("." when it cannot be read).
QX_EXPORT std::string ExecutableFolder();

// The permission bits of a file replaced whole: those of the file it replaces
// (a new file gets what the umask allows), or owner read and write only.
enum class Permissions { KeepTarget, OwnerOnly };

// Replaces `path` whole: `writer` fills a temporary file beside it, which is then
// flushed and renamed over the target. If the writer returns false or any step
// fails, the temporary is removed and the old file is left as it was.
QX_EXPORT bool ReplaceWhole(const std::string& path, const std::function<bool(File&)>& writer,
                            Permissions permissions = Permissions::KeepTarget);
QX_EXPORT bool ReplaceWhole(const std::string& path, const std::string& content,
                            Permissions permissions = Permissions::KeepTarget);

} // namespace plat
