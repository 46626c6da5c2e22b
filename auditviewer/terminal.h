#pragma once
// What the viewer prints of a text on its terminal. A client's text (trace lines,
// object names) is of the ANSI code page and may hold any byte: it is printed in
// the terminal's character set with its control bytes escaped, so that no client
// can clear the person's screen or retitle the window. The logs keep the bytes as
// received.
#include <cstddef>
#include <string>

namespace mxaudit {

// Appends a text of the ANSI code page in the terminal's character set (the
// locale's; '?' for what it cannot show), with the control bytes (0x00 to 0x1F,
// 0x7F) and the backslash escaped as the journal escapes them: \r, \n, \\, \xHH.
void AppendPrintable(const char* text, size_t length, std::string& out);
inline void AppendPrintable(const std::string& text, std::string& out) {
    AppendPrintable(text.data(), text.size(), out);
}

// Appends a text of the viewer's own, already in the terminal's character set
// (a message, a path), with its control bytes escaped as above; a backslash stays.
void AppendControlsEscaped(const char* text, size_t length, std::string& out);

} // namespace mxaudit
