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
    if (std::isnan(v))
        return std::nullopt;
    double x = v * 100.0;
    double m = std::fabs(x);
    // A tolerance far below one mantissa step absorbs the rounding of v x 100,
    // so that a decoded value encodes back to its own word.
    constexpr double kSlack = 1e-9;
    for (int exponent = 0; exponent <= 15; ++exponent) {
        double q = m / std::ldexp(1.0, exponent);
        if (q > 2047.0 + kSlack)
            continue;
        auto mantissa = static_cast<int32_t>(std::floor(q + kSlack));
        if (mantissa > 2047)
            mantissa = 2047;
        uint16_t word;
        if (x < 0 && mantissa != 0)
            word = static_cast<uint16_t>((static_cast<uint16_t>(-mantissa) & 0x87FF) +
                                         exponent * 2048);
        else
            word = static_cast<uint16_t>(mantissa + exponent * 2048);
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

double ScaleDown(double value, double rawHigh, double hostHigh) {
    return hostHigh == 0 ? value : value * rawHigh / hostHigh;
}

double ScaleUpTwoSided(double raw, double rawLow, double rawHigh, double hostLow, double hostHigh) {
    if (raw > 0)
        return rawHigh == 0 ? raw : raw * hostHigh / rawHigh;
    return rawLow == 0 ? raw : raw * hostLow / rawLow;
}

double ScaleDownTwoSided(double value, double rawLow, double rawHigh, double hostLow,
                         double hostHigh) {
    if (value > 0)
        return hostHigh == 0 ? value : value * rawHigh / hostHigh;
    return hostLow == 0 ? value : value * rawLow / hostLow;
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
