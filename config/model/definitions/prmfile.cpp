// The parameter file CONFLYN.PRM: its lines and their parsers.
//
// Each parser reads its rest the way the file's formats say (a comma before
// each field), with its own scanner: its decimals are read by the codec's
// decimal reader, and a number that does not fit counts as missing.
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <strings.h>

#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// A cursor over a rest, with the scanf-like reads the formats need.
class Scanner {
public:
    explicit Scanner(const char* text) : p_(text ? text : "") {}

    bool Literal(char c) {
        if (*p_ != c)
            return false;
        ++p_;
        return true;
    }
    bool Char(char& out) {
        if (*p_ == '\0')
            return false;
        out = *p_++;
        return true;
    }
    // A signed decimal (leading blanks skipped); false when missing or when
    // it does not fit 32 bits. The digits are passed over in either case.
    bool Int(int32_t& out) {
        overflowed_ = false;
        SkipBlanks();
        // A magnitude past 32 bits is held at 2^32, which fits neither sign.
        const Decimal d = ReadDecimal(p_, int64_t{1} << 32);
        if (!d.digits)
            return false;
        p_ += d.length;
        overflowed_ = d.magnitude > static_cast<int64_t>(INT32_MAX) + (d.negative ? 1 : 0);
        if (overflowed_)
            return false;
        out = static_cast<int32_t>(d.Value());
        return true;
    }
    bool Unsigned16(uint16_t& out) {
        int32_t v;
        if (!Int(v) || v < 0 || v > 0xFFFF)
            return false;
        out = static_cast<uint16_t>(v);
        return true;
    }
    bool Hex(uint32_t& out) {
        SkipBlanks();
        const char* s = p_;
        if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') &&
            std::isxdigit(static_cast<unsigned char>(s[2])))
            s += 2;
        if (!std::isxdigit(static_cast<unsigned char>(*s)))
            return false;
        uint64_t value = 0;
        bool overflow = false;
        while (std::isxdigit(static_cast<unsigned char>(*s))) {
            int d = plat::HexDigitValue(*s);
            if (!overflow) {
                value = value * 16 + static_cast<uint64_t>(d);
                overflow = value > UINT32_MAX;
            }
            ++s;
        }
        p_ = s;
        if (overflow)
            return false;
        out = static_cast<uint32_t>(value);
        return true;
    }
    // Up to `max` characters other than blanks (leading blanks skipped).
    bool Word(char* out, size_t max) {
        SkipBlanks();
        size_t n = 0;
        while (n < max && *p_ != '\0' && !std::isspace(static_cast<unsigned char>(*p_)) &&
               *p_ != ',')
            out[n++] = *p_++;
        out[n] = '\0';
        return n > 0;
    }

private:
    void SkipBlanks() {
        while (std::isspace(static_cast<unsigned char>(*p_)))
            ++p_;
    }
    const char* p_;
    bool overflowed_ = false;

public:
    // The last Int read digits that did not fit.
    bool Overflowed() const { return overflowed_; }
};

// "ERREUR" with a message text over the main window.
void Refuse(int textNumber) {
    char text[kMesBoxSize];
    MesBox(textNumber, text);
    boitepb("ERREUR", text, comContext->mainWnd);
}

PrmOptions& Options() {
    return *comContext->prmOptions;
}

bool IsYesNo(char c) {
    return c == 'O' || c == 'N';
}

// Reads ",<letter>:<number>" groups; `count` of them, the first without a
// leading comma when `first` is false.
struct Pair {
    char letter = 0;
    bool hasLetter = false;
    int32_t value = 0;
    bool hasValue = false;
};

void ReadPairs(Scanner& in, Pair* pairs, int count) {
    for (int k = 0; k < count; ++k) {
        if (!in.Literal(','))
            return;
        pairs[k].hasLetter = in.Char(pairs[k].letter);
        if (!pairs[k].hasLetter || !in.Literal(':'))
            return;
        pairs[k].hasValue = in.Int(pairs[k].value);
        // A value too large is a bad value, not the end of the line.
        if (!pairs[k].hasValue && !in.Overflowed())
            return;
    }
}

} // namespace

void ParsePrmLineE(const char* rest) {
    PrmOptions& o = Options();
    if (o.cardListCount >= 30) {
        Refuse(kMsgBadCardLine);
        return;
    }
    Scanner in(rest);
    int32_t id, p2, p3;
    if (!(in.Literal(',') && in.Int(id) && in.Literal(',') && in.Int(p2) && in.Literal(',') &&
          in.Int(p3))) {
        Refuse(kMsgBadCardLine);
        return;
    }
    // The card id indexes the card names, which hold ids 1 to 30.
    if (id < 1 || id > 30) {
        Refuse(kMsgBadCardLine);
        return;
    }
    o.cardIdList[o.cardListCount] = static_cast<uint16_t>(id);
    o.cardParam2[o.cardListCount] = static_cast<int16_t>(p2);
    o.cardParam3[o.cardListCount] = static_cast<int16_t>(p3);
    ++o.cardListCount;
}

void ParsePrmLineP(const char* rest) {
    PrmOptions& o = Options();
    Scanner in(rest);
    char first = 0, second = 0;
    bool hasFirst = in.Literal(',') && in.Char(first);
    bool hasSecond = hasFirst && in.Literal(',') && in.Char(second);
    uint16_t number;
    if (hasSecond && in.Literal(',') && in.Unsigned16(number))
        o.protFilterNumber = number;
    if (!hasFirst)
        return;
    if (first == 'N')
        o.protFilterKind = second == 'O' ? 2 : 0;
    else if (first == 'O')
        o.protFilterKind = second == 'N' ? 1 : 3;
}

void ParsePrmLineT(const char* rest) {
    PrmOptions& o = Options();
    Scanner in(rest);
    int32_t v[6];
    int read = 0;
    while (read < 6 && in.Literal(',') && in.Int(v[read]))
        ++read;
    if (read == 0)
        return;
    int32_t t = v[0];
    if (t < 0 || t > 4) {
        Refuse(kMsgBadCardLine);
        return;
    }
    o.typeSeen[t] = 1;
    int16_t* params[4] = {o.typeParam2, o.typeParam3, o.typeParam4, o.typeParam5};
    for (int k = 1; k < read && k < 5; ++k)
        params[k - 1][t] = static_cast<int16_t>(v[k]);
    if (read == 6)
        o.frameSizeLimit[t] = (v[4] == 0 && v[5] == 0) ? 0x7FFF : static_cast<uint16_t>(v[5]);
}

void ParsePrmLineD(const char* rest) {
    PrmOptions& o = Options();
    Scanner in(rest);
    int32_t v[6];
    int read = 0;
    while (read < 6 && in.Literal(',') && in.Int(v[read])) {
        switch (read) {
        case 0:
            o.dValue1 = static_cast<int16_t>(v[0]);
            break;
        case 1:
            o.dValue2 = static_cast<uint8_t>(v[1]);
            break;
        case 2:
            o.dValue3 = static_cast<uint8_t>(v[2]);
            break;
        case 3:
            o.dValue4 = static_cast<int16_t>(v[3]);
            break;
        case 4:
            o.dValue5 = static_cast<int16_t>(v[4]);
            break;
        default:
            o.dValue6 = static_cast<int16_t>(v[5]);
            break;
        }
        ++read;
    }
    char letter;
    if (read == 6 && in.Literal(',') && in.Char(letter))
        o.dLetter = letter;
}

void ParsePrmLineO(const char* rest) {
    // Six hexadecimal numbers, read and not kept.
    Scanner in(rest);
    uint32_t value;
    for (int k = 0; k < 6 && in.Literal(',') && in.Hex(value); ++k) {
    }
}

void ParsePrmLineS(const char* rest) {
    Scanner in(rest);
    Pair pairs[9];
    ReadPairs(in, pairs, 9);
    for (int group = 0; group < 3; ++group)
        for (int k = 3 * group; k < 3 * group + 3; ++k)
            if (!pairs[k].hasLetter || !IsYesNo(pairs[k].letter)) {
                Refuse(kMsgBadOptionLetter);
                return;
            }
    auto inRange = [&](int k, int32_t lo, int32_t hi) {
        return pairs[k].hasValue && pairs[k].value >= lo && pairs[k].value <= hi;
    };
    if (!inRange(0, 0, 65535)) {
        Refuse(kMsgBadOptionValue1);
        return;
    }
    for (int k = 1; k <= 7; ++k)
        if (!inRange(k, 0, 1)) {
            Refuse(kMsgBadOptionFlag);
            return;
        }
    if (!inRange(8, 0, 15)) {
        Refuse(kMsgBadOptionValue9);
        return;
    }
    PrmOptions& o = Options();
    struct Slot {
        uint8_t* flag;
        uint8_t* value;
    };
    const Slot slots[9] = {{&o.sOption1Flag, &o.sOption1Value}, {&o.sOption2Flag, &o.sOption2Value},
                           {&o.sOption3Flag, &o.sOption3Value}, {&o.sOption4Flag, &o.sOption4Value},
                           {&o.sOption5Flag, &o.sOption5Value}, {&o.sOption6Flag, &o.sOption6Value},
                           {&o.sOption7Flag, &o.sOption7Value}, {&o.sOption8Flag, &o.sOption8Value},
                           {&o.sOption9Flag, &o.sOption9Value}};
    for (int k = 0; k < 9; ++k) {
        if (pairs[k].letter == 'O') {
            *slots[k].flag = 1;
            continue;
        }
        *slots[k].flag = 0;
        if (k == 5)
            *slots[k].value = pairs[k].value == 1 ? 0 : 1;
        else
            *slots[k].value = static_cast<uint8_t>(pairs[k].value & 0xFF);
    }
}

namespace {

// Layout of the F options: presence flags of TA, TN, RA, RN (5 bytes each),
// then per kind its group flags and then its group values, each 5 bytes per
// group, in the order TA, RA, TN, RN.
struct FrameKind {
    const char* name;
    size_t presence;
    size_t flags;
    int groups;
};
constexpr FrameKind kFrameKinds[4] = {
    {"TA", 0, 20, 4},
    {"TN", 5, 100, 3},
    {"RA", 10, 60, 4},
    {"RN", 15, 130, 3},
};

} // namespace

void ParsePrmLineF(const char* rest) {
    Scanner in(rest);
    char kind[3] = {};
    int32_t index = -1;
    char letter = 0;
    bool ok = in.Literal(',') && in.Word(kind, 2) && in.Literal(',');
    bool hasIndex = ok && in.Int(index);
    bool hasLetter = hasIndex && in.Literal(',') && in.Char(letter);
    if (!hasLetter || !IsYesNo(letter)) {
        Refuse(kMsgBadFrameOptionLetter);
        return;
    }
    const FrameKind* frameKind = nullptr;
    for (const FrameKind& k : kFrameKinds)
        if (strcasecmp(kind, k.name) == 0)
            frameKind = &k;
    if (frameKind == nullptr)
        return;
    if (index < 0 || index > 4) {
        Refuse(kMsgBadFrameOptionLetter);
        return;
    }
    uint8_t* f = Options().fOptions;
    if (letter == 'N') {
        f[frameKind->presence + index] = 0;
        return;
    }
    Pair groups[4];
    ReadPairs(in, groups, frameKind->groups);
    for (int g = 0; g < frameKind->groups; ++g) {
        if (!groups[g].hasLetter || !IsYesNo(groups[g].letter)) {
            Refuse(kMsgBadFrameOptionLetter);
            return;
        }
        if (!groups[g].hasValue || (groups[g].value != 0 && groups[g].value != 1)) {
            Refuse(kMsgBadFrameOptionValue);
            return;
        }
    }
    f[frameKind->presence + index] = 1;
    size_t values = frameKind->flags + 5 * static_cast<size_t>(frameKind->groups);
    for (int g = 0; g < frameKind->groups; ++g) {
        size_t at = 5 * static_cast<size_t>(g) + static_cast<size_t>(index);
        if (groups[g].letter == 'O') {
            f[frameKind->flags + at] = 1;
        } else {
            f[frameKind->flags + at] = 0;
            f[values + at] = static_cast<uint8_t>(groups[g].value);
        }
    }
}

void ReadParameterText(const char* text, size_t size) {
    size_t i = 0;
    while (i < size) {
        while (i < size && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= size)
            break;
        // The two-character key; a key cut by the line end is no line.
        if (i + 1 >= size || text[i + 1] == '\n' || text[i + 1] == '\r') {
            ++i;
            continue;
        }
        char letter = text[i + 1];
        i += 2;
        std::string rest;
        while (i < size && text[i] != '\n') {
            if (rest.size() < kPrmRestMax)
                rest += text[i];
            ++i;
        }
        if (!rest.empty() && rest.back() == '\r')
            rest.pop_back();
        // A NUL in the rest ends it, as it would a C text.
        rest.resize(std::strlen(rest.c_str()));
        switch (letter) {
        case 'D':
            ParsePrmLineD(rest.c_str());
            break;
        case 'E':
            ParsePrmLineE(rest.c_str());
            break;
        case 'F':
            ParsePrmLineF(rest.c_str());
            break;
        case 'O':
            ParsePrmLineO(rest.c_str());
            break;
        case 'P':
            ParsePrmLineP(rest.c_str());
            break;
        case 'S':
            ParsePrmLineS(rest.c_str());
            break;
        case 'T':
            ParsePrmLineT(rest.c_str());
            break;
        default:
            break;
        }
    }
}

void ReadParameterFile() {
    ComContext& c = *comContext;
    if (c.prmFile == nullptr)
        return;
    std::string content;
    char chunk[4096];
    size_t n;
    while ((n = c.prmFile->Read(chunk, sizeof(chunk))) > 0)
        content.append(chunk, n);
    ReadParameterText(content.data(), content.size());
    aifclose(c.prmFile);
    c.prmFile = nullptr;
}
