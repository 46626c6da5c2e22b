/*
 * Turns the text of a KNX attribute into a ParsedAttribute. ParseAttributeText cuts the text at
 * its "#" signs, reads an element form if there is one, then hands the address to
 * ParseGroupAddress and the type to LookupValueType. A bad element index or address ends the parse
 * early with its flag set and the key still empty, so both flags must be looked at before the
 * other fields are used. GroupKey and the case helpers also serve the dispatcher and the
 * configuration changes, which must build keys and names in the same way.
 */
#include "knxmanager/attribute.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <strings.h>

namespace knx {

namespace {

struct TypeRow {
    const char* text;
    int32_t type;
    double rawLow;
    double rawHigh;
};

constexpr TypeRow kTypes[] = {
    {"B1", kTypeB1, 0, 0},
    {"B2", kTypeB2, 0, 0},
    {"F16", kTypeF16, 0, 0},
    {"F32", kTypeF32, 0, 0},
    {"N2", kTypeN2, 0, 0},
    {"N8", kTypeN8, 0, 0},
    {"U8", kTypeU8, 0, 255},
    {"U16", kTypeU16, 0, 65535},
    {"U32", kTypeU32, 0, 4294967295.0},
    {"V8", kTypeV8, 0, 0},
    {"V16", kTypeV16, -32768, 32767},
    {"V32", kTypeV32, 0, 0},
    {"r2U6", kTypeR2U6, 0, 0},
    {"xV16", kTypeXV16, -32768, 32767},
    {"xF16", kTypeXF16, 0, 0},
};

bool IsSpace(char c) {
    return c == ' ';
}
bool IsWhite(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

template <typename Pred> std::string_view Trim(std::string_view s, Pred pred) {
    while (!s.empty() && pred(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && pred(s.back()))
        s.remove_suffix(1);
    return s;
}

// Takes the text up to the next "#" off `rest`; with no "#" left, all of it.
std::string_view TakeField(std::string_view& rest) {
    const size_t hash = rest.find('#');
    std::string_view field = rest.substr(0, hash);
    rest = hash == std::string_view::npos ? std::string_view() : rest.substr(hash + 1);
    return field;
}

uint16_t Keep16(int32_t n) {
    return static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFFu);
}

int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

ValueTypeInfo LookupValueType(std::string_view text, bool elementForm) {
    for (const TypeRow& row : kTypes) {
        if (!EqualsNoCase(text, row.text))
            continue;
        // A lower-case "xv16" written as a plain type matches its row, as case is ignored, but is
        // refused here: these codes belong to elements, which need a count and an index.
        if (IsElementType(row.type) && !elementForm)
            return {};
        return {row.type, row.rawLow, row.rawHigh};
    }
    return {};
}

const char* ValueTypeText(int32_t type) {
    for (const TypeRow& row : kTypes)
        if (row.type == type)
            return row.text;
    return "";
}

int32_t LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhite(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is 2147483648, one above INT32_MAX, so that a minus sign can still reach
        // INT32_MIN. Cutting back after each digit also keeps the 64-bit product from overflowing,
        // however long the text is.
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1; // saturated; stays there
    }
    if (negative)
        return static_cast<int32_t>(-value); // down to INT32_MIN
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

std::optional<uint16_t> ParseGroupAddress(std::string_view text) {
    // Each level is read as a whole number and must fit its bits: masked, a level
    // out of range would name another group.
    auto level = [](std::string_view t, int32_t most) -> std::optional<uint32_t> {
        const int32_t n = LeadingNumber(t);
        if (n < 0 || n > most)
            return std::nullopt;
        return static_cast<uint32_t>(n);
    };
    const size_t first = text.find('/');
    if (first == std::string_view::npos) {
        const auto number = level(text, 65535);
        return number ? std::optional<uint16_t>(static_cast<uint16_t>(*number)) : std::nullopt;
    }
    const auto a = level(text, 31);
    std::string_view rest = text.substr(first + 1);
    const size_t second = rest.find('/');
    if (second == std::string_view::npos) {
        const auto b = level(rest, 2047);
        if (!a || !b)
            return std::nullopt;
        // For "1/515" this gives 1 * 2048 + 515 = 2563, the same group as "1/2/3".
        return static_cast<uint16_t>(*a * 2048u + *b);
    }
    const auto b = level(rest, 7);
    const auto c = level(rest.substr(second + 1), 255);
    if (!a || !b || !c)
        return std::nullopt;
    // The levels take 5, 3 and 8 bits: "1/2/3" gives 2048 + 512 + 3 = 2563.
    return static_cast<uint16_t>(*a * 2048u + *b * 256u + *c);
}

ParsedAttribute ParseAttributeText(std::string_view text) {
    ParsedAttribute out;
    // What stands before the first "#" is skipped unread; OnConfigChange and CreateDispatcher
    // match the "KNX#" before they make a variable. For "KNX#line1#1/2/3#U8#WR60" the fields are
    // "line1", "1/2/3" and "U8", and the options are "WR60".
    const size_t hash = text.find('#');
    std::string_view rest =
        hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
    std::string_view field1 = TakeField(rest);
    std::string_view field2 = TakeField(rest);
    std::string_view field3 = TakeField(rest);
    const std::string_view options = rest;

    // Element form "<count><V16|F16><separator><index>", e.g. "4V16_2".
    bool elementForm = false;
    std::string_view elementType;
    // This test sees the field before it is trimmed, and it minds the case. "4V16_2" gives count 4
    // and index 2; "4V16" has no index character, which reads as index 0.
    if (field3.size() >= 4 && (field3.substr(1, 3) == "V16" || field3.substr(1, 3) == "F16")) {
        elementForm = true;
        out.countChar = field3[0];
        out.indexChar = field3.size() >= 6 ? field3[5] : 0;
        out.elementCount = static_cast<uint8_t>(DigitValue(out.countChar));
        out.elementIndex = DigitValue(out.indexChar);
        elementType = field3[1] == 'V' ? "xV16" : "xF16";
        if (out.elementIndex >= out.elementCount) {
            out.invalidIndex = true;
            return out;
        }
    }

    field1 = Trim(field1, IsSpace);
    field2 = Trim(field2, IsSpace);
    out.addressText = std::string(field2);
    out.disable = EqualsNoCase(field2, "Disable");
    // "Disable" names no group, so the address stays 0 and the key ends in "#0".
    if (!out.disable) {
        const std::optional<uint16_t> address = ParseGroupAddress(field2);
        if (!address) {
            out.invalidAddress = true;
            return out;
        }
        out.groupAddress = *address;
    }
    out.interfaceName = std::string(field1);
    out.key = GroupKey(out.interfaceName, out.groupAddress);

    out.type = LookupValueType(elementForm ? elementType : Trim(field3, IsWhite), elementForm);

    const std::string_view opts = Trim(options, IsWhite);
    out.writable = opts.find('W') != std::string_view::npos;
    const size_t r = opts.find('R');
    if (r != std::string_view::npos) {
        out.readable = true;
        // The period is the number after the first "R": "WR60" gives 60. A bare "R" leaves it 0,
        // which makes the variable readable but keeps it out of the timed polling groups.
        if (r + 1 < opts.size())
            out.period = Keep16(LeadingNumber(opts.substr(r + 1)));
    }
    // AddVariable advises writable variables alone; without this the host would not report the
    // change that switches the interface.
    if (out.disable)
        out.writable = true;
    return out;
}

std::string GroupKey(const std::string& interfaceName, uint16_t groupAddress) {
    return interfaceName + "#" + std::to_string(groupAddress);
}

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, because std::equal takes its length from the first text and
    // would read past a shorter second one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = UpperAscii(c);
    return text;
}

} // namespace knx
