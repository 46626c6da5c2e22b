/*
 * Counts the processors a thread may use and implements events and joined threads. Set, Reset and
 * Wait change an event's flag under its mutex, and a timed wait measures elapsed ticks on the
 * installed clock, so a manual clock can drive it.
 */
#include "platform/base/thread.h"

#include <sched.h>

#include "platform/base/clock.h"

namespace plat {

int AllowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    // A mask wider than cpu_set_t (over 1,024 processors) or no answer.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

bool OneProcessor() {
    static const bool one = AllowedProcessors() == 1;
    return one;
}

Event::Event(bool manualReset, bool initialState)
    : manualReset_(manualReset), signaled_(initialState) {}

void Event::Set() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        signaled_ = true;
    }
    // Notified after the unlock, so a woken waiter does not block at once on the mutex.
    if (manualReset_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    signaled_ = false;
}

bool Event::IsSet() {
    std::lock_guard<std::mutex> guard(mutex_);
    return signaled_;
}

WaitResult Event::Wait(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    Clock& clock = GetClock();
    uint32_t start = clock.TickCount();
    while (!signaled_) {
        if (milliseconds == kInfinite) {
            cv_.wait(lock);
            continue;
        }
        // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32.
        // Measuring from `start` on each pass keeps early wake-ups from extending the limit.
        uint32_t elapsed = clock.TickCount() - start;
        if (elapsed >= milliseconds)
            return WaitResult::Timeout;
        clock.WaitOn(cv_, lock, milliseconds - elapsed);
    }
    if (!manualReset_)
        signaled_ = false;
    return WaitResult::Signaled;
}

void Thread::Start(std::function<void()> body) {
    // Assigning to a joinable std::thread would terminate the process.
    Join();
    thread_ = std::thread(std::move(body));
}

void Thread::Join() {
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach(); // a thread cannot join itself; it ends on its own return
    else
        thread_.join();
}

} // namespace plat
