/*
 * Forwards Enter and Leave to a platform lock; pair each Enter with Leave.
 */
#include "host/qxkrnl/ccriticalsection.h"

CCriticalSection::CCriticalSection() = default;
CCriticalSection::~CCriticalSection() = default;

void CCriticalSection::Enter() {
    section_.Lock();
}

void CCriticalSection::Leave() {
    section_.Unlock();
}
