#include "platform/com/apartment.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/com/testing.h"

namespace com {

// One lock and one condition serve every apartment and every waitable event, so a
// thread can wait on several events and its queue at once. Waits are few and
// short-lived (one worker per interface), so waking all waiters on each change
// costs little.
struct WaitAccess {
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Changed() {
        static std::condition_variable cv;
        return cv;
    }
    static bool& Signaled(WaitableEvent& e) { return e.signaled_; }
    static bool ManualReset(const WaitableEvent& e) { return e.manualReset_; }
};

struct ApartmentState {
    std::thread::id thread;
    bool alive = true;
    std::deque<std::function<void()>> queue;
    bool waiting = false;
    std::vector<WaitableEvent*> waitingOn;
};

namespace {

std::vector<std::weak_ptr<ApartmentState>>& Apartments() {
    static std::vector<std::weak_ptr<ApartmentState>> list;
    return list;
}

// Ends the apartment; returns the messages it still held, to be destroyed by the
// caller outside the lock (destroying a closure may release objects).
std::deque<std::function<void()>> EndApartment(const std::shared_ptr<ApartmentState>& state) {
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
    state->alive = false;
    std::deque<std::function<void()>> pending;
    pending.swap(state->queue);
    auto& list = Apartments();
    for (auto it = list.begin(); it != list.end();) {
        auto live = it->lock();
        if (!live || live == state)
            it = list.erase(it);
        else
            ++it;
    }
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

bool AnySignaled(const std::vector<WaitableEvent*>& events) {
    for (WaitableEvent* e : events)
        if (WaitAccess::Signaled(*e))
            return true;
    return false;
}

// The wait of both entry points; without an apartment the queue is neither
// looked at nor marked as waiting.
int WaitOn(ApartmentState* apartment, WaitableEvent* const* events, size_t count,
           uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(WaitAccess::Mutex());
    plat::Clock& clock = plat::GetClock();
    uint32_t start = clock.TickCount();
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            WaitableEvent* e = events[i];
            if (e && WaitAccess::Signaled(*e)) {
                if (!WaitAccess::ManualReset(*e))
                    WaitAccess::Signaled(*e) = false;
                return static_cast<int>(i);
            }
        }
        if (apartment && !apartment->queue.empty())
            return kWaitMessage;
        uint32_t remaining = plat::kInfinite;
        if (milliseconds != plat::kInfinite) {
            uint32_t elapsed = clock.TickCount() - start;
            if (elapsed >= milliseconds)
                return kWaitTimeout;
            remaining = milliseconds - elapsed;
        }
        if (apartment) {
            apartment->waiting = true;
            apartment->waitingOn.assign(events, events + count);
        }
        if (remaining == plat::kInfinite)
            WaitAccess::Changed().wait(lock);
        else
            clock.WaitOn(WaitAccess::Changed(), lock, remaining);
        if (apartment) {
            apartment->waiting = false;
            apartment->waitingOn.clear();
        }
    }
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
        std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
        Apartments().push_back(state);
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
    {
        std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
        if (!state_->alive)
            return false;
        state_->queue.push_back(std::move(message));
    }
    WaitAccess::Changed().notify_all();
    return true;
}

bool ApartmentHandle::Alive() const {
    if (!state_)
        return false;
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
    return state_->alive;
}

bool ApartmentHandle::IsCurrent() const {
    return state_ && state_ == slot.state;
}

WaitableEvent::WaitableEvent(bool manualReset, bool initialState)
    : manualReset_(manualReset), signaled_(initialState) {}

void WaitableEvent::Set() {
    {
        std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
        signaled_ = true;
    }
    WaitAccess::Changed().notify_all();
}

void WaitableEvent::Reset() {
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
    signaled_ = false;
}

bool WaitableEvent::IsSet() const {
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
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

size_t PumpMessages() {
    ApartmentState* apartment = slot.state.get();
    if (!apartment)
        return 0;
    size_t ran = 0;
    for (;;) {
        std::function<void()> message;
        {
            std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
            if (apartment->queue.empty())
                break;
            message = std::move(apartment->queue.front());
            apartment->queue.pop_front();
        }
        if (message)
            message();
        ++ran;
    }
    return ran;
}

namespace testing {

bool AllApartmentsIdle() {
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
    for (const auto& weak : Apartments()) {
        auto state = weak.lock();
        if (!state || !state->alive)
            continue;
        if (!state->waiting || !state->queue.empty() || AnySignaled(state->waitingOn))
            return false;
    }
    return true;
}

size_t LiveApartments() {
    std::lock_guard<std::mutex> guard(WaitAccess::Mutex());
    size_t count = 0;
    for (const auto& weak : Apartments()) {
        auto state = weak.lock();
        if (state && state->alive)
            ++count;
    }
    return count;
}

} // namespace testing

} // namespace com
