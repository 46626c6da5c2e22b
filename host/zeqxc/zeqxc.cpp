/*
 * Reads single columns of comma-separated lines as signed numbers, unsigned numbers or copied
 * strings. The readers go through Read, which also hands back where the next column starts, so a
 * caller can go on from there with n = 0 instead of scanning the line again. A missing column
 * reads as 0 or as an empty string. AdIsMark compares a line's first column with a keyword, and
 * AdNext moves on to the following line.
 */
#include "host/zeqxc/zeqxc.h"

#include <cstring>

#include "host/zeqxc/columns.h"

using zeqxc::detail::Column;
using zeqxc::detail::FindColumn;
using zeqxc::detail::ParseSaturated;
using zeqxc::detail::ScanColumn;

namespace {

// Inlined into each reader, so that the column stays in registers.
[[gnu::always_inline]] inline Column Read(const char* position, int n, const char** next) {
    // Column 0 is the one at the position: most reads ask for it.
    Column column = n == 0 && position != nullptr ? ScanColumn(position) : FindColumn(position, n);
    if (next != nullptr && position != nullptr)
        *next = column.next;
    return column;
}

} // namespace

bool AdIsMark(const char* line, const char* keyword) {
    if (line == nullptr || keyword == nullptr)
        return false;
    Column column = FindColumn(line, 0);
    return column.length == std::strlen(keyword) &&
           std::memcmp(column.text, keyword, column.length) == 0;
}

int AdGetI(const char* position, int n, const char** next) {
    Column column = Read(position, n, next);
    if (!column.exists)
        return 0;
    return static_cast<int>(ParseSaturated(column.text, column.length, INT32_MIN, INT32_MAX));
}

uint32_t AdGetL(const char* position, int n, const char** next) {
    Column column = Read(position, n, next);
    if (!column.exists)
        return 0;
    // The lower bound of 0 turns "-5" into 0, and "5000000000" stops at 4294967295.
    return static_cast<uint32_t>(ParseSaturated(column.text, column.length, 0, UINT32_MAX));
}

uint32_t AdGetU(const char* position, int n, const char** next) {
    return AdGetL(position, n, next);
}

// The destination needs max + 1 bytes, as the terminator is not counted in max: with max 3,
// "ABCDE" is stored as "ABC".
char* AdGetPS(const char* position, int n, int max, char* destination, const char** next) {
    Column column = Read(position, n, next);
    if (destination == nullptr)
        return nullptr;
    size_t length = column.exists ? column.length : 0;
    size_t limit = max > 0 ? static_cast<size_t>(max) : 0;
    if (length > limit)
        length = limit;
    // Most columns are a few characters: copied here rather than by a call.
    if (length <= 16) {
        for (size_t k = 0; k < length; ++k)
            destination[k] = column.text[k];
    } else {
        std::memcpy(destination, column.text, length);
    }
    destination[length] = '\0';
    return destination;
}

const char* AdNext(const char* position) {
    if (position == nullptr)
        return nullptr;
    const char* lf = std::strchr(position, '\n');
    // A line feed at the very end of the text does not start another line.
    if (lf == nullptr || lf[1] == '\0')
        return nullptr;
    return lf + 1;
}
