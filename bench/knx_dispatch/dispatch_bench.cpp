// Dispatch throughput: group-data events from the simulated bus to the host's
// PushValue, through the plug-in's exported entries. 10,000 variables over 4
// interfaces; each event travels bus -> worker's sink -> posted record -> host
// thread -> dispatcher -> variable -> PushValue. The fake host counts pushes
// instead of logging them; the trace mask is on, or off in the TraceOff cases.
// The host thread queues the events on the bus itself, or in the BusThread
// cases a thread of their own does, while the host thread hands records on.
// The yardstick of the bus-thread cases is the same three stages (bus,
// interface, host) doing the same work for each event with rings of one
// writer and one reader between them (BM_RingToPush), in the same program.
// The bus-thread cases and the ring run as processes of their own, one on a
// single processor and one on three, and the figure is the plug-in's speed-up
// from the one to the other over the ring's (BM_BusThreadOverRing).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/load.h"
#include "bench/process.h"
#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/groupdatasink.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "platform/base/dynlib.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/base/thread.h"
#include "platform/com/variant.h"

// The plug-in's entries, linked into this program for the ring's stages.
extern "C" int qxmgr_ordinal_2(IQXMgr** out, IQXMgrHost* host);
extern "C" int qxmgr_ordinal_5(IQXPrivateMgr** out, IQXPrivateMgrHost* host);

namespace {

constexpr int kInterfaces = 4;
constexpr int kVariables = 10000;

std::string Gateway(int i) {
    return "192.0.2." + std::to_string(i + 1) + ":3671";
}

// The host attribute that carries the KNX address (the plug-in's default).
constexpr int kAttributeNumber = 16;

// The one-octet values the bus sends, made once: the bus thread's own work for
// an event is then the simulation's delivery only, as it would be for a
// network side that hands on the values it has decoded.
struct Values {
    com::VARIANT octet[256];
    Values() {
        for (int n = 0; n < 256; ++n) {
            const uint8_t byte = static_cast<uint8_t>(n);
            com::VariantInit(&octet[n]);
            com::VariantSetOctets(&octet[n], &byte, 1);
        }
    }
    ~Values() {
        for (com::VARIANT& value : octet)
            com::VariantClear(&value);
    }
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
};

// The host's 10,000 one-octet KNX variables, "V0" on, over the 4 interfaces;
// the host counts their pushes.
void AddVariables(mgrhost::testing::FakeMgrHost& host) {
    for (int v = 0; v < kVariables; ++v) {
        mgrhost::testing::HostVariable hv;
        hv.name = "V" + std::to_string(v);
        hv.type = 3;
        hv.attributes[kAttributeNumber - 1] = "KNX#If" + std::to_string(v % kInterfaces + 1) +
                                              "#" + std::to_string(v / kInterfaces + 1) + "#U8";
        host.AddVariable(hv);
    }
    host.CountPushesOnly(true);
}

// The plug-in started over the simulation, with its variables loaded and every
// interface connected.
struct Plant {
    plat::testing::TempDir dir;
    plat::DynamicLibrary sim;
    falcon::testing::Control* control = nullptr;
    mgrhost::testing::FakeMgrHost host;
    Values values;
    std::string gateways[kInterfaces];

    bool Start() {
        for (int i = 0; i < kInterfaces; ++i)
            gateways[i] = Gateway(i);
        std::string ini = "[TaskParameters]\nNbInterfaces=4\nFalconProcessName=\n";
        for (int i = 0; i < kInterfaces; ++i)
            ini += "[Interface" + std::to_string(i + 1) + "]\nName=If" + std::to_string(i + 1) +
                   "\nIpAddress=192.0.2." + std::to_string(i + 1) + "\nSleepInterval=0\n";
        if (!plat::ReplaceWhole(dir.File("KNXInterfaces.ini"), ini) || !sim.Load(FALCON_SIM_PATH))
            return false;
        control = sim.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol)();
        control->Reset();
        host.SetPath(dir.Path());
        AddVariables(host);
        if (!host.Load(KNX_PLUGIN_PATH))
            return false;
        host.Mgr()->Init();
        host.Mgr()->Start();
        host.SettleIdle();
        return true;
    }
    ~Plant() {
        if (host.Mgr()) {
            host.Mgr()->Stop();
            host.SettleIdle();
        }
        host.Unload();
    }
};

// Started by the first run and stopped by main once every run is over, so that
// the process ends with no worker thread left.
std::unique_ptr<Plant> plant;
bool startFailed = false;

// The plant `held`, started by the first case that wants it; null when it
// could not be started (`failed`: it is not tried again).
template <class P> P* Started(std::unique_ptr<P>& held, bool& failed) {
    if (!held && !failed) {
        held = std::make_unique<P>();
        if (!held->Start()) {
            held.reset();
            failed = true;
        }
    }
    return held.get();
}

// Queues `batch` group-data events on the simulated bus, one variable after
// the other from `next` on.
void InjectBatch(Plant& p, int batch, int& next) {
    for (int e = 0; e < batch; ++e, ++next) {
        const int v = next % kVariables;
        p.control->Inject(2, p.gateways[v % kInterfaces], static_cast<uint16_t>(v / kInterfaces + 1),
                          6, 3, p.values.octet[next & 255]);
    }
}

// Hands posted records to the plug-in until `target` values were pushed.
void DeliverUntil(Plant& p, size_t target) {
    while (p.host.PushCount() < target)
        if (p.host.DeliverPosted() == 0)
            p.host.AwaitPosted(1);
}

// A thread of its own that plays the bus: it queues a batch each time it is
// asked to (`queue(batch, next)`, `next` the running count of events it
// queued), while the host thread hands the records on. Between batches it
// watches for the next one a while before it sleeps, as a network side busy
// receiving would: waking a sleeping thread on another processor costs tens
// of microseconds here, the benchmark's own hand-over and not the plug-in's,
// and at batches of 1,000 that is tens of nanoseconds an event. On one
// processor it sleeps at once, so that the host thread has the processor.
class Bus {
public:
    using Queue = std::function<void(int batch, int& next)>;
    explicit Bus(Queue queue) : queue_(std::move(queue)), thread_([this] { Run(); }) {}
    ~Bus() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_.store(true, std::memory_order_relaxed);
        }
        changed_.notify_all();
        thread_.join();
    }
    void Inject(int batch) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            batch_.store(batch, std::memory_order_release);
        }
        changed_.notify_all();
    }

private:
    // How long the thread watches for a batch before it sleeps: more than the
    // untimed reset between two batches takes.
    static constexpr std::chrono::microseconds kWatch{500};

    int Watch() {
        if (plat::OneProcessor())
            return 0;
        const auto until = std::chrono::steady_clock::now() + kWatch;
        for (int turn = 1;; ++turn) {
            if (batch_.load(std::memory_order_relaxed) != 0 || stop_.load(std::memory_order_relaxed))
                return batch_.exchange(0, std::memory_order_acquire);
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (turn % 64 == 0 && std::chrono::steady_clock::now() > until)
                return 0;
        }
    }
    void Run() {
        int next = 0;
        for (;;) {
            int batch = Watch();
            if (batch == 0) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_.load(std::memory_order_relaxed) ||
                           batch_.load(std::memory_order_relaxed) != 0;
                });
                batch = batch_.exchange(0, std::memory_order_acquire);
            }
            if (stop_.load(std::memory_order_relaxed))
                return;
            queue_(batch, next);
        }
    }
    Queue queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> batch_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Every event is traced when the host's trace mask is on (the plug-in then
// builds the event's trace text), and only dispatched when it is off. The
// events are queued on the bus by the host thread itself before it hands
// the records on, or, with `busThread`, by a thread of their own meanwhile,
// as the communication library's network side does.
void Dispatch(benchmark::State& state, bool traced, bool busThread) {
    benchload::Beside load(state);
    if (!Started(plant, startFailed)) {
        state.SkipWithError("the plug-in or the simulation could not be started");
        return;
    }
    plant->host.SetTraceMask(traced ? 0xFFFFFFFFu : 0u);
    const int batch = static_cast<int>(state.range(0));
    std::unique_ptr<Bus> bus =
        busThread ? std::make_unique<Bus>([](int n, int& next) { InjectBatch(*plant, n, next); })
                  : nullptr;
    int64_t events = 0;
    int next = 0;
    for (auto _ : state) {
        const size_t target = plant->host.PushCount() + static_cast<size_t>(batch);
        if (bus)
            bus->Inject(batch);
        else
            InjectBatch(*plant, batch, next);
        DeliverUntil(*plant, target);
        events += batch;
        state.PauseTiming();
        plant->host.ClearTraces(); // the dispatch trace of every event
        plant->control->Reset();   // and its telegram
        state.ResumeTiming();
    }
    state.SetItemsProcessed(events);
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_GroupDataToPushValue(benchmark::State& state) {
    Dispatch(state, true, false);
}

void BM_GroupDataToPushValueTraceOff(benchmark::State& state) {
    Dispatch(state, false, false);
}

void BM_BusThreadToPushValue(benchmark::State& state) {
    Dispatch(state, true, true);
}

void BM_BusThreadToPushValueTraceOff(benchmark::State& state) {
    Dispatch(state, false, true);
}

// The yardstick of the bus-thread cases: the plug-in's own stages, each doing
// for an event what that stage of the plug-in does, with nothing between them
// but rings of one writer and one reader. Each ring's two indices sit on cache
// lines of their own, and each side keeps a copy of the other's index that it
// reads again only when the ring looks full (the writer) or empty (the reader),
// so that the two sides meet on a line only when one catches up with the other.
constexpr size_t kLine = 64;

template <class Slot, size_t kSize> class Ring {
    static_assert((kSize & (kSize - 1)) == 0, "a power of two");

public:
    Ring() : slots_(kSize) {}
    // The writer's side: `fill` writes the next slot, waiting while the ring is
    // full.
    template <class Fill> void Put(Fill fill) {
        const size_t at = writer_.own.load(std::memory_order_relaxed);
        for (int turn = 0; at - writer_.otherSeen == kSize;) {
            writer_.otherSeen = reader_.own.load(std::memory_order_acquire);
            if (at - writer_.otherSeen == kSize)
                Pause(turn);
        }
        fill(slots_[at & (kSize - 1)]);
        writer_.own.store(at + 1, std::memory_order_release);
    }
    // The reader's side: hands the next slot to `use`; false when the ring is
    // empty.
    template <class Use> bool TryTake(Use use) {
        const size_t at = reader_.own.load(std::memory_order_relaxed);
        if (reader_.otherSeen == at) {
            reader_.otherSeen = writer_.own.load(std::memory_order_acquire);
            if (reader_.otherSeen == at)
                return false;
        }
        use(slots_[at & (kSize - 1)]);
        reader_.own.store(at + 1, std::memory_order_release);
        return true;
    }
    // The same, waiting while the ring is empty.
    template <class Use> void Take(Use use) {
        for (int turn = 0; !TryTake(use);)
            Pause(turn);
    }
    // A side's wait at its `turn`-th look (counted here): it watches the other
    // side's index for a while, then gives its processor to any other thread
    // that wants it at each look (at once on one processor), so that a stage
    // that waits takes no processor from the stage it waits for, nor from
    // another program's threads.
    static void Pause(int& turn) {
        if (turn >= kWatchTurns || plat::OneProcessor()) {
            std::this_thread::yield();
            return;
        }
        ++turn;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

private:
    static constexpr int kWatchTurns = 256;
    // One side's index, and its copy of the other side's, on a line of their own.
    struct alignas(kLine) Side {
        std::atomic<size_t> own{0};
        size_t otherSeen = 0;
    };
    Side writer_;
    Side reader_;
    std::vector<Slot> slots_;
};

// A telegram on its way from the bus to the interface's stage: its interface,
// its fields and its value's octets, on a line of its own, as the
// simulation's inbox carries it.
struct alignas(kLine) Telegram {
    uint32_t interfaceId = 0;
    int32_t kind = 0;
    int32_t routing = 0;
    int32_t priority = 0;
    uint16_t address = 0;
    uint8_t octetCount = 0;
    uint8_t octets[16] = {};
};

// Larger than a batch, so that no stage waits for room within one.
constexpr size_t kRingSize = 16384;

using HostRing = Ring<void*, kRingSize>;

// The fake host whose posted objects go on the host thread's ring.
class RingHost : public mgrhost::testing::FakeMgrHost {
public:
    HostRing* ring = nullptr;
    int32_t PostObject(void* object) override {
        ring->Put([object](void*& slot) { slot = object; });
        return 1;
    }
};

// The plug-in's code, linked into this program, on the same 10,000 variables
// over 4 interfaces (interfaces without a worker: the ring's own stage does
// their work), its host the same fake host, counting pushes. The bus's
// gateways are not the plug-in cases' own, so that the simulation hands the
// ring's telegrams to no plug-in of an earlier case.
struct RingPlant {
    plat::DynamicLibrary sim;
    falcon::testing::Control* control = nullptr;
    RingHost host;
    Values values;
    std::string gateways[kInterfaces];
    uint32_t interfaceIds[kInterfaces] = {};

    bool Start() {
        for (int i = 0; i < kInterfaces; ++i)
            gateways[i] = "198.51.100." + std::to_string(i + 1) + ":3671";
        if (!sim.Load(FALCON_SIM_PATH))
            return false;
        control = sim.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol)();
        control->Reset();
        AddVariables(host);
        if (!host.Bind(qxmgr_ordinal_2, qxmgr_ordinal_5))
            return false;
        knx::TaskState& task = knx::Task();
        task.attributeIndex = kAttributeNumber - 3;
        task.active = 1;
        for (int i = 0; i < kInterfaces; ++i) {
            const std::string name = "If" + std::to_string(i + 1);
            auto& slot = task.interfaces[name];
            slot = std::make_unique<knx::CFalconInterface>(name, knx::CFalconInterface::NoWorker{});
            interfaceIds[i] = slot->GetId();
        }
        knx::CreateDispatcher();
        return knx::Dispatcher()->KeyCount() == kVariables;
    }
    ~RingPlant() {
        if (knx::Dispatcher())
            knx::Dispatcher()->RemoveAllVariables();
        knx::DeleteDispatcher();
        knx::Task() = knx::TaskState{};
    }
    // The bus's stage for one event: the simulation records the telegram, as
    // it does each one the bus sends, and its gateway's interface is found.
    void Send(int next, Telegram& t) {
        const int v = next % kVariables;
        const std::string& gateway = gateways[v % kInterfaces];
        const com::VARIANT& value = values.octet[next & 255];
        const auto address = static_cast<uint16_t>(v / kInterfaces + 1);
        control->Inject(knx::kIndicationWrite, gateway, address, 6, 3, value);
        for (int i = 0; i < kInterfaces; ++i)
            if (gateways[i] == gateway)
                t.interfaceId = interfaceIds[i];
        t.kind = knx::kIndicationWrite;
        t.address = address;
        t.routing = 6;
        t.priority = 3;
        t.octetCount = static_cast<uint8_t>(com::SafeArrayElementCount(value.parray));
        std::copy_n(static_cast<const uint8_t*>(value.parray->pvData), t.octetCount, t.octets);
    }
};

// The interface's stage, on a thread of its own: the value handed to the
// interface's sink as the simulation hands it (an octet array made from the
// telegram's octets), and the sink's own posting of its record, which the
// ring's host puts on the host thread's ring.
class InterfaceStage {
public:
    explicit InterfaceStage(Ring<Telegram, kRingSize>& in) : in_(in), thread_([this] { Run(); }) {}
    ~InterfaceStage() {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }

private:
    void Run() {
        auto* sink = new knx::CCustomClientGroupDataEvent;
        const auto handle = [&](Telegram& t) {
            com::VARIANT value;
            com::VariantInit(&value);
            com::VariantSetOctets(&value, t.octets, t.octetCount);
            sink->PostGroupDataEvent(t.interfaceId, t.kind, t.address, t.routing, t.priority,
                                     value);
            com::VariantClear(&value);
        };
        for (int turn = 0; !stop_.load(std::memory_order_relaxed);)
            if (in_.TryTake(handle))
                turn = 0;
            else
                in_.Pause(turn);
        sink->Drop(); // its records go back with it
    }
    Ring<Telegram, kRingSize>& in_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Started by the first ring case of the process; stopped by main.
std::unique_ptr<RingPlant> ringPlant;
bool ringStartFailed = false;

// The ring of the bus-thread cases' batches: the bus (the cases' own Bus
// thread) sends each batch, the interface's stage makes the records, and the
// host thread hands each to the plug-in as the host hands it a posted object
// (the dispatcher's trace of the event, its variable and its push).
void RingToPush(benchmark::State& state, bool traced) {
    benchload::Beside load(state);
    if (!Started(ringPlant, ringStartFailed)) {
        state.SkipWithError("the plug-in's code or the simulation could not be started");
        return;
    }
    RingPlant& p = *ringPlant;
    p.host.SetTraceMask(traced ? 0xFFFFFFFFu : 0u);
    auto toInterface = std::make_unique<Ring<Telegram, kRingSize>>();
    auto toHost = std::make_unique<HostRing>();
    p.host.ring = toHost.get();
    InterfaceStage stage(*toInterface);
    Bus bus([&](int n, int& next) {
        for (int e = 0; e < n; ++e, ++next)
            toInterface->Put([&](Telegram& t) { p.Send(next, t); });
    });
    const int batch = static_cast<int>(state.range(0));
    const size_t first = p.host.PushCount();
    int64_t events = 0;
    for (auto _ : state) {
        bus.Inject(batch);
        for (int e = 0; e < batch; ++e)
            toHost->Take([](void* object) { knx::TaskOnPostedEvent(object); });
        events += batch;
        state.PauseTiming();
        p.host.ClearTraces(); // the dispatch trace of every event
        p.control->Reset();   // and its telegram
        state.ResumeTiming();
    }
    if (p.host.PushCount() - first != static_cast<size_t>(events))
        state.SkipWithError("a value found no variable");
    state.SetItemsProcessed(events);
}

void BM_RingToPush(benchmark::State& state) {
    RingToPush(state, true);
}

void BM_RingToPushTraceOff(benchmark::State& state) {
    RingToPush(state, false);
}

// This program's own path, for a case run in a process of its own.
std::string ThisProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Runs this program's case `name` alone in a process of its own, on the
// processors `on` only (empty: on every processor this thread may use), and
// gives the case's time in nanoseconds (its real time a run), or a negative
// figure when it failed. The child keeps the affinity of the thread that
// starts it: this one is narrowed to `on` while it does.
double CaseInProcess(const std::string& name, const std::vector<int>& on, const std::string& out) {
    cpu_set_t own, narrow;
    CPU_ZERO(&own);
    CPU_ZERO(&narrow);
    for (int cpu : on) {
        if (cpu < 0 || cpu >= CPU_SETSIZE)
            return -1;
        CPU_SET(cpu, &narrow);
    }
    const bool narrowed = !on.empty();
    if (narrowed && (sched_getaffinity(0, sizeof(own), &own) != 0 ||
                     sched_setaffinity(0, sizeof(narrow), &narrow) != 0))
        return -1;
    std::remove(out.c_str()); // no figure of an earlier run is read again
    const bool ran = benchprocess::Spawn({ThisProgram(), "--benchmark_filter=^" + name + "$",
                                          "--benchmark_out=" + out,
                                          "--benchmark_out_format=json"});
    if (narrowed)
        sched_setaffinity(0, sizeof(own), &own);
    if (!ran)
        return -1;
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("\"name\": \"" + name + "\"");
    const std::string field = "\"real_time\": ";
    const size_t time = at == std::string::npos ? at : text.find(field, at);
    if (time == std::string::npos || text.find("\"time_unit\": \"ns\"", time) == std::string::npos)
        return -1;
    return std::strtod(text.c_str() + time + field.size(), nullptr);
}

// A case's time an event on one processor and on several (`wide`), run as a
// pair of processes of its own, which of the two first as `oneFirst` says.
// The processors of a machine need not run at one speed, nor keep it for
// long, and a pair's two runs share the stretch they fall into. False when a
// run failed.
bool OneAndWide(const std::string& name, int processor, const std::vector<int>& wide,
                bool oneFirst, const std::string& out, double batch, double& one, double& all) {
    if (oneFirst) {
        one = CaseInProcess(name, {processor}, out);
        all = CaseInProcess(name, wide, out);
    } else {
        all = CaseInProcess(name, wide, out);
        one = CaseInProcess(name, {processor}, out);
    }
    one /= batch;
    all /= batch;
    return one > 0 && all > 0;
}

// What the paired cases share: the processors this thread may use (enough for
// the wide run, and two or more, else the case is skipped), the cases of the
// batch size range(1), and the file each child writes its figures to. Each
// round's one-processor run is on the next of those processors; the wide run
// is on every one of them (`width` 0) or on `width` of them from that one on.
class Paired {
public:
    Paired(benchmark::State& state, size_t width)
        : state_(state), processors_(benchprocess::AllowedProcessors()), width_(width),
          batch_(static_cast<double>(state.range(1))),
          size_("/" + std::to_string(state.range(1)) + "/real_time"),
          out_(dir_.File("case.json")) {
        if (!Usable())
            state.SkipWithError(width == 0 ? "needs two processors or more"
                                           : "needs as many processors as the wide run");
    }
    bool Usable() const { return processors_.size() >= std::max<size_t>(width_, 2); }
    // The case `name` of this batch size.
    std::string Case(const std::string& name) const { return name + size_; }
    // A pair of runs of `name` (OneAndWide) for round `round`; the case is
    // skipped when a run failed.
    bool OneAndWide(const std::string& name, size_t round, bool oneFirst, double& one,
                    double& all) const {
        const size_t first = round % processors_.size();
        std::vector<int> wide;
        for (size_t i = 0; i < width_; ++i)
            wide.push_back(processors_[(first + i) % processors_.size()]);
        if (::OneAndWide(name, processors_[first], wide, oneFirst, out_, batch_, one, all))
            return true;
        state_.SkipWithError("a run of the case failed");
        return false;
    }

private:
    benchmark::State& state_;
    std::vector<int> processors_;
    size_t width_;
    double batch_;
    std::string size_;
    plat::testing::TempDir dir_;
    std::string out_;
};

// The processors of the wide runs against the ring: one for each of the
// three stages.
constexpr size_t kStages = 3;

// A bus-thread case (traces on when range(0) is 1, batches of range(1))
// against the ring of the same traces and batches (BM_RingToPush), each as a
// pair of processes (OneAndWide: one processor, then three), the plug-in's
// pair and the ring's in turns. The figure is the median of each round's
// plug-in speed-up (one processor's time over three processors') over the
// ring's (`plugin_over_ring`); the two speed-ups' medians (`plugin_speedup`,
// `ring_speedup`) and the times an event (`plugin_one_ns`,
// `plugin_three_ns`, `ring_one_ns`, `ring_three_ns`) are given beside it,
// with the load.
void BM_BusThreadOverRing(benchmark::State& state) {
    benchload::Beside load(state);
    const Paired paired(state, kStages);
    if (!paired.Usable())
        return;
    const bool traced = state.range(0) != 0;
    const std::string plugin =
        paired.Case(traced ? "BM_BusThreadToPushValue" : "BM_BusThreadToPushValueTraceOff");
    const std::string ring = paired.Case(traced ? "BM_RingToPush" : "BM_RingToPushTraceOff");
    std::vector<double> pluginOne, pluginThree, ringOne, ringThree, pluginUp, ringUp, ratios;
    size_t round = 0;
    for (auto _ : state) {
        const bool oneFirst = round % 2 == 0;
        double p1 = 0, p3 = 0, r1 = 0, r3 = 0;
        bool ok = false;
        if ((round / 2) % 2 == 0)
            ok = paired.OneAndWide(plugin, round, oneFirst, p1, p3) &&
                 paired.OneAndWide(ring, round, oneFirst, r1, r3);
        else
            ok = paired.OneAndWide(ring, round, oneFirst, r1, r3) &&
                 paired.OneAndWide(plugin, round, oneFirst, p1, p3);
        ++round;
        if (!ok)
            break;
        state.SetIterationTime(p3 * 1e-9);
        pluginOne.push_back(p1);
        pluginThree.push_back(p3);
        ringOne.push_back(r1);
        ringThree.push_back(r3);
        pluginUp.push_back(p1 / p3);
        ringUp.push_back(r1 / r3);
        ratios.push_back((p1 / p3) / (r1 / r3));
    }
    using benchprocess::Median;
    state.counters["plugin_one_ns"] = Median(pluginOne);
    state.counters["plugin_three_ns"] = Median(pluginThree);
    state.counters["ring_one_ns"] = Median(ringOne);
    state.counters["ring_three_ns"] = Median(ringThree);
    state.counters["plugin_speedup"] = Median(pluginUp);
    state.counters["ring_speedup"] = Median(ringUp);
    state.counters["plugin_over_ring"] = Median(ratios);
}

// A case where the host thread plays the bus itself (traces on when range(0)
// is 1, batches of range(1)) as a pair of processes (OneAndWide: one
// processor, then all that this thread may use): the figure
// is the median of each pair's all-processor time over its one-processor
// time (`unpinned_over_one_core`), the hand-over's overhead as a share of
// the work; both times an event are given beside it, with the load.
void BM_HostThreadUnpinnedOverOneCore(benchmark::State& state) {
    benchload::Beside load(state);
    const Paired paired(state, 0);
    if (!paired.Usable())
        return;
    const std::string name = paired.Case(
        state.range(0) != 0 ? "BM_GroupDataToPushValue" : "BM_GroupDataToPushValueTraceOff");
    std::vector<double> one, all, ratios;
    size_t pair = 0;
    for (auto _ : state) {
        double alone = 0, unpinned = 0;
        if (!paired.OneAndWide(name, pair, pair % 2 == 0, alone, unpinned))
            break;
        ++pair;
        state.SetIterationTime(unpinned * 1e-9);
        one.push_back(alone);
        all.push_back(unpinned);
        ratios.push_back(unpinned / alone);
    }
    state.counters["one_core_ns"] = benchprocess::Median(one);
    state.counters["unpinned_ns"] = benchprocess::Median(all);
    state.counters["unpinned_over_one_core"] = benchprocess::Median(ratios);
}

BENCHMARK(BM_GroupDataToPushValue)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_GroupDataToPushValueTraceOff)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_BusThreadToPushValue)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_BusThreadToPushValueTraceOff)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_RingToPush)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_RingToPushTraceOff)->Arg(1000)->Arg(10000)->UseRealTime();
// The paired cases: traces on and off, batches of 1,000 and 10,000, eight
// rounds each.
void PairedCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"traces", "batch"});
    for (int traced : {1, 0})
        for (int batch : {1000, 10000})
            b->Args({traced, batch});
    b->UseManualTime()->Iterations(8);
}

BENCHMARK(BM_HostThreadUnpinnedOverOneCore)->Apply(PairedCases);
BENCHMARK(BM_BusThreadOverRing)->Apply(PairedCases);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    plant.reset(); // stops the plug-in: its workers end before the process does
    ringPlant.reset();
    benchmark::Shutdown();
    return 0;
}
