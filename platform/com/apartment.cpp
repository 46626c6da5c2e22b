#include "platform/com/apartment.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/com/testing.h"

namespace com {

// What one waiting thread sleeps on. Every apartment has its own, and so has
// every thread that waits outside an apartment: a post wakes only the apartment
// it is for, and setting an event wakes only the threads that wait on it.
struct Waiter {
    std::mutex mutex;
    std::condition_variable wake;
    // Counts the posts and the sets of the events waited on; changed under
    // `mutex`, read without it by a thread that spins before it sleeps.
    std::atomic<uint64_t> signals{0};
    // Blocked in its wait and not yet woken: the first waker clears it as it
    // notifies, so that the posts that follow before the thread runs again
    // cost no further system call.
    bool sleeping = false;
    uint64_t sleptAt = 0; // `signals` when it went to sleep
};

struct WaitAccess {
    static bool TakeIfSignaled(WaitableEvent& e) {
        std::lock_guard<std::mutex> guard(e.mutex_);
        if (!e.signaled_)
            return false;
        if (!e.manualReset_)
            e.signaled_ = false;
        return true;
    }
    static void Register(WaitableEvent& e, Waiter* w) {
        std::lock_guard<std::mutex> guard(e.mutex_);
        e.waiters_.push_back(w);
    }
    static void Unregister(WaitableEvent& e, Waiter* w) {
        std::lock_guard<std::mutex> guard(e.mutex_);
        auto it = std::find(e.waiters_.begin(), e.waiters_.end(), w);
        if (it != e.waiters_.end())
            e.waiters_.erase(it);
    }
};

struct ApartmentState {
    std::thread::id thread;
    Waiter waiter; // its mutex also guards `alive` and `queue`
    bool alive = true;
    std::deque<std::function<void()>> queue;
    // The messages that PumpMessages took from `queue` in one go and runs now;
    // touched by the apartment's own thread only, so running them takes no lock.
    std::deque<std::function<void()>> taken;
};

namespace {

// A waiter that is not asleep sees the new count when it looks again, so only a
// sleeping one is notified: a busy thread costs its waker no system call.
void Wake(Waiter& w) {
    bool sleeping;
    {
        std::lock_guard<std::mutex> guard(w.mutex);
        ++w.signals;
        sleeping = std::exchange(w.sleeping, false);
    }
    if (sleeping)
        w.wake.notify_one();
}

// The live apartments, for the test side. Allocated once and never destroyed,
// so that a thread still running while the process exits never meets a
// destroyed lock.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<ApartmentState>> list;
};

Registry& Apartments() {
    static Registry* registry = new Registry;
    return *registry;
}

// Ends the apartment; returns the messages it still held, to be destroyed by the
// caller outside the lock (destroying a closure may release objects).
std::deque<std::function<void()>> EndApartment(const std::shared_ptr<ApartmentState>& state) {
    std::deque<std::function<void()>> pending;
    {
        std::lock_guard<std::mutex> guard(state->waiter.mutex);
        state->alive = false;
        pending.swap(state->queue);
    }
    // Taken but not run yet: they come before the rest.
    pending.insert(pending.begin(), std::make_move_iterator(state->taken.begin()),
                   std::make_move_iterator(state->taken.end()));
    state->taken.clear();
    Registry& registry = Apartments();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto& list = registry.list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<ApartmentState>& weak) {
                                  auto live = weak.lock();
                                  return !live || live == state;
                              }),
               list.end());
    return pending;
}

struct ApartmentSlot {
    std::shared_ptr<ApartmentState> state;
    int uses = 0;
    ~ApartmentSlot() {
        if (state) {
            auto pending = EndApartment(state);
            pending.clear();
        }
    }
};

thread_local ApartmentSlot slot;
thread_local Waiter ownWaiter; // the waits of a thread outside an apartment

constexpr int kSpinsBeforeSleep = 50;

// The wait of both entry points; without an apartment the queue is neither
// looked at nor marked as waiting. The thread registers with each event first,
// then reads its signal count before looking at the events and the queue: a
// set or a post that comes after the look changes the count, so the thread
// does not sleep through it.
int WaitOn(ApartmentState* apartment, WaitableEvent* const* events, size_t count,
           uint32_t milliseconds) {
    Waiter& w = apartment ? apartment->waiter : ownWaiter;
    for (size_t i = 0; i < count; ++i)
        if (events[i])
            WaitAccess::Register(*events[i], &w);
    plat::Clock& clock = plat::GetClock();
    const uint32_t start = clock.TickCount();
    int result = kWaitTimeout;
    for (;;) {
        // Counted under the lock, so that the look under the lock below
        // tells whether anything came since this read.
        const uint64_t seen = w.signals.load();
        bool found = false;
        for (size_t i = 0; i < count && !found; ++i)
            if (events[i] && WaitAccess::TakeIfSignaled(*events[i])) {
                result = static_cast<int>(i);
                found = true;
            }
        if (found)
            break;
        plat::LockBriefly(w.mutex);
        std::unique_lock<std::mutex> lock(w.mutex, std::adopt_lock);
        if (apartment && (!apartment->taken.empty() || !apartment->queue.empty())) {
            result = kWaitMessage;
            break;
        }
        uint32_t remaining = plat::kInfinite;
        if (milliseconds != plat::kInfinite) {
            const uint32_t elapsed = clock.TickCount() - start;
            if (elapsed >= milliseconds) {
                result = kWaitTimeout;
                break;
            }
            remaining = milliseconds - elapsed;
        }
        if (w.signals != seen)
            continue; // something happened since the look: look again
        if (remaining == plat::kInfinite) {
            // A thread that is fed steadily (a worker receiving events) finds
            // its next message within a few yields more often than not; that
            // spares it and its poster a sleep and a wake-up each.
            lock.unlock();
            for (int spin = 0; spin < kSpinsBeforeSleep && w.signals.load() == seen; ++spin)
                std::this_thread::yield();
            plat::LockBriefly(w.mutex);
            lock = std::unique_lock<std::mutex>(w.mutex, std::adopt_lock);
            if (w.signals != seen)
                continue;
        }
        w.sleeping = true;
        w.sleptAt = seen;
        if (remaining == plat::kInfinite)
            w.wake.wait(lock);
        else
            clock.WaitOn(w.wake, lock, remaining);
        w.sleeping = false;
    }
    for (size_t i = 0; i < count; ++i)
        if (events[i])
            WaitAccess::Unregister(*events[i], &w);
    return result;
}

} // namespace

HRESULT CoInitializeEx(void*, uint32_t) {
    if (slot.state) {
        ++slot.uses;
        return S_FALSE;
    }
    auto state = std::make_shared<ApartmentState>();
    state->thread = std::this_thread::get_id();
    {
        Registry& registry = Apartments();
        std::lock_guard<std::mutex> guard(registry.mutex);
        registry.list.push_back(state);
    }
    slot.state = state;
    slot.uses = 1;
    return S_OK;
}

void CoUninitialize() {
    if (!slot.state)
        return;
    if (--slot.uses > 0)
        return;
    auto state = std::move(slot.state);
    slot.state.reset();
    auto pending = EndApartment(state);
    pending.clear(); // destroyed unrun, outside the lock
}

bool HasApartment() {
    return slot.state != nullptr;
}

ApartmentHandle CurrentApartment() {
    return ApartmentHandle(slot.state);
}

bool ApartmentHandle::Post(std::function<void()> message) const {
    if (!state_)
        return false;
    Waiter& w = state_->waiter;
    bool sleeping;
    {
        plat::BriefLock guard(w.mutex);
        if (!state_->alive)
            return false;
        state_->queue.push_back(std::move(message));
        ++w.signals;
        sleeping = std::exchange(w.sleeping, false);
    }
    if (sleeping)
        w.wake.notify_one();
    return true;
}

bool ApartmentHandle::Alive() const {
    if (!state_)
        return false;
    std::lock_guard<std::mutex> guard(state_->waiter.mutex);
    return state_->alive;
}

bool ApartmentHandle::IsCurrent() const {
    return state_ && state_ == slot.state;
}

WaitableEvent::WaitableEvent(bool manualReset, bool initialState)
    : manualReset_(manualReset), signaled_(initialState) {}

void WaitableEvent::Set() {
    std::lock_guard<std::mutex> guard(mutex_);
    signaled_ = true;
    // Under the event's lock, so that no waiter unregisters (and ends) meanwhile.
    for (Waiter* w : waiters_)
        Wake(*w);
}

void WaitableEvent::Reset() {
    std::lock_guard<std::mutex> guard(mutex_);
    signaled_ = false;
}

bool WaitableEvent::IsSet() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return signaled_;
}

bool WaitableEvent::Wait(uint32_t milliseconds) {
    // A lone wait does not look at the apartment's queue.
    WaitableEvent* self = this;
    return WaitOn(nullptr, &self, 1, milliseconds) == 0;
}

int WaitForEventsOrMessages(WaitableEvent* const* events, size_t count, uint32_t milliseconds) {
    return WaitOn(slot.state.get(), events, count, milliseconds);
}

int WaitForEventsOrMessages(std::initializer_list<WaitableEvent*> events, uint32_t milliseconds) {
    return WaitForEventsOrMessages(events.begin(), events.size(), milliseconds);
}

// The queue is taken whole under one lock and run without it, so that a poster
// and the apartment's thread meet on the lock once a batch, not once a message.
// A message that pumps again runs the rest of the batch first, keeping the
// order; a message that ends the apartment leaves the rest unrun.
size_t PumpMessages() {
    ApartmentState* apartment = slot.state.get();
    if (!apartment)
        return 0;
    size_t ran = 0;
    for (;;) {
        if (apartment->taken.empty()) {
            plat::BriefLock guard(apartment->waiter.mutex);
            if (apartment->queue.empty())
                break;
            apartment->taken.swap(apartment->queue);
        }
        std::function<void()> message = std::move(apartment->taken.front());
        apartment->taken.pop_front();
        if (message)
            message();
        ++ran;
        if (slot.state.get() != apartment)
            break; // the message ended the apartment
    }
    return ran;
}

namespace testing {

namespace {

std::vector<std::shared_ptr<ApartmentState>> LiveStates() {
    Registry& registry = Apartments();
    std::lock_guard<std::mutex> guard(registry.mutex);
    std::vector<std::shared_ptr<ApartmentState>> live;
    for (const auto& weak : registry.list)
        if (auto state = weak.lock())
            live.push_back(std::move(state));
    return live;
}

} // namespace

// Idle: asleep in its wait, with nothing posted and no event it waits on set
// since it went to sleep (either would have counted a signal).
bool AllApartmentsIdle() {
    for (const auto& state : LiveStates()) {
        std::lock_guard<std::mutex> guard(state->waiter.mutex);
        if (!state->alive)
            continue;
        const Waiter& w = state->waiter;
        if (!w.sleeping || w.signals != w.sleptAt || !state->queue.empty())
            return false;
    }
    return true;
}

size_t LiveApartments() {
    size_t count = 0;
    for (const auto& state : LiveStates()) {
        std::lock_guard<std::mutex> guard(state->waiter.mutex);
        count += state->alive ? 1 : 0;
    }
    return count;
}

} // namespace testing

} // namespace com
