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
QX_EXPORT std::vector<Call> CallsNamed(const std::string& name);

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

struct OpenPath {
    int adapter = 0;
    std::string route;
};
// The open path of `handle`, false when none.
QX_EXPORT bool FindPath(NCB_HANDLE handle, OpenPath* out);
QX_EXPORT int OpenPathCount();

} // namespace netlib::testing
