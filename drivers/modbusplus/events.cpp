// Time-stamped event blocs: the event queue, the housekeeping run before every
// command, the events of a bloc answer, and their hand-over to the manager with
// their stamps.
#include <algorithm>
#include <cstring>

#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"
#include "platform/base/clock.h"

namespace mbp {

using namespace mx32;

namespace {

// Events read from a station wait in one fixed ring shared by the equipments, and leave it in
// arrival order as stamped values. BlocReadStarts decides whether a bloc read goes out; BlocAnswer
// copies the events of the answer into the ring, then writes the message byte back through
// WriteBlocHdate. HdateTransfertChecked later takes them from the head, finds the frame that
// covers each address and passes the value to the manager. gestion_ts empties, drains or marks the
// ring according to the command, and returns true only where it has already given the request its
// outcome.
constexpr int kFifoSlots = 500;
constexpr int kEventBytes = 16;
constexpr int kMaxEvents = 15;
constexpr int kTransferRounds = 50;

// A slot marked -1 still occupies the ring and is counted until it reaches the head. The key is
// wider than the 16-bit offset, so no offset can be mistaken for -1.
struct Slot {
    uint8_t event[kEventBytes] = {};
    int32_t key = -1; // the equipment's offset, -1 dropped
};

// head is the next slot to leave and tail the next to fill. They are equal both when the ring is
// empty and when it is full, so count decides.
struct Fifo {
    Slot slots[kFifoSlots];
    int head = 0, tail = 0, count = 0;
};

Fifo fifo_ts;

uint16_t Reg(const uint8_t* event, int r) {
    return GetU16(event + 2 * (r - 1)); // registers 1 to 8 of the event
}

void Empty() {
    for (Slot& s : fifo_ts.slots) {
        s.key = -1;
    }
    fifo_ts.head = fifo_ts.tail = fifo_ts.count = 0;
}

// Needs count above 0. The index wraps from 499 to 0.
void DropHead() {
    fifo_ts.head = (fifo_ts.head + 1) % kFifoSlots;
    --fifo_ts.count;
}

// The frame of the equipment's chain that holds the event's address: the last match.
uint8_t* FindFrame(uint16_t eqtOffset, const uint8_t* event, uint16_t* frameOffset) {
    uint8_t* e = EqtRecord(eqtOffset);
    if (e == nullptr) {
        return nullptr;
    }
    // Register 1 carries the type in the low four bits of its high byte: 0x0900 gives type 9, so t
    // is 1 and bit 3 is set.
    int type = (Reg(event, 1) >> 8) & 0x0F;
    int t = type & 7;
    uint32_t address = Reg(event, 2);
    uint8_t* found = nullptr;
    ForEachFrameOfEqt(e, [&](uint8_t* f, uint16_t off) {
        uint8_t* d = DefRecord(GetU16(f + trame::kDef));
        if (d != nullptr) {
            uint32_t descriptor = GetU32(d + deftrame::kDescriptor);
            int kind = (descriptor >> 4) & 0x0F;
            // Signed 64-bit values keep the comparisons with the unsigned address signed, so the
            // -1 of an unknown kind stays below every address.
            int64_t items = GetU16(d + deftrame::kWordCount);
            int64_t despag = GetU16(f + trame::kDespag);
            int64_t end = -1;
            bool typeMatches = false;
            switch (kind) {
            case 0:
                typeMatches = t == 0;
                // Addresses count bits here, less the unused ones of the last word: start 100, 2
                // words and 3 in bits 12-15 give 129, so 128 is the last address covered.
                end = despag + items * 16 - ((descriptor >> 12) & 0x0F);
                break;
            case 1:
                typeMatches = t == 1;
                // Addresses count bytes, with bit 15 taking off the last one: start 10, 3 words
                // and the bit set give 10 + 6 - 1 = 15.
                end = despag + items * 2 - ((descriptor & 0x8000) ? 1 : 0);
                break;
            case 2:
                typeMatches = t == 2;
                end = despag + items;
                break;
            case 3:
                // The two numberings cross: kind 3 goes with type 4, and kind 4 with type 3. Both
                // use two words per item, hence the division by 2.
                typeMatches = t == 4;
                end = despag + items / 2;
                break;
            case 4:
                typeMatches = t == 3;
                end = despag + items / 2;
                break;
            default:
                break;
            }
            // Taken as the frame kind rule stands: kind 2 for the first class of events.
            bool classMatches = (f[trame::kKind] == 2 && !(type & 8)) || (type & 8);
            if (typeMatches && classMatches && despag <= address && address < end) {
                found = f;
                *frameOffset = off;
                // Clearing word 3 lifts the stop that gestion_ts tests under command 6, so the
                // frame can be read again. It takes a bit event of value 1 at the address held in
                // word 2, and applies to each matching frame, even if a later one replaces it as
                // the result.
                if (kind == 0 && t == 0 && Reg(event, 3) == 0 && Reg(event, 4) == 1 &&
                    address == PresNiv2(f, 2)) {
                    SetPresNiv2(f, 3, 0);
                    Trace(0x20000, -1, "Frame %04X restarted to be refreshed", off);
                }
            }
        }
    });
    if (found == nullptr) {
        Trace(0x10000, -1, "No Page found addr=%X type=%d", address, type);
    }
    return found;
}

// The stamp travels in the manager's bloc: kTsActive is raised before the value is put and lowered
// before returning, whatever the result. The caller takes 1 as success.
int HandOver(uint16_t eqtOffset, uint8_t* frame, uint16_t frameOffset, const uint8_t* event) {
    uint8_t* e = EqtRecord(eqtOffset);
    int year = Reg(event, 5) & 0xFF;
    if (e != nullptr && (EqtFlags(e) & 0x80)) {
        // Two-digit years become years since 1980: 99 gives 19 (1999) and 5 gives 25 (2005).
        // Without flag 0x80 the station's year is passed on as it is.
        year = year >= 80 ? year - 80 : year + 20;
    }
    int day = Reg(event, 6) & 0xFF, month = Reg(event, 6) >> 8;
    int minute = Reg(event, 7) & 0xFF, hour = Reg(event, 7) >> 8;
    // Seconds and milliseconds share this register: 34567 is 34.567 s.
    int ms = Reg(event, 8);
    uint8_t* b = driverState.bloc->bytes;
    PutU16(b + bloc::kTsActive, 1);
    b[bloc::kTsDay] = static_cast<uint8_t>(day);
    b[bloc::kTsMonth] = static_cast<uint8_t>(month);
    b[bloc::kTsYear] = static_cast<uint8_t>(year);
    b[bloc::kTsHour] = static_cast<uint8_t>(hour);
    b[bloc::kTsMinute] = static_cast<uint8_t>(minute);
    PutU16(b + bloc::kTsMilliseconds, static_cast<uint16_t>(ms));
    uint32_t address = Reg(event, 2);
    uint16_t hi = Reg(event, 3), lo = Reg(event, 4);
    Trace(0x40000, -1, "Ev>Qx, @:0x%04X (%d) %02d/%02d/%d %02d:%02d:%02d.%03d", address,
          hi * 256 + lo, day, month, year, hour, minute, ms / 1000, ms % 1000);
    uint8_t* d = DefRecord(GetU16(frame + trame::kDef));
    int kind = d ? (GetU32(d + deftrame::kDescriptor) >> 4) & 0x0F : 2;
    uint8_t value[4];
    const uint8_t* pointer = value;
    // Two-word kinds take register 3 first, then register 4. Other kinds fill only the first two
    // bytes, and an unknown definition counts as kind 2.
    if (kind == 3 || kind == 4) {
        PutU16(value, hi);
        PutU16(value + 2, lo);
    } else {
        PutU16(value, lo);
    }
    // FindFrame has checked that the address is not below the frame's start, so this cannot wrap:
    // 105 in a frame starting at 100 gives 5.
    uint16_t index = static_cast<uint16_t>(address - GetU16(frame + trame::kDespag));
    int result = MxPutTimestampedValue(driverState.bloc, pointer, frameOffset, 1, index, 0);
    PutU16(b + bloc::kTsActive, 0);
    return result;
}

} // namespace

void HdateTransfert() {
    HdateTransfertChecked(nullptr);
}

// Handles at most 50 slots a call, dropped ones included, and leaves the rest for the next call.
// aborted may be null and is only ever set to true, so the caller must start it at false.
void HdateTransfertChecked(bool* aborted) {
    for (int round = 0; round < kTransferRounds && fifo_ts.count > 0; ++round) {
        Slot& s = fifo_ts.slots[fifo_ts.head];
        if (s.key < 0) {
            Trace(0x10000, -2, "DATA BLOC NS");
            DropHead();
            continue;
        }
        uint16_t frameOffset = 0;
        uint8_t* f = FindFrame(static_cast<uint16_t>(s.key), s.event, &frameOffset);
        // An event without a frame is discarded; left at the head, it would hold back those behind
        // it.
        if (f == nullptr) {
            s.key = -1;
            DropHead();
            continue;
        }
        int result = HandOver(static_cast<uint16_t>(s.key), f, frameOffset, s.event);
        // The refused event keeps its key and its place at the head, so the next call tries it
        // again first.
        if (result != 1) {
            Trace(0x10000, -1, "***HdateTransfert ABORT err = %d", result);
            MxEndRequest(driverState.bloc, kStatusNoExchange);
            if (aborted != nullptr) {
                *aborted = true;
            }
            return;
        }
        s.key = -1;
        DropHead();
    }
}

// True means the read may be sent; false means the bloc already has its outcome.
bool BlocReadStarts() {
    uint8_t* e = driverState.eqt;
    if (!(EqtFlags(e) & 0x40)) {
        // The first read sets the year basis and gives zeros.
        SetEqtFlags(e, EqtFlags(e) | 0x40);
        ClearBuffer(driverState.values);
        MxPutRequestData(driverState.bloc, driverState.values);
        // Word 2 of the frame chooses the year basis, kept in flag 0x80 for HandOver to apply to
        // later events.
        if (PresNiv2(driverState.frame, 2) != 0) {
            SetEqtFlags(e, EqtFlags(e) | 0x80);
            Trace(0x40000, -1, "Start TS from 1900 or 2000");
        } else {
            SetEqtFlags(e, EqtFlags(e) & ~0x80u);
            Trace(0x40000, -1, "Start TS from 1980");
        }
        EndWithoutExchange();
        return false;
    }
    Trace(0x80000, -1, "Request new TS frame");
    // At 485 a bloc of 15 still brings the ring to exactly 500. From 486 on, this call drains the
    // ring instead of reading.
    if (fifo_ts.count > 485) {
        Trace(0x20000, -2, "Internal TSBloc Fifo full");
        bool aborted = false;
        // HdateTransfert ends the block itself when the manager refuses a value.
        HdateTransfertChecked(&aborted);
        if (!aborted) {
            EndWithoutExchange();
        } else {
            EndWith(kStatusNoExchange);
        }
        return false;
    }
    return true;
}

int BlocAnswer(const uint8_t* answer) {
    uint8_t message = driverState.values[1];
    int claimed = driverState.values[0];
    // The byte count includes the two bytes before the events: 242 gives 240 / 16 = 15 events. A
    // count below 2 gives none.
    int held = answer[2] >= 2 ? (answer[2] - 2) / kEventBytes : 0;
    // The smallest of the four limits keeps the copy below within the bytes the answer declares.
    int n = std::min(
        {claimed, static_cast<int>(B16(driverState.bloc, bloc::kCount)), kMaxEvents, held});
    if (n < claimed) {
        Trace(0x20000, -1, "Bloc claims %d events, %d kept", claimed, n);
    }
    if (n == 0) {
        Trace(0x80000, -1, "No event in bloc");
        return 0;
    }
    // The whole bloc must fit, or the station keeps it for a later read.
    if (fifo_ts.count + n > kFifoSlots) {
        Trace(0x20000, -2, "Internal TSBloc Fifo full");
        return 0;
    }
    if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
        c[5] = static_cast<uint16_t>(c[5] + n);
    }
    Trace(0x20000, -1, "Received %d events in mess 0x%02X", n, message);
    for (int i = 0; i < n; ++i) {
        const uint8_t* ev = driverState.values + 2 + kEventBytes * i;
        uint16_t hi = Reg(ev, 3), lo = Reg(ev, 4);
        int ms = Reg(ev, 8);
        Trace(0x40000, -1, "Type%d, @:0x%04X (%ld) %02d/%02d/%d %02d:%02d:%02d.%03d",
              (Reg(ev, 1) >> 8) & 0x0F, Reg(ev, 2), static_cast<long>(hi) * 256 + lo,
              Reg(ev, 6) & 0xFF, Reg(ev, 6) >> 8, Reg(ev, 5) & 0xFF, Reg(ev, 7) >> 8,
              Reg(ev, 7) & 0xFF, ms / 1000, ms % 1000);
        Slot& s = fifo_ts.slots[fifo_ts.tail];
        std::memcpy(s.event, ev, kEventBytes);
        // The equipment is kept with the event because the current frame may be another one by the
        // time the event is handed over.
        s.key = GetU16(driverState.frame + trame::kEqt);
        fifo_ts.tail = (fifo_ts.tail + 1) % kFifoSlots;
        ++fifo_ts.count;
    }
    // Sent only once the events are in the ring, with the message byte in the high half: 0x12
    // becomes 0x1200.
    WriteBlocHdate(static_cast<uint16_t>(message * 256));
    return 0;
}

// Reuses the bloc of the read. With command 7, cmd_reception checks the answer as that of a write
// and does not store it as read values.
void WriteBlocHdate(uint16_t word) {
    Trace(0x40000, -1, "WriteBlocHdate 0x%04X", word);
    ++driverState.cpt_globaux[2];
    // The bloc's request becomes a blocking single-word write to register 0.
    SetB16(driverState.bloc, bloc::kCommand, 7);
    SetB16(driverState.bloc, bloc::kBlocking, 1);
    const uint8_t* route = ActiveRoute(driverState.eqt);
    uint16_t address = static_cast<uint16_t>(GetU16(driverState.frame + trame::kDespag) +
                                             B16(driverState.bloc, bloc::kOffset));
    // Address and word both go high byte first.
    uint8_t message[6] = {route[0],
                          6,
                          static_cast<uint8_t>(address >> 8),
                          static_cast<uint8_t>(address),
                          static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word)};
    std::memcpy(driverState.message, message, sizeof message);
    driverState.messageLength = sizeof message;
    int32_t r = ncb_send(driverState.handle, driverState.messageLength, driverState.message, 10);
    if (r != 0) {
        Fail(static_cast<int16_t>(r));
        return;
    }
    KeepSentHead();
    // Set before cmd_reception, which measures the time-out from this tick.
    driverState.sentTick = plat::GetTickCount();
    cmd_reception();
}

bool gestion_ts() {
    uint16_t eqtOffset = B16(driverState.bloc, bloc::kEqt);
    int16_t sub = GetI16(driverState.bloc->bytes + bloc::kSub);
    switch (B16(driverState.bloc, bloc::kCommand)) {
    case 1:
        Empty();
        break;
    case 2:
        HdateTransfert();
        SetB16(driverState.bloc, bloc::kTsDelivered, 0);
        break;
    case 4: {
        uint8_t* e = EqtRecord(eqtOffset);
        if (e == nullptr) {
            break;
        }
        if (!(GetU32(e + eqt::kState) & 0x40)) {
            // Ended here; the equipment start still runs and sends nothing.
            MxEndRequest(driverState.bloc, kStatusNoExchange);
        }
        ForEachFrameOfEqt(e, [&](uint8_t* f, uint16_t) {
            // Clearing both flags makes the next bloc read a first read again, which chooses the
            // year basis anew.
            if (f[trame::kKind] == 20) {
                SetEqtFlags(e, EqtFlags(e) & ~0xC0u);
            }
        });
        break;
    }
    case 5:
        // Slots are only marked, since taking them out of the middle would break the run from head
        // to tail. count stays as it is, and HdateTransfertChecked skips them later.
        for (Slot& s : fifo_ts.slots) {
            if (s.key == eqtOffset) {
                s.key = -1;
            }
        }
        break;
    case 6: {
        uint8_t* e = EqtRecord(eqtOffset);
        uint8_t* f = FrameRecord(B16(driverState.bloc, bloc::kFrame));
        // Another equipment's frame is refused by the read itself.
        if (sub == 20 || e == nullptr || f == nullptr || !FrameOfEqt(f, eqtOffset)) {
            break;
        }
        // A refreshed and stopped event-driven frame is not read again.
        if (EventDriven(f) && (EqtFlags(e) & 0x40) && PresNiv2(f, 3) == 1) {
            // With state bit 0 set, the stop is lifted and this read fails with detail 5, so a
            // later read is no longer held here. Otherwise the read ends with status 0 and nothing
            // is sent.
            if (GetU32(e + eqt::kState) & 1) {
                SetPresNiv2(f, 3, 0);
                EndWith(kStatusFailure);
                SetB16(driverState.bloc, bloc::kDetail, 5);
                MxEndRequest(driverState.bloc, kStatusFailure, 5);
            } else {
                EndWith(0);
                MxEndRequest(driverState.bloc, 0);
            }
            return true;
        }
        break;
    }
    case 7:
        if (sub == 20) {
            Trace(0x10000, -1, "Try to write TS");
            EndWithoutExchange();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace mbp
