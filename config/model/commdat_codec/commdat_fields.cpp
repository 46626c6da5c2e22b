// Sub-field readers and the number and name helpers.
#include "config/model/commdat_codec/commdat_fields.h"

#include "config/model/commdat_codec/decimal.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/format.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// A line ending closes the list just as the terminator does, so a line still carrying its CR LF
// does not leak into the last sub-field.
bool EndsList(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

// Moves `next` past the sub-field that starts at `text`.
void Advance(const char* text, const char** next) {
    // Callers that want a single sub-field pass no `next`.
    if (next == nullptr)
        return;
    const char* p = text;
    while (!EndsList(*p) && *p != '#')
        ++p;
    *next = *p == '#' ? p + 1 : nullptr;
}

} // namespace

// Once the list runs out, `next` becomes null and a later call given that null returns 0, so reads
// can be chained and missing trailing sub-fields count as 0.
int FieldInt(const char* text, const char** next) {
    if (text == nullptr)
        return 0;
    // A magnitude past 2^31 reads as 0: the cap one above it tells it.
    constexpr int64_t kOverflow = static_cast<int64_t>(INT32_MAX) + 2;
    const Decimal d = ReadDecimal(SkipBlanks(text), kOverflow);
    // Moving on comes before the range check, so a number that is out of range still leaves `next`
    // at the following sub-field.
    Advance(text, next);
    // The range is lopsided: -2147483648 is accepted, while +2147483648 reads as 0.
    if (d.magnitude == kOverflow || (!d.negative && d.magnitude > INT32_MAX))
        return 0;
    return static_cast<int>(d.Value());
}

// Unlike FieldInt, this also stops at a comma, and `next` is then null because only '#' leads to
// another sub-field. Text that is too long is cut but still scanned to its end: with capacity 4,
// "ABCDEF#7" gives "ABC" and `next` at "7".
char* FieldCopy(const char* text, char* destination, size_t capacity, const char** next) {
    if (destination != nullptr && capacity > 0)
        destination[0] = '\0';
    if (text == nullptr) {
        if (next != nullptr)
            *next = nullptr;
        return nullptr;
    }
    size_t n = 0;
    const char* p = text;
    while (!EndsList(*p) && *p != '#' && *p != ',') {
        if (destination != nullptr && n + 1 < capacity)
            destination[n++] = *p;
        ++p;
    }
    if (destination != nullptr && capacity > 0)
        destination[n] = '\0';
    if (next != nullptr)
        *next = *p == '#' ? p + 1 : nullptr;
    return destination;
}

// Only the first character counts, so "10" is a yes; empty text is a no.
int IsYes(const char* text) {
    if (text == nullptr)
        return 0;
    char c = text[0];
    return c == '1' || c == 'O' || c == 'Y' || c == 'o' || c == 'y';
}

// `kind` is 0, 1 or 2, in the same order as ParityName's index. The whole text must match, in
// either spelling and any letter case.
int IsParity(const char* text, int kind) {
    if (text == nullptr)
        return 0;
    static const char* const kNames[3][2] = {{"NO", "SANS"}, {"EVEN", "PAIRE"}, {"ODD", "IMPAIRE"}};
    if (kind < 0 || kind > 2)
        return 0;
    return strcasecmp(text, kNames[kind][0]) == 0 || strcasecmp(text, kNames[kind][1]) == 0;
}

const char* ParityName(int index) {
    static const char* const kNames[3] = {"NO", "EVEN", "ODD"};
    return index >= 0 && index <= 2 ? kNames[index] : "";
}

// Trims trailing blanks in the caller's buffer, even when the radix code then turns out to be
// unknown. With code 2, "1F  " becomes "1F" and gives 31.
int ParseNumber(char* text, int radixCode) {
    if (text == nullptr || text[0] == '\0')
        return -1;
    int radix = radixCode == 1 ? 10 : radixCode == 2 ? 16 : 0;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
    if (n == 0 || radix == 0)
        return -1;
    // A value past INT32_MAX would overflow the 32-bit result.
    const Digits digits = ReadDigits(text, n, static_cast<unsigned>(radix), int64_t{INT32_MAX} + 1);
    // Each character must be a digit of the radix: "12A" is -1 in decimal.
    return digits.length == n && digits.value <= INT32_MAX ? static_cast<int>(digits.value) : -1;
}

namespace {

constexpr uint32_t kMaxNameWidth = 35;

// Lays `number` into the destination after the prefix (or over its end) and
// pads with blanks; the length before the blanks.
int LayName(const char* prefix, const char* number, char* destination, uint32_t width) {
    if (width > kMaxNameWidth)
        width = kMaxNameWidth;
    size_t p = prefix ? strnlen(prefix, width) : 0;
    std::memcpy(destination, prefix, p);
    size_t n = std::strlen(number);
    // When both don't fit, the number wins and overwrites the prefix's tail: "ABCD" and "12" in
    // width 5 give "ABC12". A number wider than the whole field starts at 0 and loses its last
    // characters.
    size_t at = p + n > width ? (n > width ? 0 : width - n) : p;
    size_t copy = n > width ? width : n;
    std::memcpy(destination + at, number, copy);
    size_t length = at + copy;
    for (size_t k = length; k < width; ++k)
        destination[k] = ' ';
    destination[width] = '\0';
    return static_cast<int>(length);
}

} // namespace

// `largest` sets the zero padding so that names in one range line up: with 255, value 7 becomes
// "007" in decimal and "07" in hexadecimal.
int FormatNumberName(const char* prefix, uint32_t value, int radix, uint32_t largest,
                     char* destination, uint32_t width) {
    if (destination == nullptr)
        return 0;
    char number[16];
    int digits = 1;
    if (radix == 16) {
        for (uint32_t v = largest; v >= 16; v /= 16)
            ++digits;
        std::snprintf(number, sizeof(number), "%0*X", digits, value);
    } else {
        // Decimal padding stops at 5 digits, but a longer value still prints in full.
        for (uint32_t v = largest; v >= 10 && digits < 5; v /= 10)
            ++digits;
        std::snprintf(number, sizeof(number), "%0*u", digits, value);
    }
    return LayName(prefix, number, destination, width);
}

// The destination must hold 22 bytes; a null text leaves just the padded prefix.
int AppendName(const char* prefix, const char* text, char* destination) {
    if (destination == nullptr)
        return 0;
    char number[22] = {};
    if (text != nullptr)
        std::memcpy(number, text, strnlen(text, 21));
    return LayName(prefix, number, destination, 21);
}

bool OneOf(uint16_t code, std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes)
        if (c == code)
            return true;
    return false;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = plat::FormatBoundedV(511, format, args);
    va_end(args);
    return text;
}

bool FormatLine(char* buffer, size_t size, const char* format, ...) {
    if (buffer == nullptr || size == 0)
        return false;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    // A line that doesn't fit is dropped whole rather than cut. A result exactly `size` long fails
    // too, as the terminator needs a byte.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

// Records one error per offending text and leaves the text unchanged.
void CheckTextColumns(std::initializer_list<const char*> texts, const char* elementName) {
    for (const char* text : texts)
        if (text != nullptr && std::strchr(text, ',') != nullptr)
            RecordOwnError("COMM.DAT: ',' in a text column", elementName);
}

std::string TimeSubField(uint16_t ticks) {
    return FormatText("%d#%d#%d", TicksToMinutes(ticks), TicksToSeconds(ticks),
                      TicksToMilliseconds(ticks));
}

// A tick is 50 ms and any remainder is dropped: "1#2#500" is 62500 ms, so 1250 ticks. The largest
// time that fits 16 bits is "54#36#750", 65535 ticks.
uint16_t TicksFromSubFields(const char* text) {
    const char* next = text;
    int m = FieldInt(next, &next);
    int s = FieldInt(next, &next);
    int ms = FieldInt(next, &next);
    return static_cast<uint16_t>(
        (static_cast<int64_t>(m) * 60000 + static_cast<int64_t>(s) * 1000 + ms) / 50);
}

// Column order must match ReadLevelAttributes, which reads these five back by position.
std::string LevelAttributesColumns(const LevelAttributes& level) {
    return FormatText("%s,%s,%d,%d,\"%s\"", level.attrText1.c_str(), level.attrText2.c_str(),
                      GetOO(level.levelFlag), level.levelWord, level.comment.c_str());
}

void ReadLevelAttributes(const char* line, int first, LevelAttributes& level) {
    ReadLevelAttributes(LineColumns(line), first, level);
}

void ReadLevelAttributes(const LineColumns& line, int first, LevelAttributes& level) {
    // Sized for the widest column, 80 characters plus the terminator, and reused for all three
    // texts.
    char text[81];
    SetField(level.attrText1, line.PS(first, 40, text));
    SetField(level.attrText2, line.PS(first + 1, 40, text));
    level.levelFlag = line.I(first + 2);
    level.levelWord = line.I(first + 3);
    SetField(level.comment, line.PS(first + 4, 80, text));
}

// Only the first column's start is known at this point; a null line records none.
LineColumns::LineColumns(const char* line) : line_(line) {
    if (line == nullptr)
        return;
    starts_[0] = line;
    known_ = 1;
}

int LineColumns::I(int n) const {
    return ReadColumn(n, [](const char* p, int relative, const char** next) {
        return AdGetI(p, relative, next);
    });
}

uint32_t LineColumns::U(int n) const {
    return ReadColumn(n, [](const char* p, int relative, const char** next) {
        return AdGetU(p, relative, next);
    });
}

char* LineColumns::PS(int n, int max, char* destination) const {
    return ReadColumn(n, [&](const char* p, int relative, const char** next) {
        return AdGetPS(p, relative, max, destination, next);
    });
}
