/*
 * Checks the life of a thread's apartment, the closures posted to it, and the wait that watches
 * events and posted messages together. A closure posted from any thread is queued, reported by the
 * wait as a message and run by PumpMessages on the apartment's own thread. The threads in these
 * tests are ordered by events, joins and a clock moved by hand, not by sleeping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/base/testing.h"
#include "platform/com/apartment.h"
#include "platform/com/testing.h"

using namespace com;

namespace {

// Spins (yielding) until `condition` holds: for states another thread reaches on
// its own, never for time to pass.
template <typename F> void AwaitState(F condition) {
    while (!condition())
        std::this_thread::yield();
}

} // namespace

TEST(Apartment, InitializeIsCountedAndBalanced) {
    EXPECT_FALSE(HasApartment());
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ApartmentHandle handle = CurrentApartment();
    // S_FALSE still counts as a successful opening and needs its own CoUninitialize: after two
    // openings the first close leaves the apartment alive and the second ends it.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    CoUninitialize();
    EXPECT_TRUE(HasApartment());
    EXPECT_TRUE(handle.Alive());
    EXPECT_TRUE(handle.IsCurrent());
    CoUninitialize();
    EXPECT_FALSE(HasApartment());
    EXPECT_FALSE(handle.Alive());
    EXPECT_FALSE(handle.Post([] {}));
}

TEST(Apartment, PostedClosuresRunOnlyInPumpOnTheOwnThreadInOrder) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ApartmentHandle handle = CurrentApartment();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(handle.Post([&order, &ranOn, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            }));
    });
    // After the join the three posts are complete and in order, so the empty vector shows that
    // posting by itself runs nothing.
    poster.join();
    EXPECT_TRUE(order.empty());
    // The wait with timeout 0 reports the message without running it; it stays queued for
    // PumpMessages.
    EXPECT_EQ(WaitForEventsOrMessages({}, 0), kWaitMessage);
    EXPECT_EQ(PumpMessages(), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(PumpMessages(), 0u);
    CoUninitialize();
}

TEST(Apartment, WaitPrefersTheFirstSignalledEventToAMessage) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // An event made with true stays set after a wait returns it; the other two are reset by the
    // wait that returns them.
    WaitableEvent work, stop, manual(true);
    ASSERT_TRUE(CurrentApartment().Post([] {}));
    stop.Set();
    work.Set();
    manual.Set();
    // stop was set first, yet index 0 is returned: the order of the list decides, not the order of
    // setting.
    EXPECT_EQ(WaitForEventsOrMessages({&work, &stop}, 0), 0);
    // An automatic event is consumed only when it is the one returned.
    EXPECT_EQ(WaitForEventsOrMessages({&work, &stop}, 0), 1);
    EXPECT_EQ(WaitForEventsOrMessages({&manual, &work}, 0), 0);
    EXPECT_EQ(WaitForEventsOrMessages({&manual, &work}, 0), 0); // manual stays set
    // Both automatic events have been used up by now, so the message posted at the start is seen
    // at last.
    EXPECT_EQ(WaitForEventsOrMessages({&work, &stop}, 0), kWaitMessage);
    PumpMessages();
    EXPECT_EQ(WaitForEventsOrMessages({&work, &stop}, 0), kWaitTimeout);
    CoUninitialize();
}

TEST(Apartment, WaitTimesOutOnlyWhenNothingComes) {
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped(clock);
    WaitableEvent event;
    // 999 stands for a wait that has not returned yet.
    std::atomic<int> result{999};
    std::thread waiter([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        result = WaitForEventsOrMessages({&event}, 100);
        CoUninitialize();
    });
    // The waiter must be in its wait before time moves. If it started after the first step, its
    // 100 would count from 99 and end at 199, and the second step would not release it.
    clock.AwaitWaitCalls(1);
    clock.Advance(99);
    clock.AwaitWaitCalls(2); // woke, found time left, waits again
    EXPECT_EQ(result.load(), 999);
    clock.Advance(1);
    waiter.join();
    EXPECT_EQ(result.load(), kWaitTimeout);

    // The clock goes on counting across both waiters, so the second one's wait is recognised
    // relative to this number.
    uint64_t calls = clock.WaitCalls();
    std::thread second([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        result = WaitForEventsOrMessages({&event}, 1000);
        CoUninitialize();
    });
    clock.AwaitWaitCalls(calls + 1);
    // Time stands still here, so it is the event that ends the wait, and the result is its index
    // 0.
    event.Set();
    second.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(Apartment, EndingDestroysQueuedClosuresUnrun) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ApartmentHandle handle = CurrentApartment();
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    bool ran = false;
    ASSERT_TRUE(handle.Post([token, &ran] { ran = true; }));
    // Now the queued closure holds the last strong reference, so watch expires exactly when the
    // closure is destroyed.
    token.reset();
    EXPECT_FALSE(watch.expired());
    CoUninitialize();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.Post([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(Apartment, IdleOnlyWhenEveryApartmentWaitsWithNothingToDo) {
    WaitableEvent stop, ready, gate;
    ApartmentHandle workerApartment;
    std::atomic<int> pumped{0};
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Written before ready is set and read by the test after waiting for it, so the handle
        // needs no lock.
        workerApartment = CurrentApartment();
        ready.Set();
        for (;;) {
            int r = WaitForEventsOrMessages({&stop}, plat::kInfinite);
            if (r == 0)
                break;
            gate.Wait(); // holds the worker outside its wait with the message queued
            pumped += static_cast<int>(PumpMessages());
        }
        CoUninitialize();
    });
    ready.Wait();
    // The worker sets ready before it enters its wait, so it may take a moment to become idle.
    AwaitState([] { return com::testing::AllApartmentsIdle(); });

    // A second apartment, on this thread, that is not waiting: not idle.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_FALSE(com::testing::AllApartmentsIdle());
    CoUninitialize();
    EXPECT_TRUE(com::testing::AllApartmentsIdle());

    ASSERT_TRUE(workerApartment.Post([] {}));
    EXPECT_FALSE(com::testing::AllApartmentsIdle()); // a message is queued
    gate.Set();
    // The count alone is not enough: it changes before the worker is back in its wait.
    AwaitState([&] { return pumped.load() == 1 && com::testing::AllApartmentsIdle(); });

    stop.Set();
    worker.join();
    EXPECT_EQ(com::testing::LiveApartments(), 0u);
    // With no apartment left, there is none that could be busy, so the answer is still idle.
    EXPECT_TRUE(com::testing::AllApartmentsIdle());
}
