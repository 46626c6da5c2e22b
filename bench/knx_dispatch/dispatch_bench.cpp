// Dispatch throughput: group-data events from the simulated bus to the host's
// PushValue, through the plug-in's exported entries. 10,000 variables over 4
// interfaces; each event travels bus -> worker's sink -> posted record -> host
// thread -> dispatcher -> variable -> PushValue. The fake host counts pushes
// instead of logging them; the trace mask is on, or off in the TraceOff cases.
// The host thread queues the events on the bus itself, or in the BusThread
// cases a thread of their own does, while the host thread hands records on.
// The yardstick of the bus-thread cases is an ideal hand-over of the same
// shape in the same program (BM_RingToPush): a thread of its own puts each
// batch's values on a lock-free ring, the host thread takes them off and
// hands each to its variable. The bus-thread cases and the ring run as
// processes of their own, one on a single processor and one on every
// processor this one may use, and the figure is the plug-in's speed-up from
// the one to the other over the ring's (BM_BusThreadOverRing).
#include <benchmark/benchmark.h>

#include <unistd.h>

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
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/load.h"
#include "bench/process.h"
#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "platform/base/dynlib.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/base/thread.h"
#include "platform/com/variant.h"

namespace {

constexpr int kInterfaces = 4;
constexpr int kVariables = 10000;

std::string Gateway(int i) {
    return "192.0.2." + std::to_string(i + 1) + ":3671";
}

// The plug-in started over the simulation, with its variables loaded and every
// interface connected.
struct Plant {
    plat::testing::TempDir dir;
    plat::DynamicLibrary sim;
    falcon::testing::Control* control = nullptr;
    mgrhost::testing::FakeMgrHost host;
    // The one-octet values the bus sends, made once: the bus thread's own
    // work for an event is then the simulation's delivery only, as it would
    // be for a network side that hands on the values it has decoded.
    com::VARIANT values[256];
    std::string gateways[kInterfaces];

    bool Start() {
        for (int octet = 0; octet < 256; ++octet) {
            const uint8_t byte = static_cast<uint8_t>(octet);
            com::VariantInit(&values[octet]);
            com::VariantSetOctets(&values[octet], &byte, 1);
        }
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
        for (int v = 0; v < kVariables; ++v) {
            mgrhost::testing::HostVariable hv;
            hv.name = "V" + std::to_string(v);
            hv.type = 3;
            hv.attributes[15] = "KNX#If" + std::to_string(v % kInterfaces + 1) + "#" +
                                std::to_string(v / kInterfaces + 1) + "#U8";
            host.AddVariable(hv);
        }
        host.CountPushesOnly(true);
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
        for (com::VARIANT& value : values)
            com::VariantClear(&value);
    }
};

// Started by the first run and stopped by main once every run is over, so that
// the process ends with no worker thread left.
std::unique_ptr<Plant> plant;
bool startFailed = false;

// Queues `batch` group-data events on the simulated bus, one variable after
// the other from `next` on.
void InjectBatch(Plant& p, int batch, int& next) {
    for (int e = 0; e < batch; ++e, ++next) {
        const int v = next % kVariables;
        p.control->Inject(2, p.gateways[v % kInterfaces], static_cast<uint16_t>(v / kInterfaces + 1),
                          6, 3, p.values[next & 255]);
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
    if (!plant && !startFailed) {
        plant = std::make_unique<Plant>();
        if (!plant->Start()) {
            plant.reset();
            startFailed = true;
        }
    }
    if (!plant) {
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

// The ideal hand-over the bus-thread cases are measured by: the same batches
// of the same values for the same 10,000 variables over 4 interfaces, with
// nothing between the two threads but a ring of one writer and one reader
// (each side's index on a cache line of its own). The bus's side finds the
// interface by its gateway and copies the value onto the ring; the host's
// side finds the variable by its key ("If1#12", as the plug-in keys them)
// and copies the value to it. No lock, no trace, no wake-up but the batch's
// own: what two threads of this machine gain on that shape of work at best.
class Ring {
public:
    struct Event {
        uint16_t interface = 0;
        uint16_t address = 0;
        com::VARIANT value;
    };
    Ring() : events_(kSize) {
        for (Event& e : events_)
            com::VariantInit(&e.value);
    }
    ~Ring() {
        for (Event& e : events_)
            com::VariantClear(&e.value);
    }
    // The writer's side: waits while the ring is full.
    void Put(uint16_t interface, uint16_t address, const com::VARIANT& value) {
        const size_t at = write_.load(std::memory_order_relaxed);
        while (at - read_.load(std::memory_order_acquire) == kSize)
            Pause();
        Event& e = events_[at & (kSize - 1)];
        e.interface = interface;
        e.address = address;
        com::VariantCopy(&e.value, &value);
        write_.store(at + 1, std::memory_order_release);
    }
    // The reader's side: hands the next event to `take`, waiting while the
    // ring is empty.
    template <class Handle> void Take(Handle take) {
        const size_t at = read_.load(std::memory_order_relaxed);
        while (write_.load(std::memory_order_acquire) == at)
            Pause();
        take(events_[at & (kSize - 1)]);
        read_.store(at + 1, std::memory_order_release);
    }

private:
    // Larger than a batch, so that the writer never waits within one.
    static constexpr size_t kSize = 16384;
    static void Pause() {
        if (plat::OneProcessor()) {
            std::this_thread::yield();
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::vector<Event> events_;
    alignas(64) std::atomic<size_t> write_{0};
    alignas(64) std::atomic<size_t> read_{0};
};

// The host's side of the ring: the variables by key, each holding the last
// value it was given.
struct RingHost {
    std::unordered_map<std::string, com::VARIANT> variables;
    std::string key;
    size_t pushes = 0;
    RingHost() {
        for (int v = 0; v < kVariables; ++v) {
            Key(v % kInterfaces, v / kInterfaces + 1);
            com::VariantInit(&variables[key]);
        }
    }
    ~RingHost() {
        for (auto& [name, value] : variables)
            com::VariantClear(&value);
    }
    void Key(int interface, int address) {
        key = "If" + std::to_string(interface + 1) + "#" + std::to_string(address);
    }
    void Push(Ring::Event& e) {
        Key(e.interface, e.address);
        auto found = variables.find(key);
        if (found != variables.end()) {
            com::VariantCopy(&found->second, &e.value);
            ++pushes;
        }
    }
};

// The bus's side: the interface of a gateway, as the simulation finds it.
uint16_t InterfaceOf(const std::string (&gateways)[kInterfaces], const std::string& gateway) {
    for (int i = 0; i < kInterfaces; ++i)
        if (gateways[i] == gateway)
            return static_cast<uint16_t>(i);
    return 0;
}

// The ring's bus: the bus-thread cases' thread (Bus), putting each batch on
// the ring.
void BM_RingToPush(benchmark::State& state) {
    benchload::Beside load(state);
    Ring ring;
    RingHost host;
    com::VARIANT values[256];
    for (int octet = 0; octet < 256; ++octet) {
        const uint8_t byte = static_cast<uint8_t>(octet);
        com::VariantInit(&values[octet]);
        com::VariantSetOctets(&values[octet], &byte, 1);
    }
    std::string gateways[kInterfaces];
    for (int i = 0; i < kInterfaces; ++i)
        gateways[i] = Gateway(i);
    const int batch = static_cast<int>(state.range(0));
    Bus bus([&](int n, int& next) {
        for (int e = 0; e < n; ++e, ++next) {
            const int v = next % kVariables;
            ring.Put(InterfaceOf(gateways, gateways[v % kInterfaces]),
                     static_cast<uint16_t>(v / kInterfaces + 1), values[next & 255]);
        }
    });
    int64_t events = 0;
    for (auto _ : state) {
        bus.Inject(batch);
        for (int e = 0; e < batch; ++e)
            ring.Take([&](Ring::Event& event) { host.Push(event); });
        events += batch;
    }
    for (com::VARIANT& value : values)
        com::VariantClear(&value);
    if (host.pushes != static_cast<size_t>(events))
        state.SkipWithError("a value found no variable");
    state.SetItemsProcessed(events);
}

// This program's own path, for a case run in a process of its own.
std::string ThisProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Runs this program's case `name` alone in a process of its own, on
// `processor` only (-1: on every processor this thread may use), and gives
// the case's time in nanoseconds (its real time a run), or a negative figure
// when it failed.
double CaseInProcess(const std::string& name, int processor, const std::string& out) {
    benchprocess::Options options;
    options.processor = processor;
    std::remove(out.c_str()); // no figure of an earlier run is read again
    if (!benchprocess::Spawn({ThisProgram(), "--benchmark_filter=^" + name + "$",
                              "--benchmark_out=" + out, "--benchmark_out_format=json"},
                             options))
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

// A case's time an event on one processor and on all, run in pairs of
// processes of its own in turns: one on a single processor, each pair on the
// next of those this thread may use, and one on all of them, which of the
// two first changing from pair to pair. The processors of a machine need not
// run at one speed, nor keep it for long, and a pair's two runs share the
// stretch they fall into. False when a run failed.
bool OneAndAll(const std::string& name, int processor, bool oneFirst, const std::string& out,
               double batch, double& one, double& all) {
    if (oneFirst) {
        one = CaseInProcess(name, processor, out);
        all = CaseInProcess(name, -1, out);
    } else {
        all = CaseInProcess(name, -1, out);
        one = CaseInProcess(name, processor, out);
    }
    one /= batch;
    all /= batch;
    return one > 0 && all > 0;
}

// What the paired cases share: the processors this thread may use (two or
// more, else the case is skipped), the cases of the batch size range(1), and
// the file each child writes its figures to.
class Paired {
public:
    explicit Paired(benchmark::State& state)
        : state_(state), processors_(benchprocess::AllowedProcessors()),
          batch_(static_cast<double>(state.range(1))),
          size_("/" + std::to_string(state.range(1)) + "/real_time"),
          out_(dir_.File("case.json")) {
        if (processors_.size() < 2)
            state.SkipWithError("needs two processors or more");
    }
    bool Usable() const { return processors_.size() >= 2; }
    // The case `name` of this batch size.
    std::string Case(const std::string& name) const { return name + size_; }
    // A pair of runs of `name` (OneAndAll) on the processor of round `round`;
    // the case is skipped when a run failed.
    bool OneAndAll(const std::string& name, size_t round, bool oneFirst, double& one,
                   double& all) const {
        if (::OneAndAll(name, processors_[round % processors_.size()], oneFirst, out_, batch_, one,
                        all))
            return true;
        state_.SkipWithError("a run of the case failed");
        return false;
    }

private:
    benchmark::State& state_;
    std::vector<int> processors_;
    double batch_;
    std::string size_;
    plat::testing::TempDir dir_;
    std::string out_;
};

// A bus-thread case (traces on when range(0) is 1, batches of range(1))
// against the ring of the same batches (BM_RingToPush), each as a pair of
// processes (OneAndAll), the plug-in's pair and the ring's in turns. The
// figure is the median of each round's plug-in speed-up (one-processor time
// over all-processor time) over the ring's (`plugin_over_ring`); the two
// speed-ups' medians (`plugin_speedup`, `ring_speedup`) and the times an
// event (`plugin_one_ns`, `plugin_all_ns`, `ring_one_ns`, `ring_all_ns`) are
// given beside it, with the load.
void BM_BusThreadOverRing(benchmark::State& state) {
    benchload::Beside load(state);
    const Paired paired(state);
    if (!paired.Usable())
        return;
    const std::string plugin = paired.Case(
        state.range(0) != 0 ? "BM_BusThreadToPushValue" : "BM_BusThreadToPushValueTraceOff");
    const std::string ring = paired.Case("BM_RingToPush");
    std::vector<double> pluginOne, pluginAll, ringOne, ringAll, pluginUp, ringUp, ratios;
    size_t round = 0;
    for (auto _ : state) {
        const bool oneFirst = round % 2 == 0;
        double p1 = 0, pAll = 0, r1 = 0, rAll = 0;
        bool ok = false;
        if ((round / 2) % 2 == 0)
            ok = paired.OneAndAll(plugin, round, oneFirst, p1, pAll) &&
                 paired.OneAndAll(ring, round, oneFirst, r1, rAll);
        else
            ok = paired.OneAndAll(ring, round, oneFirst, r1, rAll) &&
                 paired.OneAndAll(plugin, round, oneFirst, p1, pAll);
        ++round;
        if (!ok)
            break;
        state.SetIterationTime(pAll * 1e-9);
        pluginOne.push_back(p1);
        pluginAll.push_back(pAll);
        ringOne.push_back(r1);
        ringAll.push_back(rAll);
        pluginUp.push_back(p1 / pAll);
        ringUp.push_back(r1 / rAll);
        ratios.push_back((p1 / pAll) / (r1 / rAll));
    }
    using benchprocess::Median;
    state.counters["plugin_one_ns"] = Median(pluginOne);
    state.counters["plugin_all_ns"] = Median(pluginAll);
    state.counters["ring_one_ns"] = Median(ringOne);
    state.counters["ring_all_ns"] = Median(ringAll);
    state.counters["plugin_speedup"] = Median(pluginUp);
    state.counters["ring_speedup"] = Median(ringUp);
    state.counters["plugin_over_ring"] = Median(ratios);
}

// A case where the host thread plays the bus itself (traces on when range(0)
// is 1, batches of range(1)) as a pair of processes (OneAndAll): the figure
// is the median of each pair's all-processor time over its one-processor
// time (`unpinned_over_one_core`), the hand-over's overhead as a share of
// the work; both times an event are given beside it, with the load.
void BM_HostThreadUnpinnedOverOneCore(benchmark::State& state) {
    benchload::Beside load(state);
    const Paired paired(state);
    if (!paired.Usable())
        return;
    const std::string name = paired.Case(
        state.range(0) != 0 ? "BM_GroupDataToPushValue" : "BM_GroupDataToPushValueTraceOff");
    std::vector<double> one, all, ratios;
    size_t pair = 0;
    for (auto _ : state) {
        double alone = 0, unpinned = 0;
        if (!paired.OneAndAll(name, pair, pair % 2 == 0, alone, unpinned))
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
    benchmark::Shutdown();
    return 0;
}
