#include "config/model/checks/commdat_checks.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/decimal.h"
#include "platform/base/codepage.h"

namespace {

struct NameColumn {
    int column;
    int width;
};

// A column whose number must lie in [low, high].
struct NumberColumn {
    int column;
    long long low, high;
};

constexpr long long kI32Low = INT32_MIN, kI32High = INT32_MAX;
constexpr long long kU16 = UINT16_MAX, kU32 = UINT32_MAX;
constexpr long long kLastDataType = 4;

// The columns that go to fixed-width fields, by line kind. Time columns come
// in threes (minutes, seconds, milliseconds) and are checked as a whole.
struct Layout {
    NameColumn name;
    std::initializer_list<NumberColumn> numbers;
    std::initializer_list<int> times;
};

const Layout kBoard{{2, 21},
                    {{1, kI32Low, kI32High},
                     {3, 0, kU16},
                     {4, 0, kU16},
                     {5, 0, kU16},
                     {6, 0, kU16},
                     {7, 0, kU16},
                     {10, kI32Low, kI32High},
                     {11, kI32Low, kI32High}},
                    {}};
const Layout kNetwork{{3, 8},
                      {{2, kI32Low, kI32High},
                       {4, 0, kU16},
                       {6, kI32Low, kI32High},
                       {7, 0, kU16},
                       {16, 0, kU16},
                       {22, kI32Low, kI32High},
                       {23, kI32Low, kI32High},
                       {25, 0, kU32},
                       {26, 0, kU32},
                       {27, 0, kU32},
                       {30, kI32Low, kI32High}},
                      {11}};
const Layout kEqt{{4, 12},
                  {{2, kI32Low, kI32High},
                   {3, kI32Low, kI32High},
                   {5, 0, kU16},
                   {7, 0, kU16},
                   {15, 0, kU16},
                   {17, 0, kU16},
                   {23, kI32Low, kI32High},
                   {24, kI32Low, kI32High},
                   {26, 0, kU16}},
                  {8, 11}};
// The data type (column 6) is one of the five the frames know (bits, bytes,
// words, double words, floats). The link number (column 20) is kept below 32768: the load's running
// link number is a signed 16-bit count.
const Layout kFrame{{5, 20},
                    {{2, kI32Low, kI32High},
                     {3, kI32Low, kI32High},
                     {4, kI32Low, kI32High},
                     {6, 0, kLastDataType},
                     {7, kI32Low, kI32High},
                     {8, 0, kU16},
                     {10, 0, kU16},
                     {12, 0, kU16},
                     {20, 0, INT16_MAX},
                     {21, 0, kU32},
                     {24, kI32Low, kI32High},
                     {25, kI32Low, kI32High}},
                    {14}};

bool IsLineEnd(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

// What ends a run of a column's text, one look-up a byte: bit 1 ends an
// unquoted column (a comma or the line's end), bit 2 a quoted one (a double
// quote or the line's end).
struct ColumnStops {
    unsigned char bits[256] = {};
    constexpr ColumnStops() {
        for (unsigned char end : {'\0', '\r', '\n'})
            bits[end] = 3;
        bits[static_cast<unsigned char>(',')] = 1;
        bits[static_cast<unsigned char>('"')] = 2;
    }
};
constexpr ColumnStops kStops;

// The first byte from `p` on that ends a run of kind `stop`, four bytes a
// turn: each is read only when the one before it did not end the run, so
// that the terminator (which ends every run) is never passed.
[[gnu::always_inline]] inline const char* RunTo(const char* p, unsigned char stop) {
    auto ends = [stop](char c) { return (kStops.bits[static_cast<unsigned char>(c)] & stop) != 0; };
    for (;; p += 4) {
        if (ends(p[0]))
            return p;
        if (ends(p[1]))
            return p + 1;
        if (ends(p[2]))
            return p + 2;
        if (ends(p[3]))
            return p + 3;
    }
}

// One column from `p`, its first byte, as the field reader splits it: a
// column that opens with a double quote runs to its closing quote (or the
// line's end) and its text comes without the quotes; the others run to the
// next comma or the line's end.
struct ColumnRun {
    const char* begin; // the text
    const char* end;
    bool quoted;
    // Just past the text: past the closing quote of a quoted column.
    const char* after;
    // Where the column ends: the comma after it or the line's end, anything
    // between a closing quote and that comma taken in.
    const char* Next() const { return quoted ? RunTo(after, 1) : after; }
};

[[gnu::always_inline]] inline ColumnRun ReadColumnRun(const char* p) {
    if (*p != '"') {
        const char* end = RunTo(p, 1);
        return {p, end, false, end};
    }
    const char* end = RunTo(p + 1, 2);
    return {p + 1, end, true, *end == '"' ? end + 1 : end};
}

// The comment column of each kind: the last of the level attributes, the one
// text the writer puts between quotes.
int CommentColumn(LineKind kind) {
    switch (kind) {
    case LineKind::Board:
        return 12;
    case LineKind::Network:
        return 24;
    case LineKind::Eqt:
        return 25;
    case LineKind::Frame:
        return 26;
    default:
        return -1;
    }
}

// The columns of a line as the field reader splits them, found in one pass
// so that the checks read each column in place rather than through a call
// of the reader a column: a column that opens with a double quote runs to
// its closing quote (or the line's end) and comes without its quotes,
// anything between that quote and the next comma skipped; the others run to
// the next comma. Columns past the line's end, or past the ones kept, read
// as empty, as a missing column reads.
//
// The same pass counts the columns and finds the first that the writer
// would not write back as it reads: a quoted column with anything between
// its closing quote and the next comma (the reader would drop it), a ',' in
// any column but the comment (written without quotes, it would shift the
// columns after it), or a '"' in the comment (written between quotes, it
// would end it early).
class SplitLine {
public:
    SplitLine(const char* line, LineKind kind) {
        const int comment = CommentColumn(kind);
        const char* p = line;
        for (int column = 0;; ++column) {
            const ColumnRun run = ReadColumnRun(p);
            const std::string_view text(run.begin, static_cast<size_t>(run.end - run.begin));
            if (column < kKept)
                columns_[count_++] = text;
            if (fault_ == Fault::kNone) {
                ++columnCount_;
                // A column without quotes ends at its first comma and a
                // quoted one at its first quote: only the one can hold a
                // comma, only the other a quote.
                if (run.quoted && run.after != run.end && !IsLineEnd(*run.after) &&
                    *run.after != ',')
                    Found(Fault::kQuote, column);
                else if (run.quoted && column != comment &&
                         text.find(',') != std::string_view::npos)
                    Found(Fault::kComma, column);
                else if (!run.quoted && column == comment &&
                         text.find('"') != std::string_view::npos)
                    Found(Fault::kQuote, column);
            }
            p = run.Next();
            if (*p != ',')
                break;
            ++p;
        }
    }
    std::string_view operator[](int n) const {
        return n >= 0 && n < count_ ? columns_[n] : std::string_view();
    }
    // The line's columns, counted to the first that would not be written
    // back; false with that column's fault.
    bool Scanned(int& columns, std::string& fault) const {
        columns = columnCount_;
        switch (fault_) {
        case Fault::kNone:
            return true;
        case Fault::kQuote:
            fault = FormatText("guillemet dans la colonne %d", faultColumn_);
            return false;
        case Fault::kComma:
            fault = FormatText("virgule dans la colonne %d", faultColumn_);
            return false;
        }
        return false;
    }

private:
    enum class Fault : uint8_t { kNone, kQuote, kComma };
    void Found(Fault fault, int column) {
        fault_ = fault;
        faultColumn_ = column;
    }
    // More than the highest column a layout checks.
    static constexpr int kKept = 32;
    std::string_view columns_[kKept];
    int count_ = 0;
    int columnCount_ = 0;
    Fault fault_ = Fault::kNone;
    int faultColumn_ = 0;
};

// What a number column holds, as the field reader's copy of it into 31
// characters reads it (blanks skipped, an optional sign, then digits).
enum class ColumnRead {
    kEmpty,     // nothing but blanks: read as 0, as a missing column
    kNumber,    // a number, `value`
    kGarbled,   // digits followed by anything but blanks
    kNotNumber, // characters but no digit (letters, a lone sign)
};

// Nearly every number column is one to nine digits and nothing else: their
// value, read at once; false for any other column.
[[gnu::always_inline]] inline bool AllDigits(std::string_view column, long long& value) {
    if (column.empty() || column.size() > 9)
        return false;
    long long digits = 0;
    for (char c : column) {
        if (static_cast<unsigned char>(c - '0') > 9)
            return false;
        digits = digits * 10 + (c - '0');
    }
    value = digits;
    return true;
}

// The column's number. A garbled column, or one that holds characters but no
// digit, is refused: the reader would take the digits and drop the rest, or
// read 0, so that the line would mean other than it says and be written back
// changed.
ColumnRead ColumnNumber(std::string_view column, long long& value) {
    if (AllDigits(column, value))
        return ColumnRead::kNumber;
    constexpr size_t kCopied = 31;
    const std::string_view text = column.substr(0, kCopied);
    // The widest range a column holds is 32 bits: a magnitude past it is held
    // at one above, outside every range whatever its sign.
    constexpr int64_t kBeyondEveryRange = kU32 + 1;
    // The field reader skips the blanks that lead a number: a check that did
    // not would take " 70000" for no number, and the load would wrap it.
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    const Decimal d = ReadDecimal(text.data() + start, text.size() - start, kBeyondEveryRange);
    if (!d.digits)
        return start == text.size() ? ColumnRead::kEmpty : ColumnRead::kNotNumber;
    size_t end = start + d.length;
    while (end < text.size() && text[end] == ' ')
        ++end;
    if (end != text.size())
        return ColumnRead::kGarbled;
    value = d.Value();
    // Only a clean column's length tells whether it was cut to the copy: a
    // cut one is taken as outside any range.
    if (end >= kCopied)
        value = d.negative ? -kBeyondEveryRange : kBeyondEveryRange;
    return ColumnRead::kNumber;
}

std::string OutOfRange(int column) {
    return FormatText("colonne %d hors limites", column);
}

std::string Garbled(int column) {
    return FormatText("colonne %d : caract\xE8res apr\xE8s le nombre", column);
}

std::string NotNumber(int column) {
    return FormatText("colonne %d : pas un nombre", column);
}

// Whether the number column `column` holds nothing, or a number within
// [low, high]; otherwise false with `fault`. `value` is the number (0 when
// empty).
bool CheckAnyNumberColumn(std::string_view text, int column, long long low, long long high,
                          long long& value, std::string& fault) {
    value = 0;
    switch (ColumnNumber(text, value)) {
    case ColumnRead::kEmpty:
        return true;
    case ColumnRead::kGarbled:
        fault = Garbled(column);
        return false;
    case ColumnRead::kNotNumber:
        fault = NotNumber(column);
        return false;
    case ColumnRead::kNumber:
        break;
    }
    if (value < low || value > high) {
        fault = OutOfRange(column);
        return false;
    }
    return true;
}

// The same, a column of a few digits within the range found without a call.
[[gnu::always_inline]] inline bool CheckNumberColumn(std::string_view text, int column,
                                                     long long low, long long high,
                                                     long long& value, std::string& fault) {
    if (AllDigits(text, value) && value >= low && value <= high)
        return true;
    return CheckAnyNumberColumn(text, column, low, high, value, fault);
}

// Counts the line's columns as the field reader splits them; false, with
// `fault`, at the first column that the writer would not write back as it
// reads (SplitLine).
bool ScanColumns(const char* line, LineKind kind, int& columns, std::string& fault) {
    return SplitLine(line, kind).Scanned(columns, fault);
}

// The number of a column that the layout has checked (0 when empty): what
// the field reader reads from it.
long long CheckedNumber(const SplitLine& line, int column) {
    long long value = 0;
    return ColumnNumber(line[column], value) == ColumnRead::kNumber ? value : 0;
}

// Column 15 of a NETWORK line holds the routing word as a number, but for
// protocol 218, where it names one of the card's addresses.
bool CheckNetworkRouting(const SplitLine& columns, std::string& fault) {
    if (CheckedNumber(columns, 4) == 218)
        return true;
    long long value = 0;
    return CheckNumberColumn(columns[15], 15, 0, kU16, value, fault);
}

bool CheckLayout(const SplitLine& line, const Layout& layout, std::string& fault) {
    if (layout.name.width > 0) {
        // As the field reader's copy of it into 63 characters reads.
        char name[64];
        const std::string_view column = line[layout.name.column].substr(0, sizeof(name) - 1);
        column.copy(name, column.size());
        name[column.size()] = '\0';
        if (name[0] == '\0') {
            fault = "nom absent";
            return false;
        }
        if (unsigned char refused = RefusedNameCharacter(name); refused == '.') {
            fault = "nom contenant un point";
            return false;
        } else if (refused != 0) {
            fault = refused < 0x20 || refused == 0x7F
                        ? FormatText("nom contenant le caract\xE8re de contr\xF4le 0x%02X", refused)
                        : FormatText("nom contenant '%c'", refused);
            return false;
        }
        if (column.size() > static_cast<size_t>(layout.name.width)) {
            fault = FormatText("nom de plus de %d caract\xE8res", layout.name.width);
            return false;
        }
    }
    for (const NumberColumn& n : layout.numbers) {
        long long value = 0;
        if (!CheckNumberColumn(line[n.column], n.column, n.low, n.high, value, fault))
            return false;
    }
    for (int first : layout.times) {
        long long ms = 0;
        for (int k = 0; k < 3; ++k) {
            long long value = 0;
            if (!CheckNumberColumn(line[first + k], first + k, 0, kU16, value, fault))
                return false;
            ms += value * (k == 0 ? 60000 : k == 1 ? 1000 : 1);
        }
        if (ms / 50 > kU16) { // more ticks of 50 ms than the field holds
            fault = OutOfRange(first);
            return false;
        }
    }
    return true;
}

} // namespace

unsigned char RefusedNameCharacter(const char* name) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
        if (*p < 0x20 || *p == 0x7F || *p == ',' || *p == '.' || *p == '"' || *p == '#')
            return *p;
    return 0;
}

namespace {

// The checks of CheckCommDatLine, with the count of the line's columns.
bool CheckColumns(const char* line, LineKind kind, int& columns, std::string& fault) {
    fault.clear();
    columns = 0;
    if (line == nullptr || CommentColumn(kind) < 0)
        return true;
    // The layout first, so that a name's own fault is the one told.
    const SplitLine columnsRead(line, kind);
    const Layout& layout = kind == LineKind::Board     ? kBoard
                           : kind == LineKind::Network ? kNetwork
                           : kind == LineKind::Eqt     ? kEqt
                                                       : kFrame;
    if (!CheckLayout(columnsRead, layout, fault) || !columnsRead.Scanned(columns, fault))
        return false;
    switch (kind) {
    case LineKind::Network:
        return CheckNetworkRouting(columnsRead, fault);
    case LineKind::Frame:
        // Double words and floats take two words an item: the frame's word
        // count is a 16-bit field.
        if (long long type = CheckedNumber(columnsRead, 6);
            (type == 3 || type == 4) && CheckedNumber(columnsRead, 8) > INT16_MAX) {
            fault = OutOfRange(8);
            return false;
        }
        return true;
    default:
        return true;
    }
}

} // namespace

// Its length first, then eight bytes a turn, never past its terminator.
bool IsAsciiText(const char* text) {
    const size_t size = std::strlen(text);
    size_t k = 0;
    uint64_t high = 0;
    for (; k + 8 <= size; k += 8) {
        uint64_t word;
        std::memcpy(&word, text + k, sizeof(word));
        high |= word;
    }
    for (; k < size; ++k)
        high |= static_cast<unsigned char>(text[k]);
    return (high & 0x8080808080808080ull) == 0;
}

bool CheckOemBytes(const char* oemLine, std::string& fault) {
    fault.clear();
    if (oemLine == nullptr)
        return true;
    // ASCII bytes are the same in both code pages: a line without a byte
    // above 0x7F (nearly every line) has nothing to refuse, and only a line
    // with one is walked column by column.
    if (IsAsciiText(oemLine))
        return true;
    // Columns are split as ScanColumns splits them: a column that opens with
    // a quote runs to the next quote, commas within it included. Every byte
    // of a column is looked at, quotes and what follows a closing one too.
    for (int column = 0;; ++column) {
        const char* const next = ReadColumnRun(oemLine).Next();
        for (const char* p = oemLine; p != next; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (!plat::OemCharHasAnsi(c)) {
                fault = FormatText("octet 0x%02X sans caract\xE8"
                                   "re ANSI dans la colonne %d",
                                   c, column);
                return false;
            }
        }
        if (*next != ',')
            return true;
        oemLine = next + 1;
    }
}

bool CheckAnsiKeptInOem(const char* line, std::string& fault) {
    fault.clear();
    const char* lost = plat::FindAnsiCharLostInOem(line);
    if (lost == nullptr)
        return true;
    fault = FormatText("caract\xE8"
                       "re 0x%02X absent du code page du fichier",
                       static_cast<unsigned char>(*lost));
    return false;
}

bool CheckCommDatLine(const char* line, LineKind kind, std::string& fault) {
    int columns = 0;
    return CheckColumns(line, kind, columns, fault);
}

const char* CommDatFileFaultText(CommDatFileFault fault) {
    switch (fault) {
    case CommDatFileFault::kNone:
        return "";
    case CommDatFileFault::kMissing:
        return "fichier absent";
    case CommDatFileFault::kDirectory:
        return "r\xE9pertoire";
    case CommDatFileFault::kNotRegular:
        return "pas un fichier ordinaire";
    case CommDatFileFault::kTooLarge:
        return "fichier trop grand";
    case CommDatFileFault::kUnreadable:
        return "lecture impossible";
    }
    return "";
}

CommDatFileFault CheckCommDatFile(const std::string& path) {
    return plat::CheckRegularFile(path, kMaxCommDatBytes);
}

CommDatFileFault ReadCommDatFile(const std::string& path, std::string& content) {
    return plat::ReadRegularFile(path, kMaxCommDatBytes, content);
}

const char* LineBytesFault(std::string_view line) {
    if (line.find('\0') != std::string_view::npos)
        return kNulInLine;
    if (line.find('\r') != std::string_view::npos)
        return kStrayCrInLine;
    if (line.starts_with(kUtf8Mark))
        return kUtf8MarkBeforeLine;
    return nullptr;
}

bool CommDatCopyIsLink(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ReadsBackAsWritten(const char* line, LineKind kind, std::string& fault) {
    fault.clear();
    int expected = 0;
    switch (kind) {
    case LineKind::Board:
        expected = 13;
        break;
    case LineKind::Network:
        expected = 31;
        break;
    case LineKind::Eqt:
    case LineKind::Frame:
        expected = 27;
        break;
    default:
        return true;
    }
    size_t length = std::strlen(line);
    if (length < 2 || line[length - 2] != '\r' || line[length - 1] != '\n' ||
        std::strpbrk(line, "\r\n") != line + length - 2) {
        fault = "CR ou LF dans une colonne";
        return false;
    }
    // The count first: a ',' inside a text shifts every column after it, and
    // the shift is the fault to tell, not what it moved into a number column.
    int columns = 0;
    if (ScanColumns(line, kind, columns, fault) && columns != expected) {
        fault = FormatText("%d colonnes au lieu de %d", columns, expected);
        return false;
    }
    return CheckColumns(line, kind, columns, fault);
}
