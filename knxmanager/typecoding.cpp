/*
 * Converts between KNX telegram octets and host numbers, picked by type code. DecodeOctets checks
 * the length, joins the octets into one 32-bit word, reinterprets that word for the type and
 * scales it up last. EncodeValue runs the other way: it scales down first, then truncates and
 * checks the range, so the limits apply to the raw value and not to the host's. EncodeValue
 * refuses what does not fit, while EncodeSlot yields two octets for whatever it is given. The
 * functions keep no state of their own.
 */
#include "knxmanager/typecoding.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "knxmanager/attribute.h"
#include "knxmanager/valuecoding.h"

namespace knx {

namespace {

// Takes at most 4 octets, since a fifth would push the first one out of the word. The octets 0x0C
// 0x1A give 0x0C1A, which is 3098.
uint32_t BigEndian(const uint8_t* data, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i)
        v = (v << 8) | data[i];
    return v;
}

// Drops the bits above the requested octets, so a negative number arrives as its two's complement:
// 0xFFFFFFFE (-2) with a count of 2 gives 0xFF 0xFE.
std::vector<uint8_t> Octets(uint32_t v, size_t count) {
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i)
        out[count - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    return out;
}

// The one-sided form passes on the high limits alone; the low ones merely help Scales decide.
double ScaleUpIf(double raw, const Ranges& r) {
    return Scales(r) ? ScaleUp(raw, r.rawHigh, r.hostHigh) : raw;
}
double ScaleDownIf(double value, const Ranges& r) {
    return Scales(r) ? ScaleDown(value, r.rawHigh, r.hostHigh) : value;
}
double ScaleUpTwoSidedIf(double raw, const Ranges& r) {
    return Scales(r) ? ScaleUpTwoSided(raw, r.rawLow, r.rawHigh, r.hostLow, r.hostHigh) : raw;
}
double ScaleDownTwoSidedIf(double value, const Ranges& r) {
    return Scales(r) ? ScaleDownTwoSided(value, r.rawLow, r.rawHigh, r.hostLow, r.hostHigh) : value;
}

// The integer of `v` truncated toward zero when it lies within lo..hi.
std::optional<int64_t> InRange(double v, double lo, double hi) {
    // NaN compares false with both limits, so without this test it would reach the integer cast.
    if (std::isnan(v))
        return std::nullopt;
    // Truncating before comparing lets 255.9 pass as 255 and -0.9 as 0 in a range of 0..255, while
    // 256 is refused.
    const double t = std::trunc(v);
    if (t < lo || t > hi)
        return std::nullopt;
    return static_cast<int64_t>(t);
}

// The bounds must match the octet count, because Octets cuts off higher bits without a sign of it.
Encoded Integer(double v, double lo, double hi, size_t count) {
    const std::optional<int64_t> n = InRange(v, lo, hi);
    if (!n)
        return {EncodeStatus::kOutOfRange, {}};
    return {EncodeStatus::kOk, Octets(static_cast<uint32_t>(*n), count)};
}

Encoded Float16(double v) {
    const std::optional<uint16_t> word = EncodeFloat16Word(v);
    if (!word)
        return {EncodeStatus::kInvalidFloat, {}};
    return {EncodeStatus::kOk, Octets(*word, 2)};
}

} // namespace

bool Scales(const Ranges& r) {
    return RangesDiffer(r.rawLow, r.rawHigh, r.hostLow, r.hostHigh) && !(r.hostLow == r.hostHigh);
}

// A new type needs an entry here as well as in both switches below; with 0 from here DecodeOctets
// refuses each telegram of it.
size_t OctetCount(int32_t type) {
    switch (type) {
    case kTypeB1:
    case kTypeB2:
    case kTypeN2:
    case kTypeN8:
    case kTypeR2U6:
    case kTypeU8:
    case kTypeV8:
        return 1;
    case kTypeF16:
    case kTypeU16:
    case kTypeV16:
    case kTypeXV16:
    case kTypeXF16:
        return 2;
    case kTypeF32:
    case kTypeU32:
    case kTypeV32:
        return 4;
    default:
        return 0;
    }
}

std::optional<Decoded> DecodeOctets(int32_t type, const uint8_t* data, size_t count,
                                    const Ranges& ranges) {
    const size_t expected = OctetCount(type);
    // Also keeps the count within the 4 octets that BigEndian can hold.
    if (expected == 0 || count != expected)
        return std::nullopt;
    const uint32_t raw = BigEndian(data, count);
    Decoded d;
    switch (type) {
    case kTypeB1:
        d.isBool = true;
        // The lowest bit alone decides: 0x81 gives -1 and 0x80 gives 0.
        d.number = (raw & 1) ? -1 : 0;
        break;
    case kTypeB2:
        d.number = raw & 3;
        break;
    case kTypeF16:
    case kTypeXF16:
        // For the reserved word `number` stays 0, so a caller has to look at invalidFloat before
        // using it.
        if (raw == kInvalidFloat16)
            d.invalidFloat = true;
        else
            d.number = DecodeFloat16Word(static_cast<uint16_t>(raw));
        break;
    case kTypeF32: {
        float f;
        // Copies the bit pattern, where a cast would convert the integer's value: 0x3F800000
        // becomes 1.0.
        std::memcpy(&f, &raw, sizeof f);
        d.number = f;
        break;
    }
    case kTypeN2:
    case kTypeN8:
    case kTypeR2U6:
        d.number = raw;
        break;
    case kTypeU8:
    case kTypeU16:
    case kTypeU32:
        d.number = ScaleUpIf(raw, ranges);
        break;
    case kTypeV8:
        d.number = static_cast<int8_t>(raw);
        break;
    case kTypeV16:
    case kTypeXV16:
        // The cast restores the sign before scaling: 0xFFFE is -2 here, not 65534.
        d.number = ScaleUpTwoSidedIf(static_cast<int16_t>(raw), ranges);
        break;
    case kTypeV32:
        d.number = static_cast<int32_t>(raw);
        break;
    default:
        return std::nullopt;
    }
    return d;
}

Encoded EncodeValue(int32_t type, double number, int32_t truth, const Ranges& ranges) {
    switch (type) {
    case kTypeB1:
        // Any nonzero truth value is "on": the bit, not the low octet.
        return {EncodeStatus::kOk, Octets(truth != 0 ? 1u : 0u, 1)};
    case kTypeB2:
    case kTypeN2:
        return Integer(number, 0, 3, 1); // two bits
    case kTypeR2U6:
        return Integer(number, 0, 63, 1); // six bits
    case kTypeN8:
        return Integer(number, 0, 255, 1);
    case kTypeU8:
        return Integer(ScaleDownIf(number, ranges), 0, 255, 1);
    case kTypeU16:
        return Integer(ScaleDownIf(number, ranges), 0, 65535, 2);
    case kTypeU32:
        return Integer(ScaleDownIf(number, ranges), 0, 4294967295.0, 4);
    case kTypeV8:
        return Integer(number, -128, 127, 1);
    case kTypeV16:
    case kTypeXV16:
        return Integer(ScaleDownTwoSidedIf(number, ranges), -32768, 32767, 2);
    case kTypeV32:
        return Integer(number, -2147483648.0, 2147483647.0, 4);
    case kTypeF32: {
        // Rounded to the nearest float: a value up to half a step beyond the
        // largest float still sends the largest one; anything further (an
        // infinity included) would round to infinity and is refused.
        constexpr double kLargest = FLT_MAX;
        const double limit = kLargest + std::ldexp(1.0, 103); // half the last step
        // A value exactly at the limit is refused too, as that tie would round to infinity.
        if (std::isnan(number) || std::fabs(number) >= limit)
            return {EncodeStatus::kOutOfRange, {}};
        // The clamp is explicit, so the result does not hang on how a cast treats a double above
        // FLT_MAX.
        const float f = std::fabs(number) > kLargest ? static_cast<float>(std::copysign(kLargest, number))
                                                      : static_cast<float>(number);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return {EncodeStatus::kOk, Octets(bits, 4)};
    }
    case kTypeF16:
    case kTypeXF16:
        return Float16(number);
    default:
        return {EncodeStatus::kNoCoding, {}};
    }
}

std::vector<uint8_t> EncodeSlot(int32_t type, double number, const Ranges& ranges) {
    if (type == kTypeXF16) {
        const Encoded e = Float16(number);
        return e.status == EncodeStatus::kOk ? e.octets : Octets(kInvalidFloat16, 2);
    }
    double v = std::trunc(ScaleDownTwoSidedIf(number, ranges));
    // Must come before the clamp: fmax ignores a NaN operand, so NaN would otherwise be sent as
    // -32768.
    if (std::isnan(v))
        v = 0;
    // Without scaling, 40000 saturates to 32767 (0x7F 0xFF) and -40000 to -32768 (0x80 0x00).
    v = std::fmin(std::fmax(v, -32768.0), 32767.0);
    return Octets(static_cast<uint32_t>(static_cast<int32_t>(v)), 2);
}

std::string ElementWriteText(const std::vector<ElementSlot>& slots) {
    std::string text;
    for (const ElementSlot& slot : slots) {
        const uint8_t octets[2] = {slot.high, slot.low};
        text += OctetText(octets, 2);
        // The space depends on the slot's own flag, not on its position in the list.
        if (!slot.last)
            text += ' ';
    }
    return text;
}

} // namespace knx
