#pragma once
// The product's comma-separated field reader. Column 0 is the keyword; columns
// are numbered from the position given. The column rule is in columns.h: a
// quoted column keeps its commas and comes without its quotes; columns end at
// a comma, CR, LF or the end of the text.
//
// A missing column reads as 0 or as an empty text. Numbers are decimal; a value
// too large for its type gives the type's largest value (the smallest for a
// negative signed value), and a negative value read as unsigned gives 0.
#include <cstdint>

#include "platform/base/export.h"

// Whether column 0 of the line is exactly `keyword`.
QX_EXPORT bool AdIsMark(const char* line, const char* keyword);
// Column `n` from `position` as a signed 32-bit integer. When `next` is given it
// is set to the start of the column after the one read (the line end when none).
QX_EXPORT int AdGetI(const char* position, int n, const char** next = nullptr);
// The same, unsigned 32-bit.
QX_EXPORT uint32_t AdGetL(const char* position, int n, const char** next = nullptr);
QX_EXPORT uint32_t AdGetU(const char* position, int n, const char** next = nullptr);
// Copies at most `max` characters of column `n` and a terminator into
// `destination` (max + 1 bytes). Returns the destination.
QX_EXPORT char* AdGetPS(const char* position, int n, int max, char* destination,
                        const char** next = nullptr);
// The start of the line after the one at `position` (the character after its
// LF), or null when there is none.
QX_EXPORT const char* AdNext(const char* position);
inline char* AdNext(char* position) {
    return const_cast<char*>(AdNext(static_cast<const char*>(position)));
}
