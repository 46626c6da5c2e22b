#pragma once
// Threads, critical sections and events, with waits measured on the injectable clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/base/export.h"

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFF;

// A recursive lock, as the platform's critical section is.
class QX_EXPORT CriticalSection {
public:
    void Lock() { mutex_.lock(); }
    bool TryLock() { return mutex_.try_lock(); }
    void Unlock() { mutex_.unlock(); }
    // BasicLockable, for std::lock_guard.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Lock(); }
    ~CriticalSectionLock() { cs_.Unlock(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& cs_;
};

// The number of processors the calling thread may run on (its affinity, as
// taskset or a container's CPU set leaves it), looked up now; at least 1.
QX_EXPORT int AllowedProcessors();

// Whether the process runs on one processor only, as the first thread that
// asked found it. There a thread that waits for another to act gives the
// processor away at once: spinning or yielding a while only delays the one it
// waits for, which cannot run meanwhile.
QX_EXPORT bool OneProcessor();

// Takes a mutex that its holders keep for a few instructions only (a queue's
// push or swap): it tries a while before blocking, since a thread that blocks
// on it makes the holder's unlock a system call to wake it. On one processor
// the holder cannot run while this thread tries, so it blocks at once.
inline void LockBriefly(std::mutex& mutex) {
    if (mutex.try_lock())
        return;
    if (!OneProcessor())
        for (int attempt = 0; attempt < 200; ++attempt) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (mutex.try_lock())
                return;
        }
    mutex.lock();
}

// A lock held for a few instructions (a queue's push or swap) that two or
// more threads take often. A waiter watches the flag until it is free before
// it tries to take it, so that its waiting does not take the line away from
// the holder, and after a while yields its time slice instead of sleeping in
// the kernel, so that an unlock is never a system call. On one processor the
// holder was preempted with the lock held and runs only once the waiter
// leaves the processor, so the waiter yields at once.
class BriefMutex {
public:
    void lock() {
        if (!held_.exchange(true, std::memory_order_acquire))
            return;
        const bool alone = OneProcessor();
        for (int spins = alone ? kSpins : 0;;) {
            while (held_.load(std::memory_order_relaxed)) {
                if (++spins < kSpins) {
#if defined(__x86_64__) || defined(__i386__)
                    __builtin_ia32_pause();
#endif
                } else {
                    std::this_thread::yield();
                }
            }
            if (!held_.exchange(true, std::memory_order_acquire))
                return;
        }
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    static constexpr int kSpins = 256;
    std::atomic<bool> held_{false};
};

// Whether the processor fetches a line for writing on a hint (PREFETCHW).
// Without it a prefetch for writing is a read prefetch: the line comes in
// shared with the core that wrote it last, and the first store still waits
// for that core to give it up.
inline bool DetectPrefetchForWrite() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & bit_PRFCHW) != 0;
#else
    return false;
#endif
}
inline const bool kPrefetchForWrite = DetectPrefetchForWrite();

// Claims the line at `p` for a store to come, so that a line that another
// core holds moves here while this thread does other work. (The compiler's
// prefetch for writing is a read prefetch on the baseline x86-64 target.)
inline void PrefetchForWrite(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    if (kPrefetchForWrite) {
        __asm__ volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
        return;
    }
#endif
    __builtin_prefetch(p, 1);
}

// lock_guard over LockBriefly.
class BriefLock {
public:
    explicit BriefLock(std::mutex& mutex) : mutex_(mutex) { LockBriefly(mutex_); }
    ~BriefLock() { mutex_.unlock(); }
    BriefLock(const BriefLock&) = delete;
    BriefLock& operator=(const BriefLock&) = delete;

private:
    std::mutex& mutex_;
};

enum class WaitResult { Signaled, Timeout };

// A manual-reset event stays set until Reset; an automatic one lets one waiter
// through and resets itself.
class QX_EXPORT Event {
public:
    explicit Event(bool manualReset = false, bool initialState = false);
    void Set();
    void Reset();
    bool IsSet();
    // Waits until set or until `milliseconds` of the clock's time have passed
    // (kInfinite: no limit).
    WaitResult Wait(uint32_t milliseconds = kInfinite);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool manualReset_;
    bool signaled_;
};

// A thread that is always joined: by Join, or at destruction.
class QX_EXPORT Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void()> body) { Start(std::move(body)); }
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start(std::function<void()> body);
    void Join();
    bool Joinable() const { return thread_.joinable(); }
    std::thread::id Id() const { return thread_.get_id(); }

private:
    std::thread thread_;
};

} // namespace plat
