// The simulated KNX communication library: a connection object, a group-data
// transfer object with its event connection point, and a bus held in memory.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>

#include "host/falcon/testing.h"
#include "platform/base/call_record.h"
#include "platform/base/export.h"
#include "platform/base/format.h"
#include "platform/base/thread.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/connpt.h"

namespace falcon::sim {
namespace {

using namespace com;
using testing::Step;

// Identity query for the simulation's own objects.
constexpr IID IID_SimConnection = {0x5A5A0001, 0, 0, {0x53, 0x49, 0x4D, 0, 0, 0, 0, 1}};

class GroupData;

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    HRESULT failures[static_cast<int>(Step::Count)] = {};
    int32_t readError = 0;
    int32_t writeError = 0;
    std::map<std::string, std::pair<HRESULT, int32_t>> openScripts;
    bool linkAbsent = false;
    bool blockReads = false;
    uint64_t releaseGeneration = 0;
    size_t blockedReads = 0;
    std::atomic<bool> inlineDelivery{false};
    bool holdGroupData = false;
    std::vector<IUnknown*> held; // references the server keeps
    std::map<std::string, std::map<uint16_t, std::vector<uint8_t>>> bus;
    std::vector<testing::Telegram> telegrams;
    plat::testing::CallRecord<testing::Call> calls;
    size_t reads = 0;
    size_t writes = 0;
    size_t violations = 0;
    size_t overReleases = 0;
    size_t live = 0;
    std::set<GroupData*> groupData; // live ones
    std::vector<std::unique_ptr<IUnknown, void (*)(IUnknown*)>> graveyard{};
    // The server's end (the library unloaded, or the process ending): the
    // references it kept are let go, which releases the sinks still advised on
    // those objects, before the retired objects are freed.
    ~State() {
        std::vector<IUnknown*> kept;
        {
            std::lock_guard<std::mutex> guard(mutex);
            kept.swap(held);
        }
        for (IUnknown* object : kept)
            object->Release();
    }
};

State& S() {
    static State state;
    return state;
}

HRESULT Failure(Step step) {
    std::lock_guard<std::mutex> guard(S().mutex);
    return S().failures[static_cast<int>(step)];
}

void Record(const std::string& text) {
    S().calls.Keep(testing::Call{text, std::this_thread::get_id()});
}

// "0x0c 0x33": each octet as "0x%02x", separated by spaces.
std::string OctetText(const uint8_t* octets, size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(count ? 5 * count - 1 : 0, ' ');
    for (size_t i = 0; i < count; ++i) {
        text[5 * i] = '0';
        text[5 * i + 1] = 'x';
        text[5 * i + 2] = kHex[octets[i] >> 4];
        text[5 * i + 3] = kHex[octets[i] & 15];
    }
    return text;
}

std::string OctetText(const std::vector<uint8_t>& octets) {
    return OctetText(octets.data(), octets.size());
}

std::string DataText(const VARIANT& data) {
    if (data.vt == (VT_ARRAY | VT_UI1) && data.parray)
        return OctetText(static_cast<const uint8_t*>(data.parray->pvData),
                         SafeArrayElementCount(data.parray));
    return "vt=" + std::to_string(data.vt);
}

// "0x0c 0x33" (a trailing space allowed); false for any other text.
bool ParseOctets(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i < 4 || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X'))
            return false;
        unsigned value = 0;
        for (int k = 2; k < 4; ++k) {
            const int d = plat::HexDigitValue(text[i + k]);
            if (d < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(d);
        }
        out.push_back(static_cast<uint8_t>(value));
        i += 4;
        if (i < text.size()) {
            if (text[i] != ' ')
                return false;
            ++i;
        }
    }
    return !out.empty();
}

std::string Field(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "='");
    if (at == std::string::npos)
        return std::string();
    size_t start = at + key.size() + 2;
    size_t end = text.find('\'', start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

std::string GatewayOf(const std::string& connectionString) {
    std::string ip = Field(connectionString, "IpAddr");
    if (ip.empty())
        return connectionString;
    return ip + ":" + Field(connectionString, "Port");
}

// Reference counting with the oracle: the object is retired, not freed, at zero,
// so that a release too many is seen rather than touching freed memory.
class Counted {
public:
    Counted() : owner_(std::this_thread::get_id()) {
        std::lock_guard<std::mutex> guard(S().mutex);
        ++S().live;
    }
    uint32_t DoAddRef() { return refs_.Increment(); }
    uint32_t DoRelease() {
        uint32_t n;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (refs_.Value() == 0) {
                ++S().overReleases;
                return 0;
            }
            n = refs_.Decrement();
            if (n != 0)
                return n;
            --S().live;
            Retire();
        }
        FinalRelease(); // outside the lock: it may release other objects
        return n;
    }
    // True on the creating thread; otherwise records a violation.
    bool OnOwnThread() {
        if (std::this_thread::get_id() == owner_)
            return true;
        std::lock_guard<std::mutex> guard(S().mutex);
        ++S().violations;
        S().calls.Keep(testing::Call{"wrong thread", std::this_thread::get_id()});
        return false;
    }
    virtual void Retire() = 0; // under the state lock
    virtual void FinalRelease() {}

protected:
    ~Counted() = default;
    RefCount refs_{0};
    std::thread::id owner_;
};

// The connection's second interface: nothing beyond IUnknown is used of it.
struct ILink : IUnknown {
protected:
    ~ILink() = default;
};

class Connection final : public IFalconConnection,
                         public ILink,
                         public IRunnableObject,
                         public Counted {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IFalconConnection) {
            if (HRESULT hr = Failure(Step::QueryConnection); FAILED(hr))
                return hr;
        }
        if (iid == IID_IUnknown || iid == IID_IFalconConnection || iid == IID_SimConnection)
            *out = static_cast<IFalconConnection*>(this);
        else if (iid == IID_IRunnableObject)
            *out = static_cast<IRunnableObject*>(this);
        else if (iid == IID_IFalconConnectionLink) {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (S().linkAbsent)
                return E_NOINTERFACE;
            *out = static_cast<ILink*>(this);
        } else
            return E_NOINTERFACE;
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT Run(void*) override { return Failure(Step::RunConnection); }

    HRESULT Open(GUID type, VARIANT connection, int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        std::string text =
            connection.vt == VT_BSTR ? BstrToAnsi(connection.bstrVal) : std::string();
        Record("Open " + GuidToString(type) + " " + text);
        if (error)
            *error = 0;
        if (HRESULT hr = Failure(Step::Open); FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> guard(S().mutex);
        auto it = S().openScripts.find(text);
        if (it != S().openScripts.end()) {
            if (FAILED(it->second.first))
                return it->second.first;
            if (error)
                *error = it->second.second;
            if (it->second.second != 0)
                return S_OK;
        }
        connectionString_ = text;
        gateway_ = GatewayOf(text);
        opened_ = true;
        return S_OK;
    }
    HRESULT SetMode(int32_t value) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("SetMode " + std::to_string(value));
        return S_OK;
    }
    HRESULT SetUserId(uint32_t id) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("SetUserId " + std::to_string(id));
        userId_ = id;
        return S_OK;
    }
    HRESULT GetUserId(uint32_t* id) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (!id)
            return E_POINTER;
        *id = userId_;
        return S_OK;
    }
    void Retire() override {
        S().graveyard.emplace_back(static_cast<IFalconConnection*>(this), [](IUnknown* p) {
            delete static_cast<Connection*>(static_cast<IFalconConnection*>(p));
        });
    }

    std::string gateway_;
    std::string connectionString_;
    bool opened_ = false;
    uint32_t userId_ = 0;
};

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
    struct Event {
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
std::shared_ptr<Inbox> CurrentInbox() {
    thread_local std::shared_ptr<Inbox> inbox;
    if (!inbox || !inbox->apartment.IsCurrent())
        inbox = std::make_shared<Inbox>(CurrentApartment());
    return inbox;
}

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
                inbox.pending.push_back(event);
                inbox.CountQueuedLocked();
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
            inbox->pending.push_back(event); // the value is the inbox's now
            inbox->CountQueuedLocked();
            post = !std::exchange(inbox->drainPosted, true);
        }
        if (post)
            PostDrain(inbox);
    }
}

class GroupData;

class ConnectionPoint final : public IConnectionPoint, public Counted {
public:
    explicit ConnectionPoint(std::shared_ptr<SinkTable> table) : table_(std::move(table)) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IConnectionPoint)
            return E_NOINTERFACE;
        *out = static_cast<IConnectionPoint*>(this);
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = IID_ICustomClientGroupDataEvent;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Advise");
        if (HRESULT hr = Failure(Step::Advise); FAILED(hr))
            return hr;
        if (!sink || !cookie)
            return E_POINTER;
        ICustomClientGroupDataEvent* events = nullptr;
        if (FAILED(sink->QueryInterface(IID_ICustomClientGroupDataEvent,
                                        reinterpret_cast<void**>(&events))) ||
            !events)
            return CONNECT_E_CANNOTCONNECT;
        std::lock_guard<std::mutex> guard(table_->mutex);
        *cookie = table_->nextCookie++;
        table_->sinks[*cookie] = SinkTable::Entry{events, CurrentInbox()};
        ++table_->version;
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Unadvise " + std::to_string(cookie));
        if (HRESULT hr = Failure(Step::Unadvise); FAILED(hr))
            return hr;
        ICustomClientGroupDataEvent* sink = nullptr;
        {
            std::lock_guard<std::mutex> guard(table_->mutex);
            auto it = table_->sinks.find(cookie);
            if (it == table_->sinks.end())
                return CONNECT_E_NOCONNECTION;
            sink = it->second.sink;
            table_->sinks.erase(it);
            ++table_->version;
        }
        sink->Release();
        return S_OK;
    }
    void Retire() override;
    // A retired point keeps nothing: the sinks of its table are released with
    // the last of the objects that share it.
    void FinalRelease() override { table_.reset(); }

private:
    std::shared_ptr<SinkTable> table_;
};

class GroupData final : public IFalconGroupDataTransfer,
                        public IConnectionPointContainer,
                        public IRunnableObject,
                        public Counted {
public:
    GroupData() : table_(std::make_shared<SinkTable>()) {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().groupData.insert(this);
    }
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IFalconGroupDataTransfer) {
            if (HRESULT hr = Failure(Step::QueryGroupData); FAILED(hr))
                return hr;
        }
        if (iid == IID_IUnknown || iid == IID_IFalconGroupDataTransfer)
            *out = static_cast<IFalconGroupDataTransfer*>(this);
        else if (iid == IID_IRunnableObject)
            *out = static_cast<IRunnableObject*>(this);
        else if (iid == IID_IConnectionPointContainer) {
            if (HRESULT hr = Failure(Step::NoContainer); FAILED(hr))
                return hr;
            *out = static_cast<IConnectionPointContainer*>(this);
        } else
            return E_NOINTERFACE;
        DoAddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return DoAddRef(); }
    uint32_t Release() override { return DoRelease(); }
    HRESULT Run(void*) override { return Failure(Step::RunGroupData); }

    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (HRESULT hr = Failure(Step::FindConnectionPoint); FAILED(hr))
            return hr;
        if (iid != IID_ICustomClientGroupDataEvent)
            return CONNECT_E_NOCONNECTION;
        auto* point = new ConnectionPoint(table_);
        point->AddRef();
        *out = point;
        return S_OK;
    }
    HRESULT GetConnection(IFalconConnection** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        if (HRESULT hr = Failure(Step::GetConnection); FAILED(hr))
            return hr;
        if (!connection_)
            return E_FAIL;
        connection_->AddRef();
        *out = connection_.Get();
        return S_OK;
    }
    HRESULT Attach(IUnknown* link) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        Record("Attach");
        if (!link)
            return E_POINTER;
        ComPtr<IFalconConnection> c;
        if (FAILED(link->QueryInterface(IID_SimConnection, c.PutVoid())))
            return E_INVALIDARG;
        std::lock_guard<std::mutex> guard(S().mutex);
        connection_ = c;
        gateway_ = static_cast<Connection*>(c.Get())->gateway_;
        return S_OK;
    }
    HRESULT Read(VARIANT address, int32_t a, int32_t b, int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        uint16_t ga = address.uiVal;
        Record("Read " + std::to_string(ga) + " " + std::to_string(a) + " " + std::to_string(b));
        if (error)
            *error = 0;
        std::vector<uint8_t> value;
        bool known = false;
        std::string gateway;
        {
            std::unique_lock<std::mutex> lock(S().mutex);
            ++S().reads;
            S().changed.notify_all();
            if (S().blockReads) {
                uint64_t generation = S().releaseGeneration;
                ++S().blockedReads;
                S().changed.notify_all();
                S().changed.wait(lock, [&] { return S().releaseGeneration != generation; });
                --S().blockedReads;
            }
            HRESULT hr = S().failures[static_cast<int>(Step::Read)];
            if (FAILED(hr))
                return hr;
            if (S().readError != 0) {
                if (error)
                    *error = S().readError;
                return S_OK;
            }
            gateway = gateway_;
            S().telegrams.push_back(testing::Telegram{0, gateway, ga, ""});
            auto g = S().bus.find(gateway);
            if (g != S().bus.end()) {
                auto v = g->second.find(ga);
                if (v != g->second.end()) {
                    known = true;
                    value = v->second;
                    S().telegrams.push_back(testing::Telegram{3, gateway, ga, OctetText(value)});
                }
            }
            S().changed.notify_all();
        }
        if (known) {
            VARIANT data;
            VariantInit(&data);
            VariantSetOctets(&data, value.data(), static_cast<uint32_t>(value.size()));
            DeliverTo(table_, 3, ga, 6, 3, data);
            VariantClear(&data);
        }
        return S_OK;
    }
    HRESULT Write(VARIANT address, int32_t a, int32_t b, int32_t boolean, VARIANT data,
                  int32_t* error) override {
        if (!OnOwnThread())
            return RPC_E_WRONG_THREAD;
        uint16_t ga = address.uiVal;
        std::string text = data.vt == VT_BSTR ? BstrToAnsi(data.bstrVal) : std::string();
        Record("Write " + std::to_string(ga) + " " + std::to_string(a) + " " + std::to_string(b) +
               " " + std::to_string(boolean) + " " + text);
        if (error)
            *error = 0;
        std::vector<uint8_t> octets;
        std::vector<std::shared_ptr<SinkTable>> others;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            ++S().writes;
            S().changed.notify_all();
            HRESULT hr = S().failures[static_cast<int>(Step::Write)];
            if (FAILED(hr))
                return hr;
            if (S().writeError != 0 || !ParseOctets(text, octets)) {
                if (error)
                    *error = S().writeError != 0 ? S().writeError : kErrorBadData;
                return S_OK;
            }
            S().bus[gateway_][ga] = octets;
            // The telegram shows the data text as the writer sent it.
            S().telegrams.push_back(testing::Telegram{5, gateway_, ga, text});
            for (GroupData* g : S().groupData)
                if (g != this && g->gateway_ == gateway_)
                    others.push_back(g->table_);
            S().changed.notify_all();
        }
        VARIANT value;
        VariantInit(&value);
        VariantSetOctets(&value, octets.data(), static_cast<uint32_t>(octets.size()));
        DeliverTo(table_, 5, ga, 6, 3, value);
        for (auto& t : others)
            DeliverTo(t, 2, ga, 6, 3, value);
        VariantClear(&value);
        return S_OK;
    }
    void Retire() override {
        S().groupData.erase(this);
        S().graveyard.emplace_back(static_cast<IFalconGroupDataTransfer*>(this), [](IUnknown* p) {
            delete static_cast<GroupData*>(static_cast<IFalconGroupDataTransfer*>(p));
        });
    }
    void FinalRelease() override {
        connection_.Reset();
        table_.reset(); // releases the sinks still advised
    }

    std::shared_ptr<SinkTable> table_;
    std::string gateway_;

private:
    ComPtr<IFalconConnection> connection_;
};

void ConnectionPoint::Retire() {
    S().graveyard.emplace_back(static_cast<IConnectionPoint*>(this), [](IUnknown* p) {
        delete static_cast<ConnectionPoint*>(static_cast<IConnectionPoint*>(p));
    });
}

template <typename Object> class Factory final : public IClassFactory {
public:
    explicit Factory(Step create) : create_(create) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory)
            return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (HRESULT hr = Failure(create_); FAILED(hr))
            return hr;
        auto* object = new Object;
        object->AddRef();
        HRESULT hr = object->QueryInterface(iid, out);
        if constexpr (std::is_same_v<Object, GroupData>) {
            std::lock_guard<std::mutex> guard(S().mutex);
            if (S().holdGroupData) {
                object->AddRef();
                S().held.push_back(static_cast<IFalconGroupDataTransfer*>(object));
            }
        }
        object->Release();
        return hr;
    }
    HRESULT LockServer(int32_t) override { return S_OK; }

private:
    Step create_;
};

class ControlImpl final : public testing::Control {
public:
    void Install() {
        std::lock_guard<std::mutex> guard(installMutex_);
        if (installed_)
            return;
        CoRegisterClassObject(CLSID_FalconConnection, &connectionFactory_, &cookies_[0]);
        CoRegisterClassObject(CLSID_FalconGroupDataTransfer, &groupFactory_, &cookies_[1]);
        installed_ = true;
    }
    void Uninstall() {
        std::lock_guard<std::mutex> guard(installMutex_);
        if (!installed_)
            return;
        CoRevokeClassObject(cookies_[0]);
        CoRevokeClassObject(cookies_[1]);
        installed_ = false;
    }
    void SetClassAbsent(bool absent) override { absent ? Uninstall() : Install(); }
    void Fail(Step step, HRESULT hr) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().failures[static_cast<int>(step)] = hr;
    }
    void RefuseReads(int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().readError = error;
    }
    void RefuseWrites(int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().writeError = error;
    }
    void ScriptOpen(const std::string& text, HRESULT hr, int32_t error) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().openScripts[text] = {hr, error};
    }
    void SetLinkAbsent(bool absent) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().linkAbsent = absent;
    }
    void BlockReads(bool block) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().blockReads = block;
    }
    void ReleaseReads() override {
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            ++S().releaseGeneration;
        }
        S().changed.notify_all();
    }
    void SetInlineDelivery(bool on) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().inlineDelivery = on;
    }
    void HoldGroupData(bool hold) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().holdGroupData = hold;
    }
    void DropHeld() override {
        std::vector<IUnknown*> held;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            held.swap(S().held);
        }
        for (IUnknown* object : held)
            object->Release(); // outside the lock: the last release frees the object
    }
    void SetBusValue(const std::string& gateway, uint16_t address,
                     const std::vector<uint8_t>& octets) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        S().bus[gateway][address] = octets;
    }
    bool BusValue(const std::string& gateway, uint16_t address,
                  std::vector<uint8_t>& octets) override {
        std::lock_guard<std::mutex> guard(S().mutex);
        auto g = S().bus.find(gateway);
        if (g == S().bus.end() || !g->second.count(address))
            return false;
        octets = g->second[address];
        return true;
    }
    void Inject(int kind, const std::string& gateway, uint16_t address, int32_t routing,
                int32_t priority, const VARIANT& data) override {
        FewRefs<SinkTable> tables;
        {
            std::lock_guard<std::mutex> guard(S().mutex);
            S().telegrams.push_back(
                testing::Telegram{kind, gateway, address, DataText(data), true});
            for (GroupData* g : S().groupData)
                if (g->gateway_ == gateway)
                    tables.Add(g->table_);
            S().changed.notify_all();
        }
        tables.ForEach([&](const std::shared_ptr<SinkTable>& t) {
            DeliverTo(t, kind, address, routing, priority, data);
        });
    }
    std::vector<testing::Telegram> Telegrams() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().telegrams;
    }
    std::vector<testing::Call> Calls() override { return S().calls.All(); }
    size_t Violations() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().violations;
    }
    size_t OverReleases() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().overReleases;
    }
    size_t LiveObjects() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().live;
    }
    size_t BlockedReads() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        return S().blockedReads;
    }
    bool AwaitReads(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().reads >= n; });
    }
    bool AwaitWrites(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().writes >= n; });
    }
    bool AwaitTelegrams(size_t n, uint32_t ms) override {
        return Await(ms, [n] { return S().telegrams.size() >= n; });
    }
    void Reset() override {
        std::lock_guard<std::mutex> guard(S().mutex);
        for (auto& f : S().failures)
            f = S_OK;
        S().readError = S().writeError = 0;
        S().openScripts.clear();
        S().linkAbsent = S().blockReads = S().inlineDelivery = S().holdGroupData = false;
        S().bus.clear();
        S().telegrams.clear();
        S().calls.Clear();
        S().reads = S().writes = S().violations = S().overReleases = 0;
    }

private:
    template <typename F> bool Await(uint32_t ms, F done) {
        std::unique_lock<std::mutex> lock(S().mutex);
        return S().changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }

    std::mutex installMutex_;
    bool installed_ = false;
    uint32_t cookies_[2] = {};
    Factory<Connection> connectionFactory_{Step::CreateConnection};
    Factory<GroupData> groupFactory_{Step::CreateGroupData};
};

ControlImpl& TheControl() {
    static ControlImpl control;
    return control;
}

} // namespace
} // namespace falcon::sim

extern "C" QX_EXPORT falcon::testing::Control* falcon_sim_install() {
    falcon::sim::TheControl().Install();
    return &falcon::sim::TheControl();
}
