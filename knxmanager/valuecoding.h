#pragma once
// KNX value coding: the 2-octet float, the linear scalings between the KNX raw
// range and a host variable's limits, and the raw write text.
//
// Scaling passes the value unscaled when the limits are equal. Decoding passes
// it unscaled when the divisor limit is 0; scaling a write down from a host
// limit of 0 gives not-a-number for any value but 0, so that the write of a
// value outside the host's limits is refused instead of coming back as another.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace knx {

constexpr uint16_t kInvalidFloat16 = 0x7FFF;

// 0.01 x M x 2^E of the word (0x7FFF included; callers test it first).
double DecodeFloat16Word(uint16_t word);
// The word for v, or nothing when v is not a number or lies outside what a
// valid word holds: from -671088.64 up to the largest value below the word
// 0x7FFF, which marks invalid data (v x 100 at or above 2047 x 2^15).
std::optional<uint16_t> EncodeFloat16Word(double v);

// True when the ranges differ (an unordered comparison counts as different).
bool RangesDiffer(double rawLow, double rawHigh, double hostLow, double hostHigh);
double ScaleUp(double raw, double rawHigh, double hostHigh);
double ScaleDown(double value, double rawHigh, double hostHigh);
double ScaleUpTwoSided(double raw, double rawLow, double rawHigh, double hostLow, double hostHigh);
double ScaleDownTwoSided(double value, double rawLow, double rawHigh, double hostLow,
                         double hostHigh);

// "0x%02x" per octet, most significant first, separated by one space.
std::string OctetText(const uint8_t* octets, size_t count);

} // namespace knx
