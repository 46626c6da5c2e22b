#pragma once
// _AD, the reader of delimited lines: splits one record into fields.
#include <cstddef>
#include <vector>

namespace mxaudit {

class _AD {
public:
    static constexpr size_t kMaxText = 51199;
    static constexpr size_t kMaxFields = 256;

    // Copies the text; a text longer than kMaxText is refused and yields no fields.
    _AD(const char* text, char delimiter);

    // Scans the text: a double quote outside quotes opens a quoted field (the quotes
    // are removed), the delimiter outside quotes ends a field, a carriage return is
    // removed, a line feed ends the field and the record. The end of the text ends
    // the scan, and the field in progress is not taken. Returns the field count.
    size_t ParseLine();
    // Field i, or null when there is none or it is empty.
    const char* GetField(size_t i) const;
    size_t FieldCount() const { return fields_.size(); }

private:
    std::vector<char> buffer_;
    std::vector<size_t> fields_; // offsets of the fields' starts in buffer_
    char delimiter_;
    bool refused_ = false;
};

} // namespace mxaudit
