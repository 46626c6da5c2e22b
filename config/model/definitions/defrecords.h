#pragma once
// Decoded views of the definition file's records. The records stay 80-byte
// byte copies (in the context's buffers and in the elements); these functions
// read their fields at fixed offsets, little-endian, never by casting.
#include <cstdint>

#include "config/model/tree/records.h"

// Offsets of the class parts.
namespace defoffsets {
// Card records.
constexpr size_t kFirstProtRecord = 26;
constexpr size_t kProtRecordCount = 28;
constexpr size_t kFirstTypeRecord = 30;
constexpr size_t kTypeRecordCount = 32;
// Protocol records.
constexpr size_t kProtKindWord = 18;
constexpr size_t kFirstEqtTypeRecord = 26;
constexpr size_t kEqtTypeRecordCount = 28;
constexpr size_t kBaudSetting = 30;
constexpr size_t kDefaultBaud = 32;
constexpr size_t kParitySetting = 34;
constexpr size_t kDefaultParity = 36;
constexpr size_t kDataBitsSetting = 38;
constexpr size_t kDefaultDataBits = 40;
constexpr size_t kStopBitsSetting = 42;
constexpr size_t kDefaultStopBits = 44;
constexpr size_t kEqtFixedTimeout = 46;
constexpr size_t kEqtDefaultTimeout = 48;
constexpr size_t kEqtAddressMin = 50;
constexpr size_t kEqtAddressMax = 52;
constexpr size_t kEqtStationAddress = 54;
constexpr size_t kProtFilterWord = 58;
// Network-type records.
constexpr size_t kMinBaud = 26;
constexpr size_t kMaxBaud = 28;
constexpr size_t kMinDataBits = 30;
constexpr size_t kMaxDataBits = 32;
constexpr size_t kMinStopBits = 34;
constexpr size_t kMaxStopBits = 36;
constexpr size_t kEvenAllowed = 38;
constexpr size_t kOddAllowed = 40;
constexpr size_t kNoParityAllowed = 42;
// Equipment-type records.
constexpr size_t kZoneTripleCount = 26;
constexpr size_t kZoneTriples = 28;
constexpr int kMaxZoneTriples = 8;
// Zone-type records.
constexpr size_t kVariant = 0;
constexpr size_t kItemsPerAddress = 2;
constexpr size_t kZoneKind = 6;
constexpr size_t kRadix = 12;
constexpr size_t kPrefixLen = 14;
constexpr size_t kPrefix = 16;
constexpr size_t kPrefixSize = 16;
constexpr size_t kFirstAddress = 32;
constexpr size_t kLastAddress = 34;
constexpr size_t kBaseOffset = 36;
constexpr size_t kDirection = 38;
constexpr size_t kGranularity = 40;
constexpr size_t kMaxAddresses = 42;
constexpr size_t kZoneCode = 44;
constexpr size_t kOffsetStep = 46;
constexpr size_t kCodings = 48;
constexpr size_t kAnyOffset = 52;
} // namespace defoffsets

// Longest names: card, network-type and equipment-type records, and protocol records.
constexpr size_t kDefNameMax = 21;
constexpr size_t kProtNameMax = 15;

// Reads a little-endian word of a byte copy.
inline uint16_t ReadWord(const uint8_t* bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

struct CardPart {
    uint16_t firstProtRecord, protRecordCount, firstTypeRecord, typeRecordCount;
};
struct ProtocolPart {
    uint16_t protKindWord;
    uint16_t protKeyWords[3];
    uint16_t firstEqtTypeRecord, eqtTypeRecordCount;
    uint16_t baudSetting, defaultBaud, paritySetting, defaultParity;
    uint16_t dataBitsSetting, defaultDataBits, stopBitsSetting, defaultStopBits;
    uint16_t protFilterWord;
};
struct NetworkTypePart {
    uint16_t minBaud, maxBaud, minDataBits, maxDataBits, minStopBits, maxStopBits;
    uint16_t evenAllowed, oddAllowed, noParityAllowed;
};
struct ZoneTriple {
    uint16_t frameKind, firstZoneRecord, zoneRecordCount;
};
struct EqtTypePart {
    uint16_t zoneTripleCount; // at most kMaxZoneTriples
    ZoneTriple zoneTriples[defoffsets::kMaxZoneTriples];
};
struct ZoneTypeFields {
    uint16_t variant;
    float itemsPerAddress;
    uint16_t zoneKind, radix, prefixLen;
    char prefix[defoffsets::kPrefixSize + 1];
    uint16_t firstAddress, lastAddress, baseOffset, direction, granularity;
    uint16_t maxAddresses, zoneCode, offsetStep, codings, anyOffset;
};

CardPart DecodeCard(const DefinitionRecord& record);
ProtocolPart DecodeProtocol(const DefinitionRecord& record);
// What a network's protocol record fixes for its equipment: the imposed
// time-out flag and the proposed time-out in ticks, the address range, and the
// network's own station address (kNoStationAddress for none).
constexpr uint16_t kNoStationAddress = 65535;
struct EqtFacts {
    uint16_t fixedTimeout, defaultTimeout;
    uint16_t addressMin, addressMax, stationAddress;
};
EqtFacts DecodeEqtFacts(const DefinitionRecord& record);
NetworkTypePart DecodeNetworkType(const DefinitionRecord& record);
EqtTypePart DecodeEqtType(const DefinitionRecord& record);
ZoneTypeFields DecodeZoneType(const ZoneTypeRecord& record);
// The zone-type fields the loader and the frame lines need, read directly.
uint16_t ZoneVariant(const ZoneTypeRecord& record);
uint16_t ZoneCode(const ZoneTypeRecord& record);
