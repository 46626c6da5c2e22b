/*
 * Finds the form that edits a given protocol and opens it, for four families: network, equipment,
 * frame and zone. A code is first turned into a form number by look-up tables, which for networks
 * and equipment also depend on the card type of the current environment. The number then picks a
 * slot in the context, and null means that there is no form. OpenLevelForm and OpenAdrForm run the
 * form found or show a message. The remaining functions read the tree: the current protocol keys,
 * whether a protocol is in use, and the text put before a frame's addresses.
 */
#include "config/editor/registry.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "config/editor/equipment/fbase_eqt.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/formroot.h"
#include "config/editor/network/fbase_res.h"
#include "config/editor/zone/fbase_adr.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "host/qxuiu/messages.h"

namespace {

// Slot numbers: the form numbered n sits in slot n of its family; -1 is "no form".
constexpr int kNone = -1;

// One row of a look-up table: the codes that give the form of slot `form`.
struct CodeRow {
    int form;
    // Refers to an array that lives only until the end of the expression building the table, so a
    // row must not be kept after the Lookup call.
    std::initializer_list<uint16_t> codes;
};

// The slot of the first row holding `code`, else `otherwise`.
int Lookup(std::initializer_list<CodeRow> rows, uint16_t code, int otherwise) {
    // A row of kNone is a match like the others: it ends the search and keeps its codes from
    // falling through to the default form.
    for (const CodeRow& row : rows)
        if (OneOf(code, row.codes))
            return row.form;
    return otherwise;
}

// N is deduced from the array passed, so the bound follows the size of each family. kNone and
// numbers past the end both give null.
template <class T, size_t N> T* Slot(T* (&slots)[N], int form) {
    if (form < 0 || static_cast<size_t>(form) >= N)
        return nullptr;
    return slots[form];
}

// The card type of the current environment: the code word of its card record.
uint16_t CardType() {
    // Without a current environment the type is 0, which leads ResFormNumber and EqtFormNumber to
    // their general tables.
    if (comContext == nullptr || comContext->cfgcom == nullptr ||
        comContext->cfgcom->curEnv == nullptr)
        return 0;
    return comContext->cfgcom->curEnv->cardRecord.Code();
}

int ResFormNumber(uint16_t code) {
    // Tested ahead of the card type, so protocol 13 gets form 12 on every card, even on card 10,
    // which has no other network form.
    if (code == 13)
        return 12;
    switch (CardType()) {
    case 5:
    case 7:
        // The same code can give another form here than in the general table: 211 gives 2 on these
        // cards and 11 there. Unlisted codes get form 1.
        return Lookup({{2, {211, 220}}, {10, {259}}}, code, 1);
    case 6:
        // Unlisted codes get form 2 on this card, so 16 gives 2 here and 4 in the general table.
        return Lookup({{3, {25}},
                       {6, {100, 222, 223}},
                       {kNone, {216}},
                       {14, {289}},
                       {15, {293}},
                       {16, {298}},
                       {17, {302}},
                       {18, {305}}},
                      code, 2);
    case 10:
        return kNone;
    case 16:
        return Lookup({{7, {221}}, {9, {240}}}, code, 0);
    default:
        // An unlisted code still gets form 0; a code that must have no form has to stand in the
        // kNone row.
        return Lookup({{kNone, {12, 18, 205, 217}},
                       {2, {26,  206, 219, 220, 231, 247, 251, 253, 258, 262, 263, 264, 265, 279,
                            282, 284, 290, 292, 296, 299, 300, 301, 303, 304, 306, 307, 309}},
                       {3, {25}},
                       {4, {16}},
                       {5, {218}},
                       {6, {100, 222, 223}},
                       {7, {221}},
                       {8, {215, 224}},
                       {9, {240}},
                       {10, {259}},
                       {11, {211}},
                       {13, {288}},
                       {14, {289}},
                       {15, {293}},
                       {16, {298}},
                       {17, {302}},
                       {18, {305}}},
                      code, 0);
    }
}

int EqtFormNumber(uint16_t code) {
    const uint16_t card = CardType();
    // Codes that card 6 does not settle go on to the general table. 26 stops here with form 0
    // although the table says 2, while 263 goes on and gets 16.
    if (card == 6) {
        if (code == 11)
            return 1;
        if (OneOf(code, {12,  16,  22,  26,  211, 214, 215, 218, 220, 224, 227, 228, 231, 232,
                         233, 240, 251, 253, 258, 259, 276, 277, 278, 283, 285, 286, 288, 293}))
            return 0;
    } else if (card == 16) {
        // Card 16 does not reach the table, so 12 and 22 give form 0 here instead of no form.
        return code == 240 ? 13 : 0;
    }
    return Lookup({{kNone, {12, 22}},
                   {2, {26}},
                   {3, {211, 253}},
                   {4, {25}},
                   {5, {16}},
                   {6, {259}},
                   {7, {219}},
                   {8, {214, 218}},
                   {9, {220}},
                   {10, {100, 222, 223}},
                   {11, {215, 224}},
                   {12, {231}},
                   {13, {240}},
                   {14, {251}},
                   {15, {258, 265}},
                   {16, {263, 301}},
                   {17, {262}},
                   {18, {264}},
                   {19, {276, 277, 278, 293}},
                   {20, {279}},
                   {21, {227, 228, 232, 233}},
                   {22, {284}},
                   {23, {283, 285, 286}},
                   {24, {288}},
                   {25, {290, 304}},
                   {26, {226}},
                   {27, {292}},
                   {28, {296, 306}},
                   {29, {298}},
                   {30, {300}},
                   {31, {302}},
                   {32, {303}},
                   {33, {299}},
                   {34, {305}},
                   {35, {307}},
                   {36, {308}},
                   {37, {309}}},
                  code, 0);
}

// The frame form's class number; the slots run without a gap over the
// missing class 15, so classes 16 to 19 sit one slot lower.
int TrameFormNumber(uint16_t code) {
    return Lookup({{kNone, {12}},
                   {1, {211}},
                   {2, {16}},
                   {3, {22, 24, 208}},
                   {4, {5}},
                   {5, {219, 222}},
                   {6, {220}},
                   {7, {221}},
                   {8, {26}},
                   {9, {262}},
                   {10, {263, 301}},
                   {11, {279}},
                   {12, {284}},
                   {13, {283, 285, 286}},
                   {14, {287}},
                   {16, {292}},
                   {17, {290, 304}},
                   {18, {226}},
                   {19, {300}}},
                  code, 0);
}

int AdrFormNumber(uint16_t code, uint16_t eqtType, uint16_t flag) {
    // The equipment type matters only for the codes with a case of their own; in the default table
    // the code alone decides.
    switch (code) {
    case 211:
        // The flag is read for 211 only and outranks the equipment type: type 9 gives form 2 with
        // the flag at 1 and form 10 without it.
        if (flag == 1)
            return 2;
        return Lookup({{9, {1}}, {10, {2, 9}}, {1, {3, 10}}}, eqtType, 0);
    case 214:
    case 218:
        return (eqtType == 3 || eqtType == 4) ? 4 : 0;
    case 221:
        return eqtType == 3 ? 0 : 6;
    case 222:
        return (eqtType == 4 || eqtType == 5) ? 5 : 0;
    default:
        return Lookup({{kNone, {12, 22, 24}},
                       {1, {11, 25, 244}},
                       {3, {16}},
                       {5, {219}},
                       {4, {231, 275}},
                       {7, {262}},
                       {8, {263}},
                       {11, {279}},
                       {13, {283, 285, 286}},
                       {12, {284}},
                       {14, {287}},
                       {15, {289}},
                       {16, {292}},
                       {17, {306}}},
                      code, 0);
    }
}

// The protocol word of the node itself, not the key of its definition record that
// CurrentNetworkKey reads. It is 0 when no network is selected.
uint16_t CurrentNetProtocol() {
    if (comContext == nullptr || comContext->cfgcom == nullptr ||
        comContext->cfgcom->curNet == nullptr)
        return 0;
    return comContext->cfgcom->curNet->protocol;
}

void ShowMessageBox(int message, CWnd* parent) {
    char text[kMesBoxSize];
    boitepb("", MesBox(message, text), parent);
}

} // namespace

// Null both without a context and for a code that has no form, so the caller must test the result.
FBASE_RES* GetResForm(uint16_t code) {
    return comContext ? Slot(comContext->resForms, ResFormNumber(code)) : nullptr;
}

FBASE_EQT* GetEqtForm(uint16_t code) {
    return comContext ? Slot(comContext->eqtForms, EqtFormNumber(code)) : nullptr;
}

FBASE_TRAME* GetTrameForm(uint16_t code) {
    if (comContext == nullptr)
        return nullptr;
    const int number = TrameFormNumber(code);
    // Class 16 becomes slot 15 and class 19 slot 18. Numbers up to 14 are used as they are, and
    // kNone passes through to give null.
    return Slot(comContext->trameForms, number > 15 ? number - 1 : number);
}

FBASE_ADR* GetAdrForm(uint16_t code, uint16_t eqtType, uint16_t flag) {
    return comContext ? Slot(comContext->adrForms, AdrFormNumber(code, eqtType, flag)) : nullptr;
}

FBASE_COM* GetLevelForm() {
    if (comContext == nullptr)
        return nullptr;
    switch (comContext->paramLevel) {
    case 1:
        // Level 1 goes by the context's current protocol record, while levels 2 and 3 go by the
        // selected network.
        return GetResForm(comContext->CurProtRecord().ProtocolKey());
    case 2:
        return GetEqtForm(CurrentNetProtocol());
    case 3:
        return GetTrameForm(CurrentNetProtocol());
    default:
        return nullptr;
    }
}

int OpenLevelForm(int level, CWnd* parent, int mode, uint16_t code) {
    // Stays null for a level other than 1 to 3, which then ends in the same message as a code
    // without a form.
    FBASE_COM* form = nullptr;
    if (level == 1)
        form = GetResForm(code);
    else if (level == 2)
        form = GetEqtForm(code);
    else if (level == 3)
        form = GetTrameForm(code);
    // Only one network of protocol 211 may exist.
    if (mode == 0 && level == 1 && code == 211 && IsProtocolUsed(211) == 1) {
        // Only mode 0 is refused: in another mode the network of protocol 211 that was found may
        // be the very one being opened.
        ShowMessageBox(kMsgProtocolOnce, parent);
        return 0;
    }
    if (form == nullptr) {
        ShowMessageBox(kMsgNoForm, parent);
        return 0;
    }
    return form->Run(parent, mode);
}

int OpenAdrForm(CWnd* parent, FBASE_TRAME* frameForm, int mode, uint16_t code, uint16_t eqtType,
                uint16_t flag) {
    FBASE_ADR* form = GetAdrForm(code, eqtType, flag);
    if (form == nullptr) {
        ShowMessageBox(kMsgNoForm, parent);
        return 0;
    }
    // Zone forms also need the frame form they are opened from, hence RunZone instead of Run.
    return form->RunZone(parent, frameForm, mode);
}

uint16_t CurrentNetworkKey() {
    if (comContext == nullptr || comContext->cfgcom == nullptr ||
        comContext->cfgcom->curNet == nullptr)
        return 0;
    return comContext->cfgcom->curNet->protRecord.ProtocolKey();
}

uint16_t LevelFormKey(int level) {
    // Level 2 alone uses the node's protocol word; every other level gets the key of the
    // definition record.
    return level == 2 ? CurrentNetProtocol() : CurrentNetworkKey();
}

int IsProtocolUsed(uint16_t code) {
    Eenv* env = FirstEnvironment();
    if (env == nullptr)
        return 0;
    int used = 0;
    // Each comparison adds 0 or 1 by a bitwise or, so the result is exactly 1 however many
    // networks match, as the test in OpenLevelForm expects.
    EachChild<Eres>(*env, [&](Eres& net) { used |= net.protocol == code; });
    return used;
}

namespace {

// Words of the stored zone-type record.
constexpr size_t kZoneVariantOffset = 0;
constexpr size_t kZoneCodeOffset = 44;

// Low byte first: the bytes 0x0B and 0x01 give 0x010B, or 267. The byte at offset + 1 must still
// lie inside the record.
uint16_t RecordWord(const ZoneTypeRecord& record, size_t offset) {
    return static_cast<uint16_t>(record.bytes[offset] | (record.bytes[offset + 1] << 8));
}

} // namespace

// Returns 1 with the prefix in the buffer, or 0 when the frame has none or the buffer is unusable.
int GetAddressPrefix(const Etrame& frame, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    // Cleared in full, so a result of 0 leaves an empty string and the cut copy at the end stays
    // terminated.
    std::memset(buffer, 0, static_cast<size_t>(size));
    const uint16_t zoneCode = RecordWord(frame.trameDefRecord, kZoneCodeOffset);
    const uint16_t variant = RecordWord(frame.trameDefRecord, kZoneVariantOffset);
    // Every prefix fits in this; the copy into the caller's buffer is cut.
    char text[48] = {};
    const unsigned bits = frame.niv2_5;
    switch (frame.netProtocol) {
    case 214:
    case 218:
    case 231:
    case 244:
    case 275:
        // These protocols get a prefix even for 0, written 0-, whereas 11, 211 and 25 leave it out
        // when specifiq is 0.
        std::snprintf(text, sizeof text, "%d-", frame.specifiq);
        break;
    case 11:
        if (zoneCode != 21 && frame.specifiq != 0)
            std::snprintf(text, sizeof text, "%d-", frame.specifiq);
        break;
    case 211:
        if (frame.eqtTypeCode != 9 && frame.specifiq != 0)
            std::snprintf(text, sizeof text, "%d-", frame.specifiq);
        break;
    case 25:
        if (frame.specifiq != 0)
            std::snprintf(text, sizeof text, "%d-", frame.specifiq);
        break;
    case 262:
        if (zoneCode == 1 || zoneCode == 2 || zoneCode == 5 || zoneCode == 11)
            std::snprintf(text, sizeof text, "%d-", frame.niv2_1);
        break;
    case 279:
    case 289:
    case 292:
        if (zoneCode == 1)
            std::snprintf(text, sizeof text, "%d-", frame.niv2_1);
        break;
    case 283:
    case 285:
    case 286:
        // The casts print the bytes as signed, so 255 appears as -1. This prefix ends in a space
        // instead of a dash: 2 and 5 give 2-5 and a space.
        if (zoneCode >= 1 && zoneCode <= 6)
            std::snprintf(text, sizeof text, "%d-%d ", static_cast<int8_t>(frame.ucPointType),
                          static_cast<int8_t>(frame.ucPointOffset));
        break;
    case 287:
        if (zoneCode <= 128) {
            // usChannelNumber 4 with usNumberOfChannel 3 gives 4/7-, and with 0 it gives 4-.
            if (frame.usNumberOfChannel != 0)
                std::snprintf(text, sizeof text, "%d/%d-", frame.usChannelNumber,
                              frame.usChannelNumber + frame.usNumberOfChannel);
            else
                std::snprintf(text, sizeof text, "%d-", frame.usChannelNumber);
        }
        break;
    case 219:
    case 222:
        // Three fields of niv2_5 are written side by side, lowest bits first: 4 bits, 3 bits, then
        // 4 bits. 163 is 3 + (2 << 4) + (1 << 7) and gives 321-.
        if (variant == 0 && ((frame.netProtocol == 219 && zoneCode <= 1) ||
                             (frame.netProtocol == 222 && (zoneCode == 20 || zoneCode == 21))))
            std::snprintf(text, sizeof text, "%1u%1u%1u-", bits & 0xFu, (bits >> 4) & 0x7u,
                          (bits >> 7) & 0xFu);
        break;
    default:
        break;
    }
    // Every case that writes puts at least one character, so an empty text means that no prefix
    // applies.
    if (text[0] == '\0')
        return 0;
    // strncpy adds no terminator to a text it cuts; the last byte is still zero from the clearing
    // above. With size 3, 12- is stored as 12, and the result is still 1.
    std::strncpy(buffer, text, static_cast<size_t>(size - 1));
    return 1;
}
