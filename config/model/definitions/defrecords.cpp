// Decoding of the definition records' class parts.
#include "config/model/definitions/defrecords.h"

#include <bit>
#include <cstring>

using namespace defoffsets;

// The braces fill CardPart by position: the order must follow the struct's declaration, and since
// all four are words a swap would still compile.
CardPart DecodeCard(const DefinitionRecord& r) {
    return {r.Word(kFirstProtRecord), r.Word(kProtRecordCount), r.Word(kFirstTypeRecord),
            r.Word(kTypeRecordCount)};
}

ProtocolPart DecodeProtocol(const DefinitionRecord& r) {
    ProtocolPart p{};
    p.protKindWord = r.Word(kProtKindWord);
    // The key words lie side by side, two bytes apart; FindProtocolRecordByCode compares only the
    // first.
    for (int k = 0; k < 3; ++k)
        p.protKeyWords[k] = r.Word(kProtKeyWordsOffset + 2 * k);
    p.firstEqtTypeRecord = r.Word(kFirstEqtTypeRecord);
    p.eqtTypeRecordCount = r.Word(kEqtTypeRecordCount);
    p.baudSetting = r.Word(kBaudSetting);
    p.defaultBaud = r.Word(kDefaultBaud);
    p.paritySetting = r.Word(kParitySetting);
    p.defaultParity = r.Word(kDefaultParity);
    p.dataBitsSetting = r.Word(kDataBitsSetting);
    p.defaultDataBits = r.Word(kDefaultDataBits);
    p.stopBitsSetting = r.Word(kStopBitsSetting);
    p.defaultStopBits = r.Word(kDefaultStopBits);
    // Zero here passes whatever filter number is set in FilterProtocol, whereas a zero
    // protKindWord fails once a kind filter is set.
    p.protFilterWord = r.Word(kProtFilterWord);
    return p;
}

// Takes a protocol record, the same one DecodeProtocol reads, and fills the struct by position
// from bytes 46 to 55.
EqtFacts DecodeEqtFacts(const DefinitionRecord& r) {
    return {r.Word(kEqtFixedTimeout), r.Word(kEqtDefaultTimeout), r.Word(kEqtAddressMin),
            r.Word(kEqtAddressMax), r.Word(kEqtStationAddress)};
}

NetworkTypePart DecodeNetworkType(const DefinitionRecord& r) {
    return {r.Word(kMinBaud),     r.Word(kMaxBaud),     r.Word(kMinDataBits),
            r.Word(kMaxDataBits), r.Word(kMinStopBits), r.Word(kMaxStopBits),
            r.Word(kEvenAllowed), r.Word(kOddAllowed),  r.Word(kNoParityAllowed)};
}

EqtTypePart DecodeEqtType(const DefinitionRecord& r) {
    EqtTypePart e{};
    uint16_t count = r.Word(kZoneTripleCount);
    // Only eight triples fit in the record: a larger count is clamped, so no
    // reader walks past the record.
    e.zoneTripleCount = count > kMaxZoneTriples ? kMaxZoneTriples : count;
    // All eight slots are filled whatever the count, so entries from zoneTripleCount on hold
    // leftover record bytes and readers must stop at the count.
    for (int k = 0; k < kMaxZoneTriples; ++k) {
        // A triple takes six bytes: the last one, k = 7, starts at 28 + 42 = 70 and ends at byte
        // 75, inside the 80.
        size_t at = kZoneTriples + 6 * static_cast<size_t>(k);
        e.zoneTriples[k] = {r.Word(at), r.Word(at + 2), r.Word(at + 4)};
    }
    return e;
}

ZoneTypeFields DecodeZoneType(const ZoneTypeRecord& r) {
    const uint8_t* b = r.bytes;
    ZoneTypeFields z{};
    z.variant = ReadWord(b, kVariant);
    // Built low byte first, so the result does not depend on the host's byte order; bytes 00 00 80
    // 3F give 0x3F800000, which is 1.0. The casts come before the shifts to keep the top byte out
    // of a signed int's sign bit.
    uint32_t bits = static_cast<uint32_t>(b[kItemsPerAddress]) |
                    static_cast<uint32_t>(b[kItemsPerAddress + 1]) << 8 |
                    static_cast<uint32_t>(b[kItemsPerAddress + 2]) << 16 |
                    static_cast<uint32_t>(b[kItemsPerAddress + 3]) << 24;
    z.itemsPerAddress = std::bit_cast<float>(bits);
    z.zoneKind = ReadWord(b, kZoneKind);
    z.radix = ReadWord(b, kRadix);
    z.prefixLen = ReadWord(b, kPrefixLen);
    size_t n = 0;
    // A prefix may fill all 16 bytes with no terminator, so the scan is bounded and the 17th byte
    // of z.prefix takes the zero. prefixLen stays as stored and is not checked against n.
    while (n < kPrefixSize && b[kPrefix + n] != 0)
        ++n;
    std::memcpy(z.prefix, b + kPrefix, n);
    z.prefix[n] = '\0';
    z.firstAddress = ReadWord(b, kFirstAddress);
    z.lastAddress = ReadWord(b, kLastAddress);
    z.baseOffset = ReadWord(b, kBaseOffset);
    z.direction = ReadWord(b, kDirection);
    z.granularity = ReadWord(b, kGranularity);
    z.maxAddresses = ReadWord(b, kMaxAddresses);
    z.zoneCode = ReadWord(b, kZoneCode);
    z.offsetStep = ReadWord(b, kOffsetStep);
    z.codings = ReadWord(b, kCodings);
    z.anyOffset = ReadWord(b, kAnyOffset);
    return z;
}

// Reads one word without decoding the float and the prefix.
uint16_t ZoneVariant(const ZoneTypeRecord& r) {
    return ReadWord(r.bytes, kVariant);
}
uint16_t ZoneCode(const ZoneTypeRecord& r) {
    return ReadWord(r.bytes, kZoneCode);
}
