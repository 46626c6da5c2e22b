#pragma once
// Sub-field and column helpers of the COMM.DAT lines, and the number and
// name helpers shared with the address-zone forms.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/base/export.h"

struct LevelAttributes;

// The integer at the start of a sub-field list ('#'-separated); 0 when it
// starts with no digit or does not fit 32 bits. When `next` is given it moves
// past the '#' that ends the sub-field, or becomes null at the end of the
// text, a CR or a LF. A null text gives 0 and leaves `next` alone.
int FieldInt(const char* text, const char** next = nullptr);
// Copies the sub-field up to ',', '#', CR, LF or the end, at most
// capacity - 1 characters, terminated; `next` as for FieldInt (set only when
// the copy stopped at '#', else null). A null text empties the destination
// and gives null.
char* FieldCopy(const char* text, char* destination, size_t capacity, const char** next = nullptr);
// 1 when the first character is '1', 'O', 'Y', 'o' or 'y'.
int IsYes(const char* text);
// 1 when the text names parity `kind` (0 "NO"/"SANS", 1 "EVEN"/"PAIRE",
// 2 "ODD"/"IMPAIRE"), case ignored.
int IsParity(const char* text, int kind);
// "NO", "EVEN", "ODD" for 0, 1, 2; "" otherwise.
const char* ParityName(int index);

// The value of a form field in radix code 1 (decimal) or 2 (hexadecimal), or
// -1: empty, blanks only, a character outside the radix, an unknown radix code,
// or a value beyond 32-bit signed. Trailing blanks are cut off in `text`.
int ParseNumber(char* text, int radixCode);
// A fixed-width name: the prefix's first `width` characters (at most 35),
// then `value` in `radix` with as many digits as `largest` has (decimal: at
// most 5), over the end when it does not fit, then blanks up to the width.
// Returns the length before the blanks.
int FormatNumberName(const char* prefix, uint32_t value, int radix, uint32_t largest,
                     char* destination, uint32_t width);
// The same with a text for the number and a width of 21.
int AppendName(const char* prefix, const char* text, char* destination);

// Shared by the line codecs: whether a code is one of a list, a
// printf-formatted text (cut at 511 characters), and the "%d#%d#%d" time
// sub-field of a tick count and its reading back.
bool OneOf(uint16_t code, std::initializer_list<uint16_t> codes);
std::string FormatText(const char* format, ...) QX_PRINTF(1, 2);
// Forms a whole line into `buffer`: a line that does not fit is an error
// (false, buffer emptied), never a cut line.
bool FormatLine(char* buffer, size_t size, const char* format, ...) QX_PRINTF(3, 4);
// Logs each text column that holds a ',', naming the element: the text is
// written as it stands, and the next load will shift the columns.
void CheckTextColumns(std::initializer_list<const char*> texts, const char* elementName);
std::string TimeSubField(uint16_t ticks);
uint16_t TicksFromSubFields(const char* text);

// The five level attributes as their five columns stand in every level's line:
// text 1, text 2, the flag as 0 or 1, the word, and the comment in quotes.
std::string LevelAttributesColumns(const LevelAttributes& level);
// Reads the five level attributes from the line's columns `first` to `first + 4`.
void ReadLevelAttributes(const char* line, int first, LevelAttributes& level);

// The columns of one line, read through the field reader. Each read is one
// call of the field reader, from the nearest column start known before it;
// the start of the column after the one read comes back with the read and is
// kept, so that reading a line's columns in order scans each of them once
// and reading one out of order costs no call per column before it. Each
// reader reads what the field reader's call of the same name reads from the
// line's start: past the line's last column every read is of an empty
// column, as a missing one reads.
class LineColumns {
public:
    explicit LineColumns(const char* line);

    int I(int n) const;
    uint32_t U(int n) const;
    // Copies at most `max` characters and a terminator; returns `destination`.
    char* PS(int n, int max, char* destination) const;

private:
    // The position to read column n from (the nearest start known at or
    // before it), and the column to count there.
    const char* From(int n, int& relative) const {
        if (n < 0 || known_ == 0) {
            relative = n;
            return line_;
        }
        // The highest known start at or before column n (column 0's always is).
        const uint64_t below = n >= 63 ? known_ : known_ & ((uint64_t{2} << n) - 1);
        const int k = 63 - __builtin_clzll(below);
        relative = n - k;
        return starts_[k];
    }
    // Whether a read of column n should bring back the start of column n + 1.
    bool Learns(int n) const {
        return n >= 0 && n + 1 < kKept && known_ != 0 && ((known_ >> (n + 1)) & 1) == 0;
    }
    void Learn(int n, const char* start) const {
        starts_[n] = start;
        known_ |= uint64_t{1} << n;
    }
    // Reads column n with `read(position, relative, next)`, one of the
    // field reader's calls, asking it for the next column's start only when
    // that start is still to be learnt.
    template <class Read> auto ReadColumn(int n, Read read) const {
        int relative = 0;
        const char* p = From(n, relative);
        if (!Learns(n))
            return read(p, relative, nullptr);
        const char* next = p;
        const auto value = read(p, relative, &next);
        Learn(n + 1, next);
        return value;
    }

    static constexpr int kKept = 48;
    const char* line_;
    mutable const char* starts_[kKept];
    mutable uint64_t known_ = 0; // bit k: starts_[k] is known
};

void ReadLevelAttributes(const LineColumns& line, int first, LevelAttributes& level);
