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

} // namespace netlib::testing
