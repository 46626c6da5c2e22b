// The toolbox library's stand-in: the match is the system's POSIX extended
// regular expressions, held to the whole text.
#include "host/Kbt/kbt.h"

#include <regex.h>

#include <cstring>

extern "C" bool IsMatchRegularExpression(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr)
        return false;
    regex_t compiled;
    if (regcomp(&compiled, pattern, REG_EXTENDED) != 0)
        return false;
    // The leftmost match is the longest there: the whole text matches when it
    // starts at the first byte and ends at the last.
    regmatch_t match;
    const bool whole = regexec(&compiled, text, 1, &match, 0) == 0 && match.rm_so == 0 &&
                       static_cast<size_t>(match.rm_eo) == std::strlen(text);
    regfree(&compiled);
    return whole;
}
