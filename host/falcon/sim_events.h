#pragma once
// The delivery of bus events to the advised sinks: each sink's events go to
// the inbox of the apartment it was advised in, and run there, in order.
#include "host/falcon/sim_state.h"

namespace falcon::sim {

struct Inbox;

// The advised sinks of one group-data object, shared with the messages in
// flight so that a message run after Unadvise finds its cookie gone.
struct SinkTable {
    std::mutex mutex;
    uint32_t nextCookie = 1;
    struct Entry {
        ICustomClientGroupDataEvent* sink;
        std::shared_ptr<Inbox> inbox; // the advising thread's apartment
    };
    std::map<uint32_t, Entry> sinks;
    // Moves at every Advise and Unadvise (under `mutex`): a drain that found a
    // sink under this version uses it again without the lock, which the
    // delivering thread takes for every event.
    alignas(64) std::atomic<uint64_t> version{0};
    ~SinkTable() {
        for (auto& [cookie, e] : sinks)
            e.sink->Release();
    }
};

// How long a drain that has caught up waits for further events (each a yield
// of the thread), and how many batches one drain message runs at most before
// it lets the apartment's other messages through.
constexpr int kLingerYields = 64;
constexpr int kBatchesPerDrain = 256;
// A drain that has caught up lets up to kGatherEvents in, for at most
// kGatherYields yields, before it takes them.
constexpr int kGatherYields = 8;
constexpr size_t kGatherEvents = 16;

// The events on their way to one apartment's sinks, in the order they were
// delivered. A drain message is posted only when the inbox goes from empty to
// not empty, so a worker that falls behind takes many events per message; and
// small octet values travel as bytes, so that the thread that delivers and the
// one that runs the sink each allocate and free only their own memory. An
// event names its sink table by its place in the inbox's list of tables, so
// that neither side touches the table's reference counts for each event.
struct Inbox {
    // One event fills one cache line, so that the delivering thread claims one
    // line of the drain's for each event, never two.
    struct alignas(64) Event {
        uint32_t table = 0; // index in `tables`
        uint32_t cookie = 0;
        int kind = 0;
        uint16_t address = 0;
        int32_t routing = 0;
        int32_t priority = 0;
        uint32_t octetCount = 0;
        uint8_t octets[16] = {};
        bool inlineOctets = false;
        VARIANT other{}; // any other value, copied; cleared by the apartment's thread
    };
    explicit Inbox(ApartmentHandle a) : apartment(std::move(a)) {}
    ~Inbox() {
        for (Event& e : pending)
            VariantClear(&e.other);
    }
    // The index of `table` in `tables`, added at its first event; under mutex.
    // A table is known by its address while its weak reference is held here,
    // which keeps that address from being used again.
    uint32_t TableIndexLocked(const std::shared_ptr<SinkTable>& table) {
        if (lastTable < tableAddresses.size() && tableAddresses[lastTable] == table.get())
            return lastTable;
        auto it = std::find(tableAddresses.begin(), tableAddresses.end(), table.get());
        if (it == tableAddresses.end()) {
            tables.push_back(table);
            tableAddresses.push_back(table.get());
            it = tableAddresses.end() - 1;
        }
        lastTable = static_cast<uint32_t>(it - tableAddresses.begin());
        return lastTable;
    }
    void CountQueuedLocked() {
        const size_t n = pending.size();
        if (n == 1 || n == kGatherEvents)
            queued.store(n, std::memory_order_relaxed);
    }
    // The table at `index`, or null once it is gone.
    std::shared_ptr<SinkTable> Table(uint32_t index) {
        std::lock_guard<plat::BriefMutex> guard(mutex);
        return index < tables.size() ? tables[index].lock() : nullptr;
    }
    ApartmentHandle apartment;
    plat::BriefMutex mutex;
    std::vector<Event> pending; // guarded by mutex
    bool drainPosted = false;   // guarded by mutex
    // How many events are queued, as far as a lingering drain needs to know
    // (it looks without the lock): 0, 1 from the first event, and from
    // kGatherEvents on their number; the delivering thread writes it at those
    // steps only, and on a line of its own, so that the drain's looks do not
    // take the lock's line away from it at every event.
    alignas(64) std::atomic<size_t> queued{0};
    // The tables the events name (guarded by mutex). An inbox lives as long as
    // its apartment and meets the few tables its sinks were advised on.
    std::vector<std::weak_ptr<SinkTable>> tables;
    std::vector<const SinkTable*> tableAddresses;
    uint32_t lastTable = 0;
    std::vector<Event> running; // the drain's batch: the apartment's thread only
    bool draining = false;      // the apartment's thread only
};

// The inbox of the calling thread's apartment, made at its first Advise.
std::shared_ptr<Inbox> CurrentInbox();

// A few references gathered under a lock and used after it, without a heap
// allocation for the usual one or two.
template <typename T>
class FewRefs {
public:
    void Add(const std::shared_ptr<T>& p) {
        if (count_ < kInline)
            inline_[count_] = p;
        else
            more_.push_back(p);
        ++count_;
    }
    template <typename F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < count_ && i < kInline; ++i)
            f(inline_[i]);
        for (auto& p : more_)
            f(p);
    }

private:
    static constexpr size_t kInline = 4;
    std::shared_ptr<T> inline_[kInline];
    std::vector<std::shared_ptr<T>> more_;
    size_t count_ = 0;
};

// Queues the event for every sink of the table. The events are queued under
// the table's lock (a sink's inbox is held by its entry meanwhile), and only
// an inbox that needs a drain message is referenced beyond it. With inline
// delivery on, a sink of the calling thread's own apartment is called at once,
// outside the table's lock, as a sink may advise or unadvise.
void DeliverTo(const std::shared_ptr<SinkTable>& table, int kind, uint16_t address, int32_t routing,
               int32_t priority, const VARIANT& data);

} // namespace falcon::sim
