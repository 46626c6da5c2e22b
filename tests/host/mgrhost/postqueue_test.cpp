#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "host/mgrhost/postqueue.h"

using mgrhost::testing::PostQueue;

namespace {

std::vector<void*> TakeAll(PostQueue& queue) {
    std::vector<void*> taken;
    while (queue.Take([&](void* object) { taken.push_back(object); }) != 0) {
    }
    return taken;
}

} // namespace

// Posts that follow one another across threads (each thread posts only after
// the previous post, on another thread, has returned) come back in that
// order, although each thread has a lane of its own.
TEST(PostQueue, PostsThatFollowOneAnotherAcrossThreadsComeBackInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 2000;
    static int objects[kPosts];
    PostQueue queue;
    std::atomic<int> turn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (;;) {
                int n = turn.load();
                if (n >= kPosts)
                    return;
                if (n % kThreads != t) {
                    std::this_thread::yield();
                    continue;
                }
                queue.Post(&objects[n]);
                turn.store(n + 1);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(queue.Size(), size_t(kPosts));
    const std::vector<void*> waiting = queue.Waiting();
    const std::vector<void*> taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), size_t(kPosts));
    for (int i = 0; i < kPosts; ++i) {
        ASSERT_EQ(taken[i], &objects[i]) << "at " << i;
        ASSERT_EQ(waiting[i], &objects[i]) << "at " << i;
    }
    EXPECT_EQ(queue.Size(), 0u);
}

// Threads post while the host thread takes: each object comes back once, and
// each thread's objects in the order it posted them.
TEST(PostQueue, ObjectsPostedWhileTakenComeBackOnceEachInEachThreadsOrder) {
    constexpr int kThreads = 6;
    constexpr int kEach = 5000;
    static int objects[kThreads * kEach];
    PostQueue queue;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue.Post(&objects[t * kEach + i]);
        });
    std::vector<int> next(kThreads, 0);
    size_t taken = 0;
    bool inOrder = true;
    while (taken < size_t(kThreads) * kEach) {
        taken += queue.Take([&](void* object) {
            const auto at = static_cast<int>(static_cast<int*>(object) - objects);
            const int t = at / kEach;
            const int i = at % kEach;
            inOrder = inOrder && i == next[t];
            next[t] = i + 1;
        });
        std::this_thread::yield();
    }
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(TakeAll(queue).size(), 0u);
    EXPECT_EQ(queue.Size(), 0u);
}

// An object posted by the host thread while it hands one back comes after
// those posted before it, and a later Take hands it back.
TEST(PostQueue, PostsMadeWhileHandingBackFollowThoseBefore) {
    static int a, b, c, d;
    PostQueue queue;
    queue.Post(&a);
    queue.Post(&b);
    std::vector<void*> taken;
    while (queue.Take([&](void* object) {
        taken.push_back(object);
        if (object == &a)
            queue.Post(&c);
        if (object == &c)
            queue.Post(&d);
    }) != 0) {
    }
    EXPECT_EQ(taken, (std::vector<void*>{&a, &b, &c, &d}));
    EXPECT_EQ(queue.Size(), 0u);
}

// A lane is taken in runs of every length across the ends of its blocks,
// with posts made while a run is handed back (the poster goes on into the
// blocks that the host thread gives back): nothing is lost or repeated, the
// waiting objects are the rest in order, and a queue destroyed with objects
// left frees what it holds (the sanitizer build reports a leak otherwise).
TEST(PostQueue, RunsAcrossTheEndsOfALanesBlocksComeBackWhole) {
    static int objects[4000];
    for (const size_t run : {1u, 7u, 251u, 252u, 253u, 700u}) {
        PostQueue queue;
        size_t posted = 0, taken = 0;
        bool inOrder = true;
        while (posted + run + run / 2 <= 3000) {
            for (size_t i = 0; i < run; ++i)
                queue.Post(&objects[posted++]);
            bool first = true;
            queue.Take([&](void* object) {
                inOrder = inOrder && object == &objects[taken];
                ++taken;
                if (std::exchange(first, false))
                    for (size_t i = 0; i < run / 2; ++i)
                        queue.Post(&objects[posted++]); // taken at the next look
            });
        }
        EXPECT_TRUE(inOrder) << "run " << run;
        const std::vector<void*> waiting = queue.Waiting();
        ASSERT_EQ(waiting.size(), posted - taken) << "run " << run;
        for (size_t i = 0; i < waiting.size(); ++i)
            ASSERT_EQ(waiting[i], &objects[taken + i]) << "run " << run << " at " << i;
        for (size_t i = 0; i < 300 && posted < 4000; ++i)
            queue.Post(&objects[posted++]); // left in the queue as it ends
        EXPECT_EQ(queue.Size(), posted - taken);
    }
}

// A thread that posted and ended leaves its lane to the threads that come
// after it: their objects come back after its own, once each.
TEST(PostQueue, ThreadsThatFollowEndedOnesPostInOrder) {
    static int objects[8 * 400];
    PostQueue queue;
    for (int t = 0; t < 8; ++t) {
        std::thread([&, t] {
            for (int i = 0; i < 400; ++i)
                queue.Post(&objects[t * 400 + i]);
        }).join();
    }
    const std::vector<void*> taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), size_t(8 * 400));
    for (size_t i = 0; i < taken.size(); ++i)
        ASSERT_EQ(taken[i], &objects[i]) << "at " << i;
}
