#pragma once
// The one reader of a signed decimal in a text, as "%d" reads it: an optional
// sign, then the digits that lead the text; and beside it the one reader of
// the unsigned digits of radix 10 or 16 that lead a text. Inline, since the
// COMM.DAT loader reads every numeric sub-field through them.
#include <cstddef>
#include <cstdint>

#include "platform/base/format.h"

struct Decimal {
    // The digits' value, held at the caller's cap once it passes it.
    int64_t magnitude = 0;
    bool negative = false;
    // Whether a digit followed the sign.
    bool digits = false;
    // The characters read: the sign and the digits.
    size_t length = 0;

    int64_t Value() const { return negative ? -magnitude : magnitude; }
};

// The digits of a radix, 10 or 16 (either case), that lead a text.
struct Digits {
    // Their value, held at the caller's cap once it passes it.
    int64_t value = 0;
    // How many characters they take.
    size_t length = 0;
};

namespace decimal_detail {

template <unsigned kRadix> constexpr int DigitValue(char c) {
    static_assert(kRadix == 10 || kRadix == 16);
    if constexpr (kRadix == 10)
        return c >= '0' && c <= '9' ? c - '0' : -1;
    else
        return plat::HexDigitValue(c);
}

// A terminated text needs no bound: its terminator is no digit.
template <bool kBounded, unsigned kRadix>
inline Digits ReadRun(const char* text, size_t size, int64_t cap) {
    Digits d;
    for (; !kBounded || d.length != size; ++d.length) {
        const int digit = DigitValue<kRadix>(text[d.length]);
        if (digit < 0)
            break;
        d.value = d.value * kRadix + digit;
        if (d.value > cap)
            d.value = cap;
    }
    return d;
}

template <bool kBounded> inline Decimal Read(const char* text, size_t size, int64_t cap) {
    Decimal d;
    size_t sign = 0;
    if ((!kBounded || size != 0) && (*text == '+' || *text == '-')) {
        d.negative = *text == '-';
        sign = 1;
    }
    const Digits run = ReadRun<kBounded, 10>(text + sign, size - sign, cap);
    d.magnitude = run.value;
    d.digits = run.length != 0;
    d.length = sign + run.length;
    return d;
}

template <bool kBounded>
inline Digits ReadDigits(const char* text, size_t size, unsigned radix, int64_t cap) {
    return radix == 16 ? ReadRun<kBounded, 16>(text, size, cap)
                       : ReadRun<kBounded, 10>(text, size, cap);
}

} // namespace decimal_detail

// Reads at most `size` characters of `text` (the terminator stops it in any
// case). `cap` (0 to 10^17) is the largest magnitude kept: the result is the
// smaller of the digits' value and `cap`, however many digits follow.
inline Decimal ReadDecimal(const char* text, size_t size, int64_t cap) {
    return decimal_detail::Read<true>(text, size, cap);
}

// The same over a terminated text of any length.
inline Decimal ReadDecimal(const char* text, int64_t cap) {
    return decimal_detail::Read<false>(text, 0, cap);
}

// Reads the digits of `radix` (16, else 10) that lead `text`, at most `size`
// characters (the terminator stops it in any case). `cap` (0 to 2^59) is the
// largest value kept, as for ReadDecimal. Each caller keeps its own rule for
// an empty text, a text with more than digits and a value past its cap.
inline Digits ReadDigits(const char* text, size_t size, unsigned radix, int64_t cap) {
    return decimal_detail::ReadDigits<true>(text, size, radix, cap);
}

// The same over a terminated text of any length.
inline Digits ReadDigits(const char* text, unsigned radix, int64_t cap) {
    return decimal_detail::ReadDigits<false>(text, 0, radix, cap);
}

// Past the blanks (spaces and tabs) that lead a text.
inline const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}
