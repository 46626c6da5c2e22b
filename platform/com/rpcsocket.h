#pragma once
// Calls between processes over a Unix-domain stream socket. A server publishes
// one object on a socket; a client connects, names an interface and receives a
// proxy made by the interface's registered proxy/stub library (psregistry.h).
//
// Frames: a request is {u32 length of the rest, u32 call id, u64 object id,
// 16-byte IID, u32 method, body}, a reply {u32 length of the rest, u32 call id,
// i32 status, body}; both little-endian, at most kMaxFrameSize bytes. Object id
// 0 with method 0 binds to the published object; method 0 on an export is its
// QueryInterface and method 2 its Release. Exports of a connection are dropped
// when it closes.
//
// The socket lives in a folder only its owner can enter; the socket file has
// mode 0600, and the server accepts peers of its own user only (SO_PEERCRED),
// closing any other without an answer. Calls run on the connection's thread,
// one at a time for the whole server.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

constexpr HRESULT RPC_E_INVALID_OBJECT = MakeResult(0x80010114);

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

    // Publishes `object` on the socket `path` (its folder is prepared as above).
    HRESULT Start(const std::string& path, IUnknown* object);
    void Stop();
    // Replaces the same-user policy (tests).
    void SetPeerPolicy(PeerPolicy policy);
    size_t ExportCount() const;
    size_t RefusedPeers() const;

    struct Impl; // the server's state, private to rpcsocket.cpp

private:
    std::unique_ptr<Impl> impl_;
};

// Connects to the object published on `path` and gives a proxy of `iid`.
QX_EXPORT HRESULT RpcConnect(const std::string& path, const IID& iid, void** out);

} // namespace com
