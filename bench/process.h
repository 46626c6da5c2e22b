#pragma once
// Programs run from a benchmark as processes of their own, and the median of
// the figures their runs give.
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The argument vector of `args`, null-ended, pointing into them.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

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
    std::vector<char*> argv = Argv(args);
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

// A program run as a process of its own that answers lines: each line
// written to its input is answered by one line on its output, over one
// socket pair (a write to a process that has gone fails instead of raising
// SIGPIPE). Its errors go to this process's standard error.
class Conversation {
public:
    explicit Conversation(std::vector<std::string> args) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        std::vector<char*> argv = Argv(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (pid_ > 0)
            fd_ = ends[0];
        else
            close(ends[0]);
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;
    // Its input closed, which ends it, its output read to the end and the
    // process waited for.
    ~Conversation() {
        if (fd_ >= 0) {
            shutdown(fd_, SHUT_WR);
            char rest[4096];
            while (read(fd_, rest, sizeof(rest)) > 0) {
            }
            close(fd_);
        }
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    bool Running() const { return fd_ >= 0; }
    pid_t Pid() const { return pid_; }

    // Writes `line` and a '\n': false when the process has gone.
    bool Send(const std::string& line) {
        if (fd_ < 0)
            return false;
        const std::string out = line + '\n';
        for (size_t sent = 0; sent < out.size();) {
            const ssize_t n = send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads one line of its output, up to its '\n' (not kept): false when
    // the process has gone or ended its output first.
    bool ReadLine(std::string& line) {
        line.clear();
        char c = 0;
        while (fd_ >= 0) {
            const ssize_t n = read(fd_, &c, 1);
            if (n <= 0)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    // Send, then ReadLine: the answer to `line`.
    bool Ask(const std::string& line, std::string& answer) {
        return Send(line) && ReadLine(answer);
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

// A field of the status of `process` ("self" or a process number) in
// /proc, given there in kB (VmRSS, VmHWM, RssAnon), in bytes; 0 when
// unknown.
inline double StatusBytes(const std::string& process, const char* field) {
    std::FILE* f = std::fopen(("/proc/" + process + "/status").c_str(), "r");
    if (f == nullptr)
        return 0;
    char line[256];
    double kib = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof(line), f) != nullptr)
        if (std::strncmp(line, field, n) == 0 && line[n] == ':')
            kib = std::strtod(line + n + 1, nullptr);
    std::fclose(f);
    return kib * 1024.0;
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
