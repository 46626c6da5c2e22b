// The proxies and stubs over the socket transport, in one process (a server
// thread) and across two processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "opcproxy/opcze.h"
#include "platform/base/dynlib.h"
#include "platform/base/registry.h"
#include "platform/base/testing.h"
#include "platform/com/ndr.h"
#include "platform/com/psregistry.h"
#include "platform/com/rpcsocket.h"
#include "platform/com/testing.h"
#include "tests/opcproxy/recording_server.h"

using namespace com;
using namespace opcze;
using opcze::testing::RecordingServer;

namespace {

// The entries of a /proc folder of this process: its descriptors or threads.
size_t ProcEntries(const char* folder) {
    size_t count = 0;
    DIR* dir = opendir(folder);
    if (!dir)
        return 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(dir);
    return count;
}

// A recipe object safe for calls from several connections at once (the
// server runs them on the connections' threads). RemoveRecipe(kHeld) waits
// until the test opens the gate; every other call answers at once.
class GatedRecipes final : public IOPCZERecipeMgt {
public:
    static constexpr DWORD kHeld = 1;

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IOPCZERecipeMgt) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IOPCZERecipeMgt*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HRESULT AddRecipe(int32_t, LPCWSTR, DWORD* phRecipe) override {
        *phRecipe = 5;
        return S_OK;
    }
    HRESULT RemoveRecipe(DWORD hRecipe) override {
        if (hRecipe != kHeld)
            return S_OK;
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return S_OK;
    }
    HRESULT ReadRecipeItems(DWORD, DWORD, LPWSTR*, OPCITEMSTATE**, HRESULT**) override {
        return E_NOTIMPL;
    }
    HRESULT WriteRecipeItems(DWORD, DWORD, LPWSTR*, VARIANT*, HRESULT**) override {
        return E_NOTIMPL;
    }
    void WaitEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    std::atomic<uint32_t> refs{0};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetRegistryFolder(dir_.Path() + "/store");
        ASSERT_TRUE(library_.Load(OPCZE_PROXY_PATH)) << library_.Error();
        auto registerServer = library_.Function<HRESULT (*)()>("DllRegisterServer");
        ASSERT_EQ(registerServer(), S_OK);
        canUnload_ = library_.Function<HRESULT (*)()>("DllCanUnloadNow");
        socketPath_ = dir_.Path() + "/rpc/opcze.sock";
    }
    void TearDown() override {
        SetRpcCallTimeout(30000);
        plat::SetRegistryFolder("");
    }

    int RawConnect() {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath_.c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }
    // Sends raw bytes and gives the reply's status, or 1 when the server closed.
    static HRESULT RawExchange(int fd, const std::vector<uint8_t>& bytes) {
        if (!bytes.empty() &&
            send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
            return 1;
        uint8_t reply[12];
        size_t got = 0;
        while (got < sizeof reply) {
            ssize_t n = recv(fd, reply + got, sizeof reply - got, 0);
            if (n <= 0)
                return 1;
            got += size_t(n);
        }
        NdrReader r(reply, sizeof reply);
        r.U32();
        r.U32();
        return r.I32();
    }
    static std::vector<uint8_t> Frame(uint64_t objectId, const IID& iid, uint32_t method,
                                      const std::vector<uint8_t>& body) {
        NdrWriter w;
        w.U32(uint32_t(32 + body.size()));
        w.U32(9);
        w.U64(objectId);
        w.Guid(iid);
        w.U32(method);
        w.Bytes().insert(w.Bytes().end(), body.begin(), body.end());
        return w.Bytes();
    }

    // Publishes a `Server` on the socket in a child process and gives the child's id
    // once the socket answers, -1 when it does not. The child stops its server and
    // ends once `stop`, the write end of a pipe, is closed: 0 when every reference to
    // its object was released, 3 otherwise. It ends with this process as well.
    template <class Server> pid_t ServeInChild(int& stop) {
        int ready[2], stopping[2];
        if (pipe(ready) != 0 || pipe(stopping) != 0)
            return -1;
        pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ready[0]);
            close(stopping[1]);
            Server server;
            RpcServer rpc;
            if (rpc.Start(socketPath_, &server) != S_OK)
                _exit(2);
            char byte = 'R';
            if (write(ready[1], &byte, 1) != 1)
                _exit(2);
            while (read(stopping[0], &byte, 1) > 0) {
            }
            rpc.Stop();
            _exit(server.refs == 0 ? 0 : 3);
        }
        close(ready[1]);
        close(stopping[0]);
        stop = stopping[1];
        char byte = 0;
        bool up = child > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        return up ? child : -1;
    }

    plat::testing::TempDir dir_;
    plat::DynamicLibrary library_;
    HRESULT (*canUnload_)() = nullptr;
    std::string socketPath_;
};

TEST_F(SocketTest, FolderAndSocketArePrivateAndPeersArePoliced) {
    RecordingServer server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    struct stat st;
    ASSERT_EQ(stat((dir_.Path() + "/rpc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(socketPath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same user is accepted.
    ComPtr<IOPCZERecipeMgt> recipes;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    EXPECT_EQ(recipes->RemoveRecipe(42), S_OK);
    recipes.Reset();
    rpc.Stop();

    EXPECT_TRUE(SameUserPeer({1, 1000, 1000}, 1000));
    EXPECT_FALSE(SameUserPeer({1, 0, 0}, 1000));

    RpcServer strict;
    strict.SetPeerPolicy([](const PeerIdentity& peer) { return peer.uid == geteuid() + 1; });
    ASSERT_EQ(strict.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    // A peer the policy refuses is told so, and told apart from a dead server.
    EXPECT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), E_ACCESSDENIED);
    EXPECT_EQ(strict.RefusedPeers(), 1u);
    strict.Stop();
    EXPECT_EQ(server.calls, 1);

    // A folder open to others is not used.
    std::string open = dir_.Path() + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    chmod(open.c_str(), 0777);
    RpcServer refused;
    EXPECT_EQ(refused.Start(open + "/s.sock", static_cast<IOPCZERecipeMgt*>(&server)), E_FAIL);
    EXPECT_EQ(server.refs, 0u);
}

TEST_F(SocketTest, GroupInterfaceIsAWorkingProxyAndItsReleaseDropsTheExport) {
    RecordingServer server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    {
        ComPtr<IOPCZESamplingMgt> sampling;
        ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZESamplingMgt, sampling.PutVoid()), S_OK);
        EXPECT_EQ(rpc.ExportCount(), 1u);
        EXPECT_EQ(canUnload_(), S_FALSE);
        DWORD group = 0, revised = 0;
        IUnknown* unk = nullptr;
        ASSERT_EQ(sampling->AddPolledGroup(u"g", 1, 10, 1, nullptr, nullptr, 0, 0, 0, &group,
                                           &revised, IID_IOPCZERecipeMgt, &unk),
                  S_OK);
        EXPECT_EQ(rpc.ExportCount(), 2u);
        DWORD handle = 0;
        ASSERT_EQ(static_cast<IOPCZERecipeMgt*>(unk)->AddRecipe(0, u"r", &handle), S_OK);
        EXPECT_EQ(server.lastCall, "AddRecipe 0 r");
        unk->Release();
        EXPECT_EQ(rpc.ExportCount(), 1u);
    }
    EXPECT_EQ(rpc.ExportCount(), 0u);
    rpc.Stop();
    EXPECT_EQ(server.refs, 0u);
    EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(SocketTest, ForgedFramesFailWithoutReachingTheObject) {
    RecordingServer server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    int fd = RawConnect();
    // Bind to the published object, reading back its object id.
    auto bind = Frame(0, IID_IZEOPCAsyncIO, 0, {});
    ASSERT_EQ(send(fd, bind.data(), bind.size(), 0), ssize_t(bind.size()));
    // length, call id, status; then the body: result, padding, object id, IID.
    uint8_t reply[12 + 32];
    ASSERT_EQ(recv(fd, reply, sizeof reply, MSG_WAITALL), ssize_t(sizeof reply));
    EXPECT_EQ(NdrReader(reply + 8, 4).I32(), S_OK);
    NdrReader r(reply + 12, 32);
    EXPECT_EQ(r.I32(), S_OK);
    uint64_t id = r.U64();
    EXPECT_NE(id, 0u);

    NdrWriter badEnum;
    badEnum.U32(0);
    badEnum.U32(0);
    badEnum.U32(0);
    badEnum.U32(1);
    badEnum.U16(7);
    EXPECT_EQ(RawExchange(fd, Frame(id, IID_IZEOPCAsyncIO, 3, badEnum.Bytes())),
              RPC_X_ENUM_VALUE_OUT_OF_RANGE);
    NdrWriter hugeCount;
    hugeCount.U32(0xFFFFFFFF);
    hugeCount.U32(0xFFFFFFFF);
    EXPECT_EQ(RawExchange(fd, Frame(id, IID_IZEOPCAsyncIO, 3, hugeCount.Bytes())),
              RPC_S_INVALID_BOUND);
    EXPECT_EQ(RawExchange(fd, Frame(id + 100, IID_IZEOPCAsyncIO, 3, {})), RPC_E_INVALID_OBJECT);
    EXPECT_EQ(RawExchange(fd, Frame(id, IID_IOPCZERecipeMgt, 3, {})), RPC_E_INVALID_OBJECT);
    EXPECT_EQ(RawExchange(fd, Frame(id, IID_IZEOPCAsyncIO, 9, {})), RPC_S_PROCNUM_OUT_OF_RANGE);
    // A frame beyond the limit is answered and the connection closed.
    NdrWriter oversized;
    oversized.U32(uint32_t(kMaxFrameSize + 1));
    EXPECT_EQ(RawExchange(fd, oversized.Bytes()), RPC_X_BAD_STUB_DATA);
    EXPECT_EQ(RawExchange(fd, Frame(id, IID_IZEOPCAsyncIO, 9, {})), 1);
    close(fd);

    // A header shorter than its fields.
    fd = RawConnect();
    EXPECT_EQ(RawExchange(fd, {4, 0, 0, 0, 1, 2, 3, 4}), RPC_E_INVALID_HEADER);
    close(fd);
    // A frame cut short: the server waits for the rest, then sees the end.
    fd = RawConnect();
    std::vector<uint8_t> cut = Frame(0, IID_IZEOPCAsyncIO, 0, {});
    cut.resize(20);
    ASSERT_EQ(send(fd, cut.data(), cut.size(), 0), ssize_t(cut.size()));
    shutdown(fd, SHUT_WR);
    EXPECT_EQ(RawExchange(fd, {}), 1);
    close(fd);

    rpc.Stop();
    EXPECT_EQ(server.calls, 0);
    EXPECT_EQ(server.refs, 0u);
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
}

// Each finished connection gives back its descriptor and its thread: thousands
// of sessions one after another leave the server as it was.
TEST_F(SocketTest, SessionsOneAfterAnotherLeaveDescriptorsAndThreadsFlat) {
    GatedRecipes server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, &server), S_OK);
    auto session = [&] {
        ComPtr<IOPCZERecipeMgt> recipes;
        HRESULT hr = RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid());
        return SUCCEEDED(hr) ? recipes->RemoveRecipe(7) : hr;
    };
    ASSERT_EQ(session(), S_OK); // the first loads what stays loaded
    size_t descriptors = ProcEntries("/proc/self/fd");
    size_t threads = ProcEntries("/proc/self/task");
    constexpr int kSessions = 3000; // beyond the usual limit of 1024 descriptors
    for (int i = 0; i < kSessions; ++i)
        ASSERT_EQ(session(), S_OK) << "session " << i;
    // The last sessions' threads may still be ending.
    EXPECT_LE(ProcEntries("/proc/self/fd"), descriptors + 3);
    EXPECT_LE(ProcEntries("/proc/self/task"), threads + 3);
    rpc.Stop();
    EXPECT_EQ(server.refs.load(), 0u);
    EXPECT_EQ(rpc.ExportCount(), 0u);
}

// A reply beyond the frame limit fails its call with its code; the connection
// serves the next call.
TEST_F(SocketTest, ATooLargeReplyFailsItsCallAndTheConnectionLivesOn) {
    RecordingServer server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    ComPtr<IOPCZERecipeMgt> recipes;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    // 50000 null ids make a request of about 200 KB and states of more than 1 MB.
    std::vector<LPWSTR> ids(50000, nullptr);
    OPCITEMSTATE* values = nullptr;
    HRESULT* errors = nullptr;
    EXPECT_EQ(recipes->ReadRecipeItems(42, DWORD(ids.size()), ids.data(), &values, &errors),
              RPC_E_TOO_MUCH_DATA);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(errors, nullptr);
    EXPECT_EQ(server.calls, 1);
    EXPECT_EQ(recipes->RemoveRecipe(42), S_OK);
    EXPECT_EQ(server.calls, 2);
    // A request beyond the limit is refused before it is sent.
    std::vector<LPWSTR> tooMany(300000, nullptr);
    EXPECT_EQ(recipes->ReadRecipeItems(42, DWORD(tooMany.size()), tooMany.data(), &values, &errors),
              RPC_E_TOO_MUCH_DATA);
    EXPECT_EQ(server.calls, 2);
    EXPECT_EQ(recipes->RemoveRecipe(42), S_OK);
    recipes.Reset();
    rpc.Stop();
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
}

// A call that gets no answer fails after the time-out; another client is
// served meanwhile, and the late reply does not confuse the next call.
TEST_F(SocketTest, AnUnansweredCallTimesOutAndOtherClientsAreServedMeanwhile) {
    GatedRecipes server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, &server), S_OK);
    ComPtr<IOPCZERecipeMgt> held, other;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, held.PutVoid()), S_OK);
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, other.PutVoid()), S_OK);
    SetRpcCallTimeout(300);
    HRESULT heldResult = S_OK;
    std::thread caller([&] { heldResult = held->RemoveRecipe(GatedRecipes::kHeld); });
    server.WaitEntered();
    DWORD handle = 0;
    EXPECT_EQ(other->AddRecipe(0, u"r", &handle), S_OK); // while the first call is held
    EXPECT_EQ(handle, 5u);
    caller.join();
    EXPECT_EQ(heldResult, RPC_E_TIMEOUT);
    server.Open();
    EXPECT_EQ(held->AddRecipe(0, u"r", &handle), S_OK);
    held.Reset();
    other.Reset();
    rpc.Stop();
    EXPECT_EQ(server.refs.load(), 0u);
}

// Four threads call one proxy at once; the server holds every call. The calls go
// out on the connection one at a time, yet each fails with RPC_E_TIMEOUT at its own
// deadline, counted from its start: a call queued behind the others does not wait
// out their time-outs before its own.
TEST_F(SocketTest, CallsQueuedOnOneProxyEachTimeOutAtTheirOwnDeadline) {
    GatedRecipes server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, &server), S_OK);
    ComPtr<IOPCZERecipeMgt> recipes;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    constexpr int kTimeoutMs = 800;
    constexpr int kThreads = 4;
    SetRpcCallTimeout(kTimeoutMs);
    std::latch go(kThreads);
    HRESULT results[kThreads] = {};
    std::chrono::steady_clock::duration took[kThreads] = {};
    std::vector<std::thread> callers;
    for (int i = 0; i < kThreads; ++i) {
        callers.emplace_back([&, i] {
            go.arrive_and_wait();
            auto start = std::chrono::steady_clock::now();
            results[i] = recipes->RemoveRecipe(GatedRecipes::kHeld);
            took[i] = std::chrono::steady_clock::now() - start;
        });
    }
    for (auto& t : callers)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(results[i], RPC_E_TIMEOUT) << "thread " << i;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took[i]).count();
        // Not before its deadline, and well before a second time-out would end.
        EXPECT_GE(ms, kTimeoutMs - 1) << "thread " << i;
        EXPECT_LT(ms, kTimeoutMs + kTimeoutMs * 3 / 4) << "thread " << i;
    }
    server.Open();
    SetRpcCallTimeout(30000);
    DWORD handle = 0;
    EXPECT_EQ(recipes->AddRecipe(0, u"r", &handle), S_OK);
    EXPECT_EQ(handle, 5u);
    recipes.Reset();
    rpc.Stop();
    EXPECT_EQ(server.refs.load(), 0u);
}

// A recipe object whose RemoveRecipe(kSlow) takes longer than the client waits.
class SlowRecipes final : public IOPCZERecipeMgt {
public:
    static constexpr DWORD kSlow = 7;
    static constexpr int kSlowMs = 3000;

    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IOPCZERecipeMgt) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IOPCZERecipeMgt*>(this);
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HRESULT AddRecipe(int32_t, LPCWSTR, DWORD* phRecipe) override {
        *phRecipe = 5;
        return S_OK;
    }
    HRESULT RemoveRecipe(DWORD hRecipe) override {
        if (hRecipe == kSlow)
            std::this_thread::sleep_for(std::chrono::milliseconds(kSlowMs));
        return hRecipe == kSlow ? S_FALSE : S_OK;
    }
    HRESULT ReadRecipeItems(DWORD, DWORD, LPWSTR*, OPCITEMSTATE**, HRESULT**) override {
        return E_NOTIMPL;
    }
    HRESULT WriteRecipeItems(DWORD, DWORD, LPWSTR*, VARIANT*, HRESULT**) override {
        return E_NOTIMPL;
    }

    std::atomic<uint32_t> refs{0};
};

// The server, in another process, keeps a call past the client's time-out. The
// call after the time-out goes out on a fresh connection and is answered while
// the slow call still runs; the slow call's late answer never reaches a later
// call; once the server is gone, a call after a time-out says so instead of
// timing out again.
TEST_F(SocketTest, TheCallAfterATimeOutIsAnsweredOnAFreshConnection) {
    int stop = -1;
    pid_t child = ServeInChild<SlowRecipes>(stop);
    ASSERT_GT(child, 0);
    ComPtr<IOPCZERecipeMgt> recipes;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    SetRpcCallTimeout(500);
    EXPECT_EQ(recipes->RemoveRecipe(SlowRecipes::kSlow), RPC_E_TIMEOUT);
    // The old connection is still held by the slow call: an answer now comes from
    // a fresh one. The time-out is generous against a loaded machine, well below
    // the slow call's length.
    SetRpcCallTimeout(2000);
    auto asked = std::chrono::steady_clock::now();
    DWORD handle = 0;
    EXPECT_EQ(recipes->AddRecipe(0, u"r", &handle), S_OK);
    EXPECT_EQ(handle, 5u);
    EXPECT_LT(std::chrono::steady_clock::now() - asked,
              std::chrono::milliseconds(SlowRecipes::kSlowMs));
    // After the slow call has ended, its S_FALSE never answers another call.
    std::this_thread::sleep_for(std::chrono::milliseconds(SlowRecipes::kSlowMs));
    EXPECT_EQ(recipes->RemoveRecipe(1), S_OK);
    EXPECT_EQ(recipes->RemoveRecipe(2), S_OK);

    // A server that is gone: the call times out, the next one finds no server.
    SetRpcCallTimeout(500);
    EXPECT_EQ(recipes->RemoveRecipe(SlowRecipes::kSlow), RPC_E_TIMEOUT);
    close(stop);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(recipes->RemoveRecipe(1), RPC_E_DISCONNECTED);
    recipes.Reset();
}

// The server, in another process, is stopped (SIGSTOP) while 20 client threads call
// it through proxies of their own. The first calls time out waiting for their
// replies; the calls after them bind fresh connections while the stopped server's
// listen queue fills and then has no room: every call ends with RPC_E_TIMEOUT
// within its time-out and a scheduling slack, the connect included. Another server
// is refused the stopped one's path without waiting on its queue.
TEST_F(SocketTest, EveryCallToAStoppedServerEndsWithinItsTimeOut) {
    int stop = -1;
    pid_t child = ServeInChild<GatedRecipes>(stop);
    ASSERT_GT(child, 0);
    constexpr int kThreads = 20;
    constexpr int kCalls = 3;
    constexpr auto kTimeout = std::chrono::milliseconds(1000);
    constexpr auto kSlack = std::chrono::milliseconds(500);
    std::vector<ComPtr<IOPCZERecipeMgt>> proxies(kThreads);
    for (auto& p : proxies)
        ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, p.PutVoid()), S_OK);
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    SetRpcCallTimeout(static_cast<uint32_t>(kTimeout.count()));
    std::latch go(kThreads);
    HRESULT results[kThreads][kCalls] = {};
    std::chrono::steady_clock::duration took[kThreads][kCalls] = {};
    std::vector<std::thread> callers;
    for (int i = 0; i < kThreads; ++i) {
        callers.emplace_back([&, i] {
            go.arrive_and_wait();
            for (int k = 0; k < kCalls; ++k) {
                DWORD handle = 0;
                auto start = std::chrono::steady_clock::now();
                results[i][k] = proxies[i]->AddRecipe(0, u"r", &handle);
                took[i][k] = std::chrono::steady_clock::now() - start;
            }
        });
    }
    for (auto& t : callers)
        t.join();
    // The stopped server, its listen queue full, still holds its path: another server
    // is refused it at once, without waiting on the queue.
    GatedRecipes other;
    RpcServer second;
    auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(second.Start(socketPath_, &other), RPC_S_DUPLICATE_ENDPOINT);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, kSlack);
    kill(child, SIGKILL);
    close(stop);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int i = 0; i < kThreads; ++i) {
        for (int k = 0; k < kCalls; ++k) {
            EXPECT_EQ(results[i][k], RPC_E_TIMEOUT) << "thread " << i << " call " << k;
            EXPECT_GE(took[i][k], kTimeout - std::chrono::milliseconds(1))
                << "thread " << i << " call " << k;
            EXPECT_LT(took[i][k], kTimeout + kSlack) << "thread " << i << " call " << k;
        }
    }
    SetRpcCallTimeout(30000);
    proxies.clear();
}

TEST_F(SocketTest, ALivePathIsRefusedAndOnlyAStaleOneIsTakenOver) {
    GatedRecipes server;
    RpcServer first;
    ASSERT_EQ(first.Start(socketPath_, &server), S_OK);
    RpcServer second;
    EXPECT_EQ(second.Start(socketPath_, &server),
              RPC_S_DUPLICATE_ENDPOINT);
    second.Stop();
    ComPtr<IOPCZERecipeMgt> recipes;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    EXPECT_EQ(recipes->RemoveRecipe(2), S_OK);
    recipes.Reset();

    // The path given to another server behind the first one's back: stopping
    // the first leaves the other's socket in place.
    ASSERT_EQ(unlink(socketPath_.c_str()), 0);
    RpcServer third;
    ASSERT_EQ(third.Start(socketPath_, &server), S_OK);
    first.Stop();
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    recipes.Reset();
    third.Stop();
    EXPECT_NE(access(socketPath_.c_str(), F_OK), 0);

    // A socket file nobody listens on is what a server that is gone left.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath_.c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    RpcServer fourth;
    ASSERT_EQ(fourth.Start(socketPath_, &server), S_OK);
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
    recipes.Reset();
    fourth.Stop();
    EXPECT_EQ(server.refs.load(), 0u);
}

// Out of descriptors, the server traces the failed accept and waits before it
// tries again; once descriptors are free, the waiting client is served. Run in
// a child process, whose descriptor limit it lowers.
TEST_F(SocketTest, AnAcceptWithoutDescriptorsIsTracedAndRetriedLater) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingServer server;
        RpcServer rpc;
        std::mutex mutex;
        std::condition_variable traced;
        std::vector<std::string> traces;
        rpc.SetTraceSink([&](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            traces.push_back(text);
            traced.notify_all();
        });
        if (rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)) != S_OK)
            _exit(2);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = ProcEntries("/proc/self/fd") + 8;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            _exit(3);
        std::vector<int> spare;
        for (int fd; (fd = dup(0)) >= 0;)
            spare.push_back(fd);
        close(spare.back()); // one for the client's socket
        spare.pop_back();
        HRESULT connected = E_FAIL;
        std::thread client([&] {
            ComPtr<IOPCZERecipeMgt> recipes;
            connected = RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid());
            if (SUCCEEDED(connected))
                connected = recipes->RemoveRecipe(42);
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!traced.wait_for(lock, std::chrono::seconds(20), [&] { return !traces.empty(); }))
                _exit(4);
            if (traces[0].find("accept failed (Too many open files), waiting 100 ms") ==
                std::string::npos)
                _exit(5);
        }
        for (int fd : spare)
            close(fd);
        client.join();
        rpc.Stop();
        if (connected != S_OK || server.calls != 1)
            std::fprintf(stderr, "connected 0x%08X, %d calls\n", uint32_t(connected), server.calls);
        _exit(connected == S_OK && server.calls == 1 ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A group of an interface the library does not marshal is refused before the
// server creates it.
TEST_F(SocketTest, AGroupOfAForeignInterfaceIsRefusedBeforeTheCall) {
    RecordingServer server;
    RpcServer rpc;
    ASSERT_EQ(rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)), S_OK);
    ComPtr<IOPCZESamplingMgt> sampling;
    ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZESamplingMgt, sampling.PutVoid()), S_OK);
    const IID foreign = {0x39C13A54, 0x011E, 0x11D0, {0x96, 0x75, 0, 0x20, 0xAF, 0xD8, 0xAD, 0xB3}};
    DWORD group = 9, revised = 9;
    IUnknown* unk = nullptr;
    EXPECT_EQ(sampling->AddPolledGroup(u"g", 1, 10, 1, nullptr, nullptr, 0, 0, 0, &group, &revised,
                                       foreign, &unk),
              REGDB_E_IIDNOTREG);
    EXPECT_EQ(unk, nullptr);
    EXPECT_EQ(group, 0u);
    EXPECT_EQ(server.calls, 0);
    EXPECT_EQ(rpc.ExportCount(), 1u);
    sampling.Reset();
    rpc.Stop();
}

// The server runs in a child process; the counts of both processes must come
// back to zero.
TEST_F(SocketTest, CallsAcrossProcesses) {
    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(stop[1]);
        int status = 0;
        {
            RecordingServer server;
            RpcServer rpc;
            if (rpc.Start(socketPath_, static_cast<IOPCZERecipeMgt*>(&server)) != S_OK)
                _exit(2);
            char pid = 'R';
            if (write(ready[1], &pid, 1) != 1)
                _exit(2);
            char byte;
            while (read(stop[0], &byte, 1) > 0) {
            }
            rpc.Stop();
            if (server.refs != 0 || com::testing::LiveTaskMemBlocks() != 0 ||
                com::testing::LiveBstrs() != 0)
                status = 3;
        }
        _exit(status);
    }
    close(ready[1]);
    close(stop[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_NE(child, getpid());
    {
        ComPtr<IOPCZERecipeMgt> recipes;
        ASSERT_EQ(RpcConnect(socketPath_, IID_IOPCZERecipeMgt, recipes.PutVoid()), S_OK);
        char16_t a[] = u"a", c[] = u"c";
        LPWSTR ids[] = {a, nullptr, c};
        OPCITEMSTATE* values = nullptr;
        HRESULT* errors = nullptr;
        ASSERT_EQ(recipes->ReadRecipeItems(42, 3, ids, &values, &errors), S_FALSE);
        // The server saw the second id as null: its quality and error say so.
        EXPECT_EQ(values[1].wQuality, 0);
        EXPECT_EQ(errors[1], E_INVALIDARG);
        EXPECT_EQ(opcze::testing::VariantText(values[1].vDataValue), "BSTR:value 1");
        for (int i = 0; i < 3; ++i)
            VariantClear(&values[i].vDataValue);
        CoTaskMemFree(values);
        CoTaskMemFree(errors);

        ComPtr<IZEOPCAsyncIO> async;
        ASSERT_EQ(recipes.As(IID_IZEOPCAsyncIO, async), S_OK);
        DWORD handle = 3, cancel = 0;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = 4.25;
        ASSERT_EQ(async->Write(1, &handle, &v, 10, ZEOPC_WS_PROGRAM, &cancel, &errors), S_OK);
        EXPECT_EQ(cancel, 1010u);
        CoTaskMemFree(errors);
    }
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), 0);
    EXPECT_EQ(com::testing::LiveBstrs(), 0);
    close(stop[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
