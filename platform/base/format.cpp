/*
 * Formats and copies text into bounded memory. The variadic functions only open a va_list and pass
 * it to their V counterparts, which cut the text at the bound; FormatToV and CopyTo return the
 * length really stored.
 */
#include "platform/base/format.h"

#include <cstdio>
#include <cstring>

namespace plat {

size_t FormatToV(char* buffer, size_t size, const char* format, va_list args) {
    if (buffer == nullptr || size == 0)
        return 0;
    int n = std::vsnprintf(buffer, size, format, args);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf reports the uncut length: a 10-character result with size 8 gives n = 10, and 7 is
    // returned.
    return static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size - 1;
}

size_t FormatTo(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = FormatToV(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string FormatBoundedV(size_t maxLength, const char* format, va_list args) {
    va_list copy;
    // Measuring uses up its va_list, so it works on a copy and leaves args for the second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return std::string();
    size_t length = static_cast<size_t>(needed);
    if (length > maxLength)
        length = maxLength;
    std::string out(length, '\0');
    // The extra byte is the terminator, which lands on the string's own one at out[length].
    std::vsnprintf(out.data(), length + 1, format, args);
    return out;
}

std::string FormatBounded(size_t maxLength, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatBoundedV(maxLength, format, args);
    va_end(args);
    return out;
}

size_t CopyTo(char* buffer, size_t size, const char* text) {
    if (buffer == nullptr || size == 0)
        return 0;
    if (text == nullptr)
        text = "";
    size_t n = std::strlen(text);
    if (n >= size)
        n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return n;
}

} // namespace plat
