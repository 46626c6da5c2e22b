// Trace throughput in lines per second, from 1, 10 and 50 clients: the MxAudit
// program as shipped (its log written through to the disk, every shown line echoed
// on its standard output, here a pipe that a thread of the bench reads), beside a
// bare reader that logs the same lines with the same durability and does nothing
// else. Both are measured in the same run, in turns, with the same clients on
// plain message sockets, so that their ratio holds on a busy machine. A round
// ends when its log holds the round's lines (all but what a 1024-byte log buffer
// may still keep).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// The log keeps each message's payload: the message from its byte 6, without
// its NUL.
constexpr size_t kPayloadFrom = 6;
// The lines the viewer gathers before it hands them to its log's writer.
constexpr size_t kLogBuffer = 1024;

// Returns once the file at `path` holds at least `bytes`.
void AwaitLogged(const std::string& path, long long bytes) {
    struct stat st {};
    while (::stat(path.c_str(), &st) != 0 || st.st_size < bytes)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        throw std::runtime_error("socket path too long");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

// The bare reader: a message-socket listener of its own that logs what it reads
// with the viewer's durability and nothing else. One thread per client reads
// and adds each payload to one buffer of the viewer's size under one lock (the
// first message, the client's name, is not logged); a buffer that a payload
// does not fit goes to the writer, a thread that writes whatever waits in one
// write to a log opened with O_DSYNC, as the viewer's log writer does.
class BareReader {
public:
    BareReader(const std::string& path, std::string log) : log_(std::move(log)) {
        fd_ = ::open(log_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_DSYNC, 0644);
        sockaddr_un addr = Address(path);
        listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, SOMAXCONN) != 0)
            throw std::runtime_error("bare reader cannot listen or log");
        writer_ = std::thread([this] { Write(); });
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~BareReader() {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& t : readers_)
            t.join();
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        waiting_.notify_all();
        writer_.join();
        ::close(listener_);
        ::close(fd_);
    }
    const std::string& Log() const { return log_; }

private:
    void Accept() {
        for (;;) {
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            readers_.emplace_back([this, client] {
                char message[1001];
                bool first = true;
                for (;;) {
                    const ssize_t got = ::recv(client, message, 1000, 0);
                    if (got <= 0)
                        break;
                    const size_t length = static_cast<size_t>(got);
                    if (!first && length > kPayloadFrom)
                        Add(message + kPayloadFrom,
                            ::strnlen(message + kPayloadFrom, length - kPayloadFrom));
                    first = false;
                }
                ::close(client);
            });
        }
    }
    void Add(const char* text, size_t length) {
        std::lock_guard lock(mutex_);
        if (buffer_.size() + length >= kLogBuffer) {
            pending_ += buffer_;
            buffer_.clear();
            waiting_.notify_one();
        }
        buffer_.append(text, length);
    }
    void Write() {
        std::string batch;
        std::unique_lock lock(mutex_);
        for (;;) {
            waiting_.wait(lock, [&] { return !pending_.empty() || closing_; });
            if (pending_.empty())
                return;
            batch.clear();
            batch.swap(pending_);
            lock.unlock();
            for (size_t at = 0; at < batch.size();) {
                const ssize_t wrote = ::write(fd_, batch.data() + at, batch.size() - at);
                if (wrote < 0 && errno != EINTR)
                    break; // the round then waits for lines that never come
                at += wrote > 0 ? static_cast<size_t>(wrote) : 0;
            }
            lock.lock();
        }
    }
    const std::string log_;
    int fd_ = -1;
    int listener_ = -1;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::string buffer_;  // the lines not yet handed to the writer
    std::string pending_; // handed over, not yet written
    bool closing_ = false;
    std::thread writer_;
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
    const std::string& Log() const { return log_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::thread reader_;
    std::string log_, socket_;
};

// Sends a round through `clients` and gives the seconds until `log` holds
// `logged` bytes, all but what a log buffer may still keep.
double Round(Clients& clients, const std::string& log, long long logged) {
    const auto start = Clock::now();
    clients.SendRound();
    AwaitLogged(log, logged - static_cast<long long>(kLogBuffer - 1));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The viewer's rounds and the bare reader's in turns, which of the two first
// changing from round to round; `viewer_to_bare` is the bare reader's time
// over the viewer's for the same lines.
void BM_TraceThroughput(benchmark::State& state) {
    benchload::Beside load(state);
    const int clientCount = static_cast<int>(state.range(0));
    plat::testing::TempDir temp;

    BareReader bare(temp.File("bare.sock"), temp.File("bare.TRC"));
    Clients bareClients(temp.File("bare.sock"), clientCount);

    Program program(temp);
    Clients clients(program.Socket(), clientCount);
    const auto lineBytes = static_cast<long long>(kMessage.size() - kPayloadFrom);

    double viewerSeconds = 0, bareSeconds = 0;
    long messages = 0;
    long long logged = 0;
    bool viewerFirst = false;
    for (auto _ : state) {
        logged += clients.RoundSize() * lineBytes;
        double viewer = 0;
        if (viewerFirst)
            viewer = Round(clients, program.Log(), logged);
        bareSeconds += Round(bareClients, bare.Log(), logged);
        if (!viewerFirst)
            viewer = Round(clients, program.Log(), logged);
        viewerFirst = !viewerFirst;
        viewerSeconds += viewer;
        messages += clients.RoundSize();
        state.SetIterationTime(viewer);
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
