// Project load (vekStartProject: read, build, check and declare) and project
// save (SaveCommDat: both copies and the shared configuration) of generated
// projects (bench/commdat/project.h) of 1,000 to 1,000,000 frames, with a
// cost per frame and the memory per frame. The figures include the library
// and the host stand-ins it calls (the tree, the shared configuration's copy
// of each line, the variable manager's system variables); the journal only
// counts its events, so that no event text is built or kept, and the files
// are on the temporary directory.
//
// Each case starts (and stops) the project once untimed before it is timed,
// so that the first touch of the memory the load takes is not in the figure;
// the minor page faults of the timed starts are counted apart
// (`faults_per_frame`). `bytes_per_frame` is the heap held with the project
// started; `peak_bytes_per_frame` the rise of the resident size's peak during
// one start over the resident size before it. Pages that the allocator kept
// from the earlier starts are resident before and are not counted again, so
// this peak can be below the heap held: a fresh process's peak is
// bench_qxhost's.
//
// Beside the load, two floors on the same file: the lean load
// (bench/commdat/lean_floor.h: the bytes, every column, an element a line
// with its full name, an index of the names), and a read that splits the file
// into lines and each line at its commas, discarding the columns.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/commdat/lean_floor.h"
#include "bench/commdat/project.h"
#include "bench/commdat/shares.h"
#include "bench/load.h"
#include "bench/process.h"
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
    std::string CommDat() const { return dir_.File("COMM.DAT"); }

private:
    plat::testing::TempDir dir_;
    plat::testing::TempDir second_;
};

long MinorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The resident size (VmRSS) or its peak (VmHWM) in bytes; 0 when unknown.
double Resident(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return 0;
    char line[256];
    double kib = 0;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof(line), f) != nullptr)
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kib = std::strtod(line + n + 1, nullptr);
    std::fclose(f);
    return kib * 1024.0;
}

// The peak resident size of `run`, less the resident size before it: the
// allocator's free memory handed back first, the kernel's peak reset to now.
template <class Run> double PeakOf(Run run) {
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    double before = Resident("VmRSS");
    run();
    return Resident("VmHWM") - before;
}

// The timed starts' minor page faults, per frame, as a counter.
class Faults {
public:
    Faults() : start_(MinorFaults()) {}
    void Report(benchmark::State& state, int frames) const {
        state.counters["faults_per_frame"] =
            static_cast<double>(MinorFaults() - start_) /
            static_cast<double>(state.iterations()) / frames;
    }

private:
    long start_;
};

void PerFrame(benchmark::State& state, int frames) {
    state.counters["frames"] = frames;
    state.counters["per_frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Where the timed starts' processor time went (bench/commdat/shares.h): the
// share of the samples in the library's own code and in the host stand-ins'
// (the field reader, the kernel with its variable manager and tree, the
// shared configuration, the journal and the other host libraries), each
// alone and with the C and C++ runtime it called (the allocator, the
// copies); the platform layer (files, code pages) and the runtime apart.
void ReportShares(benchmark::State& state, const shares::Sampler& s) {
    using namespace shares;
    const int standins[] = {kFieldReader, kKernel, kSharedCfg, kJournal, kOtherHost};
    double standinsSelf = 0, standinsAll = 0;
    for (int g : standins) {
        standinsSelf += s.Share(g);
        standinsAll += s.Share(g) + s.RuntimeShare(g);
    }
    state.counters["library_share"] = s.Share(kLibrary);
    state.counters["library_share_with_runtime"] = s.Share(kLibrary) + s.RuntimeShare(kLibrary);
    state.counters["standins_share"] = standinsSelf;
    state.counters["standins_share_with_runtime"] = standinsAll;
    state.counters["field_reader_share"] = s.Share(kFieldReader);
    state.counters["kernel_share"] = s.Share(kKernel);
    state.counters["shrdcfg_share"] = s.Share(kSharedCfg);
    state.counters["journal_share"] = s.Share(kJournal);
    state.counters["platform_share"] = s.Share(kPlatform) + s.RuntimeShare(kPlatform);
    state.counters["runtime_share"] = s.Share(kRuntime);
    state.counters["samples"] = static_cast<double>(s.Total());
}

// Starts the project in each iteration with `start`, stopping it untimed,
// after one start and stop untimed. The memory counter is the heap held with
// the project started, less the heap held before: the tree, the lists, the
// system variables and the shared configuration's lines.
// With `sampled`, the timed starts are sampled and the counters say where
// their time went (ReportShares).
template <class Start>
void Loads(benchmark::State& state, Stations stations, Start start, bool sampled = false) {
    const int frames = static_cast<int>(state.range(0));
    double before = HeapInUse();
    {
        Bench bench(frames, stations);
        start();
        vekStopProject();
        Faults faults;
        std::optional<shares::Sampler> sampler;
        if (sampled)
            sampler.emplace();
        auto counting = [&](bool on) {
            if (sampler)
                on ? sampler->Resume() : sampler->Pause();
        };
        counting(true);
        for (auto _ : state) {
            start();
            counting(false);
            state.PauseTiming();
            vekStopProject();
            state.ResumeTiming();
            counting(true);
        }
        counting(false);
        faults.Report(state, frames);
        if (sampler)
            ReportShares(state, *sampler);
        state.counters["peak_bytes_per_frame"] = PeakOf(start) / frames;
        if (bench.Frames() != state.range(0))
            state.SkipWithError("the project did not load whole");
        state.counters["bytes_per_frame"] = (HeapInUse() - before) / frames;
    }
    PerFrame(state, frames);
}

void BM_StartProject(benchmark::State& state) {
    Loads(state, Stations::Own, vekStartProject);
}

// The same, sampled: the library's share and the stand-ins' beside it.
void BM_StartProjectShares(benchmark::State& state) {
    Loads(state, Stations::Own, vekStartProject, true);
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

// The lean floor: the load any loader of the file must do, on the same file.
void BM_LeanFloor(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Bench bench(frames);
    const std::string path = bench.CommDat();
    auto load = [&] {
        leanfloor::Project project;
        if (!leanfloor::Load(path.c_str(), project))
            state.SkipWithError("no COMM.DAT");
        benchmark::DoNotOptimize(project.index.Size());
    };
    load();
    Faults faults;
    for (auto _ : state)
        load();
    faults.Report(state, frames);
    double before = HeapInUse();
    {
        leanfloor::Project project;
        state.counters["peak_bytes_per_frame"] =
            PeakOf([&] { leanfloor::Load(path.c_str(), project); }) / frames;
        state.counters["bytes_per_frame"] = (HeapInUse() - before) / frames;
    }
    PerFrame(state, frames);
}

// vekStartProject and the lean floor's load of the same file in turns, in
// this process, which of the two goes first changing from turn to turn (the
// project stopped untimed after each start). The figure is the median of
// each turn's start time over its floor time (`start_over_floor`); both
// times are given as medians beside it (`start_ms`, `floor_ms`), with the
// load. A turn's two loads fall into the same stretch of the machine's speed.
void BM_StartProjectOverLeanFloor(benchmark::State& state) {
    benchload::Beside load(state);
    const int frames = static_cast<int>(state.range(0));
    Bench bench(frames);
    const std::string path = bench.CommDat();
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    int loaded = 0;
    auto start = [&] {
        const Clock::time_point t = Clock::now();
        vekStartProject();
        const double s = seconds(t);
        loaded = bench.Frames();
        vekStopProject();
        return s;
    };
    auto floor = [&] {
        const Clock::time_point t = Clock::now();
        double s = 0;
        {
            leanfloor::Project project;
            if (!leanfloor::Load(path.c_str(), project))
                state.SkipWithError("no COMM.DAT");
            benchmark::DoNotOptimize(project.index.Size());
            s = seconds(t);
        }
        return s;
    };
    start(); // one start and stop, and one floor load, untimed
    floor();
    std::vector<double> starts, floors, ratios;
    size_t turn = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (turn++ % 2 == 0) {
            a = start();
            b = floor();
        } else {
            b = floor();
            a = start();
        }
        state.SetIterationTime(a);
        starts.push_back(a);
        floors.push_back(b);
        ratios.push_back(a / b);
    }
    if (loaded != frames)
        state.SkipWithError("the project did not load whole");
    state.counters["frames"] = frames;
    state.counters["start_ms"] = benchprocess::Median(starts) * 1e3;
    state.counters["floor_ms"] = benchprocess::Median(floors) * 1e3;
    state.counters["start_over_floor"] = benchprocess::Median(ratios);
}

// The old floor: the file read line by line and each line split at its
// commas, the columns discarded with the line.
void BM_ReadSplitDiscardColumns(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Bench bench(frames);
    const std::string path = bench.CommDat();
    std::vector<std::string> columns;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("no COMM.DAT");
            break;
        }
        const size_t total = benchproject::ReadSplitDiscardColumns(f, columns);
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    PerFrame(state, frames);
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

// A million frames: after the warm-up, two timed starts a repetition, three
// repetitions.
void Million(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
    b->Repetitions(3)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_StartProject)->Apply(Sizes);
BENCHMARK(BM_StartProjectStationsReused)->Apply(Sizes);
BENCHMARK(BM_StartProjectShares)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReloadProject)->Apply(Sizes);
BENCHMARK(BM_LeanFloor)->Apply(Sizes);
BENCHMARK(BM_StartProjectOverLeanFloor)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);
BENCHMARK(BM_ReadSplitDiscardColumns)->Apply(Sizes);
BENCHMARK(BM_SaveCommDat)->Apply(Sizes);
BENCHMARK(BM_StartProject)->Apply(Million);
BENCHMARK(BM_StartProjectStationsReused)->Apply(Million);
BENCHMARK(BM_LeanFloor)->Apply(Million);

} // namespace
