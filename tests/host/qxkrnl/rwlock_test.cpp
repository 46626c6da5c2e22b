// The kernel's reader/writer lock across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/qxkrnl/rwlock.h"

namespace {

// Spins, yielding, until at least count threads are reported waiting on the lock. The tests call
// it before checking that another thread's flag is still false, because without it a false flag
// could just mean that the thread had not started yet. There is no timeout: if the expected thread
// never blocks, the test hangs instead of failing.
void AwaitWaiters(const CRWCriticalSection& lock, int count) {
    while (lock.GetWaiterCount() < count)
        std::this_thread::yield();
}

TEST(RWLockTest, WriterReentersOnItsThread) {
    CRWCriticalSection lock;
    EXPECT_FALSE(lock.IsWriter());
    lock.LockWriter();
    lock.LockWriter();
    EXPECT_TRUE(lock.IsWriter());
    EXPECT_EQ(2, lock.GetWriterCount());
    EXPECT_EQ(std::this_thread::get_id(), lock.GetWriterThread());
    // Releases one of the two nested locks, so the count goes from 2 to 1 and the thread still
    // owns the lock.
    lock.UnlockWriter();
    EXPECT_TRUE(lock.HasWriter());
    lock.UnlockWriter();
    EXPECT_FALSE(lock.HasWriter());
    EXPECT_EQ(0, lock.GetWriterCount());
    lock.UnlockWriter(); // not the writer: ignored
    EXPECT_EQ(0, lock.GetWriterCount());
}

TEST(RWLockTest, WriterOnSecondThreadWaitsForTheFirst) {
    CRWCriticalSection lock;
    std::atomic<bool> acquired{false};
    std::atomic<bool> wasWriterElsewhere{false};
    lock.LockWriter();
    lock.LockWriter();
    std::thread other([&] {
        // Asked while the main thread holds the lock twice, so a false answer shows that IsWriter
        // is about the calling thread and not about the lock as a whole.
        wasWriterElsewhere = lock.IsWriter();
        lock.LockWriter();
        acquired = true;
        lock.UnlockWriter();
    });
    AwaitWaiters(lock, 1);
    EXPECT_FALSE(acquired);
    lock.UnlockWriter();
    EXPECT_FALSE(acquired); // still held once
    EXPECT_EQ(1, lock.GetWaiterCount());
    lock.UnlockWriter();
    other.join();
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(wasWriterElsewhere);
    EXPECT_FALSE(lock.HasWriter());
}

TEST(RWLockTest, ReaderWaitsForAWriterAndWriterForReaders) {
    CRWCriticalSection lock;
    std::atomic<bool> read{false};
    lock.LockWriter();
    lock.LockReader(); // the writing thread may read
    lock.UnlockReader();
    // Ends without unlocking. Its count of 1 outlives the thread, and the second half of the test
    // needs it to hold the writer back.
    std::thread reader([&] {
        lock.LockReader();
        read = true;
    });
    AwaitWaiters(lock, 1);
    EXPECT_FALSE(read);
    lock.UnlockWriter();
    reader.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(1, lock.GetReaderCount());

    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        lock.LockWriter();
        wrote = true;
        lock.UnlockWriter();
    });
    AwaitWaiters(lock, 1);
    EXPECT_FALSE(wrote);
    lock.UnlockReader(); // the reader's count, released here
    writer.join();
    EXPECT_TRUE(wrote);
}

TEST(RWLockTest, ReadersShare) {
    CRWCriticalSection lock;
    lock.LockReader();
    std::thread other([&] {
        lock.LockReader();
        lock.UnlockReader();
    });
    // Joins while this thread still holds its read lock, so the test would hang here if readers
    // kept each other out.
    other.join();
    EXPECT_EQ(1, lock.GetReaderCount());
    lock.UnlockReader();
}

} // namespace
