// Project load (vekStartProject: read, build, check and declare) and project
// save (SaveCommDat: both copies and the shared configuration) of generated
// projects of 1,000 to 100,000 frames, with a cost per frame. Frames are
// spread in fixed proportion: 20 frames per equipment, 50 equipment per
// network, the networks taking turns on a serial protocol, the overlap-checked
// protocol (each equipment its own station) and a network protocol. The
// journal only counts, so the figures are the library's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/model/commdat_writer.h"
#include "config/model/context.h"
#include "config/model/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

constexpr int kFramesPerEqt = 20;
constexpr int kEqtsPerNetwork = 50;

std::string Example(const char* name) {
    return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
}

// A project of `frames` frames in the writer's own form.
std::string Project(int frames) {
    std::string text = "BOARD,0,1,40,0,0,0,0,,,0,0,\"Banc d'essai\"\r\n";
    char line[512];
    int eqt = 0;
    int frame = 0;
    for (int net = 0; frame < frames; ++net) {
        int kind = net % 3;
        if (kind == 0)
            std::snprintf(line, sizeof(line),
                          "NETWORK,0,%d,JB%d,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,"
                          "0,\"\",1,0,3,,,1\r\n",
                          net, net);
        else if (kind == 1)
            std::snprintf(
                line, sizeof(line),
                "NETWORK,0,%d,MB%d,211,,0,0,NO,0,0,0,2,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,"
                "3,,,1\r\n",
                net, net);
        else
            std::snprintf(line, sizeof(line),
                          "NETWORK,0,%d,TC%d,263,ETH0,0,0,NO,0,0,0,5,0,1,0,0,,,0#0#0#0#0,,,0,0,"
                          "\"\",1,0,3,,,1\r\n",
                          net, net);
        text += line;
        for (int e = 0; e < kEqtsPerNetwork && frame < frames; ++e, ++eqt) {
            if (kind == 0)
                std::snprintf(
                    line, sizeof(line),
                    "EQT,0,%d,%d,A%d,1,Automate JBUS,%d,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,"
                    "0,0,\"\",0\r\n",
                    net, eqt, eqt, e + 1);
            else if (kind == 1)
                std::snprintf(line, sizeof(line),
                              "EQT,0,%d,%d,V%d,2,Automate MODBUS,%d,0,0,0,0,1,500,1,0,,0,,%d#0,0,,,"
                              "0,0,\"\",0\r\n",
                              net, eqt, eqt, e + 1, eqt);
            else
                std::snprintf(
                    line, sizeof(line),
                    "EQT,0,%d,%d,S%d,5,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,10.0.0.%d#502#"
                    "0#0#0#0#0#0#0#0#0#0#0,0,,,0,0,\"\",0\r\n",
                    net, eqt, eqt, e + 1);
            text += line;
            for (int f = 0; f < kFramesPerEqt && frame < frames; ++f, ++frame) {
                std::snprintf(line, sizeof(line),
                              "FRAME,0,%d,%d,%d,T%d,2,20,10,%s,%d,W,3,0,0,%d,0,0,%d#0,0,%d,1,,,0,0,"
                              "\"\"\r\n",
                              net, eqt, frame, frame, f % 2 ? "RW" : "R", 10 * f, f % 3, 10 * f,
                              frame + 1);
                text += line;
            }
        }
    }
    return text;
}

// A project directory with the example's definitions and a generated COMM.DAT,
// and the library started on it.
class Bench {
public:
    explicit Bench(int frames) {
        kernel::testing::Reset();
        kernel::testing::SetDir(kDirProject, dir_.Path());
        kernel::testing::SetDir(kDirDefinitions, dir_.Path());
        kernel::testing::SetDir(kDirSecondCopy, second_.Path());
        std::string error;
        defbuilder::BuildFile(Example("conflyn.txt"), dir_.File("CONFLYN.DAT"), error);
        plat::CopyFile(Example("CONFLYN.PRM"), dir_.File("CONFLYN.PRM"), true);
        plat::ReplaceWhole(dir_.File("COMM.DAT"), Project(frames));
        journal::testing::SetCounting(true);
        vekStaticInit();
    }
    ~Bench() {
        vekStaticEnd();
        journal::testing::SetCounting(false);
        journal::testing::Clear();
        kernel::testing::Reset();
    }
    int Frames() const { return comContext->lienMemLists->memList->GetNb(); }

private:
    plat::testing::TempDir dir_;
    plat::testing::TempDir second_;
};

void PerFrame(benchmark::State& state, int frames) {
    state.counters["frames"] = frames;
    state.counters["per_frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Starts the project in each iteration with `start`, stopping it untimed.
template <class Start> void Loads(benchmark::State& state, Start start) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        start();
        state.PauseTiming();
        vekStopProject();
        state.ResumeTiming();
    }
    start();
    if (bench.Frames() != state.range(0))
        state.SkipWithError("the project did not load whole");
    PerFrame(state, static_cast<int>(state.range(0)));
}

void BM_StartProject(benchmark::State& state) {
    Loads(state, vekStartProject);
}

// The load alone (ReloadProject: read, build and check), without the
// declarations that vekStartProject adds.
void BM_ReloadProject(benchmark::State& state) {
    Loads(state, ReloadProject);
}

void BM_SaveCommDat(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    vekStartProject();
    if (bench.Frames() != state.range(0))
        state.SkipWithError("the project did not load whole");
    for (auto _ : state)
        if (!SaveCommDat())
            state.SkipWithError("the save failed");
    PerFrame(state, static_cast<int>(state.range(0)));
}

// The machine is shared: each case runs five times and the best run counts
// beside the median.
double Best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_StartProject)->Apply(Sizes);
BENCHMARK(BM_ReloadProject)->Apply(Sizes);
BENCHMARK(BM_SaveCommDat)->Apply(Sizes);

} // namespace
