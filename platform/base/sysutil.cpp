/*
 * Reads and sets file times through stat and utimensat, reads decimal numbers with saturation, and
 * lists and ends processes. The process table is one object without state of its own: its List
 * takes the numeric entries of /proc and lets Read fill a record for each, from status first and
 * then from exe or cmdline for a better name.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/proctable.h"
#include "platform/base/profilenum.h"

namespace plat {

std::optional<int64_t> FileModificationTime(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool SetFileModificationTime(const std::string& path, int64_t nanoseconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / 1000000000LL);
    times[1].tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    // Division rounds towards zero, but tv_nsec must lie between 0 and 999999999. A time of -1
    // gives 0 seconds and -1 nanoseconds, which becomes -1 seconds and 999999999 nanoseconds.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += 1000000000L;
        times[1].tv_sec -= 1;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

int32_t ProfileNumber(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t value = 0;
    // The limit is a magnitude, 2147483648 with a minus sign and 2147483647 without. It is worked
    // out in 64 bits because INT32_MIN has no positive counterpart in 32.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    while (*p >= '0' && *p <= '9') {
        // value is at most the limit before this step, so the result is at most 21474836489 and
        // cannot overflow 64 bits.
        value = value * 10 + (*p - '0');
        if (value > limit) {
            value = limit;
            // The rest of the digits cannot bring it back in range.
            break;
        }
        ++p;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

ProcessTable::~ProcessTable() = default;

namespace {

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class SystemTable : public ProcessTable {
public:
    bool List(std::vector<ProcessInfo>& out) override {
        // Emptied before the folder is opened, so a false result leaves no old entries.
        out.clear();
        DIR* dir = ::opendir("/proc");
        if (!dir)
            return false;
        while (struct dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            long pid = std::strtol(entry->d_name, &end, 10);
            // /proc also holds entries that are no processes, such as "self"; only names that are
            // numbers throughout pass.
            if (!end || *end != '\0' || pid <= 0)
                continue;
            ProcessInfo info;
            if (Read(static_cast<int>(pid), info))
                out.push_back(std::move(info));
        }
        ::closedir(dir);
        return true;
    }

    bool Terminate(int pid) override {
        // kill takes 0 and negative numbers as groups of processes, and -1 as every process it may
        // signal, so only a positive pid goes on.
        if (pid <= 0)
            return false;
        return ::kill(pid, SIGKILL) == 0;
    }

private:
    // A process that ended while being read is skipped.
    static bool Read(int pid, ProcessInfo& info) {
        std::string base = "/proc/" + std::to_string(pid);
        std::string status;
        if (!ReadWholeFile(base + "/status", status))
            return false;
        info.pid = pid;
        bool haveParent = false, haveUid = false;
        size_t pos = 0;
        while (pos < status.size()) {
            size_t end = status.find('\n', pos);
            std::string line =
                status.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (line.rfind("PPid:", 0) == 0) {
                info.parentPid = std::atoi(line.c_str() + 5);
                haveParent = true;
            } else if (line.rfind("Uid:", 0) == 0) {
                // The line lists the real, effective, saved and file system ids in that order;
                // strtoul stops after the first.
                info.uid = static_cast<uint32_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
                haveUid = true;
            } else if (line.rfind("Name:", 0) == 0 && info.name.empty()) {
                std::string name = line.substr(5);
                size_t first = name.find_first_not_of(" \t");
                info.name = first == std::string::npos ? std::string() : name.substr(first);
            }
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
        // A record needs both the parent and the user id; the name may stay empty.
        if (!haveParent || !haveUid)
            return false;
        // The kernel's name is cut to 15 characters: prefer the executable's own.
        char target[PATH_MAX];
        // readlink writes no terminator, so one byte is kept free for it.
        ssize_t n = ::readlink((base + "/exe").c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            std::string exe = target;
            // The kernel adds this suffix to the link when the executable's file was removed while
            // the process runs; without the cut it would end up in the name.
            const std::string deleted = " (deleted)";
            if (exe.size() > deleted.size() &&
                exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
                exe.resize(exe.size() - deleted.size());
            info.name = BaseName(exe);
        } else {
            // A kernel thread has no exe target, and reading another user's link may be refused.
            // The arguments in cmdline are separated by null bytes, so the string built from c_str
            // holds just the first. If this gives nothing either, the name from status stays.
            std::string cmdline;
            if (ReadWholeFile(base + "/cmdline", cmdline) && !cmdline.empty()) {
                std::string first(cmdline.c_str());
                if (!first.empty())
                    info.name = BaseName(first);
            }
        }
        return true;
    }
};

} // namespace

ProcessTable& SystemProcessTable() {
    // Built on the first call and shared by all callers, who do not own it.
    static SystemTable table;
    return table;
}

} // namespace plat
