/*
 * Keeps one folder lock for the whole process, shared by the calls that take, release and query
 * it.
 */
#include "config/model/definitions/projectlock.h"

#include "config/model/context/sharedops.h"
#include "config/model/loader/commdat_loader.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/file.h"

namespace {

plat::FolderLock& ProjectLock() {
    static plat::FolderLock lock;
    return lock;
}

} // namespace

bool LockProjectFolder() {
    char folder[kMaxDirPath] = {};
    if (!qxGetDir(kDirProject, folder, 0) || folder[0] == '\0')
        return true;
    // Only kBusy refuses the start, so true does not prove that the lock is held;
    // ProjectLockCovers tells that.
    if (ProjectLock().TryLock(folder) != plat::FolderLock::Result::kBusy)
        return true;
    RecordOwnError(kProjectInUseEntry, folder);
    Trace(kCommDatTraceMask, "%s : %s", kProjectInUseEntry, folder);
    return false;
}

void UnlockProjectFolder() {
    ProjectLock().Unlock();
}

bool ProjectLockCovers(const std::string& folder) {
    return ProjectLock().Holds(folder);
}
