#include "host/mgrhost/postqueue.h"

#include <algorithm>

#include "platform/base/thread.h"

namespace mgrhost::testing {

namespace {

std::atomic<uint64_t> queueIds{0};

// The lane this thread used last, and the queue it belongs to: a thread posts
// to one host at a time, so that a post finds its lane without a lock.
struct LaneCache {
    uint64_t queue = 0;
    void* lane = nullptr;
};
thread_local LaneCache laneCache;

} // namespace

PostQueue::Lane::Lane() : tail(new Block), head(tail) {}

PostQueue::Lane::~Lane() {
    for (Block* b = head; b != nullptr;) {
        Block* following = b->next.load(std::memory_order_acquire);
        delete b;
        b = following;
    }
    delete spare.load(std::memory_order_acquire);
}

PostQueue::PostQueue() : id_(++queueIds) {}

PostQueue::~PostQueue() = default;

PostQueue::Lane* PostQueue::LaneOfThisThread() {
    if (laneCache.queue == id_)
        return static_cast<Lane*>(laneCache.lane);
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(lanesMutex_);
    Lane* lane = nullptr;
    for (const std::unique_ptr<Lane>& l : lanes_)
        if (l->owner == self) {
            lane = l.get(); // this thread's again, or that of an ended thread of its id
            break;
        }
    if (lane == nullptr) {
        lanes_.push_back(std::make_unique<Lane>());
        lane = lanes_.back().get();
        lane->owner = self;
    }
    laneCache = LaneCache{id_, lane};
    return lane;
}

void PostQueue::Post(void* object) {
    Lane* lane = LaneOfThisThread();
    Block* block = lane->tail;
    uint32_t n = lane->written;
    if (n == Block::kEntries) {
        // The block read to its end last, or a new one; it is linked once it
        // is ready, so that the host thread finds it whole.
        Block* fresh = lane->spare.exchange(nullptr, std::memory_order_acquire);
        if (fresh == nullptr)
            fresh = new Block;
        fresh->count.store(0, std::memory_order_relaxed);
        fresh->next.store(nullptr, std::memory_order_relaxed);
        block->next.store(fresh, std::memory_order_release);
        lane->tail = block = fresh;
        n = 0;
    }
    // The ticket is taken before the entry is published: the host thread
    // stops at a ticket it does not find yet and takes it at its next look.
    block->entries[n] = Entry{tickets_.fetch_add(1), object};
    block->count.store(n + 1, std::memory_order_release);
    lane->written = n + 1;
    // A reused block's lines were read last by the host thread: they are
    // claimed back a few entries ahead, so that those claims overlap.
    constexpr uint32_t kClaimAhead = 8;
    if (n + 1 + kClaimAhead < Block::kEntries)
        plat::PrefetchForWrite(block->entries + n + 1 + kClaimAhead);
}

size_t PostQueue::Size() const {
    const uint64_t taken = taken_.load(std::memory_order_acquire);
    const uint64_t tickets = tickets_.load();
    return tickets > taken ? static_cast<size_t>(tickets - taken) : 0;
}

void PostQueue::Advance(Lane* lane) {
    if (lane->next < Block::kEntries)
        return;
    Block* following = lane->head->next.load(std::memory_order_acquire);
    if (following == nullptr)
        return;
    Block* done = lane->head;
    lane->head = following;
    lane->next = 0;
    lane->visible = following->count.load(std::memory_order_acquire);
    // The poster takes it as its next block; one it has not taken yet is
    // given up for this one.
    delete lane->spare.exchange(done, std::memory_order_acq_rel);
}

void PostQueue::Collect() {
    {
        std::lock_guard<std::mutex> guard(lanesMutex_);
        // Lanes are never removed: only new ones are copied.
        for (size_t i = reading_.size(); i < lanes_.size(); ++i)
            reading_.push_back(lanes_[i].get());
    }
    for (Lane* lane : reading_) {
        Advance(lane);
        const uint32_t before = lane->visible;
        lane->visible = lane->head->count.load(std::memory_order_acquire);
        // The first objects to hand back are fetched now, so that their
        // cache misses overlap even when only a few came in (Take then
        // fetches further ahead as it goes).
        const Entry* entries = lane->head->entries;
        for (uint32_t i = std::max(lane->next, before); i < lane->next + kAhead && i < lane->visible;
             ++i)
            __builtin_prefetch(entries[i].object);
    }
}

PostQueue::Lane* PostQueue::NextLane(Lane* current) {
    const uint64_t due = taken_.load(std::memory_order_relaxed);
    auto holds = [due](Lane* lane) {
        if (lane->next == lane->visible && lane->visible == Block::kEntries) {
            Advance(lane);
            if (lane->next == lane->visible)
                return false;
        }
        return lane->next < lane->visible && lane->head->entries[lane->next].ticket == due;
    };
    if (current != nullptr && holds(current))
        return current;
    for (Lane* lane : reading_)
        if (holds(lane))
            return lane;
    return nullptr;
}

std::vector<void*> PostQueue::Waiting() {
    Collect();
    std::vector<Entry> waiting;
    for (const Lane* lane : reading_) {
        uint32_t from = lane->next;
        for (const Block* b = lane->head; b != nullptr; b = b->next.load(std::memory_order_acquire)) {
            const uint32_t count = b->count.load(std::memory_order_acquire);
            waiting.insert(waiting.end(), b->entries + from, b->entries + count);
            from = 0;
        }
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const Entry& a, const Entry& b) { return a.ticket < b.ticket; });
    std::vector<void*> objects;
    objects.reserve(waiting.size());
    for (const Entry& e : waiting)
        objects.push_back(e.object);
    return objects;
}

} // namespace mgrhost::testing
