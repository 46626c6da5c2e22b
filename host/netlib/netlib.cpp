// The simulated Modbus Plus card: two adapters and the record of every call.
#include "host/netlib/netlib.h"

#include <mutex>

#include "host/netlib/testing.h"

namespace netlib::testing {
namespace {

struct State {
    std::mutex mutex;
    std::vector<Call> calls;
    int32_t initResult[2] = {0, 0};
};

State& S() {
    static State state;
    return state;
}

} // namespace

void Reset() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().calls.clear();
    S().initResult[0] = S().initResult[1] = 0;
}

std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().calls;
}

std::vector<Call> CallsNamed(const std::string& name) {
    std::vector<Call> out;
    for (const Call& c : Calls()) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

void ScriptInitAdapter(int adapter, int32_t result) {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (adapter == 0 || adapter == 1) {
        S().initResult[adapter] = result;
    }
}

} // namespace netlib::testing

using namespace netlib::testing;

extern "C" int32_t ncb_init_adapter(int32_t adapter) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The card has two adapters; any other number is refused as the card would.
    int32_t result = (adapter == 0 || adapter == 1) ? s.initResult[adapter] : 1;
    s.calls.push_back(Call{"ncb_init_adapter", {adapter, result}, {}, {}});
    return result;
}
