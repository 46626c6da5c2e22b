/*
 * Lets a frame be given a zone of station addresses: it lists the zone types of the definition
 * file that suit the frame, checks a count and a start against the chosen one, and writes names,
 * offset and sizes back to the frame form. RunZone does this through a dialog, SilentCheck without
 * one. ChooseZoneType sets the current type and its decoded fields, on which the later limits and
 * conversions depend. StoreZone validates first, because the start and sizes it stores are worked
 * out by that validation. The interactive flag of the shared context tells whether messages and
 * controls are used.
 */
#include "config/editor/zone/fbase_adr.h"

#include <cmath>
#include <cstring>
#include <string>

#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/decimal.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/definitions.h"
#include "config/model/tree/elements.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// The list's texts: between the two address names, and the direction labels
// of the directions 1, 2 and 3 (their first 7 characters).
constexpr int kDirectionLabelLength = 7;
// The radix texts, and the unit of the stamp and exchange zones.
constexpr int kFirstKindMessage = kMsgKindBit;
// The dialog builder's font of the zone list.
constexpr int kListFont = 1;
// Item counts land in 16-bit words of the frame's memory descriptor.
constexpr uint32_t kMaxItemCount = 65535;

ZoneTypeFields Decode(const Eadr& element) {
    ZoneTypeRecord z;
    std::memcpy(z.bytes, element.zoneRecord.bytes, sizeof z.bytes);
    return DecodeZoneType(z);
}

int BaseOf(uint16_t radixCode) {
    return radixCode == 2 ? 16 : 10;
}

// A step or granularity of 0 in the definition file counts as 1, which keeps the divisions and
// remainders below from dividing by zero.
uint32_t OneIfZero(uint16_t value) {
    return value != 0 ? value : 1;
}

} // namespace

// Radix code 2 prints lower-case hexadecimal without a prefix, any other code decimal: 255 becomes
// "ff" or "255".
void FBASE_ADR::AddressText(uint32_t address, uint16_t radixCode, char* text, size_t size) {
    plat::FormatTo(text, size, radixCode == 2 ? "%x" : "%u", static_cast<unsigned>(address));
}

FBASE_ADR::FBASE_ADR() {
    level = 4;
}

FBASE_ADR::~FBASE_ADR() {
    delete dialog;
}

// With no network selected the protocol is 0, so the tests for particular protocols fail and the
// general rules apply.
uint16_t FBASE_ADR::NetProtocol() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr && sel->curNet != nullptr ? sel->curNet->protocol : 0;
}

uint16_t FBASE_ADR::EqtType() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr && sel->curEqt != nullptr ? sel->curEqt->eqtType : 0;
}

CWnd* FBASE_ADR::MessageWindow() const {
    return dialog;
}

Edit* FBASE_ADR::FieldEdit(const void* field) const {
    return dialog != nullptr ? dialog->EDwnd(dialog->GetNumED(field)) : nullptr;
}

void FBASE_ADR::ShowAndFocus(const void* field) {
    if (comContext == nullptr || comContext->interactive != 1 || dialog == nullptr)
        return;
    // The edit shows its own field's value, a text or a number.
    const int i = dialog->GetNumED(field);
    if (Edit* edit = dialog->EDwnd(i)) {
        dialog->ReadEdit(i);
        edit->SetFocus();
    }
}

// The current type points at an element of the purged list, so it must be cleared in the same
// step, together with its decoded copy and the table of lines.
void FBASE_ADR::EmptyZoneTypes() {
    if (comContext != nullptr && comContext->zoneTypeList != nullptr)
        comContext->zoneTypeList->Purge();
    currentZoneType = nullptr;
    zone = {};
    lineElements.clear();
}

// The position counts the elements of the whole list, hidden ones included, so it is not a line
// number of the dialog. A negative position or one past the end gives null.
Eadr* FBASE_ADR::ZoneTypeAt(int position) const {
    if (position < 0 || comContext == nullptr || comContext->zoneTypeList == nullptr)
        return nullptr;
    LinkList& list = *comContext->zoneTypeList;
    EltList* e = list.GetFirst();
    for (int i = 0; e != nullptr && i < position; ++i)
        e = list.GetNext(e);
    return dynamic_cast<Eadr*>(e);
}

// The pointer, the decoded fields and the highest address change together here. The decoding comes
// before HighestAddress, which reads it. A position without an element leaves an empty zone and a
// highest address of 0.
void FBASE_ADR::ChooseZoneType(int position) {
    currentZoneType = ZoneTypeAt(position);
    zone = currentZoneType != nullptr ? Decode(*currentZoneType) : ZoneTypeFields{};
    highestAddress = currentZoneType != nullptr ? HighestAddress() : 0;
}

uint32_t FBASE_ADR::MaxAddress(uint32_t last) const {
    return NetProtocol() == 26 && EqtType() == 1 ? 0xFFFF : last;
}

// Two pairs of protocol and equipment type replace the last address of the definition file by a
// fixed one; the rest take it as it stands.
uint32_t FBASE_ADR::HighestAddress() const {
    if (NetProtocol() == 211 && EqtType() == 9)
        return 0xFFFFFFFE;
    return MaxAddress(zone.lastAddress);
}

// Undoes the conversion of StoreZone, using the type saved with the frame rather than the current
// one. With base offset 100, step 2 and first address 10, a stored 110 gives (110 - 100) / 2 + 10
// = 15.
uint32_t FBASE_ADR::StoredStart() const {
    if (frameForm == nullptr || frameForm->zoneTypeRecord == nullptr)
        return 0;
    const ZoneTypeFields stored = DecodeZoneType(*frameForm->zoneTypeRecord);
    return (frameForm->zoneStart - stored.baseOffset) / OneIfZero(stored.offsetStep) +
           stored.firstAddress;
}

// The list and text pointers refer to controls of the dialog, so they are dropped with it; code
// that tests them for null then skips them.
void FBASE_ADR::DeleteBox() {
    delete dialog;
    dialog = nullptr;
    zoneList = nullptr;
    radixText = countUnitText = maxUnitText = nullptr;
}

// Acts in modify mode only. The radix comes from the frame's saved type, since no zone type is
// chosen yet when a run begins. RefuseStart calls it again to bring the stored start back.
void FBASE_ADR::InitRecord() {
    if (editMode != 1 || record == nullptr || frameForm == nullptr ||
        frameForm->zoneTypeRecord == nullptr)
        return;
    start = StoredStart();
    AddressText(start, DecodeZoneType(*frameForm->zoneTypeRecord).radix, record->adrdeb,
                sizeof record->adrdeb);
}

// The radix and unit texts are bound to no field, so they are found by their place: the radix just
// after the start's caption, the maximum's unit just before it, the count's unit just after the
// count's caption. Reordering the fixed texts of a dialog breaks this.
void FBASE_ADR::BindControls() {
    if (dialog == nullptr || record == nullptr)
        return;
    zoneList = dialog->LBwnd(dialog->GetNumLB(&record->idadr));
    const int startCaption = dialog->EDlabel(dialog->GetNumED(record->adrdeb));
    const int countCaption = dialog->EDlabel(dialog->GetNumED(&record->nbinfo));
    radixText = startCaption >= 0 ? dialog->FTwnd(startCaption + 1) : nullptr;
    maxUnitText = startCaption >= 1 ? dialog->FTwnd(startCaption - 1) : nullptr;
    countUnitText = countCaption >= 0 ? dialog->FTwnd(countCaption + 1) : nullptr;
}

// Each kind of control sits in its own table, whose end is a null entry, so each is walked in
// turn. The group box itself is matched by its name as well as by its group.
void FBASE_ADR::HideGroup(const char* name) {
    if (dialog == nullptr)
        return;
    dialog->AnimationGB(name, 0);
    const std::string group = name;
    for (int i = 0; BLOCGB* b = dialog->GB(i); ++i)
        if (b->name == group || b->group == group)
            b->wnd.Hide();
    for (int i = 0; BLOCFT* b = dialog->FT(i); ++i)
        if (b->group == group)
            b->wnd.Hide();
    for (int i = 0; BLOCED* b = dialog->ED(i); ++i)
        if (b->group == group)
            b->wnd.Hide();
    for (int i = 0; BLOCCB* b = dialog->CB(i); ++i)
        if (b->group == group)
            b->wnd.Hide();
    for (int i = 0; BLOCRB* b = dialog->RB(i); ++i)
        if (std::strncmp(b->group, name, sizeof b->group) == 0)
            dialog->RBhide(i);
}

void FBASE_ADR::SetListFont() {
    if (dialog != nullptr && zoneList != nullptr)
        dialog->BOXsetfont(zoneList, kListFont);
}

int FBASE_ADR::RunZone(CWnd* parent, FBASE_TRAME* frame, int mode) {
    // Stays 0 unless StoreZone succeeds, so closing the dialog without a valid store tells the
    // caller that nothing changed.
    result = 0;
    editMode = mode;
    frameForm = frame;
    codingInitialised = 0;
    filling = 0;
    if (comContext == nullptr || frame == nullptr)
        return 0;
    comContext->interactive = 1;
    if (dialog != nullptr) {
        char title[kMesBoxSize];
        char text[kMesBoxSize];
        boitepb(MesBox(kMsgDefinitionFilesTitle, title), MesBox(kMsgAlreadyOpen, text), parent);
        return 0;
    }
    record = &frame->record;
    // The zone dialog binds the record of the frame form that runs it, not the
    // one of whichever frame form built a dialog last (it may be gone).
    CurTrameRecord = record;
    // Nothing of an earlier run is taken for the current zone type.
    EmptyZoneTypes();
    InitRecord();
    CreateBox(parent);
    BindControls();
    SetListFont();
    // LoadZoneTypes returns 0 on success. On failure it has already given its message, and the
    // dialog that was built is deleted without being shown.
    if (LoadZoneTypes() == 0 && dialog != nullptr) {
        dialog->initialiser();
        dialog->Show();
    }
    EmptyZoneTypes();
    DeleteBox();
    return result;
}

int FBASE_ADR::SilentCheck(FBASE_TRAME& frame, int mode) {
    if (comContext == nullptr)
        return 0;
    record = &frame.record;
    editMode = mode;
    frameForm = &frame;
    filling = 0;
    comContext->interactive = 0;
    EmptyZoneTypes();
    InitRecord();
    int ok = 0;
    if (LoadZoneTypes() == 0) {
        FillZoneList();
        // Outside interactive mode FillZoneList does not call ShowRanges, so it is called here.
        // The filling flag makes it take the matched zone type instead of a list line, and keep
        // the stored start and count where there are any.
        filling = 1;
        ShowRanges();
        filling = 0;
        ok = currentZoneType != nullptr && Validate(0) == 1 ? 1 : 0;
    }
    EmptyZoneTypes();
    return ok;
}

// Loads no zone types, so the one chosen earlier must still be current. With none, MaxItems gives
// 0 and CheckCount refuses the count.
int FBASE_ADR::ValidateOnly(FBASE_TRAME& frame, int mode) {
    if (comContext == nullptr)
        return 0;
    record = &frame.record;
    editMode = mode;
    frameForm = &frame;
    comContext->interactive = 0;
    return Validate(0) == 1 ? 1 : 0;
}

// Only protocols 224 and 215 with equipment type 2, on a card type other than 2, are filtered; the
// rest accept every zone. There, kind 1 keeps codes 9 and 2, kind 3 keeps 15 alone, and a kind
// above 4 keeps all.
int FBASE_ADR::IsZoneForFrameKind(uint16_t protocol, uint16_t eqtType, uint16_t typeCarte,
                                  uint16_t kind, uint16_t code) const {
    if ((protocol != 224 && protocol != 215) || eqtType != 2 || typeCarte == 2)
        return 1;
    switch (kind) {
    case 0:
        return code == 7;
    case 1:
        return code == 9 || code == 2;
    case 2:
        return code == 13;
    case 3:
        return code == 15;
    case 4:
        return code == 17;
    default:
        return 1;
    }
}

int FBASE_ADR::LoadZoneTypes() {
    // Holds the index of the last type linked, not their number: three types leave 2, and -1 at
    // the end means that none matched.
    zoneTypeCount = -1;
    CWnd* over = frameForm != nullptr ? frameForm->dialog : nullptr;
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    Eeqt* eqt = sel != nullptr ? sel->curEqt : nullptr;
    if (record == nullptr || eqt == nullptr || comContext->zoneTypeList == nullptr) {
        ShowMessageId(kMsgNoZoneTypeForKind, interactive, over);
        return -1;
    }
    const EqtTypePart part = DecodeEqtType(eqt->eqtDefRecord);
    const ZoneTriple* triple = nullptr;
    for (int i = 0; i < part.zoneTripleCount && triple == nullptr; ++i)
        if (part.zoneTriples[i].frameKind == static_cast<uint16_t>(record->idtype))
            triple = &part.zoneTriples[i];
    if (triple == nullptr) {
        ShowMessageId(kMsgNoZoneTypeForKind, interactive, over);
        return -1;
    }
    // Bit 1 stands for lec and bit 2 for ecr. With neither set, wanted stays 0, the loop below is
    // skipped and the message for no matching zone follows.
    uint16_t wanted = 0;
    if (record->lec == 1 && record->ecr == 0)
        wanted = 1;
    else if (record->lec == 0 && record->ecr == 1)
        wanted = 2;
    else if (record->lec == 1 && record->ecr == 1)
        wanted = 3;
    // The file's record count bounds the triple: a triple pointing past the
    // file stops there.
    DefinitionRecord head;
    ReadDefinitionRecord(0, head);
    const uint32_t fileRecords = head.Word(0);
    for (uint32_t k = 0; k < triple->zoneRecordCount && wanted != 0; ++k) {
        const uint32_t number = triple->firstZoneRecord + k;
        // Record 0 is the head that holds the count, so it cannot be a zone type.
        if (number == 0 || number > fileRecords)
            break;
        ZoneTypeRecord z;
        ReadDefinitionRecord(static_cast<uint16_t>(number), z.bytes);
        const ZoneTypeFields f = DecodeZoneType(z);
        // Every count divides by it: a zone type of no finite positive
        // density serves no frame.
        if (!std::isfinite(f.itemsPerAddress) || !(f.itemsPerAddress > 0))
            continue;
        // The type must allow every direction asked for: one of direction 3 serves a frame that
        // wants 1, 2 or 3, but one of direction 1 fails for 3, since 1 & 3 is 1.
        if ((f.direction & wanted) != wanted ||
            (FiltersZones() &&
             IsZoneForFrameKind(NetProtocol(), EqtType(), eqt->niv1_1,
                                static_cast<uint16_t>(record->idtype), f.zoneCode) == 0))
            continue;
        auto* element = new Eadr;
        std::memcpy(element->zoneRecord.bytes, z.bytes, sizeof z.bytes);
        // An element that the list did not take is deleted here. Loading stops, but the types
        // already linked remain and can still be chosen.
        if (comContext->zoneTypeList->LinkEnd(element) != 1) {
            delete element;
            break;
        }
        ++zoneTypeCount;
    }
    if (zoneTypeCount == -1) {
        ShowMessageId(kMsgNoZoneTypeMatches, interactive, over);
        return -1;
    }
    return 0;
}

void FBASE_ADR::FillZoneList() {
    if (record == nullptr || comContext == nullptr || comContext->zoneTypeList == nullptr)
        return;
    const bool interactive = comContext->interactive == 1;
    if (interactive && zoneList != nullptr)
        zoneList->Clear();
    record->idadr = 0;
    matchedPosition_ = 0;
    lineElements.clear();
    // There is a stored zone to look for in modify mode, and also in create mode once a zone has
    // been edited for this frame.
    const bool findStored =
        frameForm != nullptr && (editMode == 1 || (editMode == 0 && frameForm->zoneEdited != 0));
    bool matched = false;
    LinkList& list = *comContext->zoneTypeList;
    int position = 0;
    for (EltList* e = list.GetFirst(); e != nullptr; e = list.GetNext(e), ++position) {
        auto* element = dynamic_cast<Eadr*>(e);
        if (element == nullptr)
            continue;
        const ZoneTypeFields z = Decode(*element);
        // ListedHighest takes no argument and learns the candidate through this member, so it is
        // set before the call. ChooseZoneType puts the final type back after the loop.
        zone = z;
        const uint32_t highest = ListedHighest();
        const bool shown = IsKindAllowed(*element) != 0;
        if (shown)
            lineElements.push_back(position);
        if (interactive && shown && zoneList != nullptr) {
            char line[160];
            ZoneLine(z, highest, line, sizeof line);
            zoneList->AddString(line);
        }
        if (matched || !findStored)
            continue;
        // The stored offset is turned back into an address with this candidate's own base and
        // step, as the frame does not say which type it came from.
        const uint32_t stored =
            (frameForm->zoneStart - z.baseOffset) / OneIfZero(z.offsetStep) + z.firstAddress;
        const size_t prefixLen = z.prefixLen < defoffsets::kPrefixSize ? z.prefixLen
                                                                        : defoffsets::kPrefixSize;
        // The code alone may not single out a type, so the name must also begin with its prefix
        // and the address lie in its range. An empty prefix fits any name. The first type that
        // passes is kept, and later ones are only listed.
        if (z.zoneCode == frameForm->zoneType &&
            (prefixLen == 0 || std::strncmp(z.prefix, record->libadrdeb, prefixLen) == 0) &&
            z.firstAddress <= stored && stored <= highest) {
            matched = true;
            matchedPosition_ = position;
            // From here on StoredStart and InitRecord decode the frame's start with the base, step
            // and radix of the matched type.
            if (frameForm->zoneTypeRecord != nullptr)
                std::memcpy(frameForm->zoneTypeRecord->bytes, element->zoneRecord.bytes,
                            sizeof frameForm->zoneTypeRecord->bytes);
        }
    }
    // The stored zone's line (none when its zone type is hidden: line 0).
    for (size_t line = 0; line < lineElements.size(); ++line)
        if (lineElements[line] == matchedPosition_)
            record->idadr = static_cast<int32_t>(line);
    ChooseZoneType(matchedPosition_);
    if (interactive) {
        // While this is set, ShowRanges uses the matched position. Without it, opening the dialog
        // would count as a fresh choice and overwrite the stored start and count with defaults.
        filling = 1;
        if (zoneList != nullptr)
            zoneList->ChangeCurrentIndex(record->idadr);
        ShowRanges();
        filling = 0;
    }
}

void FBASE_ADR::ZoneLine(const ZoneTypeFields& z, uint32_t highest, char* line, size_t size) {
    const int base = BaseOf(z.radix);
    char first[36];
    char last[36];
    FormatNumberName(z.prefix, z.firstAddress, base, highest, first, 21);
    FormatNumberName(z.prefix, highest, base, highest, last, 21);
    ComposeLine(first, last, z.direction, line, size);
}

void FBASE_ADR::ComposeLine(const char* first, const char* last, uint16_t direction, char* line,
                            size_t size) {
    char to[kMesBoxSize];
    char label[kMesBoxSize] = "???";
    // The message numbers of the directions lie two apart, so direction 3 uses kMsgDirectionRead +
    // 4. Any other value keeps the question marks.
    if (direction >= 1 && direction <= 3)
        MesBox(kMsgDirectionRead + 2 * (direction - 1), label);
    plat::FormatTo(line, size, "%s  %s  %s  %.*s", first, MesBox(kMsgListTo, to), last,
                   kDirectionLabelLength, label);
}

void FBASE_ADR::ShowRanges() {
    ChooseRanges(false, nullptr, 0, {});
}

bool FBASE_ADR::ShowRangesWith(int32_t* resetField, int32_t resetValue,
                               const std::function<void()>& showFields) {
    return ChooseRanges(true, resetField, resetValue, showFields);
}

// Common body of ShowRanges and ShowRangesWith: takes the chosen type, sets or keeps the start and
// count, then refreshes the dialog. It returns false when no type could be chosen.
bool FBASE_ADR::ChooseRanges(bool shared, int32_t* resetField, int32_t resetValue,
                             const std::function<void()>& showFields) {
    if (record == nullptr || comContext == nullptr)
        return false;
    int position = matchedPosition_;
    if (filling == 0) {
        const int line = record->idadr;
        position = line >= 0 && static_cast<size_t>(line) < lineElements.size()
                       ? lineElements[static_cast<size_t>(line)]
                       : -1;
    }
    // Tested before ChooseZoneType, which would clear the current type: a line outside the list
    // leaves the earlier choice as it was.
    if (ZoneTypeAt(position) == nullptr)
        return false;
    ChooseZoneType(position);
    const uint32_t most = MaxItems();
    record->zoneMax = static_cast<uint16_t>(most);
    // A type picked by the user resets start and count in either mode, because filling is then 0.
    // A first filling in create mode, with no zone edited yet, takes the defaults too.
    const bool keepStored =
        filling != 0 && (editMode != 0 || (frameForm != nullptr && frameForm->zoneEdited != 0));
    if (!keepStored) {
        start = zone.firstAddress;
        // The shared pattern prints any radix but the decimal one in hexadecimal.
        AddressText(start, shared && zone.radix != 1 ? 2 : zone.radix, record->adrdeb,
                    sizeof record->adrdeb);
        record->nbinfo = static_cast<uint16_t>(AdjustCount(most));
        if (shared && resetField != nullptr)
            *resetField = resetValue;
    } else if (shared && record->nbinfo >= 0 && static_cast<uint32_t>(record->nbinfo) > most) {
        // A stored count the zone type no longer holds is lowered to its maximum.
        record->nbinfo = static_cast<int32_t>(most);
    }
    // The own fields and the coding change the record, so they come before s_to_box brings the
    // controls up to date. The unit texts follow, as they depend on the final count.
    if (comContext->interactive == 1) {
        if (showFields)
            showFields();
        UpdateCodingChoice();
        if (dialog != nullptr)
            dialog->s_to_box(0);
        SetCodingTexts();
    }
    return true;
}

// Gives the smaller of two limits: what the frame size allows and what the zone can hold. For kind
// 0, 100 words allow 1600 items; a zone of 100 addresses, capped at 50 with 8 items each, holds
// 400, so the result is 400.
uint32_t FBASE_ADR::MaxItems() {
    if (record == nullptr)
        return 0;
    // Kind 5, the fixed kind of some protocols' frames, holds one bit an item
    // and is stored as a bit frame: it takes the bit kind's limit.
    const int kind = record->idtype == 5 ? 0 : record->idtype;
    // Without options, or for a kind outside the table, the limit is 0 words and no count can
    // pass.
    const uint32_t words = comContext != nullptr && comContext->prmOptions != nullptr &&
                                   kind >= 0 && kind < 5
                               ? comContext->prmOptions->frameSizeLimit[kind]
                               : 0;
    uint32_t limit = words;
    if (kind == 0)
        limit = words * 16;
    else if (kind == 1)
        limit = words * 2;
    else if (kind == 3 || kind == 4)
        limit = words / 2;
    // Counted in 64 bits, since a range from 0 to 0xFFFFFFFF holds one address more than 32 bits
    // can express. A highest address below the first gives an empty range.
    const uint64_t highest = HighestAddress();
    const uint64_t range = highest >= zone.firstAddress ? highest - zone.firstAddress + 1 : 0;
    const uint64_t span = range < zone.maxAddresses ? range : zone.maxAddresses;
    const float items = static_cast<float>(span) * zone.itemsPerAddress;
    // Converting a float beyond the 32-bit range is undefined in C++, so the cut is made at
    // 4294967040, the largest float below 2^32, which is 0xFFFFFF00.
    const uint32_t fit = std::isfinite(items) && items > 0
                             ? (items >= 4294967040.0f ? 0xFFFFFF00u : static_cast<uint32_t>(items))
                             : 0;
    return limit < fit ? limit : fit;
}

// A negative count turns into a very large unsigned one, so -1 is refused as too large rather than
// as zero.
int FBASE_ADR::CheckCount() {
    if (record == nullptr)
        return 0;
    // Compared as typed, before any 16-bit cut: the count lands in a 16-bit word.
    const uint32_t typed = static_cast<uint32_t>(record->nbinfo);
    uint32_t most = MaxItems();
    if (most > kMaxItemCount)
        most = kMaxItemCount;
    if (typed >= 1 && typed <= most) {
        requestedItems = typed;
        return 1;
    }
    ShowMessageId(typed == 0 ? kMsgZoneCountZero : kMsgZoneCountTooLarge,
                  comContext != nullptr ? comContext->interactive : 0, MessageWindow());
    // A refused count is replaced: by the maximum in create mode, by the last accepted count in
    // modify mode.
    record->nbinfo = static_cast<int32_t>(editMode == 0 ? most : requestedItems);
    ShowAndFocus(&record->nbinfo);
    return 0;
}

int FBASE_ADR::ComputeZone() {
    if (record == nullptr)
        return 0;
    const int64_t parsed = ParseField(record->adrdeb, sizeof record->adrdeb, zone.radix);
    // Must run before the range test, which needs the padded length. With a highest address of 100
    // and 10 padded addresses, a start of 95 would end at 104 and is refused, while 91 ends
    // exactly at 100.
    const uint64_t highest = ComputeSizes();
    // In 64 bits: an empty or invalid start (-1) and a zone that passes the
    // highest address never pass through a wrap.
    if (parsed >= 0 && zone.firstAddress <= static_cast<uint32_t>(parsed) &&
        static_cast<uint64_t>(parsed) + paddedAddresses - 1 <= highest) {
        // Set before the next test, because EndsPastTopOfWord reads it.
        start = static_cast<uint32_t>(parsed);
        if (EndsPastTopOfWord()) {
            ShowMessageId(kMsgZoneEndPastTop, comContext != nullptr ? comContext->interactive : 0,
                          MessageWindow());
            ShowAndFocus(record->adrdeb);
            return 0;
        }
        return 1;
    }
    return RefuseStart();
}

bool FBASE_ADR::EndsPastTopOfWord() const {
    // A frame's start is kept in a 16-bit word (unless its protocol keeps it wide;
    // the long zones have their own form): a zone whose last item's offset passes
    // 65535 would wrap to the bottom of the station's space.
    if (HighestAddress() > 0xFFFF || paddedAddresses == 0)
        return false;
    // Offset of the zone's last address. With base offset 65000, step 2, first address 0, start
    // 300 and 10 addresses, it is 65000 + 309 * 2 = 65618, past 65535, so the zone is refused.
    const uint64_t last = zone.baseOffset + (static_cast<uint64_t>(start) - zone.firstAddress +
                                             paddedAddresses - 1) *
                                                OneIfZero(zone.offsetStep);
    return last > 0xFFFF;
}

// Gives the number, or -1 for an empty field, an unknown radix code, a value beyond 32 bits or a
// character that is no digit. In hexadecimal "1f " gives 31; in decimal "12x" is refused because
// just two of its three characters are read.
int64_t FBASE_ADR::ParseField(const char* field, size_t size, int radixCode) {
    const int radix = radixCode == kRadixDecimal ? 10 : radixCode == 2 ? 16 : 0;
    size_t n = strnlen(field, size);
    // Trailing blanks are not part of the number.
    while (n > 0 && field[n - 1] == ' ')
        --n;
    if (n == 0 || radix == 0)
        return -1;
    const Digits digits = ReadDigits(field, n, static_cast<unsigned>(radix), 0x100000000);
    return digits.length == n && digits.value <= 0xFFFFFFFF ? digits.value : -1;
}

// Puts a usable start back in the field: the zone's first address in create mode, the frame's
// stored start in modify mode. The constant 0 lets ComputeZone return the call directly.
int FBASE_ADR::RefuseStart() {
    ShowMessageId(kMsgZoneStartInvalid, comContext != nullptr ? comContext->interactive : 0,
                  MessageWindow());
    if (editMode == 0) {
        start = zone.firstAddress;
        AddressText(start, zone.radix, record->adrdeb, sizeof record->adrdeb);
    } else {
        InitRecord();
    }
    ShowAndFocus(record->adrdeb);
    return 0;
}

namespace {

// A count computed in floating point, held in 32 bits: a value past the top
// is the top, so that a zone type with an extreme ratio cannot overflow it.
uint32_t ClampedCount(double value) {
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // ends at the top.
    if (!(value < 4294967295.0))
        return 4294967295u;
    return value <= 0 ? 0u : static_cast<uint32_t>(value);
}

} // namespace

// Goes from the typed count to the addresses needed, pads them to the granularity, then works out
// how many items the padded zone covers. The count must have passed CheckCount. Returns the
// highest address, so that the caller tests against the same one.
uint64_t FBASE_ADR::ComputeSizes() {
    const uint32_t requested = static_cast<uint32_t>(record->nbinfo);
    const float per = zone.itemsPerAddress;
    // Several items share an address, so the division rounds up: 20 items at 16 an address need
    // (20 + 15) / 16 = 2. Below 1, an item spans several addresses: 3 items at 0.5 need 6.
    if (per >= 1) {
        const uint64_t n = ClampedCount(per);
        addresses = static_cast<uint32_t>((requested + n - 1) / n);
    } else {
        addresses = ClampedCount(static_cast<float>(requested) / per);
    }
    const uint32_t granularity = OneIfZero(zone.granularity);
    const uint32_t rest = addresses % granularity;
    // With granularity 4, 6 addresses leave a rest of 2, so 2 are added and the zone takes 8. At
    // 0.5 items an address it then covers 4 items, even if 3 were asked for.
    pad = rest != 0 ? granularity - rest : 0;
    paddedAddresses = addresses + pad;
    coveredItems = ClampedCount(static_cast<float>(paddedAddresses) * per);
    // When an item does not span a whole number of addresses, both conversions cut a fraction. At
    // 0.3, one item gives 3 addresses, which convert back to 0.9 and so to 0; the added one
    // restores the item.
    if (per < 1) {
        const float inverse = 1.0f / per;
        if (inverse != std::floor(inverse))
            ++coveredItems;
    }
    const uint64_t highest = HighestAddress();
    lastValidStart = highest + 1 >= paddedAddresses
                         ? static_cast<uint32_t>(highest + 1 - paddedAddresses)
                         : 0;
    return highest;
}

// The flag is left set in the shared context after the call. The count goes first, because the
// sizes behind the start check are computed from it.
int FBASE_ADR::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    return CheckCount() != 0 && ComputeZone() != 0 ? 1 : 0;
}

int FBASE_ADR::ApplyZone() {
    return StoreZone({});
}

// Validate is virtual, so the checks of a derived form run here as well, and the frame form is
// written only after they pass. Without a names function the plain prefix and number are used.
int FBASE_ADR::StoreZone(const std::function<void()>& names) {
    if (record == nullptr || frameForm == nullptr || currentZoneType == nullptr ||
        Validate(1) != 1)
        return 0;
    frameForm->zoneType = zone.zoneCode;
    if (names)
        names();
    else
        BaseNames(HighestAddress());
    // The start is at least the first address after validation, so the subtraction cannot wrap.
    // With base offset 100, step 2 and first address 10, a start of 15 is stored as 110.
    frameForm->zoneStart = static_cast<uint32_t>(
        zone.baseOffset + static_cast<uint64_t>(start - zone.firstAddress) *
                              OneIfZero(zone.offsetStep));
    // The items covered by the padded zone are stored, not the typed count, so that the frame's
    // size includes the padding.
    StoreSizes(coveredItems);
    if (frameForm->zoneTypeRecord != nullptr)
        std::memcpy(frameForm->zoneTypeRecord->bytes, currentZoneType->zoneRecord.bytes,
                    sizeof frameForm->zoneTypeRecord->bytes);
    result = 1;
    return 1;
}

void FBASE_ADR::BaseNames(uint32_t largest) {
    const int base = BaseOf(zone.radix);
    FormatNumberName(zone.prefix, start, base, largest, record->libadrdeb, 21);
    end = start + paddedAddresses - 1;
    FormatNumberName(zone.prefix, end, base, largest, record->libadrfin, 21);
}

// Names the first and last address through the same pattern, with the zone's prefix in front. It
// needs the start and padded length left by a successful validation.
void FBASE_ADR::PatternNames(
    const std::function<void(const char* address, char* text, size_t size)>& pattern) {
    char address[16];
    char text[64];
    AddressText(start, zone.radix, address, sizeof address);
    pattern(address, text, sizeof text);
    AppendName(zone.prefix, text, record->libadrdeb);
    end = start + static_cast<uint16_t>(paddedAddresses - 1);
    AddressText(end, zone.radix, address, sizeof address);
    pattern(address, text, sizeof text);
    AppendName(zone.prefix, text, record->libadrfin);
}

// Turns the items into whole 16-bit words and the bits left free in the last one: 20 items of 1
// bit fill 1 word and 4 bits, so 2 words with 12 bits free. A kind without a bit size gives 0 for
// both.
void FBASE_ADR::StoreSizes(uint32_t items) {
    const int kind = record->idtype;
    const uint32_t bits = kind >= 0 && kind < 6 && comContext != nullptr ? comContext->itemBits[kind] : 0;
    totalBits = items * bits;
    lastWordBits = totalBits % 16;
    frameForm->zoneFreeBits = static_cast<int16_t>(lastWordBits > 0 ? 16 - lastWordBits : 0);
    frameForm->zoneWords =
        static_cast<int16_t>(static_cast<uint16_t>(totalBits / 16) + (lastWordBits > 0 ? 1 : 0));
}

void FBASE_ADR::SetCodingTexts() {
    if (record == nullptr || dialog == nullptr)
        return;
    char text[kMesBoxSize];
    if (radixText != nullptr)
        radixText->SetText(
            MesBox(zone.radix == 1 ? kMsgRadixDecimal : kMsgRadixHexadecimal, text));
    if (record->idtype >= 0 && record->idtype < kFrameKindCount) {
        // Zones with one of these prefixes are counted in their own unit, whatever the frame kind.
        const bool stamp = std::strstr(zone.prefix, "Stamp") != nullptr ||
                           std::strstr(zone.prefix, "Exchange") != nullptr ||
                           std::strstr(zone.prefix, "S7_CEI") != nullptr;
        char unitName[kMesBoxSize];
        // The kinds' messages also lie two apart, so kind 2 uses kFirstKindMessage + 4.
        MesBox(stamp ? kMsgStampUnit : kFirstKindMessage + 2 * record->idtype, unitName);
        char unit[kMesBoxSize + 1];
        plat::FormatTo(unit, sizeof unit, "%s%s", unitName, record->nbinfo > 1 ? "s" : "");
        for (FixedText* t : {countUnitText, maxUnitText})
            if (t != nullptr)
                t->SetText(unit);
    }
    HideExtraFields();
}

// Takes the lowest coding bit that the zone type allows: codings 6 gives 2, and none gives 0.
void FBASE_ADR::SetDefaultCoding() {
    if (record == nullptr)
        return;
    if (zone.codings & 1)
        record->codage_info = 1;
    else if (zone.codings & 2)
        record->codage_info = 2;
    else if (zone.codings & 4)
        record->codage_info = 4;
    else
        record->codage_info = 0;
}

// A type with a single coding imposes it and locks the group; otherwise the user may choose.
void FBASE_ADR::UpdateCodingChoice() {
    if (record == nullptr)
        return;
    const uint16_t allowed = zone.codings & 7;
    const int group = dialog != nullptr ? dialog->GetNumRB(&record->codage_info) : -1;
    if (allowed == 1 || allowed == 2 || allowed == 4) {
        // The coding values are the bits that allow them.
        record->codage_info = allowed;
        if (dialog != nullptr)
            dialog->RBdisable(group);
    } else {
        if (dialog != nullptr)
            dialog->RBenable(group);
        // The first call of a run leaves a stored coding alone. Later calls follow a change of
        // zone type, for which the old coding may not be allowed, so they return to the default. A
        // new frame with no zone yet gets the default at once.
        if (codingInitialised != 0 ||
            (editMode == 0 && (frameForm == nullptr || frameForm->zoneEdited == 0)))
            SetDefaultCoding();
    }
    codingInitialised = 1;
}

void FBASE_ADR::CheckCoding() {
    if (record == nullptr)
        return;
    const int32_t chosen = record->codage_info;
    // The test against 0 is needed because a bit that is not allowed masks to 0, which a choice of
    // 0 would equal. With codings 5, a choice of 2 matches none of 1, 0 and 4, so it is refused
    // and becomes 1.
    if (chosen != 0 && (chosen == (zone.codings & 1) || chosen == (zone.codings & 2) ||
                        chosen == (zone.codings & 4)))
        return;
    ShowMessageId(kMsgCodingNotAllowed, comContext != nullptr ? comContext->interactive : 0,
                  MessageWindow());
    SetDefaultCoding();
    if (dialog != nullptr)
        dialog->s_to_box(0);
}
