#include "config/model/checks/commdat_checks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "host/zeqxc/zeqxc.h"
#include "config/model/commdat_codec/commdat_fields.h"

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
// words, double words, floats). The link number (column 20) is kept below 32768: the load's running link
// number is a signed 16-bit count.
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

// The number a column holds, as the field reader reads it (an optional sign,
// then digits); false when it holds no number, which reads as 0. A column
// whose digits are followed by anything but blanks is `garbled`: the reader
// would take the digits and drop the rest, so that the line would mean other
// than it says.
bool ColumnNumber(const LineColumns& line, int column, long long& value, bool& garbled) {
    char text[32];
    line.PS(column, sizeof(text) - 1, text);
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    // The digits as strtoll reads them, a value beyond 64 bits or a column
    // cut to the buffer taken as far outside any range.
    const bool negative = text[0] == '-';
    long long v = 0;
    bool beyond = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const int digit = *p - '0';
        beyond = beyond || __builtin_mul_overflow(v, 10, &v) ||
                 __builtin_add_overflow(v, negative ? -digit : digit, &v);
    }
    const char* end = p;
    while (*end == ' ')
        ++end;
    garbled = *end != '\0';
    // A garbled column is refused whatever its value: only a clean one's
    // length tells whether it was cut to the buffer.
    if (beyond || (!garbled && static_cast<size_t>(end - text) >= sizeof(text) - 1))
        v = negative ? INT64_MIN : INT64_MAX;
    value = v;
    return true;
}

std::string OutOfRange(int column) {
    return FormatText("colonne %d hors limites", column);
}

std::string Garbled(int column) {
    return FormatText("colonne %d : caract\xE8res apr\xE8s le nombre", column);
}

bool CheckLayout(const LineColumns& line, const Layout& layout, std::string& fault) {
    if (layout.name.width > 0) {
        char name[64];
        line.PS(layout.name.column, sizeof(name) - 1, name);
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
        if (std::strlen(name) > static_cast<size_t>(layout.name.width)) {
            fault = FormatText("nom de plus de %d caract\xE8res", layout.name.width);
            return false;
        }
    }
    for (const NumberColumn& n : layout.numbers) {
        long long value = 0;
        bool garbled = false;
        if (!ColumnNumber(line, n.column, value, garbled))
            continue;
        if (garbled) {
            fault = Garbled(n.column);
            return false;
        }
        if (value < n.low || value > n.high) {
            fault = OutOfRange(n.column);
            return false;
        }
    }
    for (int first : layout.times) {
        long long ms = 0;
        for (int k = 0; k < 3; ++k) {
            long long value = 0;
            bool garbled = false;
            if (!ColumnNumber(line, first + k, value, garbled))
                continue;
            if (garbled) {
                fault = Garbled(first + k);
                return false;
            }
            if (value < 0 || value > kU16) {
                fault = OutOfRange(first + k);
                return false;
            }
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

bool CheckCommDatLine(const char* line, LineKind kind, std::string& fault) {
    fault.clear();
    if (line == nullptr)
        return true;
    const LineColumns columns(line);
    switch (kind) {
    case LineKind::Board:
        return CheckLayout(columns, kBoard, fault);
    case LineKind::Network:
        return CheckLayout(columns, kNetwork, fault);
    case LineKind::Eqt:
        return CheckLayout(columns, kEqt, fault);
    case LineKind::Frame:
        if (!CheckLayout(columns, kFrame, fault))
            return false;
        // Double words and floats take two words an item: the frame's word
        // count is a 16-bit field.
        if (uint32_t type = columns.U(6); (type == 3 || type == 4) && columns.U(8) > INT16_MAX) {
            fault = OutOfRange(8);
            return false;
        }
        return true;
    default:
        return true;
    }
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
    // The columns as the field reader splits them.
    const char* end = line + length - 2;
    int columns = 0;
    for (const char* p = line;; ++p) {
        ++columns;
        if (*p == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', end - p - 1));
            if (close == nullptr || (close + 1 != end && close[1] != ',')) {
                fault = FormatText("guillemet dans la colonne %d", columns - 1);
                return false;
            }
            p = close + 1;
        } else {
            while (p != end && *p != ',')
                ++p;
        }
        if (p == end)
            break;
    }
    if (columns != expected) {
        fault = FormatText("%d colonnes au lieu de %d", columns, expected);
        return false;
    }
    return CheckCommDatLine(line, kind, fault);
}
