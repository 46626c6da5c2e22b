#include "platform/com/rpcsocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/ndr.h"
#include "platform/com/psfactory.h"
#include "platform/com/psregistry.h"

namespace com {
namespace {

constexpr size_t kRequestHeader = 32; // call id, object id, IID, method
constexpr size_t kReplyHeader = 8;    // call id, status

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, uint8_t* data, size_t size) {
    while (size) {
        ssize_t n = recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads one frame: false on end of stream, a short frame or one too large.
bool ReadFrame(int fd, std::vector<uint8_t>& frame, bool& tooLarge) {
    tooLarge = false;
    uint8_t prefix[4];
    if (!ReadAll(fd, prefix, 4))
        return false;
    uint32_t length =
        prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (uint32_t(prefix[3]) << 24);
    if (length > kMaxFrameSize) {
        tooLarge = true;
        return false;
    }
    frame.resize(length);
    return ReadAll(fd, frame.data(), length);
}

bool SendFrame(int fd, const std::vector<uint8_t>& content) {
    NdrWriter w;
    w.U32(static_cast<uint32_t>(content.size()));
    w.Bytes().insert(w.Bytes().end(), content.begin(), content.end());
    return WriteAll(fd, w.Bytes().data(), w.Bytes().size());
}

bool SendReply(int fd, uint32_t callId, HRESULT status, const std::vector<uint8_t>& body) {
    NdrWriter w;
    w.U32(callId);
    w.I32(status);
    w.Bytes().insert(w.Bytes().end(), body.begin(), body.end());
    return SendFrame(fd, w.Bytes());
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

    HRESULT Call(uint64_t objectId, const IID& iid, uint32_t method,
                 const std::vector<uint8_t>& body, std::vector<uint8_t>& reply) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (broken_)
            return RPC_E_DISCONNECTED;
        if (kRequestHeader + body.size() > kMaxFrameSize)
            return RPC_X_BAD_STUB_DATA;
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
        std::vector<uint8_t> frame;
        bool tooLarge = false;
        if (!WriteAll(fd_, w.Bytes().data(), w.Bytes().size()) ||
            !ReadFrame(fd_, frame, tooLarge)) {
            broken_ = true;
            return RPC_E_DISCONNECTED;
        }
        NdrReader r(frame.data(), frame.size());
        uint32_t answered = r.U32();
        HRESULT status = r.I32();
        if (!r.Ok() || answered != callId) {
            broken_ = true;
            return RPC_E_INVALID_HEADER;
        }
        reply.assign(frame.begin() + kReplyHeader, frame.end());
        return status;
    }

private:
    int fd_;
    std::mutex mutex_;
    uint32_t nextCall_ = 0;
    bool broken_ = false;
};

HRESULT MakeProxy(const std::shared_ptr<Connection>& connection, uint64_t objectId, const IID& iid,
                  void** out);

// The channel of one imported object; its last release releases the export.
class ImportedChannel final : public IRpcChannelBuffer {
public:
    ImportedChannel(std::shared_ptr<Connection> connection, uint64_t objectId, const IID& iid)
        : connection_(std::move(connection)), objectId_(objectId), iid_(iid) {}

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
            connection_->Call(objectId_, iid_, 2, {}, reply);
            delete this;
        }
        return n;
    }
    HRESULT SendReceive(uint32_t method, const std::vector<uint8_t>& request,
                        std::vector<uint8_t>& reply) override {
        return connection_->Call(objectId_, iid_, method, request, reply);
    }
    HRESULT UnmarshalInterface(uint64_t objectId, const IID& iid, void** out) override {
        return MakeProxy(connection_, objectId, iid, out);
    }
    HRESULT MarshalInterface(IUnknown*, const IID&, uint64_t*) override {
        return E_NOTIMPL; // clients hand out no objects
    }

private:
    ~ImportedChannel() = default;
    RefCount refs_;
    std::shared_ptr<Connection> connection_;
    uint64_t objectId_;
    IID iid_;
};

HRESULT MakeProxy(const std::shared_ptr<Connection>& connection, uint64_t objectId, const IID& iid,
                  void** out) {
    *out = nullptr;
    auto* channel = new ImportedChannel(connection, objectId, iid); // owns the export now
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

HRESULT RpcConnect(const std::string& path, const IID& iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    sockaddr_un address;
    if (!FillAddress(path, address))
        return E_INVALIDARG;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return RPC_E_DISCONNECTED;
    }
    auto connection = std::make_shared<Connection>(fd);
    std::vector<uint8_t> reply;
    HRESULT hr = connection->Call(0, iid, 0, {}, reply);
    if (FAILED(hr))
        return hr;
    uint64_t objectId = 0;
    hr = ReadQueryReply(reply, iid, objectId);
    if (FAILED(hr))
        return hr;
    return MakeProxy(connection, objectId, iid, out);
}

// ---- server side ----

struct Export {
    ComPtr<IUnknown> object;
    IID iid;
    ComPtr<IRpcStubBuffer> stub;
    int connection;
};

struct RpcServer::Impl {
    std::string path;
    ComPtr<IUnknown> published;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::thread acceptor;
    std::vector<std::thread> workers;
    std::vector<int> connections;
    std::mutex connectionsMutex;
    mutable std::recursive_mutex mutex; // exports and calls
    std::map<uint64_t, Export> exports;
    uint64_t nextObject = 1;
    std::atomic<size_t> refused{0};
    PeerPolicy policy;

    HRESULT AddExport(IUnknown* object, const IID& iid, int connection, uint64_t* id) {
        ComPtr<IPSFactoryBuffer> factory;
        HRESULT hr = GetPSFactory(iid, factory.Put());
        Export entry;
        if (SUCCEEDED(hr))
            hr = factory->CreateStub(iid, object, entry.stub.Put());
        if (FAILED(hr))
            return hr;
        entry.object = object;
        entry.iid = iid;
        entry.connection = connection;
        std::lock_guard<std::recursive_mutex> guard(mutex);
        *id = nextObject++;
        exports[*id] = std::move(entry);
        return S_OK;
    }

    // The reply body of a QueryInterface: status, then the interface pointer.
    void QueryReply(IUnknown* object, const IID& iid, int connection, NdrWriter& out) {
        ComPtr<IUnknown> asked;
        HRESULT hr = object->QueryInterface(iid, asked.PutVoid());
        uint64_t id = 0;
        if (SUCCEEDED(hr))
            hr = AddExport(asked.Get(), iid, connection, &id);
        out.I32(hr);
        if (SUCCEEDED(hr))
            out.Interface(id, iid);
    }

    void Serve(int fd);
    void Accept();
};

namespace {

// The channel the stubs of one connection see: it exports what they hand out.
class ServerChannel final : public IRpcChannelBuffer {
public:
    ServerChannel(RpcServer::Impl* server, int connection) // NOLINT
        : server_(server), connection_(connection) {}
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
    HRESULT MarshalInterface(IUnknown* object, const IID& iid, uint64_t* objectId) override;

private:
    RpcServer::Impl* server_;
    int connection_;
};

} // namespace

HRESULT ServerChannel::MarshalInterface(IUnknown* object, const IID& iid, uint64_t* objectId) {
    return server_->AddExport(object, iid, connection_, objectId);
}

void RpcServer::Impl::Serve(int fd) {
    ServerChannel channel(this, fd);
    std::vector<uint8_t> frame;
    for (;;) {
        bool tooLarge = false;
        if (!ReadFrame(fd, frame, tooLarge)) {
            if (tooLarge)
                SendReply(fd, 0, RPC_X_BAD_STUB_DATA, {});
            break;
        }
        if (frame.size() < kRequestHeader) {
            SendReply(fd, 0, RPC_E_INVALID_HEADER, {});
            break;
        }
        // The frame follows its 4-byte length prefix: each field is read at its
        // offset from the frame's start.
        uint32_t callId = NdrReader(frame.data(), 4).U32();
        uint64_t objectId = NdrReader(frame.data() + 4, 8).U64();
        IID iid = NdrReader(frame.data() + 12, 16).Guid();
        uint32_t method = NdrReader(frame.data() + 28, 4).U32();
        const uint8_t* body = frame.data() + kRequestHeader;
        size_t bodySize = frame.size() - kRequestHeader;

        HRESULT status = S_OK;
        NdrWriter out;
        {
            std::lock_guard<std::recursive_mutex> guard(mutex);
            auto found = exports.find(objectId);
            if (objectId == 0) {
                if (method == 0 && bodySize == 0)
                    QueryReply(published.Get(), iid, fd, out);
                else
                    status = RPC_S_PROCNUM_OUT_OF_RANGE;
            } else if (found == exports.end() || found->second.connection != fd ||
                       found->second.iid != iid) {
                status = RPC_E_INVALID_OBJECT;
            } else if (method == 0) {
                NdrReader r(body, bodySize);
                IID asked = r.Guid();
                if (!r.Ok() || !r.AtEnd())
                    status = RPC_X_BAD_STUB_DATA;
                else
                    QueryReply(found->second.object.Get(), asked, fd, out);
            } else if (method == 2) {
                exports.erase(found);
                out.I32(S_OK);
            } else if (method == 1) {
                status = RPC_S_PROCNUM_OUT_OF_RANGE;
            } else {
                RpcMessage message;
                message.method = method;
                message.body = body;
                message.size = bodySize;
                ComPtr<IRpcStubBuffer> stub = found->second.stub;
                status = stub->Invoke(message, &channel);
                out.Bytes() = std::move(message.reply);
            }
        }
        if (!SendReply(fd, callId, status, FAILED(status) ? std::vector<uint8_t>{} : out.Bytes()))
            break;
    }
    // The peer is gone or refused: end the connection (the descriptor is closed
    // by Stop, so that its number is not reused meanwhile) and drop its exports.
    shutdown(fd, SHUT_RDWR);
    std::lock_guard<std::recursive_mutex> guard(mutex);
    for (auto it = exports.begin(); it != exports.end();)
        it = it->second.connection == fd ? exports.erase(it) : std::next(it);
}

void RpcServer::Impl::Accept() {
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ucred credentials{};
        socklen_t length = sizeof credentials;
        PeerIdentity peer{-1, ~0u, ~0u};
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            peer = {credentials.pid, credentials.uid, credentials.gid};
        if (!policy(peer)) {
            ++refused;
            close(fd); // no answer to a refused peer
            continue;
        }
        std::lock_guard<std::mutex> guard(connectionsMutex);
        connections.push_back(fd);
        workers.emplace_back([this, fd] { Serve(fd); });
    }
}

RpcServer::RpcServer() : impl_(std::make_unique<Impl>()) {
    uint32_t self = geteuid();
    impl_->policy = [self](const PeerIdentity& peer) { return SameUserPeer(peer, self); };
}

RpcServer::~RpcServer() {
    Stop();
}

void RpcServer::SetPeerPolicy(PeerPolicy policy) {
    impl_->policy = std::move(policy);
}

HRESULT RpcServer::Start(const std::string& path, IUnknown* object) {
    if (!object || impl_->listener >= 0)
        return E_UNEXPECTED;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || !PreparePrivateFolder(path.substr(0, slash)))
        return E_FAIL; // the folder is not private
    sockaddr_un address;
    if (!FillAddress(path, address))
        return E_INVALIDARG;
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return E_FAIL;
    mode_t old = umask(0177); // the socket file is created 0600
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0 ||
        pipe2(impl_->wake, O_CLOEXEC) != 0) {
        close(fd);
        return E_FAIL;
    }
    impl_->path = path;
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
        std::lock_guard<std::mutex> guard(impl_->connectionsMutex);
        for (int fd : impl_->connections)
            shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& worker : impl_->workers)
        worker.join();
    for (int fd : impl_->connections)
        close(fd);
    impl_->workers.clear();
    impl_->connections.clear();
    close(impl_->listener);
    close(impl_->wake[0]);
    close(impl_->wake[1]);
    impl_->listener = -1;
    unlink(impl_->path.c_str());
    std::lock_guard<std::recursive_mutex> guard(impl_->mutex);
    impl_->exports.clear();
    impl_->published.Reset();
}

size_t RpcServer::ExportCount() const {
    std::lock_guard<std::recursive_mutex> guard(impl_->mutex);
    return impl_->exports.size();
}

size_t RpcServer::RefusedPeers() const {
    return impl_->refused.load();
}

} // namespace com
