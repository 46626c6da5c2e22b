#include "platform/pipe/pipe.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace plat::pipe {

namespace {

std::mutex optionsMutex;
std::string dirOption;
std::string groupOption;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int RetryClose(int fd) {
    return fd >= 0 ? ::close(fd) : 0;
}

// Message sockets report a peer that went away as a reset or a broken pipe.
int MapError(int error) {
    return (error == ECONNRESET || error == EPIPE) ? kBrokenPipe : error;
}

// Every message received carries its sender's credentials (SO_PASSCRED), an empty
// one too, while the end of the stream carries none: that tells the two apart,
// whatever is still queued and whether the peer has closed. The room is for the
// credentials alone, so that no descriptor a peer sends is ever taken in.
constexpr size_t kControlRoom = CMSG_SPACE(sizeof(ucred));

void PassCredentials(int fd) {
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
}

// A receive that gave 0 bytes and no control message found the end of the stream.
bool EndOfStream(const msghdr& msg, size_t length) {
    return length == 0 && msg.msg_controllen == 0;
}

// A peer that closed with our write-back unread makes the next receive report a
// reset, once; the messages it had sent before stay queued behind it and are read
// to the end like those of a hang-up.
bool RetryReceive(int error) {
    return error == EINTR || error == ECONNRESET;
}

} // namespace

void SetPipeDirOption(const std::string& dir) {
    std::lock_guard lock(optionsMutex);
    dirOption = dir;
}

void SetPipeGroupOption(const std::string& group) {
    std::lock_guard lock(optionsMutex);
    groupOption = group;
}

bool ParsePipeOptions(int& argc, char** argv, std::string* problem) {
    auto bad = [&](const std::string& arg, const char* why) {
        if (problem)
            *problem = "bad argument '" + arg + "' (" + why + ")";
        return false;
    };
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool isDir = arg == "--pipe-dir" || arg.rfind("--pipe-dir=", 0) == 0;
        bool isGroup = arg == "--pipe-group" || arg.rfind("--pipe-group=", 0) == 0;
        if (!isDir && !isGroup) {
            argv[out++] = argv[i];
            continue;
        }
        std::string value;
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else {
            if (i + 1 >= argc)
                return bad(arg, "it needs a value");
            value = argv[++i];
        }
        // An empty value (an unset variable in a script) would mean the default
        // folder or group: another viewer's.
        if (value.empty())
            return bad(arg, "its value is empty");
        if (isDir)
            SetPipeDirOption(value);
        else
            SetPipeGroupOption(value);
    }
    argc = out;
    argv[out] = nullptr;
    return true;
}

std::string ResolvePipeDir() {
    {
        std::lock_guard lock(optionsMutex);
        if (!dirOption.empty())
            return dirOption;
    }
    std::string dir = Env("MOXLINE_PIPE_DIR");
    if (!dir.empty())
        return dir;
    std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/moxline";
    std::string tmp = Env("TMPDIR");
    if (tmp.empty())
        tmp = "/tmp";
    return tmp + "/moxline-" + std::to_string(::geteuid());
}

std::string ResolvePipeGroup() {
    {
        std::lock_guard lock(optionsMutex);
        if (!groupOption.empty())
            return groupOption;
    }
    return Env("MOXLINE_PIPE_GROUP");
}

int PipeSocketPath(const std::string& pipeName, const std::string& dir, std::string& path) {
    static const char prefix[] = "\\\\.\\PIPE\\";
    const size_t prefixLength = sizeof prefix - 1;
    if (pipeName.size() <= prefixLength ||
        ::strncasecmp(pipeName.c_str(), prefix, prefixLength) != 0)
        return EINVAL;
    std::string name = pipeName.substr(prefixLength);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
        return EINVAL;
    if (dir.empty())
        return EINVAL;
    std::string full = dir + "/" + name;
    if (full.size() >= sizeof(sockaddr_un{}.sun_path))
        return ENAMETOOLONG;
    path = full;
    return 0;
}

// --- PipeEnd ---------------------------------------------------------------

PipeEnd::~PipeEnd() {
    RetryClose(fd_);
}

int PipeEnd::Read(char* buffer, size_t capacity, size_t& length) {
    return ReceiveMessage(buffer, capacity, length, 0);
}

int PipeEnd::ReadCut(char* buffer, size_t capacity, size_t& length) {
    return ReceiveMessage(buffer, capacity, length, 0, true);
}

int PipeEnd::ReadQueued(char* buffer, size_t capacity, size_t& length) {
    int error = ReceiveMessage(buffer, capacity, length, MSG_DONTWAIT);
    return error == EWOULDBLOCK ? EAGAIN : error;
}

int PipeEnd::JudgeMessage(const msghdr& msg, size_t length, bool keepCut) {
    if (EndOfStream(msg, length))
        return kBrokenPipe; // nothing is queued any more
    if ((msg.msg_flags & MSG_TRUNC) && !keepCut)
        return kDropMessage; // longer than a message may be
    return NextReadFailure();
}

int PipeEnd::ReceiveMessage(char* buffer, size_t capacity, size_t& length, int flags,
                            bool keepCut) {
    length = 0;
    buffer[0] = '\0';
    alignas(cmsghdr) char control[kControlRoom];
    for (;;) {
        iovec io{buffer, capacity};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t got = ::recvmsg(fd_, &msg, flags | MSG_CMSG_CLOEXEC);
        if (got < 0) {
            if (RetryReceive(errno))
                continue;
            return MapError(errno);
        }
        // Cut, a message is what was received of it.
        const int judged = JudgeMessage(msg, static_cast<size_t>(got), keepCut);
        if (judged == kDropMessage)
            continue;
        if (judged != 0)
            return judged;
        length = static_cast<size_t>(got);
        buffer[length] = '\0';
        return 0;
    }
}

int PipeEnd::ReadMany(char* buffers, size_t stride, size_t capacity, size_t* lengths,
                      int count, int& got) {
    got = 0;
    if (count <= 0)
        return 0;
    constexpr int kMost = 64;
    if (count > kMost)
        count = kMost;
    mmsghdr headers[kMost];
    iovec io[kMost];
    alignas(cmsghdr) char control[kMost][kControlRoom];
    for (;;) {
        for (int i = 0; i < count; ++i) {
            io[i] = iovec{buffers + static_cast<size_t>(i) * stride, capacity};
            headers[i] = mmsghdr{};
            headers[i].msg_hdr.msg_iov = &io[i];
            headers[i].msg_hdr.msg_iovlen = 1;
            headers[i].msg_hdr.msg_control = control[i];
            headers[i].msg_hdr.msg_controllen = sizeof control[i];
        }
        // Blocks for the first message only; a failure after some messages shows
        // at the next call. At the end of the stream the rest of the entries each
        // read as an end (0 bytes, no credentials).
        int received = ::recvmmsg(fd_, headers, static_cast<unsigned>(count),
                                  MSG_WAITFORONE | MSG_CMSG_CLOEXEC, nullptr);
        if (received < 0) {
            if (RetryReceive(errno))
                continue;
            return MapError(errno);
        }
        // The messages are kept in place, closing the gaps of the dropped ones.
        for (int i = 0; i < received; ++i) {
            const size_t length = headers[i].msg_len;
            const int judged = JudgeMessage(headers[i].msg_hdr, length, false);
            if (judged == kDropMessage)
                continue;
            if (judged != 0)
                return judged;
            char* to = buffers + static_cast<size_t>(got) * stride;
            if (got != i)
                std::memcpy(to, buffers + static_cast<size_t>(i) * stride, length);
            to[length] = '\0';
            lengths[got++] = length;
        }
        if (got > 0)
            return 0;
        // Only overlong messages: the next ones are waited for.
    }
}

int PipeEnd::Write(const void* data, size_t size) {
    for (;;) {
        ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (sent >= 0)
            return 0;
        if (errno != EINTR)
            return MapError(errno);
    }
}

// --- PipeClient --------------------------------------------------------------

std::unique_ptr<PipeClient> PipeClient::Connect(const std::string& pipeName, int& error) {
    std::string path;
    error = PipeSocketPath(pipeName, ResolvePipeDir(), path);
    if (error)
        return nullptr;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == EINTR)
            continue;
        error = errno;
        ::close(fd);
        return nullptr;
    }
    PassCredentials(fd);
    error = 0;
    return std::unique_ptr<PipeClient>(new PipeClient(fd));
}

void PipeClient::ShutdownSend() {
    ::shutdown(fd_, SHUT_WR);
}

// --- PipeInstance ------------------------------------------------------------

PipeInstance::~PipeInstance() {
    server_.Release(this);
}

bool PipeInstance::WaitForClient() {
    std::unique_lock lock(server_.mutex_);
    if (fd_ >= 0)
        return true;
    for (;;) {
        // A queued client that has already hung up with nothing left to read is
        // dropped rather than served; one that wrote its messages before hanging
        // up is served, so that what it sent is not lost.
        while (!server_.pending_.empty()) {
            int fd = server_.pending_.front();
            server_.pending_.pop_front();
            pollfd p{fd, POLLIN | POLLRDHUP, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) &&
                !(p.revents & POLLIN)) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            server_.connected_.insert(fd_);
            --server_.unconnected_;
            server_.changed_.notify_all(); // room in the queue
            server_.RefuseAtLimit();
            return true;
        }
        // Once the drain has taken in the backlog, no client comes after those.
        if (server_.stopping_ || server_.backlogTaken_)
            return false;
        server_.waiting_.push_back(this);
        server_.changed_.wait(
            lock, [&] { return fd_ >= 0 || server_.stopping_ || server_.backlogTaken_; });
        std::erase(server_.waiting_, this);
        if (fd_ >= 0)
            return !server_.stopping_;
    }
}

int PipeInstance::NextReadFailure() {
    return server_.TakeReadFailure();
}

// --- PipeServer --------------------------------------------------------------

PipeServer::PipeServer(std::string pipeName, int maxInstances)
    : name_(std::move(pipeName)), maxInstances_(maxInstances) {}

PipeServer::~PipeServer() {
    Stop();
}

SetupResult PipeServer::Prepare() {
    std::lock_guard lock(mutex_);
    if (!prepared_) {
        prepared_ = true;
        prepare_ = Check();
    }
    return prepare_;
}

SetupResult PipeServer::Open() {
    SetupResult prepared = Prepare();
    std::lock_guard lock(mutex_);
    if (opened_)
        return setup_;
    opened_ = true;
    setup_ = prepared;
    if (setup_.step != SetupStep::Ok)
        return setup_;
    if (int error = Listen()) {
        setup_ = SetupResult{SetupStep::Listen, error,
                             "the socket " + path_ + " cannot be made: " + std::strerror(error)};
        return setup_;
    }
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return setup_;
}

namespace {

SetupResult Fail(SetupStep step, int error, std::string cause) {
    return SetupResult{step, error ? error : EINVAL, std::move(cause)};
}

// "WHAT: the system's text of the error".
std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

std::string Mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

// An existing pipe directory is used only when it is a real directory of ours with
// exactly the modes (and group) that we would give it. Returns 0, or the error
// with its cause.
int CheckDirectory(const std::string& dir, mode_t mode, bool hasGroup, gid_t group,
                   const std::string& groupName, std::string& cause) {
    struct stat st {};
    const std::string folder = "the pipe folder " + dir;
    if (::lstat(dir.c_str(), &st) != 0) {
        int error = errno;
        cause = Because(folder + " cannot be read", error);
        return error;
    }
    if (!S_ISDIR(st.st_mode)) {
        cause = folder + " is not a folder";
        return ENOTDIR;
    }
    if (st.st_uid != ::geteuid()) {
        cause = folder + " belongs to another user";
        return EPERM;
    }
    if ((st.st_mode & 07777) != mode) {
        cause = folder + " has the mode " + Mode(st.st_mode & 07777) + ", not " + Mode(mode);
        return EPERM;
    }
    if (hasGroup && st.st_gid != group) {
        cause = folder + " is not of the group " + groupName;
        return EPERM;
    }
    return 0;
}

} // namespace

SetupResult PipeServer::Check() {
    std::string dir = ResolvePipeDir();
    if (int error = PipeSocketPath(name_, dir, path_)) {
        if (error == ENAMETOOLONG)
            return Fail(SetupStep::Path, error,
                        "the pipe folder " + dir + " is too long a path for a socket");
        return Fail(SetupStep::Path, error,
                    dir.empty() ? "no pipe folder" : "the pipe name " + name_ + " is not valid");
    }

    std::string groupName = ResolvePipeGroup();
    if (!groupName.empty()) {
        std::vector<char> buffer(16384);
        group grp{};
        group* found = nullptr;
        int error = ::getgrnam_r(groupName.c_str(), &grp, buffer.data(), buffer.size(), &found);
        if (error || !found)
            return Fail(SetupStep::Modes, error ? error : ENOENT,
                        error ? Because("the pipe group " + groupName + " cannot be looked up", error)
                              : "there is no group " + groupName + " (the pipe group)");
        group_ = found->gr_gid;
        hasGroup_ = true;
    }
    const mode_t dirMode = looseModes_ ? 0755 : hasGroup_ ? 0750 : 0700;
    const std::string folder = "the pipe folder " + dir;

    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return Fail(SetupStep::Directory, errno, Because(folder + " cannot be read", errno));
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(SetupStep::Directory, errno, Because(folder + " cannot be created", errno));
        // The directory is ours and closed to others; now give it its modes.
        if (hasGroup_ && ::chown(dir.c_str(), static_cast<uid_t>(-1), group_) != 0)
            return Fail(SetupStep::Modes, errno,
                        Because(folder + " cannot be given the group " + groupName, errno));
        if (::chmod(dir.c_str(), dirMode) != 0)
            return Fail(SetupStep::Modes, errno,
                        Because(folder + " cannot be given the mode " + Mode(dirMode), errno));
    }
    std::string cause;
    if (int error = CheckDirectory(dir, dirMode, hasGroup_, group_, groupName, cause))
        return Fail(SetupStep::Directory, error, cause);

    // The lock file keeps the name to one live server, also while that server's
    // socket refuses clients at its limit.
    std::string lockPath = path_ + ".lock";
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return Fail(SetupStep::Listen, errno,
                    Because("the pipe's lock file " + lockPath + " cannot be opened", errno));
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(lockFd);
        if (error == EWOULDBLOCK)
            return Fail(SetupStep::Listen, EADDRINUSE, "another server serves " + path_);
        return Fail(SetupStep::Listen, error,
                    Because("the pipe's lock file " + lockPath + " cannot be locked", error));
    }
    lockFd_ = lockFd;

    // A socket file of ours is stale now that we hold the name; anything else is
    // left alone and the name is refused.
    if (::lstat(path_.c_str(), &st) == 0 && (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()))
        return Fail(SetupStep::Listen, EEXIST,
                    path_ + " exists and is not a socket of this user's");
    return SetupResult{};
}

int PipeServer::Listen() {
    const mode_t sockMode = looseModes_ ? 0666 : hasGroup_ ? 0660 : 0600;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        return errno;
    ownsSocketFile_ = false;
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    ownsSocketFile_ = true;
    if ((hasGroup_ && ::chown(path_.c_str(), static_cast<uid_t>(-1), group_) != 0) ||
        ::chmod(path_.c_str(), sockMode) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(path_.c_str());
        ownsSocketFile_ = false;
        return error;
    }
    listenFd_ = fd;
    return 0;
}

bool PipeServer::PeerAllowed(int fd) const {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    if (cred.uid == 0 || cred.uid == ::geteuid())
        return true;
    if (!hasGroup_)
        return false;
    if (cred.gid == group_)
        return true;
    // Members of the group by their supplementary groups.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(cred.uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    int count = 64;
    std::vector<gid_t> groups(count);
    if (::getgrouplist(found->pw_name, cred.gid, groups.data(), &count) < 0) {
        groups.resize(count);
        if (::getgrouplist(found->pw_name, cred.gid, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[i] == group_)
            return true;
    return false;
}

void PipeServer::Queue(int fd) {
    PassCredentials(fd); // also for what the client queued before this
    if (!waiting_.empty()) {
        PipeInstance* instance = waiting_.front();
        waiting_.pop_front();
        instance->fd_ = fd;
        connected_.insert(fd);
        --unconnected_;
        changed_.notify_all();
        RefuseAtLimit();
    } else {
        pending_.push_back(fd); // waits its turn, holding no slot
    }
}

void PipeServer::RefuseAtLimit() {
    // Shutting the listening socket makes connect() fail at once, while the clients
    // that connected before stay queued on it; the acceptor then takes them.
    if (AtLimit() && !refusing_ && listenFd_ >= 0) {
        refusing_ = true;
        ::shutdown(listenFd_, SHUT_RD);
    }
}

void PipeServer::DrainAndClose() {
    int flags = ::fcntl(listenFd_, F_GETFL);
    ::fcntl(listenFd_, F_SETFL, flags | O_NONBLOCK);
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        if (!PeerAllowed(fd))
            ::close(fd);
        else
            Queue(fd);
    }
    // The socket file stays: connections to it are refused until Listen replaces it.
    ::close(listenFd_);
    listenFd_ = -1;
}

void PipeServer::AcceptLoop() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // While every slot serves, or enough clients wait already, the rest wait
            // in the socket's own backlog or are refused.
            changed_.wait(lock, [&] {
                return stopping_ || draining_ ||
                       (!AtLimit() && pending_.size() < size_t(maxInstances_));
            });
            if (stopping_ || draining_)
                return;
            if (listenFd_ < 0) {
                if (Listen() != 0)
                    return; // the name cannot be served again
                refusing_ = false;
            }
        }
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            std::lock_guard lock(mutex_);
            if (stopping_ || draining_)
                return;
            if (refusing_) {
                DrainAndClose();
                continue;
            }
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                continue; // out of resources for now; the client stays in the backlog
            return;
        }
        // Anyone but the permitted users is closed at once, without taking a slot.
        if (!PeerAllowed(fd)) {
            ::close(fd);
            continue;
        }
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        Queue(fd); // accepted while the drain began: kept, and drained with the rest
        if (draining_)
            return;
    }
}

std::unique_ptr<PipeInstance> PipeServer::CreateInstance(int& error) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        error = ESHUTDOWN;
        return nullptr;
    }
    if (!opened_ || setup_.step != SetupStep::Ok) {
        error = ENOTCONN;
        return nullptr;
    }
    if (slots_ >= maxInstances_) {
        error = EBUSY;
        return nullptr;
    }
    ++slots_;
    ++unconnected_;
    error = 0;
    return std::unique_ptr<PipeInstance>(new PipeInstance(*this));
}

bool PipeServer::WaitForFreeSlot() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || slots_ < maxInstances_; });
    return !stopping_;
}

void PipeServer::Release(PipeInstance* instance) {
    std::lock_guard lock(mutex_);
    std::erase(waiting_, instance);
    if (instance->fd_ >= 0) {
        connected_.erase(instance->fd_);
        ::close(instance->fd_);
        instance->fd_ = -1;
    } else {
        --unconnected_;
    }
    --slots_;
    changed_.notify_all();
}

void PipeServer::BeginDrain() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || draining_ || !opened_ || setup_.step != SetupStep::Ok)
            return;
        draining_ = true;
        // Wakes the acceptor, whether it waits in accept or for a free slot.
        if (listenFd_ >= 0)
            ::shutdown(listenFd_, SHUT_RD);
        changed_.notify_all();
    }
    if (acceptor_.joinable())
        acceptor_.join();
    std::lock_guard lock(mutex_);
    // The clients whose connect succeeded before the stop are taken in: what they
    // sent is read like the rest.
    if (listenFd_ >= 0)
        DrainAndClose();
    backlogTaken_ = true;
    if (ownsSocketFile_) {
        ::unlink(path_.c_str());
        ownsSocketFile_ = false;
    }
    // A client's further sends fail (EPIPE), what it sent before stays queued.
    for (int fd : connected_)
        ::shutdown(fd, SHUT_RD);
    for (int fd : pending_)
        ::shutdown(fd, SHUT_RD);
    changed_.notify_all();
}

void PipeServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
        if (listenFd_ >= 0)
            ::shutdown(listenFd_, SHUT_RDWR);
        for (int fd : connected_)
            ::shutdown(fd, SHUT_RDWR);
        for (int fd : pending_)
            ::close(fd);
        pending_.clear();
        changed_.notify_all();
    }
    if (acceptor_.joinable())
        acceptor_.join();
    RetryClose(listenFd_);
    listenFd_ = -1;
    if (ownsSocketFile_) {
        ::unlink(path_.c_str());
        ownsSocketFile_ = false;
    }
    // The lock file stays in the private folder; removing it could let two servers
    // lock two different files of the same name.
    RetryClose(lockFd_);
    lockFd_ = -1;
}

bool PipeServer::Listening() const {
    std::lock_guard lock(mutex_);
    return listenFd_ >= 0 && !refusing_ && !stopping_;
}

bool PipeServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

int PipeServer::SlotsInUse() const {
    std::lock_guard lock(mutex_);
    return slots_;
}

size_t PipeServer::PendingClients() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void PipeServer::InjectReadFailure(int error) {
    readFailure_.store(error);
}

int PipeServer::TakeReadFailure() {
    if (readFailure_.load(std::memory_order_relaxed) == 0)
        return 0;
    return readFailure_.exchange(0);
}

} // namespace plat::pipe
