#pragma once
// The server end of the trace pipe "\\.\PIPE\MXTRACE": one thread per client plus
// one thread waiting for the next client.
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/pipe/pipe.h"

namespace mxaudit {

constexpr char kTracePipeName[] = "\\\\.\\PIPE\\MXTRACE";
// Pipe messages are at most this long; the write-back is exactly this long.
constexpr size_t kPipeMessageSize = 1000;
// The client name is kept cut to this many characters.
constexpr size_t kClientNameLength = 27;

class TracePipeServer;

// The most messages of one client handed over under one taking of the viewer lock.
constexpr int kHandOverBatch = 64;

// State of one connection, private to its thread.
struct PipeConnectionState {
    char receive[kPipeMessageSize + 1] = {}; // room for the terminator
    // Messages read together, handed over under one taking of the viewer lock.
    char batch[kHandOverBatch][kPipeMessageSize + 1] = {};
    size_t lengths[kHandOverBatch] = {};
    char clientName[kClientNameLength + 1] = {};
    char lastNameSent[kPipeMessageSize] = {};
};

// Shows the message of a failed set-up step of the pipe; nothing for Ok.
void ShowSetupFailure(const plat::pipe::SetupResult& result);

// Keeps the first message of a connection as its client name, cut to 27 characters.
void StoreClientName(PipeConnectionState& state);

// The routine of a pipe thread: sets up the pipe (once), creates an instance, waits
// for its client, starts the next pipe thread, then serves the client until it
// leaves or the server stops.
void ProcessNamePipe(TracePipeServer& server);

// Starts the first pipe thread and, at stop, wakes and joins every pipe thread.
// A thread that ends is joined by the next one to end (or by Stop), so no list of
// finished threads grows.
class TracePipeServer {
public:
    explicit TracePipeServer(int maxInstances = plat::pipe::kMaxInstances);
    ~TracePipeServer();
    TracePipeServer(const TracePipeServer&) = delete;
    TracePipeServer& operator=(const TracePipeServer&) = delete;

    // Starts the first pipe thread. False when stopped.
    bool Start();
    // Stops accepting clients and lets each pipe thread read and hand over what its
    // client had already sent, for at most `drainTime`; then stops the pipe, wakes
    // every thread, joins them all and removes the socket.
    void Stop(std::chrono::milliseconds drainTime = kDrainTime);
    // How long a stop lets the clients' queued messages be read, at most.
    static constexpr std::chrono::milliseconds kDrainTime{1500};

    plat::pipe::PipeServer& Pipe() { return pipe_; }
    // Starts a pipe thread running ProcessNamePipe. False when stopping, or when the
    // thread cannot start: then its message is shown, once until a start succeeds,
    // and the next pipe thread to end starts it again, so that a listening
    // instance exists again once threads free up.
    bool StartPipeThread();
    // Test side: the next `count` thread starts fail as at the process limit.
    void FailThreadStartsForTest(int count);
    // The number of pipe threads not yet ended.
    size_t RunningThreads() const;

private:
    void ThreadEnded(std::list<std::thread>::iterator self);
    void StartFailed(int error);

    plat::pipe::PipeServer pipe_;
    mutable std::mutex mutex_;
    std::condition_variable allEnded_;
    bool stopping_ = false;
    std::list<std::thread> running_;
    std::thread ended_;         // the last thread that ended, joined by the next one
    bool startMissing_ = false; // a thread could not start: retried at the next end
    bool startFailureShown_ = false;
    int failStarts_ = 0;
};

} // namespace mxaudit
