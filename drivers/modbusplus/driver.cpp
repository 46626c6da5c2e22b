// The Modbus Plus driver's entry, its request block and the manager's tables:
// command dispatch, network start and stop, the counters and the trace line.
#include "drivers/modbusplus/driver.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <string>

#include "drivers/modbusplus/routines.h"
#include "platform/base/format.h"

namespace mbp {

using namespace mx32;

Driver driverState;

namespace {

// The mark that follows the number in a line of a category, with its length,
// kept in 16 bytes padded with zeros: the head copies it whole, its terminator
// with it, by one fixed-size copy.
struct LineMark {
    char text[16];
    size_t length;
};

template <size_t N> constexpr LineMark MarkOf(const char (&text)[N]) {
    static_assert(N <= 16, "a mark fits its 16 bytes");
    LineMark m{};
    for (size_t i = 0; i + 1 < N; ++i) {
        m.text[i] = text[i];
    }
    m.length = N - 1;
    return m;
}

constexpr LineMark kMarks[] = {MarkOf(""),         MarkOf("***: "),      MarkOf(" ++: "),
                               MarkOf("   +: "),   MarkOf("      : "),   MarkOf("***TS: "),
                               MarkOf(" ++TS: "),  MarkOf("   +TS: "),   MarkOf("      TS: ")};

// The index in kMarks of the mark of `category`; 0 (none) for a category
// without one, whose line is the number alone.
size_t MarkIndex(uint32_t category) {
    switch (category) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    case 0x10000:
        return 5;
    case 0x20000:
        return 6;
    case 0x40000:
        return 7;
    case 0x80000:
        return 8;
    default:
        return 0;
    }
}

// Writes "Eqt%3d " and the category's mark into `line`, terminated; its
// length. The number is written by hand, as "%3d" writes it (right-aligned in
// three places, wider when it needs more): the head is on every line, and a
// format of its own would cost as much as the line's text. A number of 0 to
// 999, the equipment numbers of every network, is written by three stores.
size_t LineHead(char* line, int number, const LineMark& mark) {
    if (number == -1) {
        number = driverState.haveEqt ? EqtNumber(driverState.eqtOffset) : 0;
    }
    size_t n = 0;
    line[n++] = 'E';
    line[n++] = 'q';
    line[n++] = 't';
    if (number >= 0 && number <= 999) {
        unsigned u = static_cast<unsigned>(number);
        line[n] = u >= 100 ? static_cast<char>('0' + u / 100) : ' ';
        line[n + 1] = u >= 10 ? static_cast<char>('0' + u / 10 % 10) : ' ';
        line[n + 2] = static_cast<char>('0' + u % 10);
        n += 3;
    } else {
        char digits[16];
        size_t width = static_cast<size_t>(
            std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
        for (size_t pad = width; pad < 3; ++pad) {
            line[n++] = ' ';
        }
        std::memcpy(line + n, digits, width);
        n += width;
    }
    line[n++] = ' ';
    std::memcpy(line + n, mark.text, sizeof mark.text);
    return n + mark.length;
}

// Builds and sends one line when the manager keeps lines of `category`:
// the head, then, for a category with a mark, what `fill`(place, room)
// writes (its length returned) and the closing blank. A line that the
// manager would not keep is neither formatted nor sent.
template <class Fill> void SendTrace(uint32_t category, int number, Fill fill) {
    char line[kTraceLineRoom];
    bool marked = false;
    size_t n = TraceHead(line, category, number, marked);
    if (marked) {
        n += fill(line + n, kTraceLineRoom - n);
        if (n + 1 < kTraceLineRoom) {
            line[n] = ' ';
            line[n + 1] = '\0';
        }
    }
    MxTrace(kSource, category, "%s", line);
}

} // namespace

size_t TraceHead(char* line, uint32_t category, int number, bool& marked) {
    size_t markIndex = MarkIndex(category);
    marked = markIndex != 0;
    return LineHead(line, number, kMarks[markIndex]);
}

void trace_eqt(uint32_t category, const char* text, int number) {
    if (!TraceWanted(category)) {
        return;
    }
    SendTrace(category, number,
              [text](char* at, size_t room) { return plat::CopyTo(at, room, text ? text : ""); });
}

// As trace_eqt with the text formatted (cut to 511 characters), straight into
// the line.
void Trace(uint32_t category, int number, const char* format, ...) {
    if (!TraceWanted(category)) {
        return;
    }
    va_list args;
    va_start(args, format);
    SendTrace(category, number, [&](char* at, size_t room) {
        return plat::FormatToV(at, std::min(kTraceTextRoom, room), format, args);
    });
    va_end(args);
}

void EndWith(int16_t status) {
    SetB16(driverState.bloc, bloc::kDone, 1);
    SetB16(driverState.bloc, bloc::kStatus, static_cast<uint16_t>(status));
}

void EndWithoutExchange() {
    EndWith(kStatusNoExchange);
    MxEndRequest(driverState.bloc, kStatusNoExchange);
}

void Fail(int16_t detail) {
    EndWith(kStatusFailure);
    SetB16(driverState.bloc, bloc::kDetail, static_cast<uint16_t>(detail));
}

uint16_t* EqtCounters(uint16_t eqtOffset) {
    int n = EqtNumber(eqtOffset);
    if (n >= 0 && n < kCountedEqt) {
        return driverState.cpt_eqt[n];
    }
    if (!driverState.tracedUncounted) {
        driverState.tracedUncounted = true;
        Trace(kError, n, "cpt_eqt - Eqt %d beyond the counters, not counted", n);
    }
    return nullptr;
}

bool TakeCurrent(bool withFrame, bool opensPath) {
    uint16_t eqtOffset = B16(driverState.bloc, bloc::kEqt);
    uint8_t* e = EqtRecord(eqtOffset);
    uint16_t frameOffset = B16(driverState.bloc, bloc::kFrame);
    uint8_t* f = withFrame ? FrameRecord(frameOffset) : nullptr;
    if (e == nullptr || (withFrame && f == nullptr)) {
        Trace(kError, -1, "pe_protoc - reference refused eqt 0x%04X frame 0x%04X", eqtOffset,
              frameOffset);
        Fail(kDetailBadReference);
        return false;
    }
    // A frame names its equipment: another's frame would be read from or written to
    // this equipment's station at the other's address.
    if (withFrame && !FrameOfEqt(f, eqtOffset)) {
        Trace(kError, EqtNumber(eqtOffset),
              "pe_protoc - frame 0x%04X refused: equipment 0x%04X's, not 0x%04X's", frameOffset,
              GetU16(f + trame::kEqt), eqtOffset);
        Fail(kDetailBadReference);
        return false;
    }
    if (opensPath && RouteEmpty(e + eqt::kRoute)) {
        Trace(kError, EqtNumber(eqtOffset), "pe_protoc - route refused eqt 0x%04X: all zeros",
              eqtOffset);
        Fail(kDetailBadReference);
        return false;
    }
    driverState.eqt = e;
    driverState.eqtOffset = eqtOffset;
    driverState.haveEqt = true;
    driverState.adapter = CurrentAdapter(e);
    driverState.handle = EqtHandle(e);
    if (withFrame) {
        driverState.frame = f;
        driverState.frameOffset = frameOffset;
    }
    return true;
}

void ClearCounters() {
    std::memset(driverState.cpt_globaux, 0, sizeof driverState.cpt_globaux);
    std::memset(driverState.cpt_eqt, 0, sizeof driverState.cpt_eqt);
}

void ResetEqtState(uint8_t* e) {
    PutU32(e + eqt::kState, GetU32(e + eqt::kState) & ~0xF000u);
    PutU16(e + eqt::kHandleLow, 0);
    PutU16(e + eqt::kHandleHigh, 0);
    PutU16(e + eqt::kFlags, GetU16(e + eqt::kFlags) & ~7u);
    PutU16(e + eqt::kAspecifiq, 0);
}

static void ClearEqtState(uint8_t* e) {
    PutU16(e + eqt::kPathOpen, GetU16(e + eqt::kPathOpen) & ~1u);
    ResetEqtState(e);
}

void init_res() {
    // 1. The network record and the places of the tables.
    driverState.tablesKnown = false;
    driverState.haveEqt = false;
    driverState.eqt = nullptr;
    driverState.frame = nullptr;
    uint32_t networkAddress = GetU32(driverState.bloc->bytes + bloc::kNetwork);
    uint32_t defRecordAddress = GetU32(driverState.bloc->bytes + bloc::kDefRecord);
    uint8_t* network = MxAddressToPointer(networkAddress, res::kSize);
    uint8_t* defRecord = MxAddressToPointer(defRecordAddress, defrec::kSize);
    if (network == nullptr || defRecord == nullptr) {
        Trace(kError, 0, "init_res - reference refused res 0x%08X def 0x%08X", networkAddress,
              defRecordAddress);
        Fail(kDetailBadReference);
        return;
    }
    uint16_t eqtCount = GetU16(network + res::kEqtCount);
    uint32_t eqtTable = GetU32(network + res::kEqtTable);
    uint16_t frameCount = GetU16(network + res::kFrameCount);
    uint32_t frameTable = GetU32(network + res::kFrameTable);
    // A network has at most 256 equipment records: the counters and the marks of
    // the card's codes are kept for 256, and an equipment past them would have
    // neither (its card code 255 would read as the driver's own 255).
    if (eqtCount > kCountedEqt) {
        Trace(kError, 0, "init_res - network refused: %u equipment records, at most %d", eqtCount,
              kCountedEqt);
        Fail(kDetailBadReference);
        return;
    }
    // Each table must lie within its 64 KB window: every later reference is an
    // offset in that window.
    if ((eqtCount > 0 && MxAddressToPointer(eqtTable, eqtCount * eqt::kSize) == nullptr) ||
        (frameCount > 0 && MxAddressToPointer(frameTable, frameCount * trame::kSize) == nullptr)) {
        Trace(kError, 0, "init_res - tables refused eqt 0x%08X (%u) frame 0x%08X (%u)", eqtTable,
              eqtCount, frameTable, frameCount);
        Fail(kDetailBadReference);
        return;
    }
    driverState.network = network;
    driverState.eqtTable = eqtTable;
    driverState.eqtCount = eqtCount;
    driverState.frameTable = frameTable;
    driverState.frameCount = frameCount;
    driverState.eqtSegment = static_cast<uint16_t>(eqtTable >> 16);
    driverState.frameSegment = static_cast<uint16_t>(frameTable >> 16);
    driverState.defSegment = static_cast<uint16_t>(GetU32(defRecord + defrec::kSegment) >> 16);
    driverState.tablesKnown = true;
    driverState.tracedUncounted = false;

    // 2. Every equipment starts closed, on its standard route.
    for (uint16_t i = 0; i < eqtCount; ++i) {
        ClearEqtState(MxAddressToPointer(eqtTable + i * eqt::kSize, eqt::kSize));
    }

    // 3. Global-data sizes from the global-data frames.
    for (adapt_desc& a : driverState.adapters) {
        a = adapt_desc{};
    }
    for (uint16_t i = 0; i < frameCount; ++i) {
        uint8_t* f = MxAddressToPointer(frameTable + i * trame::kSize, trame::kSize);
        if (f[trame::kKind] != 4) {
            continue;
        }
        uint8_t* e = EqtRecord(GetU16(f + trame::kEqt));
        uint8_t* d = DefRecord(GetU16(f + trame::kDef));
        if (e == nullptr || d == nullptr || e[eqt::kStationKind] != 2) {
            continue;
        }
        uint32_t address = GetU16(f + trame::kDespag);
        uint32_t items = GetU16(d + deftrame::kWordCount);
        uint32_t kind = (GetU32(d + deftrame::kDescriptor) >> 4) & 0x0F;
        uint32_t words;
        if (kind == 0) {
            words = address / 16 + (address % 16 != 0 ? 1 : 0) + items;
            if (words > 64) {
                words = 64;
            }
        } else {
            words = address + items;
        }
        // The image holds 64 bytes; no size goes past it.
        uint32_t bytes = 2 * words > 64 ? 64 : 2 * words;
        for (int a : {AdapterIndex(e[eqt::kAdapter]), AdapterIndex(e[eqt::kReliefAdapter])}) {
            if (bytes > driverState.adapters[a].globalDataSize) {
                driverState.adapters[a].globalDataSize = static_cast<uint16_t>(bytes);
            }
        }
    }

    // 4. Empty pools and images.
    for (auto& pool : driverState.pools) {
        for (chemin& c : pool) {
            c = chemin{};
        }
    }
    std::memset(driverState.globalImage, 0, sizeof driverState.globalImage);

    // 5. Permanent paths leave the pool of their standard adapter.
    // 6. Adapters in use.
    driverState.adaptersInUse = 1;
    for (uint16_t i = 0; i < eqtCount; ++i) {
        uint8_t* e = MxAddressToPointer(eqtTable + i * eqt::kSize, eqt::kSize);
        if (e[eqt::kStationKind] != 2 && GetI16(e + eqt::kPathMode) == 0) {
            adapt_desc& a = driverState.adapters[AdapterIndex(e[eqt::kAdapter])];
            if (a.capacity > 0) {
                --a.capacity;
            }
        }
        if (e[eqt::kAdapter] == 1 || e[eqt::kReliefAdapter] == 1) {
            driverState.adaptersInUse = 2;
        }
    }

    // 7. The block, the contexts and the counters.
    SetB16(driverState.bloc, bloc::kNetworkStarted, 1);
    for (ctxt_maintien& c : driverState.contexts) {
        c = ctxt_maintien{};
    }
    driverState.internal = bloc_appli{};
    driverState.dispatchGlobalData = false;
    ClearCounters();
    std::fill(std::begin(driverState.cardOutcome), std::end(driverState.cardOutcome), false);
    EndWith(0);

    // 8. The adapters, once for the life of the process.
    for (int a = 0; a < driverState.adaptersInUse; ++a) {
        if (driverState.adapterInitialised[a]) {
            continue;
        }
        int32_t result = ncb_init_adapter(a);
        if (result != 0) {
            Fail(static_cast<int16_t>(result));
        } else {
            driverState.adapterInitialised[a] = true;
        }
    }
}

void arret_res() {
    Trace(kInfo, -1, "pe_protoc - arret res");
    EndWith(kStatusNoExchange);
}

static void PutCounterWords(uint8_t* out, const uint16_t* words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        PutU16(out + 2 * i, words[i]);
    }
}

bool DiagnosticRead() {
    int16_t sub = GetI16(driverState.bloc->bytes + bloc::kSub);
    if (sub != 12 && sub != 13) {
        return false;
    }
    static uint8_t out[kCountedEqt * 16 + 10];
    // The manager takes as many bytes as the block asks for: never more than passed.
    size_t passed = sub == 12 ? 26 : sizeof out;
    if (ValueSize(driverState.bloc) > passed) {
        Trace(kError, -1, "diagnostic read - %u bytes asked, %zu given",
              ValueSize(driverState.bloc), passed);
        EndWith(kCheckCount);
        return true;
    }
    // The route state of the equipment when its counters are read.
    if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
        bool restarted = (GetU32(driverState.eqt + eqt::kState) & 1) != 0;
        c[0] = static_cast<uint16_t>((ReliefActive(driverState.eqt) ? 2 : 1) + (restarted ? 2 : 0));
    }
    std::memset(out, 0, sizeof out);
    size_t at = 0;
    if (sub == 12) {
        if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
            PutCounterWords(out, c, 8);
        }
        at = 16;
    } else {
        for (int i = 0; i < kCountedEqt; ++i) {
            PutCounterWords(out + 16 * i, driverState.cpt_eqt[i], 8);
        }
        at = sizeof driverState.cpt_eqt;
    }
    PutCounterWords(out + at, driverState.cpt_globaux, 5);
    MxPutFrameData(driverState.bloc, out, driverState.frameOffset,
                   B16(driverState.bloc, bloc::kOffsetWord));
    EndWithoutExchange();
    return true;
}

bool DiagnosticWrite() {
    int16_t sub = GetI16(driverState.bloc->bytes + bloc::kSub);
    if (sub != 12 && sub != 13) {
        return false;
    }
    ClearCounters();
    EndWithoutExchange();
    return true;
}

} // namespace mbp

using namespace mbp;

extern "C" {

QX_EXPORT char NOM_PROTOC[12] = "ModbusPlus";
QX_EXPORT char version_protocol[] = "15.07";

QX_EXPORT void pe_load(uint16_t, uint32_t) {}
QX_EXPORT void valid_rcp_car() {}

} // extern "C"

namespace {

void Entry(bloc_appli* block) {
    driverState.bloc = block;
    if (gestion_ts()) {
        return;
    }
    uint16_t command = B16(block, mx32::bloc::kCommand);
    switch (command) {
    case 1:
        init_res();
        break;
    case 2:
        ++driverState.cpt_globaux[0];
        Boucle_maintien();
        break;
    case 3:
        arret_res();
        break;
    case 4:
        if (TakeCurrent(false, true)) {
            Trace(kInfo, -1, "pe_protoc - init Eqt %d", EqtNumber(driverState.eqtOffset));
            init_eqt();
        }
        break;
    case 5:
        if (TakeCurrent(false)) {
            Trace(kInfo, -1, "pe_protoc - arret Eqt %d", EqtNumber(driverState.eqtOffset));
            arret_eqt();
        }
        break;
    case 6:
        cmd_lecture();
        break;
    case 7:
        cmd_ecriture();
        break;
    case 8:
        rq_tst_dispo();
        break;
    case 9:
        rq_raz_dispo();
        break;
    default:
        Trace(kError, -1, "pe_protoc - Error cde appli=%u", command);
        break;
    }
}

} // namespace

extern "C" {

QX_EXPORT void pe_protoc(bloc_appli* block) {
    if (block == nullptr) {
        return;
    }
    // What the manager answers is kept for this call only.
    driverState.inEntry = true;
    driverState.traceAsked = 0;
    driverState.traceWanted = 0;
    driverState.foundEqt = {};
    driverState.foundFrame = {};
    driverState.foundDef = {};
    Entry(block);
    driverState.inEntry = false;
}

} // extern "C"
