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

// Reads at most `size` characters of `text` (the terminator stops it in any
// case: it is no digit). `cap` (0 to 10^17) is the largest magnitude kept: the
// result is the smaller of the digits' value and `cap`, however many digits
// follow.
inline Decimal ReadDecimal(const char* text, size_t size, int64_t cap) {
    Decimal d;
    size_t i = 0;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        d.negative = text[i++] == '-';
    const size_t first = i;
    int64_t value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > cap)
            value = cap;
    }
    d.magnitude = value;
    d.digits = i > first;
    d.length = i;
    return d;
}

// The same over a terminated text of any length.
inline Decimal ReadDecimal(const char* text, int64_t cap) {
    return ReadDecimal(text, SIZE_MAX, cap);
}

// Past the blanks (spaces and tabs) that lead a text.
inline const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    return text;
}
