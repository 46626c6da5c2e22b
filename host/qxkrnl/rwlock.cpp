/*
 * One mutex guards the owner, the counts and the waiter count, and one condition variable serves
 * readers and writers alike, so a woken thread tests its own condition again before it goes on. A
 * waiting writer does not hold back new readers.
 */
#include "host/qxkrnl/rwlock.h"

void CRWCriticalSection::LockReader() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto self = std::this_thread::get_id();
    ++waiters_;
    // The writing thread passes at once; without the second test it would wait for itself.
    cv_.wait(lock, [&] { return writerCount_ == 0 || writer_ == self; });
    --waiters_;
    ++readerCount_;
}

void CRWCriticalSection::UnlockReader() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unlock without a matching lock is ignored. Just the last reader out wakes the waiters,
    // since a writer needs the count at 0.
    if (readerCount_ > 0 && --readerCount_ == 0)
        cv_.notify_all();
}

void CRWCriticalSection::LockWriter() {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (writerCount_ > 0 && writer_ == self) {
        ++writerCount_;
        return;
    }
    ++waiters_;
    // A thread that still holds a read lock would wait here for itself: readers are counted, not
    // identified.
    cv_.wait(lock, [&] { return writerCount_ == 0 && readerCount_ == 0; });
    --waiters_;
    writer_ = self;
    writerCount_ = 1;
}

void CRWCriticalSection::UnlockWriter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writerCount_ == 0 || writer_ != std::this_thread::get_id())
        return;
    if (--writerCount_ == 0) {
        writer_ = std::thread::id();
        cv_.notify_all();
    }
}

bool CRWCriticalSection::IsWriter() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writerCount_ > 0 && writer_ == std::this_thread::get_id();
}

bool CRWCriticalSection::HasWriter() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writerCount_ > 0;
}

std::thread::id CRWCriticalSection::GetWriterThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writer_;
}

int CRWCriticalSection::GetWriterCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writerCount_;
}

int CRWCriticalSection::GetReaderCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return readerCount_;
}

int CRWCriticalSection::GetWaiterCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiters_;
}
