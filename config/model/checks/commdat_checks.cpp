#include "config/model/checks/commdat_checks.h"

#include <cerrno>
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

// The columns that go to fixed-width fields, by line kind. Time columns come
// in threes (minutes, seconds, milliseconds) and are checked as a whole.
struct Layout {
    NameColumn name;
    std::initializer_list<NumberColumn> numbers;
    std::initializer_list<int> times;
};

const Layout kBoard{{0, 0},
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
// The link number (column 20) is kept below 32768: the load's running link
// number is a signed 16-bit count.
const Layout kFrame{{5, 20},
                    {{2, kI32Low, kI32High},
                     {3, kI32Low, kI32High},
                     {4, kI32Low, kI32High},
                     {6, 0, kU16},
                     {7, kI32Low, kI32High},
                     {8, 0, kU16},
                     {10, 0, kU16},
                     {12, 0, kU16},
                     {20, 0, INT16_MAX},
                     {21, 0, kU32},
                     {24, kI32Low, kI32High},
                     {25, kI32Low, kI32High}},
                    {14}};

// The number a column starts with, as the field reader reads it (an optional
// sign, then digits); false when it holds no number, which reads as 0.
bool ColumnNumber(const LineColumns& line, int column, long long& value) {
    char text[32];
    line.PS(column, sizeof(text) - 1, text);
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    errno = 0;
    value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || std::strlen(text) >= sizeof(text) - 1)
        value = text[0] == '-' ? INT64_MIN : INT64_MAX; // far outside any range
    return true;
}

std::string OutOfRange(int column) {
    return FormatText("colonne %d hors limites", column);
}

bool CheckLayout(const LineColumns& line, const Layout& layout, std::string& fault) {
    if (layout.name.column > 0) {
        char name[64];
        line.PS(layout.name.column, sizeof(name) - 1, name);
        if (name[0] == '\0') {
            fault = "nom absent";
            return false;
        }
        if (std::strchr(name, '.') != nullptr) {
            fault = "nom contenant un point";
            return false;
        }
        if (std::strlen(name) > static_cast<size_t>(layout.name.width)) {
            fault = FormatText("nom de plus de %d caract\xE8res", layout.name.width);
            return false;
        }
    }
    for (const NumberColumn& n : layout.numbers) {
        long long value = 0;
        if (ColumnNumber(line, n.column, value) && (value < n.low || value > n.high)) {
            fault = OutOfRange(n.column);
            return false;
        }
    }
    for (int first : layout.times) {
        long long ms = 0;
        for (int k = 0; k < 3; ++k) {
            long long value = 0;
            if (!ColumnNumber(line, first + k, value))
                continue;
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
