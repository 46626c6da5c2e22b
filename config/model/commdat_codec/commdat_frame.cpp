// FRAME lines. Columns 17 to 19 are laid out by protocol: a row of one table
// holds the writer and the reader of each column for a protocol whose
// column 18 has a layout of its own.
#include "config/model/commdat_codec/commdat_frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/protocols.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"

namespace {

int Signed(uint8_t byte) {
    return static_cast<int8_t>(byte);
}

int Sub(const char*& next) {
    return FieldInt(next, &next);
}

// What the readers of columns 17 to 19 are given: the line's columns, the
// column being read (to 20 characters for column 17, 40 for the others), the
// frame's equipment and link, and what column 17 tells column 19.
struct FrameColumns {
    const LineColumns& line;
    const FrameLayoutContext& layout;
    Elien& lien;
    const char* text;
    // Protocol 16: column 17's fourth sub-field, 1 when column 19 holds a time.
    int timed = 0;
};

using FrameWriter = std::string (*)(const Etrame& f);
using FrameReader = void (*)(FrameColumns& in, Etrame& f);

// Columns 17 and 19 of most protocols: one number each.
std::string WriteParaspe(const Etrame& f) {
    return FormatText("%d", f.paraspe);
}

void ReadParaspe(FrameColumns& in, Etrame& f) {
    f.paraspe = static_cast<uint16_t>(FieldInt(in.text));
}

std::string WriteSpecifiq(const Etrame& f) {
    return FormatText("%d", f.specifiq);
}

void ReadSpecifiq(FrameColumns& in, Etrame& f) {
    f.specifiq = static_cast<uint16_t>(FieldInt(in.text));
}

// Column 18 of the protocols with no layout of their own: five words.
std::string WriteFiveWords(const Etrame& f) {
    return FormatText("%d#%d#%d#%d#%d", f.niv2_1, f.niv2_2, f.niv2_3, f.niv2_4, f.niv2_5);
}

void ReadFiveWords(FrameColumns& in, Etrame& f) {
    const char* next = in.text;
    for (uint16_t* w : {&f.niv2_1, &f.niv2_2, &f.niv2_3, &f.niv2_4, &f.niv2_5})
        *w = static_cast<uint16_t>(Sub(next));
}

// The one word niv2_5.
std::string WriteFifthWord(const Etrame& f) {
    return FormatText("%d", f.niv2_5);
}

void ReadFifthWord(FrameColumns& in, Etrame& f) {
    f.niv2_5 = static_cast<uint16_t>(FieldInt(in.text));
}

// Protocol 5's column 19: seconds and milliseconds, kept as tenths of a
// second in the high byte with bit 0 set, and read only when the fifth word
// is 1, which takes the frame off its period.
std::string WriteTenthsWord(const Etrame& f) {
    if ((f.specifiq & 1) == 0)
        return "";
    int ms = (f.specifiq / 256) * 100;
    return FormatText("%d#%d", ms / 1000, ms % 1000);
}

void ReadTenthsWord(FrameColumns& in, Etrame& f) {
    const char* next = in.text;
    int s = Sub(next), ms = Sub(next);
    if (f.niv2_5 == 1) {
        // Out-of-range values keep the word's low bits, with no overflow.
        f.specifiq = static_cast<uint16_t>((static_cast<int64_t>(s) * 10 + ms / 100) * 256 + 1);
        f.periodTicks = 0;
    }
}

// The text parameter, read to the field's full size.
std::string WriteTextParam(const Etrame& f) {
    return f.textParam.c_str();
}

void ReadTextParam(FrameColumns& in, Etrame& f) {
    in.line.PS(18, 260, f.textParam.Buffer());
}

// Protocol 16. Column 17: four flag bits, the fourth telling whether column
// 19 holds a time; the priority is a fifth bit, from column 13.
std::string WriteFlagBits(const Etrame& f) {
    uint16_t s = f.paraspe;
    return FormatText("%d#%d#%d#%d", s & 1, (s >> 1) & 1, (s >> 2) & 1, (s >> 3) & 1);
}

void ReadFlagBits(FrameColumns& in, Etrame& f) {
    const char* next = in.text;
    for (int b = 0; b < 4; ++b) {
        int v = Sub(next);
        if (v & 1)
            f.paraspe = static_cast<uint16_t>(f.paraspe | (1u << b));
        if (b == 3)
            in.timed = v;
    }
    if (f.prioritaire)
        f.paraspe = static_cast<uint16_t>(f.paraspe | 0x10);
}

// Column 18: the write flag, a word and the event flag, read for equipment
// of type 3 only. A written frame is no cyclic one; an event frame takes the
// load's next event number.
std::string WriteEventWords(const Etrame& f) {
    return FormatText("%d#%d#%d", f.niv2_1 & 1, f.niv2_2, (f.niv2_1 >> 1) & 1);
}

void ReadEventWords(FrameColumns& in, Etrame& f) {
    if (in.layout.eqtType != 3)
        return;
    const char* next = in.text;
    int a = Sub(next), b = Sub(next), c = Sub(next);
    if (a != 1)
        c = 0;
    f.niv2_1 = static_cast<uint16_t>(f.niv2_1 | (a & 1) | ((c << 1) & 0x6));
    f.niv2_2 = static_cast<uint16_t>(b);
    f.readAccess = 1;
    if (a == 1) {
        f.writeAccess = 1;
        f.cyclic = f.cyclicMode = 0;
    }
    in.lien.eventFlag = static_cast<uint16_t>(c);
    if (c == 1 && in.layout.eventFrameCount != nullptr)
        in.lien.eventNumber = static_cast<uint16_t>(++*in.layout.eventFrameCount);
}

// Column 19: a time when column 17 says so, else 0.
std::string WriteTimeWord(const Etrame& f) {
    return TimeSubField(f.specifiq);
}

void ReadTimeWord(FrameColumns& in, Etrame& f) {
    f.specifiq = in.timed == 1 ? TicksFromSubFields(in.text) : 0;
}

// Two words; an equipment of type 1 takes its first from the zone offset.
std::string WriteTwoWords(const Etrame& f) {
    return FormatText("%d#%d", f.niv2_1, f.niv2_2);
}

void ReadTwoWords(FrameColumns& in, Etrame& f) {
    const char* next = in.text;
    f.niv2_1 = static_cast<uint16_t>(Sub(next));
    f.niv2_2 = static_cast<uint16_t>(Sub(next));
    if (in.layout.eqtType == 1)
        f.niv2_1 = f.zoneOffset;
}

// Two words, then three fields packed into niv2_5 (4, 3 and 4 bits), read
// for the zones of variant 0 and code 0 or 1 only.
std::string WriteWordsAndPacked(const Etrame& f) {
    return FormatText("%d#%d#%d#%d#%d", f.niv2_3, f.niv2_4, f.niv2_5 & 0xF, (f.niv2_5 >> 4) & 7,
                      (f.niv2_5 >> 7) & 0xF);
}

void ReadWordsAndPacked(FrameColumns& in, Etrame& f) {
    const char* next = in.text;
    f.niv2_3 = static_cast<uint16_t>(Sub(next));
    f.niv2_4 = static_cast<uint16_t>(Sub(next));
    if (ZoneVariant(f.trameDefRecord) == 0 && ZoneCode(f.trameDefRecord) <= 1) {
        int a = Sub(next), b = Sub(next), c = Sub(next);
        f.niv2_5 = static_cast<uint16_t>((a & 0xF) | (b & 7) << 4 | (c & 0xF) << 7);
    }
}

// The one word niv2_1; protocol 275 clears the other four.
std::string WriteFirstWord(const Etrame& f) {
    return FormatText("%d", f.niv2_1);
}

void ReadFirstWord(FrameColumns& in, Etrame& f) {
    f.niv2_1 = static_cast<uint16_t>(FieldInt(in.text));
}

void ReadFirstWordAlone(FrameColumns& in, Etrame& f) {
    ReadFirstWord(in, f);
    f.niv2_2 = f.niv2_3 = f.niv2_4 = f.niv2_5 = 0;
}

// A text, then five words that are written and not read back; the text is
// taken only when a '#' ends it.
std::string WriteTextAndWords(const Etrame& f) {
    return FormatText("%s#%d#%d#%d#%d#%d", f.trameText.c_str(), f.niv2_1, f.niv2_2, f.niv2_3,
                      f.niv2_4, f.niv2_5);
}

void ReadTextAndWords(FrameColumns& in, Etrame& f) {
    const char* hash = std::strchr(in.text, '#');
    if (hash != nullptr)
        f.trameText = std::string(in.text, static_cast<size_t>(hash - in.text)).c_str();
}

// A sub-field as written: a byte field is a signed byte, a word a word.
int Written(uint8_t byte) {
    return Signed(byte);
}

int Written(uint16_t word) {
    return word;
}

// Three fields of the frame's own, then three words that are written and not
// read back.
template <auto kFirst, auto kSecond, auto kThird> struct ThreeFields {
    static std::string Write(const Etrame& f) {
        return FormatText("%d#%d#%d#%d#%d#%d", Written(f.*kFirst), Written(f.*kSecond),
                          Written(f.*kThird), f.niv2_1, f.niv2_2, f.niv2_3);
    }
    static void Read(FrameColumns& in, Etrame& f) {
        const char* next = in.text;
        for (auto field : {kFirst, kSecond, kThird})
            f.*field = static_cast<std::remove_reference_t<decltype(f.*field)>>(Sub(next));
    }
};

// A point's type, offset and direction; a channel, a count of channels and a
// depth; a point's type, slot and block.
using PointFields = ThreeFields<&Etrame::ucPointType, &Etrame::ucPointOffset, &Etrame::ucDirection>;
using ChannelFields =
    ThreeFields<&Etrame::usChannelNumber, &Etrame::usNumberOfChannel, &Etrame::usDepth>;
using SlotFields = ThreeFields<&Etrame::ucPointType, &Etrame::ucSlotNumber, &Etrame::ucBlockNumber>;

// The writer and the reader of columns 17 to 19 for each protocol whose
// column 18 has a layout of its own; columns 17 and 19 are one number each
// but where the row says otherwise.
struct FrameLayoutRow {
    ProtocolGroup codes;
    // Column 18, the level-2 sub-fields.
    FrameWriter writeSpecific;
    FrameReader readSpecific;
    // Column 17, the parameter word.
    FrameWriter writeParaspe = WriteParaspe;
    FrameReader readParaspe = ReadParaspe;
    // Column 19, the specific word.
    FrameWriter writeSpecifiq = WriteSpecifiq;
    FrameReader readSpecifiq = ReadSpecifiq;
};

constexpr FrameLayoutRow kFrameLayouts[] = {
    {.codes = {5},
     .writeSpecific = WriteFifthWord,
     .readSpecific = ReadFifthWord,
     .writeSpecifiq = WriteTenthsWord,
     .readSpecifiq = ReadTenthsWord},
    {protocols::kTurnaround, WriteFifthWord, ReadFifthWord},
    {protocols::kTextParam, WriteTextParam, ReadTextParam},
    {.codes = {16},
     .writeSpecific = WriteEventWords,
     .readSpecific = ReadEventWords,
     .writeParaspe = WriteFlagBits,
     .readParaspe = ReadFlagBits,
     .writeSpecifiq = WriteTimeWord,
     .readSpecifiq = ReadTimeWord},
    {{211}, WriteTwoWords, ReadTwoWords},
    {{219}, WriteWordsAndPacked, ReadWordsAndPacked},
    {{220}, WriteFirstWord, ReadFirstWord},
    {{275}, WriteFirstWord, ReadFirstWordAlone},
    {protocols::kPointFrames, PointFields::Write, PointFields::Read},
    {{284}, WriteTextAndWords, ReadTextAndWords},
    {{287}, ChannelFields::Write, ChannelFields::Read},
    {{306}, SlotFields::Write, SlotFields::Read},
};

constexpr FrameLayoutRow kFiveWordsLayout{{}, WriteFiveWords, ReadFiveWords};

const FrameLayoutRow& FrameLayoutOf(uint16_t protocol) {
    for (const FrameLayoutRow& row : kFrameLayouts)
        if (row.codes.Has(protocol))
            return row;
    return kFiveWordsLayout;
}

} // namespace

std::string FrameParaspeField(const Eres& net, const Etrame& frame) {
    return FrameLayoutOf(net.protocol).writeParaspe(frame);
}

std::string FrameSpecificField(const Eres& net, const Etrame& frame) {
    return FrameLayoutOf(net.protocol).writeSpecific(frame);
}

std::string FrameSpecifiqField(const Eres& net, const Etrame& frame) {
    return FrameLayoutOf(net.protocol).writeSpecifiq(frame);
}

uint16_t FrameLienNumber(const Eres& /*net*/, const Etrame& frame) {
    return frame.lienPtr != nullptr ? frame.lienPtr->lienNumber : 0;
}

bool FormatFrameLine(int envNumber, const Eres& net, const Eeqt& eqt, const Etrame& frame,
                     char* buffer, size_t size) {
    if (buffer == nullptr || size == 0)
        return false;
    const char* name = frame.eaName.c_str();
    const Elien* lien = frame.lienPtr;
    const Emem* mem = frame.memPtr;
    const char* lienName = lien ? lien->lienName.text : "";
    CheckTextColumns({lienName, frame.attrText1.c_str(), frame.attrText2.c_str()}, name);
    if (net.protocol == 284 && std::strchr(frame.trameText.c_str(), '#') != nullptr)
        RecordOwnError("COMM.DAT: '#' in a sub-field text", name);
    ZoneTypeFields zone = DecodeZoneType(frame.trameDefRecord);
    std::string access = std::string(frame.readAccess ? "R" : "") + (frame.writeAccess ? "W" : "");
    return FormatLine(
        buffer, size, "FRAME,%d,%d,%d,%d,%s,%d,%d,%d,%s,%d,%s,%d,%c,%d,%d,%d,%s,%s,%s,%d,%d,%s\r\n",
        envNumber, net.number, eqt.number, frame.number, lienName, mem ? mem->dataType : 0,
        mem ? 2 * mem->nbWords : 0, mem ? mem->nbInfo : 0, access.c_str(), frame.zoneOffset,
        zone.prefix, frame.zoneType, frame.prioritaire ? '1' : '0',
        TicksToMinutes(frame.periodTicks), TicksToSeconds(frame.periodTicks),
        TicksToMilliseconds(frame.periodTicks), FrameParaspeField(net, frame).c_str(),
        FrameSpecificField(net, frame).c_str(), FrameSpecifiqField(net, frame).c_str(),
        FrameLienNumber(net, frame), frame.coding, LevelAttributesColumns(frame).c_str());
}

void ReadFrameHead(const char* line, Etrame& frame, int32_t& eqtNumber) {
    ReadFrameHead(LineColumns(line), frame, eqtNumber);
}

void ReadFrameHead(const LineColumns& line, Etrame& frame, int32_t& eqtNumber) {
    ReadFrameLevelFlag(line, frame);
    ReadFrameNumbers(line, frame, eqtNumber);
}

void ReadFrameNumbers(const LineColumns& line, Etrame& frame, int32_t& eqtNumber) {
    eqtNumber = line.I(3);
    frame.number = line.I(4);
}

void ReadFrameLevelFlag(const LineColumns& line, Etrame& frame) {
    frame.levelFlag = line.I(24);
}

void ReadFrameLinkName(const char* line, char (&name)[21]) {
    AdGetPS(line, 5, 20, name);
}

void ReadFrameLinkName(const LineColumns& line, char (&name)[21]) {
    line.PS(5, 20, name);
}

void ReadFrameColumns(const char* line, Etrame& frame, Elien& lien, Emem& mem) {
    ReadFrameColumns(LineColumns(line), frame, lien, mem);
}

void ReadFrameColumns(const LineColumns& line, Etrame& frame, Elien& lien, Emem& mem) {
    mem.dataType = static_cast<uint16_t>(line.U(6));
    mem.nbInfo = static_cast<uint16_t>(line.U(8));
    uint32_t info = mem.nbInfo;
    switch (mem.dataType) {
    case 0:
        mem.nbWords = static_cast<uint16_t>(info / 16 + (info % 16 ? 1 : 0));
        mem.padBits = static_cast<uint16_t>(info % 16 ? 16 - info % 16 : 0);
        break;
    case 1:
        mem.nbWords = static_cast<uint16_t>(info / 2 + (info % 2));
        mem.padBits = static_cast<uint16_t>(info % 2 ? 8 : 0);
        break;
    case 3:
    case 4:
        mem.nbWords = static_cast<uint16_t>(2 * info);
        mem.padBits = 0;
        break;
    default:
        mem.nbWords = static_cast<uint16_t>(info);
        mem.padBits = 0;
        break;
    }
    char text[22];
    line.PS(9, 2, text);
    if (std::strpbrk(text, "LlRr") != nullptr)
        frame.readAccess = 1;
    if (std::strpbrk(text, "EeWw") != nullptr)
        frame.writeAccess = 1;
    frame.zoneOffset = static_cast<uint16_t>(line.U(10));
    line.PS(11, 15, text);
    frame.kindName.Set(text);
    frame.kindName2.Set(text);
    frame.zoneType = static_cast<uint16_t>(line.U(12));
    frame.prioritaire = static_cast<uint16_t>(IsYes(line.PS(13, 15, text)));
    frame.periodTicks = static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(line.U(14)),
                                                          static_cast<uint16_t>(line.U(15)),
                                                          static_cast<uint16_t>(line.U(16))));
    uint16_t cyclic = frame.periodTicks != 0 ? 1 : 0;
    frame.cyclic = frame.cyclicMode = cyclic;
    lien.cyclicLink = lien.cyclicPriority = cyclic;
    lien.linkKind = cyclic ? 1 : 2;
}

uint16_t ParseFrameLine(const char* line, const Eres& net, const FrameLayoutContext& layout,
                        Etrame& f, Elien& lien, Emem& mem) {
    return ParseFrameLine(LineColumns(line), net, layout, f, lien, mem);
}

uint16_t ParseFrameLine(const LineColumns& columns, const Eres& net,
                        const FrameLayoutContext& layout, Etrame& f, Elien& lien, Emem& mem) {
    const FrameLayoutRow& row = FrameLayoutOf(net.protocol);
    char text[262];
    FrameColumns in{.line = columns, .layout = layout, .lien = lien, .text = text};
    columns.PS(17, 20, text);
    row.readParaspe(in, f);
    columns.PS(18, 40, text);
    row.readSpecific(in, f);
    columns.PS(19, 40, text);
    row.readSpecifiq(in, f);
    uint16_t lienNumber = static_cast<uint16_t>(columns.U(20));
    if (lienNumber != 0) {
        lien.lienNumber = lienNumber;
        mem.memLienNumber = lienNumber;
    }
    uint32_t coding = columns.U(21);
    f.coding = static_cast<uint16_t>(coding == 1 || coding == 2 || coding == 4 ? coding : 1);
    ReadLevelAttributes(columns, 22, f);
    return lienNumber;
}
