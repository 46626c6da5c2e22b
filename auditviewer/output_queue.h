#pragma once
// One output of the viewer (its standard output, its standard error). What is to
// be printed goes to a bounded queue that one thread writes, so that an output
// that nobody reads (a pager left on its first page, a stuck terminal) holds back
// neither the pipe threads nor a stop. When the output cannot keep up, what does
// not fit is dropped, counted by its lines, and the count takes its place in the
// output; the logs never depend on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace mxaudit {

class OutputQueue {
public:
    // Appends the output form of a shown line (without its line end) to `out`.
    using Convert = std::function<void(const char* text, size_t length, std::string& out)>;

    // Writes to `fd`, which stays open and blocking (it may be shared with other
    // processes); `capacity` bounds the bytes waiting.
    OutputQueue(int fd, size_t capacity, Convert convert);
    // Stop() with no wait, when not stopped.
    ~OutputQueue();
    OutputQueue(const OutputQueue&) = delete;
    OutputQueue& operator=(const OutputQueue&) = delete;

    // Queues a shown line. False when it was dropped because the queue is full.
    // Never blocks on the output.
    bool Show(const char* text);
    // Queues text of the viewer's own (a listing, in the output's character set,
    // with its line ends), whole: when the queue has room for it, or holds nothing
    // (so that a listing larger than the bound still goes to a reader). Otherwise
    // it is dropped, and counted by its lines. False when dropped.
    bool Print(std::string text);
    // Ends the writer: what the output takes at once is written, the rest left.
    // Waits at most `wait` for the thread; false when it did not end by then (it
    // is then left running, blocked in a write, and the process must end).
    bool Stop(std::chrono::milliseconds wait);

    // Lines dropped so far (shown lines, and the lines of dropped texts).
    uint64_t Dropped() const;
    // The text that stands for `count` dropped lines.
    static std::string DroppedText(uint64_t count);

private:
    void Run();
    // Writes `data`; false when the output failed or, once stopping, would block.
    bool Write(const std::string& data);
    void Append(char kind, const char* text, size_t length);
    // Puts the count of the lines dropped since the last record in their place.
    void AppendDroppedCount();

    const int fd_;
    const size_t capacity_;
    const Convert convert_;
    int wake_ = -1; // an eventfd, signalled by Stop

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string queue_;        // records: kind, length, bytes
    size_t queued_ = 0;        // bytes of text in the queue
    uint64_t unreported_ = 0;  // dropped lines whose count is not queued yet
    uint64_t dropped_ = 0;
    bool failed_ = false;      // the output is gone: everything is dropped
    bool stopping_ = false;
    bool ended_ = false;
    std::thread thread_;
};

} // namespace mxaudit
