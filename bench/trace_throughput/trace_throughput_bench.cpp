// Trace throughput in messages per second, from 1 and from 50 clients: through the
// viewer's pipe server, the filter and the trace list into its log, beside the raw
// rate of the same messages and clients against a server that only receives.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "auditviewer/listboxes.h"
#include "auditviewer/masks.h"
#include "auditviewer/pipe_server.h"
#include "auditviewer/viewer.h"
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
        std::lock_guard lock(mutex_);
        if (++count_ >= target_)
            reached_.notify_all();
    }
    void Expect(long target) {
        std::lock_guard lock(mutex_);
        count_ = 0;
        target_ = target;
    }
    void Await() {
        std::unique_lock lock(mutex_);
        reached_.wait(lock, [&] { return count_ >= target_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    long count_ = 0;
    long target_ = 0;
};

// The trace list behind the references, as the trace view holds it.
class ListView : public mxaudit::TraceViewPort, public mxaudit::AuditViewPort {
public:
    explicit ListView(Counter& counter) : counter_(counter) {
        list.displayOffset = 20;
        list.autoSelect = true;
        list.CreateWindow();
        list.InitStorage(100, 15000);
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        mxaudit::Refs().traceView = this;
        mxaudit::Refs().auditView = this;
    }
    ~ListView() override {
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        mxaudit::Refs().traceView = nullptr;
        mxaudit::Refs().auditView = nullptr;
    }
    int AddTraceLine(char* payload) override {
        int index = list.AddTraceLine(payload);
        counter_.Add();
        return index;
    }
    mxaudit::CListTraceBox list;

private:
    Counter& counter_;
};

// A server that only receives: one thread per client, reading and counting.
class RawServer {
public:
    explicit RawServer(Counter& counter) : pipe_(mxaudit::kTracePipeName), counter_(counter) {
        pipe_.Open();
        Spawn();
    }
    ~RawServer() {
        pipe_.Stop();
        for (auto& t : threads_)
            t.join();
    }

private:
    void Spawn() {
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this] { Serve(); });
    }
    void Serve() {
        int error = 0;
        auto instance = pipe_.CreateInstance(error);
        if (!instance || !instance->WaitForClient())
            return;
        Spawn();
        char buffer[1001];
        size_t length = 0;
        bool first = true;
        while (instance->Read(buffer, 1000, length) == 0) {
            if (!first)
                counter_.Add();
            first = false;
        }
    }
    plat::pipe::PipeServer pipe_;
    Counter& counter_;
    std::mutex mutex_;
    std::list<std::thread> threads_;
};

// Connected clients that send their share of a round on their own threads.
class Clients {
public:
    explicit Clients(int count) {
        for (int i = 0; i < count; ++i) {
            int error = 0;
            auto client = plat::pipe::PipeClient::Connect(mxaudit::kTracePipeName, error);
            if (!client)
                throw std::runtime_error("cannot connect");
            std::string name = "BENCH" + std::to_string(i);
            client->Write(name.c_str(), name.size() + 1);
            clients_.push_back(std::move(client));
        }
    }
    void SendRound(int total) {
        std::vector<std::thread> senders;
        int share = total / static_cast<int>(clients_.size());
        for (auto& client : clients_)
            senders.emplace_back([&client, share] {
                for (int i = 0; i < share; ++i)
                    client->Write(kMessage.c_str(), kMessage.size() + 1);
            });
        for (auto& t : senders)
            t.join();
    }
    int RoundSize(int total) const {
        return total / static_cast<int>(clients_.size()) * static_cast<int>(clients_.size());
    }

private:
    std::vector<std::unique_ptr<plat::pipe::PipeClient>> clients_;
};

double TimeRound(Counter& counter, Clients& clients) {
    int total = clients.RoundSize(kMessagesPerRound);
    counter.Expect(total);
    auto start = Clock::now();
    clients.SendRound(kMessagesPerRound);
    counter.Await();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_TraceThroughput(benchmark::State& state) {
    const int clientCount = static_cast<int>(state.range(0));
    const bool writeThrough = state.range(1) != 0;
    plat::testing::TempDir temp;
    mxaudit::SetLogFolder(temp.Path());
    mxaudit::SetLogWriteThrough(writeThrough);
    plat::mfc::SetMessageSink([](const plat::mfc::MessageBoxCall&) {});

    // The raw server and the viewer listen in folders of their own, so that both
    // run side by side and each round measures one after the other.
    Counter rawCounter, viewerCounter;
    plat::pipe::SetPipeDirOption(temp.File("raw"));
    RawServer raw(rawCounter);
    Clients rawClients(clientCount);

    plat::pipe::SetPipeDirOption(temp.File("viewer"));
    mxaudit::TracePipeServer server;
    server.Pipe().Open();
    server.Start();
    auto view = std::make_unique<ListView>(viewerCounter);
    Clients clients(clientCount);

    double viewerSeconds = 0, rawSeconds = 0;
    long messages = 0;
    for (auto _ : state) {
        rawSeconds += TimeRound(rawCounter, rawClients);
        double seconds = TimeRound(viewerCounter, clients);
        viewerSeconds += seconds;
        messages += clients.RoundSize(kMessagesPerRound);
        state.SetIterationTime(seconds);
    }
    view.reset();
    server.Stop();
    state.SetItemsProcessed(messages);
    state.counters["viewer_msg_per_s"] = messages / viewerSeconds;
    state.counters["raw_msg_per_s"] = messages / rawSeconds;
    state.counters["ratio"] = rawSeconds / viewerSeconds;
    plat::pipe::SetPipeDirOption("");
    mxaudit::SetLogFolder("");
    mxaudit::SetLogWriteThrough(true);
}

BENCHMARK(BM_TraceThroughput)
    ->ArgNames({"clients", "write_through"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
