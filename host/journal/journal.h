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

#include "platform/base/export.h"

namespace journal {

// Escapes CR, LF, backslash and bytes outside 0x20..0x7E (\r, \n, \\, \xHH).
QX_EXPORT std::string Escape(std::string_view text);
// Escape, with double quotes around and \" for a quote inside.
QX_EXPORT std::string Quote(std::string_view text);
// Reverses Escape and Quote's escapes (and reads \t): false on a malformed
// escape (an unknown letter, a cut or non-hexadecimal \x).
QX_EXPORT bool Unescape(std::string_view text, std::string& out);

// Records one event. `text` is the event's text in its text form (built with
// Escape and Quote). `object` is what the text leaves out (a window, an
// element), kept for tests; it is never dereferenced.
QX_EXPORT void Record(std::string_view channel, std::string text, const void* object = nullptr);

// False when the journal only counts its events (benchmarks): a text would be
// dropped unread.
QX_EXPORT bool Keeping();

// Records one event whose text `build()` returns, building it only when the
// journal keeps texts; otherwise the event is counted alone.
template <class Build>
void RecordBuilt(std::string_view channel, Build build, const void* object = nullptr) {
    if (Keeping())
        Record(channel, build(), object);
    else
        Record(channel, std::string(), object);
}

} // namespace journal
