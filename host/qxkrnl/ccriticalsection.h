#pragma once
// The kernel library's critical section: mutual exclusion between Enter and Leave
// across threads.
#include "platform/base/export.h"
#include "platform/base/thread.h"

class QX_EXPORT CCriticalSection {
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    void Enter();
    void Leave();

private:
    plat::CriticalSection section_;
};
