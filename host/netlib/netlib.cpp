// The simulated Modbus Plus card: two adapters, stations reached by route text with
// scripted behaviour, open paths as small integer handles, and the record of every
// call.
#include "host/netlib/netlib.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "host/netlib/testing.h"
#include "platform/base/call_record.h"
#include "platform/base/clock.h"

namespace netlib::testing {
namespace {

// Answers the ncb_ calls from state that tests set up beforehand. Opening a path ties a handle to
// an adapter and route; a send marks the path pending and, if the station has a data model, works
// out the answer at once; a receive then lets the station's script decide whether that answer is
// handed over yet. Answers are kept per station, not per path, so two paths to one station share
// the latest one. The entry points run under one lock, and the observer is told after it is
// released.
struct Path {
    int adapter = 0;
    std::string route;
    // True from an accepted send until its answer is received or the exchange is abandoned.
    bool pending = false;
    // Receives tried since the last send, compared with the script's count in
    // Behaviour::AfterReceives.
    int receives = 0;
    uint32_t sentAt = 0;
};

// What the simulated card knows, shared by the test side and the ncb_ calls. The maps are keyed by
// adapter and exact route text, so two spellings of one route are two stations.
struct State {
    std::mutex mutex;
    // The stations that have a data model.
    std::map<std::pair<int, std::string>, StationModel> models;
    plat::testing::CallRecord<Call> calls;
    int32_t initResult[2] = {0, 0};
    std::map<std::pair<int, std::string>, StationScript> stations;
    std::map<uintptr_t, Path> paths;
    std::vector<uint8_t> globalImage[2];
    int32_t globalWriteResult = 0;
    // Global data of one station, keyed by adapter and station number; notReady counts the reads
    // still to be refused before the bytes are given.
    struct Published {
        std::vector<uint8_t> bytes;
        int notReady = 0;
    };
    std::map<std::pair<int, int>, Published> published;
    // Starts at 1 because handle 0 is the answer of a refused open.
    uintptr_t nextHandle = 1;
    // Handle for the next successful open in place of the running number; 0 means none is set.
    uintptr_t scriptedHandle = 0;
};

State& S() {
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static State state;
    return state;
}

// Atomic because it is set and read without the card's lock.
std::atomic<CallObserver> observer{nullptr};

// Records `call`; its copy for the observer, when there is one, goes to `told`.
void Keep(State& s, Call call, Call* told = nullptr) {
    // The copy has to come before the move below. It does not depend on the recording switch, so
    // an observer hears of calls even while recording is off.
    if (told != nullptr && observer.load() != nullptr) {
        *told = call;
    }
    s.calls.Keep(std::move(call));
}

// Tells the observer of a call once the card's lock is released.
void Tell(const Call& call) {
    // An empty name means Keep made no copy, which happens when the observer was installed after
    // the call was kept.
    if (CallObserver o = observer.load(); o != nullptr && !call.name.empty()) {
        o(call);
    }
}

StationScript& Station(State& s, int adapter, const std::string& route) {
    // Looking a station up creates it with a default script, so callers need no existence check.
    // The reference stays valid while other stations are added, as std::map does not move its
    // elements.
    return s.stations[{adapter, route}];
}

// Appends the low 16 bits, high byte first: 0x0102 becomes 01 02. Higher bits are dropped.
void PutBig(std::vector<uint8_t>& a, uint32_t v) {
    a.push_back(static_cast<uint8_t>(v >> 8));
    a.push_back(static_cast<uint8_t>(v));
}

uint16_t Big(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The station byte of an answer: the last non-zero byte of the route text.
uint8_t AnsweringStation(const std::string& route) {
    int last = 0;
    int value = 0;
    // Scanning starts after the first three characters and runs one step past the end so that the
    // last number is closed too. With "12.5.0" after them, 12 and then 5 are taken and the 0 is
    // passed over, giving 5. A route without a non-zero number gives 0.
    for (size_t i = 3; i <= route.size(); ++i) {
        if (i == route.size() || route[i] == '.') {
            if (value != 0) {
                last = value;
            }
            value = 0;
        } else if (route[i] >= '0' && route[i] <= '9') {
            value = value * 10 + (route[i] - '0');
        }
    }
    return static_cast<uint8_t>(last);
}

// The bloc of the oldest events: register 0, the events the read has room for, then
// zero registers up to the quantity read. The same events come again until acknowledged.
std::vector<uint8_t> BlocAnswer(StationModel& m, std::vector<uint8_t>& a, uint32_t quantity) {
    EventBloc& b = m.bloc;
    // An event takes 8 registers and one register goes to the heading: reading 25 registers leaves
    // room for 3 events. The caller has already refused quantity 0, which would wrap here.
    uint32_t room = (quantity - 1) / 8;
    // Remembered so that the acknowledgement removes exactly the events sent by the latest read.
    b.inBloc = static_cast<int>(std::min<size_t>(room, b.events.size()));
    a.push_back(static_cast<uint8_t>(2 * quantity + m.wrongCount));
    // The count shares a register with the message number, so it is capped to one byte: message 3
    // with 2 events gives 0x0302. extraClaimed makes the heading disagree with the events that
    // follow.
    int claimed = std::min(255, b.inBloc + b.extraClaimed);
    PutBig(a, static_cast<uint32_t>(b.message << 8 | claimed));
    for (int i = 0; i < b.inBloc; ++i) {
        AppendEvent(a, b.events[static_cast<size_t>(i)]);
    }
    // Three bytes precede the registers: station, function and byte count. A read of 25 registers
    // is thus filled up to 53 bytes, however few events it holds.
    a.resize(3 + 2 * quantity, 0);
    return a;
}

// A write of the message number x 256 to register 0 acknowledges the bloc last sent.
void Acknowledge(EventBloc& b, uint16_t value) {
    // Message 3 is acknowledged by 0x0300. Any other value changes nothing, so a repeated
    // acknowledgement of an earlier message removes no events.
    if (value != static_cast<uint16_t>(b.message << 8)) {
        return;
    }
    // Events queued since the read were added at the back, so they stay for the next bloc.
    b.events.erase(b.events.begin(), b.events.begin() + b.inBloc);
    b.inBloc = 0;
    // Wraps from 255 to 0 to stay within the register's high byte.
    b.message = static_cast<uint8_t>(b.message + 1);
    ++b.acknowledged;
}

// The answer of a station's model to `message`.
std::vector<uint8_t> ModelAnswer(StationModel& m, const std::string& route, const uint8_t* msg,
                                 uint32_t length) {
    std::vector<uint8_t> a;
    // The wrong... fields of the model are added to the correct values, so 0 leaves the answer
    // proper and anything else spoils that one field.
    uint8_t station = static_cast<uint8_t>(AnsweringStation(route) + m.wrongStation);
    a.push_back(station);
    // Station, function, address and quantity take 6 bytes; anything shorter is answered before
    // those fields are read.
    if (length < 6) {
        a.push_back(0x80);
        a.push_back(3);
        return a;
    }
    uint8_t function = msg[1];
    uint32_t address = Big(msg + 2);
    uint32_t quantity = Big(msg + 4);
    // Cuts the answer back to the station byte, because the function byte may already have been
    // added. Function 3 refused with code 2 gives 0x83 0x02 after the station.
    auto exception = [&](int code) {
        a.resize(1);
        a.push_back(static_cast<uint8_t>(function | 0x80));
        a.push_back(static_cast<uint8_t>(code));
        return a;
    };
    // Comes before the request is carried out, so a model set to refuse keeps its coils, registers
    // and events unchanged.
    if (m.exception != 0) {
        return exception(m.exception);
    }
    uint8_t answeredFunction = static_cast<uint8_t>(function + m.wrongFunction);
    a.push_back(answeredFunction);
    auto inModel = [&](uint32_t first, uint32_t count) {
        // Both values come from 16-bit fields, so their 32-bit sum cannot overflow. This is the
        // check that guards the table indexing below, so the tables need at least m.size entries.
        return count > 0 && first + count <= m.size;
    };
    switch (function) {
    case 1:
    case 2: {
        if (!inModel(address, quantity) || quantity > 2000) {
            return exception(2);
        }
        const auto& table = function == 1 ? m.coils : m.inputs;
        // Rounds up to whole bytes: 10 coils take 2.
        uint32_t bytes = (quantity + 7) / 8;
        a.push_back(static_cast<uint8_t>(bytes + m.wrongCount));
        for (uint32_t b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            // The first item goes into the lowest bit. The second condition stops at the last item
            // asked for and leaves the spare bits 0.
            for (uint32_t i = 0; i < 8 && 8 * b + i < quantity; ++i) {
                v = static_cast<uint8_t>(v | ((table[address + 8 * b + i] & 1) << i));
            }
            a.push_back(v);
        }
        return a;
    }
    case 3:
    case 4: {
        if (!inModel(address, quantity) || quantity > 125) {
            return exception(2);
        }
        // The range check comes first, so the bloc's address must lie inside the model to be
        // reached. Function 4 at the same address reads an ordinary input register.
        if (function == 3 && m.bloc.enabled && address == m.bloc.address) {
            return BlocAnswer(m, a, quantity);
        }
        const auto& table = function == 3 ? m.holdingRegisters : m.inputRegisters;
        a.push_back(static_cast<uint8_t>(2 * quantity + m.wrongCount));
        for (uint32_t i = 0; i < quantity; ++i) {
            PutBig(a, table[address + i]);
        }
        return a;
    }
    case 5:
    case 6:
        if (!inModel(address, 1)) {
            return exception(2);
        }
        if (function == 5) {
            // For functions 5 and 6 the field read as quantity is the value to write. A coil goes
            // on when its high byte is 0xFF and off otherwise.
            m.coils[address] = msg[4] == 0xFF ? 1 : 0;
        } else if (m.bloc.enabled && address == m.bloc.address) {
            // A write to the bloc's register goes to the event queue and leaves the holding
            // register as it was.
            Acknowledge(m.bloc, static_cast<uint16_t>(quantity));
        } else {
            m.holdingRegisters[address] = static_cast<uint16_t>(quantity);
        }
        // A single write is answered by echoing its address and value.
        PutBig(a, address + m.wrongAddress);
        PutBig(a, quantity);
        return a;
    case 15:
    case 16: {
        // As a station checks a write of several items: its quantity and byte count
        // first (exception 3, illegal data value), then its range (exception 2,
        // illegal data address).
        uint32_t n = length >= 7 ? msg[6] : 0;
        uint32_t most = function == 15 ? 1968 : 123;
        // The byte count must match the quantity exactly, 2 bytes for 10 coils or 10 bytes for 5
        // registers, and the message must really contain them. This keeps the reads of msg below
        // within its length.
        bool fits = quantity >= 1 && quantity <= most && length >= 7 + n &&
                    (function == 15 ? n == (quantity + 7) / 8 : n == 2 * quantity);
        if (!fits) {
            return exception(3);
        }
        if (!inModel(address, quantity)) {
            return exception(2);
        }
        // Nothing is stored until both checks have passed, so a refused write leaves no partial
        // change.
        for (uint32_t i = 0; i < quantity; ++i) {
            if (function == 15) {
                // Item 9 comes from the second data byte, msg[8], bit 1.
                m.coils[address + i] = (msg[7 + i / 8] >> (i % 8)) & 1;
            } else {
                m.holdingRegisters[address + i] = Big(msg + 7 + 2 * i);
            }
        }
        PutBig(a, address + m.wrongAddress);
        PutBig(a, quantity + m.wrongCount);
        return a;
    }
    default:
        return exception(1);
    }
}

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) {
    return p == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(p, p + n);
}

} // namespace

// Puts the card back to its starting state, with recording on and handles counting from 1 again.
// Paths still open are dropped, so their old handles are unknown afterwards. The observer stays
// installed.
void Reset() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.Clear();
    s.initResult[0] = s.initResult[1] = 0;
    s.stations.clear();
    s.models.clear();
    s.globalImage[0].clear();
    s.globalImage[1].clear();
    s.globalWriteResult = 0;
    s.published.clear();
    s.calls.SetRecording(true);
    s.paths.clear();
    s.nextHandle = 1;
    s.scriptedHandle = 0;
}

std::vector<Call> Calls() {
    return S().calls.All();
}

std::vector<Call> CallsNamed(const std::string& name) {
    return S().calls.Named(name);
}

void SetCallObserver(CallObserver o) {
    observer.store(o);
}

void SetRecording(bool on) {
    S().calls.SetRecording(on);
}

void ScriptInitAdapter(int adapter, int32_t result) {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (adapter == 0 || adapter == 1) {
        S().initResult[adapter] = result;
    }
}

// Replaces the whole script, including an answer given earlier by SetAnswer, which itself changes
// the answer alone.
void ScriptStation(int adapter, const std::string& route, StationScript script) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Station(S(), adapter, route) = std::move(script);
}

void SetAnswer(int adapter, const std::string& route, std::vector<uint8_t> answer) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Station(S(), adapter, route).answer = std::move(answer);
}

// Replaces the model as a whole, along with its queued events and message number. From then on
// each accepted send to the station overwrites its scripted answer.
void SetModel(int adapter, const std::string& route, StationModel model) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().models[{adapter, route}] = std::move(model);
}

// Writes one event as 8 registers, 16 bytes; BlocAnswer's room calculation relies on that size.
// Pairs share a register, so month 3 and day 15 become 0x030F.
void AppendEvent(std::vector<uint8_t>& a, const StationEvent& e) {
    PutBig(a, static_cast<uint32_t>((e.type & 0x0F) << 8));
    PutBig(a, e.address);
    PutBig(a, e.high);
    PutBig(a, e.low);
    PutBig(a, e.year);
    PutBig(a, static_cast<uint32_t>(e.month << 8 | e.day));
    PutBig(a, static_cast<uint32_t>(e.hour << 8 | e.minute));
    PutBig(a, e.ms);
}

void QueueEvents(int adapter, const std::string& route, uint32_t address,
                 const std::vector<StationEvent>& events) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Creates a default model for a station that has none, which also makes it answer from the
    // model. Further calls add to the queue but replace the address.
    EventBloc& bloc = S().models[{adapter, route}].bloc;
    bloc.enabled = true;
    bloc.address = address;
    bloc.events.insert(bloc.events.end(), events.begin(), events.end());
}

StationModel Model(int adapter, const std::string& route) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Uses find so that asking about a station does not give it a model. The result is a copy, so
    // changing it does not affect the card.
    auto it = S().models.find({adapter, route});
    return it == S().models.end() ? StationModel{} : it->second;
}

std::vector<uint8_t> GlobalImage(int adapter) {
    std::lock_guard<std::mutex> lock(S().mutex);
    return (adapter == 0 || adapter == 1) ? S().globalImage[adapter] : std::vector<uint8_t>{};
}

void ScriptGlobalWrite(int32_t result) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().globalWriteResult = result;
}

void SetGlobalData(int adapter, int station, std::vector<uint8_t> bytes, int notReady) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Keeps at most 64 bytes, the size that ncb_read_global_data may copy into its caller's
    // buffer.
    bytes.resize(std::min<size_t>(bytes.size(), 64));
    S().published[{adapter, station}] = State::Published{std::move(bytes), notReady};
}

void ScriptNextHandle(uintptr_t value) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().scriptedHandle = value;
}

bool FindPath(NCB_HANDLE handle, OpenPath* out) {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().paths.find(reinterpret_cast<uintptr_t>(handle));
    if (it == S().paths.end()) {
        return false;
    }
    if (out != nullptr) {
        *out = OpenPath{it->second.adapter, it->second.route};
    }
    return true;
}

int OpenPathCount() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return static_cast<int>(S().paths.size());
}

} // namespace netlib::testing

using namespace netlib::testing;

namespace {

// Runs `body` under the card's lock, then tells the observer of the call it recorded.
template <typename Body> auto Observed(Body body) {
    Call told;
    // The inner lambda ends the lock's scope before Tell runs. The mutex is not recursive, so an
    // observer that calls back into the card would deadlock if it were told any earlier. For the
    // same reason a body must not call functions that take the lock.
    auto result = [&] {
        std::lock_guard<std::mutex> lock(S().mutex);
        return body(&told);
    }();
    Tell(told);
    return result;
}

} // namespace

extern "C" {

int32_t ncb_init_adapter(int32_t adapter) {
    return Observed([&](Call* told) {
        State& s = S();
        // The card has two adapters; any other number is refused as the card would.
        int32_t result = (adapter == 0 || adapter == 1) ? s.initResult[adapter] : 1;
        // Arguments are recorded with the inputs first and the result last, and refused calls are
        // recorded too.
        Keep(s, Call{"ncb_init_adapter", {adapter, result}, {}, {}}, told);
        return result;
    });
}

NCB_HANDLE ncb_open_path(const char* route, int32_t adapter) {
    return Observed([&](Call* told) {
        State& s = S();
        std::string text = route ? route : "";
        uintptr_t handle = 0;
        // The adapter is tested first, so a bad number creates no station entry. A refused open
        // leaves the handle 0 and does not use up a scripted one.
        if ((adapter == 0 || adapter == 1) && !Station(s, adapter, text).refuseOpen) {
            if (s.scriptedHandle != 0) {
                handle = s.scriptedHandle;
                // Used once; the next open goes back to the running number.
                s.scriptedHandle = 0;
            } else {
                handle = s.nextHandle++;
            }
            s.paths[handle] = Path{adapter, text, false, 0, 0};
        }
        Keep(s, Call{"ncb_open_path", {adapter, static_cast<int64_t>(handle)}, text, {}}, told);
        return reinterpret_cast<NCB_HANDLE>(handle);
    });
}

int32_t ncb_close_path(NCB_HANDLE path) {
    return Observed([&](Call* told) {
        State& s = S();
        auto key = reinterpret_cast<uintptr_t>(path);
        auto it = s.paths.find(key);
        int32_t result = 1;
        std::string route;
        if (it != s.paths.end()) {
            // Copied before the erase, which would destroy the path's own text while the record
            // below still needs it.
            route = it->second.route;
            result = Station(s, it->second.adapter, route).closeResult;
            // A scripted close failure leaves the path open, so it still counts in OpenPathCount
            // and can be closed again.
            if (result == 0) {
                s.paths.erase(it);
            }
        }
        Keep(s, Call{"ncb_close_path", {static_cast<int64_t>(key), result}, route, {}}, told);
        return result;
    });
}

int32_t ncb_send(NCB_HANDLE path, uint32_t length, const uint8_t* message, int32_t mode) {
    return Observed([&](Call* told) {
        State& s = S();
        auto key = reinterpret_cast<uintptr_t>(path);
        auto it = s.paths.find(key);
        int32_t result = 1;
        std::string route;
        if (it != s.paths.end() && length <= 256 && message != nullptr) {
            route = it->second.route;
            auto model = s.models.find({it->second.adapter, route});
            if (model != s.models.end()) {
                // The model acts at send time: a write takes effect even if its answer is never
                // received. The script's behaviour still decides when, or whether, the answer is
                // given.
                Station(s, it->second.adapter, route).answer =
                    ModelAnswer(model->second, route, message, length);
            }
            // A new send on a pending path restarts its receive count and its time.
            it->second.pending = true;
            it->second.receives = 0;
            it->second.sentAt = plat::GetTickCount();
            result = 0;
        }
        Keep(s,
             Call{"ncb_send",
                  {static_cast<int64_t>(key), length, mode, result},
                  route,
                  Bytes(message, std::min<uint32_t>(length, 256))},
             told);
        return result;
    });
}

int32_t ncb_receive(NCB_HANDLE path, uint8_t* buffer) {
    return Observed([&](Call* told) {
        State& s = S();
        auto key = reinterpret_cast<uintptr_t>(path);
        auto it = s.paths.find(key);
        int32_t result = 1;
        std::vector<uint8_t> given;
        std::string route;
        if (it != s.paths.end()) {
            Path& p = it->second;
            route = p.route;
            const StationScript& st = Station(s, p.adapter, p.route);
            bool answer = false;
            // Without an outstanding send the result is 5, the same as for an answer that has not
            // come yet.
            if (!p.pending) {
                result = 5;
            } else {
                switch (st.behaviour) {
                case Behaviour::Answer:
                    answer = true;
                    break;
                case Behaviour::AfterReceives:
                    // The count is of earlier receives: with st.receives at 2, the first two give
                    // 5 and the third gets the answer.
                    answer = p.receives >= st.receives;
                    result = 5;
                    break;
                case Behaviour::AfterTime:
                    // With 500 milliseconds scripted and a send at tick 1000, the answer is ready
                    // from tick 1500.
                    answer = plat::GetTickCount() - p.sentAt >= st.milliseconds;
                    result = 5;
                    break;
                case Behaviour::Silent:
                    result = 5;
                    break;
                case Behaviour::NoListener:
                    result = 18;
                    break;
                case Behaviour::Error:
                    result = st.code;
                    break;
                }
                // Counted after the switch so that the comparison above sees the earlier receives
                // alone.
                ++p.receives;
            }
            if (answer) {
                // At most 256 bytes are handed over, so the caller's buffer needs that much room.
                // An empty answer still succeeds and leaves the buffer untouched.
                given.assign(st.answer.begin(),
                             st.answer.begin() + std::min<size_t>(st.answer.size(), 256));
                if (!given.empty()) {
                    std::memcpy(buffer, given.data(), given.size());
                }
                // The answer is given once; another receive needs a new send. Results other than
                // an answer leave the path pending.
                p.pending = false;
                result = 0;
            }
        }
        Keep(s, Call{"ncb_receive", {static_cast<int64_t>(key), result}, route, given}, told);
        return result;
    });
}

int32_t ncb_abandon(NCB_HANDLE path) {
    return Observed([&](Call* told) {
        State& s = S();
        auto key = reinterpret_cast<uintptr_t>(path);
        auto it = s.paths.find(key);
        // The path itself stays open for further sends. An unknown handle is recorded and answered
        // with 0 as well.
        if (it != s.paths.end()) {
            it->second.pending = false;
        }
        Keep(s, Call{"ncb_abandon", {static_cast<int64_t>(key), 0}, {}, {}}, told);
        return 0;
    });
}

int32_t ncb_write_global_data(uint8_t* result, uint16_t length, const uint8_t* image, int32_t mode,
                              int32_t adapter) {
    return Observed([&](Call* told) {
        State& s = S();
        int32_t r = (adapter == 0 || adapter == 1) && length <= 64 ? s.globalWriteResult : 1;
        std::vector<uint8_t> bytes = Bytes(image, std::min<uint16_t>(length, 64));
        // Result 0 implies a valid adapter, which makes the index good. A failed write keeps the
        // image of the last successful one.
        if (r == 0) {
            s.globalImage[adapter] = bytes;
        }
        if (result != nullptr) {
            // The caller's result block must hold 16 bytes. It is filled on failure too, with the
            // length in words at byte 8.
            std::memset(result, 0, 16);
            result[8] = static_cast<uint8_t>(length / 2);
        }
        Keep(s, Call{"ncb_write_global_data", {length, mode, adapter, r}, {}, bytes}, told);
        return r;
    });
}

int32_t ncb_read_global_data(uint8_t* result, int32_t station, uint8_t* buffer, int32_t mode,
                             int32_t adapter) {
    return Observed([&](Call* told) {
        State& s = S();
        int32_t r = 0;
        std::vector<uint8_t> given;
        auto it = s.published.find({adapter, station});
        // Each refused read uses up one count: with notReady at 2, two reads give 20 and the third
        // gives the data.
        if (it != s.published.end() && it->second.notReady > 0) {
            --it->second.notReady;
            r = 20;
        } else if (it != s.published.end()) {
            given = it->second.bytes;
        }
        // A station that has published nothing also succeeds, with a word count of 0 and the
        // buffer left as it was.
        if (r == 0) {
            if (!given.empty()) {
                std::memcpy(buffer, given.data(), given.size());
            }
            if (result != nullptr) {
                std::memset(result, 0, 16);
                result[0] = static_cast<uint8_t>(station);
                result[8] = static_cast<uint8_t>(given.size() / 2);
            }
        }
        Keep(s, Call{"ncb_read_global_data", {station, mode, adapter, r}, {}, given}, told);
        return r;
    });
}

} // extern "C"
