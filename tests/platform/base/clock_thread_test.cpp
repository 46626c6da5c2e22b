#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/testing.h"
#include "platform/base/thread.h"

using plat::testing::ManualClock;
using plat::testing::ScopedClock;

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(500);
    ScopedClock scope(clock);
    EXPECT_EQ(plat::GetTickCount(), 500u);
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
    clock.Advance(0x200);
    EXPECT_EQ(plat::GetTickCount(), 0x100u);
}

TEST(EventTest, WaitTimesOutUnderTheManualClock) {
    ManualClock clock;
    ScopedClock scope(clock);
    plat::Event event(true, false);
    std::atomic<bool> done{false};
    plat::WaitResult result = plat::WaitResult::Signaled;
    plat::Thread waiter([&] {
        result = event.Wait(5000);
        done = true;
    });
    clock.AwaitWaitCalls(1);
    clock.Advance(4999);
    uint64_t seen = clock.WaitCalls();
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
    clock.Advance(100);
    waiter.Join();
    EXPECT_EQ(result, plat::WaitResult::Timeout);
}

TEST(EventTest, AutomaticResetLetsOneWaiterThrough) {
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
    plat::Thread setter([&] { event.Set(); });
    EXPECT_EQ(event.Wait(), plat::WaitResult::Signaled);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads) {
    plat::CriticalSection cs;
    int counter = 0;
    {
        plat::CriticalSectionLock outer(cs);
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
    EXPECT_EQ(counter, 2001);
}
