#pragma once
// Test side of the journal: for tests and tools only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/export.h"

namespace journal::testing {

struct Event {
    std::string channel;
    std::string text; // text form of the event's fields
    const void* object = nullptr;

    std::string Line() const { return channel + " " + text; }
};

// Events in their text form, one after another in one text: each event's
// line "<channel> <text>\n", and where it begins.
struct Lines {
    struct Entry {
        size_t start = 0;       // of the line, in `text`
        size_t channelSize = 0; // the channel's length; a blank follows it
        size_t textSize = 0;    // the text's length; a '\n' follows it
        const void* object = nullptr;
    };
    std::string text;
    std::vector<Entry> entries;

    size_t Size() const { return entries.size(); }
    std::string_view Channel(size_t i) const {
        return std::string_view(text).substr(entries[i].start, entries[i].channelSize);
    }
    std::string_view Text(size_t i) const {
        return std::string_view(text).substr(entries[i].start + entries[i].channelSize + 1,
                                             entries[i].textSize);
    }
    // The lines of events first to end - 1, each with its '\n'.
    std::string_view Range(size_t first, size_t end) const {
        if (first >= end)
            return {};
        size_t stop = entries[end - 1].start + entries[end - 1].channelSize + 1 +
                      entries[end - 1].textSize + 1;
        return std::string_view(text).substr(entries[first].start, stop - entries[first].start);
    }
    void Clear() {
        text.clear();
        entries.clear();
    }
};

// Forgets every event and resets the count.
QX_EXPORT void Clear();
QX_EXPORT std::vector<Event> Events();
// A reader of the events as they come (a tool that prints them). From
// SetReader on, the events kept so far and then each event as it is recorded
// are handed to `read`, under the journal's lock, and are not kept: the
// journal stays small however long the run. `read` records nothing itself.
// A null `read` has the events kept again.
// With `batchBytes`, the events are handed on together once their lines
// reach that many bytes, and on Deliver: a reader that writes them out then
// makes one write a batch instead of one an event. Events waiting for their
// batch go to the reader that was set when they were recorded, also when
// SetReader changes it.
using Reader = void (*)(const Lines& events, void* context);
QX_EXPORT void SetReader(Reader read, void* context, size_t batchBytes = 0);
// Hands the events waiting for their batch to the reader now.
QX_EXPORT void Deliver();
// The events of one channel, as their texts.
QX_EXPORT std::vector<std::string> Texts(const std::string& channel);
// Text form of the whole journal: one event a line, each ended by '\n'.
QX_EXPORT std::string Text();
// In counting mode events are counted and their text is not kept (benchmarks).
QX_EXPORT void SetCounting(bool counting);
// With recording off the journal takes nothing: an event is neither kept,
// counted nor handed to a reader, as in a host that has no journal
// (benchmarks of the library's own cost).
QX_EXPORT void SetRecording(bool recording);
// Every event recorded since the last Clear, kept or counted.
QX_EXPORT size_t Count();

} // namespace journal::testing
