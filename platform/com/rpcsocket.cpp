#include "platform/com/rpcsocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/com/ndr.h"
#include "platform/com/psfactory.h"
#include "platform/com/psregistry.h"

namespace com {
namespace {

constexpr size_t kRequestHeader = 32; // call id, object id, IID, method
constexpr size_t kReplyHeader = 8;    // call id, status
// After an accept that failed for lack of descriptors or memory, the server
// waits this long before it tries again (a stop ends the wait).
constexpr int kAcceptBackoffMs = 100;

std::atomic<uint32_t> callTimeoutMs{30000};

using Clock = std::chrono::steady_clock;

// The deadline of a call that starts now.
Clock::time_point CallDeadline() {
    return Clock::now() + std::chrono::milliseconds(RpcCallTimeout());
}

// A lock that a call waits for until its deadline. Made of a mutex and a condition
// variable rather than std::timed_mutex, whose timed wait the thread sanitizer of
// this tool chain does not see (it then reports every unlock that follows one).
class DeadlineMutex {
public:
    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        free_.wait(guard, [this] { return !held_; });
        held_ = true;
    }
    bool try_lock() {
        std::lock_guard<std::mutex> guard(mutex_);
        if (held_)
            return false;
        held_ = true;
        return true;
    }
    bool try_lock_until(Clock::time_point deadline) {
        std::unique_lock<std::mutex> guard(mutex_);
        if (!free_.wait_until(guard, deadline, [this] { return !held_; }))
            return false;
        held_ = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            held_ = false;
        }
        free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool held_ = false;
};

// The milliseconds left before `deadline` for poll: -1 without a deadline.
int PollWait(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left.count(), 1 << 30));
}

enum class Io { Done, Closed, TimedOut };

// Waits until `fd` is ready for `events` or the deadline passes.
Io WaitReady(int fd, short events, const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return Io::Done; // the blocking call itself waits
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, PollWait(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Io::Closed;
        return n == 0 ? Io::TimedOut : Io::Done;
    }
}

Io WriteAll(int fd, const uint8_t* data, size_t size,
            const std::optional<Clock::time_point>& deadline = std::nullopt) {
    while (size) {
        if (Io ready = WaitReady(fd, POLLOUT, deadline); ready != Io::Done)
            return ready;
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL | (deadline ? MSG_DONTWAIT : 0));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Io::Closed;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return Io::Done;
}

Io ReadAll(int fd, uint8_t* data, size_t size,
           const std::optional<Clock::time_point>& deadline = std::nullopt) {
    while (size) {
        if (Io ready = WaitReady(fd, POLLIN, deadline); ready != Io::Done)
            return ready;
        ssize_t n = recv(fd, data, size, deadline ? MSG_DONTWAIT : 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Io::Closed;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return Io::Done;
}

enum class FrameRead { Ok, Closed, TooLarge, TimedOut, Cut };

// Reads one frame. TimedOut when not one byte of it came before the deadline,
// Cut when it stopped in the middle (the stream is out of step then).
FrameRead ReadFrame(int fd, std::vector<uint8_t>& frame,
                    const std::optional<Clock::time_point>& deadline = std::nullopt) {
    uint8_t prefix[4];
    if (Io io = WaitReady(fd, POLLIN, deadline); io != Io::Done)
        return io == Io::TimedOut ? FrameRead::TimedOut : FrameRead::Closed;
    if (Io io = ReadAll(fd, prefix, 4, deadline); io != Io::Done)
        return io == Io::TimedOut ? FrameRead::Cut : FrameRead::Closed;
    uint32_t length =
        prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (uint32_t(prefix[3]) << 24);
    if (length > kMaxFrameSize)
        return FrameRead::TooLarge;
    frame.resize(length);
    if (Io io = ReadAll(fd, frame.data(), length, deadline); io != Io::Done)
        return io == Io::TimedOut ? FrameRead::Cut : FrameRead::Closed;
    return FrameRead::Ok;
}

bool SendReply(int fd, uint32_t callId, HRESULT status, const std::vector<uint8_t>& body) {
    NdrWriter w;
    w.U32(static_cast<uint32_t>(kReplyHeader + body.size()));
    w.U32(callId);
    w.I32(status);
    w.Bytes().insert(w.Bytes().end(), body.begin(), body.end());
    return WriteAll(fd, w.Bytes().data(), w.Bytes().size()) == Io::Done;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// ---- client side ----

class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}
    ~Connection() { close(fd_); }

    // A call with the time-out from now.
    HRESULT Call(uint64_t objectId, const IID& iid, uint32_t method,
                 const std::vector<uint8_t>& body, std::vector<uint8_t>& reply) {
        return Call(objectId, iid, method, body, reply, CallDeadline(), nullptr);
    }

    // A call that ends by `deadline`, the wait for the connection included: its
    // calls go out one at a time, and a call queued behind others fails at its own
    // deadline, not after theirs. `stale`, when given, is set when the call found
    // the connection closed by another call's time-out before anything was sent.
    HRESULT Call(uint64_t objectId, const IID& iid, uint32_t method,
                 const std::vector<uint8_t>& body, std::vector<uint8_t>& reply,
                 Clock::time_point deadline, bool* stale) {
        std::unique_lock<DeadlineMutex> guard(mutex_, deadline);
        // Not had before the deadline, or had only after it: nothing is sent, and the
        // connection stays as it is.
        if (!guard.owns_lock() || Clock::now() >= deadline)
            return RPC_E_TIMEOUT;
        if (broken_) {
            if (stale != nullptr)
                *stale = timedOut_;
            return RPC_E_DISCONNECTED;
        }
        if (kRequestHeader + body.size() > kMaxFrameSize)
            return RPC_E_TOO_MUCH_DATA;
        uint32_t callId = ++nextCall_;
        // The length prefix first, so that the header's fields lie on their
        // natural alignment: call id at 4, object id at 8, IID at 16, method at 32.
        NdrWriter w;
        w.U32(static_cast<uint32_t>(kRequestHeader + body.size()));
        w.U32(callId);
        w.U64(objectId);
        w.Guid(iid);
        w.U32(method);
        w.Bytes().insert(w.Bytes().end(), body.begin(), body.end());
        Io sent = WriteAll(fd_, w.Bytes().data(), w.Bytes().size(), deadline);
        if (sent == Io::TimedOut)
            return TimedOut(); // a request half sent puts the stream out of step
        // A server that refused the connection may have closed it before the
        // request went out: its refusal is still there to read.
        for (;;) {
            std::vector<uint8_t> frame;
            switch (ReadFrame(fd_, frame, deadline)) {
            case FrameRead::Ok:
                break;
            case FrameRead::TimedOut:
            case FrameRead::Cut:
                return TimedOut();
            default:
                broken_ = true;
                return RPC_E_DISCONNECTED;
            }
            NdrReader r(frame.data(), frame.size());
            uint32_t answered = r.U32();
            HRESULT status = r.I32();
            if (r.Ok() && answered == 0) {
                broken_ = true; // the server refused the connection and closes it
                return FAILED(status) ? status : RPC_E_INVALID_HEADER;
            }
            if (sent != Io::Done) {
                broken_ = true;
                return RPC_E_DISCONNECTED;
            }
            if (!r.Ok() || answered != callId) {
                broken_ = true;
                return RPC_E_INVALID_HEADER;
            }
            reply.assign(frame.begin() + kReplyHeader, frame.end());
            return status;
        }
    }

    // Whether a call timed out: the connection is closed then, and a channel
    // that knows its way to the server opens a fresh one.
    // Asked without waiting for a call in progress.
    bool HasTimedOut() const { return timedOut_.load(); }

private:
    // A server that keeps a call past the time-out still holds the connection
    // (its calls run one at a time): every later call would wait behind it. The
    // connection is closed, so that the late reply is never read.
    HRESULT TimedOut() {
        broken_ = true;
        timedOut_ = true;
        shutdown(fd_, SHUT_RDWR);
        return RPC_E_TIMEOUT;
    }

    int fd_;
    DeadlineMutex mutex_;
    uint32_t nextCall_ = 0;
    bool broken_ = false;
    std::atomic<bool> timedOut_{false};
};

// Opens a connection to the object published on `path` and binds it as `iid`.
HRESULT Bind(const std::string& path, const IID& iid, std::shared_ptr<Connection>& connection,
             uint64_t& objectId, Clock::time_point deadline);

HRESULT MakeProxy(const std::shared_ptr<Connection>& connection, uint64_t objectId, const IID& iid,
                  void** out, const std::string& path = {});

// The channel of one imported object; its last release releases the export.
// The channel of the published object itself knows the socket's path: after a
// call timed out it binds again on a fresh connection. Objects handed out over
// the old connection went with it.
class ImportedChannel final : public IRpcChannelBuffer {
public:
    ImportedChannel(std::shared_ptr<Connection> connection, uint64_t objectId, const IID& iid,
                    std::string path)
        : connection_(std::move(connection)), objectId_(objectId), iid_(iid),
          path_(std::move(path)) {}

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IRpcChannelBuffer) {
            *out = static_cast<IRpcChannelBuffer*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return refs_.Increment(); }
    uint32_t Release() override {
        uint32_t n = refs_.Decrement();
        if (n == 0) {
            std::vector<uint8_t> reply;
            connection_->Call(objectId_, iid_, 2, {}, reply); // the last reference: no other call
            delete this;
        }
        return n;
    }
    HRESULT SendReceive(uint32_t method, const std::vector<uint8_t>& request,
                        std::vector<uint8_t>& reply) override {
        // One time-out bounds the whole call: the wait for the channel and for its
        // connection, a fresh binding, the request and its reply.
        auto deadline = CallDeadline();
        for (;;) {
            std::shared_ptr<Connection> connection;
            uint64_t objectId = 0;
            if (HRESULT hr = Current(connection, objectId, deadline); FAILED(hr))
                return hr;
            bool stale = false;
            HRESULT hr = connection->Call(objectId, iid_, method, request, reply, deadline,
                                          path_.empty() ? nullptr : &stale);
            if (!stale)
                return hr;
            // Another call timed out on the connection while this one waited for it:
            // nothing was sent, and the call goes out on a fresh connection.
        }
    }
    HRESULT UnmarshalInterface(uint64_t objectId, const IID& iid, void** out) override {
        std::shared_ptr<Connection> connection;
        uint64_t own = 0;
        if (HRESULT hr = Current(connection, own, CallDeadline()); FAILED(hr)) {
            *out = nullptr;
            return hr;
        }
        return MakeProxy(connection, objectId, iid, out);
    }
    HRESULT MarshalInterface(IUnknown*, const IID&, uint64_t*) override {
        return E_NOTIMPL; // clients hand out no objects
    }

private:
    ~ImportedChannel() = default;

    // The connection to call on: a fresh one, bound again, when the last call
    // timed out and the path is known.
    // RPC_E_TIMEOUT when `deadline` passes first.
    HRESULT Current(std::shared_ptr<Connection>& connection, uint64_t& objectId,
                    Clock::time_point deadline) {
        std::unique_lock<DeadlineMutex> guard(mutex_, deadline);
        if (!guard.owns_lock())
            return RPC_E_TIMEOUT;
        if (!path_.empty() && connection_->HasTimedOut()) {
            std::shared_ptr<Connection> fresh;
            uint64_t id = 0;
            if (HRESULT hr = Bind(path_, iid_, fresh, id, deadline); FAILED(hr))
                return hr;
            connection_ = std::move(fresh);
            objectId_ = id;
        }
        connection = connection_;
        objectId = objectId_;
        return S_OK;
    }

    RefCount refs_;
    DeadlineMutex mutex_;
    std::shared_ptr<Connection> connection_;
    uint64_t objectId_;
    IID iid_;
    std::string path_;
};

HRESULT MakeProxy(const std::shared_ptr<Connection>& connection, uint64_t objectId, const IID& iid,
                  void** out, const std::string& path) {
    *out = nullptr;
    auto* channel = new ImportedChannel(connection, objectId, iid, path); // owns the export now
    ComPtr<IPSFactoryBuffer> factory;
    HRESULT hr = GetPSFactory(iid, factory.Put());
    ComPtr<IRpcProxyBuffer> proxy;
    if (SUCCEEDED(hr))
        hr = factory->CreateProxy(nullptr, iid, proxy.Put(), out);
    if (SUCCEEDED(hr))
        hr = proxy->Connect(channel);
    if (FAILED(hr) && *out) {
        static_cast<IUnknown*>(*out)->Release();
        *out = nullptr;
    }
    channel->Release();
    return hr;
}

} // namespace

void SetRpcCallTimeout(uint32_t milliseconds) {
    callTimeoutMs.store(milliseconds);
}

uint32_t RpcCallTimeout() {
    return callTimeoutMs.load();
}

bool SameUserPeer(const PeerIdentity& peer, uint32_t selfUid) {
    return peer.uid == selfUid;
}

bool PreparePrivateFolder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 0077) == 0;
}

namespace {

// Sets the time a blocking send (and connect) on `fd` waits at most; 0: for ever.
void SetSendTimeout(int fd, std::chrono::microseconds wait) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(wait.count() / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(wait.count() % 1000000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Connects `fd` to `address` by `deadline`. A server that takes no connection (one
// stopped, its listen queue full) would keep a plain connect waiting for ever. A
// connect to a Unix socket cannot be waited for with poll (without blocking it only
// says EAGAIN while the queue is full), so the connect waits at most the time left
// before the deadline, as the socket's send time-out, and ends with RPC_E_TIMEOUT
// when the queue had no room by then.
HRESULT ConnectBy(int fd, const sockaddr_un& address, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return RPC_E_TIMEOUT;
        SetSendTimeout(fd, left);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            SetSendTimeout(fd, std::chrono::microseconds(0));
            return S_OK;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return RPC_E_DISCONNECTED;
    }
}

HRESULT Bind(const std::string& path, const IID& iid, std::shared_ptr<Connection>& connection,
             uint64_t& objectId, Clock::time_point deadline) {
    sockaddr_un address;
    if (!FillAddress(path, address))
        return E_INVALIDARG;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    if (HRESULT hr = ConnectBy(fd, address, deadline); FAILED(hr)) {
        close(fd);
        return hr;
    }
    auto opened = std::make_shared<Connection>(fd);
    std::vector<uint8_t> reply;
    HRESULT hr = opened->Call(0, iid, 0, {}, reply, deadline, nullptr);
    if (FAILED(hr))
        return hr;
    hr = ReadQueryReply(reply, iid, objectId);
    if (FAILED(hr))
        return hr;
    connection = std::move(opened);
    return S_OK;
}

} // namespace

HRESULT RpcConnect(const std::string& path, const IID& iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    std::shared_ptr<Connection> connection;
    uint64_t objectId = 0;
    if (HRESULT hr = Bind(path, iid, connection, objectId, CallDeadline()); FAILED(hr))
        return hr;
    return MakeProxy(connection, objectId, iid, out, path);
}

// ---- server side ----

struct Export {
    ComPtr<IUnknown> object;
    IID iid;
    ComPtr<IRpcStubBuffer> stub;
    uint64_t session; // the connection that holds it
};

struct Session {
    int fd = -1;
    std::thread thread;
};

struct RpcServer::Impl {
    std::string path;
    dev_t socketDevice = 0; // the socket file this server made, removed by Stop
    ino_t socketInode = 0;
    ComPtr<IUnknown> published;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::thread acceptor;
    // Live connections, and the threads of those that ended, joined by the
    // acceptor (or by Stop).
    std::mutex sessionsMutex;
    std::condition_variable sessionsChanged;
    std::map<uint64_t, Session> sessions;
    std::vector<std::thread> finished;
    uint64_t nextSession = 1;
    mutable std::mutex exportsMutex;
    std::map<uint64_t, Export> exports;
    uint64_t nextObject = 1;
    std::atomic<size_t> refused{0};
    PeerPolicy policy;
    TraceSink trace;

    HRESULT AddExport(IUnknown* object, const IID& iid, uint64_t session, uint64_t* id) {
        ComPtr<IPSFactoryBuffer> factory;
        HRESULT hr = GetPSFactory(iid, factory.Put());
        Export entry;
        if (SUCCEEDED(hr))
            hr = factory->CreateStub(iid, object, entry.stub.Put());
        if (FAILED(hr))
            return hr;
        entry.object = object;
        entry.iid = iid;
        entry.session = session;
        std::lock_guard<std::mutex> guard(exportsMutex);
        *id = nextObject++;
        exports[*id] = std::move(entry);
        return S_OK;
    }

    // The reply body of a QueryInterface: status, then the interface pointer.
    void QueryReply(IUnknown* object, const IID& iid, uint64_t session, NdrWriter& out) {
        ComPtr<IUnknown> asked;
        HRESULT hr = object->QueryInterface(iid, asked.PutVoid());
        uint64_t id = 0;
        if (SUCCEEDED(hr))
            hr = AddExport(asked.Get(), iid, session, &id);
        out.I32(hr);
        if (SUCCEEDED(hr))
            out.Interface(id, iid);
    }

    // Runs one request of `session`: the status and reply body.
    HRESULT Dispatch(uint64_t session, const std::vector<uint8_t>& frame, NdrWriter& out);
    void Serve(uint64_t session, int fd);
    void Accept();
    void JoinFinished();
    void Trace(const std::string& text) {
        if (trace)
            trace(text);
    }
};

namespace {

// The channel the stubs of one connection see: it exports what they hand out.
class ServerChannel final : public IRpcChannelBuffer {
public:
    ServerChannel(RpcServer::Impl* server, uint64_t session) // NOLINT
        : server_(server), session_(session) {}
    HRESULT QueryInterface(const IID&, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT SendReceive(uint32_t, const std::vector<uint8_t>&, std::vector<uint8_t>&) override {
        return E_NOTIMPL;
    }
    HRESULT UnmarshalInterface(uint64_t, const IID&, void**) override { return E_NOTIMPL; }
    HRESULT MarshalInterface(IUnknown* object, const IID& iid, uint64_t* objectId) override {
        return server_->AddExport(object, iid, session_, objectId);
    }

private:
    RpcServer::Impl* server_;
    uint64_t session_;
};

} // namespace

HRESULT RpcServer::Impl::Dispatch(uint64_t session, const std::vector<uint8_t>& frame,
                                  NdrWriter& out) {
    // The frame follows its 4-byte length prefix: each field is read at its
    // offset from the frame's start.
    uint64_t objectId = NdrReader(frame.data() + 4, 8).U64();
    IID iid = NdrReader(frame.data() + 12, 16).Guid();
    uint32_t method = NdrReader(frame.data() + 28, 4).U32();
    const uint8_t* body = frame.data() + kRequestHeader;
    size_t bodySize = frame.size() - kRequestHeader;
    if (objectId == 0) {
        if (method != 0 || bodySize != 0)
            return RPC_S_PROCNUM_OUT_OF_RANGE;
        QueryReply(published.Get(), iid, session, out);
        return S_OK;
    }
    // Only this connection's thread uses or drops its exports, so what is
    // found stays valid after the look-up; the lock is not held during a call,
    // and another connection's slow call holds up nothing here.
    ComPtr<IUnknown> object;
    ComPtr<IRpcStubBuffer> stub;
    {
        std::lock_guard<std::mutex> guard(exportsMutex);
        auto found = exports.find(objectId);
        if (found == exports.end() || found->second.session != session ||
            found->second.iid != iid)
            return RPC_E_INVALID_OBJECT;
        if (method == 2) {
            exports.erase(found);
            out.I32(S_OK);
            return S_OK;
        }
        object = found->second.object;
        stub = found->second.stub;
    }
    if (method == 0) {
        NdrReader r(body, bodySize);
        IID asked = r.Guid();
        if (!r.Ok() || !r.AtEnd())
            return RPC_X_BAD_STUB_DATA;
        QueryReply(object.Get(), asked, session, out);
        return S_OK;
    }
    if (method == 1)
        return RPC_S_PROCNUM_OUT_OF_RANGE;
    RpcMessage message;
    message.method = method;
    message.body = body;
    message.size = bodySize;
    ServerChannel channel(this, session);
    HRESULT status = stub->Invoke(message, &channel);
    out.Bytes() = std::move(message.reply);
    return status;
}

void RpcServer::Impl::Serve(uint64_t session, int fd) {
    std::vector<uint8_t> frame;
    for (;;) {
        FrameRead read = ReadFrame(fd, frame);
        if (read != FrameRead::Ok) {
            if (read == FrameRead::TooLarge)
                SendReply(fd, 0, RPC_X_BAD_STUB_DATA, {});
            break;
        }
        if (frame.size() < kRequestHeader) {
            SendReply(fd, 0, RPC_E_INVALID_HEADER, {});
            break;
        }
        uint32_t callId = NdrReader(frame.data(), 4).U32();
        NdrWriter out;
        HRESULT status = Dispatch(session, frame, out);
        // A reply beyond the frame limit would end the connection at the
        // client; the call fails instead, and the connection lives on.
        if (SUCCEEDED(status) && kReplyHeader + out.Bytes().size() > kMaxFrameSize)
            status = RPC_E_TOO_MUCH_DATA;
        if (!SendReply(fd, callId, status, FAILED(status) ? std::vector<uint8_t>{} : out.Bytes()))
            break;
    }
    // The peer is gone or refused: drop the connection's exports, close its
    // descriptor and hand its thread to be joined.
    {
        std::lock_guard<std::mutex> guard(exportsMutex);
        for (auto it = exports.begin(); it != exports.end();)
            it = it->second.session == session ? exports.erase(it) : std::next(it);
    }
    std::lock_guard<std::mutex> guard(sessionsMutex);
    auto self = sessions.find(session);
    close(fd); // under the lock: Stop shuts down only descriptors still open
    finished.push_back(std::move(self->second.thread));
    sessions.erase(self);
    sessionsChanged.notify_all();
}

void RpcServer::Impl::JoinFinished() {
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> guard(sessionsMutex);
        done.swap(finished);
    }
    for (std::thread& thread : done)
        thread.join();
}

void RpcServer::Impl::Accept() {
    bool backoff = false;
    for (;;) {
        JoinFinished();
        if (backoff) {
            // Waiting out a shortage of descriptors: only a stop ends it early.
            backoff = false;
            pollfd stop{wake[0], POLLIN, 0};
            if (poll(&stop, 1, kAcceptBackoffMs) > 0)
                return;
        }
        pollfd fds[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            Trace("rpc: poll failed (" + std::string(std::strerror(errno)) + "), no more accepts");
            return;
        }
        if (fds[1].revents)
            return;
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            int error = errno;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                // The client stays in the backlog; trying again at once would
                // only spin until a descriptor is freed.
                Trace("rpc: accept failed (" + std::string(std::strerror(error)) +
                      "), waiting " + std::to_string(kAcceptBackoffMs) + " ms");
                backoff = true;
            }
            continue;
        }
        ucred credentials{};
        socklen_t length = sizeof credentials;
        PeerIdentity peer{-1, ~0u, ~0u};
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            peer = {credentials.pid, credentials.uid, credentials.gid};
        if (!policy(peer)) {
            ++refused;
            // The refusal, so that the peer knows it from a dead server; it
            // learns nothing else.
            shutdown(fd, SHUT_RD);
            SendReply(fd, 0, E_ACCESSDENIED, {});
            close(fd);
            continue;
        }
        std::lock_guard<std::mutex> guard(sessionsMutex);
        uint64_t session = nextSession++;
        Session& entry = sessions[session];
        entry.fd = fd;
        entry.thread = std::thread([this, session, fd] { Serve(session, fd); });
    }
}

RpcServer::RpcServer() : impl_(std::make_unique<Impl>()) {
    uint32_t self = geteuid();
    impl_->policy = [self](const PeerIdentity& peer) { return SameUserPeer(peer, self); };
    impl_->trace = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
}

RpcServer::~RpcServer() {
    Stop();
}

void RpcServer::SetPeerPolicy(PeerPolicy policy) {
    impl_->policy = std::move(policy);
}

void RpcServer::SetTraceSink(TraceSink sink) {
    impl_->trace = std::move(sink);
}

namespace {

// True when a server answers on `address`. The probe does not block: a server whose
// listen queue is full (one stopped) would keep a blocking connect waiting for ever.
bool ServerListens(const sockaddr_un& address) {
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    bool live = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                errno == EAGAIN; // a full backlog is a live server too
    close(probe);
    return live;
}

} // namespace

HRESULT RpcServer::Start(const std::string& path, IUnknown* object) {
    if (!object || impl_->listener >= 0)
        return E_UNEXPECTED;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || !PreparePrivateFolder(path.substr(0, slash)))
        return E_FAIL; // the folder is not private
    sockaddr_un address;
    if (!FillAddress(path, address))
        return E_INVALIDARG;
    struct stat existing;
    if (lstat(path.c_str(), &existing) == 0) {
        // A socket that answers belongs to a live server; one that does not is
        // what a server that is gone left behind.
        if (!S_ISSOCK(existing.st_mode) || ServerListens(address))
            return RPC_S_DUPLICATE_ENDPOINT;
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    mode_t old = umask(0177); // the socket file is created 0600
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int bindError = errno;
    umask(old);
    if (bound != 0) {
        close(fd);
        // Another server bound the path since it was looked at.
        return bindError == EADDRINUSE ? RPC_S_DUPLICATE_ENDPOINT : E_FAIL;
    }
    struct stat made;
    if (lstat(path.c_str(), &made) != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0 ||
        pipe2(impl_->wake, O_CLOEXEC) != 0) {
        close(fd);
        unlink(path.c_str());
        return E_FAIL;
    }
    impl_->path = path;
    impl_->socketDevice = made.st_dev;
    impl_->socketInode = made.st_ino;
    impl_->published = object;
    impl_->listener = fd;
    impl_->acceptor = std::thread([this] { impl_->Accept(); });
    return S_OK;
}

void RpcServer::Stop() {
    if (impl_->listener < 0)
        return;
    ssize_t ignored = write(impl_->wake[1], "x", 1);
    (void)ignored;
    impl_->acceptor.join();
    {
        std::unique_lock<std::mutex> guard(impl_->sessionsMutex);
        for (auto& [session, entry] : impl_->sessions)
            shutdown(entry.fd, SHUT_RDWR);
        impl_->sessionsChanged.wait(guard, [this] { return impl_->sessions.empty(); });
    }
    impl_->JoinFinished();
    close(impl_->listener);
    close(impl_->wake[0]);
    close(impl_->wake[1]);
    impl_->listener = -1;
    // Only this server's socket file: another server may own the path now.
    struct stat st;
    if (lstat(impl_->path.c_str(), &st) == 0 && st.st_dev == impl_->socketDevice &&
        st.st_ino == impl_->socketInode)
        unlink(impl_->path.c_str());
    std::lock_guard<std::mutex> guard(impl_->exportsMutex);
    impl_->exports.clear();
    impl_->published.Reset();
}

size_t RpcServer::ExportCount() const {
    std::lock_guard<std::mutex> guard(impl_->exportsMutex);
    return impl_->exports.size();
}

size_t RpcServer::RefusedPeers() const {
    return impl_->refused.load();
}

} // namespace com
