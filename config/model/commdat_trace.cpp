// Trace form of COMM.DAT lines.
#include "config/model/commdat_trace.h"

#include <cstring>

#include "config/model/commdat_lines.h"
#include "host/zeqxc/zeqxc.h"

namespace {

// Start and length of column n (columns before the comment hold no quotes).
bool FindPlainColumn(const std::string& line, int n, size_t& start, size_t& length) {
    // Skipping n commas makes the column count start at 0, so column 19 begins after the
    // nineteenth comma; a line with fewer commas gives false and leaves `start` and `length`
    // unset.
    size_t at = 0;
    for (int k = 0; k < n; ++k) {
        size_t comma = line.find(',', at);
        if (comma == std::string::npos)
            return false;
        at = comma + 1;
    }
    // Stopping at CR or LF too keeps the line ending out of the last column, so a replacement
    // leaves it in place.
    size_t end = line.find_first_of(",\r\n", at);
    start = at;
    length = (end == std::string::npos ? line.size() : end) - at;
    return true;
}

} // namespace

std::string TraceFormOfLine(const char* line, uint16_t eqtProtocol) {
    if (line == nullptr)
        return "";
    std::string text = line;
    if (ClassifyLine(line) == LineKind::Network && AdGetU(line, 4) == 302) {
        size_t start, length;
        if (FindPlainColumn(text, 19, start, length) && length > 0)
            text.replace(start, length, kPasswordMask);
    }
    if (ClassifyLine(line) == LineKind::Eqt && eqtProtocol == 300) {
        size_t start, length;
        if (FindPlainColumn(text, 19, start, length)) {
            size_t at = start;
            // Steps past seven '#' inside the column: in "a#b#c#d#e#f#g#h" `at` ends on "h". A '#'
            // found beyond the column belongs to a later one and ends the search with npos.
            for (int k = 0; k < 7 && at != std::string::npos; ++k) {
                at = text.find('#', at);
                if (at != std::string::npos && at < start + length)
                    ++at;
                else
                    at = std::string::npos;
            }
            if (at != std::string::npos && at < start + length)
                text.replace(at, start + length - at, kPasswordMask);
        }
    }
    return text;
}
