#pragma once
// The coding of each KNX value type: received octets to a host value, and a
// host value to the octets that a write sends.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace knx {

// The raw range of a type and the host variable's limits.
struct Ranges {
    double rawLow = 0;
    double rawHigh = 0;
    double hostLow = 0;
    double hostHigh = 0;
};

// Scaling applies when the ranges differ, but never with equal host limits:
// unset limits (0..0) would turn every value into 0.
bool Scales(const Ranges& r);

struct Decoded {
    bool invalidFloat = false; // the 2-octet float 0x7FFF
    bool isBool = false;       // B1: `number` is -1 (true) or 0
    double number = 0;
};

// The octet count of a type's telegram (per element for xV16 and xF16), 0 for
// a type without a coding.
size_t OctetCount(int32_t type);

// Decodes `count` octets, most significant first. Nothing for a length other
// than the type's or a type without a coding. xV16 and xF16 decode one element.
std::optional<Decoded> DecodeOctets(int32_t type, const uint8_t* data, size_t count,
                                    const Ranges& ranges);

enum class EncodeStatus {
    kOk,
    kInvalidFloat, // a float that the 2-octet form cannot hold
    kOutOfRange,   // an integer outside what the type sends, or not a number
    kNoCoding,     // type 0: nothing to send
};

struct Encoded {
    EncodeStatus status = EncodeStatus::kNoCoding;
    std::vector<uint8_t> octets;
};

// `number` is the item's number, `truth` its truth value (B1 only).
Encoded EncodeValue(int32_t type, double number, int32_t truth, const Ranges& ranges);

// The octets of a neighbour's slot in an element write: never refused, an
// xV16 value beyond 16 bits saturates and an unencodable float sends 0x7FFF.
std::vector<uint8_t> EncodeSlot(int32_t type, double number, const Ranges& ranges);

// One slot of an element write: its two octets and whether its occupant's
// index is the last of the occupant's own element count.
struct ElementSlot {
    uint8_t high = 0;
    uint8_t low = 0;
    bool last = false;
};

// "0x%02x 0x%02x" per slot, each followed by one space unless it is the last
// of its occupant's count.
std::string ElementWriteText(const std::vector<ElementSlot>& slots);

} // namespace knx
