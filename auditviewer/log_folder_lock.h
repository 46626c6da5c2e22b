#pragma once
// One log folder, one viewer: a running viewer holds an advisory lock on a file in
// its log folder for its whole run, and writes there who holds it, so that a
// second viewer started in the same working folder (with another pipe folder) is
// refused before it rotates or writes any log.
#include <string>

namespace mxaudit {

constexpr char kLogLockName[] = "MxAudit.LCK";

class LogFolderLock {
public:
    enum class Result {
        Held,        // ours until Release
        Busy,        // another viewer holds it: `holder` says who
        Unavailable, // no lock file can be made or locked there (no folder, no rights):
                     // another viewer may be logging there unlocked
    };
    LogFolderLock() = default;
    ~LogFolderLock() { Release(); }
    LogFolderLock(const LogFolderLock&) = delete;
    LogFolderLock& operator=(const LogFolderLock&) = delete;

    // Takes the lock of `folder` and writes `about` (who we are) into its file.
    // The file is left in place at the end: removing it could let two viewers lock
    // two different files of the same name.
    Result Take(const std::string& folder, const std::string& about, std::string& holder);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // Why the last Take gave Unavailable (errno).
    int Error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace mxaudit
