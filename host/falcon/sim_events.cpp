// The delivery of bus events to the advised sinks, through their apartments.
#include "host/falcon/sim_events.h"

namespace falcon::sim {

namespace {

void CallSink(ICustomClientGroupDataEvent* sink, int kind, uint16_t address, int32_t routing,
              int32_t priority, const VARIANT& data) {
    switch (kind) {
    case 1:
        sink->IndicationRead(address, routing, priority, data);
        break;
    case 2:
        sink->IndicationWrite(address, routing, priority, data);
        break;
    case 3:
        sink->IndicationResponse(address, routing, priority, data);
        break;
    case 4:
        sink->ConfirmationRead(address, routing, priority, 0, data);
        break;
    case 5:
        sink->ConfirmationWrite(address, routing, priority, 0, data);
        break;
    case 6:
        sink->ConfirmationResponse(address, routing, priority, 0, data);
        break;
    default:
        break;
    }
}

} // namespace

std::shared_ptr<Inbox> CurrentInbox() {
    thread_local std::shared_ptr<Inbox> inbox;
    if (!inbox || !inbox->apartment.IsCurrent())
        inbox = std::make_shared<Inbox>(CurrentApartment());
    return inbox;
}

namespace {

void FillEvent(Inbox::Event& e, const VARIANT& data) {
    e.inlineOctets = false;
    e.octetCount = 0;
    VariantInit(&e.other);
    if (data.vt == (VT_ARRAY | VT_UI1) && data.parray &&
        SafeArrayElementCount(data.parray) <= sizeof(e.octets)) {
        void* bytes = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(data.parray, &bytes))) {
            e.octetCount = SafeArrayElementCount(data.parray);
            std::copy_n(static_cast<const uint8_t*>(bytes), e.octetCount, e.octets);
            SafeArrayUnaccessData(data.parray);
            e.inlineOctets = true;
            return;
        }
    }
    VariantCopy(&e.other, &data);
}

// The sink a drain found last, held until the drain ends.
struct SinkCache {
    std::shared_ptr<SinkTable> table; // held, so that its address is not reused
    uint32_t tableIndex = 0;
    uint32_t cookie = 0;
    uint64_t version = 0;
    ICustomClientGroupDataEvent* sink = nullptr;
    ~SinkCache() { Forget(); }
    void Forget() {
        if (sink)
            sink->Release();
        sink = nullptr;
        table.reset();
    }
    // The sink advised under `c` on the inbox's table `index` now, or null
    // (the table is gone, or the sink was unadvised meanwhile: the event is
    // dropped).
    ICustomClientGroupDataEvent* Find(Inbox& inbox, uint32_t index, uint32_t c) {
        if (table && tableIndex == index && cookie == c && version == table->version.load())
            return sink;
        Forget();
        std::shared_ptr<SinkTable> held = inbox.Table(index);
        if (!held)
            return nullptr;
        std::lock_guard<std::mutex> guard(held->mutex);
        auto it = held->sinks.find(c);
        if (it == held->sinks.end())
            return nullptr;
        table = std::move(held);
        tableIndex = index;
        cookie = c;
        version = table->version.load();
        sink = it->second.sink;
        sink->AddRef();
        return sink;
    }
};

void RunEvent(Inbox& inbox, Inbox::Event& e, SinkCache& cache) {
    VARIANT value;
    VariantInit(&value);
    if (e.inlineOctets)
        VariantSetOctets(&value, e.octets, e.octetCount);
    else
        std::swap(value, e.other);
    if (ICustomClientGroupDataEvent* sink = cache.Find(inbox, e.table, e.cookie)) {
        sink->AddRef(); // a call may end the cache's own reference
        CallSink(sink, e.kind, e.address, e.routing, e.priority, value);
        sink->Release();
    }
    VariantClear(&value);
}

void PostDrain(const std::shared_ptr<Inbox>& inbox);

// A drain inside another (a sink pumped messages): runs what is queued now.
void DrainNested(Inbox& inbox) {
    std::vector<Inbox::Event> batch;
    {
        std::lock_guard<plat::BriefMutex> guard(inbox.mutex);
        batch.swap(inbox.pending);
        inbox.queued.store(0, std::memory_order_relaxed);
        inbox.drainPosted = false;
    }
    SinkCache cache;
    for (Inbox::Event& e : batch)
        RunEvent(inbox, e, cache);
}

// Runs every event the inbox holds, oldest first. A drain that has caught up
// stays a moment for the events that follow, so that a steady stream is taken
// in batches by one message instead of one message an event; while it stays,
// events are queued without a post. It ends when no event came for a while,
// when its apartment ended, or after kBatchesPerDrain batches, posting itself
// again for the rest, so that the apartment's other messages are not held
// back. The batch's storage is kept for the next one.
void Drain(const std::shared_ptr<Inbox>& held) {
    Inbox& inbox = *held;
    if (inbox.draining) {
        DrainNested(inbox);
        return;
    }
    inbox.draining = true;
    std::vector<Inbox::Event>& batch = inbox.running;
    bool repost = false;
    std::vector<Inbox::Event> dropped;
    {
        SinkCache cache;
        for (int batches = 0, idle = 0;;) {
            {
                std::lock_guard<plat::BriefMutex> guard(inbox.mutex);
                if (!inbox.apartment.IsCurrent()) {
                    dropped.swap(inbox.pending); // a sink ended the apartment
                    inbox.queued.store(0, std::memory_order_relaxed);
                    inbox.drainPosted = false;
                    break;
                }
                if (inbox.pending.empty() && idle >= kLingerYields) {
                    inbox.drainPosted = false;
                    break;
                }
                if (!inbox.pending.empty() && batches == kBatchesPerDrain) {
                    repost = true; // the rest waits for the next message
                    break;
                }
                batch.swap(inbox.pending);
                inbox.queued.store(0, std::memory_order_relaxed);
            }
            if (batch.empty()) {
                for (; idle < kLingerYields && inbox.queued.load(std::memory_order_relaxed) == 0;
                     ++idle)
                    std::this_thread::yield();
                // A few events more are let in before they are taken, so that
                // the delivering thread and this one meet once a few events.
                for (int g = 0; g < kGatherYields && inbox.queued.load(std::memory_order_relaxed) <
                                                         kGatherEvents;
                     ++g)
                    std::this_thread::yield();
                continue;
            }
            idle = 0;
            ++batches;
            for (Inbox::Event& e : batch)
                RunEvent(inbox, e, cache);
            batch.clear();
        }
    }
    inbox.draining = false;
    for (Inbox::Event& e : dropped)
        VariantClear(&e.other);
    if (repost)
        PostDrain(held);
}

// Held by a posted drain message. One that is destroyed unrun (its apartment
// ended) drops the events it would have run, so that a later event posts again
// and finds the apartment gone.
struct DrainTicket {
    explicit DrainTicket(std::shared_ptr<Inbox> i) : inbox(std::move(i)) {}
    DrainTicket(const DrainTicket&) = delete;
    DrainTicket& operator=(const DrainTicket&) = delete;
    std::shared_ptr<Inbox> inbox;
    bool ran = false;
    ~DrainTicket() {
        if (ran)
            return;
        std::vector<Inbox::Event> dropped;
        {
            std::lock_guard<plat::BriefMutex> guard(inbox->mutex);
            dropped.swap(inbox->pending);
            inbox->drainPosted = false;
        }
        for (Inbox::Event& e : dropped)
            VariantClear(&e.other);
    }
};

void PostDrain(const std::shared_ptr<Inbox>& inbox) {
    auto ticket = std::make_shared<DrainTicket>(inbox);
    inbox->apartment.Post([ticket] {
        ticket->ran = true;
        Drain(ticket->inbox);
    }); // refused once the apartment has ended: the ticket then drops the events
}

// Queues `event` in the inbox (under its lock). The storage is the one the
// drain ran its last batch from, so each line must be claimed back from the
// drain's cache; claimed a few events ahead, those claims overlap one another
// instead of each one holding up the delivering thread's next lock. The first
// event of a storage the drain has just handed over claims the lines of the
// few that follow at once, so that only that first one waits for its line.
void QueueLocked(Inbox& inbox, const Inbox::Event& event) {
    std::vector<Inbox::Event>& pending = inbox.pending;
    pending.push_back(event);
    constexpr size_t kAhead = 4;
    const size_t n = pending.size();
    const size_t capacity = pending.capacity();
    for (size_t i = n == 1 ? 1 : n + kAhead; i <= n + kAhead && i < capacity; ++i)
        plat::PrefetchForWrite(pending.data() + i);
    inbox.CountQueuedLocked();
}

} // namespace

void DeliverTo(const std::shared_ptr<SinkTable>& table, int kind, uint16_t address, int32_t routing,
               int32_t priority, const VARIANT& data) {
    Inbox::Event event;
    event.kind = kind;
    event.address = address;
    event.routing = routing;
    event.priority = priority;
    if (!S().inlineDelivery.load()) {
        FewRefs<Inbox> toPost;
        {
            std::lock_guard<std::mutex> guard(table->mutex);
            for (auto& [cookie, e] : table->sinks) {
                Inbox& inbox = *e.inbox;
                event.cookie = cookie;
                FillEvent(event, data);
                std::lock_guard<plat::BriefMutex> inboxGuard(inbox.mutex);
                event.table = inbox.TableIndexLocked(table);
                QueueLocked(inbox, event);
                if (!std::exchange(inbox.drainPosted, true))
                    toPost.Add(e.inbox);
            }
        }
        toPost.ForEach([](const std::shared_ptr<Inbox>& inbox) { PostDrain(inbox); });
        return;
    }
    struct Target {
        uint32_t cookie;
        std::shared_ptr<Inbox> inbox;
    };
    std::vector<Target> targets;
    {
        std::lock_guard<std::mutex> guard(table->mutex);
        for (auto& [cookie, e] : table->sinks)
            targets.push_back(Target{cookie, e.inbox});
    }
    for (auto& [cookie, inbox] : targets) {
        event.cookie = cookie;
        FillEvent(event, data);
        if (inbox->apartment.IsCurrent()) {
            {
                std::lock_guard<plat::BriefMutex> guard(inbox->mutex);
                event.table = inbox->TableIndexLocked(table);
            }
            SinkCache cache;
            RunEvent(*inbox, event, cache);
            continue;
        }
        bool post;
        {
            std::lock_guard<plat::BriefMutex> guard(inbox->mutex);
            event.table = inbox->TableIndexLocked(table);
            QueueLocked(*inbox, event); // the value is the inbox's now
            post = !std::exchange(inbox->drainPosted, true);
        }
        if (post)
            PostDrain(inbox);
    }
}

} // namespace falcon::sim
