// Trace throughput in lines per second, from 1, 10 and 50 clients: the MxAudit
// program as shipped (its log written through to the disk, every shown line echoed
// on its standard output, here a pipe that a thread of the bench reads), beside a
// bare reader that only counts. Both are measured in the same run, round after
// round, with the same clients on plain message sockets, so that their ratio holds
// on a busy machine. A viewer round ends when its trace log holds the round's lines
// (all but what its 1024-byte log buffer may still keep).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

#include "bench/load.h"
#include "platform/base/testing.h"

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

// The program in a layout of its own (BIN and ETC side by side, a pipe folder, a
// profile), its standard output read and thrown away by a thread, its standard
// error read until it says it serves.
class Program {
public:
    explicit Program(const plat::testing::TempDir& temp) {
        std::string bin = temp.File("BIN"), etc = temp.File("ETC");
        ::mkdir(bin.c_str(), 0700);
        ::mkdir(etc.c_str(), 0700);
        log_ = etc + "/MxAudit.TRC";
        std::string pipes = temp.File("pipes");
        std::string profile = temp.File("MxAudit.ini");
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
            ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipes");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (::chdir(bin.c_str()) != 0)
                ::_exit(120);
            ::setenv("MXAUDIT_PROFILE", profile.c_str(), 1);
            ::execl(MXAUDIT_PATH, MXAUDIT_PATH, "--pipe-dir", pipes.c_str(), nullptr);
            ::_exit(121);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
        reader_ = std::thread([this] {
            char buffer[65536];
            while (::read(stdout_, buffer, sizeof buffer) > 0) {
            }
        });
        std::string said;
        char chunk[256];
        while (said.find("MxAudit: serving ") == std::string::npos) {
            ssize_t got = ::read(stderr_, chunk, sizeof chunk);
            if (got <= 0)
                throw std::runtime_error("the viewer did not start: " + said);
            said.append(chunk, static_cast<size_t>(got));
        }
        socket_ = pipes + "/MXTRACE";
    }
    ~Program() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        reader_.join();
        ::close(stdin_);
        ::close(stdout_);
        ::close(stderr_);
    }
    const std::string& Socket() const { return socket_; }
    // Returns once the trace log holds at least `bytes`.
    void AwaitLogged(long long bytes) const {
        struct stat st {};
        while (::stat(log_.c_str(), &st) != 0 || st.st_size < bytes)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::thread reader_;
    std::string log_, socket_;
};

void BM_TraceThroughput(benchmark::State& state) {
    benchload::Beside load(state);
    const int clientCount = static_cast<int>(state.range(0));
    plat::testing::TempDir temp;

    Counter bareCounter;
    BareReader bare(temp.File("bare.sock"), bareCounter);
    Clients bareClients(temp.File("bare.sock"), clientCount);

    Program program(temp);
    Clients clients(program.Socket(), clientCount);
    // The log keeps each payload: the message from its byte 6, without its NUL.
    const long long lineBytes = static_cast<long long>(kMessage.size()) - 6;

    double viewerSeconds = 0, bareSeconds = 0;
    long messages = 0;
    long long logged = 0;
    for (auto _ : state) {
        bareCounter.Expect(bareClients.RoundSize());
        auto start = Clock::now();
        bareClients.SendRound();
        bareCounter.Await();
        bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        logged += clients.RoundSize() * lineBytes;
        start = Clock::now();
        clients.SendRound();
        program.AwaitLogged(logged - 1023);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        viewerSeconds += seconds;
        messages += clients.RoundSize();
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(messages);
    state.counters["viewer_msg_per_s"] = static_cast<double>(messages) / viewerSeconds;
    state.counters["bare_msg_per_s"] = static_cast<double>(messages) / bareSeconds;
    state.counters["viewer_to_bare"] = bareSeconds / viewerSeconds;
}

BENCHMARK(BM_TraceThroughput)
    ->ArgNames({"clients"})
    ->Args({1})
    ->Args({10})
    ->Args({50})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
