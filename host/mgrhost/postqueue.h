#pragma once
// The fake host's queue of posted objects. Every interface worker posts an
// object for each event, so one queue under one lock is where the workers
// meet: each post would take the lock's line from the thread that posted
// before it. Here each posting thread has a lane of its own, shared only with
// the host thread that empties it, and a post takes a ticket from one counter,
// so that the host thread still hands the objects back in posting order.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/export.h"

namespace mgrhost::testing {

class QX_EXPORT PostQueue {
public:
    PostQueue();
    ~PostQueue();
    PostQueue(const PostQueue&) = delete;
    PostQueue& operator=(const PostQueue&) = delete;

    // Any thread.
    void Post(void* object);
    // Posted and not yet taken, on any thread.
    size_t Size() const;

    // The host thread's side, one thread at a time. Take hands `f` the objects
    // posted so far in posting order, up to one that is still on its way (its
    // ticket taken, its post not yet returned), and gives their number.
    template <class F> size_t Take(F f) {
        Collect();
        size_t taken = 0;
        Lane* lane = nullptr;
        while ((lane = NextLane(lane)) != nullptr) {
            const Entry* entries = lane->taking.data();
            // The objects were written on other threads: the next few of the
            // lane are fetched while one is handed back, so that their cache
            // misses overlap.
            if (lane->next + kAhead < lane->taking.size())
                __builtin_prefetch(entries[lane->next + kAhead].object);
            void* object = entries[lane->next++].object;
            taken_.store(taken_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
            ++taken;
            f(object);
        }
        return taken;
    }
    // The objects waiting, in posting order, left in the queue.
    std::vector<void*> Waiting();

private:
    // How many objects ahead of the one handed back are fetched.
    static constexpr size_t kAhead = 4;
    struct Entry {
        uint64_t ticket;
        void* object;
    };
    // A posting thread's lane. `posted` is the thread's, under `mutex`;
    // `taking` and `next` are the host thread's: what it moved out of
    // `posted` and has not handed back yet.
    struct alignas(64) Lane {
        std::thread::id owner;
        std::mutex mutex;
        std::vector<Entry> posted;
        // Whether `posted` holds anything, read by the host thread without the
        // lock, so that it takes the lock of a lane with something new only.
        std::atomic<bool> any{false};
        alignas(64) std::vector<Entry> taking;
        size_t next = 0;
    };

    Lane* LaneOfThisThread();
    // Moves what every lane holds to its `taking`.
    void Collect();
    // The lane whose next entry carries the ticket due now: `current`, when
    // it does, or another; null when that ticket is not in yet.
    Lane* NextLane(Lane* current);

    const uint64_t id_; // tells queues apart in the threads' lane caches
    alignas(64) std::atomic<uint64_t> tickets_{0};
    alignas(64) std::atomic<uint64_t> taken_{0}; // written by the host thread only
    mutable std::mutex lanesMutex_;
    std::vector<std::unique_ptr<Lane>> lanes_; // guarded by lanesMutex_
    std::vector<Lane*> reading_;               // the host thread's copy of lanes_
};

} // namespace mgrhost::testing
