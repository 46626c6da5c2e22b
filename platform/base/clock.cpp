/*
 * Serves the time from one process-wide pointer: while it is null the callers get the system
 * clock, otherwise the one a test installed. The system clock takes its ticks from the steady
 * clock and its local time from the calendar clock. The manual clock stands still until it is
 * advanced or slept on, and its local time is set separately from its ticks.
 */
#include "platform/base/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/base/testing.h"

namespace plat {

// A std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
// 2024, month 1.
LocalTime ToLocalTime(const std::tm& tm, uint16_t milliseconds) {
    LocalTime t;
    t.year = static_cast<uint16_t>(tm.tm_year + 1900);
    t.month = static_cast<uint16_t>(tm.tm_mon + 1);
    t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    t.day = static_cast<uint16_t>(tm.tm_mday);
    t.hour = static_cast<uint16_t>(tm.tm_hour);
    t.minute = static_cast<uint16_t>(tm.tm_min);
    t.second = static_cast<uint16_t>(tm.tm_sec);
    t.milliseconds = milliseconds;
    return t;
}
namespace {

class SystemClock : public Clock {
public:
    uint32_t TickCount() override {
        // The steady clock keeps ticks from jumping when the system time is set. The cast below
        // keeps the low 32 bits, so 4294967297 ms gives 1.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
        return static_cast<uint32_t>(ms);
    }

    LocalTime Now() override {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        // Taken from the same reading as the seconds, so that both belong to one instant.
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000;
        std::tm tm{};
        localtime_r(&seconds, &tm);
        return ToLocalTime(tm, static_cast<uint16_t>(ms));
    }

    void Sleep(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    void WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                uint32_t milliseconds) override {
        cv.wait_for(lock, std::chrono::milliseconds(milliseconds));
    }
};

SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> current{nullptr};

} // namespace

Clock::~Clock() = default;

Clock& GetClock() {
    // Pairs with the release store in SetClock: a thread that sees the new pointer also sees the
    // object as it was built.
    Clock* clock = current.load(std::memory_order_acquire);
    return clock ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) {
    current.store(clock, std::memory_order_release);
}

namespace testing {

ManualClock::ManualClock(uint32_t startTicks) : ticks_(startTicks) {
    local_.year = 2024;
    local_.month = 1;
    local_.day = 1;
    local_.dayOfWeek = 1;
}

uint32_t ManualClock::TickCount() {
    return ticks_.load();
}

LocalTime ManualClock::Now() {
    std::lock_guard<std::mutex> guard(timeMutex_);
    return local_;
}

// Returns at once: the time slept is added to a total and to the ticks.
void ManualClock::Sleep(uint32_t milliseconds) {
    slept_ += milliseconds;
    Advance(milliseconds);
}

void ManualClock::WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         uint32_t) {
    ++waitCalls_;
    // The limit is in this clock's time, which moves only through Advance; wake
    // briefly in real time so that the caller sees an advance made meanwhile.
    cv.wait_for(lock, std::chrono::milliseconds(1));
}

void ManualClock::AwaitWaitCalls(uint64_t count) const {
    while (waitCalls_.load() < count)
        std::this_thread::yield();
}

// Wakes nobody itself; a thread in WaitOn sees the new ticks after its short real wait ends.
void ManualClock::Advance(uint32_t milliseconds) {
    ticks_ += milliseconds;
}

void ManualClock::SetLocalTime(const LocalTime& time) {
    std::lock_guard<std::mutex> guard(timeMutex_);
    local_ = time;
}

} // namespace testing
} // namespace plat
