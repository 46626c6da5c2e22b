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
    // The ticket is taken under the lane's lock, so that once the host thread
    // has the lock a ticket of this lane is either in `posted` or not taken.
    plat::BriefLock guard(lane->mutex);
    std::vector<Entry>& posted = lane->posted;
    posted.push_back(Entry{tickets_.fetch_add(1), object});
    if (posted.size() == 1)
        lane->any.store(true, std::memory_order_release);
    // The storage is the one the host thread read last: its lines are claimed
    // back a few entries ahead, so that those claims overlap.
    constexpr size_t kClaimAhead = 8;
    if (posted.size() + kClaimAhead < posted.capacity())
        __builtin_prefetch(posted.data() + posted.size() + kClaimAhead, 1);
}

size_t PostQueue::Size() const {
    const uint64_t taken = taken_.load(std::memory_order_acquire);
    const uint64_t tickets = tickets_.load();
    return tickets > taken ? static_cast<size_t>(tickets - taken) : 0;
}

void PostQueue::Collect() {
    {
        std::lock_guard<std::mutex> guard(lanesMutex_);
        // Lanes are never removed: only new ones are copied.
        for (size_t i = reading_.size(); i < lanes_.size(); ++i)
            reading_.push_back(lanes_[i].get());
    }
    for (Lane* lane : reading_) {
        if (!lane->any.load(std::memory_order_acquire))
            continue;
        plat::BriefLock guard(lane->mutex);
        lane->any.store(false, std::memory_order_relaxed);
        if (lane->posted.empty())
            continue;
        if (lane->next == lane->taking.size()) {
            // All handed back: the two arrays change places, so that neither
            // side allocates again.
            lane->taking.clear();
            lane->next = 0;
            lane->taking.swap(lane->posted);
        } else {
            lane->taking.insert(lane->taking.end(), lane->posted.begin(), lane->posted.end());
            lane->posted.clear();
        }
        // The first objects to hand back are fetched now, so that their
        // cache misses overlap even when only a few came in (Take then
        // fetches further ahead as it goes).
        for (size_t i = lane->next; i < lane->next + kAhead && i < lane->taking.size(); ++i)
            __builtin_prefetch(lane->taking[i].object);
    }
}

PostQueue::Lane* PostQueue::NextLane(Lane* current) {
    const uint64_t due = taken_.load(std::memory_order_relaxed);
    auto holds = [due](const Lane* lane) {
        return lane->next < lane->taking.size() && lane->taking[lane->next].ticket == due;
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
    for (const Lane* lane : reading_)
        waiting.insert(waiting.end(), lane->taking.begin() + static_cast<std::ptrdiff_t>(lane->next),
                       lane->taking.end());
    std::sort(waiting.begin(), waiting.end(),
              [](const Entry& a, const Entry& b) { return a.ticket < b.ticket; });
    std::vector<void*> objects;
    objects.reserve(waiting.size());
    for (const Entry& e : waiting)
        objects.push_back(e.object);
    return objects;
}

} // namespace mgrhost::testing
