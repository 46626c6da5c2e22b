#pragma once
// Time as the system sees it: a 32-bit millisecond tick count, the local time and
// a sleep. Everything goes through one process-wide clock that tests replace.
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "platform/base/export.h"

namespace plat {

struct LocalTime {
    uint16_t year = 0;
    uint16_t month = 0;     // 1..12
    uint16_t dayOfWeek = 0; // 0 = Sunday
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};

// The fields of a broken-down time, with its milliseconds.
QX_EXPORT LocalTime ToLocalTime(const std::tm& tm, uint16_t milliseconds);

class QX_EXPORT Clock {
public:
    virtual ~Clock();
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual uint32_t TickCount() = 0;
    virtual LocalTime Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Blocks on `cv` (with `lock` held) for at most `milliseconds` of this clock's
    // time, or until notified. May return early; callers re-check their condition.
    virtual void WaitOn(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                        uint32_t milliseconds) = 0;
};

// The clock in use: the system clock unless a test installed another.
QX_EXPORT Clock& GetClock();
// Installs `clock` (not owned); nullptr restores the system clock.
QX_EXPORT void SetClock(Clock* clock);

inline uint32_t GetTickCount() {
    return GetClock().TickCount();
}
inline LocalTime GetLocalTime() {
    return GetClock().Now();
}
inline void Sleep(uint32_t milliseconds) {
    GetClock().Sleep(milliseconds);
}

} // namespace plat
