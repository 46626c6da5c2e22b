#pragma once
// The one reader of a signed decimal in a text, as "%d" reads it: an optional
// sign, then the digits that lead the text. Inline, since the COMM.DAT loader
// reads every numeric sub-field through it.
#include <cstddef>
#include <cstdint>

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

namespace decimal_detail {

// A terminated text needs no bound: its terminator is no digit.
template <bool kBounded> inline Decimal Read(const char* text, size_t size, int64_t cap) {
    Decimal d;
    const char* p = text;
    size_t left = size;
    auto more = [&] { return !kBounded || left != 0; };
    auto step = [&] {
        ++p;
        if (kBounded)
            --left;
    };
    if (more() && (*p == '+' || *p == '-')) {
        d.negative = *p == '-';
        step();
    }
    const char* const first = p;
    int64_t value = 0;
    for (; more() && *p >= '0' && *p <= '9'; step()) {
        value = value * 10 + (*p - '0');
        if (value > cap)
            value = cap;
    }
    d.magnitude = value;
    d.digits = p != first;
    d.length = static_cast<size_t>(p - text);
    return d;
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

// Past the blanks (spaces and tabs) that lead a text.
inline const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}
