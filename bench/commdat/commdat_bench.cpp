// Project load (vekStartProject: read, build, check and declare) and project
// save (SaveCommDat: both copies and the shared configuration) of generated
// projects (bench/commdat/project.h) of 1,000 to 1,000,000 frames, with a
// cost per frame and the memory per frame. The figures include the library
// and the host stand-ins it calls (the tree, the shared configuration's copy
// of each line, the variable manager's system variables); the journal only
// counts its events, so that no event text is built or kept, and the files
// are on the temporary directory.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/commdat/project.h"
#include "config/model/writer/commdat_writer.h"
#include "config/model/context/context.h"
#include "config/model/lifecycle/lifecycle.h"
#include "examples/defbuilder/defbuilder.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

using benchproject::Project;
using benchproject::Stations;

std::string Example(const char* name) {
    return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
}

// Bytes the allocator has handed out and not had back (heap and mapped
// blocks): what the process holds, whatever the allocator keeps free.
double HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// A project directory with the example's definitions and a generated COMM.DAT,
// and the library started on it.
class Bench {
public:
    explicit Bench(int frames, Stations stations = Stations::Own) {
        kernel::testing::Reset();
        kernel::testing::SetDir(kDirProject, dir_.Path());
        kernel::testing::SetDir(kDirDefinitions, dir_.Path());
        kernel::testing::SetDir(kDirSecondCopy, second_.Path());
        // The state variables' suffixes, as qxhost sets them, so that each
        // frame declares its three system variables under three names.
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        std::string error;
        defbuilder::BuildFile(Example("conflyn.txt"), dir_.File("CONFLYN.DAT"), error);
        plat::CopyFile(Example("CONFLYN.PRM"), dir_.File("CONFLYN.PRM"), true);
        plat::ReplaceWhole(dir_.File("COMM.DAT"), Project(frames, stations));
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
// The memory counter is the heap held with the project started, less the
// heap held before: the tree, the lists, the system variables and the shared
// configuration's lines.
template <class Start> void Loads(benchmark::State& state, Stations stations, Start start) {
    double before = HeapInUse();
    {
        Bench bench(static_cast<int>(state.range(0)), stations);
        for (auto _ : state) {
            start();
            state.PauseTiming();
            vekStopProject();
            state.ResumeTiming();
        }
        start();
        if (bench.Frames() != state.range(0))
            state.SkipWithError("the project did not load whole");
        state.counters["bytes_per_frame"] =
            (HeapInUse() - before) / static_cast<double>(state.range(0));
    }
    PerFrame(state, static_cast<int>(state.range(0)));
}

void BM_StartProject(benchmark::State& state) {
    Loads(state, Stations::Own, vekStartProject);
}

// The same project with the protocol-211 stations 1 to 50 on every line.
void BM_StartProjectStationsReused(benchmark::State& state) {
    Loads(state, Stations::Reused, vekStartProject);
}

// The load alone (ReloadProject: read, build and check), without the
// declarations that vekStartProject adds.
void BM_ReloadProject(benchmark::State& state) {
    Loads(state, Stations::Own, ReloadProject);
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

// A million frames: one start per repetition, three repetitions.
void Million(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
    b->Repetitions(3)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_StartProject)->Apply(Sizes);
BENCHMARK(BM_StartProjectStationsReused)->Apply(Sizes);
BENCHMARK(BM_ReloadProject)->Apply(Sizes);
BENCHMARK(BM_SaveCommDat)->Apply(Sizes);
BENCHMARK(BM_StartProject)->Apply(Million);
BENCHMARK(BM_StartProjectStationsReused)->Apply(Million);

} // namespace
