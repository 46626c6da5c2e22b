#pragma once
// Test side of the journal: for tests and tools only.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/export.h"

namespace journal::testing {

struct Event {
    std::string channel;
    std::string text; // text form of the event's fields
    const void* object = nullptr;

    std::string Line() const { return channel + " " + text; }
};

// Forgets every event and resets the count.
QX_EXPORT void Clear();
QX_EXPORT std::vector<Event> Events();
// The events kept since the last Clear or Take, taken out of the journal (the
// count stays): a long-running reader holds each event once.
QX_EXPORT std::vector<Event> Take();
// The events of one channel, as their texts.
QX_EXPORT std::vector<std::string> Texts(const std::string& channel);
// Text form of the whole journal: one event a line, each ended by '\n'.
QX_EXPORT std::string Text();
// In counting mode events are counted and their text is not kept (benchmarks).
QX_EXPORT void SetCounting(bool counting);
// Every event recorded since the last Clear, kept or counted.
QX_EXPORT size_t Count();

} // namespace journal::testing
