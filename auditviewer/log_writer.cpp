#include "auditviewer/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mxaudit {

namespace {

// Past this many waiting bytes, Append waits for the writer.
constexpr size_t kMaxWaiting = 4 << 20;

} // namespace

bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

LogWriter::LogWriter(std::string path, bool create, bool writeThrough)
    : path_(std::move(path)), create_(create), writeThrough_(writeThrough) {
    thread_ = std::thread([this] { Run(); });
}

LogWriter::~LogWriter() {
    Close();
}

void LogWriter::Close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LogWriter::Lost(int& error) const {
    std::lock_guard lock(mutex_);
    error = lostError_;
    return lostError_ != 0;
}

bool LogWriter::Opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void LogWriter::Append(const char* data, size_t length) {
    if (length == 0)
        return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.size() < kMaxWaiting; });
    waiting_.append(data, length);
    appended_ += length;
    changed_.notify_all();
}

void LogWriter::AwaitWritten() {
    std::unique_lock lock(mutex_);
    uint64_t target = appended_;
    changed_.wait(lock, [&] { return written_ >= target; });
}

void LogWriter::Run() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !waiting_.empty() || closing_; });
        if (waiting_.empty())
            return; // closing, and everything is written
        // Group commit: whatever waits goes out in one write-through write.
        batch.clear();
        batch.swap(waiting_);
        uint64_t upTo = appended_;
        changed_.notify_all(); // room for Append
        lock.unlock();
        Write(batch);
        lock.lock();
        written_ = upTo;
        changed_.notify_all();
    }
}

bool LogWriter::EnsureOpen() {
    // The file kept open is used while the path still names it; a log removed or
    // replaced meanwhile is opened again by its path, as a fresh open would find it.
    if (fd_ >= 0) {
        struct stat byPath {
        }, byFd{};
        if (::stat(path_.c_str(), &byPath) == 0 && ::fstat(fd_, &byFd) == 0 &&
            byPath.st_dev == byFd.st_dev && byPath.st_ino == byFd.st_ino)
            return true;
        ::close(fd_);
        fd_ = -1;
    }
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    if (create_)
        flags |= O_CREAT;
    if (writeThrough_)
        flags |= O_DSYNC;
    fd_ = ::open(path_.c_str(), flags, 0644);
    return fd_ >= 0;
}

void LogWriter::Write(const std::string& data) {
    const bool opened = EnsureOpen(); // else the text of this write is dropped
    int error = opened ? 0 : errno;
    if (opened && !WriteAll(fd_, data.data(), data.size())) {
        // A failed write loses its text; the file is opened again for the next.
        error = errno ? errno : EIO;
        ::close(fd_);
        fd_ = -1;
    }
    std::lock_guard lock(mutex_);
    opened_ = opened_ || opened;
    if (!opened || error != 0)
        lostError_ = error ? error : EIO;
}

} // namespace mxaudit
