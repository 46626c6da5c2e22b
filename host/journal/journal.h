#pragma once
// The journal: one ordered, thread-safe record per process of everything the
// configuration side sends out through the host libraries (command lines, shared
// configuration calls, error-log entries, traces, message boxes, system
// variables). Each event has a channel and a text; its text form is
// "<channel> <text>", with CR, LF, backslash and bytes outside printable ASCII
// escaped C-style.
//
// An event's text is built from fields one blank apart: words (numbers,
// keywords) as they stand, free texts escaped, and, when an event carries two
// free texts, each between double quotes with \" inside.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/export.h"

namespace journal {

// Escapes CR, LF, backslash and bytes outside 0x20..0x7E (\r, \n, \\, \xHH).
QX_EXPORT std::string Escape(std::string_view text);
// Escape, with double quotes around and \" for a quote inside.
QX_EXPORT std::string Quote(std::string_view text);
// Reverses Escape and Quote's escapes (and reads \t): false on a malformed
// escape (an unknown letter, a cut or non-hexadecimal \x).
QX_EXPORT bool Unescape(std::string_view text, std::string& out);

// The same fields appended to a text being built: an escaped text, a quoted
// one, a whole number, and a real with 17 significant digits (as "%.17g").
QX_EXPORT void AppendEscaped(std::string& out, std::string_view text);
QX_EXPORT void AppendQuoted(std::string& out, std::string_view text);
QX_EXPORT void AppendNumber(std::string& out, long long value);
QX_EXPORT void AppendReal(std::string& out, double value);

// Records one event. `text` is the event's text in its text form (built with
// Escape and Quote). `object` is what the text leaves out (a window, an
// element), kept for tests; it is never dereferenced.
QX_EXPORT void Record(std::string_view channel, std::string_view text,
                      const void* object = nullptr);

// False when the journal only counts its events (benchmarks): a text would be
// dropped unread.
QX_EXPORT bool Keeping();

// Records one event whose text `build(out)` appends to an empty text of the
// journal's, so that the event is built without a string of its own.
using AppendText = void (*)(std::string& out, void* build);
QX_EXPORT void RecordAppended(std::string_view channel, AppendText append, void* build,
                              const void* object);

// Records one event whose text `build()` returns, or that `build(out)`
// appends, building it only when the journal keeps texts; otherwise the event
// is counted alone.
template <class Build>
void RecordBuilt(std::string_view channel, Build build, const void* object = nullptr) {
    if constexpr (std::is_invocable_v<Build&, std::string&>) {
        RecordAppended(
            channel, [](std::string& out, void* b) { (*static_cast<Build*>(b))(out); }, &build,
            object);
    } else if (Keeping()) {
        Record(channel, build(), object);
    } else {
        Record(channel, std::string_view(), object);
    }
}

} // namespace journal
