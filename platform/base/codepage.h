#pragma once
// Conversions between the OEM code page (850), used by the project files and the
// error log, and the ANSI code page (Windows-1252), used for all text inside.
// A character with no counterpart becomes '?'.
#include <cstddef>
#include <string>

#include "platform/base/export.h"

namespace plat {

QX_EXPORT unsigned char OemToAnsiChar(unsigned char c);
QX_EXPORT unsigned char AnsiToOemChar(unsigned char c);

// False for the OEM bytes that the ANSI code page has no character for (the
// box-drawing and other symbols): OemToAnsiChar makes them '?'.
QX_EXPORT bool OemCharHasAnsi(unsigned char c);

// False for the ANSI characters that the OEM code page lacks (the euro sign,
// typographic quotes and dashes...): AnsiToOemChar makes them '?'.
QX_EXPORT bool AnsiCharSurvivesOem(unsigned char c);
// The first character of a zero-terminated ANSI text that would not come back
// unchanged from the OEM code page, or null when there is none.
QX_EXPORT const char* FindAnsiCharLostInOem(const char* text);

// In place, over a zero-terminated text.
QX_EXPORT void OemToAnsiInPlace(char* text);
QX_EXPORT void AnsiToOemInPlace(char* text);
// Copying, over `length` bytes (the output has the same length).
QX_EXPORT void OemToAnsi(const char* in, char* out, size_t length);
QX_EXPORT void AnsiToOem(const char* in, char* out, size_t length);
QX_EXPORT std::string OemToAnsi(const std::string& text);
QX_EXPORT std::string AnsiToOem(const std::string& text);

// Windows-1252 byte to its Unicode code point, and back ('?' when none).
QX_EXPORT char32_t AnsiToUnicode(unsigned char c);
QX_EXPORT unsigned char UnicodeToAnsi(char32_t c);

} // namespace plat
