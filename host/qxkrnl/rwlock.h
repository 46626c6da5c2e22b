#pragma once
// The kernel's reader/writer lock. A writer has an owner thread and a re-entry
// count: LockWriter on the owning thread adds to the count, on any other thread
// it waits until the lock is free. UnlockWriter releases the lock when the count
// returns to 0. Readers share the lock; a reader waits while another thread
// writes, and the writing thread may also read. There is no time limit.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/base/export.h"

class QX_EXPORT CRWCriticalSection {
public:
    CRWCriticalSection() = default;
    CRWCriticalSection(const CRWCriticalSection&) = delete;
    CRWCriticalSection& operator=(const CRWCriticalSection&) = delete;

    void LockReader();
    void UnlockReader();
    void LockWriter();
    // Ignored when the calling thread is not the writer.
    void UnlockWriter();

    // Whether the calling thread holds the writer lock.
    bool IsWriter() const;
    // Whether any thread holds the writer lock, and which.
    bool HasWriter() const;
    std::thread::id GetWriterThread() const;
    int GetWriterCount() const;
    int GetReaderCount() const;
    // Threads waiting in LockReader or LockWriter (lets a test see a waiter).
    int GetWaiterCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::thread::id writer_{};
    int writerCount_ = 0;
    int readerCount_ = 0;
    int waiters_ = 0;
};
