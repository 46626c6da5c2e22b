#pragma once
// The column rule of the product's comma-separated lines, shared by the field
// reader and the kernel's AdTryGetCS.
//
// Columns are separated by commas and the line ends at CR, LF or the end of the
// text. A column that begins with a double quote runs to its closing quote (or
// to the line end when there is none), keeps its commas, and comes without its
// quotes; anything between the closing quote and the next comma is skipped.
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zeqxc::detail {

inline bool IsLineEnd(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

struct Column {
    bool exists = false;
    const char* text = ""; // content, not terminated
    size_t length = 0;
    const char* next = nullptr; // start of the column after it, or the line end
    bool followed = false;      // another column follows (this one ended on a comma)
};

// What ends a run of a column's text: bit 1 ends an unquoted column (a comma
// or the line end), bit 2 a quoted one (a double quote or the line end).
// Looked up once a byte, since every column of every line read goes by here.
struct StopTable {
    unsigned char bits[256] = {};
    constexpr StopTable() {
        bits[0] = 3;
        bits[static_cast<unsigned char>('\r')] = 3;
        bits[static_cast<unsigned char>('\n')] = 3;
        bits[static_cast<unsigned char>(',')] |= 1;
        bits[static_cast<unsigned char>('"')] |= 2;
    }
};
inline constexpr StopTable kStops{};

// The first byte from `p` on that `stop` ends. Four bytes a turn: each is
// read only when the one before it did not end the run, so that the text's
// terminator (which ends every run) is never passed.
inline const char* RunTo(const char* p, unsigned char stop) {
    auto ends = [stop](char c) { return (kStops.bits[static_cast<unsigned char>(c)] & stop) != 0; };
    for (;; p += 4) {
        if (ends(p[0]))
            return p;
        if (ends(p[1]))
            return p + 1;
        if (ends(p[2]))
            return p + 2;
        if (ends(p[3]))
            return p + 3;
    }
}

// The column that starts at `p`.
[[gnu::always_inline]] inline Column ScanColumn(const char* p) {
    Column column;
    column.exists = true;
    if (*p == '"') {
        const char* begin = p + 1;
        const char* end = RunTo(begin, 2);
        column.text = begin;
        column.length = static_cast<size_t>(end - begin);
        p = *end == '"' ? RunTo(end + 1, 1) : end;
    } else {
        const char* end = RunTo(p, 1);
        column.text = p;
        column.length = static_cast<size_t>(end - p);
        p = end;
    }
    column.followed = *p == ',';
    column.next = column.followed ? p + 1 : p;
    return column;
}

// Column `n` counted from `position` (0 is the column at the position). A
// column past the end of the line does not exist.
[[gnu::always_inline]] inline Column FindColumn(const char* position, int n) {
    Column missing;
    missing.next = position;
    if (position == nullptr || n < 0)
        return missing;
    const char* p = position;
    for (int i = 0;; ++i) {
        Column column = ScanColumn(p);
        if (i == n)
            return column;
        if (!column.followed) {
            missing.next = column.next;
            return missing;
        }
        p = column.next;
    }
}

// The decimal value at the start of a column: blanks skipped, an optional
// sign, then digits. A value beyond [low, high] saturates at the bound
// reached; a column without digits gives 0.
inline int64_t ParseSaturated(const char* text, size_t length, int64_t low, int64_t high) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    const int64_t limit = negative ? -low : high;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) {
            value = limit;
            // Skip the remaining digits: the result is the bound.
            break;
        }
    }
    return negative ? -value : value;
}

} // namespace zeqxc::detail
