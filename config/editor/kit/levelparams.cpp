/*
 * Parses, converts and checks the level-parameter texts, and holds the text helpers that forms use
 * for names, unquoted columns and messages. LevelParamText gives the numeric fields an index,
 * which the conversion and the search for an invalid text both loop over, and ParseParamWord
 * decides for both what counts as a number. The text helpers keep no state and work only on the
 * buffers they are passed.
 */
#include "config/editor/kit/levelparams.h"

#include <cstdio>
#include <cstring>

#include "config/model/checks/commdat_checks.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/sharedops.h"
#include "host/Kbt/kbt.h"
#include "platform/base/format.h"

char* LevelParamText(LevelParams& params, int i) {
    char* texts[kLevelParamTexts] = {
        params.niv1_1,  params.niv1_2,  params.niv1_3,   params.niv1_4,  params.niv1_5,
        params.niv2_1,  params.niv2_2,  params.niv2_3,   params.niv2_4,  params.niv2_5,
        params.routage, params.paraspe, params.specifiq, params.par_niv2};
    return (i >= 0 && i < kLevelParamTexts) ? texts[i] : nullptr;
}

bool ParseParamWord(const char* text, int radix, uint16_t& value) {
    if (text == nullptr || text[0] == '\0')
        return false;
    // Reading stops at the first character that is not a digit of the radix, so "1F" parses as 31
    // in hexadecimal but is refused in decimal, where the text does not end after the "1".
    const Digits digits = ReadDigits(text, radix == kRadixHexadecimal ? 16 : 10, 0x10000);
    if (text[digits.length] != '\0' || digits.value > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(digits.value);
    return true;
}

void ConvertLevelParams(LevelParams& params, int from, int to) {
    if (from == to)
        return;
    for (int i = 0; i < kLevelParamTexts; ++i) {
        char* text = LevelParamText(params, i);
        uint16_t value = 0;
        // Empty texts fail to parse as well, so they stay empty instead of turning into "0".
        if (!ParseParamWord(text, from, value))
            continue;
        // The size of niv1_1 bounds the write into each numeric text, so none of them may be
        // smaller. Decimal is the longer form: "ffff" becomes "65535", six bytes with the
        // terminator.
        std::snprintf(text, sizeof params.niv1_1, to == kRadixHexadecimal ? "%x" : "%u",
                      static_cast<unsigned>(value));
    }
}

int FindInvalidLevelParam(const LevelParams& params, int radix) {
    // The const is cast away only to reuse LevelParamText; the texts are read, not written.
    LevelParams& texts = const_cast<LevelParams&>(params);
    for (int i = 0; i < kLevelParamTexts; ++i) {
        const char* text = LevelParamText(texts, i);
        uint16_t value = 0;
        if (text[0] != '\0' && !ParseParamWord(text, radix, value))
            return i;
    }
    return -1;
}

void ShowMessageId(int message, int interactive, CWnd* window) {
    ShowError(message, interactive, window);
}

void TakeElementName(const char* typed, int limit, char* name) {
    size_t length = 0;
    if (typed != nullptr)
        while (length < static_cast<size_t>(limit) && typed[length] != '\0')
            ++length;
    if (length > 0)
        std::memcpy(name, typed, length);
    name[length] = '\0';
}

bool IsElementNameAllowed(const char* name, int limit, bool strictNames) {
    if (RefusedNameCharacter(name) != 0)
        return false;
    if (!strictNames)
        return true;
    char pattern[40];
    // A limit of 8 gives "^[a-zA-Z0-9_]{1,8}$", which also refuses an empty name.
    plat::FormatTo(pattern, sizeof pattern, "^[a-zA-Z0-9_]{1,%d}$", limit);
    return IsMatchRegularExpression(pattern, name);
}

bool HasControlCharacter(const char* text) {
    if (text == nullptr)
        return false;
    // Bytes are read as unsigned: with a signed char, accented letters from 0x80 up would be
    // negative and pass for control characters.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        if (*p < 0x20 || *p == 0x7F)
            return true;
    return false;
}

bool FitsUnquotedColumn(const char* text) {
    return text == nullptr || (std::strpbrk(text, ",\"") == nullptr && !HasControlCharacter(text));
}

void ComposeWithName(char* buffer, size_t size, const char* format, const char* name) {
    if (buffer == nullptr || size == 0)
        return;
    size_t out = 0;
    bool placed = false;
    auto put = [&](char c) {
        // One byte is held back for the terminator, so a size of 1 yields an empty text.
        if (out + 1 < size)
            buffer[out++] = c;
    };
    for (const char* p = format ? format : ""; *p != '\0'; ++p) {
        // "Delete %s (%s)?" with the name "N1" gives "Delete N1 (%s)?". The name is copied
        // character by character and not scanned, so a "%s" inside it stays as typed.
        if (!placed && p[0] == '%' && p[1] == 's') {
            for (const char* n = name ? name : ""; *n != '\0'; ++n)
                put(*n);
            placed = true;
            ++p;
        } else {
            put(*p);
        }
    }
    buffer[out] = '\0';
}
