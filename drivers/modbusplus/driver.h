#pragma once
// The Modbus Plus driver's state and routines. One instance per process: the
// manager calls the entry from one thread at a time and nothing is locked.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "host/mx32/mx32.h"
#include "host/netlib/netlib.h"

namespace mbp {

constexpr uint32_t kSource = 0x10000;
// Trace categories by severity.
constexpr uint32_t kError = 1;
constexpr uint32_t kInfo = 2;
constexpr uint32_t kDetail = 4;
constexpr uint32_t kDebug = 8;

// Statuses of the request block.
constexpr int16_t kStatusFailure = 46;
constexpr int16_t kStatusNotAvailable = 47;
constexpr int16_t kStatusNoExchange = 255;

// Details of failures.
constexpr int16_t kDetailNoPath = 128;
constexpr int16_t kDetailNoListener = 18;
constexpr int16_t kDetailEmptyPool = 129;
constexpr int16_t kDetailBusy = 132;
// A block or record refers to a place outside the manager's tables.
constexpr int16_t kDetailBadReference = 133;

// Outcomes of an exchange beside the card's own codes. A failed answer check
// (or a request too large to build) gives one of 35 to 39; the checks stop at
// the first failure.
constexpr int16_t kCheckCount = 35;    // byte count or echoed quantity not the one expected
constexpr int16_t kCheckAddress = 36;  // echoed address not the one sent
constexpr int16_t kCheckFunction = 37; // function code not the one expected
constexpr int16_t kCheckStation = 38;  // answer from another station than the route's
constexpr int16_t kCheckFirst = kCheckCount;
constexpr int16_t kCheckLast = 39;
// A Modbus exception: the exception's number is added to it.
constexpr int kCheckException = 0x1000;
// The card has no answer yet (ncb_receive), the request waits.
constexpr int kNoAnswerYet = 5;
constexpr bool IsCheckCode(int code) {
    return code >= kCheckFirst && code <= kCheckLast;
}

constexpr int kPoolSize = 8;
constexpr int kContexts = 16;
constexpr int kCountedEqt = 256;

struct chemin {
    int32_t eqt = -1; // offset of the equipment using it, -1 none
    uint16_t usage = 0;
    int16_t state = -1; // -1 free, 1 in use
};

struct adapt_desc {
    uint16_t capacity = 8;
    uint16_t registered = 0;
    uint16_t globalDataSize = 0;
};

struct ctxt_maintien {
    int32_t eqt = -1; // offset of the equipment, -1 empty
    uint16_t frame = 0;
    // The equipment's and the frame's records, as found when the request was parked.
    uint8_t* eqtRecord = nullptr;
    uint8_t* frameRecord = nullptr;
    int adapter = 0;
    NCB_HANDLE handle = nullptr;
    bloc_appli block{};
    uint16_t address = 0;
    uint32_t tick = 0;
    uint32_t routeKey = 0;
    // The first six bytes of the message sent, which its answer must echo.
    uint8_t sentHead[6] = {};
};

struct Driver {
    // The request in progress and what it works on.
    bloc_appli* bloc = nullptr;
    uint8_t* eqt = nullptr;
    uint16_t eqtOffset = 0;
    bool haveEqt = false;
    uint8_t* frame = nullptr;
    uint16_t frameOffset = 0;
    int adapter = 0;

    // The manager's tables, taken at network start.
    bool tablesKnown = false;
    uint8_t* network = nullptr;
    uint16_t eqtSegment = 0, frameSegment = 0, defSegment = 0;
    uint32_t eqtTable = 0, frameTable = 0;
    uint16_t eqtCount = 0, frameCount = 0;

    int adaptersInUse = 1;
    bool adapterInitialised[2] = {false, false};
    adapt_desc adapters[2];
    chemin pools[2][kPoolSize];

    ctxt_maintien contexts[kContexts];
    bloc_appli internal{};
    bool maintien = false;
    int loopIndex = -1;                // the context being served, -1 outside the loop
    bool loopAbandoned = false;        // an abandon ends the pass
    bloc_appli* managerBloc = nullptr; // the manager's block while the loop runs
    // The exchange in progress.
    NCB_HANDLE handle = nullptr;
    uint32_t sentTick = 0;

    uint8_t globalImage[2][64] = {};
    uint8_t globalRead[64] = {};
    bool dispatchGlobalData = false;

    uint8_t message[256] = {};
    uint32_t messageLength = 0;
    // The first six bytes of the message last sent (station, function, address, and
    // the value or the quantity), kept for the check of its answer: the receive
    // overwrites the message.
    uint8_t sentHead[6] = {};
    uint8_t values[256] = {};

    uint16_t cpt_globaux[5] = {};
    uint16_t cpt_eqt[kCountedEqt][8] = {};
    // By equipment number: its outcome (aspecifiq) is a card's code that the driver
    // does not know, which its next request reports as a failure whatever the value
    // (255 and 0 among them, which are outcomes of the driver's own as well).
    bool cardOutcome[kCountedEqt] = {};
    bool tracedUncounted = false;

    // What the manager answered during the entry call in progress, kept for that
    // call only (between calls its trace mask and its tables may change): the
    // trace categories asked and those it keeps, and the last record found in each
    // table (its 32-bit address, null when none is kept).
    bool inEntry = false;
    uint32_t traceAsked = 0;
    uint32_t traceWanted = 0;
    struct Found {
        uint32_t address = 0;
        uint8_t* record = nullptr;
    };
    Found foundEqt, foundFrame, foundDef;
};

// Clears a request buffer (the message or the values), as every request does before
// the card or the manager fills it. Cleared in 64-byte blocks: GCC expands a
// 256-byte memset into `rep stos`, whose start-up alone costs more than the
// vector stores of the whole buffer.
template <size_t N> inline void ClearBuffer(uint8_t (&buffer)[N]) {
    static_assert(N % 64 == 0);
    for (size_t i = 0; i < N; i += 64) {
        std::memset(buffer + i, 0, 64);
    }
}

// The one driver: the request in progress, the manager's tables, the paths and
// keep-alive contexts, the global data and the counters.
extern Driver driverState;

// Block fields of the request in progress.
inline uint16_t B16(const bloc_appli* b, size_t field) {
    return mx32::GetU16(b->bytes + field);
}
inline void SetB16(bloc_appli* b, size_t field, uint16_t value) {
    mx32::PutU16(b->bytes + field, value);
}

// Whether the manager keeps trace lines of `category`. Inside an entry call a
// category of one bit is asked once; its answer holds for the rest of the call.
inline bool TraceWanted(uint32_t category) {
    bool oneBit = category != 0 && (category & (category - 1)) == 0;
    if (!driverState.inEntry || !oneBit) {
        return MxTraceWanted(kSource, category) != 0;
    }
    if ((driverState.traceAsked & category) == 0) {
        driverState.traceAsked |= category;
        if (MxTraceWanted(kSource, category) != 0) {
            driverState.traceWanted |= category;
        }
    }
    return (driverState.traceWanted & category) != 0;
}

// Traces: `text` is sent as it stands, never as a format. Nothing is formatted
// for a category that the manager does not keep. The paths run for every read
// and every context of a tick ask TraceWanted themselves first, so that a trace
// that is off costs no call.
void trace_eqt(uint32_t category, const char* text, int number);
void Trace(uint32_t category, int number, const char* format, ...) QX_PRINTF(3, 4);

// Room of a trace line: the manager keeps at most 1023 characters of one.
constexpr size_t kTraceLineRoom = 1024;
// Room of a trace line's text: 511 characters, as a formatted text is cut.
constexpr size_t kTraceTextRoom = 512;

// Writes the head of a line of `category` into `line` ("Eqt%3d " and the
// category's mark, -1 the current equipment's number), terminated; its length.
// `marked` tells whether the category has a mark: a line without one is its
// head alone.
size_t TraceHead(char* line, uint32_t category, int number, bool& marked);

// A piece of a trace text that is written without a format: a text as it
// stands, or a number in decimal as "%d" writes an int and "%u" an unsigned.
// The lines that every busy context of a tick sends are built from pieces, as
// their formats would write them, at a fraction of a format's cost.
class TracePiece {
public:
    // A text's length is taken where the piece is made: for a literal, when the
    // program is built.
    TracePiece(const char* text) : text_(text ? text : ""), length_(std::strlen(text_)) {}
    TracePiece(int value) : value_(value), signed_(true) {}
    TracePiece(unsigned value) : value_(value), signed_(false) {}

    // Writes the piece at `at`, at most `room` characters; its length.
    size_t WriteTo(char* at, size_t room) const {
        if (text_ != nullptr) {
            size_t length = std::min(length_, room);
            std::memcpy(at, text_, length);
            return length;
        }
        // A number is at most 11 characters: written in place when they fit.
        char digits[16];
        char* to = room >= 11 ? at : digits;
        char* end = signed_ ? std::to_chars(to, to + 11, static_cast<int>(value_)).ptr
                            : std::to_chars(to, to + 11, static_cast<unsigned>(value_)).ptr;
        size_t length = static_cast<size_t>(end - to);
        if (to == digits) {
            length = std::min(length, room);
            std::memcpy(at, digits, length);
        }
        return length;
    }

private:
    const char* text_ = nullptr;
    size_t length_ = 0;
    int64_t value_ = 0;
    bool signed_ = false;
};

// As Trace, with the text written from `pieces` one after the other (cut to 511
// characters, as a formatted text is). Written where it is called: there the
// pieces are known, each text's length and kind among them, so that the line
// is written by a few stores a piece, without a loop over them or a call.
[[gnu::always_inline]] inline void TracePieces(uint32_t category, int number,
                                             std::initializer_list<TracePiece> pieces) {
    if (!TraceWanted(category)) {
        return;
    }
    char line[kTraceLineRoom];
    bool marked = false;
    size_t n = TraceHead(line, category, number, marked);
    if (marked) {
        // The text ends 511 characters after the head at most; the head is far
        // shorter than the line, so the closing blank always has its room.
        size_t end = n + kTraceTextRoom - 1;
#pragma GCC unroll 8
        for (const TracePiece& p : pieces) {
            n += p.WriteTo(line + n, end - n);
        }
        line[n] = ' ';
        line[n + 1] = '\0';
    }
    MxTrace(kSource, category, "%s", line);
}

// Keeps the head of the message just sent for the check of its answer.
inline void KeepSentHead() {
    std::memcpy(driverState.sentHead, driverState.message, sizeof driverState.sentHead);
}

// Ending the request in progress.
void EndWith(int16_t status);
void Fail(int16_t detail);
// Done with status 255 and the request ended with the manager, no exchange.
void EndWithoutExchange();

// The record of `size` bytes at `offset` in the 64 KB window `segment`, through the
// manager; null when the reference is refused. Inside an entry call the last
// record found in each table is kept in `found` and not asked for again.
inline uint8_t* Resolve(Driver::Found& found, uint16_t segment, uint16_t offset, uint32_t size) {
    if (!driverState.tablesKnown) {
        return nullptr;
    }
    uint32_t address = (static_cast<uint32_t>(segment) << 16) | offset;
    if (driverState.inEntry && found.record != nullptr && found.address == address) {
        return found.record;
    }
    uint8_t* record = MxAddressToPointer(address, size);
    if (driverState.inEntry && record != nullptr) {
        found.address = address;
        found.record = record;
    }
    return record;
}
// Whether `offset` in the 64 KB window `segment` names one of the `count` records of
// `size` bytes of the table at `table`: on a record's first byte, inside the table.
// A reference between two records would make the driver write over a neighbour.
// The counts are the network record's as they stand: the manager's tables stay at
// the place they had at network start, and each record found is checked to lie
// inside the window.
inline bool OnRecord(uint16_t segment, uint16_t offset, uint32_t table, uint16_t count,
                     uint32_t size) {
    uint32_t address = (static_cast<uint32_t>(segment) << 16) | offset;
    if (address < table) {
        return false;
    }
    uint32_t from = address - table;
    return from % size == 0 && from / size < count;
}
// The manager's records by 16-bit offset; null when the reference is refused. A
// network has at most 256 equipment records (one of more is refused at its start):
// one past them, in a table the manager grew since, has neither counters nor a mark
// of a card's code, and is refused too.
inline uint8_t* EqtRecord(uint16_t offset) {
    uint16_t count =
        driverState.tablesKnown ? mx32::GetU16(driverState.network + mx32::res::kEqtCount) : 0;
    if (!driverState.tablesKnown ||
        !OnRecord(driverState.eqtSegment, offset, driverState.eqtTable,
                  std::min<uint16_t>(count, kCountedEqt), mx32::eqt::kSize)) {
        return nullptr;
    }
    return Resolve(driverState.foundEqt, driverState.eqtSegment, offset, mx32::eqt::kSize);
}
inline uint8_t* FrameRecord(uint16_t offset) {
    if (!driverState.tablesKnown ||
        !OnRecord(driverState.frameSegment, offset, driverState.frameTable,
                  mx32::GetU16(driverState.network + mx32::res::kFrameCount), mx32::trame::kSize)) {
        return nullptr;
    }
    return Resolve(driverState.foundFrame, driverState.frameSegment, offset, mx32::trame::kSize);
}
inline uint8_t* DefRecord(uint16_t offset) {
    return Resolve(driverState.foundDef, driverState.defSegment, offset, mx32::deftrame::kSize);
}
inline int EqtNumber(uint16_t offset) {
    uint32_t address = (static_cast<uint32_t>(driverState.eqtSegment) << 16) | offset;
    return static_cast<int>((static_cast<int64_t>(address) - driverState.eqtTable) /
                            static_cast<int64_t>(mx32::eqt::kSize));
}
// Whether the frame record names the equipment at `eqtOffset` as its own.
inline bool FrameOfEqt(const uint8_t* frame, uint16_t eqtOffset) {
    return mx32::GetU16(frame + mx32::trame::kEqt) == eqtOffset;
}
// Calls `visit(frame, offset)` for each frame of the equipment's chain in order, up to
// a refused reference; never more frames than one 64 KB window holds, so that a
// looping chain ends.
template <typename Visit> void ForEachFrameOfEqt(const uint8_t* e, Visit visit) {
    uint16_t off = mx32::GetU16(e + mx32::eqt::kFirstFrame);
    for (size_t n = 0; n < 65536 / mx32::trame::kSize; ++n) {
        uint8_t* f = FrameRecord(off);
        if (f == nullptr) {
            return;
        }
        visit(f, off);
        if (!(mx32::GetU32(f + mx32::trame::kLinks) & mx32::trame::kHasNextOfEqt)) {
            return;
        }
        off = static_cast<uint16_t>(mx32::GetU32(f + mx32::trame::kNextOfEqt));
    }
}
// Takes the block's equipment (and frame when `withFrame`) as current. False when a
// reference is refused; the request has then ended as a failure. With `opensPath`
// (a start, a read or a write) an equipment whose route is all zeros is refused too:
// that route names every station at once.
bool TakeCurrent(bool withFrame, bool opensPath = false);
// The equipment's counters, or null for a number beyond the table.
uint16_t* EqtCounters(uint16_t eqtOffset);

// Equipment record fields used everywhere.
// The state bit of an equipment whose relief route is in use.
constexpr uint32_t kReliefFlag = 0x1000;
inline int AdapterIndex(uint8_t value) {
    return value == 1 ? 1 : 0;
}
inline bool ReliefActive(const uint8_t* e) {
    return (mx32::GetU32(e + mx32::eqt::kState) & kReliefFlag) != 0;
}
// A route of five zero bytes: no station's, the card's broadcast address.
inline bool RouteEmpty(const uint8_t* route) {
    for (size_t i = 0; i < mx32::eqt::kRouteLength; ++i) {
        if (route[i] != 0) {
            return false;
        }
    }
    return true;
}
inline bool HasRelief(const uint8_t* e) {
    return e[mx32::eqt::kReliefRoute] != 0;
}
inline int StandardAdapter(const uint8_t* e) {
    return AdapterIndex(e[mx32::eqt::kAdapter]);
}
inline int ReliefAdapter(const uint8_t* e) {
    return AdapterIndex(e[mx32::eqt::kReliefAdapter]);
}
inline int CurrentAdapter(const uint8_t* e) {
    return ReliefActive(e) ? ReliefAdapter(e) : StandardAdapter(e);
}
// The route in use: the relief route while relief is active, else the standard one.
inline const uint8_t* ActiveRoute(const uint8_t* e) {
    return e + (ReliefActive(e) ? mx32::eqt::kReliefRoute : mx32::eqt::kRoute);
}
inline void SetRelief(uint8_t* e, bool on) {
    uint32_t state = mx32::GetU32(e + mx32::eqt::kState);
    mx32::PutU32(e + mx32::eqt::kState, on ? (state | kReliefFlag) : (state & ~kReliefFlag));
}
inline NCB_HANDLE EqtHandle(const uint8_t* e) {
    uintptr_t h = mx32::GetU16(e + mx32::eqt::kHandleLow) |
                  (static_cast<uintptr_t>(mx32::GetU16(e + mx32::eqt::kHandleHigh)) << 16);
    return reinterpret_cast<NCB_HANDLE>(h);
}
inline uint16_t EqtFlags(const uint8_t* e) {
    return mx32::GetU16(e + mx32::eqt::kFlags);
}
inline void SetEqtFlags(uint8_t* e, uint16_t flags) {
    mx32::PutU16(e + mx32::eqt::kFlags, flags);
}
// Back on the standard route with no handle: the route state bits, the handle halves,
// flag bits 0 to 2 and the outcome cleared.
void ResetEqtState(uint8_t* e);
inline uint16_t PresNiv2(const uint8_t* frame, int index) {
    return mx32::GetU16(frame + mx32::trame::kPresNiv2 + 2 * index);
}
inline void SetPresNiv2(uint8_t* frame, int index, uint16_t value) {
    mx32::PutU16(frame + mx32::trame::kPresNiv2 + 2 * index, value);
}
constexpr int kErrPrec = 4;
// A frame that stops polling after one refresh: its option word is a trigger address.
// On a time-stamped event bloc the same word is the year basis instead.
inline bool EventDriven(const uint8_t* frame) {
    return frame[mx32::trame::kKind] != 20 && PresNiv2(frame, 2) != 0;
}

void init_res();
void arret_res();
void ClearCounters();
// Read and write diagnostic sub-commands 12 and 13; true when handled.
bool DiagnosticRead();
bool DiagnosticWrite();

} // namespace mbp
