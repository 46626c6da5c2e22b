// The configuration host (qxhost, run as a process with its output to
// /dev/null) on generated projects (bench/commdat/project.h), beside a floor:
// a plain read of the same COMM.DAT with each line split into its columns.
// The start-and-stop figure includes the process start, the library's load,
// the project's start and stop and the printing of the journal; the script
// line figure is the time of a 20,000-line script less that of an empty one,
// per line (on the large project the spread of the runs, some tens of
// milliseconds, is a few microseconds a line). `peak_bytes_per_frame` is the
// process's peak resident size (its code and libraries included) over the
// project's frames.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/commdat/project.h"
#include "examples/defbuilder/defbuilder.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

extern char** environ;

namespace {

std::string Example(const char* name) {
    return std::string(QX_EXAMPLE_PROJECT) + "/" + name;
}

// A project directory with the example's definitions and a generated
// COMM.DAT, and scripts of 0 and kScriptLines lines.
class Project {
public:
    explicit Project(int frames) {
        std::string error;
        defbuilder::BuildFile(Example("conflyn.txt"), dir_.File("CONFLYN.DAT"), error);
        plat::CopyFile(Example("CONFLYN.PRM"), dir_.File("CONFLYN.PRM"), true);
        plat::ReplaceWhole(dir_.File("COMM.DAT"), benchproject::Project(frames));
        plat::ReplaceWhole(dir_.File("empty.txt"), std::string());
        std::string lines;
        for (int i = 0; i < kScriptLines; ++i)
            lines += "ObjComGetState JB0.A0.T0\n";
        plat::ReplaceWhole(dir_.File("lines.txt"), lines);
    }
    std::string CommDat() const { return dir_.File("COMM.DAT"); }

    // Runs qxhost on the project with `script`; false when it did not exit 0.
    // `peakBytes`, when given, receives the process's peak resident size.
    bool Run(const char* script, double* peakBytes = nullptr) const {
        std::string program = plat::ExecutableFolder() + "/qxhost";
        std::vector<std::string> args = {program,
                                         "--project",
                                         dir_.Path(),
                                         "--definitions",
                                         dir_.Path(),
                                         "--second-copy",
                                         second_.Path(),
                                         dir_.File(script)};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) != pid)
            return false;
        if (peakBytes != nullptr)
            *peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0; // in KiB
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static constexpr int kScriptLines = 20000;

private:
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

// The floor: COMM.DAT read line by line, each line split at its commas.
void BM_ReadAndSplit(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    std::vector<std::string> columns;
    for (auto _ : state) {
        std::FILE* f = std::fopen(project.CommDat().c_str(), "rb");
        if (f == nullptr) {
            state.SkipWithError("no COMM.DAT");
            break;
        }
        char line[4096];
        size_t total = 0;
        while (std::fgets(line, sizeof(line), f) != nullptr) {
            columns.clear();
            const char* start = line;
            for (const char* p = line;; ++p) {
                if (*p == ',' || *p == '\r' || *p == '\n' || *p == '\0') {
                    columns.emplace_back(start, p);
                    if (*p != ',')
                        break;
                    start = p + 1;
                }
            }
            total += columns.size();
        }
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
}

// One script line: a long script's run less an empty script's, per line.
void BM_QxhostScriptLine(benchmark::State& state) {
    Project project(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        bool ok = project.Run("empty.txt");
        Clock::time_point t1 = Clock::now();
        ok = project.Run("lines.txt") && ok;
        Clock::time_point t2 = Clock::now();
        if (!ok)
            state.SkipWithError("qxhost failed");
        double perLine = (std::chrono::duration<double>(t2 - t1).count() -
                          std::chrono::duration<double>(t1 - t0).count()) /
                         Project::kScriptLines;
        state.SetIterationTime(perLine > 0 ? perLine : 0);
    }
    state.counters["frames"] = static_cast<double>(state.range(0));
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
BENCHMARK(BM_ReadAndSplit)->Apply(Sizes);
BENCHMARK(BM_QxhostScriptLine)
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("best", Best)
    ->ReportAggregatesOnly(true);

} // namespace
