/*
 * Both functions append to the caller's string without clearing it. They scan for a run of bytes
 * that need no change, copy the run in one append, deal with the single byte that stopped it, and
 * start again after that byte. An empty text appends nothing.
 */
#include "auditviewer/terminal.h"

#include <climits>
#include <cwchar>

#include "platform/base/codepage.h"

namespace mxaudit {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void AppendEscape(unsigned char c, std::string& out) {
    switch (c) {
    case '\r':
        out += "\\r";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\\':
        out += "\\\\";
        break;
    default: {
        // The two hex digits are the byte's high and low halves: 0x1B gives \x1B. The array has no
        // terminating zero, so the append passes its size.
        const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
    }
    }
}

} // namespace

void AppendPrintable(const char* text, size_t length, std::string& out) {
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    size_t i = 0;
    while (i < length) {
        // A run of printable ASCII goes out as it stands, in one append.
        size_t run = i;
        while (run < length) {
            auto c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c >= 0x7F || c == '\\')
                break;
            ++run;
        }
        out.append(text + i, run - i);
        if (run == length)
            break;
        auto c = static_cast<unsigned char>(text[run]);
        i = run + 1;
        // Below 0x80, only control bytes, 0x7F and the backslash can stop a run.
        if (c < 0x80) {
            AppendEscape(c, out);
            continue;
        }
        // Windows-1252 has no control character above 0x7F: its unassigned bytes
        // give '?'.
        char32_t code = plat::AnsiToUnicode(c);
        size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
        if (n == static_cast<size_t>(-1)) {
            out += '?';
            // After a failed conversion the state is unspecified, so the next character starts
            // from a fresh one.
            state = {};
        } else {
            out.append(bytes, n);
        }
    }
}

void AppendControlsEscaped(const char* text, size_t length, std::string& out) {
    size_t i = 0;
    while (i < length) {
        size_t run = i;
        while (run < length && !IsControl(static_cast<unsigned char>(text[run])))
            ++run;
        out.append(text + i, run - i);
        if (run == length)
            break;
        AppendEscape(static_cast<unsigned char>(text[run]), out);
        i = run + 1;
    }
}

} // namespace mxaudit
