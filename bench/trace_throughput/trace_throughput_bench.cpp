// Trace throughput in messages per second, from 1 and from 50 clients: the viewer as
// the MxAudit program runs it (application, views, pipe server, filter, trace list
// and its log writer, write-through on or off), beside a bare reader that only
// counts. Both are measured in the same run, round after round, with the same
// clients on plain message sockets, so that their ratio holds on a busy machine.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "auditviewer/app.h"
#include "auditviewer/listboxes.h"
#include "platform/base/testing.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/pipe.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessagesPerRound = 20000;
const std::string kMessage =
    "TRACE  00010000  00000002 MXIO network 1.NET1 frame 1.NET1.PLC1.F1 read 16 words\r\n";

// Counts what arrives and lets the timer wait for a total.
class Counter {
public:
    void Add() {
        if (count_.fetch_add(1, std::memory_order_relaxed) + 1 == target_.load()) {
            std::lock_guard lock(mutex_);
            reached_.notify_all();
        }
    }
    void Expect(long target) {
        count_ = 0;
        target_ = target;
    }
    void Await() {
        std::unique_lock lock(mutex_);
        reached_.wait(lock, [&] { return count_.load() >= target_.load(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    std::atomic<long> count_{0};
    std::atomic<long> target_{0};
};

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        throw std::runtime_error("socket path too long");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

// The bare reader: a message-socket listener of its own, one thread per client,
// each reading and counting; the first message (the client's name) is not counted.
class BareReader {
public:
    BareReader(const std::string& path, Counter& counter) : counter_(counter) {
        sockaddr_un addr = Address(path);
        fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, SOMAXCONN) != 0)
            throw std::runtime_error("bare reader cannot listen");
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~BareReader() {
        ::shutdown(fd_, SHUT_RDWR);
        acceptor_.join();
        for (auto& t : readers_)
            t.join();
        ::close(fd_);
    }

private:
    void Accept() {
        for (;;) {
            int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            readers_.emplace_back([this, client] {
                char buffer[1001];
                bool first = true;
                while (::recv(client, buffer, 1000, 0) > 0) {
                    if (!first)
                        counter_.Add();
                    first = false;
                }
                ::close(client);
            });
        }
    }
    int fd_ = -1;
    Counter& counter_;
    std::thread acceptor_;
    std::list<std::thread> readers_;
};

// Connected clients that send their share of a round on their own threads.
class Clients {
public:
    Clients(const std::string& path, int count) {
        sockaddr_un addr = Address(path);
        for (int i = 0; i < count; ++i) {
            int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                throw std::runtime_error("cannot connect");
            std::string name = "BENCH" + std::to_string(i);
            ::send(fd, name.c_str(), name.size() + 1, MSG_NOSIGNAL);
            fds_.push_back(fd);
        }
    }
    ~Clients() {
        for (int fd : fds_)
            ::close(fd);
    }
    void SendRound() {
        std::vector<std::thread> senders;
        int share = kMessagesPerRound / static_cast<int>(fds_.size());
        for (int fd : fds_)
            senders.emplace_back([fd, share] {
                for (int i = 0; i < share; ++i)
                    ::send(fd, kMessage.c_str(), kMessage.size() + 1, MSG_NOSIGNAL);
            });
        for (auto& t : senders)
            t.join();
    }
    long RoundSize() const {
        return kMessagesPerRound / static_cast<long>(fds_.size()) * static_cast<long>(fds_.size());
    }

private:
    std::vector<int> fds_;
};

void BM_TraceThroughput(benchmark::State& state) {
    const int clientCount = static_cast<int>(state.range(0));
    const bool writeThrough = state.range(1) != 0;
    plat::testing::TempDir temp;
    ::setenv("MXAUDIT_PROFILE", temp.File("MxAudit.ini").c_str(), 1);
    mxaudit::SetLogFolder(temp.Path());
    mxaudit::SetLogWriteThrough(writeThrough);
    plat::mfc::SetMessageSink([](const plat::mfc::MessageBoxCall&) {});

    Counter bareCounter, viewerCounter;
    BareReader bare(temp.File("bare.sock"), bareCounter);
    Clients bareClients(temp.File("bare.sock"), clientCount);

    // The viewer counts the lines its trace list shows, through the hook that the
    // program's echo uses.
    mxaudit::SetTraceEcho([&](const char*) { viewerCounter.Add(); });
    plat::pipe::SetPipeDirOption(temp.File("pipes"));
    auto app = std::make_unique<mxaudit::CMxAuditApp>();
    if (!app->InitInstance())
        throw std::runtime_error("the viewer cannot start");
    Clients clients(temp.File("pipes/MXTRACE"), clientCount);
    mxaudit::CListTraceBox& list = app->Frame()->TraceView()->list;

    auto round = [](Counter& counter, Clients& senders, auto&& afterwards) {
        counter.Expect(senders.RoundSize());
        auto start = Clock::now();
        senders.SendRound();
        counter.Await();
        afterwards();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double viewerSeconds = 0, bareSeconds = 0;
    long messages = 0;
    for (auto _ : state) {
        bareSeconds += round(bareCounter, bareClients, [] {});
        // A viewer round ends when its lines are shown and what its list handed to
        // the log writer is on the disk.
        double seconds = round(viewerCounter, clients, [&] { list.AwaitLogWritten(); });
        viewerSeconds += seconds;
        messages += clients.RoundSize();
        state.SetIterationTime(seconds);
    }
    app.reset();
    mxaudit::SetTraceEcho({});
    state.SetItemsProcessed(messages);
    state.counters["viewer_msg_per_s"] = static_cast<double>(messages) / viewerSeconds;
    state.counters["bare_msg_per_s"] = static_cast<double>(messages) / bareSeconds;
    state.counters["viewer_to_bare"] = bareSeconds / viewerSeconds;
    plat::pipe::SetPipeDirOption("");
    mxaudit::SetLogFolder("");
    mxaudit::SetLogWriteThrough(true);
    ::unsetenv("MXAUDIT_PROFILE");
}

BENCHMARK(BM_TraceThroughput)
    ->ArgNames({"clients", "write_through"})
    ->Args({1, 1})
    ->Args({50, 1})
    ->Args({1, 0})
    ->Args({50, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
