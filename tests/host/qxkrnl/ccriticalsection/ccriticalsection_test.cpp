/*
 * Four threads increment one plain counter inside a shared section, so a lost update shows in the
 * final total.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/qxkrnl/ccriticalsection.h"

TEST(CCriticalSection, ExcludesOtherThreadsBetweenEnterAndLeave) {
    CCriticalSection section;
    long counter = 0; // unguarded but for the section: a race shows under TSan
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                section.Enter();
                // Two threads both reading 5 here would both store 6, losing one increment.
                long seen = counter;
                counter = seen + 1;
                section.Leave();
            }
        });
    // All threads must end before counter is read unguarded below.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}
