// Read and write requests: the Modbus message of a request, the checks of its
// answer, the conversion between the manager's values and Modbus data, global data
// and the parameter texts a write can carry.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"

namespace mbp {

using namespace mx32;

namespace {

constexpr int kBuffer = 256;

enum DataType { kBits = 1, kBytes = 2, kWords = 3 };

// What the request in progress sends and expects, computed in a wide signed type.
struct Plan {
    int function = 0;
    int32_t address = 0;
    int32_t quantity = 0;
    int32_t byteCount = 0; // data bytes of the answer (read) or of the message (write)
    bool single = false;
    int32_t registers = 0; // bits inside registers
};

int Type() {
    int t = B16(driverState.bloc, bloc::kDataType);
    return t >= 4 ? 4 : t;
}
int Sub() {
    return GetI16(driverState.bloc->bytes + bloc::kSub);
}
int32_t Start() {
    return B16(driverState.bloc, bloc::kStart);
}
int32_t Offset() {
    return B16(driverState.bloc, bloc::kOffset);
}
int32_t Count() {
    return B16(driverState.bloc, bloc::kCount);
}
int32_t Despag() {
    return GetU16(driverState.frame + trame::kDespag);
}
bool IsWrite() {
    return B16(driverState.bloc, bloc::kCommand) == 7;
}
bool InRegisters() {
    return Type() == kBits && (Sub() == 14 || Sub() == 15);
}

uint8_t AnsweringStation() {
    const uint8_t* route = ActiveRoute(driverState.eqt);
    uint8_t last = 0;
    for (size_t i = 0; i < eqt::kRouteLength; ++i) {
        if (route[i] != 0) {
            last = route[i];
        }
    }
    return last;
}

void PutBig(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

int32_t GetBig(const uint8_t* p) {
    return (p[0] << 8) | p[1];
}

int32_t EvenOne() {
    return Offset() % 2 == 0 ? 1 : 0;
}

int32_t Registers() {
    return (Count() + Offset() % 16 - 1) / 16 + 1;
}

// The start of a request of bits inside registers, as a register and bit offset past
// 65535 leave it. The block keeps the frame's address plus the bit offset in 16 bits:
// when its start is that sum cut to 16 bits, the whole sum is taken, so that a
// register past 65535 is refused and not taken for one at the bottom, and register
// 65535 is reached.
int32_t BitsStart() {
    int32_t whole = Despag() + Offset();
    return (whole & 0xFFFF) == Start() ? whole : Start();
}

// The address and quantity of a read, with the answer's byte count.
Plan ReadPlan() {
    Plan p;
    int sub = Sub();
    switch (Type()) {
    case kBits:
        if (sub == 14 || sub == 15) {
            p.function = sub == 14 ? 4 : 3;
            p.address = BitsStart() - Offset() + Offset() / 16;
            p.registers = Registers();
            p.quantity = p.registers;
            p.byteCount = 2 * p.registers;
        } else {
            p.function = sub == 2 ? 2 : 1;
            p.address = Despag() + Offset();
            p.quantity = Count();
            p.byteCount = Count() / 8 + (Count() % 8 != 0 ? 1 : 0);
        }
        break;
    case kBytes:
        p.function = sub == 2 ? 4 : 3;
        p.address = Despag() + Offset() / 2;
        p.quantity = (Count() - EvenOne()) / 2 + 1;
        p.byteCount = 2 * p.quantity;
        break;
    case kWords:
        p.function = sub == 2 ? 4 : 3;
        p.address = Despag() + Offset();
        p.quantity = sub == 20 ? Count() * 8 + 1 : Count();
        p.byteCount = 2 * p.quantity;
        break;
    default:
        p.function = (sub == 6 || sub == 2) ? 4 : 3;
        p.address = Despag() + Offset() * 2;
        p.quantity = Count() * 2;
        p.byteCount = 4 * Count();
        break;
    }
    return p;
}

bool SingleItem() {
    if (Sub() == 20) {
        return true;
    }
    if (PresNiv2(driverState.frame, 1) != 0) {
        return false;
    }
    switch (Type()) {
    case kBits:
        return InRegisters() ? Offset() % 16 + Count() < 16 : Count() == 1;
    case kBytes:
        // One register only: two bytes from an odd offset reach into the next one.
        return (Count() - EvenOne()) / 2 + 1 == 1;
    case kWords:
        return Count() == 1;
    default:
        return false;
    }
}

Plan WritePlan() {
    Plan p = ReadPlan();
    p.single = SingleItem();
    switch (Type()) {
    case kBits:
        if (InRegisters()) {
            p.function = p.single ? 6 : 16;
        } else {
            p.function = p.single ? 5 : 15;
        }
        break;
    case kBytes:
    case kWords:
        p.function = p.single ? 6 : 16;
        break;
    default:
        p.function = 16;
        break;
    }
    if (p.single) {
        p.byteCount = 0;
    }
    return p;
}

// The most items one Modbus message may carry, by function: bits read, registers
// read, coils written, registers written.
int32_t ProtocolLimit(int function) {
    switch (function) {
    case 1:
    case 2:
        return 2000;
    case 3:
    case 4:
        return 125;
    case 15:
        return 1968;
    case 16:
        return 123;
    default:
        return 1;
    }
}

// Refuses a request that names no item or reaches past the last register (or coil),
// 65535: its address would wrap to the bottom of the station's space. Traced; 0 when
// it may be built, else the status it ends with.
int RefusedRange(const Plan& p) {
    if (Count() == 0) {
        Trace(kError, -1, "request of no item refused - type %d sub %d", Type(), Sub());
        return kCheckCount;
    }
    int32_t last = p.address + p.quantity - 1;
    if (p.address < 0 || p.quantity <= 0 || last > 65535) {
        Trace(kError, -1,
              "request past register 65535 refused - type %d sub %d address %d count %d", Type(),
              Sub(), static_cast<int>(p.address), static_cast<int>(p.quantity));
        return kCheckCount;
    }
    return 0;
}

// Refuses a message of more items than the protocol lets one message carry, or more
// data bytes than its 8-bit count and the buffer hold. Traced; 0 when it may be built.
int RefusedSize(const Plan& p, int32_t dataBytes, int32_t room) {
    int32_t limit = ProtocolLimit(p.function);
    if (p.quantity > limit) {
        Trace(kError, -1,
              "request beyond the protocol's limit - type %d sub %d count %u: %d items, at most %d",
              Type(), Sub(), static_cast<unsigned>(Count()), static_cast<int>(p.quantity),
              static_cast<int>(limit));
        return kCheckCount;
    }
    if (dataBytes <= 0 || dataBytes > 255 || dataBytes > room) {
        Trace(kError, -1, "request too large for the buffer - type %d sub %d count %u", Type(),
              Sub(), static_cast<unsigned>(Count()));
        return kCheckCount;
    }
    return 0;
}

int BuildRead() {
    Plan p = ReadPlan();
    // The range must lie in the station's space, the answer (3 bytes and the data)
    // fit the buffer and its 8-bit count, and the quantity the protocol's limit.
    if (int refused = RefusedRange(p); refused != 0) {
        return refused;
    }
    if (int refused = RefusedSize(p, p.byteCount, kBuffer - 3); refused != 0) {
        return refused;
    }
    driverState.message[1] = static_cast<uint8_t>(p.function);
    PutBig(driverState.message + 2, p.address);
    PutBig(driverState.message + 4, p.quantity);
    driverState.messageLength = 6;
    return 0;
}

// The register of sub 14/15 at `i` from the frame bits (low byte first).
int32_t BitRegister(int i) {
    return GetU16(driverState.values + 2 * i);
}

int BuildWrite() {
    Plan p = WritePlan();
    if (int refused = RefusedRange(p); refused != 0) {
        return refused;
    }
    uint8_t* m = driverState.message;
    m[1] = static_cast<uint8_t>(p.function);
    PutBig(m + 2, p.address);
    if (p.single) {
        switch (Type()) {
        case kBits:
            if (InRegisters()) {
                PutBig(m + 4, BitRegister(0));
            } else {
                m[4] = (driverState.values[0] & 1) ? 0xFF : 0;
                m[5] = 0;
            }
            break;
        case kBytes:
            // The register whole, as the frame's image holds it.
            m[4] = driverState.values[0];
            m[5] = driverState.values[1];
            break;
        default:
            PutBig(m + 4, GetU16(driverState.values));
            break;
        }
        driverState.messageLength = 6;
        return 0;
    }
    int32_t n = 0;
    switch (Type()) {
    case kBits:
        n = InRegisters() ? 2 * p.registers : Count() / 8 + (Count() % 8 != 0 ? 1 : 0);
        break;
    case kBytes:
        n = 2 * p.quantity;
        break;
    case kWords:
        n = 2 * Count();
        break;
    default:
        n = 4 * Count();
        break;
    }
    // The message (7 bytes and the data) must fit the buffer and its 8-bit count, and
    // the quantity the protocol's limit.
    if (int refused = RefusedSize(p, n, kBuffer - 7); refused != 0) {
        return refused;
    }
    PutBig(m + 4, p.quantity);
    m[6] = static_cast<uint8_t>(n);
    uint8_t* d = m + 7;
    switch (Type()) {
    case kBits:
        if (InRegisters()) {
            for (int32_t i = 0; i < p.registers; ++i) {
                PutBig(d + 2 * i, BitRegister(i));
            }
        } else {
            std::memcpy(d, driverState.values, static_cast<size_t>(n));
        }
        break;
    case kBytes:
        std::memcpy(d, driverState.values, static_cast<size_t>(n));
        break;
    default:
        for (int32_t i = 0; i < n / 2; ++i) {
            PutBig(d + 2 * i, GetU16(driverState.values + 2 * i));
        }
        if (Type() == 4 && (Sub() == 6 || Sub() == 7)) {
            MxConvertDoubleWords(d, Count());
        }
        break;
    }
    driverState.messageLength = static_cast<uint32_t>(n + 7);
    return 0;
}

// The registers of the frame's image from bit `first` (a register's first bit) into
// the value buffer, `registers` of them or up to the frame's end; mx32's result.
int GetFrameRegisters(int32_t first, int32_t registers) {
    uint8_t* d = DefRecord(GetU16(driverState.frame + trame::kDef));
    int32_t frameBits = 0;
    if (d != nullptr) {
        // The last register of a byte frame of an odd byte count is written whole.
        bool byteFrame = ((GetU32(d + deftrame::kDescriptor) >> 4) & 0x0F) == 1;
        frameBits = static_cast<int32_t>(byteFrame ? 16u * GetU16(d + deftrame::kWordCount)
                                                   : DefinedBits(d));
    }
    int32_t bits = std::min<int32_t>(registers * 16, frameBits - first);
    bits = std::clamp<int32_t>(bits, 0, 8 * 256);
    return MxGetFrameBits(driverState.bloc, driverState.values, driverState.frameOffset,
                          static_cast<uint16_t>(bits), static_cast<uint16_t>(first),
                          B16(driverState.bloc, bloc::kOffsetWord));
}

bool ValuesFit() {
    return ValueSize(driverState.bloc) <= kBuffer;
}

void RefuseTooLarge() {
    Trace(kError, -1, "request too large for the buffer - type %d sub %d count %u", Type(), Sub(),
          static_cast<unsigned>(Count()));
    EndWith(kCheckCount);
}

// Global data.

uint16_t GlobalSize(int adapter) {
    return std::min<uint16_t>(driverState.adapters[adapter].globalDataSize, 64);
}

// Turns the image between wire order and bit order (the same operation both ways):
// the two bytes of each word swapped and the bits of every byte reversed.
void TurnImage(uint8_t* image) {
    for (int i = 0; i < 64; i += 2) {
        std::swap(image[i], image[i + 1]);
    }
    for (int i = 0; i < 64; ++i) {
        uint8_t b = image[i], r = 0;
        for (int k = 0; k < 8; ++k) {
            r = static_cast<uint8_t>(r | (((b >> k) & 1) << (7 - k)));
        }
        image[i] = r;
    }
}

// Places the value buffer into `image`; false when its range leaves the image.
bool PlaceGlobal(uint8_t* image) {
    int32_t count = Count();
    switch (Type()) {
    case kBits: {
        if (Start() + count > 64 * 8) {
            return false;
        }
        TurnImage(image);
        for (int32_t i = 0; i < count; ++i) {
            int32_t bit = Start() + i;
            bool on = (driverState.values[i / 8] >> (i % 8)) & 1;
            image[bit / 8] = static_cast<uint8_t>(on ? image[bit / 8] | (1 << (bit % 8))
                                                     : image[bit / 8] & ~(1 << (bit % 8)));
        }
        TurnImage(image);
        return true;
    }
    case kBytes: {
        int32_t at = Offset() + Despag() * 2;
        if (at + count > 64) {
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            image[at + i] = driverState.values[i ^ 1];
        }
        return true;
    }
    case kWords:
        if (Start() * 2 + 2 * count > 64) {
            return false;
        }
        std::memcpy(image + Start() * 2, driverState.values, static_cast<size_t>(2 * count));
        return true;
    default:
        if (Start() * 4 + 4 * count > 64) {
            return false;
        }
        for (int32_t i = 0; i < 2 * count; ++i) {
            image[Start() * 4 + 2 * i] = driverState.values[2 * i + 1];
            image[Start() * 4 + 2 * i + 1] = driverState.values[2 * i];
        }
        return true;
    }
}

// A global-data request of no item is refused as the others are.
bool RefusedEmptyGlobal() {
    if (Count() != 0) {
        return false;
    }
    Trace(kError, -1, "request of no item refused - type %d sub %d", Type(), Sub());
    EndWith(kCheckCount);
    return true;
}

void WriteGlobal() {
    if (RefusedEmptyGlobal()) {
        return;
    }
    int adapters[2] = {StandardAdapter(driverState.eqt), ReliefAdapter(driverState.eqt)};
    int n = driverState.dispatchGlobalData ? 2 : 1;
    for (int k = 0; k < n; ++k) {
        uint8_t copy[64];
        std::memcpy(copy, driverState.globalImage[adapters[k]], 64);
        if (!PlaceGlobal(copy)) {
            Trace(kError, -1, "global data - range outside the image start %d count %d",
                  static_cast<int>(Start()), static_cast<int>(Count()));
            Fail(131);
            return;
        }
        std::memcpy(driverState.globalImage[adapters[k]], copy, 64);
        uint8_t result[16] = {};
        int32_t r = ncb_write_global_data(result, GlobalSize(adapters[k]),
                                          driverState.globalImage[adapters[k]], 10, adapters[k]);
        if (r != 0) {
            Fail(static_cast<int16_t>(r));
            return;
        }
    }
    EndWith(0);
}

void ReadGlobal() {
    if (RefusedEmptyGlobal()) {
        return;
    }
    int adapter = CurrentAdapter(driverState.eqt);
    uint8_t station = ActiveRoute(driverState.eqt)[0];
    uint8_t result[16] = {};
    int32_t r;
    for (;;) {
        std::memset(driverState.globalRead, 0, sizeof driverState.globalRead);
        r = ncb_read_global_data(result, station, driverState.globalRead, 10, adapter);
        if (r != 20) {
            break;
        }
        if (MxWaitRequest(driverState.bloc, 50) != 1) {
            // Given up with nothing received: a failure, not a success.
            Fail(130);
            MxEndRequest(driverState.bloc, kStatusFailure, 130);
            return;
        }
    }
    if (r != 0) {
        Fail(static_cast<int16_t>(r));
        MxEndRequest(driverState.bloc, kStatusFailure, static_cast<int16_t>(r));
        return;
    }
    int32_t count = Count();
    int32_t needed;
    switch (Type()) {
    case kBits:
        needed = Start() / 16 + count / 16;
        if (Start() % 16 + count % 16 > 16) {
            needed += 2;
        } else if (Start() % 16 != 0 || count % 16 != 0) {
            needed += 1;
        }
        break;
    case kBytes:
        needed = (Offset() / 2 + Despag()) + ((count - EvenOne()) / 2 + 1);
        break;
    case kWords:
        needed = Start() + count;
        break;
    default:
        needed = (Start() + count) * 2;
        break;
    }
    int32_t received = std::min<int32_t>(GetU16(result + 8), 32);
    if (needed > 32 || received < needed) {
        Fail(received == 0 ? 130 : 131);
        return;
    }
    ClearBuffer(driverState.values);
    uint8_t image[64];
    std::memcpy(image, driverState.globalRead, 64);
    switch (Type()) {
    case kBits:
        TurnImage(image);
        for (int32_t i = 0; i < count; ++i) {
            int32_t bit = Start() + i;
            if ((image[bit / 8] >> (bit % 8)) & 1) {
                driverState.values[i / 8] =
                    static_cast<uint8_t>(driverState.values[i / 8] | (1 << (i % 8)));
            }
        }
        break;
    case kBytes: {
        int32_t at = Offset() + Despag() * 2;
        for (int32_t i = 0; i < count && at + (i ^ 1) < 64; ++i) {
            driverState.values[i] = image[at + (i ^ 1)];
        }
        break;
    }
    case kWords:
        std::memcpy(driverState.values, image + Start() * 2, static_cast<size_t>(2 * count));
        break;
    default:
        for (int32_t i = 0; i < 2 * count; ++i) {
            driverState.values[2 * i] = image[Start() * 4 + 2 * i + 1];
            driverState.values[2 * i + 1] = image[Start() * 4 + 2 * i];
        }
        break;
    }
    int put = MxPutRequestData(driverState.bloc, driverState.values);
    if (put == 1) {
        EndWith(0);
    } else {
        Fail(static_cast<int16_t>(put));
    }
}

bool SameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

void SwitchToPollingMode() {
    if (!driverState.tablesKnown || driverState.network == nullptr ||
        !(GetU32(driverState.network + res::kFlags) & 2)) {
        return;
    }
    int n = 0;
    uint16_t off = GetU16(driverState.network + res::kFirstFrame);
    for (uint32_t i = 0; i < driverState.frameCount + 1u; ++i) {
        uint8_t* f = FrameRecord(off);
        if (f == nullptr) {
            break;
        }
        if (EventDriven(f)) {
            SetPresNiv2(f, 3, 0);
            ++n;
        }
        if (!(GetU32(f + trame::kLinks) & trame::kHasNextOfNetwork)) {
            break;
        }
        off = static_cast<uint16_t>(GetU32(f + trame::kNextOfNetwork));
    }
    Trace(0x20000, -2, "SwitchToPollingMode, nb frame = %d", n);
}

void ParameterText() {
    EndWith(kStatusNoExchange);
    char text[61];
    driverState.values[sizeof driverState.values - 1] = 0;
    MxGetFieldString(reinterpret_cast<const char*>(driverState.values), 1, 60, text, 0);
    if (text[0] == 0) {
        return;
    }
    if (SameText(text, "SECOURS_VERS_PRINCIPALE") || SameText(text, "RELIEF_TO_MAIN")) {
        arret_eqt();
        SetRelief(driverState.eqt, false);
    } else if (SameText(text, "PRINCIPALE_VERS_SECOURS") || SameText(text, "MAIN_TO_RELIEF")) {
        arret_eqt();
        SetRelief(driverState.eqt, true);
    } else if (SameText(text, "DISPATCH_GLOBAL_DATA")) {
        char option[6];
        MxGetFieldString(reinterpret_cast<const char*>(driverState.values), 2, 5, option, 0);
        if (SameText(option, "ON")) {
            driverState.dispatchGlobalData = true;
        } else if (SameText(option, "OFF")) {
            driverState.dispatchGlobalData = false;
        }
    }
}

void cmd_fin_transfert() {
    if (Sub() == 4) {
        WriteGlobal();
        return;
    }
    if (Sub() == 5) {
        ParameterText();
        return;
    }
    int refused = BuildMessage();
    if (refused != 0) {
        EndWith(static_cast<int16_t>(refused));
        return;
    }
    SendRequest(false);
}

// Refuses a read or write whose data type the request block does not define (1 bits,
// 2 bytes, 3 words, 4 and 5 double words), as a bad block field: taken as any of
// them, it would send or store values nobody asked for. True when refused.
bool RefusedType() {
    uint16_t type = B16(driverState.bloc, bloc::kDataType);
    if (type >= kBits && type <= 5) {
        return false;
    }
    Trace(kError, -1, "pe_protoc - data type %u refused", static_cast<unsigned>(type));
    Fail(kDetailBadReference);
    return true;
}

// Refuses a read or write whose items pass the end of its frame's definition: its
// message would name registers (or coils) that are no part of the frame, and a
// write would send them values nobody gave. The items are counted in the block's
// data type from the block's offset. A frame without a definition is a bad
// reference. Parameter texts and the diagnostic counters carry no items of the
// frame. True when refused; nothing has been sent or parked.
bool RefusedPastFrame() {
    int sub = Sub();
    if (sub == 5 || sub == 12 || sub == 13) {
        return false;
    }
    const uint8_t* d = DefRecord(GetU16(driverState.frame + trame::kDef));
    if (d == nullptr) {
        Trace(kError, -1, "pe_protoc - frame 0x%04X refused: no definition",
              driverState.frameOffset);
        Fail(kDetailBadReference);
        return true;
    }
    uint16_t type = B16(driverState.bloc, bloc::kDataType);
    uint32_t itemBits = ItemBits(type);
    uint32_t frameBits = DefinedBits(d);
    if ((static_cast<uint32_t>(Offset()) + static_cast<uint32_t>(Count())) * itemBits <=
        frameBits) {
        return false;
    }
    Trace(kError, -1,
          "request past its frame's end refused - type %d sub %d offset %u count %u: the frame "
          "holds %u",
          Type(), sub, static_cast<unsigned>(Offset()), static_cast<unsigned>(Count()),
          static_cast<unsigned>(frameBits / itemBits));
    EndWith(kCheckCount);
    return true;
}

// A request goes on unless it was a diagnostic one or its values would not fit.
bool Admitted(bool (*diagnostic)()) {
    if (diagnostic()) {
        return false;
    }
    if (!ValuesFit()) {
        RefuseTooLarge();
        return false;
    }
    return true;
}

} // namespace

int BuildMessage() {
    driverState.message[0] = ActiveRoute(driverState.eqt)[0];
    return IsWrite() ? BuildWrite() : BuildRead();
}

int CheckAnswer(const uint8_t* answer) {
    if (answer[0] != AnsweringStation()) {
        return kCheckStation;
    }
    // The answer's function is the request's, or its exception form.
    const uint8_t* sent = driverState.sentHead;
    if (answer[1] & 0x80) {
        if ((answer[1] & 0x7F) != sent[1]) {
            return kCheckFunction;
        }
        return kCheckException + answer[2];
    }
    if (answer[1] != sent[1]) {
        return kCheckFunction;
    }
    if (IsWrite()) {
        // A write's answer echoes what was sent: the address, then the value of a
        // single item or the quantity of several.
        if (GetBig(answer + 2) != GetBig(sent + 2)) {
            return kCheckAddress;
        }
        return GetBig(answer + 4) != GetBig(sent + 4) ? kCheckCount : 0;
    }
    Plan p = ReadPlan();
    if (answer[2] != p.byteCount || 3 + p.byteCount > kBuffer) {
        return kCheckCount;
    }
    return 0;
}

int StoreReadValues(const uint8_t* answer) {
    ClearBuffer(driverState.values);
    // The byte count was checked against the plan; the data lies inside the buffer.
    int32_t length = std::min<int32_t>(answer[2], kBuffer - 3);
    const uint8_t* data = answer + 3;
    switch (Type()) {
    case kBits:
        if (InRegisters()) {
            for (int32_t i = 0; i + 1 < length; i += 2) {
                PutU16(driverState.values + i, static_cast<uint16_t>(GetBig(data + i)));
            }
        } else {
            std::memcpy(driverState.values, data, static_cast<size_t>(length));
        }
        break;
    case kBytes: {
        int32_t skip = Offset() % 2;
        int32_t n = std::min<int32_t>(Count(), length - skip);
        if (n > 0) {
            std::memcpy(driverState.values, data + skip, static_cast<size_t>(n));
        }
        break;
    }
    case kWords:
        for (int32_t i = 0; i + 1 < length; i += 2) {
            PutU16(driverState.values + i, static_cast<uint16_t>(GetBig(data + i)));
        }
        break;
    default:
        for (int32_t i = 0; i + 1 < length; i += 2) {
            PutU16(driverState.values + i, static_cast<uint16_t>(GetBig(data + i)));
        }
        if (Sub() == 6 || Sub() == 7) {
            MxConvertDoubleWords(driverState.values, length / 4);
        }
        break;
    }
    if (Sub() == 20) {
        BlocAnswer(answer);
        return 1;
    }
    // In the keep-alive loop the values go with the block of the call in progress.
    bloc_appli* block = driverState.maintien ? driverState.managerBloc : driverState.bloc;
    return MxPutFrameData(block, driverState.values, driverState.frameOffset,
                          B16(driverState.bloc, bloc::kOffsetWord));
}

void OrdinaryRead();

void cmd_lecture() {
    if (!TakeCurrent(true, true) || RefusedType() || RefusedPastFrame()) {
        return;
    }
    CountUsage();
    if (TraceWanted(kDebug)) {
        Trace(kDebug, -1, "cmd_lecture - bloquant : %d - adresse : %u (0x%X)",
              B16(driverState.bloc, bloc::kBlocking), static_cast<unsigned>(Despag()),
              static_cast<unsigned>(Despag()));
    }
    if (!Admitted(DiagnosticRead)) {
        return;
    }
    if (Sub() == 5) {
        ClearBuffer(driverState.values);
        MxGetRequestData(driverState.bloc, driverState.values);
        MxPutRequestData(driverState.bloc, driverState.values);
        EndWithoutExchange();
        return;
    }
    if (Sub() == 20) {
        if (BlocReadStarts()) {
            OrdinaryRead();
            // The one end of a bloc read that was sent (or could not be).
            if (GetI16(driverState.bloc->bytes + bloc::kStatus) == kStatusFailure) {
                MxEndRequest(driverState.bloc, kStatusFailure,
                             GetI16(driverState.bloc->bytes + bloc::kDetail));
            } else {
                MxEndRequest(driverState.bloc, 0);
            }
        }
        return;
    }
    OrdinaryRead();
}

void OrdinaryRead() {
    ++driverState.cpt_globaux[1];
    if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
        ++c[1];
    }
    if (GetPath() == -1) {
        return;
    }
    if (Sub() == 4) {
        ReadGlobal();
        return;
    }
    if (EqtFlags(driverState.eqt) & 1) {
        if (B16(driverState.bloc, bloc::kBlocking) == 1) {
            Fail(kDetailBusy);
        } else {
            gest_fin_traitement();
        }
        return;
    }
    if (int refused = BuildMessage(); refused != 0) {
        EndWith(static_cast<int16_t>(refused));
        return;
    }
    SendRequest(true);
}

void cmd_ecriture() {
    if (!TakeCurrent(true, true) || RefusedType() || RefusedPastFrame()) {
        return;
    }
    CountUsage();
    if (TraceWanted(kInfo)) {
        Trace(kInfo, -1,
              "cmd_ecriture - apres appli_init - Eqt: %d - bloq : %d - despag : %u (0x%X)",
              EqtNumber(driverState.eqtOffset), B16(driverState.bloc, bloc::kBlocking),
              static_cast<unsigned>(Despag()), static_cast<unsigned>(Despag()));
    }
    if (!Admitted(DiagnosticWrite)) {
        return;
    }
    if (Sub() == 5) {
        ClearBuffer(driverState.values);
        MxGetFrameData(driverState.bloc, driverState.values, driverState.frameOffset,
                       B16(driverState.bloc, bloc::kOffsetWord));
        driverState.values[sizeof driverState.values - 1] = 0;
        char text[65];
        MxGetFieldString(reinterpret_cast<const char*>(driverState.values), 1, 64, text, 0);
        if (text[0] == 0) {
            EndWithoutExchange();
            return;
        }
        if (SameText(text, "SwitchAllToPollingMode")) {
            SwitchToPollingMode();
            EndWithoutExchange();
            return;
        }
    }
    if (GetPath() == -1) {
        return;
    }
    if (EqtFlags(driverState.eqt) & 1) {
        Fail(kDetailBusy);
        return;
    }
    ++driverState.cpt_globaux[2];
    if (Sub() != 5) {
        ClearBuffer(driverState.values);
        int got;
        if (InRegisters()) {
            got = GetFrameRegisters(Offset() & ~15, Registers());
        } else if (Type() == kBytes) {
            // Whole registers, both bytes of each as the frame's image holds them: the
            // new bytes are in the image at their own offsets, and the byte beside an
            // odd offset or an odd end is written back as it stands.
            got = GetFrameRegisters(8 * (Offset() & ~1), (Count() - EvenOne()) / 2 + 1);
        } else {
            got = MxGetRequestData(driverState.bloc, driverState.values);
        }
        if (got != 1) {
            Fail(static_cast<int16_t>(got));
            return;
        }
    }
    cmd_fin_transfert();
}

} // namespace mbp
