// The simulated WorldFIP engine: a variable table loaded from a text file, reads that
// hand out its values and writes that are kept with the time they were made.
#include "host/fipengine/fipengine.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/fipengine/fipconfig.h"
#include "platform/base/clock.h"
#include "platform/base/file.h"
#include "platform/base/format.h"

#ifndef FIP_ENGINE_CARD
// The build may set this number; it is used when the file's name does not give a card.
#define FIP_ENGINE_CARD 1
#endif

namespace {

// The card this file serves, from its own name as the driver loads it:
// libFipEngin.so is card 1's, libFipEngin_<n>.so card n's (2 to 255). The copies made
// for each card from one build tell their card so; a file under another name serves
// the card it was built for.
int CardOfThisFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FIP_ENGINE_CONTROL), &info) == 0 ||
        info.dli_fname == nullptr) {
        return FIP_ENGINE_CARD;
    }
    std::string name = info.dli_fname;
    name = name.substr(name.rfind('/') + 1);
    if (name == "libFipEngin.so") {
        return 1;
    }
    const std::string prefix = "libFipEngin_", suffix = ".so";
    // The name must be longer than prefix and suffix together, so digits below holds at least one
    // character and std::stoi has something to convert.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return FIP_ENGINE_CARD;
    }
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // At most three digits, and nothing else, reach std::stoi, so it can neither throw nor
    // overflow. libFipEngin_12.so gives 12, while libFipEngin_300.so passes here and falls back on
    // the built card in the range test below.
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return FIP_ENGINE_CARD;
    }
    int card = std::stoi(digits);
    return card >= 2 && card <= 255 ? card : FIP_ENGINE_CARD;
}

int Card() {
    static const int card = CardOfThisFile();
    return card;
}

// A loaded variable with the test settings that bend its reads. A receivedSize of -1 means that
// the configured size is reported.
struct EngineVariable {
    fip::ConfigVariable config;
    bool promptnessFalse = false;
    int receivedSize = -1;
};

// The one state behind both the entry points and the control table, guarded by its mutex. The
// driver's order is start, download, start communication, then reads and writes; startedCard,
// configured and running record how far it has come.
struct Engine {
    std::mutex mutex;
    int startedCard = 0;
    bool configured = false;
    bool running = false;
    std::string downloaded;
    std::vector<EngineVariable> variables;
    int scripted[kFipEntries] = {};
    int calls[kFipEntries] = {};
    std::vector<FipWriteRecord> writes;
};

Engine& E() {
    static Engine engine;
    return engine;
}

// A scripted refusal of `entry`, consumed by the call; 0 when none.
int Scripted(Engine& e, int entry) {
    // The caller holds the engine's lock. The call is counted before the script is looked at, so
    // refused calls show in CallCount too.
    ++e.calls[entry];
    int code = e.scripted[entry];
    e.scripted[entry] = 0;
    return code;
}

// The pointer leads into the variables vector, which a download or Reset empties, so it is good
// only while the caller holds the lock. A null name finds nothing.
EngineVariable* ByName(Engine& e, const char* name) {
    for (auto& v : e.variables) {
        if (name != nullptr && v.config.name == name) {
            return &v;
        }
    }
    return nullptr;
}

EngineVariable* ByKey(Engine& e, uint16_t key) {
    for (auto& v : e.variables) {
        if (v.config.accessKey == key) {
            return &v;
        }
    }
    return nullptr;
}

// Adds one to a decimal counter kept in the environment; a variable that is unset or holds no
// number counts as 0.
void Count(const char* variable) {
    const char* old = std::getenv(variable);
    long n = old != nullptr ? std::strtol(old, nullptr, 10) : 0;
    char text[32];
    plat::FormatTo(text, sizeof text, "%ld", n + 1);
    setenv(variable, text, 1);
}

// Loads and unloads are counted where they outlive the library.
struct LoadCounter {
    LoadCounter() { Count(kFipLoadsVariable); }
    ~LoadCounter() { Count(kFipUnloadsVariable); }
} loadCounter;

// Returns the engine to its state before the first start. The load and unload counts are in the
// environment and stay as they are.
void Reset() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.startedCard = 0;
    e.configured = false;
    e.running = false;
    e.downloaded.clear();
    e.variables.clear();
    std::fill(std::begin(e.scripted), std::end(e.scripted), 0);
    std::fill(std::begin(e.calls), std::end(e.calls), 0);
    e.writes.clear();
}

void ScriptRefusal(int entry, int code) {
    if (entry < 0 || entry >= kFipEntries) {
        return;
    }
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.scripted[entry] = code;
}

// An unknown name is ignored. The setting belongs to the loaded table, so the next successful
// download drops it.
void SetPromptnessFalse(const char* name, int on) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (EngineVariable* v = ByName(e, name)) {
        v->promptnessFalse = on != 0;
    }
}

void SetReceivedSize(const char* name, int size) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (EngineVariable* v = ByName(e, name)) {
        // The size is reported in a single buffer byte, hence the limit of 255; anything below -1
        // becomes -1, the configured size.
        v->receivedSize = std::clamp(size, -1, 255);
    }
}

int SetValue(const char* name, const uint8_t* bytes, int length) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    EngineVariable* v = ByName(e, name);
    if (v == nullptr || bytes == nullptr || length < 0) {
        return 0;
    }
    // Zeroing first keeps no tail of the old value: with a size of 4, writing 0C 33 leaves 0C 33
    // 00 00. Bytes beyond the size are dropped.
    std::fill(v->config.value.begin(), v->config.value.end(), 0);
    std::copy_n(bytes, std::min<size_t>(length, v->config.value.size()), v->config.value.begin());
    return 1;
}

int BuiltCard() {
    return Card();
}

int StartedCard() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.startedCard;
}

void DownloadedPath(char* out, int size) {
    if (out == nullptr || size <= 0) {
        return;
    }
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    plat::CopyTo(out, static_cast<size_t>(size), e.downloaded.c_str());
}

int CallCount(int entry) {
    if (entry < 0 || entry >= kFipEntries) {
        return 0;
    }
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.calls[entry];
}

int GetWriteCount() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    return static_cast<int>(e.writes.size());
}

int GetWrite(int index, FipWriteRecord* out) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (out == nullptr || index < 0 || static_cast<size_t>(index) >= e.writes.size()) {
        return 0;
    }
    *out = e.writes[index];
    return 1;
}

// The entries are matched to the fields of FipEngineControl by position. Several share one
// signature, such as BuiltCard, StartedCard and GetWriteCount, so swapping those would still
// compile.
const FipEngineControl kControl = {
    Reset,       ScriptRefusal,  SetPromptnessFalse, SetReceivedSize, SetValue, BuiltCard,
    StartedCard, DownloadedPath, CallCount,          GetWriteCount,   GetWrite};

} // namespace

extern "C" {

const FipEngineControl* FIP_ENGINE_CONTROL() {
    return &kControl;
}

int START_FIP_ENGINE(int card) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (int code = Scripted(e, kFipStart)) {
        return code;
    }
    // A wrong card number leaves a card already started as it was; starting the right one again
    // succeeds and changes nothing else.
    if (card != Card()) {
        return 0x102;
    }
    e.startedCard = card;
    return 0;
}

int STOP_FIP_ENGINE() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (int code = Scripted(e, kFipStop)) {
        return code;
    }
    if (e.startedCard == 0) {
        return 0x101;
    }
    // The configuration survives a stop, so after a new start communication can begin again
    // without another download.
    e.startedCard = 0;
    e.running = false;
    return 0;
}

int DOWNLOAD_CNF(const char* path) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    // The path is kept before any check, so DownloadedPath also shows the path of a download that
    // was refused or failed.
    e.downloaded = path != nullptr ? path : "";
    if (int code = Scripted(e, kFipDownload)) {
        return code;
    }
    if (e.startedCard == 0) {
        return 0x101;
    }
    std::string text;
    if (path == nullptr || !plat::ReadWholeFile(path, text)) {
        return 0x201;
    }
    // Parsing goes into a local table, so a malformed file leaves the variables loaded earlier in
    // place.
    std::vector<fip::ConfigVariable> variables;
    if (!fip::ParseConfig(text, variables, nullptr)) {
        return 0x202;
    }
    e.variables.clear();
    for (auto& v : variables) {
        // Each variable starts with default test settings; those made on the table before are
        // gone, even for the same name.
        e.variables.push_back(EngineVariable{std::move(v)});
    }
    e.configured = true;
    return 0;
}

int START_COMMUNICATION() {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (int code = Scripted(e, kFipStartCommunication)) {
        return code;
    }
    if (e.startedCard == 0) {
        return 0x101;
    }
    if (!e.configured) {
        return 0x301;
    }
    e.running = true;
    return 0;
}

int FIND_VAR_BY_NAME(const char* name, uint16_t* accessKey, uint16_t* id, uint16_t* size,
                     uint8_t* status) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    // Scripted is not used here because 0 means not found: whatever code was scripted, the refusal
    // must come out as 0. The lookup needs neither a started card nor a running bus.
    ++e.calls[kFipFind];
    if (e.scripted[kFipFind] != 0) {
        e.scripted[kFipFind] = 0;
        return 0;
    }
    EngineVariable* v = ByName(e, name);
    if (v == nullptr || accessKey == nullptr || id == nullptr || size == nullptr ||
        status == nullptr) {
        return 0;
    }
    *accessKey = v->config.accessKey;
    *id = v->config.id;
    *size = v->config.size;
    *status = v->config.status;
    return 1;
}

int FIP_READ_VAR(uint16_t accessKey, uint8_t* buffer, uint8_t* status) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (int code = Scripted(e, kFipRead)) {
        return code;
    }
    if (!e.running) {
        return 0x302;
    }
    EngineVariable* v = ByKey(e, accessKey);
    if (v == nullptr || buffer == nullptr || status == nullptr) {
        return 0x303;
    }
    int received = v->receivedSize >= 0 ? v->receivedSize : v->config.size;
    buffer[1] = static_cast<uint8_t>(received);
    // The size reported and the bytes copied may differ. A variable of 200 bytes reports 200 but
    // copies 126, all that fits after the two leading bytes; one of 4 bytes set to report 10
    // copies 4, and the rest of the caller's buffer is left untouched.
    size_t copied = std::min<size_t>(
        {static_cast<size_t>(received), v->config.value.size(), fip::kMaxBufferData});
    std::copy_n(v->config.value.begin(), copied, buffer + 2);
    *status = v->promptnessFalse ? 0x80 : 0xA0;
    return 0;
}

#ifndef FIP_ENGINE_NO_WRITE
// Only records the write: the variable's value does not change, so later reads still give the
// configured or SetValue bytes. A build with FIP_ENGINE_NO_WRITE has no definition of this entry
// point.
int FIP_WRITE_VAR(uint16_t accessKey, const uint8_t* buffer) {
    Engine& e = E();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (int code = Scripted(e, kFipWrite)) {
        return code;
    }
    if (!e.running) {
        return 0x302;
    }
    EngineVariable* v = ByKey(e, accessKey);
    if (v == nullptr || buffer == nullptr) {
        return 0x303;
    }
    FipWriteRecord record{};
    record.accessKey = accessKey;
    // The caller's buffer holds 128 bytes, so a variable of 200 bytes is recorded with length 128.
    // The rest of record.bytes stays zero from the initialisation above.
    record.length = std::min<uint16_t>(v->config.size, fip::kBufferSize);
    record.ticks = plat::GetTickCount();
    std::copy_n(buffer, record.length, record.bytes);
    e.writes.push_back(record);
    return 0;
}
#endif

} // extern "C"
