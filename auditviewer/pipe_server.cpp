#include "auditviewer/pipe_server.h"

#include <cstring>
#include <system_error>

#include "auditviewer/tracemessage.h"
#include "auditviewer/viewer.h"
#include "platform/base/format.h"
#include "platform/mfc/msgbox.h"

namespace mxaudit {

namespace {

using plat::pipe::kBrokenPipe;
using plat::pipe::SetupStep;

void ShowCreateFailure(int error) {
    char text[128];
    plat::FormatTo(text, sizeof text, "Error return code from CreateNamedPipe = %li.",
                   static_cast<long>(error));
    plat::mfc::MessageBox(text, "Debug Window", plat::mfc::MB_OK | plat::mfc::MB_ICONINFORMATION);
}

void ShowReadFailure(int error) {
    char text[96];
    plat::FormatTo(text, sizeof text, "ReadFile Error in ProcessNamePipe()= %d", error);
    plat::mfc::MessageBox(text, "Debug Information", plat::mfc::MB_OK);
}

bool StartsWith(const char* message, size_t length, const char* word) {
    size_t n = std::strlen(word);
    return length >= n && std::memcmp(message, word, n) == 0;
}

// Hands one message to the views and decides the write-back; the caller holds the
// viewer lock. Returns true when `out` holds a name to write back to the client.
bool Dispatch(PipeConnectionState& state, char* message, size_t length, bool handOver,
              char (&out)[kPipeMessageSize]) {
    ViewerRefs& refs = Refs();
    if (handOver && length > 0 && refs.traceView && refs.auditView) {
        if (StartsWith(message, length, tracemessage::kWord)) {
            // A message too short for a payload gives an empty one.
            char* payload = length > tracemessage::kPayloadStart
                                ? message + tracemessage::kPayloadStart
                                : message + length;
            refs.traceView->AddTraceLine(payload);
        } else if (StartsWith(message, length, "AUDIT")) {
            OnAuditMessage(message);
        }
    }
    if (!refs.treeView)
        return false;
    const char* selected = refs.treeView->SelectedName();
    if (!selected || !*selected)
        return false;
    if (std::strncmp(selected, state.lastNameSent, sizeof state.lastNameSent) == 0)
        return false;
    plat::CopyTo(state.lastNameSent, sizeof state.lastNameSent, selected);
    // Exactly 1000 bytes: the name, then zeros.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, state.lastNameSent, std::strlen(state.lastNameSent));
    return true;
}

} // namespace

void ShowSetupFailure(const plat::pipe::SetupResult& result) {
    char text[128];
    char named[1200];
    const char* caption = "Debug: ProcessNamePipe()";
    unsigned flags = plat::mfc::MB_OK;
    switch (result.step) {
    case SetupStep::Ok:
        return;
    case SetupStep::Path:
        plat::CopyTo(text, sizeof text, "Error in LocalAlloc for pSD");
        break;
    case SetupStep::Directory:
        plat::FormatTo(text, sizeof text, "Error: InitializeSecurityDescriptor() %d", result.error);
        break;
    case SetupStep::Modes:
        plat::FormatTo(text, sizeof text, "Error: SetSecurityDescriptorDacl() %d", result.error);
        break;
    case SetupStep::Listen:
        plat::FormatTo(text, sizeof text, "Error return code from CreateNamedPipe = %li.",
                       static_cast<long>(result.error));
        caption = "Debug Window";
        flags |= plat::mfc::MB_ICONINFORMATION;
        break;
    }
    // The folder, file or group that failed and why, after the message.
    if (result.cause.empty())
        plat::CopyTo(named, sizeof named, text);
    else
        plat::FormatTo(named, sizeof named, "%s; %s", text, result.cause.c_str());
    plat::mfc::MessageBox(named, caption, flags);
}

void StoreClientName(PipeConnectionState& state) {
    plat::CopyTo(state.clientName, sizeof state.clientName, state.receive);
}

void ProcessNamePipe(TracePipeServer& server) {
    plat::pipe::PipeServer& pipe = server.Pipe();
    plat::pipe::SetupResult setup = pipe.Open();
    if (setup.step != SetupStep::Ok) {
        ShowSetupFailure(setup);
        return;
    }

    // Create the instance. While every slot is taken, say so once and wait, blocking,
    // for a slot to free; then a listening instance exists again.
    std::unique_ptr<plat::pipe::PipeInstance> instance;
    bool reported = false;
    for (;;) {
        int error = 0;
        instance = pipe.CreateInstance(error);
        if (instance)
            break;
        if (error != EBUSY)
            return; // stopped
        if (!reported) {
            ShowCreateFailure(error);
            reported = true;
        }
        if (!pipe.WaitForFreeSlot())
            return;
    }
    if (!instance->WaitForClient())
        return;

    // The next instance listens as soon as this client is connected, so that a
    // client that stays silent keeps no one else out.
    server.StartPipeThread();

    auto state = std::make_unique<PipeConnectionState>();
    size_t length = 0;
    // The first message is the client's name, whatever its length: one too long
    // for a message is kept cut, as every name is, so that the next message is
    // read as the first trace line.
    int error = instance->ReadCut(state->receive, kPipeMessageSize, length);
    if (error == 0)
        StoreClientName(*state);

    char out[kPipeMessageSize];
    bool writeBack = true;
    // A client that has closed after its last sends cannot take a write-back, but
    // what it sent before is still read to the end.
    auto writeOut = [&] {
        if (writeBack && instance->Write(out, sizeof out) == kBrokenPipe)
            writeBack = false;
    };
    for (;;) {
        // The next message and those the client has already queued behind it come
        // in one read, and are handed over together: the lock is taken once for
        // them, and they stay in their order.
        int count = 0;
        int later = instance->ReadMany(&state->batch[0][0], sizeof state->batch[0],
                                       kPipeMessageSize, state->lengths, kHandOverBatch, count);
        if (count == 0) {
            error = later;
            // A client that has hung up gets nothing more: a write would reach only
            // a half-closed socket of a client that sent no further message.
            if (error == kBrokenPipe)
                break;
            ShowReadFailure(error);
            bool pending = false;
            {
                plat::CriticalSectionLock lock(ViewerLock());
                pending = Dispatch(*state, state->receive, 0, false, out);
            }
            if (pending)
                writeOut();
            break;
        }
        // While another thread holds the viewer lock, what this client queues
        // meanwhile is read too and joins the hand-over.
        plat::CriticalSection& viewer = ViewerLock();
        while (!viewer.TryLock()) {
            if (count < kHandOverBatch && later == 0) {
                later = instance->ReadQueued(state->batch[count], kPipeMessageSize,
                                             state->lengths[count]);
                if (later == 0) {
                    ++count;
                    continue;
                }
                if (later == EAGAIN)
                    later = 0;
            }
            viewer.Lock();
            break;
        }
        // The write-back follows each message as the selection then stands; while
        // the lock is held only an audit record can change it (by clearing it), so
        // at most one name per batch is to be written.
        bool pending = false;
        for (int i = 0; i < count; ++i)
            if (Dispatch(*state, state->batch[i], state->lengths[i], true, out))
                pending = true;
        if (later != 0 && later != kBrokenPipe && Dispatch(*state, state->receive, 0, false, out))
            pending = true;
        viewer.Unlock();
        if (pending)
            writeOut();
        if (later == kBrokenPipe)
            break;
        if (later != 0) {
            ShowReadFailure(later);
            break;
        }
    }
}

// --- TracePipeServer ---------------------------------------------------------

TracePipeServer::TracePipeServer(int maxInstances) : pipe_(kTracePipeName, maxInstances) {}

TracePipeServer::~TracePipeServer() {
    Stop();
}

bool TracePipeServer::Start() {
    return StartPipeThread();
}

bool TracePipeServer::StartPipeThread() {
    int error = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        auto self = running_.emplace(running_.end());
        try {
            if (failStarts_ > 0) {
                --failStarts_;
                throw std::system_error(EAGAIN, std::generic_category());
            }
            // The body cannot reach ThreadEnded before the handle is stored: that
            // needs the lock held here.
            *self = std::thread([this, self] {
                ProcessNamePipe(*this);
                ThreadEnded(self);
            });
            startMissing_ = false;
            startFailureShown_ = false;
            return true;
        } catch (const std::system_error& failure) {
            // At the process's thread limit: as with a full table of instances, the
            // clients being served go on, and the next thread to end tries again.
            running_.erase(self);
            startMissing_ = true;
            if (startFailureShown_)
                return false;
            startFailureShown_ = true;
            error = failure.code().value();
        }
    }
    ShowCreateFailure(error);
    return false;
}

void TracePipeServer::FailThreadStartsForTest(int count) {
    std::lock_guard lock(mutex_);
    failStarts_ = count;
}

void TracePipeServer::ThreadEnded(std::list<std::thread>::iterator self) {
    std::thread previous;
    bool retry = false;
    {
        std::lock_guard lock(mutex_);
        retry = startMissing_ && !stopping_;
        previous = std::move(ended_);
        ended_ = std::move(*self);
        running_.erase(self);
        if (running_.empty() && !retry)
            allEnded_.notify_all();
    }
    // A pipe thread that could not start is started now that one has freed.
    if (retry && !StartPipeThread()) {
        std::lock_guard lock(mutex_);
        if (running_.empty())
            allEnded_.notify_all();
    }
    // The previous thread has left the lock for good; joining it is immediate.
    if (previous.joinable())
        previous.join();
}

void TracePipeServer::Stop(std::chrono::milliseconds drainTime) {
    // First what the clients have sent: each thread reads its client's queue to
    // the end and ends, and the threads that take the last waiting clients too.
    pipe_.BeginDrain();
    {
        std::unique_lock lock(mutex_);
        allEnded_.wait_for(lock, drainTime, [&] { return running_.empty(); });
        stopping_ = true;
    }
    // Then whatever still runs (a client that reads no write-back, a drain past
    // its time) is woken and ends.
    pipe_.Stop();
    std::thread last;
    {
        std::unique_lock lock(mutex_);
        allEnded_.wait(lock, [&] { return running_.empty(); });
        last = std::move(ended_);
    }
    if (last.joinable())
        last.join();
}

size_t TracePipeServer::RunningThreads() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

} // namespace mxaudit
