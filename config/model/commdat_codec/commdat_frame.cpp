// FRAME lines.
#include "config/model/commdat_codec/commdat_frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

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

} // namespace

std::string FrameParaspeField(const Eres& net, const Etrame& frame) {
    uint16_t s = frame.paraspe;
    if (net.protocol == 16)
        return FormatText("%d#%d#%d#%d", s & 1, (s >> 1) & 1, (s >> 2) & 1, (s >> 3) & 1);
    return FormatText("%d", s);
}

std::string FrameSpecificField(const Eres& net, const Etrame& f) {
    uint16_t p = net.protocol;
    if (protocols::kFrameWordFive.Has(p))
        return FormatText("%d", f.niv2_5);
    if (protocols::kTextParam.Has(p))
        return f.textParam.c_str();
    if (p == 16)
        return FormatText("%d#%d#%d", f.niv2_1 & 1, f.niv2_2, (f.niv2_1 >> 1) & 1);
    if (p == 211)
        return FormatText("%d#%d", f.niv2_1, f.niv2_2);
    if (p == 219)
        return FormatText("%d#%d#%d#%d#%d", f.niv2_3, f.niv2_4, f.niv2_5 & 0xF, (f.niv2_5 >> 4) & 7,
                          (f.niv2_5 >> 7) & 0xF);
    if (protocols::kFrameOneWord.Has(p))
        return FormatText("%d", f.niv2_1);
    if (protocols::kPointFrames.Has(p))
        return FormatText("%d#%d#%d#%d#%d#%d", Signed(f.ucPointType), Signed(f.ucPointOffset),
                          Signed(f.ucDirection), f.niv2_1, f.niv2_2, f.niv2_3);
    if (p == 284)
        return FormatText("%s#%d#%d#%d#%d#%d", f.trameText.c_str(), f.niv2_1, f.niv2_2, f.niv2_3,
                          f.niv2_4, f.niv2_5);
    if (p == 287)
        return FormatText("%d#%d#%d#%d#%d#%d", f.usChannelNumber, f.usNumberOfChannel, f.usDepth,
                          f.niv2_1, f.niv2_2, f.niv2_3);
    if (p == 306)
        return FormatText("%d#%d#%d#%d#%d#%d", Signed(f.ucPointType), Signed(f.ucSlotNumber),
                          Signed(f.ucBlockNumber), f.niv2_1, f.niv2_2, f.niv2_3);
    return FormatText("%d#%d#%d#%d#%d", f.niv2_1, f.niv2_2, f.niv2_3, f.niv2_4, f.niv2_5);
}

std::string FrameSpecifiqField(const Eres& net, const Etrame& f) {
    if (net.protocol == 5) {
        if ((f.specifiq & 1) == 0)
            return "";
        int ms = (f.specifiq / 256) * 100;
        return FormatText("%d#%d", ms / 1000, ms % 1000);
    }
    if (net.protocol == 16)
        return TimeSubField(f.specifiq);
    return FormatText("%d", f.specifiq);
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
    uint16_t p = net.protocol;
    char text[262];
    // Column 17.
    columns.PS(17, 20, text);
    int fourth = 0;
    if (p == 16) {
        const char* next = text;
        for (int b = 0; b < 4; ++b) {
            int v = FieldInt(next, &next);
            if (v & 1)
                f.paraspe = static_cast<uint16_t>(f.paraspe | (1u << b));
            if (b == 3)
                fourth = v;
        }
        if (f.prioritaire)
            f.paraspe = static_cast<uint16_t>(f.paraspe | 0x10);
    } else {
        f.paraspe = static_cast<uint16_t>(FieldInt(text));
    }
    // Column 18; text parameters are read to the field's full size.
    if (protocols::kTextParam.Has(p))
        columns.PS(18, 260, f.textParam.Buffer());
    else
        columns.PS(18, 40, text);
    const char* next = text;
    auto sub = [&next] { return FieldInt(next, &next); };
    if (protocols::kFrameWordFive.Has(p)) {
        f.niv2_5 = static_cast<uint16_t>(sub());
    } else if (protocols::kTextParam.Has(p)) {
    } else if (p == 16) {
        if (layout.eqtType == 3) {
            int a = sub(), b = sub(), c = sub();
            if (a != 1)
                c = 0;
            f.niv2_1 = static_cast<uint16_t>(f.niv2_1 | (a & 1) | ((c << 1) & 0x6));
            f.niv2_2 = static_cast<uint16_t>(b);
            f.readAccess = 1;
            if (a == 1) {
                f.writeAccess = 1;
                f.cyclic = f.cyclicMode = 0;
            }
            lien.eventFlag = static_cast<uint16_t>(c);
            if (c == 1 && layout.eventFrameCount != nullptr)
                lien.eventNumber = static_cast<uint16_t>(++*layout.eventFrameCount);
        }
    } else if (p == 211) {
        f.niv2_1 = static_cast<uint16_t>(sub());
        f.niv2_2 = static_cast<uint16_t>(sub());
        if (layout.eqtType == 1)
            f.niv2_1 = f.zoneOffset;
    } else if (p == 219) {
        f.niv2_3 = static_cast<uint16_t>(sub());
        f.niv2_4 = static_cast<uint16_t>(sub());
        if (ZoneVariant(f.trameDefRecord) == 0 && ZoneCode(f.trameDefRecord) <= 1) {
            int a = sub(), b = sub(), c = sub();
            f.niv2_5 = static_cast<uint16_t>((a & 0xF) | (b & 7) << 4 | (c & 0xF) << 7);
        }
    } else if (p == 220) {
        f.niv2_1 = static_cast<uint16_t>(sub());
    } else if (p == 275) {
        f.niv2_1 = static_cast<uint16_t>(sub());
        f.niv2_2 = f.niv2_3 = f.niv2_4 = f.niv2_5 = 0;
    } else if (protocols::kPointFrames.Has(p)) {
        f.ucPointType = static_cast<uint8_t>(sub());
        f.ucPointOffset = static_cast<uint8_t>(sub());
        f.ucDirection = static_cast<uint8_t>(sub());
    } else if (p == 284) {
        const char* hash = std::strchr(text, '#');
        if (hash != nullptr)
            f.trameText = std::string(text, static_cast<size_t>(hash - text)).c_str();
    } else if (p == 287) {
        f.usChannelNumber = static_cast<uint16_t>(sub());
        f.usNumberOfChannel = static_cast<uint16_t>(sub());
        f.usDepth = static_cast<uint16_t>(sub());
    } else if (p == 306) {
        f.ucPointType = static_cast<uint8_t>(sub());
        f.ucSlotNumber = static_cast<uint8_t>(sub());
        f.ucBlockNumber = static_cast<uint8_t>(sub());
    } else {
        uint16_t* words[5] = {&f.niv2_1, &f.niv2_2, &f.niv2_3, &f.niv2_4, &f.niv2_5};
        for (uint16_t* w : words)
            *w = static_cast<uint16_t>(sub());
    }
    // Column 19.
    columns.PS(19, 40, text);
    next = text;
    if (p == 5) {
        int s = sub(), ms = sub();
        if (f.niv2_5 == 1) {
            // Out-of-range values keep the word's low bits, with no overflow.
            f.specifiq = static_cast<uint16_t>((static_cast<int64_t>(s) * 10 + ms / 100) * 256 + 1);
            f.periodTicks = 0;
        }
    } else if (p == 16) {
        if (fourth == 1) {
            f.specifiq = TicksFromSubFields(text);
        } else {
            f.specifiq = 0;
        }
    } else {
        f.specifiq = static_cast<uint16_t>(sub());
    }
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
