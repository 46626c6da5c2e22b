#pragma once
// Test side of platform/base: a manual clock and helpers for tests and tools only.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/base/clock.h"

namespace plat::testing {

// A clock that moves only when told. Sleep advances it by the time asked for, so
// code that sleeps never waits in real time. A wait on a condition returns when
// notified or once another thread has advanced the clock past its limit.
class QX_EXPORT ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t startTicks = 1000);
    uint32_t TickCount() override;
    LocalTime Now() override;
    void Sleep(uint32_t milliseconds) override;
    void WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                uint32_t milliseconds) override;

    void Advance(uint32_t milliseconds);
    void SetLocalTime(const LocalTime& time);
    uint64_t SleptMilliseconds() const { return slept_.load(); }
    // How many times a timed wait has blocked on this clock: lets a test know that
    // another thread has begun its wait before advancing time past its limit.
    uint64_t WaitCalls() const { return waitCalls_.load(); }
    // Returns once `count` timed waits have blocked on this clock.
    void AwaitWaitCalls(uint64_t count) const;

private:
    std::atomic<uint32_t> ticks_;
    std::atomic<uint64_t> slept_{0};
    std::atomic<uint64_t> waitCalls_{0};
    std::mutex timeMutex_;
    LocalTime local_;
};

// Installs a clock for the life of the object, then restores the system clock.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// A fresh empty directory under the temporary directory, removed with the object.
class QX_EXPORT TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The steps of durable.h, told to an observer before each runs: a file or a
// folder synced (`path`), or a rename of `path` over `to`. Null (the
// default) tells nothing.
enum class DurableStep { kSyncFile, kSyncFolder, kRename };
using DurableObserver = void (*)(DurableStep step, const std::string& path, const std::string& to);
QX_EXPORT void SetDurableObserver(DurableObserver observer);

} // namespace plat::testing
