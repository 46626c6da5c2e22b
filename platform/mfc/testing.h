#pragma once
// Test side of the headless window classes: a recorder of message boxes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/mfc/msgbox.h"

namespace plat::mfc::testing {

// Records every message box for the life of the object.
class RecordingMessageSink {
public:
    RecordingMessageSink() {
        previous_ = SetMessageSink([this](const MessageBoxCall& call) {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            changed_.notify_all();
        });
    }
    ~RecordingMessageSink() { SetMessageSink(std::move(previous_)); }
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    std::vector<MessageBoxCall> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    // Blocks until at least `count` boxes were shown; false if that has not
    // happened within a generous guard, so that a failing test ends.
    bool AwaitCount(size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return calls_.size() >= count; });
    }

private:
    MessageSink previous_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<MessageBoxCall> calls_;
};

} // namespace plat::mfc::testing
