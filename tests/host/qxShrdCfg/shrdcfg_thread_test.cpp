// The shared configuration's access object across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/qxShrdCfg/testing.h"

namespace {

// Checks the lock between threads: one thread holds an access while another asks for one or tries
// to delete the configuration. AwaitWaiter spins until the lock counts a waiter, so the checks
// made before a release run while the other thread is really blocked. Atomics carry the results
// back.
class ShrdCfgThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSharedConfiguration(nullptr);
        qxshrdcfg::testing::ResetLockErrors();
    }
    void TearDown() override { DeleteSharedConfiguration(nullptr, true); }
    static void AwaitWaiter() {
        while (GetConfigStructure()->lock.GetWaiterCount() < 1)
            std::this_thread::yield();
    }
};

TEST_F(ShrdCfgThreadTest, WriterOnSecondThreadWaitsForTheOuterAccess) {
    std::atomic<int> modeSeen{-1};
    // Both are on the heap so that the test can release them at chosen points.
    auto* outer = new CMoxlineConfigurationAccess(2);
    auto* inner = new CMoxlineConfigurationAccess(2);
    std::thread other([&] {
        CMoxlineConfigurationAccess access(2);
        modeSeen = access.mode;
        access.SetNetwork("NETWORK,0,1,NET1\r\n");
    });
    AwaitWaiter();
    delete inner;
    // Releasing the inner access leaves the outer count, so the other thread must still be
    // waiting.
    EXPECT_EQ(-1, modeSeen);
    delete outer;
    other.join();
    EXPECT_EQ(2, modeSeen);
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

TEST_F(ShrdCfgThreadTest, ReaderWaitsForTheWriter) {
    // Starts as true, so that false at the end can only come from the reader's own call.
    std::atomic<bool> found{true};
    std::atomic<bool> done{false};
    auto* writer = new CMoxlineConfigurationAccess(2);
    std::thread other([&] {
        CMoxlineConfigurationAccess reader(1);
        found = reader.IsFrameExist("1.NET1.EQ1.F1");
        done = true;
    });
    AwaitWaiter();
    EXPECT_FALSE(done);
    delete writer;
    other.join();
    EXPECT_FALSE(found);
    EXPECT_EQ(0, qxshrdcfg::testing::LockErrors());
}

TEST_F(ShrdCfgThreadTest, DeleteWhileAnotherThreadWritesKeepsTheSlot) {
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        CMoxlineConfigurationAccess access(2);
        holding = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!holding)
        std::this_thread::yield();
    // The other thread surely holds the lock by now; the delete is refused at once instead of
    // waiting.
    EXPECT_FALSE(DeleteSharedConfiguration(nullptr, false));
    EXPECT_NE(nullptr, GetConfigStructure());
    release = true;
    other.join();
    EXPECT_TRUE(DeleteSharedConfiguration(nullptr, false));
    CreateSharedConfiguration(nullptr);
}

} // namespace
