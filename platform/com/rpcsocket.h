#pragma once
// Calls between processes over a Unix-domain stream socket. A server publishes
// one object on a socket; a client connects, names an interface and receives a
// proxy made by the interface's registered proxy/stub library (psregistry.h).
//
// Frames: a request is {u32 length of the rest, u32 call id, u64 object id,
// 16-byte IID, u32 method, body}, a reply {u32 length of the rest, u32 call id,
// i32 status, body}; both little-endian, at most kMaxFrameSize bytes. Object id
// 0 with method 0 binds to the published object; method 0 on an export is its
// QueryInterface and method 2 its Release. A reply with call id 0 refuses the
// connection itself (a refused peer, a frame that cannot be read); the server
// closes the connection after it. Exports of a connection are dropped when it
// closes, and its descriptor and thread are freed then.
//
// The socket lives in a folder only its owner can enter; the socket file has
// mode 0600, and the server accepts peers of its own user only (SO_PEERCRED),
// answering any other E_ACCESSDENIED and closing it. Each connection has its
// own thread: its calls run one at a time, the calls of different connections
// at the same time, so the published object must be safe for that.
//
// A client waits at most RpcCallTimeout() for each call (RPC_E_TIMEOUT then),
// counted from the proxy method's call: the wait for the connection while other
// threads' calls go out on it is part of it. A call that times out before its
// request went out leaves the connection as it is. After a call that timed out
// waiting for its reply, the connection is closed, so that its late reply is never read; the
// next call through the proxy RpcConnect gave opens a fresh connection and
// binds the published object again (RPC_E_DISCONNECTED when the server is
// gone), its connect bounded by the call's deadline as well (a server that
// takes no connection, its listen queue full, times the call out). Proxies of
// other objects handed out over the closed connection fail with
// RPC_E_DISCONNECTED from then on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

constexpr HRESULT RPC_E_INVALID_OBJECT = MakeResult(0x80010114);
constexpr HRESULT RPC_E_TIMEOUT = MakeResult(0x8001011F);
// The server refused this peer (another user, or what its policy says).
constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005);
// A live server already holds the socket path.
constexpr HRESULT RPC_S_DUPLICATE_ENDPOINT = MakeResult(0x800706CC);
// A request or a reply larger than kMaxFrameSize: the call fails, the
// connection lives on (the HRESULT of ERROR_MORE_DATA).
constexpr HRESULT RPC_E_TOO_MUCH_DATA = MakeResult(0x800700EA);

// How long a client waits for each call, in milliseconds (default 30000),
// for every connection of the process.
QX_EXPORT void SetRpcCallTimeout(uint32_t milliseconds);
QX_EXPORT uint32_t RpcCallTimeout();

struct PeerIdentity {
    int pid;
    uint32_t uid;
    uint32_t gid;
};
// The standard policy: the peer runs as the same user.
QX_EXPORT bool SameUserPeer(const PeerIdentity& peer, uint32_t selfUid);
// Creates `dir` with mode 0700 when absent; false when it exists but is not a
// folder of this user closed to others.
QX_EXPORT bool PreparePrivateFolder(const std::string& dir);

class QX_EXPORT RpcServer {
public:
    using PeerPolicy = std::function<bool(const PeerIdentity&)>;
    RpcServer();
    ~RpcServer();
    RpcServer(const RpcServer&) = delete;
    RpcServer& operator=(const RpcServer&) = delete;

    using TraceSink = std::function<void(const std::string&)>;
    // Publishes `object` on the socket `path` (its folder is prepared as above).
    // A path that a live server holds is refused with RPC_S_DUPLICATE_ENDPOINT;
    // a stale socket file left by a server that is gone is replaced.
    HRESULT Start(const std::string& path, IUnknown* object);
    // Ends every connection and removes the socket file if it is still this
    // server's.
    void Stop();
    // Replaces the same-user policy (tests).
    void SetPeerPolicy(PeerPolicy policy);
    // Where the server says what went wrong beside a call (an accept that
    // failed); stderr by default.
    void SetTraceSink(TraceSink sink);
    size_t ExportCount() const;
    size_t RefusedPeers() const;

    struct Impl; // the server's state, private to rpcsocket.cpp

private:
    std::unique_ptr<Impl> impl_;
};

// Connects to the object published on `path` and gives a proxy of `iid`.
QX_EXPORT HRESULT RpcConnect(const std::string& path, const IID& iid, void** out);

} // namespace com
