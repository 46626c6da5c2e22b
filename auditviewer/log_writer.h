#pragma once
// The writer of one log file: the lists hand it their full buffers, and its own
// thread appends everything that waits in one write, so that the pipe threads
// never wait for the disk. The file stays open between writes and is closed at the
// end; every text reaches the file in the order it was handed over.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace mxaudit {

// Writes the `length` bytes whole, going on after a short or interrupted write;
// false (errno set) when a write fails.
bool WriteAll(int fd, const char* data, size_t length);

class LogWriter {
public:
    // `create`: a file that is missing at a write is created again (else the text
    // of that write is dropped). `writeThrough`: writes reach the disk before they
    // count as done (O_DSYNC).
    LogWriter(std::string path, bool create, bool writeThrough);
    // Close().
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Queues bytes for the file. Blocks while a large backlog waits for the disk,
    // so that a disk slower than the clients holds them back instead of memory.
    void Append(const char* data, size_t length);
    // Blocks until everything appended before has been written (or dropped).
    void AwaitWritten();
    // Writes what waits, closes the file and ends the thread; nothing may be
    // appended afterwards.
    void Close();

    // True when a text was dropped because the file could not be opened or
    // written; `error` then holds the cause (errno) of the last such failure.
    bool Lost(int& error) const;
    // True once the file was opened for a write.
    bool Opened() const;

private:
    void Run();
    void Write(const std::string& data);
    bool EnsureOpen();

    const std::string path_;
    const bool create_;
    const bool writeThrough_;
    int fd_ = -1; // the writer thread's own
    bool opened_ = false;
    int lostError_ = 0; // the cause of the last dropped text

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_;
    uint64_t appended_ = 0; // bytes handed over so far
    uint64_t written_ = 0;  // of those, bytes written or dropped
    bool closing_ = false;
    std::thread thread_;
};

} // namespace mxaudit
