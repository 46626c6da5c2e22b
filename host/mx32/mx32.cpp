// The communication manager's library stand-in: the services the drivers call,
// with every call recorded for the test side.
#include "host/mx32/mx32.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal/journal.h"
#include "host/mx32/testing.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"

namespace mx32::testing {
namespace {

// Bytes that a call hands over, seen where they lie: a recorded call copies
// them once into the record, a call that is not recorded copies nothing.
struct View {
    const void* at = nullptr;
    size_t length = 0;
};

// What a recorded call holds besides its name and its integer arguments.
struct CallDetail {
    CallDetail& Block(const bloc_appli* b) {
        block = b;
        return *this;
    }
    CallDetail& Text(const char* t, size_t n) {
        text = {t, n};
        return *this;
    }
    CallDetail& Text(const char* t) { return Text(t, std::strlen(t)); }
    CallDetail& Text(const std::string& t) { return Text(t.data(), t.size()); }
    CallDetail& Data(const void* d, size_t n) {
        data = {d, n};
        return *this;
    }
    CallDetail& Stamp(const void* d, size_t n) {
        stamp = {d, n};
        return *this;
    }

    const bloc_appli* block = nullptr;
    View text, data, stamp;
};

// The record of calls, kept flat: one entry a call, with its text, data and
// stamp bytes one after the other in a shared pool. Once the record has grown
// to its size (it keeps its room when emptied), keeping a call allocates
// nothing; the test side's Call values are built when it reads them. The
// record has its own lock, so a call is kept under the state's lock or
// without it, and read from any thread; the recording switch is read without
// a lock by code that asks before it does work that only a record needs.
class CallJournal {
public:
    static constexpr size_t kMaxArgs = 5;

    template <class... Args> void Keep(const char* name, const CallDetail& d, Args... args) {
        static_assert(sizeof...(Args) <= kMaxArgs, "a call keeps at most five arguments");
        if (!Recording()) {
            return;
        }
        Entry e;
        e.name = name;
        e.block = reinterpret_cast<uintptr_t>(d.block);
        e.argCount = sizeof...(Args);
        size_t i = 0;
        ((e.args[i++] = static_cast<int64_t>(args)), ...);
        e.textLength = d.text.length;
        e.dataLength = d.data.length;
        e.stampLength = d.stamp.length;
        std::lock_guard<std::mutex> lock(mutex_);
        e.at = used_;
        Reserve(d.text.length + d.data.length + d.stamp.length);
        Append(d.text);
        Append(d.data);
        Append(d.stamp);
        entries_.push_back(e);
    }
    std::vector<Call> All() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> out;
        out.reserve(entries_.size());
        for (const Entry& e : entries_) {
            out.push_back(ToCall(e));
        }
        return out;
    }
    std::vector<Call> Named(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Call> out;
        for (const Entry& e : entries_) {
            if (name == e.name) {
                out.push_back(ToCall(e));
            }
        }
        return out;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
        used_ = 0;
    }
    void SetRecording(bool on) { recording_.store(on, std::memory_order_relaxed); }
    bool Recording() const { return recording_.load(std::memory_order_relaxed); }

private:
    struct Entry {
        const char* name = "";
        uintptr_t block = 0;
        size_t at = 0; // text, then data, then stamp, in the pool
        size_t textLength = 0, dataLength = 0, stampLength = 0;
        size_t argCount = 0;
        int64_t args[kMaxArgs] = {};
    };

    // Room for `n` more bytes in the pool, which grows by doubling.
    void Reserve(size_t n) {
        if (n <= room_ - used_) {
            return;
        }
        size_t room = std::max({room_ * 2, used_ + n, size_t{4096}});
        auto pool = std::make_unique_for_overwrite<uint8_t[]>(room);
        if (used_ != 0) {
            std::memcpy(pool.get(), pool_.get(), used_);
        }
        pool_ = std::move(pool);
        room_ = room;
    }
    void Append(View v) {
        if (v.length != 0) {
            std::memcpy(pool_.get() + used_, v.at, v.length);
            used_ += v.length;
        }
    }
    Call ToCall(const Entry& e) const {
        Call c;
        c.name = e.name;
        c.block = e.block;
        c.args.assign(e.args, e.args + e.argCount);
        const uint8_t* p = pool_.get() + e.at;
        c.text.assign(reinterpret_cast<const char*>(p), e.textLength);
        p += e.textLength;
        c.data.assign(p, p + e.dataLength);
        p += e.dataLength;
        c.stamp.assign(p, p + e.stampLength);
        return c;
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::unique_ptr<uint8_t[]> pool_;
    size_t used_ = 0, room_ = 0;
    std::atomic<bool> recording_{true};
};

// Where the items of a request lie in its frame, as its block gives them: the data
// type, the sub-command, the offset in the frame's unit and the item count. Type 0:
// no request's items, the values are whole words from the offset word on.
struct Items {
    uint16_t type = 0;
    int16_t sub = 0;
    uint16_t offset = 0;
    uint16_t count = 0;
};

Items ItemsOf(const bloc_appli* b) {
    return {GetU16(b->bytes + bloc::kDataType), GetI16(b->bytes + bloc::kSub),
            GetU16(b->bytes + bloc::kOffset), GetU16(b->bytes + bloc::kCount)};
}

// Puts `n` bytes of values into a frame's image at the offset word, kept at least
// `kept` bytes long. Bits and bytes go where the request's items lie: a bit or byte
// need not be the first of its word, and the image's bits and bytes beside the
// request's keep their values. Bits inside registers come as whole registers, and
// words and double words as they are: those are stored as words.
void PlaceValues(std::vector<uint8_t>& image, const uint8_t* data, uint32_t n, uint16_t offsetWord,
                 const Items& items, size_t kept) {
    size_t at = 2u * offsetWord;
    bool inRegisters = items.sub == 14 || items.sub == 15;
    if (items.type == 1 && !inRegisters) {
        size_t first = 8 * at + items.offset % 16;
        size_t count = std::min<size_t>(items.count, 8u * n);
        image.resize(std::max((first + count + 7) / 8, kept), 0);
        for (size_t i = 0; i < count; ++i) {
            size_t bit = first + i;
            uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
            bool on = (data[i / 8] >> (i % 8)) & 1;
            image[bit / 8] =
                static_cast<uint8_t>(on ? image[bit / 8] | mask : image[bit / 8] & ~mask);
        }
        return;
    }
    if (items.type == 2) {
        at += items.offset % 2;
    }
    image.resize(std::max(at + n, kept), 0);
    std::copy(data, data + n, image.begin() + static_cast<std::ptrdiff_t>(at));
}

struct State {
    std::mutex mutex;
    CallJournal calls;
    // Records the call `name` with its integer arguments in order.
    template <class... Args> void Record(const char* name, const CallDetail& detail, Args... args) {
        calls.Keep(name, detail, args...);
    }
    std::map<std::string, std::deque<int>, std::less<>> scripts;
    bool waitAdvancesClock = true;
    plat::testing::ManualClock* clock = nullptr;
    std::vector<uint8_t> requestData;
    std::vector<uint8_t> lastPutRequestData;
    // The manager's image of each frame by its record's offset, from its first byte.
    std::map<uint16_t, std::vector<uint8_t>> frameData;
    // By frame: the read the manager handed over that the driver parked, its values
    // still to come from its offset word on, and where its items lie.
    struct PendingRead {
        uint16_t offsetWord;
        uint32_t bytes;
        Items items;
    };
    std::map<uint16_t, PendingRead> pendingReads;
    std::string baseDir = "/opt/moxline";
    uint32_t timestampedValueSize = 2;
    // The manager's address space, allocated once with the state so that it
    // never moves: a look-up reads it without the lock. It answers from the
    // first reset or table allocation on.
    std::vector<uint8_t> arena = std::vector<uint8_t>(static_cast<size_t>(kArenaWindows) * kWindow);
    std::atomic<bool> arenaReady{false};
    uint32_t windowsUsed = 0;
    uint32_t frameTable = 0, defTable = 0;
    // Read without the lock by MxTraceWanted, which drivers call before
    // every trace.
    std::atomic<uint32_t> traceMask{0xFFFFFFFF};
};

State& S() {
    static State state;
    return state;
}

int NextResult(State& s, std::string_view name, int fallback) {
    if (s.scripts.empty()) {
        return fallback;
    }
    auto it = s.scripts.find(name);
    if (it == s.scripts.end() || it->second.empty()) {
        return fallback;
    }
    int result = it->second.front();
    it->second.pop_front();
    return result;
}

// Whether a trace line of `category` is kept: calls are recorded and the
// category is in the trace mask.
bool LineKept(const State& s, uint32_t category) {
    return s.calls.Recording() && (category & s.traceMask.load(std::memory_order_relaxed)) != 0;
}

// The bytes of [address, address + length) in the address space, or null when the
// range is not wholly inside one of its windows. No lock: the arena stays where it is.
uint8_t* ArenaPointer(State& s, uint32_t address, uint32_t length) {
    if (!s.arenaReady.load(std::memory_order_acquire) || address < kArenaBase || length == 0) {
        return nullptr;
    }
    uint64_t begin = address - kArenaBase;
    uint64_t end = begin + length;
    if (end > s.arena.size()) {
        return nullptr;
    }
    // Every table lies within one window: a range across a window's end is no record.
    if (begin / kWindow != (end - 1) / kWindow) {
        return nullptr;
    }
    return s.arena.data() + begin;
}

// Zeroes the address space and lets it answer. The caller holds the lock.
void ClearArena(State& s) {
    std::fill(s.arena.begin(), s.arena.end(), 0);
    s.arenaReady.store(true, std::memory_order_release);
}

// The size of a frame from its definition: twice its item count in words, less the
// offset word's share; 0 when the frame is not known.
uint32_t FrameSize(State& s, uint16_t frame, uint16_t offsetWord) {
    auto at = [&](uint32_t table, uint16_t offset, uint32_t size) -> const uint8_t* {
        return table == 0 ? nullptr : ArenaPointer(s, (table & 0xFFFF0000u) | offset, size);
    };
    const uint8_t* f = at(s.frameTable, frame, trame::kSize);
    const uint8_t* d = f ? at(s.defTable, GetU16(f + trame::kDef), deftrame::kSize) : nullptr;
    if (d == nullptr) {
        return 0;
    }
    uint32_t words = GetU16(d + deftrame::kWordCount);
    return words > offsetWord ? 2 * (words - offsetWord) : 0;
}

// The driver's value buffer: frame data handed over on a tick never exceeds it.
constexpr uint32_t kDriverBuffer = 256;

// Frame data is sized by the block when it asks for data of that frame. The answer
// of a parked exchange comes with the block of another call in progress (a tick's or
// another request's), which does not size it: it is sized by the parked read the
// manager holds for that frame and offset word, else by the frame, and is not cut to
// the other request's size. A tick (command 2) asks for no data: whatever count it
// carries, the data of a tick is the parked read's or the frame's, and at most the
// driver's buffer.
// `items`, when given, tells where the items of the request that sized the data lie
// (type 0 when no request's did).
uint32_t FrameValueSize(State& s, const bloc_appli* block, uint16_t frame, uint16_t offsetWord,
                        Items* items = nullptr) {
    Items none;
    Items& told = items != nullptr ? *items : none;
    told = Items{};
    bool tick = GetU16(block->bytes + bloc::kCommand) == 2;
    if (tick || GetU16(block->bytes + bloc::kFrame) != frame) {
        auto pending = s.pendingReads.find(frame);
        if (pending != s.pendingReads.end() && pending->second.offsetWord == offsetWord &&
            pending->second.bytes != 0) {
            told = pending->second.items;
            return std::min(pending->second.bytes, kDriverBuffer);
        }
    }
    uint32_t byFrame = std::min<uint32_t>(FrameSize(s, frame, offsetWord), kDriverBuffer);
    if (tick) {
        return byFrame != 0 ? byFrame : std::min<uint32_t>(ValueSize(block), kDriverBuffer);
    }
    uint32_t n = ValueSize(block);
    if (GetU16(block->bytes + bloc::kFrame) != frame && byFrame != 0) {
        n = byFrame;
    } else if (n != 0) {
        told = ItemsOf(block);
    }
    return n != 0 ? n : byFrame;
}

} // namespace

Harness::Harness() {
    Reset();
    plat::SetClock(&clock_);
    std::lock_guard<std::mutex> lock(S().mutex);
    S().clock = &clock_;
}

Harness::~Harness() {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().clock = nullptr;
    }
    plat::SetClock(nullptr);
}

std::string EscapeJournalText(const std::string& text) {
    return journal::Escape(text);
}

std::string JournalLine(const Call& call) {
    std::string line = "mx32 " + call.name;
    for (int64_t a : call.args) {
        line += " " + std::to_string(a);
    }
    if (!call.text.empty()) {
        line += " " + EscapeJournalText(call.text);
    }
    if (!call.data.empty()) {
        line += " ";
        for (uint8_t b : call.data) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", b);
            line += hex;
        }
    }
    return line;
}

void Reset() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.Clear();
    s.scripts.clear();
    s.waitAdvancesClock = true;
    s.requestData.clear();
    s.lastPutRequestData.clear();
    s.frameData.clear();
    s.pendingReads.clear();
    s.baseDir = "/opt/moxline";
    s.timestampedValueSize = 2;
    ClearArena(s);
    s.windowsUsed = 0;
    s.frameTable = s.defTable = 0;
    s.calls.SetRecording(true);
    s.traceMask = 0xFFFFFFFF;
}

std::vector<Call> Calls() {
    return S().calls.All();
}

std::vector<Call> CallsNamed(const std::string& name) {
    return S().calls.Named(name);
}

std::vector<std::string> Traces() {
    std::vector<std::string> out;
    for (const Call& c : CallsNamed("MxTrace")) {
        out.push_back(c.text);
    }
    return out;
}

std::vector<std::pair<uint32_t, std::string>> TracesWithCategory() {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const Call& c : CallsNamed("MxTrace")) {
        out.emplace_back(static_cast<uint32_t>(c.args.at(1)), c.text);
    }
    return out;
}

int EndRequestCount(const bloc_appli* block) {
    int n = 0;
    for (const Call& c : CallsNamed("MxEndRequest")) {
        if (c.block == reinterpret_cast<uintptr_t>(block)) {
            ++n;
        }
    }
    return n;
}

void SetRecording(bool on) {
    S().calls.SetRecording(on);
}

void SetTraceMask(uint32_t categories) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().traceMask = categories;
}

void ClearCalls() {
    S().calls.Clear();
}

void SetFrameTables(uint32_t frameTable, uint32_t defTable) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().frameTable = frameTable;
    S().defTable = defTable;
}

void ScriptResults(const std::string& name, std::vector<int> results) {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto& q = S().scripts[name];
    q.insert(q.end(), results.begin(), results.end());
}

void SetWaitAdvancesClock(bool on) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().waitAdvancesClock = on;
}

void SetRequestData(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().requestData = std::move(bytes);
}

std::vector<uint8_t> LastRequestData() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().lastPutRequestData;
}

void SetFrameData(uint16_t frame, uint16_t offsetWord, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    std::vector<uint8_t>& image = S().frameData[frame];
    image.resize(2u * offsetWord, 0);
    image.insert(image.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> FrameData(uint16_t frame, uint16_t offsetWord) {
    std::lock_guard<std::mutex> lock(S().mutex);
    auto it = S().frameData.find(frame);
    if (it == S().frameData.end() || it->second.size() <= 2u * offsetWord) {
        return {};
    }
    return std::vector<uint8_t>(it->second.begin() + 2 * offsetWord, it->second.end());
}

void SetPendingRead(const bloc_appli& block) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().pendingReads[GetU16(block.bytes + bloc::kFrame)] = {GetU16(block.bytes + bloc::kOffsetWord),
                                                            ValueSize(&block), ItemsOf(&block)};
}

void EndPendingRead(uint16_t frame) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().pendingReads.erase(frame);
}

void SetBaseDir(const std::string& directory) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().baseDir = directory;
}

void SetTimestampedValueSize(uint32_t bytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().timestampedValueSize = std::min<uint32_t>(bytes, 4);
}

uint32_t AllocateTable(uint32_t size, uint32_t offsetInWindow) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.arenaReady.load(std::memory_order_relaxed)) {
        ClearArena(s);
    }
    if (size == 0 || offsetInWindow >= kWindow || size > kWindow - offsetInWindow ||
        s.windowsUsed >= kArenaWindows) {
        return 0;
    }
    uint32_t address = kArenaBase + s.windowsUsed * kWindow + offsetInWindow;
    ++s.windowsUsed;
    return address;
}

void RecordingClock::Sleep(uint32_t milliseconds) {
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.Record("Sleep", CallDetail(), milliseconds);
    }
    ManualClock::Sleep(milliseconds);
}

} // namespace mx32::testing

using namespace mx32;
using namespace mx32::testing;

extern "C" {

uint8_t* MxAddressToPointer(uint32_t address, uint32_t length) {
    return ArenaPointer(S(), address, length);
}

int MxTraceWanted(uint32_t /*source*/, uint32_t category) {
    return LineKept(S(), category) ? 1 : 0;
}

void MxTrace(uint32_t source, uint32_t category, const char* format, ...) {
    State& s = S();
    if (!LineKept(s, category)) {
        return;
    }
    // The manager keeps at most 1023 characters of a line. A line that its
    // driver has formatted comes as "%s" and the line: it is kept as it stands,
    // as formatting it would give it, without a second pass through the format.
    char text[1024];
    const char* line = text;
    size_t length = 0;
    va_list args;
    va_start(args, format);
    if (format != nullptr && format[0] == '%' && format[1] == 's' && format[2] == '\0') {
        line = va_arg(args, const char*);
    } else {
        line = nullptr;
    }
    va_end(args);
    if (line != nullptr) {
        length = strnlen(line, sizeof text - 1);
    } else {
        va_start(args, format);
        length = plat::FormatToV(text, sizeof text, format ? format : "", args);
        va_end(args);
        line = text;
        length = strnlen(text, length);
    }
    // The state's lock is not needed: the record has its own.
    s.Record("MxTrace", CallDetail().Text(line, length), source, category);
}

void MxEndRequest(bloc_appli* block, int16_t status, int16_t detail) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Record("MxEndRequest", CallDetail().Block(block), status, detail);
}

int MxWaitRequest(bloc_appli* block, int32_t milliseconds) {
    plat::testing::ManualClock* clock = nullptr;
    int result;
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        result = NextResult(s, "MxWaitRequest", 1);
        s.Record("MxWaitRequest", CallDetail().Block(block), milliseconds, result);
        if (s.waitAdvancesClock && milliseconds > 0) {
            clock = s.clock;
        }
    }
    if (clock != nullptr) {
        clock->Advance(static_cast<uint32_t>(milliseconds));
    }
    return result;
}

int MxGetRequestData(bloc_appli* block, void* buffer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxGetRequestData", 1);
    uint32_t n = ValueSize(block);
    if (result == 1 && buffer != nullptr) {
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, n);
        if (!s.requestData.empty()) {
            std::memcpy(out, s.requestData.data(), std::min<size_t>(n, s.requestData.size()));
        }
    }
    s.Record("MxGetRequestData",
             CallDetail().Block(block).Data(buffer, result == 1 && buffer != nullptr ? n : 0),
             result);
    return result;
}

int MxPutRequestData(bloc_appli* block, const void* buffer) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxPutRequestData", 1);
    const auto* data = static_cast<const uint8_t*>(buffer);
    uint32_t n = ValueSize(block);
    if (result == 1) {
        s.lastPutRequestData.assign(data, data + n);
    }
    s.Record("MxPutRequestData", CallDetail().Block(block).Data(data, n), result);
    return result;
}

int MxGetFrameData(bloc_appli* block, void* buffer, uint16_t frame, uint16_t offsetWord) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxGetFrameData", 1);
    uint32_t n = FrameValueSize(s, block, frame, offsetWord);
    if (result == 1) {
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, n);
        const auto& image = s.frameData[frame];
        size_t at = 2u * offsetWord;
        if (image.size() > at) {
            std::memcpy(out, image.data() + at, std::min<size_t>(n, image.size() - at));
        }
    }
    s.Record("MxGetFrameData", CallDetail().Block(block).Data(buffer, result == 1 ? n : 0), frame,
             offsetWord, result);
    return result;
}

int MxPutFrameData(bloc_appli* block, const void* buffer, uint16_t frame, uint16_t offsetWord) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxPutFrameData", 1);
    const auto* data = static_cast<const uint8_t*>(buffer);
    Items items;
    uint32_t n = FrameValueSize(s, block, frame, offsetWord, &items);
    if (result == 1) {
        // The values given, at their place; the frame's other values stay as they were.
        // Bytes past both the frame's words and those given (a parameter text longer
        // than its frame, set as its data) are no value of the frame's: dropped.
        auto& image = s.frameData[frame];
        size_t frameBytes = FrameSize(s, frame, 0);
        size_t kept = frameBytes != 0 ? std::min<size_t>(image.size(), frameBytes) : image.size();
        PlaceValues(image, data, n, offsetWord, items, kept);
    }
    s.Record("MxPutFrameData", CallDetail().Block(block).Data(data, n), frame, offsetWord, result);
    return result;
}

int MxGetFrameBits(bloc_appli* block, void* buffer, uint16_t frame, uint16_t bitCount,
                   uint16_t firstBit, uint16_t offsetWord) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxGetFrameBits", 1);
    uint32_t n = (bitCount + 7u) / 8u;
    if (result == 1) {
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, n);
        // The bits are counted from the frame's first bit, whatever the offset word.
        const auto& stored = s.frameData[frame];
        for (uint32_t i = 0; i < bitCount; ++i) {
            uint32_t bit = firstBit + i;
            if (bit / 8 < stored.size() && (stored[bit / 8] >> (bit % 8)) & 1) {
                out[i / 8] = static_cast<uint8_t>(out[i / 8] | (1u << (i % 8)));
            }
        }
    }
    s.Record("MxGetFrameBits", CallDetail().Block(block).Data(buffer, result == 1 ? n : 0), frame,
             bitCount, firstBit, offsetWord, result);
    return result;
}

int MxPutTimestampedValue(bloc_appli* block, const void* value, uint16_t frame, int16_t count,
                          uint16_t index, int16_t flags) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    int result = NextResult(s, "MxPutTimestampedValue", 1);
    s.Record("MxPutTimestampedValue",
             CallDetail()
                 .Block(block)
                 .Data(value, s.timestampedValueSize)
                 .Stamp(block->bytes + bloc::kTsActive, 10),
             frame, count, index, flags, result);
    return result;
}

// Finds field `field` (1 = first) of a comma-separated text; false when missing.
static bool FindField(const char* text, int field, const char** begin, size_t* length) {
    if (text == nullptr || field < 1) {
        return false;
    }
    const char* p = text;
    for (int i = 1; i < field; ++i) {
        p = std::strchr(p, ',');
        if (p == nullptr) {
            return false;
        }
        ++p;
    }
    const char* end = std::strchr(p, ',');
    *begin = p;
    *length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    return true;
}

int MxGetFieldInt(const char* text, int field) {
    const char* begin = nullptr;
    size_t length = 0;
    int value = 0;
    if (FindField(text, field, &begin, &length)) {
        std::string f(begin, length);
        value = static_cast<int>(std::strtol(f.c_str(), nullptr, 10));
    }
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Record("MxGetFieldInt", CallDetail().Text(text ? text : ""), field, value);
    return value;
}

int MxGetFieldString(const char* text, int field, int maxLength, char* out, int flags) {
    const char* begin = nullptr;
    size_t length = 0;
    if (!FindField(text, field, &begin, &length)) {
        length = 0;
    }
    if (maxLength < 0) {
        maxLength = 0;
    }
    length = std::min<size_t>(length, static_cast<size_t>(maxLength));
    if (out != nullptr) {
        if (length > 0) {
            std::memcpy(out, begin, length);
        }
        out[length] = '\0';
    }
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Record("MxGetFieldString", CallDetail().Text(text ? text : ""), field, maxLength, flags,
             length);
    return static_cast<int>(length);
}

void MxConvertDoubleWords(void* data, int count) {
    auto* p = static_cast<uint8_t*>(data);
    for (int i = 0; i < count; ++i) {
        uint8_t* d = p + 4 * i;
        std::swap(d[0], d[2]);
        std::swap(d[1], d[3]);
    }
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.Record("MxConvertDoubleWords", CallDetail(), count);
}

void MxGetBaseDir(char* directory) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    plat::CopyTo(directory, 1024, s.baseDir.c_str());
    s.Record("MxGetBaseDir", CallDetail().Text(s.baseDir));
}

} // extern "C"
