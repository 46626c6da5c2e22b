// Project load (vekStartProject: read, build, check and declare) and project
// save (SaveCommDat: both copies and the shared configuration) of generated
// projects (bench/commdat/project.h) of 1,000 to 1,000,000 frames, with a
// cost per frame and the memory per frame. The figures include the library
// and the host stand-ins it calls (the tree, the shared configuration's copy
// of each line, the variable manager's system variables), run as a host
// without a journal runs them: the journal records nothing, so that no event
// is built, kept or counted, and the files are on the temporary directory.
//
// Each case starts (and stops) the project once untimed before it is timed,
// so that the first touch of the memory the load takes is not in the figure;
// the minor page faults of the timed starts are counted apart
// (`faults_per_frame`). `bytes_per_frame` is the heap held with the project
// started; `peak_bytes_per_frame` the rise of the resident size's peak during
// one start over the resident size before it. Pages that the allocator kept
// from the earlier starts are resident before and are not counted again, so
// this peak can be below the heap held: what a user sees a started project
// hold, a fresh process's, is bench_qxhost's.
//
// Beside the load, two floors on the same file: the lean load
// (bench/commdat/lean_floor.h: the bytes, every column, an element a line
// with its full name, an index of the names), and a read that splits the file
// into lines and each line at its commas, discarding the columns; and the
// python peer (bench/commdat/commdat_peer.py), its load timed inside its
// interpreter.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/commdat/lean_floor.h"
#include "bench/commdat/project.h"
#include "bench/commdat/python.h"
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

// A project directory with the example's definitions and a generated COMM.DAT.
class ProjectDir {
public:
    explicit ProjectDir(int frames, Stations stations = Stations::Own) {
        std::string error;
        defbuilder::BuildFile(Example("conflyn.txt"), dir_.File("CONFLYN.DAT"), error);
        plat::CopyFile(Example("CONFLYN.PRM"), dir_.File("CONFLYN.PRM"), true);
        plat::ReplaceWhole(dir_.File("COMM.DAT"), Project(frames, stations));
    }
    std::string Path() const { return dir_.Path(); }
    std::string CommDat() const { return dir_.File("COMM.DAT"); }

private:
    plat::testing::TempDir dir_;
};

// The library started on a project directory, the host's settings as
// qxhost sets them, the journal recording nothing.
class Bench {
public:
    explicit Bench(int frames, Stations stations = Stations::Own) : project_(frames, stations) {
        kernel::testing::Reset();
        Use(project_);
        kernel::testing::SetDir(kDirSecondCopy, second_.Path());
        // The state variables' suffixes, as qxhost sets them, so that each
        // frame declares its three system variables under three names.
        kernel::testing::SetGblStr(43, "Etat");
        kernel::testing::SetGblStr(44, "EtatComp");
        journal::testing::SetRecording(false);
        vekStaticInit();
    }
    ~Bench() {
        vekStaticEnd();
        journal::testing::SetRecording(true);
        journal::testing::Clear();
        kernel::testing::Reset();
    }
    // The next start loads `project` (the library reads the folders at each
    // start).
    static void Use(const ProjectDir& project) {
        kernel::testing::SetDir(kDirProject, project.Path());
        kernel::testing::SetDir(kDirDefinitions, project.Path());
    }
    int Frames() const { return comContext->lienMemLists->memList->GetNb(); }
    const ProjectDir& Own() const { return project_; }
    std::string CommDat() const { return project_.CommDat(); }

private:
    ProjectDir project_;
    plat::testing::TempDir second_;
};

long MinorFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The resident size (VmRSS) or its peak (VmHWM) in bytes; 0 when unknown.
double Resident(const char* field) {
    return benchprocess::StatusBytes("self", field);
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

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Runs each side once a turn, the order turning round from turn to turn (in
// the first turn the first side goes first, in the next the second, ...), so
// that each side goes first, second, ... as often and a turn's runs fall into
// the same stretch of the machine's speed. Each side returns its figure (a
// time), or a negative figure when it failed, which ends the case. The
// figures, side by side, a vector a turn; the case's time is a turn's.
std::vector<std::vector<double>> InTurns(benchmark::State& state,
                                         const std::vector<std::function<double()>>& sides) {
    std::vector<std::vector<double>> turns;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::vector<double> figures(sides.size());
        const size_t first = turns.size() % sides.size();
        for (size_t i = 0; i < sides.size(); ++i) {
            const size_t side = (first + i) % sides.size();
            figures[side] = sides[side]();
            if (figures[side] < 0) {
                state.SkipWithError("a side failed");
                return turns;
            }
        }
        state.SetIterationTime(SecondsSince(start));
        turns.push_back(std::move(figures));
    }
    return turns;
}

// The median over the turns of side `a`'s figure, or of `a`'s over `b`'s.
double MedianOf(const std::vector<std::vector<double>>& turns, size_t a) {
    std::vector<double> v;
    for (const std::vector<double>& t : turns)
        v.push_back(t[a]);
    return benchprocess::Median(v);
}
double MedianRatio(const std::vector<std::vector<double>>& turns, size_t a, size_t b) {
    std::vector<double> v;
    for (const std::vector<double>& t : turns)
        v.push_back(t[a] / t[b]);
    return benchprocess::Median(v);
}

// The library's goal in process: vekStartProject then vekStopProject of the
// project, against the python peer's load of the same file timed inside its
// interpreter (one interpreter for the case, answering each turn with the
// seconds of its load() alone: its start and exit are not in the figure) and
// against the lean floor's load, in turns (InTurns). `start_stop_over_python`
// and `start_stop_over_floor` are the medians of each turn's ratios,
// `start_stop_ms`, `python_ms` and `floor_ms` the medians of each side's
// times, with the load beside. Without python3 the python side is left out.
void BM_StartStopOverPythonAndFloor(benchmark::State& state) {
    benchload::Beside load(state);
    const int frames = static_cast<int>(state.range(0));
    Bench bench(frames);
    const std::string path = bench.CommDat();
    int loaded = 0;
    std::vector<std::function<double()>> sides;
    sides.push_back([&] {
        const Clock::time_point t = Clock::now();
        vekStartProject();
        loaded = bench.Frames();
        vekStopProject();
        return SecondsSince(t);
    });
    sides.push_back([&] {
        const Clock::time_point t = Clock::now();
        leanfloor::Project project;
        if (!leanfloor::Load(path.c_str(), project))
            return -1.0;
        benchmark::DoNotOptimize(project.index.Size());
        return SecondsSince(t);
    });
    const std::string python = benchpython::Python();
    std::optional<benchprocess::Conversation> peer;
    if (!python.empty()) {
        peer.emplace(std::vector<std::string>{python, QX_BENCH_PEER, "--timed"});
        sides.push_back([&] {
            std::string answer;
            double seconds = -1;
            long rows = 0, names = 0;
            if (!peer->Ask(path, answer) ||
                std::sscanf(answer.c_str(), "%lf %ld %ld", &seconds, &rows, &names) != 3 ||
                names < frames)
                return -1.0;
            return seconds;
        });
    }
    for (const std::function<double()>& side : sides) // once each, untimed
        if (side() < 0)
            state.SkipWithError("a side failed before the turns");
    const std::vector<std::vector<double>> turns = InTurns(state, sides);
    if (loaded != frames)
        state.SkipWithError("the project did not load whole");
    state.counters["frames"] = frames;
    state.counters["start_stop_ms"] = MedianOf(turns, 0) * 1e3;
    state.counters["floor_ms"] = MedianOf(turns, 1) * 1e3;
    state.counters["start_stop_over_floor"] = MedianRatio(turns, 0, 1);
    if (sides.size() > 2) {
        state.counters["python_ms"] = MedianOf(turns, 2) * 1e3;
        state.counters["start_stop_over_python"] = MedianRatio(turns, 0, 2);
    }
}

// The cost a frame of vekStartProject at 1,000,000 frames over its cost at
// 10,000, in turns (InTurns): a turn starts the large project once and the
// small one ten times (each start stopped untimed), the order of the two
// changing from turn to turn. `per_frame_1m_over_10k` is the median of each
// turn's ratio, `per_frame_10k_us` and `per_frame_1m_us` the medians of each.
void BM_StartProjectPerFrame1mOver10k(benchmark::State& state) {
    benchload::Beside load(state);
    constexpr int kSmall = 10000, kLarge = 1000000, kSmallStarts = 10;
    Bench bench(kSmall);
    const ProjectDir large(kLarge);
    auto perFrame = [&](const ProjectDir& project, int frames, int starts) {
        Bench::Use(project);
        double seconds = 0;
        bool whole = true;
        for (int i = 0; i < starts; ++i) {
            const Clock::time_point t = Clock::now();
            vekStartProject();
            seconds += SecondsSince(t);
            whole = whole && bench.Frames() == frames;
            vekStopProject();
        }
        return whole ? seconds / starts / frames : -1.0;
    };
    const std::vector<std::function<double()>> sides = {
        [&] { return perFrame(bench.Own(), kSmall, kSmallStarts); },
        [&] { return perFrame(large, kLarge, 1); }};
    for (const std::function<double()>& side : sides) // once each, untimed
        if (side() < 0)
            state.SkipWithError("a project did not load whole");
    const std::vector<std::vector<double>> turns = InTurns(state, sides);
    state.counters["per_frame_10k_us"] = MedianOf(turns, 0) * 1e6;
    state.counters["per_frame_1m_us"] = MedianOf(turns, 1) * 1e6;
    state.counters["per_frame_1m_over_10k"] = MedianRatio(turns, 1, 0);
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
BENCHMARK(BM_StartStopOverPythonAndFloor)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_StartProjectPerFrame1mOver10k)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_ReadSplitDiscardColumns)->Apply(Sizes);
BENCHMARK(BM_SaveCommDat)->Apply(Sizes);
BENCHMARK(BM_StartProject)->Apply(Million);
BENCHMARK(BM_StartProjectStationsReused)->Apply(Million);
BENCHMARK(BM_LeanFloor)->Apply(Million);

} // namespace
