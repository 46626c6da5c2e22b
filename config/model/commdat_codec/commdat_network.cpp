// NETWORK lines.
#include "config/model/commdat_codec/commdat_network.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/protocols.h"
#include "host/qxkrnl/kernel.h"
#include "host/zeqxc/zeqxc.h"

namespace {

// Writes a network element as a NETWORK line and reads one back. For writing, one helper per
// column forms columns 15 to 19 by protocol, and FormatNetworkLine lays them in. Reading is split
// into steps over the same element: ReadNetworkIdentity must come before ParseNetworkLine, which
// branches on the protocol it sets. ParseNetworkLine must also follow the serial and protocol-name
// readers, since it clears what they read for protocols that do not use it. Baud rate and stop
// bits, and protocol 218's address and interrupt, are kept as indexes into the tables of
// comContext.
const char* kTableOwner = "COMM.DAT";

// Records the error under the network's name and returns; the callers then leave the column empty,
// so the line is still formed.
void LogIndex(const Eres& net, const char* what) {
    char message[96];
    std::snprintf(message, sizeof(message), "%s: %s index out of range", kTableOwner, what);
    RecordOwnError(message, net.eaName.c_str());
}

uint16_t HexSubField(const char* text) {
    char copy[16];
    FieldCopy(text, copy, sizeof(copy));
    // Radix code 2 is hexadecimal. An empty or malformed sub-field gives -1 and so 0; a larger
    // value keeps its low 16 bits, 12345 giving 0x2345.
    int v = ParseNumber(copy, 2);
    return static_cast<uint16_t>(v < 0 ? 0 : v);
}

} // namespace

std::string NetworkRoutageField(const Eres& net) {
    // For protocol 218 routage is an index, and the column holds the address text found there;
    // ParseNetworkLine searches the same table to get the index back.
    if (net.protocol == 218) {
        if (comContext == nullptr || net.routage >= 13) {
            LogIndex(net, "routage");
            return "";
        }
        return comContext->cardAddresses[net.routage];
    }
    return FormatText("%u", net.routage);
}

int NetworkParaspeValue(const Eres& net) {
    if (net.protocol == 218) {
        if (comContext == nullptr || net.paraspe >= 4) {
            LogIndex(net, "paraspe");
            return -1; // written as an empty column
        }
        return comContext->interrupts[net.paraspe];
    }
    return net.paraspe;
}

std::string NetworkSpecifiqField(const Eres& net) {
    uint16_t s = net.specifiq;
    // Bits 0 to 4 are a number, bits 5 to 10 six flags, and bits 11 to 15 a number kept one lower
    // than written: 0x0825 gives 5#1#0#0#0#0#0#2.
    if (net.protocol == 16)
        return FormatText("%d#%d#%d#%d#%d#%d#%d#%d", s & 0x1F, (s >> 5) & 1, (s >> 6) & 1,
                          (s >> 7) & 1, (s >> 8) & 1, (s >> 9) & 1, (s >> 10) & 1, (s >> 11) + 1);
    if (protocols::kTurnaround.Has(net.protocol))
        return TimeSubField(s);
    if (protocols::kNumericNetworkSpecifiq.Has(net.protocol))
        return FormatText("%u", s);
    return "";
}

std::string NetworkSegmentField(const Eres& net) {
    if (protocols::kTwoBoards.Has(net.protocol))
        return FormatText("%u#%x#%x", net.adr_cart1, net.adr_seg1, net.adr_port1);
    return "";
}

std::string NetworkSpecificField(const Eres& net) {
    // The text parameter is tested before the two-board layout, in the same order as in
    // ParseNetworkLine, so that a protocol in both groups would be written and read alike.
    if (protocols::kNetworkTextParam.Has(net.protocol))
        return net.textParam;
    if (protocols::kTwoBoards.Has(net.protocol))
        return FormatText("%u#%x#%x", net.niv2_5, net.niv2_3, net.niv2_4);
    return FormatText("%u#%u#%u#%u#%u", net.niv2_1, net.niv2_2, net.niv2_3, net.niv2_4, net.niv2_5);
}

bool FormatNetworkLine(const Eres& net, int envNumber, char* buffer, size_t size) {
    // The baud and stop-bit lookups below use comContext with no further null test.
    if (buffer == nullptr || size == 0 || comContext == nullptr)
        return false;
    const char* name = net.eaName.c_str();
    CheckTextColumns({net.netName.text, net.protName.text, net.attrText1.c_str(),
                      net.attrText2.c_str(), net.netText1.c_str(), net.netText2.c_str()},
                     name);
    // The 302 text's seven numbers are '#'-separated; only its last
    // sub-field, the password, must hold none.
    if (net.protocol == 302) {
        const char* password = net.textParam;
        for (int k = 0; k < 7 && password != nullptr; ++k) {
            password = std::strchr(password, '#');
            if (password != nullptr)
                ++password;
        }
        // This only logs: the line is still written with the extra '#'.
        if (password != nullptr && std::strchr(password, '#') != nullptr)
            RecordOwnError("COMM.DAT: '#' in a sub-field text", name);
    }
    std::string baud;
    if (net.idvitesse < 12)
        baud = FormatText("%d", comContext->baudRates[net.idvitesse]);
    else
        LogIndex(net, "idvitesse");
    std::string stop;
    if (net.idbitstop < 4)
        stop = comContext->stopBits[net.idbitstop];
    else
        LogIndex(net, "idbitstop");
    int paraspe = NetworkParaspeValue(net);
    std::string paraspeText = paraspe < 0 ? std::string() : FormatText("%d", paraspe);
    // Protocol 13 stands for a whole range of codes, so the code that was read is written back in
    // its place.
    uint16_t code = net.protocol == 13 ? net.origProtocol : net.protocol;
    // Baud rate, stop bits and column 16 may be empty; they are laid in as texts.
    return FormatLine(buffer, size,
                      "NETWORK,%d,%d,%s,%d,%s,%s,%d,%s,%s,%c,%d,%d,%d,%c,%s,%s,%s,%s,%s,%s,"
                      "%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%s,%s,%d\r\n",
                      envNumber, net.number, net.netName.text, code, net.protName.text,
                      baud.c_str(), net.idbitdon, ParityName(net.idparite), stop.c_str(),
                      net.modem ? '1' : '0', TicksToMinutes(net.timeoutTicks),
                      TicksToSeconds(net.timeoutTicks), TicksToMilliseconds(net.timeoutTicks),
                      net.activeres ? '1' : '0', NetworkRoutageField(net).c_str(),
                      paraspeText.c_str(), NetworkSpecifiqField(net).c_str(),
                      NetworkSegmentField(net).c_str(), NetworkSpecificField(net).c_str(),
                      LevelAttributesColumns(net).c_str(), net.netOptions[0], net.netOptions[1],
                      net.netOptions[2], net.netText1.c_str(), net.netText2.c_str(), net.netFlag);
}

void ReadNetworkFlags(const char* line, Eres& net) {
    // Column 22 is the flag among the level attributes, which start at column 20.
    net.levelFlag = AdGetI(line, 22);
    AdTryGetCS(net.netText1, line, 28);
    AdTryGetCS(net.netText2, line, 29);
    char text[16];
    AdGetPS(line, 30, 15, text);
    // The text is tested before the number because an empty column means 1 while a written 0 means
    // 0; other numbers become 1.
    net.netFlag = text[0] == '\0' ? 1 : (AdGetI(line, 30) != 0 ? 1 : 0);
}

void ReadNetworkIdentity(const char* line, Eres& net) {
    char text[16];
    net.number = AdGetI(line, 2);
    net.netName.Set(AdGetPS(line, 3, 8, text));
    uint32_t code = AdGetU(line, 4);
    net.origProtocol = static_cast<uint16_t>(code);
    // Codes 10000 to 19999 are all handled as protocol 13: 10250 gives protocol 13, with 10250
    // kept in origProtocol for FormatNetworkLine.
    net.protocol = code >= 10000 && code <= 19999 ? 13 : static_cast<uint16_t>(code);
}

void ReadNetworkProtName(const char* line, Eres& net) {
    char text[22];
    net.protName.Set(AdGetPS(line, 5, 21, text));
}

void ReadNetworkSerial(const char* line, Eres& net) {
    char text[16];
    int baud = AdGetI(line, 6);
    // The rate is turned into its table index. With no match, or no context, idvitesse keeps the
    // value it had; parity and stop bits below behave the same way.
    for (uint16_t k = 0; k < 12; ++k)
        if (comContext != nullptr && comContext->baudRates[k] == baud) {
            net.idvitesse = k;
            break;
        }
    net.idbitdon = static_cast<uint16_t>(AdGetU(line, 7));
    AdGetPS(line, 8, 15, text);
    for (uint16_t k = 0; k < 3; ++k)
        if (IsParity(text, k)) {
            net.idparite = k;
            break;
        }
    AdGetPS(line, 9, 15, text);
    for (uint16_t k = 0; k < 4; ++k)
        if (comContext != nullptr && strcasecmp(comContext->stopBits[k], text) == 0) {
            net.idbitstop = k;
            break;
        }
    net.modem = static_cast<uint16_t>(IsYes(AdGetPS(line, 10, 15, text)));
    net.timeoutTicks = static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(AdGetU(line, 11)),
                                                         static_cast<uint16_t>(AdGetU(line, 12)),
                                                         static_cast<uint16_t>(AdGetU(line, 13))));
    net.activeres = static_cast<uint16_t>(IsYes(AdGetPS(line, 14, 15, text)));
}

void ParseNetworkLine(const char* line, Eres& net) {
    uint16_t p = net.protocol;
    if (protocols::kNetworkLevel2.Has(p)) {
        // par_niv2 also decides, at the end of this method, whether a zero in column 25 stays
        // zero.
        net.par_niv2 = 1;
        net.netOptions[0] = 0;
    }
    // Serial fields the protocol does not use.
    if (protocols::kNoSerialLine.Has(p)) {
        net.protName.Set("");
        net.protClass = 0xFFFF;
        net.idvitesse = net.idbitdon = net.idbitstop = net.idparite = 0;
    } else if (protocols::kNoLineSettings.Has(p)) {
        net.idvitesse = net.idbitdon = net.idbitstop = net.idparite = 0;
    } else if (p == 16) {
        // Protocol 16 keeps the baud index read earlier and loses only the other three settings.
        net.idbitdon = net.idbitstop = net.idparite = 0;
    }

    char text[262];
    // Column 15.
    AdGetPS(line, 15, 10, text);
    // Reverse of NetworkRoutageField: the address is matched with case ignored, and an unknown one
    // leaves routage as it was.
    if (p == 218) {
        for (uint16_t k = 0; k < 13; ++k)
            if (comContext != nullptr && strcasecmp(comContext->cardAddresses[k], text) == 0) {
                net.routage = k;
                break;
            }
    } else {
        net.routage = static_cast<uint16_t>(FieldInt(text));
    }
    // Column 16.
    if (p == 218) {
        char value[16];
        AdGetPS(line, 16, 15, value);
        // FieldInt gives 0 for an empty text, which could match a table entry of 0, so an empty
        // column must skip the search.
        if (value[0] != '\0') {
            int interrupt = FieldInt(value);
            for (uint16_t k = 0; k < 4; ++k)
                if (comContext != nullptr && comContext->interrupts[k] == interrupt) {
                    net.paraspe = k;
                    break;
                }
        }
    } else {
        net.paraspe = static_cast<uint16_t>(AdGetU(line, 16));
    }
    // Column 17.
    AdGetPS(line, 17, 20, text);
    if (p == 16) {
        const char* next = text;
        uint32_t s = static_cast<uint32_t>(FieldInt(next, &next)) & 0x1F;
        for (int i = 0; i < 6; ++i)
            if (FieldInt(next, &next) & 1)
                s |= 1u << (5 + i);
        // Undoes the packing of NetworkSpecifiqField: a last sub-field of 2 sets bit 11 alone. The
        // subtraction is unsigned, so a 0 or missing sub-field wraps and sets bits 11 to 15.
        s |= (static_cast<uint32_t>(FieldInt(next, &next)) - 1u) << 11;
        // The bits are added to those already in specifiq, so the field must start at 0 for the
        // column alone to decide it.
        net.specifiq = static_cast<uint16_t>(net.specifiq | s);
    } else if (protocols::kTurnaround.Has(p)) {
        net.specifiq = TicksFromSubFields(text);
    } else {
        net.specifiq = static_cast<uint16_t>(FieldInt(text));
    }
    // Column 18.
    AdGetPS(line, 18, 250, text);
    if (protocols::kTwoBoards.Has(p)) {
        const char* next = text;
        net.adr_cart1 = static_cast<uint16_t>(FieldInt(next, &next));
        net.adr_seg1 = next ? HexSubField(next) : 0;
        // HexSubField does not advance, so this call is made only to move `next` past the '#'; its
        // value is dropped. From 1#d000#2f0 come 1, 0xd000 and 0x2f0. Once the column has ended
        // `next` is null and the remaining words are 0.
        FieldInt(next, &next);
        net.adr_port1 = next ? HexSubField(next) : 0;
    } else {
        uint16_t v = static_cast<uint16_t>(FieldInt(text));
        // Outside the two-board protocols one number fills all five fields.
        net.segWord1 = net.segWord2 = net.adr_seg1 = net.adr_port1 = net.adr_cart1 = v;
    }
    // Column 19: text parameters are read to the field's full size.
    if (protocols::kNetworkTextParam.Has(p)) {
        // Read straight into the element, since 260 characters would not be what the 250-character
        // read below delivers.
        AdGetPS(line, 19, 260, net.textParam);
    } else {
        AdGetPS(line, 19, 250, text);
        const char* next = text;
        if (protocols::kTwoBoards.Has(p)) {
            // The sub-fields go to niv2_5, niv2_3 and niv2_4 in that order, matching
            // NetworkSpecificField.
            net.niv2_5 = static_cast<uint16_t>(FieldInt(next, &next));
            net.niv2_3 = next ? HexSubField(next) : 0;
            FieldInt(next, &next);
            net.niv2_4 = next ? HexSubField(next) : 0;
        } else {
            uint16_t* words[5] = {&net.niv2_1, &net.niv2_2, &net.niv2_3, &net.niv2_4, &net.niv2_5};
            // Sub-fields missing at the end give 0, because FieldInt leaves a null `next` null.
            for (uint16_t* w : words)
                *w = static_cast<uint16_t>(FieldInt(next, &next));
        }
    }
    ReadLevelAttributes(line, 20, net);
    for (int k = 0; k < 3; ++k)
        net.netOptions[k] = AdGetL(line, 25 + k);
    // This must follow the read of column 25. A zero there becomes 1 unless par_niv2 is 1;
    // protocol 13 keeps its zero.
    if (net.netOptions[0] == 0 && p != 13)
        net.netOptions[0] = net.par_niv2 != 1 ? 1 : 0;
}
