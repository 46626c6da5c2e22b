#pragma once
// The record of calls that a stand-in keeps for its test side: every call in
// the order made while recording is on, read whole or by name. The record has
// its own lock, so a stand-in may keep a call under its own lock and the test
// side may read from any thread; the recording switch is read without a lock,
// by code that asks before it does work only a recorded call needs.
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat::testing {

// `Call` is any record with a `name` string.
template <class Call> class CallRecord {
public:
    // Keeps `call` unless recording is off.
    void Keep(Call call) {
        if (!recording_.load(std::memory_order_relaxed))
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<Call> All() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<Call> Named(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> out;
        for (const Call& c : calls_)
            if (c.name == name)
                out.push_back(c);
        return out;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    void SetRecording(bool on) { recording_.store(on, std::memory_order_relaxed); }
    bool Recording() const { return recording_.load(std::memory_order_relaxed); }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::atomic<bool> recording_{true};
};

} // namespace plat::testing
