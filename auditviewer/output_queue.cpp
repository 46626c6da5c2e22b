#include "auditviewer/output_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mxaudit {

namespace {

constexpr char kLine = 'L'; // a shown line, converted and ended when written
constexpr char kText = 'T'; // text as it goes out
// A write of at most this much (PIPE_BUF) goes whole into a pipe that polls
// writable.
constexpr size_t kWriteChunk = 4096;
// How long the writer lets lines gather before it writes them.
constexpr std::chrono::milliseconds kGather{5};

} // namespace

OutputQueue::OutputQueue(int fd, size_t capacity, Convert convert)
    : fd_(fd), capacity_(capacity), convert_(std::move(convert)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

OutputQueue::~OutputQueue() {
    Stop(std::chrono::milliseconds(0));
    if (wake_ >= 0)
        ::close(wake_);
}

std::string OutputQueue::DroppedText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " line not shown\n" : " lines not shown\n");
}

void OutputQueue::Append(char kind, const char* text, size_t length) {
    // One record in one step: the kind, the length as stored, then the bytes.
    uint32_t size = static_cast<uint32_t>(length);
    size_t at = queue_.size();
    queue_.resize(at + 1 + sizeof size + length);
    char* record = queue_.data() + at;
    record[0] = kind;
    std::memcpy(record + 1, &size, sizeof size);
    std::memcpy(record + 1 + sizeof size, text, length);
    queued_ += kind == kLine ? length + 1 : length; // a line gets its line end
}

void OutputQueue::AppendDroppedCount() {
    if (unreported_ == 0)
        return;
    std::string count = DroppedText(unreported_);
    Append(kText, count.data(), count.size());
    unreported_ = 0;
}

bool OutputQueue::Show(const char* text) {
    size_t length = std::strlen(text);
    std::lock_guard lock(mutex_);
    if (failed_ || stopping_)
        return false;
    if (queued_ + length + 1 > capacity_) {
        ++unreported_;
        ++dropped_;
        return false;
    }
    AppendDroppedCount();
    bool wasEmpty = queue_.empty();
    Append(kLine, text, length);
    if (wasEmpty)
        changed_.notify_one(); // the writer sleeps only on an empty queue
    return true;
}

bool OutputQueue::Print(std::string text) {
    std::lock_guard lock(mutex_);
    if (failed_ || stopping_)
        return false;
    if (!queue_.empty() && queued_ + text.size() > capacity_) {
        uint64_t lines = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
        if (lines == 0)
            lines = 1;
        unreported_ += lines;
        dropped_ += lines;
        return false;
    }
    AppendDroppedCount();
    Append(kText, text.data(), text.size());
    changed_.notify_one();
    return true;
}

uint64_t OutputQueue::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

bool OutputQueue::Stop(std::chrono::milliseconds wait) {
    {
        std::unique_lock lock(mutex_);
        if (!thread_.joinable())
            return ended_;
        stopping_ = true;
        changed_.notify_all();
        uint64_t one = 1;
        ssize_t signalled = ::write(wake_, &one, sizeof one);
        (void)signalled;
        if (!changed_.wait_for(lock, wait, [&] { return ended_; })) {
            // Blocked in a write that the output does not take: left behind.
            thread_.detach();
            return false;
        }
    }
    thread_.join();
    return true;
}

void OutputQueue::Run() {
    std::string batch, out;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || unreported_ > 0 || stopping_; });
        if (queue_.empty() && unreported_ == 0)
            break; // stopping, and everything is out
        if (!stopping_) {
            // Lines come in bursts: a moment's wait gathers them into one write, and
            // spares the pipe threads a wake-up for each line.
            changed_.wait_for(lock, kGather, [&] { return stopping_; });
        }
        batch.clear();
        batch.swap(queue_);
        queued_ = 0;
        uint64_t unreported = unreported_;
        unreported_ = 0;
        lock.unlock();

        out.clear();
        for (size_t at = 0; at + 1 + sizeof(uint32_t) <= batch.size();) {
            char kind = batch[at];
            uint32_t size = 0;
            std::memcpy(&size, batch.data() + at + 1, sizeof size);
            const char* text = batch.data() + at + 1 + sizeof size;
            if (kind == kLine) {
                convert_(text, size, out);
                out.push_back('\n');
            } else {
                out.append(text, size);
            }
            at += 1 + sizeof size + size;
        }
        if (unreported > 0)
            out += DroppedText(unreported);
        bool written = Write(out);

        lock.lock();
        if (!written) {
            if (!stopping_)
                failed_ = true; // the output is gone for good
            queue_.clear();
            queued_ = 0;
            unreported_ = 0;
            if (stopping_)
                break;
        }
    }
    ended_ = true;
    changed_.notify_all();
}

bool OutputQueue::Write(const std::string& data) {
    size_t at = 0;
    bool stopping = false;
    while (at < data.size()) {
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_, POLLIN, 0}};
        // Once stopping, only what the output takes at once.
        int ready = ::poll(fds, stopping ? 1 : 2, stopping ? 0 : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return false; // nobody reads any more
        if (fds[0].revents & POLLOUT) {
            size_t chunk = data.size() - at < kWriteChunk ? data.size() - at : kWriteChunk;
            // Whole lines where they fit: a write this small is not split in a
            // pipe, so another writer of the same pipe (standard output and
            // standard error into one pager) cannot land inside a line.
            if (at + chunk < data.size()) {
                const void* found = ::memrchr(data.data() + at, '\n', chunk);
                if (found)
                    chunk = static_cast<size_t>(static_cast<const char*>(found) - data.data()) + 1 - at;
            }
            ssize_t sent = ::write(fd_, data.data() + at, chunk);
            if (sent < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return false;
            }
            at += static_cast<size_t>(sent);
            continue;
        }
        if (stopping)
            return false; // the output takes nothing now: the stop does not wait
        if (fds[1].revents & POLLIN)
            stopping = true;
    }
    return true;
}

} // namespace mxaudit
