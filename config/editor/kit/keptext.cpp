/*
 * Chooses between the stored text and the edit's text by testing whether a full edit still matches
 * the start of the stored one.
 */
#include "config/editor/kit/keptext.h"

#include <cstring>

std::string_view KeptText(std::string_view stored, const char* shown, size_t size) {
    const std::string_view typed(shown, strnlen(shown, size - 1));
    // With size 5 and stored "ABCDEFG", an edit showing "ABCD" returns "ABCDEFG", while "ABCX" or
    // "ABC" returns what is shown.
    if (typed.size() == size - 1 && stored.size() > typed.size() &&
        stored.substr(0, typed.size()) == typed)
        return stored;
    return typed;
}
