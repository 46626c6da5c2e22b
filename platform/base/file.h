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

// Why a file is not read by ReadRegularFile. Only a regular file (a link is
// followed) of at most the bound is read: a device, a FIFO or a socket could
// be read without end or block the reader.
enum class ReadFault { kNone, kMissing, kDirectory, kNotRegular, kTooLarge, kUnreadable };
// Whether `path` may be read within `maxBytes`. The file is opened without
// blocking (a FIFO without a writer) and judged on what was opened.
QX_EXPORT ReadFault CheckRegularFile(const std::string& path, unsigned long long maxBytes);
// Reads the whole file when CheckRegularFile allows it, never more than
// `maxBytes` (a file that grows while it is read is refused). kNone when
// read; `content` is empty otherwise.
QX_EXPORT ReadFault ReadRegularFile(const std::string& path, unsigned long long maxBytes,
                                    std::string& content);
// Hands standard output what it still holds and closes it. False, with
// "PROGRAM: cannot write the standard output: WHY" on standard error, when any
// of the run's output could not be written (a full disk, a closed pipe with
// SIGPIPE ignored): the run did not give what was asked.
QX_EXPORT bool CloseStandardOutput(const char* program);
// The reason of a ReadFault, as a line that names the file gives it: the
// system's ("No such file or directory", "Is a directory", or what errno
// tells for kUnreadable: ask at once), "not a regular file", "too large".
QX_EXPORT std::string ReadFaultText(ReadFault fault);
// Why a call on `path` (ReadWholeFile, CopyFile...) just failed, from errno:
// ask at once. A folder is told as one.
QX_EXPORT std::string FailureReason(const std::string& path);
// The folder of the running program's executable ("." when it cannot be read).
QX_EXPORT std::string ExecutableFolder();

// An advisory, exclusive lock on a folder, taken without waiting. It lasts
// until Unlock, the object's end, or the end of the process that holds it, so
// that a lock left by a process that died is no obstacle. Two locks of one
// folder exclude each other, within one process too.
class QX_EXPORT FolderLock {
public:
    enum class Result { kLocked, kBusy, kFailed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // kLocked, also when this object already holds `folder`; kBusy when
    // another holds it; kFailed when the folder cannot be opened (missing,
    // not a folder). A lock held on another folder is let go first.
    Result TryLock(const std::string& folder);
    void Unlock();
    bool Held() const { return fd_ >= 0; }
    // Whether the lock is held on `folder` (under this name or another).
    bool Holds(const std::string& folder) const;

private:
    int fd_ = -1;
};

// The permission bits of a file replaced whole: those of the file it replaces
// (a new file gets what the umask allows), or owner read and write only.
enum class Permissions { KeepTarget, OwnerOnly };

// Replaces `path` whole: `writer` fills a temporary file beside it, which is then
// flushed and put in the target's place. If the writer returns false or any step
// fails, the temporary is removed and the old file is left as it was.
// Only a regular file is replaced, or one made where nothing is: a folder, a
// device, a FIFO or a socket is refused, as is a link to any of them or to no
// file; a link to a regular file stays a link, and the file it names is
// replaced. What is refused is never opened, and nothing but a regular file is
// ever put aside for the new one. On failure `why`, when given, tells the
// reason ("a FIFO, not a regular file", "a link to a device", or the system's).
QX_EXPORT bool ReplaceWhole(const std::string& path, const std::function<bool(File&)>& writer,
                            Permissions permissions = Permissions::KeepTarget,
                            std::string* why = nullptr);
QX_EXPORT bool ReplaceWhole(const std::string& path, const std::string& content,
                            Permissions permissions = Permissions::KeepTarget,
                            std::string* why = nullptr);

} // namespace plat
