// The driver's cost per request on the simulated card: the cyclic tick with busy
// keep-alive contexts, and a read request end to end. Each driver case has a twin
// that replays the same card calls alone, so that the driver's own share shows
// (the driver case less its twin). That share is everything but the card: the
// driver's logic, the manager's services that it calls (the mx32 stand-in's
// trace check, record look-ups, frame data and waits, as the stand-in performs
// them) and, for a read, the copy of the 184-byte block that the case hands in.
// The read's twin runs on a network of one equipment: on 64 the card's own
// look-ups among its 64 open paths and stations fall in the driver's share too.
// The driver cases run with the traces off (the manager keeps no trace: nothing
// is formatted) and on (every trace formatted and recorded, the record emptied
// every 1,024 iterations, untimed). Beside them, the cost of the text a
// traced busy context sends: one snprintf of each of its lines, as the manager
// keeps it (the driver's head, the debug mark, the text and the closing blank).
// Each case reports the machine's load beside its time (bench/load.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/load.h"
#include "host/mx32/testing.h"
#include "host/netlib/testing.h"

extern "C" void pe_protoc(bloc_appli* block);

namespace {

using namespace mx32;
using namespace mx32::testing;

struct Network {
    Harness harness;
    Tables tables{64, 64, 8};
    std::vector<uint16_t> eqts, frames;

    explicit Network(int equipment) {
        netlib::testing::Reset();
        uint16_t def = tables.AddDef(2, 10);
        for (int i = 0; i < equipment; ++i) {
            uint8_t station = static_cast<uint8_t>(10 + i);
            uint16_t e = tables.AddEqt(static_cast<uint16_t>(i), {station}, 0);
            // A long time-out: a silent station keeps its context busy on every tick.
            tables.Eqt(e).SetU16(eqt::kTimeout, 60000);
            eqts.push_back(e);
            frames.push_back(tables.AddFrame(e, 0, 100, def));
        }
        bloc_appli start = tables.Block(1);
        pe_protoc(&start);
        for (uint16_t e : eqts) {
            bloc_appli b = tables.Block(4, e);
            pe_protoc(&b);
        }
        SetRecording(false);
        netlib::testing::SetRecording(false);
    }

    bloc_appli Read(size_t i, bool blocking) const {
        bloc_appli b = tables.Block(6, eqts[i], frames[i]);
        PutU16(b.bytes + bloc::kSub, 1);
        PutU16(b.bytes + bloc::kDataType, 3);
        PutU16(b.bytes + bloc::kCount, 2);
        PutU16(b.bytes + bloc::kBlocking, blocking ? 1 : 0);
        return b;
    }
};

std::string Route(int i) {
    return "DM." + std::to_string(10 + i) + ".0.0.0.0";
}

// Traces on: the manager records every call (traces among them); the record
// is emptied now and then, untimed, so that it stays small.
class Traces {
public:
    Traces(benchmark::State& state, bool on) : state_(state), on_(on) {
        SetRecording(on);
        state.SetLabel(on ? "traces on" : "traces off");
    }
    ~Traces() { SetRecording(false); }
    void Tick() {
        if (on_ && ++count_ % 1024 == 0) {
            state_.PauseTiming();
            ClearCalls();
            state_.ResumeTiming();
        }
    }

private:
    benchmark::State& state_;
    bool on_;
    int count_ = 0;
};

// Parks one silent read per context.
void ParkAll(Network& n, int busy) {
    for (int i = 0; i < busy; ++i) {
        netlib::testing::StationScript s;
        s.behaviour = netlib::testing::Behaviour::Silent;
        netlib::testing::ScriptStation(0, Route(i), s);
        bloc_appli b = n.Read(static_cast<size_t>(i), false);
        pe_protoc(&b);
    }
}

void BM_TickWithBusyContexts(benchmark::State& state) {
    benchload::Beside load(state);
    int busy = static_cast<int>(state.range(0));
    Network n(busy);
    ParkAll(n, busy);
    bloc_appli tick = n.tables.Block(2);
    Traces traces(state, state.range(1) != 0);
    for (auto _ : state) {
        pe_protoc(&tick);
        traces.Tick();
    }
    state.counters["exchanges"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * busy,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickWithBusyContexts)->ArgsProduct({{1, 4, 16}, {0, 1}});

// The card calls of one tick alone: one receive per busy context.
void BM_TickCardCallsAlone(benchmark::State& state) {
    benchload::Beside load(state);
    int busy = static_cast<int>(state.range(0));
    Network n(busy);
    ParkAll(n, busy);
    std::vector<NCB_HANDLE> handles;
    for (uint16_t e : n.eqts) {
        Record r = n.tables.Eqt(e);
        handles.push_back(reinterpret_cast<NCB_HANDLE>(
            static_cast<uintptr_t>(r.U16(eqt::kHandleLow) | (r.U16(eqt::kHandleHigh) << 16))));
    }
    uint8_t buffer[256];
    for (auto _ : state) {
        for (NCB_HANDLE h : handles) {
            benchmark::DoNotOptimize(ncb_receive(h, buffer));
        }
    }
    state.counters["exchanges"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * busy,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickCardCallsAlone)->Arg(1)->Arg(4)->Arg(16);

// The lines a busy context sends on a traced tick, in full: its receive line
// (arg 1), with it the line that finds the context (arg 2), and the line of the
// receive's outcome (arg 3: every line that the context sends), each by one
// snprintf into a line of the manager's room.
void BM_TraceLineSnprintf(benchmark::State& state) {
    benchload::Beside load(state);
    const int lines = static_cast<int>(state.range(0));
    volatile int eqt = 10, retcode = 5, despag = 100, anoap = 3;
    char line[1024];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(line, sizeof(line),
                                               "Eqt%3d       : ncb_receive retcode = %d Despag = %u ",
                                               eqt, retcode, static_cast<unsigned>(despag)));
        benchmark::ClobberMemory();
        if (lines > 1) {
            benchmark::DoNotOptimize(std::snprintf(
                line, sizeof(line), "Eqt%3d       :   Boucle_maintien - un ctxt trouve anoap : %u ",
                eqt, static_cast<unsigned>(anoap)));
            benchmark::ClobberMemory();
        }
        if (lines > 2) {
            benchmark::DoNotOptimize(std::snprintf(
                line, sizeof(line), "Eqt%3d       : gestion_erreur - MAINTIEN - code_erreur : %u ",
                eqt, static_cast<unsigned>(retcode)));
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_TraceLineSnprintf)->Arg(1)->Arg(2)->Arg(3);

void ModelStation(int i) {
    netlib::testing::StationModel m;
    m.size = 200;
    netlib::testing::SetModel(0, Route(i), m);
}

// A blocking read: block in, message out, answer in, values in the frame.
void BM_ReadEndToEnd(benchmark::State& state) {
    benchload::Beside load(state);
    Network n(static_cast<int>(state.range(0)));
    ModelStation(0);
    bloc_appli b = n.Read(0, true);
    Traces traces(state, state.range(1) != 0);
    for (auto _ : state) {
        bloc_appli r = b;
        pe_protoc(&r);
        benchmark::DoNotOptimize(r);
        traces.Tick();
    }
}
BENCHMARK(BM_ReadEndToEnd)->ArgsProduct({{1, 64}, {0, 1}});

void BM_ReadCardCallsAlone(benchmark::State& state) {
    benchload::Beside load(state);
    Network n(1);
    ModelStation(0);
    Record r = n.tables.Eqt(n.eqts[0]);
    auto h = reinterpret_cast<NCB_HANDLE>(static_cast<uintptr_t>(r.U16(eqt::kHandleLow)));
    const uint8_t message[6] = {10, 3, 0, 100, 0, 2};
    uint8_t buffer[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(ncb_send(h, 6, message, 10));
        benchmark::DoNotOptimize(ncb_receive(h, buffer));
    }
}
BENCHMARK(BM_ReadCardCallsAlone);

} // namespace
