#pragma once
// The fake host's queue of posted objects. Every interface worker posts an
// object for each event, so one queue under one lock is where the workers
// meet: each post would take the lock's line from the thread that posted
// before it. Here each posting thread has a lane of its own, shared only with
// the host thread that empties it, and a post takes a ticket from one counter,
// so that the host thread still hands the objects back in posting order.
//
// A lane takes no lock: it is a list of blocks of entries that its posting
// thread alone writes and the host thread alone reads. A post writes its entry
// and then the block's count with a release store; the host thread reads the
// count of each lane once with an acquire load and takes everything below it
// (a lane's whole run for one look at a line the poster writes), and reads it
// again only when that run is handed back. A block read to its end goes back
// to its lane as the poster's next one, so that neither side allocates while
// the flow goes on.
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
    // ticket taken, its entry not yet published), and gives their number.
    template <class F> size_t Take(F f) {
        Collect();
        size_t taken = 0;
        Lane* lane = nullptr;
        while ((lane = NextLane(lane)) != nullptr) {
            const Entry* entries = lane->head->entries;
            // The objects were written on other threads: the next few of the
            // lane are fetched while one is handed back, so that their cache
            // misses overlap.
            if (lane->next + kAhead < lane->visible)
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
    // Entries in posting order. `count` (entries written) and `next` (the
    // block that follows, once this one is full) are written by the posting
    // thread with release stores, read by the host thread with acquire loads.
    struct Block {
        static constexpr uint32_t kEntries = 252;
        alignas(64) std::atomic<uint32_t> count{0};
        std::atomic<Block*> next{nullptr};
        alignas(64) Entry entries[kEntries];
    };
    // A posting thread's lane: its first line is the poster's, the second the
    // host thread's, the third where a block read to its end waits for reuse.
    struct alignas(64) Lane {
        Lane();
        ~Lane();
        std::thread::id owner;
        Block* tail;          // the poster's block
        uint32_t written = 0; // entries of `tail` written
        alignas(64) Block* head; // the host thread's block, and its place in it
        uint32_t next = 0;       // the next entry to hand back
        uint32_t visible = 0;    // entries of `head` seen published
        alignas(64) std::atomic<Block*> spare{nullptr};
    };

    Lane* LaneOfThisThread();
    // Looks at what every lane has published since.
    void Collect();
    // Moves `lane` on to its next block once its head is read to its end.
    static void Advance(Lane* lane);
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
