#include "tools/common/program.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools {

namespace {

// The folders to remove should a signal end the process. A signal handler
// reads them, so they live in fixed storage, each published by its flag.
constexpr int kSlots = 4;
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> live{false};
    char path[PATH_MAX];
};
Slot slots[kSlots];
// The process whose folders they are: a forked child leaves them alone.
std::atomic<pid_t> owner{0};

constexpr int kSignals[] = {SIGINT, SIGPIPE, SIGTERM, SIGHUP, SIGQUIT};
// Deeper than any folder a program makes for its run.
constexpr int kMaxDepth = 16;

bool RemoveAt(int parent, const char* name, int depth);

// Removes what the open folder holds. Only calls that are safe in a signal
// handler: the folder is read again from its start after each pass, as the
// entries removed during one may leave others unread.
void RemoveEntries(int folder, int depth) {
    alignas(dirent64) char buffer[4096];
    for (;;) {
        if (lseek(folder, 0, SEEK_SET) != 0)
            return;
        const ssize_t size = getdents64(folder, buffer, sizeof buffer);
        if (size <= 0)
            return;
        bool found = false, removed = false;
        for (ssize_t at = 0; at < size;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + offsetof(dirent64, d_reclen), sizeof length);
            if (length == 0 || at + length > size)
                return;
            const char* name = buffer + at + offsetof(dirent64, d_name);
            at += length;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            found = true;
            removed = RemoveAt(folder, name, depth + 1) || removed;
        }
        // Done when only "." and ".." are left; stuck when a pass removed nothing.
        if (!found || !removed)
            return;
    }
}

// Removes the entry `name` of the folder `parent`, and all it holds.
bool RemoveAt(int parent, const char* name, int depth) {
    if (unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if ((errno != EISDIR && errno != EPERM) || depth > kMaxDepth)
        return false;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT;
    RemoveEntries(folder, depth);
    close(folder);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

void OnSignal(int number) {
    const int saved = errno;
    if (getpid() == owner.load())
        for (Slot& slot : slots)
            if (slot.live.exchange(false))
                RemoveAt(AT_FDCWD, slot.path, 0);
    // Ended by the signal itself, as it would have been without the handler,
    // so that a shell sees how the run ended.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
    errno = saved;
}

// The signals handled here, blocked in the calling thread for the life of the
// object: over the steps that make, publish and remove a folder, so that a
// signal waits for their end rather than find a folder half made or half
// removed and not registered.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int number : kSignals)
            sigaddset(&held, number);
        pthread_sigmask(SIG_BLOCK, &held, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Once, by the first folder: the handler for each signal not ignored.
void InstallHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    for (int number : kSignals) {
        struct sigaction old {};
        if (sigaction(number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        sigaction(number, &action, nullptr);
    }
}

} // namespace

TempFolder::TempFolder(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    for (int i = 0; i < kSlots && slot_ < 0; ++i)
        if (!slots[i].taken.exchange(true))
            slot_ = i;
    if (slot_ < 0 || pattern.size() >= PATH_MAX) {
        errno = slot_ < 0 ? EMFILE : ENAMETOOLONG;
        Keep();
        return;
    }
    owner = getpid();
    InstallHandlers();
    const SignalsHeld held;
    if (mkdtemp(pattern.data()) == nullptr) {
        const int why = errno;
        Keep();
        errno = why;
        return;
    }
    path_ = pattern;
    Slot& slot = slots[slot_];
    std::memcpy(slot.path, path_.c_str(), path_.size() + 1);
    slot.live = true;
}

TempFolder::~TempFolder() {
    // The folder stays registered while it is removed: a signal that another
    // thread takes meanwhile removes what is left before it ends the process.
    const SignalsHeld held;
    if (slot_ >= 0 && slots[slot_].live.load())
        RemoveAt(AT_FDCWD, path_.c_str(), 0);
    Keep();
}

void TempFolder::Keep() {
    if (slot_ < 0)
        return;
    slots[slot_].live = false;
    slots[slot_].taken = false;
    slot_ = -1;
}

} // namespace tools
