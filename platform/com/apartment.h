#pragma once
// Single-threaded apartments: each thread that calls CoInitializeEx gets a queue
// of messages (closures) that only it runs, in PumpMessages. Other threads post to
// it through an ApartmentHandle. WaitForEventsOrMessages is the thread's wait on
// its events and its queue at once.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/export.h"
#include "platform/base/thread.h"
#include "platform/com/com.h"

namespace com {

constexpr uint32_t COINIT_APARTMENTTHREADED = 0x2;

// Creates the calling thread's apartment (S_OK) or counts one more use of it
// (S_FALSE); every success is balanced by a CoUninitialize.
QX_EXPORT HRESULT CoInitializeEx(void* reserved, uint32_t flags);
// The last balanced call ends the apartment: posts are refused from then on and
// the messages still queued are destroyed without being run.
QX_EXPORT void CoUninitialize();
QX_EXPORT bool HasApartment();

struct ApartmentState;
struct Waiter;

// Names an apartment; stays valid (and refuses posts) after the apartment ends.
class QX_EXPORT ApartmentHandle {
public:
    ApartmentHandle() = default;
    explicit ApartmentHandle(std::shared_ptr<ApartmentState> state) : state_(std::move(state)) {}
    // Queues `message` for the apartment's thread; false once it has ended.
    bool Post(std::function<void()> message) const;
    bool Alive() const;
    bool IsCurrent() const;
    explicit operator bool() const { return state_ != nullptr; }

private:
    std::shared_ptr<ApartmentState> state_;
};

// The calling thread's apartment, or an empty handle.
QX_EXPORT ApartmentHandle CurrentApartment();

// An event that can be waited on together with others and the apartment's queue.
// Setting it wakes only the threads that wait on it.
class QX_EXPORT WaitableEvent {
public:
    explicit WaitableEvent(bool manualReset = false, bool initialState = false);
    WaitableEvent(const WaitableEvent&) = delete;
    WaitableEvent& operator=(const WaitableEvent&) = delete;
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits for this event alone; false on time-out.
    bool Wait(uint32_t milliseconds = plat::kInfinite);

private:
    friend struct WaitAccess;
    bool manualReset_;
    mutable std::mutex mutex_;
    bool signaled_;                // guarded by mutex_
    std::vector<Waiter*> waiters_; // the threads waiting on it now; guarded by mutex_
};

constexpr int kWaitMessage = -1;
constexpr int kWaitTimeout = -2;

// Returns the index of the first signalled event in list order (consuming it if
// it resets automatically), kWaitMessage when the calling thread's apartment has
// a message queued, or kWaitTimeout once `milliseconds` of the clock have passed
// (plat::kInfinite: never). An event is preferred to a waiting message.
QX_EXPORT int WaitForEventsOrMessages(std::initializer_list<WaitableEvent*> events,
                                      uint32_t milliseconds);
QX_EXPORT int WaitForEventsOrMessages(WaitableEvent* const* events, size_t count,
                                      uint32_t milliseconds);

// Runs every queued message of the calling thread's apartment, in order, until
// the queue is empty (messages posted meanwhile included). Returns the count run.
QX_EXPORT size_t PumpMessages();

} // namespace com
