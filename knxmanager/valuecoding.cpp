#include "knxmanager/valuecoding.h"

#include <cmath>
#include <cstdio>

namespace knx {

double DecodeFloat16Word(uint16_t word) {
    int exponent = (word >> 11) & 0x0F;
    int mantissa = word & 0x07FF;
    if (word & 0x8000)
        mantissa -= 2048;
    return 0.01 * mantissa * std::ldexp(1.0, exponent);
}

std::optional<uint16_t> EncodeFloat16Word(double v) {
    if (!std::isfinite(v))
        return std::nullopt;
    // v x 100 is rounded to the nearest integer first, so that 0.29 sends 29
    // and every decoded word encodes back to itself.
    const double x = std::round(v * 100.0);
    const double m = std::fabs(x);
    for (int exponent = 0; exponent <= 15; ++exponent) {
        const double q = m / std::ldexp(1.0, exponent);
        // The mantissa's 12 bits reach -2048 on the negative side; that value
        // is taken only where no exponent leaves the magnitude within 2047.
        if (q > 2047.0 && !(exponent == 15 && x < 0 && q <= 2048.0))
            continue;
        const auto mantissa = static_cast<int32_t>(q); // truncated toward zero
        if (x < 0 && mantissa != 0)
            return static_cast<uint16_t>((static_cast<uint16_t>(-mantissa) & 0x87FF) +
                                         exponent * 2048);
        const auto word = static_cast<uint16_t>(mantissa + exponent * 2048);
        // The largest positive word is the one that says "invalid": every
        // receiver would read it so, the plug-in itself included.
        if (word == kInvalidFloat16)
            return std::nullopt;
        return word;
    }
    return std::nullopt;
}

bool RangesDiffer(double rawLow, double rawHigh, double hostLow, double hostHigh) {
    return !(rawLow == hostLow) || !(rawHigh == hostHigh);
}

double ScaleUp(double raw, double rawHigh, double hostHigh) {
    return rawHigh == 0 ? raw : raw * hostHigh / rawHigh;
}

// A host limit of 0 cannot be scaled from: only 0 lies on that side of the
// limits, and any other value is not a number (refused by the caller).
double ScaleDown(double value, double rawHigh, double hostHigh) {
    if (hostHigh == 0)
        return value == 0 ? 0 : std::nan("");
    return value * rawHigh / hostHigh;
}

double ScaleUpTwoSided(double raw, double rawLow, double rawHigh, double hostLow, double hostHigh) {
    if (raw > 0)
        return rawHigh == 0 ? raw : raw * hostHigh / rawHigh;
    return rawLow == 0 ? raw : raw * hostLow / rawLow;
}

double ScaleDownTwoSided(double value, double rawLow, double rawHigh, double hostLow,
                         double hostHigh) {
    if (value > 0)
        return ScaleDown(value, rawHigh, hostHigh);
    return ScaleDown(value, rawLow, hostLow);
}

std::string OctetText(const uint8_t* octets, size_t count) {
    std::string text;
    char part[8];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(part, sizeof part, "%s0x%02x", i ? " " : "", octets[i]);
        text += part;
    }
    return text;
}

} // namespace knx
