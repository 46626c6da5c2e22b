// EQT lines. The protocol layouts of column 19 that are plain lists of words
// are described by tables; the others have their own code.
#include "config/model/commdat_codec/commdat_eqt.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/protocols.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"

namespace {

using Word = uint16_t Eeqt::*;
// The order here is the order in which the words stand in column 19, for the table layouts and for
// the readers that index this array.
constexpr Word kNiv2[5] = {&Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3, &Eeqt::niv2_4,
                           &Eeqt::niv2_5};

// Column 19 layouts that are lists of decimal words.
std::vector<Word> WordLayout(uint16_t p) {
    // The writer (EqtSpecificField, through JoinWords) and the reader (ReadWordLayout) both take
    // their order from this one list, so a change here moves both together, but lines already
    // written in the old order would then be read into the wrong fields.
    std::vector<Word> niv2(kNiv2, kNiv2 + 5);
    // Appends to a copy of the five niv2 words, so the extra fields follow them as sub-fields 6
    // and up.
    auto with = [&](std::initializer_list<Word> more) {
        std::vector<Word> all = niv2;
        all.insert(all.end(), more);
        return all;
    };
    switch (p) {
    case 25:
    case 240:
        return {&Eeqt::niv2_1};
    case 211:
    case 251:
    case 253:
        return {&Eeqt::niv2_1, &Eeqt::niv2_2};
    case 219:
        // Only these two words are carried; reading such a column leaves niv2_1, niv2_2 and niv2_5
        // as they were.
        return {&Eeqt::niv2_3, &Eeqt::niv2_4};
    case 258:
        return with({&Eeqt::niv1_1});
    case 264:
        return with({&Eeqt::hasConnOptions, &Eeqt::extraFlags});
    case 290:
    case 299:
    case 304:
        return with({&Eeqt::hasConnOptions, &Eeqt::eqtFlags, &Eeqt::extraFlags});
    case 298:
        return with({&Eeqt::eqtParam11, &Eeqt::eqtParam12});
    case 303:
        return with({&Eeqt::hasConnOptions, &Eeqt::eqtFlags});
    case 307:
        // `adresse` also stands in column 7. For this layout, 308 and 309, the value in column 19
        // is the one that stays, provided column 7 is read first.
        return with({&Eeqt::adresse, &Eeqt::eqtFlags, &Eeqt::extraFlags});
    case 308:
        return {&Eeqt::adresse, &Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3};
    case 309:
        return with({&Eeqt::eqtFlags, &Eeqt::niv1_1, &Eeqt::niv1_2, &Eeqt::niv1_3, &Eeqt::adresse});
    default:
        return niv2;
    }
}

// Puts '#' between words but not before the first: protocol 211 with niv2_1 = 3 and niv2_2 = 7
// gives "3#7".
std::string JoinWords(const Eeqt& eqt, const std::vector<Word>& words) {
    std::string text;
    for (size_t k = 0; k < words.size(); ++k)
        text += (k ? "#" : "") + std::to_string(eqt.*words[k]);
    return text;
}

// `next` is taken by reference and moved on by each FieldInt, so a caller can go on reading where
// the list ended. Each number is cut to its low 16 bits.
void ReadWords(const char*& next, Eeqt& eqt, const std::vector<Word>& words) {
    for (Word w : words)
        eqt.*w = static_cast<uint16_t>(FieldInt(next, &next));
}

// The sub-fields of a column, split at every '#'.
std::vector<std::string> Split(const char* text) {
    // Starting with one empty part means that even a null or empty text yields parts[0], which
    // ReadPhoneNumber uses without a test. Empty sub-fields are kept so that positions hold:
    // "a##b" gives "a", "" and "b".
    std::vector<std::string> parts(1);
    for (const char* p = text ? text : ""; *p != '\0' && *p != '\r' && *p != '\n'; ++p) {
        if (*p == '#')
            parts.emplace_back();
        else
            parts.back() += *p;
    }
    return parts;
}

// A position past the end reads as 0 or as an empty text, so a short column needs no special case.
// Callers with another default ask Has first; a sub-field that is present but empty counts as
// held.
struct SubFields {
    std::vector<std::string> parts;
    bool Has(size_t i) const { return i < parts.size(); }
    int Int(size_t i) const { return Has(i) ? FieldInt(parts[i].c_str()) : 0; }
    uint16_t U16(size_t i) const { return static_cast<uint16_t>(Int(i)); }
    const char* Text(size_t i) const { return Has(i) ? parts[i].c_str() : ""; }
    // Sub-fields from i to the end, joined again.
    std::string Rest(size_t i) const {
        std::string text;
        for (size_t k = i; k < parts.size(); ++k)
            text += (k > i ? "#" : "") + parts[k];
        return text;
    }
};

constexpr int kMaxPaths = 5;

// The number of path groups that the column holds of those announced.
size_t HeldGroups(int announced, size_t available) {
    // Zero and negative counts must leave here, since the cast below would turn a negative one
    // into a huge size.
    if (announced <= 0)
        return 0;
    return static_cast<size_t>(announced) < available ? static_cast<size_t>(announced) : available;
}

// The path count read from a column: 0..5 and no more than the groups held.
int ClampPaths(int announced, size_t available) {
    // With 7 groups announced and 6 held, HeldGroups gives 6 and this gives 5. Readers use the
    // smaller figure to fill the list and the larger one to find what follows the groups.
    size_t held = HeldGroups(announced, available);
    const size_t most = kMaxPaths;
    return static_cast<int>(held < most ? held : most);
}

// A fresh path list of `count` entries in use (and at least three entries);
// a count of 0 keeps the list.
void MakePaths(Eeqt& eqt, int count) {
    // A count of 0 leaves nbRedPaths alone as well as the list, so an equipment that already has
    // paths still has them after reading a column without any.
    if (count == 0)
        return;
    // The old entries are released before the list is overwritten. A count of 2 then gives three
    // default entries with nbRedPaths at 2, so the size of the list is not the number in use.
    eqt.ReleasePaths();
    eqt.redPaths.assign(static_cast<size_t>(count < 3 ? 3 : count), RedPath{});
    eqt.nbRedPaths = static_cast<int16_t>(count);
}

// The entries in use that the column carries: no more than the list holds,
// nor than five.
int PathCount(const Eeqt& eqt) {
    // nbRedPaths is signed: this test has to come before the cast to size_t. The writer uses the
    // result both as the announced count and as its loop bound, which keeps the two equal.
    if (eqt.nbRedPaths <= 0)
        return 0;
    size_t count = static_cast<size_t>(eqt.nbRedPaths);
    if (count > eqt.redPaths.size())
        count = eqt.redPaths.size();
    return count > static_cast<size_t>(kMaxPaths) ? kMaxPaths : static_cast<int>(count);
}

std::string NumberText(const Eeqt& eqt) {
    // Country code "1", area code "2" and number "345" give "+1(2)345", the form that
    // ReadNumberText takes apart again.
    if (eqt.withCountryCode)
        return "+" + std::string(eqt.countryCode.c_str()) + "(" + eqt.areaCode.c_str() + ")" +
               eqt.phoneNumber.c_str();
    return eqt.phoneNumber.c_str();
}

void ReadNumberText(const std::string& text, Eeqt& eqt) {
    // Each search starts from the mark found before it, and a missing mark is passed along as
    // npos, so testing `close` alone proves that all three are there in order.
    size_t plus = text.find('+');
    size_t open = plus == std::string::npos ? plus : text.find('(', plus);
    size_t close = open == std::string::npos ? open : text.find(')', open);
    // Both codes must have at least one character. "+1(2)345" has its marks at 0, 2 and 4 and
    // gives "1", "2" and "345"; "+(2)345" fails the test and is kept whole as the number.
    if (close != std::string::npos && open > plus + 1 && close > open + 1) {
        eqt.countryCode = text.substr(plus + 1, open - plus - 1).c_str();
        eqt.areaCode = text.substr(open + 1, close - open - 1).c_str();
        eqt.phoneNumber = text.substr(close + 1).c_str();
        eqt.withCountryCode = 1;
    } else {
        eqt.phoneNumber = text.c_str();
        eqt.countryCode = "";
        eqt.areaCode = "";
        eqt.withCountryCode = 0;
    }
}

} // namespace

std::string EqtSpecifiqField(const Eres& net, const Eeqt& eqt) {
    // ParseEqtLine tests the same group to decide whether column 16 holds a time or a plain
    // number.
    if (protocols::kTimedEquipment.Has(net.protocol))
        return TimeSubField(eqt.specifiq);
    return "";
}

// Forms column 18. The tests run in the same order as in ReadLevel1Column, and the first that
// matches decides; a change to one chain needs the same change in the other.
std::string EqtLevel1Field(uint16_t cardCode, const Eres& net, const Eeqt& eqt) {
    const uint16_t w[5] = {eqt.niv1_1, eqt.niv1_2, eqt.niv1_3, eqt.niv1_4, eqt.niv1_5};
    uint16_t p = net.protocol;
    if (p == 26) {
        std::string text;
        // Ten numbers, each word as its low byte and then its high byte: 513 (0x0201) is written
        // "1#2".
        for (int k = 0; k < 5; ++k)
            text += FormatText("%s%d#%d", k ? "#" : "", w[k] & 0xFF, w[k] >> 8);
        return text;
    }
    if (protocols::kFiveLevel1Words.Has(p))
        return FormatText("%d#%d#%d#%d#%d", w[0], w[1], w[2], w[3], w[4]);
    // The last two words are not written; the reader sets them to 0 for these protocols.
    if (protocols::kTwoBoards.Has(p))
        return FormatText("%d#%d#%d", w[0], w[1], w[2]);
    if (p == 220 || cardCode == 7)
        return FormatText("%d", w[0]);
    return "";
}

// Forms column 19. Each case has to agree, in order and in number of sub-fields, with the reader
// that kSpecificReaders names for the protocol; protocols without a case share WordLayout with
// their reader.
std::string EqtSpecificField(const Eres& net, const Eeqt& eqt) {
    uint16_t p = net.protocol;
    switch (p) {
    case 10:
    case 13:
        return eqt.textParam.c_str();
    case 11: {
        // The seventh byte stays 0 and ends the text. A zero byte among the six ends it earlier,
        // so what follows that byte is not written.
        char bytes[7] = {};
        const uint16_t w[3] = {eqt.niv2_1, eqt.niv2_2, eqt.niv2_3};
        for (int k = 0; k < 3; ++k) {
            // Low byte first, as ReadWordBytes expects: niv2_1 = 0x4241 is written "AB".
            bytes[2 * k] = static_cast<char>(w[k] & 0xFF);
            bytes[2 * k + 1] = static_cast<char>(w[k] >> 8);
        }
        return bytes;
    }
    case 16: {
        // Bit 0 comes first: niv2_1 = 5 gives "1#0#1#0#0#0". Bit 6 is not written, because
        // ReadFlagBits sets it again from the equipment type.
        std::string text;
        for (int b = 0; b < 6; ++b)
            text += FormatText("%s%d", b ? "#" : "", (eqt.niv2_1 >> b) & 1);
        return text;
    }
    case 26:
        return FormatText("%d#%d#%d", eqt.niv2_1, eqt.niv2_2 & 0xFF, eqt.niv2_2 >> 8);
    case 226:
        return FormatText("%u#%u#%u#%u", eqt.niv2_1, eqt.niv2_2, eqt.eqtFlags, eqt.extraFlags);
    case 284:
        // The '#' at the end opens a seventh, empty sub-field; the reader stops after six numbers
        // and does not look at it.
        return FormatText("%u#%u#%u#%u#%u#%u#", eqt.niv2_1, eqt.niv2_2, eqt.niv2_3, eqt.niv2_4,
                          eqt.niv2_5, eqt.hasConnOptions);
    case 285:
        return FormatText("%u#%u#%u#%u#%u", eqt.niv2_1, eqt.eqtLong2, eqt.niv2_3, eqt.niv2_4,
                          eqt.niv2_5);
    case 300:
        // The text has to stay last: its reader takes everything after the seventh number as it
        // stands.
        return FormatText("%u#%u#%u#%u#%u#%u#%u#%s", eqt.niv2_1, eqt.niv2_2, eqt.niv2_3, eqt.niv2_4,
                          eqt.niv2_5, eqt.eqtFlags, eqt.extraFlags, eqt.eqtText2.c_str());
    case 263:
    case 301: {
        // Sub-fields 0 to 7 are the head, 8 is the path count, and the groups start at 9. The
        // first one is the text; ReadHostPaths derives niv2_1 from it, so that word is not written
        // here.
        std::string text = FormatText(
            "%s#%u#%u#%u#%u#%u#%u#%u#%d", eqt.eqtText7.c_str(), eqt.niv2_2, eqt.niv2_3, eqt.niv2_4,
            eqt.niv2_5, eqt.hasConnOptions, eqt.extraFlags, eqt.wReconnectPeriod, PathCount(eqt));
        for (int k = 0; k < PathCount(eqt); ++k) {
            // Eight sub-fields a path, the step that ReadHostPaths uses. pathWords[0] is left out
            // because the reader takes it from the number in pathText.
            const RedPath& r = eqt.redPaths[k];
            text += FormatText("#%u#%s#%u#%u#%u#%u#%u#%u", r.pathNumber, r.pathText.c_str(),
                               r.pathWords[1], r.pathWords[2], r.pathWords[3], r.pathWords[4],
                               r.pathWords[5], r.pathWords[6]);
        }
        // Four closing sub-fields, placed after however many groups were written: with two paths
        // they start at 9 + 2 * 8 = 25.
        return text + FormatText("#%u#%u#%u#%u", eqt.wSharingGroup, eqt.extraWord,
                                 eqt.wSharingSiteMinCnx, eqt.wSharingSiteNumber);
    }
    case 279: {
        std::string text =
            FormatText("%u#%u#%u#%u#%u#%u#%u#%u#%u#%d", eqt.niv2_1, eqt.niv2_2, eqt.niv2_3,
                       eqt.niv2_4, eqt.niv2_5, eqt.hasConnOptions, eqt.eqtFlags, eqt.extraFlags,
                       eqt.wReconnectPeriod, PathCount(eqt));
        for (int k = 0; k < PathCount(eqt); ++k) {
            const RedPath& r = eqt.redPaths[k];
            // Seven sub-fields a path, the last being pathWords[6]; protocol 292 has pathWords[5]
            // in that place.
            text +=
                FormatText("#%u#%u#%u#%u#%u#%u#%u", r.pathNumber, r.pathWords[0], r.pathWords[1],
                           r.pathWords[2], r.pathWords[3], r.pathWords[4], r.pathWords[6]);
        }
        return text + FormatText("#%u", eqt.wSharingGroup);
    }
    case 292: {
        // The count is sub-field 9, as for 279, but the sharing group comes next at 10, so the
        // groups start at 11 and nothing follows them.
        std::string text =
            FormatText("%u#%u#%u#%u#%u#%u#%u#%u#%u#%d#%u", eqt.niv2_1, eqt.niv2_2, eqt.niv2_3,
                       eqt.niv2_4, eqt.niv2_5, eqt.hasConnOptions, eqt.eqtFlags, eqt.extraFlags,
                       eqt.wReconnectPeriod, PathCount(eqt), eqt.wSharingGroup);
        for (int k = 0; k < PathCount(eqt); ++k) {
            const RedPath& r = eqt.redPaths[k];
            text +=
                FormatText("#%u#%u#%u#%u#%u#%u#%u", r.pathNumber, r.pathWords[0], r.pathWords[1],
                           r.pathWords[2], r.pathWords[3], r.pathWords[4], r.pathWords[5]);
        }
        return text;
    }
    case 278:
        return NumberText(eqt) + FormatText("#%u#%u#%u#%u#%u", eqt.niv2_1, eqt.niv2_2, eqt.niv2_3,
                                            eqt.niv2_4, eqt.niv2_5);
    case 286:
        // eqtLong2 stands between the number and the words, which puts each word one place further
        // than for protocol 278.
        return NumberText(eqt) + FormatText("#%u#%u#%u#%u#%u#%u", eqt.eqtLong2, eqt.niv2_1,
                                            eqt.niv2_2, eqt.niv2_3, eqt.niv2_4, eqt.niv2_5);
    case 293:
        // eqtParam6 stands between eqtParam3 and eqtParam4. The order is that of the list in
        // ReadHostParameters, not of the field numbers.
        return FormatText("%s#%u#%u#%u#%u#%u#%u#%u#%u#%u#%u", eqt.eqtText1.c_str(), eqt.eqtParam1,
                          eqt.eqtParam2, eqt.eqtParam3, eqt.eqtParam6, eqt.eqtParam4, eqt.eqtParam5,
                          eqt.eqtLong1, eqt.eqtParam7, eqt.eqtParam8, eqt.eqtParam9);
    case 296:
    case 306:
        return FormatText("%s#%u#%u#%u#%u#%u#%u#%u#%u", eqt.eqtText1.c_str(), eqt.eqtParam1,
                          eqt.eqtParam10, eqt.eqtFlags, eqt.extraFlags, eqt.wReconnectPeriod,
                          eqt.wSharingGroup, eqt.wSharingSiteMinCnx, eqt.wSharingSiteNumber);
    case 302:
        return FormatText("%s#%s#%u#%s#%s#%d", eqt.eqtText3.c_str(), eqt.eqtText4.c_str(),
                          eqt.niv2_3, eqt.eqtText5.c_str(), eqt.eqtText6.c_str(), eqt.niv2_4);
    default:
        return JoinWords(eqt, WordLayout(p));
    }
}

// Forms the whole line, ended by CR LF. Columns count from 0 with "EQT" itself, so the equipment's
// number is column 3, as the readers below have it. Returns false at once without a buffer, and
// otherwise what FormatLine returns.
bool FormatEqtLine(int envNumber, uint16_t cardCode, const Eres& net, const Eeqt& eqt, char* buffer,
                   size_t size) {
    if (buffer == nullptr || size == 0)
        return false;
    const char* name = eqt.eaName.c_str();
    CheckTextColumns(
        {eqt.eqtName.text, eqt.eqtTypeName.text, eqt.attrText1.c_str(), eqt.attrText2.c_str()},
        name);
    // A '#' inside a text would be taken for a separator where the reader splits the column,
    // moving each later sub-field by one place. It is only recorded as an error: the line is still
    // formed.
    bool hash = false;
    if (protocols::kEquipmentTexts.Has(net.protocol))
        hash = std::strchr(eqt.eqtText2.c_str(), '#') || std::strchr(eqt.eqtText1.c_str(), '#');
    if (protocols::kHostPaths.Has(net.protocol))
        hash = hash || std::strchr(eqt.eqtText7.c_str(), '#');
    if (net.protocol == 302)
        for (const CString* t : {&eqt.eqtText3, &eqt.eqtText4, &eqt.eqtText5, &eqt.eqtText6})
            hash = hash || std::strchr(t->c_str(), '#');
    // Only the entries that PathCount lets into the column are looked at, so a text in an unused
    // entry raises no error.
    for (int k = 0; k < PathCount(eqt); ++k)
        hash = hash || std::strchr(eqt.redPaths[k].pathText.c_str(), '#');
    if (hash)
        RecordOwnError("COMM.DAT: '#' in a sub-field text", name);
    // Each time takes three columns, 8 to 10 and 11 to 13. LevelAttributesColumns has to supply
    // exactly five, 21 to 25, since deltaTS is read back from column 26.
    return FormatLine(
        buffer, size, "EQT,%d,%d,%d,%s,%d,%s,%d,%d,%d,%d,%d,%d,%d,%c,%d,%s,%d,%s,%s,%c,%s,%d\r\n",
        envNumber, net.number, eqt.number, eqt.eqtName.text, eqt.eqtType, eqt.eqtTypeName.text,
        eqt.adresse, TicksToMinutes(eqt.todrTicks), TicksToSeconds(eqt.todrTicks),
        TicksToMilliseconds(eqt.todrTicks), TicksToMinutes(eqt.timeoutTicks),
        TicksToSeconds(eqt.timeoutTicks), TicksToMilliseconds(eqt.timeoutTicks),
        eqt.activeqt ? '1' : '0', eqt.paraspe, EqtSpecifiqField(net, eqt).c_str(), eqt.routage,
        EqtLevel1Field(cardCode, net, eqt).c_str(), EqtSpecificField(net, eqt).c_str(),
        eqt.eqt_virtuel ? '1' : '0', LevelAttributesColumns(eqt).c_str(), eqt.deltaTS);
}

void ReadEqtLevelFlag(const char* line, Eeqt& eqt) {
    // Column 23 lies inside the level attributes that begin at column 21, so it depends on their
    // layout.
    eqt.levelFlag = AdGetI(line, 23);
}

// Reads the columns whose meaning does not depend on the protocol. It has to run before
// ParseEqtLine, which tests eqtType and, for some protocols, replaces the `adresse` read here with
// another value.
void ReadEqtColumns(const char* line, Eeqt& eqt) {
    // One buffer serves several columns in turn, so each text must be used before the next
    // AdGetPS; the largest size asked for below is 21.
    char text[24];
    eqt.number = AdGetI(line, 3);
    eqt.eqtName.Set(AdGetPS(line, 4, 12, text));
    eqt.eqtType = static_cast<uint16_t>(AdGetU(line, 5));
    eqt.genericType = eqt.eqtType == 0 ? 1 : 0;
    eqt.eqtTypeName.Set(AdGetPS(line, 6, 21, text));
    eqt.adresse = static_cast<uint16_t>(AdGetU(line, 7));
    // Takes minutes, seconds and milliseconds from three columns in a row: ticks(8) reads columns
    // 8, 9 and 10.
    auto ticks = [&](int first) {
        return static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(AdGetU(line, first)),
                                                 static_cast<uint16_t>(AdGetU(line, first + 1)),
                                                 static_cast<uint16_t>(AdGetU(line, first + 2))));
    };
    eqt.todrTicks = ticks(8);
    eqt.timeoutTicks = ticks(11);
    eqt.activeqt = static_cast<uint16_t>(IsYes(AdGetPS(line, 14, 15, text)));
    eqt.deltaTS = static_cast<uint16_t>(AdGetU(line, 26));
}

namespace {

// Column 18: the level-1 words.
void ReadLevel1Column(const char* text, uint16_t p, uint16_t cardCode, Eeqt& eqt) {
    uint16_t* level1[5] = {&eqt.niv1_1, &eqt.niv1_2, &eqt.niv1_3, &eqt.niv1_4, &eqt.niv1_5};
    const char* next = text;
    if (p == 26) {
        for (uint16_t* w : level1) {
            // The two reads are separate statements because the low byte must be taken before the
            // high one. "1#2" gives 1 + 256 * 2 = 513; the sum is unsigned, so that a number out
            // of range wraps instead of overflowing.
            int low = FieldInt(next, &next);
            int high = FieldInt(next, &next);
            *w = static_cast<uint16_t>(static_cast<uint32_t>(low) +
                                       256u * static_cast<uint32_t>(high));
        }
    } else if (protocols::kFiveLevel1Words.Has(p)) {
        for (uint16_t* w : level1)
            *w = static_cast<uint16_t>(FieldInt(next, &next));
    } else if (protocols::kTwoBoards.Has(p)) {
        for (int k = 0; k < 3; ++k)
            *level1[k] = static_cast<uint16_t>(FieldInt(next, &next));
        // Cleared because the column holds three words only; values from an earlier reading would
        // otherwise remain.
        eqt.niv1_4 = eqt.niv1_5 = 0;
    } else if (p == 220 || cardCode == 7) {
        // Only the first word is set here; the other four keep their values.
        eqt.niv1_1 = static_cast<uint16_t>(FieldInt(text));
    } else {
        // For the remaining protocols a single number fills all five words.
        uint16_t v = static_cast<uint16_t>(FieldInt(text));
        for (uint16_t* w : level1)
            *w = v;
    }
}

// Column 19, as its readers are given it: the line (for a reader that takes
// the column to its own size), the column read whole and the protocol.
struct SpecificColumn {
    // Used by ReadTextParam alone, which reads the column again into a buffer of its own size; the
    // other readers work from `text`.
    const char* line;
    const char* text;
    uint16_t protocol;
};

void ReadTextParam(const SpecificColumn& column, Eeqt& eqt) {
    char text[262];
    SetField(eqt.textParam, AdGetPS(column.line, 19, 260, text));
}

// Six bytes as they stand, two a word.
void ReadWordBytes(const SpecificColumn& column, Eeqt& eqt) {
    const char* c = column.text;
    // Starts at zero so that a short column leaves the missing bytes 0: "AB" gives niv2_1 = 0x4241
    // and 0 in the other two words.
    uint8_t bytes[6] = {};
    for (size_t k = 0; k < 6 && c[k] != '\0'; ++k)
        bytes[k] = static_cast<uint8_t>(c[k]);
    eqt.niv2_1 = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    eqt.niv2_2 = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    eqt.niv2_3 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
}

// Six flags, one a sub-field; a generic equipment gets the seventh and the
// broadcast address.
void ReadFlagBits(const SpecificColumn& column, Eeqt& eqt) {
    const char* next = column.text;
    // Bits are only ever added: a 0 in the column leaves the bit as the equipment already has it.
    // Only the lowest bit of each number counts, so 2 reads as 0.
    for (int b = 0; b < 6; ++b)
        if (FieldInt(next, &next) & 1)
            eqt.niv2_1 = static_cast<uint16_t>(eqt.niv2_1 | (1u << b));
    // Relies on eqtType being read already, and replaces the address taken from column 7.
    if (eqt.eqtType == 0) {
        eqt.niv2_1 = static_cast<uint16_t>(eqt.niv2_1 | 0x40);
        eqt.adresse = 0xFFFF;
    }
}

// A word, then a word given as its low and high bytes.
void ReadWordAndBytePair(const SpecificColumn& column, Eeqt& eqt) {
    // "7#2#1" gives niv2_1 = 7 and niv2_2 = 2 + 256 * 1 = 258.
    const char* next = column.text;
    eqt.niv2_1 = static_cast<uint16_t>(FieldInt(next, &next));
    int low = FieldInt(next, &next);
    int high = FieldInt(next, &next);
    eqt.niv2_2 =
        static_cast<uint16_t>(static_cast<uint32_t>(low) + 256u * static_cast<uint32_t>(high));
}

void ReadWordsAndFlags(const SpecificColumn& column, Eeqt& eqt) {
    // The second number has to be read although its value is dropped: that call moves `next` on,
    // and without it eqtFlags would receive niv2_2.
    const char* next = column.text;
    eqt.niv2_1 = static_cast<uint16_t>(FieldInt(next, &next));
    FieldInt(next, &next); // niv2_2 is not read back
    eqt.eqtFlags = static_cast<uint16_t>(FieldInt(next, &next));
    eqt.extraFlags = static_cast<uint16_t>(FieldInt(next, &next));
}

void ReadWordsAndOptions(const SpecificColumn& column, Eeqt& eqt) {
    const char* next = column.text;
    ReadWords(next, eqt, {kNiv2[0], kNiv2[1], kNiv2[2], kNiv2[3], kNiv2[4], &Eeqt::hasConnOptions});
}

// A word, a long, three words; the telephone number is emptied.
void ReadWordLongWords(const SpecificColumn& column, Eeqt& eqt) {
    const char* next = column.text;
    eqt.niv2_1 = static_cast<uint16_t>(FieldInt(next, &next));
    // The long takes the place of niv2_2, which is not in this column and keeps its value.
    eqt.eqtLong2 = static_cast<uint32_t>(FieldInt(next, &next));
    ReadWords(next, eqt, {kNiv2[2], kNiv2[3], kNiv2[4]});
    eqt.phoneNumber = "";
    eqt.countryCode = "";
    eqt.areaCode = "";
}

void ReadWordsAndPassword(const SpecificColumn& column, Eeqt& eqt) {
    const char* next = column.text;
    // After seven numbers `next` stands at the text. The column is not split here, so a '#' within
    // the text is kept.
    ReadWords(
        next, eqt,
        {kNiv2[0], kNiv2[1], kNiv2[2], kNiv2[3], kNiv2[4], &Eeqt::eqtFlags, &Eeqt::extraFlags});
    eqt.eqtText2 = next ? next : ""; // the password takes all the rest
}

void ReadHostPaths(const SpecificColumn& column, Eeqt& eqt) {
    SubFields f{Split(column.text)};
    eqt.eqtText7 = f.Text(0);
    // The first sub-field is read twice: as the text above and as a number here.
    eqt.niv2_1 = f.U16(0);
    eqt.niv2_2 = f.U16(1), eqt.niv2_3 = f.U16(2), eqt.niv2_4 = f.U16(3), eqt.niv2_5 = f.U16(4);
    eqt.hasConnOptions = f.U16(5), eqt.extraFlags = f.U16(6), eqt.wReconnectPeriod = f.U16(7);
    // 13 is the 9 sub-fields up to the count plus the 4 of the tail. Two paths make 29 sub-fields,
    // and (29 - 13) / 8 = 2. The size is tested first because the unsigned subtraction would wrap
    // on a shorter column.
    size_t groups = f.parts.size() >= 13 ? (f.parts.size() - 13) / 8 : 0;
    // `held` may exceed `count`: with seven groups announced and present, five are kept, but the
    // tail starts after all seven, at 9 + 8 * 7 = 65.
    size_t held = HeldGroups(f.Int(8), groups);
    int count = ClampPaths(f.Int(8), groups);
    MakePaths(eqt, count);
    size_t at = 9;
    for (int k = 0; k < count; ++k, at += 8) {
        RedPath& r = eqt.redPaths[k];
        r.pathNumber = f.U16(at);
        r.pathText = f.Text(at + 1);
        // The same sub-field as pathText, taken as a number; the words 1 to 6 follow from at + 2
        // to at + 7.
        r.pathWords[0] = f.U16(at + 1);
        for (int w = 1; w <= 6; ++w)
            r.pathWords[w] = f.U16(at + 1 + static_cast<size_t>(w));
    }
    // The tail follows the groups the column holds.
    size_t tail = 9 + 8 * held;
    eqt.wSharingGroup = f.U16(tail), eqt.extraWord = f.U16(tail + 1);
    eqt.wSharingSiteMinCnx = f.U16(tail + 2), eqt.wSharingSiteNumber = f.U16(tail + 3);
}

// Protocol 279 writes its sharing group after the paths, 292 before them.
void ReadWordPaths(const SpecificColumn& column, Eeqt& eqt) {
    const uint16_t p = column.protocol;
    SubFields f{Split(column.text)};
    Word head[9] = {kNiv2[0],        kNiv2[1],          kNiv2[2],
                    kNiv2[3],        kNiv2[4],          &Eeqt::hasConnOptions,
                    &Eeqt::eqtFlags, &Eeqt::extraFlags, &Eeqt::wReconnectPeriod};
    for (size_t k = 0; k < 9; ++k)
        eqt.*head[k] = f.U16(k);
    // Ten sub-fields precede the groups, or eleven where the sharing group comes before them.
    // `trailing` keeps a sharing group at the end from being counted as part of a path.
    size_t first = p == 279 ? 10 : 11;
    size_t trailing = p == 279 ? 1 : 0;
    size_t groups =
        f.parts.size() >= first + trailing ? (f.parts.size() - first - trailing) / 7 : 0;
    int count = ClampPaths(f.Int(9), groups);
    MakePaths(eqt, count);
    for (int k = 0; k < count; ++k) {
        size_t at = first + 7 * static_cast<size_t>(k);
        RedPath& r = eqt.redPaths[k];
        r.pathNumber = f.U16(at);
        for (int w = 0; w < 5; ++w)
            r.pathWords[w] = f.U16(at + 1 + static_cast<size_t>(w));
        // The seventh sub-field goes to a different word for each protocol, matching the writer;
        // the word not carried keeps the default that MakePaths gave it.
        r.pathWords[p == 279 ? 6 : 5] = f.U16(at + 6);
    }
    // For 279 the place is counted from the groups held, not from the five at most that were kept.
    // Two paths give 10 + 7 * 2 = 24, the last of 25 sub-fields.
    eqt.wSharingGroup = p == 292 ? f.U16(10) : f.U16(first + 7 * HeldGroups(f.Int(9), groups));
}

// The number first; protocol 286 has a long before the words.
void ReadPhoneNumber(const SpecificColumn& column, Eeqt& eqt) {
    const uint16_t p = column.protocol;
    SubFields f{Split(column.text)};
    ReadNumberText(f.parts[0], eqt);
    // A column with the number alone leaves the five words of a protocol 278 equipment as they
    // are.
    if (f.parts.size() == 1 && p == 278)
        return;
    // With a single sub-field, protocol 286 reads it as eqtLong2 too, and the words, lying past
    // the end, become 0.
    size_t at = f.parts.size() == 1 ? 0 : 1;
    if (p == 286)
        eqt.eqtLong2 = static_cast<uint32_t>(f.Int(at++));
    for (Word w : kNiv2)
        eqt.*w = f.U16(at++);
}

// A host text ("0" when empty), six parameters, a flag, then three words with
// their defaults.
void ReadHostParameters(const SpecificColumn& column, Eeqt& eqt) {
    SubFields f{Split(column.text)};
    // An empty text and a missing one both become "0", whereas the numeric defaults below apply
    // only when the sub-field is missing.
    eqt.eqtText1 = f.Has(0) && !f.parts[0].empty() ? f.Text(0) : "0";
    Word params[6] = {&Eeqt::eqtParam1, &Eeqt::eqtParam2, &Eeqt::eqtParam3,
                      &Eeqt::eqtParam6, &Eeqt::eqtParam4, &Eeqt::eqtParam5};
    for (size_t k = 0; k < 6; ++k)
        eqt.*params[k] = f.U16(1 + k);
    // Any number but 0 is stored as 1.
    eqt.eqtLong1 = f.Int(7) != 0 ? 1 : 0;
    // Columns that end before these sub-fields get 600, 10 and 1; an empty sub-field that is
    // present is converted like any other number.
    eqt.eqtParam7 = f.Has(8) ? f.U16(8) : 600;
    eqt.eqtParam8 = f.Has(9) ? f.U16(9) : 10;
    eqt.eqtParam9 = f.Has(10) ? f.U16(10) : 1;
}

void ReadHostConnection(const SpecificColumn& column, Eeqt& eqt) {
    SubFields f{Split(column.text)};
    eqt.eqtText1 = f.Text(0);
    // The two defaults serve columns that stop early; the six words after them have none and read
    // as 0 when missing.
    eqt.eqtParam1 = f.Has(1) ? f.U16(1) : 5800;
    eqt.eqtParam10 = f.Has(2) ? f.U16(2) : 10;
    Word rest[6] = {&Eeqt::eqtFlags,      &Eeqt::extraFlags,         &Eeqt::wReconnectPeriod,
                    &Eeqt::wSharingGroup, &Eeqt::wSharingSiteMinCnx, &Eeqt::wSharingSiteNumber};
    for (size_t k = 0; k < 6; ++k)
        eqt.*rest[k] = f.U16(3 + k);
}

void ReadTextsAndWords(const SpecificColumn& column, Eeqt& eqt) {
    SubFields f{Split(column.text)};
    // Texts and numbers are mixed here, so the positions must follow the format string for
    // protocol 302 in EqtSpecificField.
    eqt.eqtText3 = f.Text(0);
    eqt.eqtText4 = f.Text(1);
    eqt.niv2_3 = f.U16(2);
    eqt.eqtText5 = f.Text(3);
    eqt.eqtText6 = f.Text(4);
    eqt.niv2_4 = f.U16(5);
}

// The other layouts: lists of decimal words.
void ReadWordLayout(const SpecificColumn& column, Eeqt& eqt) {
    const char* next = column.text;
    ReadWords(next, eqt, WordLayout(column.protocol));
}

// The reader of column 19 for each protocol that has one of its own.
struct SpecificRow {
    ProtocolGroup codes;
    void (*read)(const SpecificColumn& column, Eeqt& eqt);
};

// The first row that holds the protocol wins, so a code in two rows would use the upper one. A
// protocol with a layout of its own needs a row here and a case in EqtSpecificField; without the
// row its column is read as a list of words.
constexpr SpecificRow kSpecificReaders[] = {
    {protocols::kTextParam, ReadTextParam},
    {{11}, ReadWordBytes},
    {{16}, ReadFlagBits},
    {{26}, ReadWordAndBytePair},
    {{226}, ReadWordsAndFlags},
    {{284}, ReadWordsAndOptions},
    {{285}, ReadWordLongWords},
    {{300}, ReadWordsAndPassword},
    {protocols::kHostPaths, ReadHostPaths},
    {protocols::kWordPaths, ReadWordPaths},
    {protocols::kPhoneNumber, ReadPhoneNumber},
    {{293}, ReadHostParameters},
    {protocols::kHostConnection, ReadHostConnection},
    {{302}, ReadTextsAndWords},
};

void ReadSpecificColumn(const SpecificColumn& column, Eeqt& eqt) {
    for (const SpecificRow& row : kSpecificReaders)
        if (row.codes.Has(column.protocol)) {
            row.read(column, eqt);
            return;
        }
    ReadWordLayout(column, eqt);
}

} // namespace

// Reads the columns that depend on the protocol or the card, with the level attributes.
// ReadEqtColumns must have run on the same equipment: ReadFlagBits tests eqtType, and several
// layouts of column 19 set `adresse`, which a later reading of column 7 would overwrite.
void ParseEqtLine(const char* line, uint16_t cardCode, const Eres& net, Eeqt& eqt) {
    uint16_t p = net.protocol;
    char text[262];
    eqt.paraspe = static_cast<uint16_t>(AdGetU(line, 15));
    AdGetPS(line, 16, 20, text);
    if (protocols::kTimedEquipment.Has(p)) {
        eqt.specifiq = TicksFromSubFields(text);
    } else {
        eqt.specifiq = static_cast<uint16_t>(FieldInt(text));
    }
    eqt.routage = static_cast<uint16_t>(AdGetU(line, 17));
    ReadLevel1Column(AdGetPS(line, 18, 40, text), p, cardCode, eqt);
    // Column 19, read whole.
    CString column;
    // Held in a CString, not in `text`, because a column with several paths can outgrow a fixed
    // buffer. The pointer handed to the reader points into `column`, which has to stay unchanged
    // until the reader returns.
    AdTryGetCS(column, line, 19);
    ReadSpecificColumn({.line = line, .text = column.c_str(), .protocol = p}, eqt);
    eqt.eqt_virtuel = static_cast<uint16_t>(IsYes(AdGetPS(line, 20, 15, text)));
    ReadLevelAttributes(line, 21, eqt);
}
