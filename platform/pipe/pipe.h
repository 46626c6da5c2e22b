#pragma once
// Message-mode named pipes over Unix-domain SOCK_SEQPACKET sockets.
//
// A pipe name "\\.\PIPE\NAME" is the socket NAME in the pipe directory. The server
// side has one listening socket and one acceptor thread; each pipe instance takes
// one of a bounded number of slots, waits (blocking) for a client that the acceptor
// hands it, and then reads and writes whole messages with blocking calls. Clients
// accepted before an instance takes them wait in a queue and hold no slot. While
// every slot serves a client the socket refuses connections (ECONNREFUSED), and it
// listens again as soon as a slot frees. Peers are checked by their credentials:
// only our own uid, root and, when a group is configured, that group's members are
// served. A lock file beside the socket keeps the name to one live server.
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/base/export.h"

namespace plat::pipe {

// The result of a read or a write that lost its peer (hang-up, reset, EPIPE).
constexpr int kBrokenPipe = EPIPE;
// The most instances of one pipe name at a time.
constexpr int kMaxInstances = 100;

// Process-wide choices, usually from the program's --pipe-dir and --pipe-group
// options. Empty: not given.
QX_EXPORT void SetPipeDirOption(const std::string& dir);
QX_EXPORT void SetPipeGroupOption(const std::string& group);
// Takes --pipe-dir DIR and --pipe-group NAME (also --opt=value) out of argv, keeping
// the other arguments in order. Returns false when an option lacks its value or
// its value is empty; `problem` then says which, for a person ("bad argument
// '--pipe-dir' (its value is empty)").
QX_EXPORT bool ParsePipeOptions(int& argc, char** argv, std::string* problem = nullptr);

// The pipe directory: the --pipe-dir option, MOXLINE_PIPE_DIR, $XDG_RUNTIME_DIR/moxline,
// else moxline-<uid> under the temporary directory.
QX_EXPORT std::string ResolvePipeDir();
// The group: the --pipe-group option, else MOXLINE_PIPE_GROUP; empty for none.
QX_EXPORT std::string ResolvePipeGroup();

// Forms the socket path of a pipe name. Returns 0, or EINVAL for a name that is not
// "\\.\PIPE\NAME" (case-insensitive prefix) or that holds '/' or "..", or
// ENAMETOOLONG when the path does not fit a socket address.
QX_EXPORT int PipeSocketPath(const std::string& pipeName, const std::string& dir,
                             std::string& path);

// One end of a connection: whole messages in both directions.
class QX_EXPORT PipeEnd {
public:
    explicit PipeEnd(int fd) : fd_(fd) {}
    virtual ~PipeEnd();
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;

    // Reads the next message of at most `capacity` bytes into `buffer` and stores its
    // length in `length`. `buffer` must have room for capacity + 1 bytes: the message
    // is always terminated. A longer message is dropped and the next one is read.
    // Returns 0 (a zero-length message gives length 0), kBrokenPipe once the peer
    // has gone or can send no more and every message it had sent has been read
    // (a hang-up or a reset alike), or another errno.
    int Read(char* buffer, size_t capacity, size_t& length);
    // The same, but a longer message is kept, cut to `capacity` bytes.
    int ReadCut(char* buffer, size_t capacity, size_t& length);
    // The same for a message already queued, without waiting: EAGAIN when none is.
    int ReadQueued(char* buffer, size_t capacity, size_t& length);
    // Reads, in one call, the next message and those already queued behind it, at
    // most `count`: message i goes to buffers + i * stride (room for capacity + 1
    // bytes, terminated as by Read) and its length to lengths[i]; `got` says how
    // many. Waits only for the first. Returns 0, or the result that ended the call
    // (kBrokenPipe after the last message, another errno) with the `got` messages
    // before it read; a failure injected for tests also drops what the call had
    // taken after the message it hits.
    int ReadMany(char* buffers, size_t stride, size_t capacity, size_t* lengths, int count,
                 int& got);
    // Sends one message. Returns 0, kBrokenPipe, or another errno.
    int Write(const void* data, size_t size);

protected:
    virtual int NextReadFailure() { return 0; }
    int fd_;

private:
    int ReceiveMessage(char* buffer, size_t capacity, size_t& length, int flags,
                       bool keepCut = false);
    // What one receive means: kBrokenPipe for the end of the stream (the peer
    // has gone, or can send no more, and nothing is queued), kDropMessage for an
    // overlong message unless `keepCut` (the connection goes on), a failure
    // injected for tests, or 0 when the message is kept (an empty one too).
    static constexpr int kDropMessage = -1;
    int JudgeMessage(const msghdr& msg, size_t length, bool keepCut);
};

// The client side: connects by pipe name, in the resolved directory.
class QX_EXPORT PipeClient : public PipeEnd {
public:
    // Returns null and sets `error` (errno) when it cannot connect.
    static std::unique_ptr<PipeClient> Connect(const std::string& pipeName, int& error);
    // Ends the sending side: the server sees a hang-up, and this side can still read
    // what the server writes until it closes.
    void ShutdownSend();

private:
    using PipeEnd::PipeEnd;
};

// Steps of the server's set-up, for the caller's messages.
enum class SetupStep {
    Ok,
    Path,      // the socket path cannot be formed
    Directory, // the pipe directory cannot be created, or is unsafe
    Modes,     // the modes or the group cannot be set
    Listen,    // bind or listen failed, or a live server holds the name
};

struct SetupResult {
    SetupStep step = SetupStep::Ok;
    int error = 0;
    // What failed, for a person: the folder, file or group, and the cause.
    std::string cause;
};

class PipeServer;

// One pipe instance: holds a slot from its creation until it is destroyed.
class QX_EXPORT PipeInstance : public PipeEnd {
public:
    ~PipeInstance() override;
    // Blocks until a client is handed to this instance. False when the server stops.
    bool WaitForClient();

protected:
    int NextReadFailure() override;

private:
    friend class PipeServer;
    explicit PipeInstance(PipeServer& server) : PipeEnd(-1), server_(server) {}
    PipeServer& server_;
};

class QX_EXPORT PipeServer {
public:
    explicit PipeServer(std::string pipeName, int maxInstances = kMaxInstances);
    ~PipeServer();
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

    // Checks and prepares the directory and takes the name: fails with Listen and
    // EADDRINUSE while a live server holds it. The socket does not exist yet. Done
    // once: a second call gives the first call's result.
    SetupResult Prepare();
    // Prepares (when not done), then creates the listening socket and starts the
    // acceptor. Done once: a second call gives the first call's result.
    SetupResult Open();
    // Creates an instance, taking a slot. Null with EBUSY when every slot is taken,
    // ESHUTDOWN when stopped, ENOTCONN when not open.
    std::unique_ptr<PipeInstance> CreateInstance(int& error);
    // Blocks until a slot is free. False when the server stops.
    bool WaitForFreeSlot();
    // The first step of a clean stop: no client is accepted any more (the socket
    // file goes, and the clients already waiting in its backlog are taken in), and
    // each connected or waiting client can send nothing more, while what it has
    // already sent stays to be read. A read then gives the messages still queued
    // and, after the last, kBrokenPipe; an instance waiting for a client gets one
    // of those still waiting, or none. Nothing when stopped or not open.
    void BeginDrain();
    // Wakes every wait and every blocked read, joins the acceptor and removes the
    // socket file. The instances are destroyed by their owners afterwards.
    void Stop();
    bool Stopping() const;

    const std::string& SocketPath() const { return path_; }
    int SlotsInUse() const;

    // Test side (see testing.h).
    void InjectReadFailure(int error);
    // Accepted clients that no instance has taken yet (test side).
    size_t PendingClients();
    // True while the socket listens for clients (test side).
    bool Listening() const;
    void SetLooseModesForTest(bool loose) { looseModes_ = loose; }

private:
    friend class PipeInstance;
    SetupResult Check();
    // Binds and listens on the socket path, replacing the file there; 0 or errno.
    int Listen();
    void AcceptLoop();
    // Every slot serves a client (the mutex held).
    bool AtLimit() const { return slots_ - unconnected_ >= maxInstances_; }
    // Makes the socket refuse connections when every slot serves (the mutex held).
    void RefuseAtLimit();
    // Moves the clients still queued on the refusing socket to pending_ and closes it.
    void DrainAndClose();
    void Queue(int fd);
    bool PeerAllowed(int fd) const;
    void Release(PipeInstance* instance);
    int TakeReadFailure();

    std::string name_;
    int maxInstances_;
    std::string path_;
    gid_t group_ = 0;
    bool hasGroup_ = false;
    bool looseModes_ = false;
    int listenFd_ = -1;
    int lockFd_ = -1;
    bool ownsSocketFile_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool prepared_ = false;
    SetupResult prepare_;
    bool opened_ = false;
    SetupResult setup_;
    bool refusing_ = false; // the socket is shut for the limit
    bool stopping_ = false;
    bool draining_ = false;     // no more clients are accepted
    bool backlogTaken_ = false; // draining, and the clients of the backlog are queued
    int slots_ = 0;
    int unconnected_ = 0;               // instances without a client yet
    std::deque<PipeInstance*> waiting_; // instances blocked in WaitForClient
    std::deque<int> pending_;           // accepted clients not yet taken by an instance
    std::set<int> connected_;           // descriptors held by instances, for Stop
    std::atomic<int> readFailure_{0};   // read by every read: no lock
    std::thread acceptor_;
};

} // namespace plat::pipe
