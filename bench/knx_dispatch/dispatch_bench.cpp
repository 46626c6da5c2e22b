// Dispatch throughput: group-data events from the simulated bus to the host's
// PushValue, through the plug-in's exported entries. 10,000 variables over 4
// interfaces; each event travels bus -> worker's sink -> posted record -> host
// thread -> dispatcher -> variable -> PushValue. The fake host counts pushes
// instead of logging them; the trace mask is on, or off in the TraceOff cases.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "platform/base/dynlib.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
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

    bool Start() {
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
    }
};

// Started by the first run and stopped by main once every run is over, so that
// the process ends with no worker thread left.
std::unique_ptr<Plant> plant;
bool startFailed = false;

// Every event is traced when the host's trace mask is on (the plug-in then
// builds the event's trace text), and only dispatched when it is off.
void Dispatch(benchmark::State& state, bool traced) {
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
    com::VARIANT data;
    com::VariantInit(&data);
    int64_t events = 0;
    int next = 0;
    for (auto _ : state) {
        const size_t target = plant->host.PushCount() + static_cast<size_t>(batch);
        for (int e = 0; e < batch; ++e, ++next) {
            const int v = next % kVariables;
            const uint8_t octet = static_cast<uint8_t>(next);
            com::VariantSetOctets(&data, &octet, 1);
            plant->control->Inject(2, Gateway(v % kInterfaces),
                                   static_cast<uint16_t>(v / kInterfaces + 1), 6, 3, data);
            com::VariantClear(&data);
        }
        while (plant->host.PushCount() < target)
            if (plant->host.DeliverPosted() == 0)
                plant->host.AwaitPosted(1);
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
    Dispatch(state, true);
}

void BM_GroupDataToPushValueTraceOff(benchmark::State& state) {
    Dispatch(state, false);
}

BENCHMARK(BM_GroupDataToPushValue)->Arg(1000)->Arg(10000)->UseRealTime();
BENCHMARK(BM_GroupDataToPushValueTraceOff)->Arg(1000)->Arg(10000)->UseRealTime();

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
