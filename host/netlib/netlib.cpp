// The simulated Modbus Plus card: two adapters, stations reached by route text with
// scripted behaviour, open paths as small integer handles, and the record of every
// call.
#include "host/netlib/netlib.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "host/netlib/testing.h"
#include "platform/base/clock.h"

namespace netlib::testing {
namespace {

struct Path {
    int adapter = 0;
    std::string route;
    bool pending = false;
    int receives = 0;
    uint32_t sentAt = 0;
};

struct State {
    std::mutex mutex;
    std::vector<Call> calls;
    int32_t initResult[2] = {0, 0};
    std::map<std::pair<int, std::string>, StationScript> stations;
    std::map<uintptr_t, Path> paths;
    uintptr_t nextHandle = 1;
    uintptr_t scriptedHandle = 0;
};

State& S() {
    static State state;
    return state;
}

StationScript& Station(State& s, int adapter, const std::string& route) {
    return s.stations[{adapter, route}];
}

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) {
    return p == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(p, p + n);
}

} // namespace

void Reset() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.initResult[0] = s.initResult[1] = 0;
    s.stations.clear();
    s.paths.clear();
    s.nextHandle = 1;
    s.scriptedHandle = 0;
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

void ScriptStation(int adapter, const std::string& route, StationScript script) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Station(S(), adapter, route) = std::move(script);
}

void SetAnswer(int adapter, const std::string& route, std::vector<uint8_t> answer) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Station(S(), adapter, route).answer = std::move(answer);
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

extern "C" {

int32_t ncb_init_adapter(int32_t adapter) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The card has two adapters; any other number is refused as the card would.
    int32_t result = (adapter == 0 || adapter == 1) ? s.initResult[adapter] : 1;
    s.calls.push_back(Call{"ncb_init_adapter", {adapter, result}, {}, {}});
    return result;
}

NCB_HANDLE ncb_open_path(const char* route, int32_t adapter) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string text = route ? route : "";
    uintptr_t handle = 0;
    if ((adapter == 0 || adapter == 1) && !Station(s, adapter, text).refuseOpen) {
        if (s.scriptedHandle != 0) {
            handle = s.scriptedHandle;
            s.scriptedHandle = 0;
        } else {
            handle = s.nextHandle++;
        }
        s.paths[handle] = Path{adapter, text, false, 0, 0};
    }
    s.calls.push_back(Call{"ncb_open_path", {adapter, static_cast<int64_t>(handle)}, text, {}});
    return reinterpret_cast<NCB_HANDLE>(handle);
}

int32_t ncb_close_path(NCB_HANDLE path) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto key = reinterpret_cast<uintptr_t>(path);
    auto it = s.paths.find(key);
    int32_t result = 1;
    std::string route;
    if (it != s.paths.end()) {
        route = it->second.route;
        result = Station(s, it->second.adapter, route).closeResult;
        if (result == 0) {
            s.paths.erase(it);
        }
    }
    s.calls.push_back(Call{"ncb_close_path", {static_cast<int64_t>(key), result}, route, {}});
    return result;
}

int32_t ncb_send(NCB_HANDLE path, uint32_t length, const uint8_t* message, int32_t mode) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto key = reinterpret_cast<uintptr_t>(path);
    auto it = s.paths.find(key);
    int32_t result = 1;
    std::string route;
    if (it != s.paths.end() && length <= 256 && message != nullptr) {
        route = it->second.route;
        it->second.pending = true;
        it->second.receives = 0;
        it->second.sentAt = plat::GetTickCount();
        result = 0;
    }
    s.calls.push_back(Call{"ncb_send",
                           {static_cast<int64_t>(key), length, mode, result},
                           route,
                           Bytes(message, std::min<uint32_t>(length, 256))});
    return result;
}

int32_t ncb_receive(NCB_HANDLE path, uint8_t* buffer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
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
        if (!p.pending) {
            result = 5;
        } else {
            switch (st.behaviour) {
            case Behaviour::Answer:
                answer = true;
                break;
            case Behaviour::AfterReceives:
                answer = p.receives >= st.receives;
                result = 5;
                break;
            case Behaviour::AfterTime:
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
            ++p.receives;
        }
        if (answer) {
            given.assign(st.answer.begin(),
                         st.answer.begin() + std::min<size_t>(st.answer.size(), 256));
            if (!given.empty()) {
                std::memcpy(buffer, given.data(), given.size());
            }
            p.pending = false;
            result = 0;
        }
    }
    s.calls.push_back(Call{"ncb_receive", {static_cast<int64_t>(key), result}, route, given});
    return result;
}

int32_t ncb_abandon(NCB_HANDLE path) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto key = reinterpret_cast<uintptr_t>(path);
    auto it = s.paths.find(key);
    if (it != s.paths.end()) {
        it->second.pending = false;
    }
    s.calls.push_back(Call{"ncb_abandon", {static_cast<int64_t>(key), 0}, {}, {}});
    return 0;
}

} // extern "C"
