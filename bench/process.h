#pragma once
// Programs run from a benchmark as processes of their own, and the median of
// the figures their runs give.
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace benchprocess {

struct Options {
    // Receives the process's peak resident size. A child's peak starts at the
    // peak of the process it was started from (the kernel keeps the larger at
    // exec), so this process hands its free memory back and resets its own
    // peak first: the child's figure then starts at what this process holds
    // now (its code and libraries, some megabytes), not at the largest
    // project or script it built before.
    double* peakBytes = nullptr;
    // Receives its processor time (user and system).
    double* cpuSeconds = nullptr;
    // The one processor the child may run on, or -1 for every processor the
    // calling thread may run on.
    int processor = -1;
};

// Runs `args` (args[0] the program's path), its output to /dev/null; false
// when it did not exit 0.
inline bool Spawn(std::vector<std::string> args, const Options& options = {}) {
    if (options.peakBytes != nullptr) {
        malloc_trim(0);
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
    }
    if (options.processor >= CPU_SETSIZE)
        return false; // beyond what an affinity mask can name
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child keeps the affinity of the thread that starts it: this one is
    // narrowed to the processor while it does, and given its own back after.
    cpu_set_t own;
    CPU_ZERO(&own);
    const bool narrowed = options.processor >= 0 && sched_getaffinity(0, sizeof(own), &own) == 0;
    if (narrowed) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(options.processor, &one);
        if (sched_setaffinity(0, sizeof(one), &one) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
    }
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    if (narrowed)
        sched_setaffinity(0, sizeof(own), &own);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (options.peakBytes != nullptr)
        *options.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0; // in KiB
    if (options.cpuSeconds != nullptr)
        *options.cpuSeconds =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The processors the calling thread may run on.
inline std::vector<int> AllowedProcessors() {
    std::vector<int> found;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                found.push_back(cpu);
    return found;
}

// The middle figure (the upper of the two middle ones for an even count); 0
// for none.
inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace benchprocess
