/*
 * Drives FakeMgrHost from two sides: calls go in through the IQXMgrHost interface, and their
 * effects are read back through the fake's own methods. The tests cover variable enumeration, the
 * bounded path copy, timers on a manual clock, posted objects, and the logs of traces, pushes and
 * register writes. A posted object goes in by PostObject on some thread, is waited for with
 * AwaitPosted and leaves the queue in DeliverPosted. Where threads take part, the logs are read
 * only after the workers have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "host/mgrhost/testing.h"
#include "platform/base/testing.h"

using namespace mgrhost;
using namespace mgrhost::testing;

TEST(FakeHost, EnumeratesInBatchesWithTheMoreFlag) {
    FakeMgrHost host;
    for (int i = 0; i < 130; ++i) {
        HostVariable v;
        v.name = "V" + std::to_string(i);
        // The array counts from 0 and Attribute from 1, so index 3 is read back below as
        // Attribute(4).
        v.attributes[3] = "KNX#x";
        host.AddVariable(v);
    }
    IQXMgrHost& h = host;
    void* handle = nullptr;
    ASSERT_NE(h.BeginVariableEnum(&handle), 0);
    VariableDescriptor batch[128];
    int32_t count = 0;
    EXPECT_NE(h.NextVariables(handle, 128, batch, &count), 0);
    EXPECT_EQ(count, 128);
    EXPECT_STREQ(batch[127].Name(), "V127");
    EXPECT_STREQ(batch[0].Attribute(4), "KNX#x");
    // Zero means that nothing follows, not that this batch is empty: of 130 variables the second
    // call still brings two. A caller has to use `count` before it stops on the result.
    EXPECT_EQ(h.NextVariables(handle, 128, batch, &count), 0);
    EXPECT_EQ(count, 2);
    h.EndVariableEnum(handle);
    host.FailBeginEnum(true);
    EXPECT_EQ(h.BeginVariableEnum(&handle), 0);
}

TEST(FakeHost, EnumerationsOpenTogetherKeepTheirOwnPlace) {
    FakeMgrHost host;
    for (int i = 0; i < 3; ++i) {
        HostVariable v;
        v.name = "V" + std::to_string(i);
        host.AddVariable(v);
    }
    IQXMgrHost& h = host;
    void *first = nullptr, *second = nullptr, *third = nullptr;
    ASSERT_NE(h.BeginVariableEnum(&first), 0);
    ASSERT_NE(h.BeginVariableEnum(&second), 0);
    VariableDescriptor batch[3];
    int32_t count = 0;
    EXPECT_NE(h.NextVariables(second, 1, batch, &count), 0);
    EXPECT_STREQ(batch[0].Name(), "V0");
    // Ending one enumeration while another is open must not move or end the other: `second` goes
    // on to V1 below.
    h.EndVariableEnum(first);
    ASSERT_NE(h.BeginVariableEnum(&third), 0);
    // A handle opened after one was ended may not coincide with one still in use, or the two would
    // share a place; `third` starts at V0 while `second` has passed V1.
    EXPECT_NE(third, second);
    EXPECT_NE(h.NextVariables(second, 1, batch, &count), 0);
    EXPECT_STREQ(batch[0].Name(), "V1");
    EXPECT_NE(h.NextVariables(third, 1, batch, &count), 0);
    EXPECT_STREQ(batch[0].Name(), "V0");
    h.EndVariableEnum(second);
    h.EndVariableEnum(third);
}

TEST(FakeHost, GetPathIsBounded) {
    FakeMgrHost host;
    host.SetPath(std::string(400, 'p'));
    // Of the 400 characters 259 fit, since the last of the 260 bytes is the terminator that the
    // std::string below relies on.
    char buffer[260];
    static_cast<IQXMgrHost&>(host).GetPath(2, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), std::string(259, 'p'));
}

TEST(FakeHost, TimersFireOnTheManualClockInDueOrder) {
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped(clock);
    FakeMgrHost host;
    IQXMgrHost& h = host;
    // The later timer is armed first, so the order of arming differs from the order of falling
    // due. At 0 neither is due, at 500 one, at 1000 the other.
    h.SetTaskTimer(1000, 0);
    h.SetTaskTimer(500, 1);
    EXPECT_EQ(host.RunDueTimers(), 0);
    clock.Advance(500);
    EXPECT_EQ(host.RunDueTimers(), 1); // no plug-in bound: counted only
    EXPECT_EQ(host.ArmedTimers(), 1u);
    clock.Advance(500);
    EXPECT_EQ(host.RunDueTimers(), 1);
    // The log of arms is separate from the armed timers: both entries remain after both timers
    // have fired.
    EXPECT_EQ(host.TimerArms().size(), 2u);
}

// The host thread waits for posts that come one or two at a time, each step
// only once it has taken the last: every wait is ended by a post that finds it
// yielding or asleep, and a wait for two is woken by the first post, looks,
// and must be woken again by the second. A lost wake-up hangs the test.
TEST(FakeHost, AWaitForPostsIsWokenByEachPostUntilItHasThem) {
    FakeMgrHost host;
    IQXMgrHost& h = host;
    constexpr size_t kSteps = 300;
    static int objects[2 * kSteps];
    // The poster starts a step only when this reaches 2 * step, so objects of two steps are never
    // in the queue together.
    std::atomic<size_t> taken{0};
    std::thread poster([&] {
        for (size_t step = 0; step < kSteps; ++step) {
            while (taken.load() < 2 * step)
                std::this_thread::yield();
            h.PostObject(&objects[2 * step]);
            // A moment for the host thread to wake on the first and wait again.
            for (int i = 0; i < 100; ++i)
                std::this_thread::yield();
            h.PostObject(&objects[2 * step + 1]);
        }
    });
    for (size_t step = 0; step < kSteps; ++step) {
        host.AwaitPosted(2);
        ASSERT_GE(host.PostedCount(), 2u);
        // Counted once its ticket is taken: the second may still be on its way.
        std::vector<void*> posted;
        // Posted looks without taking, so looking repeatedly leaves both objects for
        // DeliverPosted.
        do
            posted = host.Posted();
        while (posted.size() < 2);
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0], &objects[2 * step]);
        EXPECT_EQ(posted[1], &objects[2 * step + 1]);
        EXPECT_EQ(host.DeliverPosted(), 2); // no plug-in loaded: they are dropped
        // Stored only after the delivery: any earlier and the next step's post could join this
        // one's, and the checks for exactly two would fail.
        taken.store(2 * step + 2);
    }
    poster.join();
    EXPECT_EQ(host.PostedCount(), 0u);
}

// Both trace calls log `format` with `args` as the C library formats them.
template <typename... Args> void ExpectTracedAsPrintf(const char* format, Args... args) {
    SCOPED_TRACE(format);
    FakeMgrHost host;
    // With each mask bit set, the call under mask 1024 is logged too, which makes the two traces
    // expected below.
    host.SetTraceMask(0xFFFFFFFFu);
    IQXMgrHost& h = host;
    h.HostTrace(1, 2, format, args...);
    h.HostTraceMask(1024, format, args...);
    // The first snprintf only measures. The second is given one byte more than the text for its
    // terminator, which lands on the string's own; for an empty format that is a size of 1.
    const int needed = std::snprintf(nullptr, 0, format, args...);
    ASSERT_GE(needed, 0);
    std::string expected(static_cast<size_t>(needed), '\0');
    std::snprintf(expected.data(), expected.size() + 1, format, args...);
    const auto traces = host.Traces();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].text, expected);
    EXPECT_EQ(traces[1].text, expected);
}

TEST(FakeHost, TracesAreFormattedAsTheCLibraryFormatsThem) {
    // Plain conversions, which the fake host formats itself.
    ExpectTracedAsPrintf("FalconKNX - '%s' Group: %d/%d/%d, Type: %s, Prio: %s, Rout: %d, Info: %s",
                         "If1", 31, 7, 255, "Indication WRITE", "Low", 6, "0x0c 0x33");
    // INT_MIN has no positive counterpart in int, so a formatter that simply negates its argument
    // would overflow here.
    ExpectTracedAsPrintf("%d|%d|%d|%u|%u", INT_MIN, -1, INT_MAX, 0u, UINT_MAX);
    ExpectTracedAsPrintf("%s%s%d", "", "\x96", 0);
    ExpectTracedAsPrintf("100%% and %%%d%%", 5);
    ExpectTracedAsPrintf("no conversion at all");
    ExpectTracedAsPrintf("");
    // Others, which go to the C library, alone or beside plain ones.
    ExpectTracedAsPrintf("%5d|%-4s|%x|%02X|%ld", 42, "ab", 255u, 10u, 123456789L);
    ExpectTracedAsPrintf("%s then %.2f and %c", "mixed", 3.14159, 'z');
    ExpectTracedAsPrintf("%lu%s", 7ul, " long first");
}

TEST(FakeHost, TracesANullTextAsTheCLibraryDoes) {
    FakeMgrHost host;
    host.SetTraceMask(0xFFFFFFFFu);
    IQXMgrHost& h = host;
    const char* none = nullptr;
    // The expected text is written out because the C standard leaves %s with a null pointer
    // undefined; "(null)" is what glibc prints.
    h.HostTraceMask(1024, "[%s]", none);
    ASSERT_EQ(host.Traces().size(), 1u);
    EXPECT_EQ(host.Traces()[0].text, "[(null)]");
}

TEST(FakeHost, LogsStayWholeUnderConcurrentWorkers) {
    FakeMgrHost host;
    IQXMgrHost& h = host;
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    static int objects[kThreads * kEach];
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                h.HostTrace(1, 2, "FalconKNX - %d %s", i, "text");
                h.HostTraceMask(1024, "mask %d\n", i);
                h.SetRegisterValue("Status", t, 0);
                com::VARIANT v;
                com::VariantInit(&v);
                com::VariantSetBstr(&v, "x");
                PushItem item;
                item.Set("V", 0, v);
                h.PushValue(1, &item, 0);
                // The worker clears its value right after the push, yet "x" is read from the log
                // later, so the log has to hold a string of its own.
                com::VariantClear(&v);
                // Posted last in each round, so once AwaitPosted has seen 800 posts, the traces,
                // writes and pushes before them have been made.
                h.PostObject(&objects[t * kEach + i]);
            }
        });
    host.AwaitPosted(kThreads * kEach);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(host.Traces().size(), size_t(2 * kThreads * kEach));
    EXPECT_EQ(host.PushCount(), size_t(kThreads * kEach));
    auto pushes = host.Pushes();
    ASSERT_EQ(pushes.size(), size_t(kThreads * kEach));
    EXPECT_EQ(com::BstrToAnsi(pushes[0].value.bstrVal), "x");
    // The values returned by Pushes are the caller's to clear.
    for (auto& p : pushes)
        com::VariantClear(&p.value);
    EXPECT_EQ(host.PostedCount(), size_t(kThreads * kEach));
    EXPECT_EQ(host.DeliverPosted(), kThreads * kEach);
    bool found = false;
    host.RegisterValue("Status", &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(host.RegisterWrites().size(), size_t(kThreads * kEach));
}
