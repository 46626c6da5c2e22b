// Password masking of COMM.DAT lines.
#include "config/model/commdat_codec/commdat_mask.h"

namespace {

// Start and length of column n (columns before the comment hold no quotes).
bool FindPlainColumn(const std::string& line, int n, size_t& start, size_t& length) {
    size_t at = 0;
    // Each comma passed moves `at` to the next column's first character, so column 19 needs
    // nineteen commas before it.
    for (int k = 0; k < n; ++k) {
        size_t comma = line.find(',', at);
        if (comma == std::string::npos)
            return false;
        at = comma + 1;
    }
    // Stopping at CR or LF keeps the line ending out of the length, so that a replace leaves it in
    // place.
    size_t end = line.find_first_of(",\r\n", at);
    start = at;
    length = (end == std::string::npos ? line.size() : end) - at;
    return true;
}

} // namespace

bool MaskNetworkPassword(std::string& line) {
    size_t start, length;
    if (!FindPlainColumn(line, 19, start, length) || length == 0)
        return false;
    line.replace(start, length, kPasswordMask);
    return true;
}

bool MaskEqtPassword(std::string& line) {
    size_t start, length;
    if (!FindPlainColumn(line, 19, start, length))
        return false;
    size_t at = start;
    for (int k = 0; k < 7; ++k) {
        at = line.find('#', at);
        // The search runs on into later columns, so a '#' beyond column 19 counts as missing.
        if (at == std::string::npos || at >= start + length)
            return false;
        ++at;
    }
    if (at >= start + length)
        return false;
    // Cuts to the column's end, so that a password holding a '#' is masked whole:
    // 1#2#3#4#5#6#7#a#b becomes 1#2#3#4#5#6#7#********.
    line.replace(at, start + length - at, kPasswordMask);
    return true;
}
