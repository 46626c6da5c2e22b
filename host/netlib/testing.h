#pragma once
// Test side of the simulated Modbus Plus card: scripted results and the record of
// every call. For tests and tools only.
#include <cstdint>
#include <string>
#include <vector>

#include "host/netlib/netlib.h"

namespace netlib::testing {

struct Call {
    std::string name;          // "ncb_init_adapter", ...
    std::vector<int64_t> args; // integer arguments and the result, last
    std::string text;          // the route text of an open
    std::vector<uint8_t> data; // bytes sent or received
};

// Forgets calls, scripts, stations and open paths.
QX_EXPORT void Reset();
QX_EXPORT std::vector<Call> Calls();
// Calls are recorded unless this is off (benchmarks turn it off; Reset turns it on).
QX_EXPORT void SetRecording(bool on);
QX_EXPORT std::vector<Call> CallsNamed(const std::string& name);
// Called with each call as it is recorded, on the caller's thread and outside the
// card's lock, so that a tool prints the card's calls in order with others; null
// stops it. Reset keeps it.
using CallObserver = void (*)(const Call& call);
QX_EXPORT void SetCallObserver(CallObserver observer);

// What ncb_init_adapter answers for `adapter` from now on (0 by default).
QX_EXPORT void ScriptInitAdapter(int adapter, int32_t result);

// How a station answers what is sent to it.
enum class Behaviour {
    Answer,        // the answer at the first receive
    AfterReceives, // 5 for `receives` receives, then the answer
    AfterTime,     // 5 until `milliseconds` have passed on the clock since the send
    Silent,        // 5 for ever
    NoListener,    // 18
    Error,         // `code`
};

struct StationScript {
    Behaviour behaviour = Behaviour::Answer;
    int receives = 0;
    uint32_t milliseconds = 0;
    int32_t code = 0;
    std::vector<uint8_t> answer; // the answer's bytes (at most 256 are given)
    bool refuseOpen = false;
    int32_t closeResult = 0;
};

// The station reached on `adapter` by `route` ("DM.a.b.c.d.e"). A route without
// script has a station that answers with no bytes.
QX_EXPORT void ScriptStation(int adapter, const std::string& route, StationScript script);
// The answer the station gives to its next exchanges, behaviour unchanged.
QX_EXPORT void SetAnswer(int adapter, const std::string& route, std::vector<uint8_t> answer);
// The next open returns this handle value (to test handles that do not fit 32 bits).
QX_EXPORT void ScriptNextHandle(uintptr_t value);

// A time-stamped event a station keeps until a bloc holding it is acknowledged.
struct StationEvent {
    uint8_t type = 0; // the data kind, 0 to 15
    uint16_t address = 0;
    uint16_t high = 0, low = 0; // the value's words
    uint8_t year = 0, day = 1, month = 1, hour = 0, minute = 0;
    uint16_t ms = 0; // seconds x 1000 + milliseconds
};

// The 8 registers of `e` in a bloc answer, high bytes first, after `bytes`.
QX_EXPORT void AppendEvent(std::vector<uint8_t>& bytes, const StationEvent& e);

// A station's event-bloc area at holding register `address`. A function-3 read that
// starts there answers register 0 (the message number in the high byte, the count in
// the low byte) and then up to as many events as the read asks for, 8 registers each:
// the type in the high byte, the address, the high and low words, the year, month x
// 256 + day, hour x 256 + minute, the milliseconds. A function-6 write of the message
// number x 256 to register 0 acknowledges that bloc: its events are dropped and the
// next message number is used. A bloc not acknowledged is sent again at the next read.
struct EventBloc {
    bool enabled = false;
    uint32_t address = 0;
    uint8_t message = 1;
    std::vector<StationEvent> events; // oldest first
    int extraClaimed = 0;             // added to the count of register 0, up to 255
    int inBloc = 0;                   // events of the last bloc sent, not yet acknowledged
    int acknowledged = 0;             // blocs acknowledged so far
};

// A Modbus station's data, answering functions 1 to 6, 15 and 16 from the message
// it is sent. Addresses at or above `size` of each table give exception 2.
struct StationModel {
    uint32_t size = 1000;
    std::vector<uint8_t> coils = std::vector<uint8_t>(65536, 0);  // 0 or 1
    std::vector<uint8_t> inputs = std::vector<uint8_t>(65536, 0); // 0 or 1
    std::vector<uint16_t> inputRegisters = std::vector<uint16_t>(65536, 0);
    std::vector<uint16_t> holdingRegisters = std::vector<uint16_t>(65536, 0);
    // Scripted faults of the next answers.
    int exception = 0;     // non-zero: every answer is this exception
    int wrongFunction = 0; // added to the function byte
    int wrongAddress = 0;  // added to an echoed address
    int wrongCount = 0;    // added to a byte count or echoed quantity
    int wrongStation = 0;  // added to the station byte
    EventBloc bloc;
};

// Gives the station of `adapter` and `route` a data model: its answers are computed
// from each message sent (the behaviour of its script still decides when).
QX_EXPORT void SetModel(int adapter, const std::string& route, StationModel model);
// Queues `events` in the event-bloc area at `address` of the station's model (a
// model is made when the station has none), after those it already holds.
QX_EXPORT void QueueEvents(int adapter, const std::string& route, uint32_t address,
                           const std::vector<StationEvent>& events);
// The station's model as the writes left it (an empty model when it has none).
QX_EXPORT StationModel Model(int adapter, const std::string& route);

// Global data. The image last written through `adapter` (its length as given).
QX_EXPORT std::vector<uint8_t> GlobalImage(int adapter);
// What ncb_write_global_data answers from now on (0 by default).
QX_EXPORT void ScriptGlobalWrite(int32_t result);
// The global data that `station` publishes on `adapter` (at most 64 bytes; the word
// count received is bytes / 2), given after `notReady` answers of 20. The result
// record: u16 at byte 0 the station, u16 at byte 8 the words received.
QX_EXPORT void SetGlobalData(int adapter, int station, std::vector<uint8_t> bytes,
                             int notReady = 0);

struct OpenPath {
    int adapter = 0;
    std::string route;
};
// The open path of `handle`, false when none.
QX_EXPORT bool FindPath(NCB_HANDLE handle, OpenPath* out);
QX_EXPORT int OpenPathCount();

} // namespace netlib::testing
