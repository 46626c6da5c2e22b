/*
 * Keeps a folder to one holder through an exclusive flock on a file inside it. The open descriptor
 * is the lock: Take stores it in fd_ only on success, and Release closes it.
 */
#include "auditviewer/log_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace mxaudit {

LogFolderLock::Result LogFolderLock::Take(const std::string& folder, const std::string& about,
                                          std::string& holder) {
    Release();
    error_ = 0;
    std::string path = folder + "/" + kLogLockName;
    // No O_TRUNC here: the file may belong to a current holder, whose text must survive for the
    // pread below. O_NOFOLLOW makes a link in this place fail the open.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = errno;
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since pread and close may overwrite errno before the result is chosen.
        int error = errno;
        error_ = error;
        holder.clear();
        char buffer[512];
        ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
        if (got > 0) {
            holder.assign(buffer, static_cast<size_t>(got));
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0'))
                holder.pop_back();
        }
        ::close(fd);
        if (holder.empty())
            holder = "another viewer";
        return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
    }
    // Who holds it, for the viewer that finds it taken; a failed write only makes
    // that message vaguer.
    std::string text = about + "\n";
    // Emptied first, so a shorter text leaves no tail of the previous holder's.
    bool written = ::ftruncate(fd, 0) == 0 &&
                   ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    (void)written;
    fd_ = fd;
    return Result::Held;
}

void LogFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_); // the lock goes with the descriptor
    fd_ = -1;
}

} // namespace mxaudit
