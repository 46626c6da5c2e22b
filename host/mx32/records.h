#pragma once
// The communication manager's request block and table records as the Modbus Plus
// driver sees them: fixed layouts, read and written field by field in little-endian
// order. Nothing here casts a buffer to a structure.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mx32 {

inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t GetI16(const uint8_t* p) {
    return static_cast<int16_t>(GetU16(p));
}
inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(uint8_t* p, int16_t v) {
    PutU16(p, static_cast<uint16_t>(v));
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace mx32

// The request block handed to the driver's entry, one request at a time.
struct bloc_appli {
    uint8_t bytes[184];
};
static_assert(sizeof(bloc_appli) == 184);

namespace mx32 {

// Field offsets of the request block.
namespace bloc {
constexpr size_t kSize = 184;
constexpr size_t kCommand = 0;
constexpr size_t kTsDelivered = 2;
constexpr size_t kDone = 4;
constexpr size_t kStatus = 6;
constexpr size_t kNoPath = 10;
constexpr size_t kStart = 12;
constexpr size_t kSub = 14;
constexpr size_t kDataType = 16;
constexpr size_t kCount = 18;
constexpr size_t kNetwork = 44;
constexpr size_t kDefRecord = 52;
constexpr size_t kOffset = 48;
constexpr size_t kFrame = 56;
constexpr size_t kDetail = 68;
constexpr size_t kOffsetWord = 72;
constexpr size_t kEqt = 74;
constexpr size_t kTsActive = 76;
constexpr size_t kTsDay = 78;
constexpr size_t kTsMonth = 79;
constexpr size_t kTsYear = 80;
constexpr size_t kTsHour = 81;
constexpr size_t kTsMinute = 82;
constexpr size_t kTsMilliseconds = 84;
constexpr size_t kBlocking = 86;
constexpr size_t kNetworkStarted = 88;
} // namespace bloc

// The size in bytes of the values the manager exchanges for a block, from its data
// type (1 bits, 2 bytes, 3 words, 4 and 5 double words) and item count.
inline uint32_t ValueSize(const bloc_appli* b) {
    uint32_t count = GetU16(b->bytes + bloc::kCount);
    switch (GetU16(b->bytes + bloc::kDataType)) {
    case 1:
        return (count + 7) / 8;
    case 2:
        return count;
    case 3:
        return 2 * count;
    case 4:
    case 5:
        return 4 * count;
    default:
        return 0;
    }
}

// The bits one item of a block's data type takes (1 bits, 2 bytes, 3 words, 4 and 5
// double words); 0 for a type the block does not define.
inline uint32_t ItemBits(uint16_t dataType) {
    switch (dataType) {
    case 1:
        return 1;
    case 2:
        return 8;
    case 3:
        return 16;
    case 4:
    case 5:
        return 32;
    default:
        return 0;
    }
}

// The record that block byte 52 points at: its u32 at byte 26 is the address of the
// frame definitions, whose high half is their segment.
namespace defrec {
constexpr size_t kSize = 30;
constexpr size_t kSegment = 26;
} // namespace defrec

// `res_desc`, the network record.
namespace res {
constexpr size_t kSize = 28;
constexpr size_t kFlags = 6;
constexpr size_t kEqtCount = 12;
constexpr size_t kEqtTable = 14;
constexpr size_t kFrameCount = 18;
constexpr size_t kFrameTable = 20;
constexpr size_t kFirstFrame = 24;
} // namespace res

// `eqt_desc`, one equipment record.
namespace eqt {
constexpr size_t kSize = 56;
constexpr size_t kFirstFrame = 0;
constexpr size_t kAnoap = 4;
constexpr size_t kState = 6;
constexpr size_t kStationKind = 11;
constexpr size_t kTimeout = 12;
constexpr size_t kAspecifiq = 26;
constexpr size_t kFlags = 28;
constexpr size_t kRoute = 36;
constexpr size_t kReliefRoute = 41;
constexpr size_t kRouteLength = 5;
constexpr size_t kPathMode = 46;
constexpr size_t kAdapter = 48;
constexpr size_t kReliefAdapter = 49;
constexpr size_t kPathOpen = 50;
constexpr size_t kHandleLow = 52;
constexpr size_t kHandleHigh = 54;
} // namespace eqt

// `trame_desc`, one frame record.
namespace trame {
constexpr size_t kSize = 58;
constexpr size_t kDespag = 0;
constexpr size_t kKind = 2;
constexpr size_t kLinks = 4;
constexpr size_t kDef = 8;
constexpr size_t kEqt = 16;
constexpr size_t kNextOfEqt = 20;
constexpr size_t kNextOfNetwork = 24;
constexpr size_t kOptions = 34;
constexpr size_t kPresNiv2 = 48; // five u16
constexpr uint32_t kHasNextOfEqt = 1u << 11;
constexpr uint32_t kHasNextOfNetwork = 1u << 12;
} // namespace trame

// `def_trame`, one frame definition.
namespace deftrame {
constexpr size_t kSize = 16;
constexpr size_t kWordCount = 10;
constexpr size_t kDescriptor = 12;
} // namespace deftrame

// The bits a frame definition holds: its word count in bits, less the padding bits
// at the end of a bit frame (descriptor bits 12-15) or the byte that an odd byte
// count leaves unused at the end of a byte frame (descriptor bit 15).
inline uint32_t DefinedBits(const uint8_t* def) {
    uint32_t descriptor = GetU32(def + deftrame::kDescriptor);
    uint32_t bits = 16u * GetU16(def + deftrame::kWordCount);
    uint32_t kind = (descriptor >> 4) & 0x0F;
    uint32_t unused = kind == 0                            ? (descriptor >> 12) & 0x0F
                      : kind == 1 && (descriptor & 0x8000) ? 8
                                                           : 0;
    return bits > unused ? bits - unused : 0;
}

} // namespace mx32
