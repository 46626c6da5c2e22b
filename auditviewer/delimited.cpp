/*
 * Splits one delimited record into fields within a private copy of the text: ParseLine compacts
 * that copy in place and notes offsets, which GetField turns into pointers into it.
 */
#include "auditviewer/delimited.h"

#include <cstring>

namespace mxaudit {

_AD::_AD(const char* text, char delimiter) : delimiter_(delimiter) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > kMaxText) {
        refused_ = true;
        return;
    }
    // The fields are written back into this buffer, which can only shrink.
    buffer_.assign(text, text + length);
    buffer_.push_back('\0');
}

size_t _AD::ParseLine() {
    fields_.clear();
    if (refused_)
        return 0;
    // write never passes read, since each byte read stores at most one; with a comma delimiter,
    // a,"b,c" and a line feed give offsets 0 and 2.
    size_t read = 0, write = 0, start = 0;
    bool quoted = false;
    for (;;) {
        char c = buffer_[read++];
        if (c == '\0')
            break; // the field in progress is not taken
        if (c == '\r')
            continue;
        // A line feed ends the record even inside open quotes.
        bool endsRecord = c == '\n';
        if (endsRecord || (c == delimiter_ && !quoted)) {
            buffer_[write++] = '\0';
            // Fields past the limit are dropped, yet the scan runs on.
            if (fields_.size() < kMaxFields)
                fields_.push_back(start);
            start = write;
            quoted = false;
            if (endsRecord)
                break;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        buffer_[write++] = c;
    }
    return fields_.size();
}

const char* _AD::GetField(size_t i) const {
    if (i >= fields_.size())
        return nullptr;
    const char* field = buffer_.data() + fields_[i];
    return *field ? field : nullptr;
}

} // namespace mxaudit
