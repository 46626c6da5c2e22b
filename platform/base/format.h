#pragma once
// Bounded text helpers: printf-style formatting into a caller's buffer or a
// string, cut at the bound and always terminated, a bounded copy, and the value
// of a hexadecimal digit.
#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/base/export.h"

namespace plat {

// Formats into a caller's buffer of `size` bytes, always terminated, cut when too
// long. Returns the number of characters written (without the terminator).
QX_EXPORT size_t FormatTo(char* buffer, size_t size, const char* format, ...) QX_PRINTF(3, 4);
QX_EXPORT size_t FormatToV(char* buffer, size_t size, const char* format, va_list args);

// Formats into a string of at most `maxLength` characters; longer output is cut.
QX_EXPORT std::string FormatBounded(size_t maxLength, const char* format, ...) QX_PRINTF(2, 3);
QX_EXPORT std::string FormatBoundedV(size_t maxLength, const char* format, va_list args);

// The value of a hexadecimal digit (either case), or -1 for any other character.
constexpr int HexDigitValue(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// Copies text into a buffer of `size` bytes, terminated and cut to fit.
QX_EXPORT size_t CopyTo(char* buffer, size_t size, const char* text);

} // namespace plat
