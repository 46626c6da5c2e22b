#pragma once
// Where a benchmark's time goes, by the code that runs: a timer samples the
// interrupted instruction of the benchmark's thread 1,000 times a second, and
// each sample counts for the shared object that instruction lies in: the
// configuration library (linked into the benchmark program), each host
// stand-in, the platform layer, or the C and C++ runtime (the allocator, the
// copies). A sample in the runtime also counts for the first caller outside
// it, found by walking the interrupted stack, so that the allocator's time is
// told apart by whom it serves.
//
// The figures are samples, not a trace: a share is good to a few per cent
// over a second of samples. Nothing is added to the code measured, but each
// sample takes some microseconds (a walk of the stack for the runtime's), so
// the timed figures of a case that samples run some per cent high.
#include <execinfo.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace shares {

// The groups a sample can count for.
enum Group {
    kLibrary,     // libqxvek.so: the configuration library's own code
    kFieldReader, // libzeqxc.so
    kKernel,      // libqxkrnl.so, libqxkrnl2.so: variable manager, tree, traces
    kSharedCfg,   // libqxShrdCfg.so
    kJournal,     // libqxjournal.so
    kOtherHost,   // the other host stand-ins (mx32, qxuiu, ...)
    kPlatform,    // libqxbase.so: files, code pages
    kRuntime,     // the C and C++ libraries, the loader, the kernel's vdso
    kBench,       // the benchmark's framework
    kUnknown,
    kGroups
};

inline const char* GroupName(int g) {
    static const char* const kNames[kGroups] = {
        "library", "field_reader", "kernel", "shrdcfg", "journal",
        "other_host", "platform", "runtime", "bench", "unknown"};
    return kNames[g];
}

inline Group GroupOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    std::string name = slash != nullptr ? slash + 1 : path;
    auto is = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    // The program itself: the benchmark links the library's code in (its
    // own loop around each start is a few instructions).
    if (name.empty())
        return kLibrary;
    if (is("libbenchmark"))
        return kBench;
    if (is("libqxvek."))
        return kLibrary;
    if (is("libzeqxc."))
        return kFieldReader;
    if (is("libqxkrnl.") || is("libqxkrnl2."))
        return kKernel;
    if (is("libqxShrdCfg."))
        return kSharedCfg;
    if (is("libqxjournal."))
        return kJournal;
    if (is("libqxbase."))
        return kPlatform;
    if (is("libc.") || is("libstdc++.") || is("libm.") || is("libgcc_s.") || is("ld-linux") ||
        is("linux-vdso") || is("libpthread."))
        return kRuntime;
    if (is("libqx") || is("libmx32.") || is("libKbt.") || is("libzeqxc"))
        return kOtherHost;
    return kUnknown;
}

class Sampler {
public:
    Sampler() {
        Ranges().clear();
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                const Group group = GroupOf(info->dlpi_name != nullptr ? info->dlpi_name : "");
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) != 0)
                        Ranges().push_back({info->dlpi_addr + ph.p_vaddr,
                                            info->dlpi_addr + ph.p_vaddr + ph.p_memsz, group});
                }
                return 0;
            },
            nullptr);
        for (auto& c : Counts())
            c.store(0);
        for (auto& c : RuntimeFor())
            c.store(0);
        // The unwinder loads what it needs on its first use, outside the
        // handler.
        void* frames[4];
        backtrace(frames, 4);
        struct sigaction action {};
        action.sa_sigaction = &Sampler::OnSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
        // A high-resolution timer on the monotonic clock, every millisecond: the
        // processor-time timers only fire at the kernel's tick. The load is
        // one thread that runs without waiting, so that its wall time is its
        // processor time.
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
        if (timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0) {
            itimerspec every{};
            every.it_interval.tv_nsec = 1000000;
            every.it_value.tv_nsec = 1000000;
            timer_settime(timer_, 0, &every, nullptr);
            armed_ = true;
        }
    }
    // The handler stays in place, counting nothing: a sample already sent
    // when the timer goes would otherwise meet SIGPROF's default, which ends
    // the process.
    ~Sampler() {
        Counting().store(false);
        if (armed_)
            timer_delete(timer_);
    }
    // Samples count only between Resume and Pause (the timed part).
    void Resume() { Counting().store(true); }
    void Pause() { Counting().store(false); }

    long Total() const {
        long total = 0;
        for (auto& c : Counts())
            total += c.load();
        return total;
    }
    // The share of the samples in group g's own code.
    double Share(int g) const {
        long total = Total();
        return total > 0 ? static_cast<double>(Counts()[g].load()) / total : 0;
    }
    // The share of the samples in the runtime called (first) from group g.
    double RuntimeShare(int g) const {
        long total = Total();
        return total > 0 ? static_cast<double>(RuntimeFor()[g].load()) / total : 0;
    }

private:
    struct Range {
        uintptr_t low, high;
        Group group;
    };
    static std::vector<Range>& Ranges() {
        static std::vector<Range> ranges;
        return ranges;
    }
    static std::atomic<long> (&Counts())[kGroups] {
        static std::atomic<long> counts[kGroups];
        return counts;
    }
    static std::atomic<long> (&RuntimeFor())[kGroups] {
        static std::atomic<long> counts[kGroups];
        return counts;
    }
    static std::atomic<bool>& Counting() {
        static std::atomic<bool> counting{false};
        return counting;
    }
    static Group Find(uintptr_t pc) {
        for (const Range& r : Ranges())
            if (pc >= r.low && pc < r.high)
                return r.group;
        return kUnknown;
    }
    static void OnSample(int, siginfo_t*, void* context) {
        if (!Counting().load(std::memory_order_relaxed))
            return;
        const int saved = errno;
        auto* uc = static_cast<ucontext_t*>(context);
        const auto pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        const Group group = Find(pc);
        Counts()[group].fetch_add(1, std::memory_order_relaxed);
        if (group == kRuntime) {
            // The interrupted frames follow the handler's and the signal
            // frame's; the first caller outside the runtime is charged.
            void* frames[48];
            const int n = backtrace(frames, 48);
            int k = 0;
            while (k < n && reinterpret_cast<uintptr_t>(frames[k]) != pc)
                ++k;
            Group caller = kUnknown;
            for (++k; k < n; ++k) {
                Group g = Find(reinterpret_cast<uintptr_t>(frames[k]) - 1);
                if (g != kRuntime) {
                    caller = g;
                    break;
                }
            }
            RuntimeFor()[caller].fetch_add(1, std::memory_order_relaxed);
        }
        errno = saved;
    }

    timer_t timer_{};
    bool armed_ = false;
};

} // namespace shares
