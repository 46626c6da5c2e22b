/*
 * Expands a printf-like format into a fixed buffer, checking each conversion against the kind of
 * the argument it would take. The format is read once, left to right: plain runs are copied, and
 * each directive is parsed into its parts and then either rebuilt for the stored argument type and
 * handed to snprintf, or copied as text. The rebuilt directive, not the one in the format, is what
 * snprintf sees, so its type agrees with the value passed.
 */
#include "config/model/context/msgformat.h"

#include "config/model/context/boundedtext.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Out = BoundedText;

// strchr also finds the terminator, so c must not be '\0'; FormatMessage leaves its loop on that
// character before it asks.
bool IsIntegerConversion(char c) {
    return std::strchr("diuxXoc", c) != nullptr;
}
bool IsDoubleConversion(char c) {
    return std::strchr("fFeEgG", c) != nullptr;
}

} // namespace

size_t FormatMessage(char* buffer, size_t size, const char* format,
                     std::initializer_list<MsgArg> args) {
    if (buffer == nullptr || size == 0)
        return 0;
    // Terminated before the format is tested, so a null format leaves an empty string.
    buffer[0] = '\0';
    Out out(buffer, size);
    if (format == nullptr)
        return 0;
    std::vector<MsgArg> queue(args);
    size_t next = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            size_t n = q ? static_cast<size_t>(q - p) : std::strlen(p);
            out.Append(p, n);
            p += n;
            continue;
        }
        if (p[1] == '%') {
            out.Append("%", 1);
            p += 2;
            continue;
        }
        // Parse one conversion: flags, width, precision, length, letter.
        const char* start = p++;
        // The test of *p comes first because strchr would match the terminator and run past the
        // end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // A '*' width is not parsed: in "%*d" the '*' becomes the conversion letter, matches
        // nothing and is copied.
        const char* lengthStart = p;
        while (*p == 'l' || *p == 'h')
            ++p;
        size_t lengthChars = static_cast<size_t>(p - lengthStart);
        char conversion = *p;
        // The format ends inside a directive, as in "50%": the tail is written as it stands.
        if (conversion == '\0') {
            out.Append(start, static_cast<size_t>(p - start));
            break;
        }
        ++p;
        const size_t directiveLength = static_cast<size_t>(p - start);
        if (next < queue.size() && lengthChars <= 2 && conversion != 'n') {
            const MsgArg& arg = queue[next];
            // The directive without its length letters, re-typed for the argument.
            std::string directive(start, static_cast<size_t>(lengthStart - start));
            // Written straight into what is left of the output, so that no
            // width can make it larger than the buffer.
            std::string piece(out.Room() + 1, '\0');
            int n = -1;
            if (IsIntegerConversion(conversion) && arg.kind == MsgArg::Kind::Integer) {
                if (conversion == 'c') {
                    directive += 'c';
                    n = std::snprintf(piece.data(), piece.size(), directive.c_str(),
                                      static_cast<int>(arg.integer));
                } else {
                    // The value is stored as long long, so "%d", "%hd" and "%ld" all become
                    // "%lld".
                    directive += "ll";
                    directive += conversion;
                    n = std::snprintf(piece.data(), piece.size(), directive.c_str(), arg.integer);
                }
            } else if (IsDoubleConversion(conversion) && arg.kind == MsgArg::Kind::Double &&
                       lengthChars == 0) {
                directive += conversion;
                n = std::snprintf(piece.data(), piece.size(), directive.c_str(), arg.real);
            } else if (conversion == 's' && arg.kind == MsgArg::Kind::Text && lengthChars == 0) {
                directive += 's';
                n = std::snprintf(piece.data(), piece.size(), directive.c_str(), arg.text);
            }
            if (n >= 0) {
                // snprintf returns the length it wanted, which may exceed the piece, so the length
                // really written is measured.
                out.Append(piece.c_str(), std::strlen(piece.c_str()));
                ++next;
                continue;
            }
        }
        // Reached on a mismatch or a failed snprintf, with next unchanged: "%d %s" given only the
        // text "ab" yields "%d ab".
        out.Append(start, directiveLength);
    }
    return out.Length();
}
