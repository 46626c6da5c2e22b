#pragma once
// What a test puts where a program writes a file, to see that the program
// leaves it as it is: a FIFO, a folder or a socket, made in the test's own
// folder; and the kind of file a name stands for.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace qxtest {

// Makes a "fifo", a "folder" or a "socket" (bound, then closed: the name
// stays) at `path`. False when it cannot be made or the kind is none of these.
inline bool MakeSpecialFile(const std::string& path, const std::string& kind) {
    if (kind == "fifo")
        return mkfifo(path.c_str(), 0600) == 0;
    if (kind == "folder")
        return mkdir(path.c_str(), 0700) == 0;
    if (kind != "socket")
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The kind of file `path` names, a link itself (S_IFREG, S_IFLNK...), or 0
// when nothing is there.
inline mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

} // namespace qxtest
