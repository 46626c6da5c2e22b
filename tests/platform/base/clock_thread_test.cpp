/*
 * Checks the clock, events, locks and processor counts that the platform layer offers to threads.
 * The timing tests install a ManualClock through ScopedClock, so timeouts of seconds pass without
 * real waiting and end at an exact millisecond. Where a second thread waits on an event, the test
 * first lets it enter its wait and only then moves the clock. The lock tests have several threads
 * increment a plain counter and compare the total, and the processor test narrows the affinity of
 * a thread made for it.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/testing.h"
#include "platform/base/thread.h"

using plat::testing::ManualClock;
using plat::testing::ScopedClock;

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(500);
    ScopedClock scope(clock);
    EXPECT_EQ(plat::GetTickCount(), 500u);
    // Sleeping under the manual clock moves it by the time asked for, 500 + 250 = 750.
    plat::Sleep(250);
    EXPECT_EQ(plat::GetTickCount(), 750u);
    EXPECT_EQ(clock.SleptMilliseconds(), 250u);
    plat::LocalTime t;
    t.year = 2026;
    t.hour = 13;
    clock.SetLocalTime(t);
    EXPECT_EQ(plat::GetLocalTime().hour, 13);
}

TEST(ClockTest, TickCountWrapsAtThirtyTwoBits) {
    ManualClock clock(0xFFFFFF00u);
    ScopedClock scope(clock);
    // 0xFFFFFF00 + 0x200 is 0x100000100, of which the low 32 bits, 0x100, remain.
    clock.Advance(0x200);
    EXPECT_EQ(plat::GetTickCount(), 0x100u);
}

TEST(EventTest, WaitTimesOutUnderTheManualClock) {
    ManualClock clock;
    ScopedClock scope(clock);
    plat::Event event(true, false);
    std::atomic<bool> done{false};
    // Starts as the opposite of what is expected, so Timeout can only have come from Wait.
    plat::WaitResult result = plat::WaitResult::Signaled;
    plat::Thread waiter([&] {
        result = event.Wait(5000);
        done = true;
    });
    // The wait must have begun before the clock moves. A waiter that started later would count its
    // 5000 ms from the advanced time, and Join would not return.
    clock.AwaitWaitCalls(1);
    clock.Advance(4999);
    uint64_t seen = clock.WaitCalls();
    // Two further calls, because the first may still rest on a look at the clock from before the
    // advance.
    clock.AwaitWaitCalls(seen + 2); // it has looked at the clock again since
    EXPECT_FALSE(done.load());
    clock.Advance(1);
    waiter.Join();
    EXPECT_EQ(result, plat::WaitResult::Timeout);
}

TEST(EventTest, TimedWaitAcrossTheTickWrapStillTimesOut) {
    ManualClock clock(0xFFFFFFF0u);
    ScopedClock scope(clock);
    plat::Event event;
    plat::WaitResult result = plat::WaitResult::Signaled;
    plat::Thread waiter([&] { result = event.Wait(100); });
    clock.AwaitWaitCalls(1);
    // The tick count goes from 0xFFFFFFF0 to 0x54, which is smaller than the start; only the
    // unsigned 32-bit difference still gives the 100 ms.
    clock.Advance(100);
    waiter.Join();
    EXPECT_EQ(result, plat::WaitResult::Timeout);
}

TEST(EventTest, AutomaticResetLetsOneWaiterThrough) {
    // The first argument asks for manual reset, the second for the initial state. With automatic
    // reset a successful wait takes the signal, so the second poll times out; a manual event stays
    // set until Reset.
    plat::Event event(false, true);
    EXPECT_EQ(event.Wait(0), plat::WaitResult::Signaled);
    EXPECT_EQ(event.Wait(0), plat::WaitResult::Timeout);
    plat::Event manual(true, true);
    EXPECT_EQ(manual.Wait(0), plat::WaitResult::Signaled);
    EXPECT_EQ(manual.Wait(0), plat::WaitResult::Signaled);
    manual.Reset();
    EXPECT_EQ(manual.Wait(0), plat::WaitResult::Timeout);
}

TEST(EventTest, SetFromAnotherThreadWakesAnInfiniteWait) {
    plat::Event event;
    // Set may come before or after the wait begins. The event keeps its signal until a wait takes
    // it, so both orders end the wait.
    plat::Thread setter([&] { event.Set(); });
    EXPECT_EQ(event.Wait(), plat::WaitResult::Signaled);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
    plat::CriticalSection cs;
    int counter = 0;
    {
        plat::CriticalSectionLock outer(cs);
        // Taking the lock again on the same thread would hang here if it were not recursive.
        plat::CriticalSectionLock inner(cs);
        ++counter;
    }
    plat::Thread a([&] {
        for (int i = 0; i < 1000; ++i) {
            plat::CriticalSectionLock lock(cs);
            ++counter;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        plat::CriticalSectionLock lock(cs);
        ++counter;
    }
    a.Join();
    // One increment under the nested locks and 1000 from each of the two threads.
    EXPECT_EQ(counter, 2001);
}

// The processors a thread may run on once it narrowed its own affinity to the
// first `count` of the process's.
class ProcessorsTest : public ::testing::TestWithParam<int> {};

TEST_P(ProcessorsTest, CountsWhatTheThreadMayRunOn) {
    const int count = GetParam();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    if (CPU_COUNT(&allowed) < count)
        GTEST_SKIP() << "the process may run on fewer processors";
    int seen = 0;
    // The narrowing happens on a thread of its own, so the test's thread keeps the full affinity
    // that the last check relies on. If it cannot be set, `seen` stays 0 and the comparison fails.
    std::thread narrowed([&] {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        if (sched_setaffinity(0, sizeof(some), &some) == 0)
            seen = plat::AllowedProcessors();
    });
    narrowed.join();
    EXPECT_EQ(seen, count);
    // The process's own answer, taken once, is that of its threads' affinity
    // as it started.
    EXPECT_EQ(plat::OneProcessor(), plat::AllowedProcessors() == 1);
}

INSTANTIATE_TEST_SUITE_P(Processors, ProcessorsTest, ::testing::Values(1, 2, 3));

// A std::mutex taken through LockBriefly.
struct BrieflyLockedMutex {
    std::mutex mutex;
    // The lower-case names are those std::lock_guard calls, which lets one typed test run over
    // both locks.
    void lock() { plat::LockBriefly(mutex); }
    void unlock() { mutex.unlock(); }
};

template <typename Lock>
class BriefLockTest : public ::testing::Test {};
using BriefLocks = ::testing::Types<plat::BriefMutex, BrieflyLockedMutex>;
TYPED_TEST_SUITE(BriefLockTest, BriefLocks);

// Several threads that take the lock for a few instructions each: no
// increment is lost, whether the holder runs beside the waiters or (on one
// processor) is preempted with the lock held.
TYPED_TEST(BriefLockTest, ExcludesThreadsThatTakeItOften) {
    TypeParam lock;
    // Deliberately not atomic: only the lock keeps the increments apart, and the total must be 4 *
    // 20000 = 80000.
    long counter = 0;
    constexpr int kThreads = 4, kEach = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                std::lock_guard<TypeParam> guard(lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, long(kThreads) * kEach);
}
