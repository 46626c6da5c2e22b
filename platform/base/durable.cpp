/*
 * Each disk step tells an optional, process-wide observer first and then makes its system call, so
 * failed steps are seen too. A durable replacement calls SyncFile on the new file, then
 * RenameFile, then SyncFolder on the target's FolderOfPath.
 */
#include "platform/base/durable.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/testing.h"

namespace plat {

namespace {

std::atomic<testing::DurableObserver> observer{nullptr};

void Tell(testing::DurableStep step, const std::string& path, const std::string& to = "") {
    // One load serves both the test and the call, so clearing the observer meanwhile cannot cause
    // a null call.
    if (testing::DurableObserver seen = observer.load())
        seen(step, path, to);
}

bool SyncOpened(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && ((flags & O_DIRECTORY) != 0 || S_ISREG(st.st_mode)) &&
              fsync(fd) == 0;
    // Closing comes first in the expression, so the descriptor is released even when the sync
    // failed.
    return close(fd) == 0 && ok;
}

} // namespace

bool SyncFile(const std::string& path) {
    Tell(testing::DurableStep::kSyncFile, path);
    return SyncOpened(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
}

bool SyncFolder(const std::string& folder) {
    Tell(testing::DurableStep::kSyncFolder, folder);
    return SyncOpened(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash stays: "/x" gives "/", while "x" gives "", which SyncFolder opens as ".".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool RenameFile(const std::string& from, const std::string& to) {
    Tell(testing::DurableStep::kRename, from, to);
    return std::rename(from.c_str(), to.c_str()) == 0;
}

namespace testing {

void SetDurableObserver(DurableObserver seen) {
    observer.store(seen);
}

} // namespace testing

} // namespace plat
