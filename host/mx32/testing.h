#pragma once
// Test side of the communication manager's library: the record of every call the
// drivers make, scripted answers, the frame data store, the manager's address space
// with builders of its tables, and the manual clock. For tests and tools only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/mx32/mx32.h"
#include "host/mx32/testing_counters.h"
#include "platform/base/testing.h"

namespace mx32::testing {

// One call into the library, in the order made.
struct Call {
    std::string name;           // "MxTrace", "MxEndRequest", ..., "Sleep"
    uintptr_t block = 0;        // the request block's address, 0 when none
    std::vector<int64_t> args;  // the integer arguments in order
    std::string text;           // trace text, field text
    std::vector<uint8_t> data;  // data bytes passed in or out
    std::vector<uint8_t> stamp; // block bytes 76 to 85 (MxPutTimestampedValue)
};

// The journal line of a call: "mx32 <name> <args>[ text][ data hex]", with text
// escaped C-style (CR, LF, backslash, bytes outside printable ASCII).
QX_EXPORT std::string JournalLine(const Call& call);
QX_EXPORT std::string EscapeJournalText(const std::string& text);

// Forgets every call, script, frame value and table; the address space is emptied.
QX_EXPORT void Reset();
QX_EXPORT std::vector<Call> Calls();
// Calls are recorded unless this is off (benchmarks turn it off; Reset turns it on).
QX_EXPORT void SetRecording(bool on);
// The categories of the trace lines kept (every one by default; Reset sets
// every one again): a line whose category has no bit here is not kept, and
// MxTraceWanted answers 0 for it, as it does while calls are not recorded.
QX_EXPORT void SetTraceMask(uint32_t categories);
// Forgets the calls recorded so far, and nothing else.
QX_EXPORT void ClearCalls();
QX_EXPORT std::vector<Call> CallsNamed(const std::string& name);
// The texts of the MxTrace calls, in order.
QX_EXPORT std::vector<std::string> Traces();
// Pairs of (category, text) of the MxTrace calls.
QX_EXPORT std::vector<std::pair<uint32_t, std::string>> TracesWithCategory();
// How many times MxEndRequest was called for `block`.
QX_EXPORT int EndRequestCount(const bloc_appli* block);

// Scripted results: the next calls of `name` return these values in order; after
// them the default (1 = go on / got / stored). For MxWaitRequest, MxGetRequestData,
// MxPutRequestData, MxGetFrameData, MxPutFrameData, MxGetFrameBits,
// MxPutTimestampedValue.
QX_EXPORT void ScriptResults(const std::string& name, std::vector<int> results);
// MxWaitRequest advances the installed manual clock by the time it is asked to wait
// (on by default), as the manager's wait would take that time.
QX_EXPORT void SetWaitAdvancesClock(bool on);

// Values that MxGetRequestData gives.
QX_EXPORT void SetRequestData(std::vector<uint8_t> bytes);
// The bytes given to the last MxPutRequestData.
QX_EXPORT std::vector<uint8_t> LastRequestData();
// The manager's image of a frame (by the frame record's offset), from its word
// `offsetWord` on: set, the image keeps its words before it (zeros where it had
// none) and ends with `bytes`; read, the image's bytes from that word to its
// end, empty when the frame has no image or its image ends at or before that
// word.
QX_EXPORT void SetFrameData(uint16_t frame, uint16_t offsetWord, std::vector<uint8_t> bytes);
QX_EXPORT std::vector<uint8_t> FrameData(uint16_t frame, uint16_t offsetWord);
// The frame table and definitions by which frame data that a block does not size
// (the block of a cyclic tick) is sized from the frame's definition. Tables sets them.
QX_EXPORT void SetFrameTables(uint32_t frameTable, uint32_t defTable);
// The manager's record of a read it handed over that the driver parked: its values
// come later, with the block of another call (a tick's), and are sized by this
// block, from its offset word on, when that call gives its frame and offset word.
// One record a frame, replaced by the next; EndPendingRead forgets it once its
// exchange has ended. Reset forgets them all.
QX_EXPORT void SetPendingRead(const bloc_appli& block);
QX_EXPORT void EndPendingRead(uint16_t frame);
// The directory that MxGetBaseDir gives.
QX_EXPORT void SetBaseDir(const std::string& directory);
// How many bytes of the value MxPutTimestampedValue records (2 by default).
QX_EXPORT void SetTimestampedValueSize(uint32_t bytes);

// The manager's address space.
constexpr uint32_t kArenaBase = 0x20000000;
constexpr uint32_t kWindow = 0x10000;
constexpr uint32_t kArenaWindows = 32;
// A table of `size` bytes placed at `offsetInWindow` in a window of its own; 0 when
// it would cross the window's end or no window is left.
QX_EXPORT uint32_t AllocateTable(uint32_t size, uint32_t offsetInWindow = 0);

// A view of one record in the address space, for reading and writing its fields by
// offset. Out-of-range fields fail the calling test (they abort).
class QX_EXPORT Record {
public:
    Record(uint32_t address, uint32_t size);
    uint32_t Address() const { return address_; }
    uint16_t Offset() const { return static_cast<uint16_t>(address_); }
    uint8_t U8(size_t field) const;
    uint16_t U16(size_t field) const;
    int16_t I16(size_t field) const { return static_cast<int16_t>(U16(field)); }
    uint32_t U32(size_t field) const;
    Record& SetU8(size_t field, uint8_t value);
    Record& SetU16(size_t field, uint16_t value);
    Record& SetU32(size_t field, uint32_t value);
    Record& SetBytes(size_t field, const std::vector<uint8_t>& bytes);

private:
    uint8_t* At(size_t field, size_t width) const;
    uint32_t address_;
    uint32_t size_;
};

// Where each table starts in its window: no record has offset 0.
constexpr uint32_t kTableStart = 0x100;
// The most records one network's tables hold: 256 equipment records (a network has
// no more), and as many frame records as their window holds after the table start.
constexpr uint16_t kMostEqts = 256;
constexpr uint16_t kMostFrames = static_cast<uint16_t>((kWindow - kTableStart) / trame::kSize);

// Builds one network's tables the way the manager lays them out: the network record,
// the record at block byte 52, the equipment table, the frame table and the frame
// definitions, each in a window of its own, starting 256 bytes into it so that no
// record has offset 0.
class QX_EXPORT Tables {
public:
    explicit Tables(uint16_t eqtCapacity = 32, uint16_t frameCapacity = 64,
                    uint16_t defCapacity = 64);

    // A new equipment record: number `anoap`, time-out unit count 2, standard route
    // `route` on adapter 0. Returns its offset.
    uint16_t AddEqt(uint16_t anoap, std::vector<uint8_t> route = {1}, int16_t pathMode = 1);
    // A frame definition: data kind (0 bits, 1 bytes, 2 words, 3/4 double words),
    // item count in words and the rest of the descriptor's bits.
    uint16_t AddDef(uint8_t dataKind, uint16_t wordCount, uint32_t extraDescriptor = 0);
    // A frame of `eqt`, linked at the end of its equipment's and the network's chains.
    uint16_t AddFrame(uint16_t eqt, uint8_t kind, uint16_t despag, uint16_t def);

    Record Network() const;
    Record DefRecord() const;
    Record Eqt(uint16_t offset) const;
    Record Frame(uint16_t offset) const;
    Record Def(uint16_t offset) const;
    uint16_t EqtOffset(int number) const;
    uint32_t EqtTable() const { return eqtTable_; }

    // A request block for this network with `command`, equipment and frame.
    bloc_appli Block(uint16_t command, uint16_t eqt = 0, uint16_t frame = 0) const;

private:
    uint32_t network_, defRecord_, eqtTable_, frameTable_, defTable_;
    uint16_t eqtCount_ = 0, frameCount_ = 0, defCount_ = 0;
    uint16_t eqtCapacity_, frameCapacity_, defCapacity_;
    uint16_t lastNetworkFrame_ = 0;
};

// Block fields by offset, for tests.
inline uint16_t BlockU16(const bloc_appli& b, size_t field) {
    return GetU16(b.bytes + field);
}
inline int16_t BlockI16(const bloc_appli& b, size_t field) {
    return GetI16(b.bytes + field);
}
inline void SetBlockU16(bloc_appli& b, size_t field, uint16_t v) {
    PutU16(b.bytes + field, v);
}

// A manual clock whose sleeps are recorded as "Sleep" calls; a sleep advances it.
class QX_EXPORT RecordingClock : public plat::testing::ManualClock {
public:
    explicit RecordingClock(uint32_t startTicks = 1000) : ManualClock(startTicks) {}
    void Sleep(uint32_t milliseconds) override;
};

// Everything a driver test needs for one scenario: the library reset, the
// recording clock installed (and used by MxWaitRequest), restored at the end.
class QX_EXPORT Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    RecordingClock& Clock() { return clock_; }

private:
    RecordingClock clock_;
};

} // namespace mx32::testing
