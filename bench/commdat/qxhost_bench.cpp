// The configuration host (qxhost, run as a process with its output to
// /dev/null) on generated projects (bench/commdat/project.h), beside floors
// and a peer on the same COMM.DAT:
// - the lean floor as a process (commdat_lean_floor: the file mapped, every
//   column, an element a line with its full name, an index of the names);
// - the python peer as a process (commdat_peer.py: the standard csv module,
//   every row kept and a dict of the full names), run by the interpreter
//   itself, skipped without python3;
// - in process, a read that splits the file into lines and each line at its
//   commas, discarding the columns.
// qxhost runs in pairs with the lean floor and with the python peer, the
// figure being the median of each pair's ratio (BM_QxhostOverLeanFloor,
// BM_QxhostOverPythonPeer), the machine's load beside it.
// The start-and-stop figure includes the process start, the library's load,
// the project's start and stop and the printing of the journal; the script
// line figure is the processor time of a 2,000,000-line script less that of
// an empty one, per line, the lines naming the project's frames in a
// scattered order, at 100 and at 1,000,000 frames in turns. `peak_bytes_per_frame` is the process's peak resident
// size (its code and libraries included) over the project's frames.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/commdat/project.h"
#include "bench/commdat/python.h"
#include "bench/load.h"
#include "bench/process.h"
#include "examples/defbuilder/defbuilder.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

std::string Example(const char* name) {
    return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
}

using benchprocess::Median;
using benchpython::PythonOrSkip;

// Runs `args` as benchprocess::Spawn does, with the figures it can give.
bool Spawn(std::vector<std::string> args, double* peakBytes = nullptr,
           double* cpuSeconds = nullptr) {
    benchprocess::Options options;
    options.peakBytes = peakBytes;
    options.cpuSeconds = cpuSeconds;
    return benchprocess::Spawn(std::move(args), options);
}

// The name of generated frame `i` (bench/commdat/project.h): NET.EQT.FRAME.
std::string FrameName(int i) {
    using namespace benchproject;
    int eqt = i / kFramesPerEqt;
    int net = eqt / kEqtsPerNetwork;
    static const char* const kNet[] = {"JB", "MB", "TC"};
    static const char* const kEqt[] = {"A", "V", "S"};
    return std::string(kNet[net % 3]) + std::to_string(net) + "." + kEqt[net % 3] +
           std::to_string(eqt) + ".T" + std::to_string(i);
}

// A project directory with the example's definitions, a generated COMM.DAT
// and an empty script; WriteLines adds the script of kScriptLines lines.
class Project {
public:
    explicit Project(int frames) : frames_(frames) {
        std::string error;
        defbuilder::BuildFile(Example("conflyn.txt"), dir_.File("CONFLYN.DAT"), error);
        plat::CopyFile(Example("CONFLYN.PRM"), dir_.File("CONFLYN.PRM"), true);
        plat::ReplaceWhole(dir_.File("COMM.DAT"), benchproject::Project(frames));
        plat::ReplaceWhole(dir_.File("empty.txt"), std::string());
    }
    // Writes lines.txt: each line names a frame of the project, a stride
    // apart, so that the look-ups range over the whole project.
    void WriteLines() const {
        std::string lines;
        for (long i = 0; i < kScriptLines; ++i)
            lines += "ObjComGetState " + FrameName(static_cast<int>(i * 7919 % frames_)) + "\n";
        plat::ReplaceWhole(dir_.File("lines.txt"), lines);
    }
    std::string CommDat() const { return dir_.File("COMM.DAT"); }

    // Runs qxhost on the project with `script`; false when it did not exit 0.
    // `peakBytes` and `cpuSeconds` as for Spawn.
    bool Run(const char* script, double* peakBytes = nullptr, double* cpuSeconds = nullptr) const {
        std::vector<std::string> args = Command();
        args.push_back(dir_.File(script));
        return Spawn(std::move(args), peakBytes, cpuSeconds);
    }

    // qxhost's command line on the project, without its script (read from
    // its input then), printing only the channels `only` when given.
    std::vector<std::string> Command(const char* only = nullptr) const {
        std::vector<std::string> args = {plat::ExecutableFolder() + "/qxhost", "--project",
                                         dir_.Path(),  "--definitions", dir_.Path(),
                                         "--second-copy", second_.Path()};
        if (only != nullptr)
            args.insert(args.end(), {"--only", only});
        return args;
    }

    // Long enough that the lines' time at 1,000,000 frames stands well
    // above the spread of the project's start and stop.
    static constexpr long kScriptLines = 2000000;

private:
    int frames_;
    plat::testing::TempDir dir_;
    plat::testing::TempDir second_;
};

void BM_QxhostStartStop(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        double bytes = 0;
        if (!project.Run("empty.txt", &bytes))
            state.SkipWithError("qxhost failed");
        peak = std::max(peak, bytes);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
    state.counters["peak_bytes_per_frame"] = peak / static_cast<double>(state.range(0));
}

// What a user sees a started project hold: qxhost's resident anonymous
// memory (RssAnon) with the project started, its own (heap, stacks, the
// libraries' data) included, over the frames (`rss_anon_per_frame`), the
// largest of the runs. qxhost reads its script from its input, printing only
// the results: the figure is read once it has answered a first line.
void BM_QxhostRssAnon(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    Project project(frames);
    double anon = 0;
    for (auto _ : state) {
        benchprocess::Conversation host(project.Command("result"));
        std::string line;
        bool answered = host.Send("ObjComGetState " + FrameName(0));
        while (answered && host.ReadLine(line) && line.rfind("result ObjComGetState", 0) != 0) {
        }
        answered = answered && line.rfind("result ObjComGetState", 0) == 0;
        if (!answered) {
            state.SkipWithError("qxhost did not answer");
            break;
        }
        anon = std::max(anon, benchprocess::StatusBytes(std::to_string(host.Pid()), "RssAnon"));
    }
    state.counters["frames"] = frames;
    state.counters["rss_anon_per_frame"] = anon / frames;
}

// The lean floor as a process.
void BM_LeanFloorProcess(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        double bytes = 0;
        if (!Spawn({plat::ExecutableFolder() + "/commdat_lean_floor", project.CommDat()}, &bytes))
            state.SkipWithError("commdat_lean_floor failed");
        peak = std::max(peak, bytes);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
    state.counters["peak_bytes_per_frame"] = peak / static_cast<double>(state.range(0));
}

// Touches `bytes` of fresh memory and hands them back. Under a hypervisor
// that takes back the memory a guest has left free for a few seconds, a
// process's first touch of such a page costs some twenty times the touch of
// a page freed just before (here 160 ms against 8 ms for 128 MiB in huge
// pages): a process started right after this gets pages of the second kind,
// whatever ran before it.
void HandBackTouchedPages(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return;
    madvise(block, bytes, MADV_HUGEPAGE);
    for (size_t at = 0; at < bytes; at += 4096)
        static_cast<volatile char*>(block)[at] = 1;
    munmap(block, bytes);
}

// qxhost (`runQxhost`) and a yardstick (`runYardstick`) as processes in
// turns, `before()` untimed before each run, which of the two goes first
// changing from pair to pair, the figure
// being the median of each pair's qxhost wall time over its yardstick's. The
// machine's speed drifts over seconds (a whole case of three runs can fall
// into a slow stretch), and a pair's two runs share that stretch, so that
// the ratio holds where the two cases' figures, taken apart, do not. The
// wall times of each are given as medians beside it (`qxhost_ms` and
// `<yardstick>_ms`), the ratio as `qxhost_over_<yardstick>`, and the load
// beside them.
template <class Before, class RunQxhost, class RunYardstick>
void InPairs(benchmark::State& state, const char* yardstick, Before before, RunQxhost runQxhost,
             RunYardstick runYardstick) {
    benchload::Beside load(state);
    using Clock = std::chrono::steady_clock;
    auto timed = [&before](auto&& run) {
        before();
        const Clock::time_point start = Clock::now();
        const bool ok = run();
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
    };
    std::vector<double> qxhost, other, ratios;
    size_t pair = 0;
    for (auto _ : state) {
        double q = 0, y = 0;
        if (pair++ % 2 == 0) {
            q = timed(runQxhost);
            y = timed(runYardstick);
        } else {
            y = timed(runYardstick);
            q = timed(runQxhost);
        }
        if (q < 0 || y <= 0) {
            state.SkipWithError((std::string("qxhost or the ") + yardstick + " failed").c_str());
            break;
        }
        state.SetIterationTime(q);
        qxhost.push_back(q);
        other.push_back(y);
        ratios.push_back(q / y);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
    state.counters["qxhost_ms"] = Median(qxhost) * 1e3;
    state.counters[std::string(yardstick) + "_ms"] = Median(other) * 1e3;
    state.counters[std::string("qxhost_over_") + yardstick] = Median(ratios);
}

// qxhost and the lean floor in pairs (InPairs), each started on pages just
// handed back (HandBackTouchedPages).
void BM_QxhostOverLeanFloor(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    InPairs(
        state, "floor", [] { HandBackTouchedPages(256u << 20); },
        [&] { return project.Run("empty.txt"); },
        [&] {
            return Spawn({plat::ExecutableFolder() + "/commdat_lean_floor", project.CommDat()});
        });
}

// qxhost and the python peer in pairs (InPairs), each run as a user runs it:
// qxhost as it is, the peer by the interpreter itself (Python), nothing
// touched before either.
void BM_QxhostOverPythonPeer(benchmark::State& state) {
    const std::string python = PythonOrSkip(state);
    if (python.empty())
        return;
    Project project(static_cast<int>(state.range(0)));
    InPairs(
        state, "python", [] {}, [&] { return project.Run("empty.txt"); },
        [&] { return Spawn({python, QX_BENCH_PEER, project.CommDat()}); });
}

// The python peer as a process.
void BM_PythonPeer(benchmark::State& state) {
    const std::string python = PythonOrSkip(state);
    if (python.empty())
        return;
    Project project(static_cast<int>(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        double bytes = 0;
        if (!Spawn({python, QX_BENCH_PEER, project.CommDat()}, &bytes))
            state.SkipWithError("the python peer failed");
        peak = std::max(peak, bytes);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
    state.counters["peak_bytes_per_frame"] = peak / static_cast<double>(state.range(0));
}

// The old floor in process: COMM.DAT read line by line, each line split at
// its commas, the columns discarded with the line.
void BM_ReadSplitDiscardColumns(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    std::vector<std::string> columns;
    for (auto _ : state) {
        std::FILE* f = std::fopen(project.CommDat().c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("no COMM.DAT");
            break;
        }
        const size_t total = benchproject::ReadSplitDiscardColumns(f, columns);
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
}

// One script line at 100 and at 1,000,000 frames, in turns: each turn runs
// qxhost on both projects, the empty script and the long one on each, and
// takes a project's line as the long script's processor time beyond the
// empty one's, per line (on a loaded machine the wall times spread by more
// than the lines cost). Which project goes first changes from turn to turn
// (the turn's four runs in the reverse order), so that both fall into the
// same stretch of the machine's speed. Reports the medians of each
// project's line (`per_line_100_us`, `per_line_1m_us`) and of the turns'
// ratios (`line_1m_over_100`), with the load beside them.
void BM_QxhostScriptLine(benchmark::State& state) {
    benchload::Beside load(state);
    const Project small(100), large(1000000);
    small.WriteLines();
    large.WriteLines();
    // The processor time of `script` on `project`, or -1 when qxhost failed.
    auto cpu = [](const Project& project, const char* script) {
        double seconds = 0;
        return project.Run(script, nullptr, &seconds) ? seconds : -1.0;
    };
    std::vector<double> small100, large1m, ratios;
    size_t turn = 0;
    for (auto _ : state) {
        double runs[4] = {};
        const Project* projects[4] = {&small, &small, &large, &large};
        const char* scripts[4] = {"empty.txt", "lines.txt", "empty.txt", "lines.txt"};
        const bool reversed = turn++ % 2 == 1;
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            const int at = reversed ? 3 - i : i;
            runs[at] = cpu(*projects[at], scripts[at]);
            ok = runs[at] >= 0;
        }
        const double line100 = (runs[1] - runs[0]) / Project::kScriptLines;
        const double line1m = (runs[3] - runs[2]) / Project::kScriptLines;
        if (!ok || line100 <= 0 || line1m <= 0) {
            state.SkipWithError(ok ? "a script's lines took no time" : "qxhost failed");
            break;
        }
        small100.push_back(line100);
        large1m.push_back(line1m);
        ratios.push_back(line1m / line100);
    }
    state.counters["per_line_100_us"] = Median(small100) * 1e6;
    state.counters["per_line_1m_us"] = Median(large1m) * 1e6;
    state.counters["line_1m_over_100"] = Median(ratios);
}

// The machine is shared: each case runs three times and the best run counts
// beside the median.
double Best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
    b->Repetitions(3)->ComputeStatistics("best", Best)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_QxhostStartStop)->Apply(Sizes);
BENCHMARK(BM_LeanFloorProcess)->Apply(Sizes);
BENCHMARK(BM_QxhostRssAnon)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonPeer)->Apply(Sizes);
BENCHMARK(BM_ReadSplitDiscardColumns)->Apply(Sizes);
BENCHMARK(BM_QxhostOverLeanFloor)
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(BM_QxhostOverPythonPeer)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(11);
BENCHMARK(BM_QxhostScriptLine)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(5);

} // namespace
