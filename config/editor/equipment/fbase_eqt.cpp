/*
 * Carries one equipment between three places: the form's record, the node in the configuration
 * tree and the definition record of its type. InitRecord fills the record from the node or from
 * defaults, the control methods keep the dialog in step with it, and Apply goes through the family
 * object, whose hooks lead back to Validate and the Store methods. The current network, equipment
 * and list are read from the shared context at each use. typeDef points into that context too, so
 * reading another type replaces the one in force. The variant's settings choose the address field
 * and which checks and stores take place.
 */
#include "config/editor/equipment/fbase_eqt.h"

#include <cstring>
#include <new>
#include <iterator>
#include <string>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/registry.h"
#include "config/model/context/hostmessages.h"
#include "config/model/declarations/commands.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/declarations/declarations.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/initialisers.h"
#include "config/model/tree/names.h"
#include "config/model/context/sharedops.h"
#include "config/model/declarations/sysvars.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

// The equipment level's answers to what the shared family code asks. The node arrives as an Ecom,
// so deleteNode casts it down, and an element of another class reaches DeleteEqtNode as null.
// createNode uses the nothrow form of new, so a failed allocation comes back as null and not as an
// exception.
const FamilyPolicy kEquipmentFamily = {
    .level = 2,
    .nameLimit = 12,
    .msgNameExists = kMsgEqtNameExists,
    .msgNameNotFound = kMsgEqtNotFound,
    .msgNameOfAnother = kMsgEqtNameExists,
    .msgCreated = kMsgEqtCreated,
    .msgModified = kMsgEqtModified,
    .editModeAfterNew = 2,
    .msgDeleteFirst = kMsgDeleteEqt,
    .msgDeleteSecond = kMsgDeleteEqtFrames,
    .findForm = [](uint16_t key) -> FBASE_COM* { return GetEqtForm(key); },
    .deleteNode = [](Ecom* element) { return DeleteEqtNode(dynamic_cast<Eeqt*>(element)); },
    .createNode = []() -> Ecom* { return new (std::nothrow) Eeqt; },
};

namespace {

// The kernel setting that shows the level-parameter button.
constexpr int kSettingParamButton = 14;
// Protocols with a rule of their own on the equipment.
constexpr uint16_t kProtocolOneEquipment = 225;
constexpr uint16_t kProtocolMinTimeout = 213;
// Protocols whose second delay is kept elsewhere and never stored as todrTicks.
constexpr uint16_t kProtocolUniteA = 214;
constexpr uint16_t kProtocolUniteB = 218;
// The protocol whose equipment have no time-out to check.
constexpr uint16_t kProtocolNoTimeout = 259;
// Protocols whose equipment carry the specific text into COMM.DAT.
constexpr uint16_t kProtocolTextA = 10;
constexpr uint16_t kProtocolTextB = 13;
// The largest value a 16-bit node field can hold; the form's own fields are 32 bits wide, so typed
// values are compared with it before they are narrowed.
constexpr int32_t kWordMax = 65535;
// The type code that a network may have once: the station itself.
constexpr uint16_t kStationTypeCode = 0;

// A word takes at most five digits, as in 65535, so nine bytes hold it with its NUL.
void WordText(char (&text)[9], uint16_t value) {
    plat::FormatTo(text, sizeof text, "%u", static_cast<unsigned>(value));
}

// A level-parameter name kept in five words: at most their ten bytes, the low
// byte of the first word first, up to a NUL; letters and digits only, else
// empty.
void WordsText(char (&text)[13], const uint16_t (&words)[5]) {
    // The zeroing serves twice: it is the empty result of the early return below, and it supplies
    // the NUL after the copied bytes, at most ten of the thirteen.
    std::memset(text, 0, sizeof text);
    char bytes[10];
    for (int i = 0; i < 5; ++i) {
        // Shifts and masks fix the order whatever the machine's own byte order: 0x4241 gives 0x41
        // then 0x42, the text "AB".
        bytes[2 * i] = static_cast<char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    size_t n = 0;
    // Stops at the first NUL, so bytes after it are not judged: the words 0x4241, 0x0043 give
    // "ABC" whatever follows. One other character before the NUL drops the whole text, since the
    // copy comes after the loop.
    for (; n < sizeof bytes && bytes[n] != '\0'; ++n) {
        char c = bytes[n];
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum)
            return;
    }
    std::memcpy(text, bytes, n);
}

// Without a network the facts are zeros and no station address, so callers need no null test of
// their own.
EqtFacts FactsOf(const Eres* net) {
    return net != nullptr ? DecodeEqtFacts(net->protRecord)
                          : EqtFacts{0, 0, 0, 0, kNoStationAddress};
}

// The shared apply and navigation behaviour over an equipment form: its hooks
// are the form's.
class EquipmentFamily final : public FamilyForm {
public:
    explicit EquipmentFamily(FBASE_EQT& form) : FamilyForm(form, kEquipmentFamily), form_(form) {}
    int Validate(int interactive) override { return form_.Validate(interactive); }
    void StoreNewElement(Ecom& element) override { form_.StoreNewElement(element); }
    void StoreModifiedElement(Ecom& element) override { form_.StoreModifiedElement(element); }
    int ExtraRecordsChanged() override { return form_.ExtraRecordsChanged(); }

private:
    // The form owns this object through family_, so the reference does not outlive what it refers
    // to.
    FBASE_EQT& form_;
};

} // namespace

// Narrows the general search below to one address. The optional condition is asked only of
// equipment at that address, and an empty function counts as no further condition.
const Eeqt* FindClash(const BaseLinkList* list, uint16_t key, bool skipVirtual, const Eeqt* self,
                      const std::function<bool(const Eeqt&)>& also) {
    return FindClash(list, skipVirtual, self,
                     [&](const Eeqt& eqt) { return eqt.adresse == key && (!also || also(eqt)); });
}

// Gives the first equipment in list order that the condition accepts, or null when there is none
// or no list. Passing the edited equipment as self keeps it from clashing with its own stored
// values.
const Eeqt* FindClash(const BaseLinkList* list, bool skipVirtual, const Eeqt* self,
                      const std::function<bool(const Eeqt&)>& clashes) {
    if (list == nullptr)
        return nullptr;
    for (EltList* e = list->GetFirst(); e != nullptr; e = list->GetNext(e)) {
        const Eeqt* eqt = dynamic_cast<const Eeqt*>(e);
        // The cast gives null for an element that is not an equipment; this test has to come
        // before the condition, which receives a reference.
        if (eqt == nullptr || eqt == self || (skipVirtual && eqt->eqt_virtuel == 1))
            continue;
        if (clashes(*eqt))
            return eqt;
    }
    return nullptr;
}

// The bindings are made once, with the addresses of this form's own members. InitRecord later
// clears the record by assigning to it in place, so these addresses stay valid from one element to
// the next.
FBASE_EQT::FBASE_EQT() {
    family_ = std::make_unique<EquipmentFamily>(*this);
    level = 2;
    BindDialogRecord(CurEqtRecord, record, backupRecord);
    family_->BindRecord(record, backupRecord);
    family_->BindName(eqtName, sizeof eqtName);
    family_->BindNameIndex(&record.idnomuser);
    family_->BindComment(record.Eqt_Comment);
}

// Defined here, after familyform.h is included, because destroying what family_ owns needs the
// complete type.
FBASE_EQT::~FBASE_EQT() = default;

void FBASE_EQT::Apply() {
    family_->Apply();
}
// Runs the checks in a fixed order and stops at the first that fails, after its message; 1 means
// that the record may be stored. The interactive flag is put into the context first because the
// checks called from here read it there, to decide whether to touch the controls.
int FBASE_EQT::Validate(int interactive) {
    if (comContext == nullptr)
        return 0;
    comContext->interactive = interactive;
    if (eqtName[0] == '\0') {
        ShowMessageId(kMsgNoEqtName, interactive, dialog);
        // An edited equipment gets its stored name back in the field, while a new one has none to
        // fall back on and stays empty. The apply is refused in both cases.
        if (editMode == 1)
            if (Eeqt* eqt = CurrentEquipment())
                SetField(eqtName, eqt->eaName.c_str());
        if (interactive == 1 && nameCombo != nullptr) {
            nameCombo->SetText(eqtName);
            nameCombo->SetFocus();
        }
        return 0;
    }
    // The empty name is tested first, so the type rule is asked only when a type is chosen; the
    // same test then picks which of the two messages is shown.
    if (typeName[0] == '\0' || CheckTypeAllowed() == 0) {
        ShowMessageId(typeName[0] == '\0' ? kMsgNoEqtType : kMsgEqtTypeRefused, interactive,
                      dialog);
        if (interactive == 1 && typeCombo != nullptr)
            typeCombo->SetFocus();
        return 0;
    }
    // CheckStoredWords must come first: CheckAddressUnique narrows the address to 16 bits, and
    // some paths through CheckProtocolFields return without looking at the address at all.
    if (CheckStoredWords() != 1 || ValidateSpecificText() != 1 || CheckProtocolFields() != 1)
        return 0;
    if (!variant.checkTimes)
        return 1;
    // The protocol without a time-out skips only this first check; its second delay is still
    // judged below.
    if (Protocol() != kProtocolNoTimeout && ValidateTimeout() != 1)
        return 0;
    return ValidateTodr();
}

int FBASE_EQT::CheckStoredWords() {
    // Stored as a 16-bit word: a larger value would be cut into another address.
    int32_t& address = record.*variant.addressField;
    if (!IsWord(address)) {
        ShowMessageId(kMsgAddressOutOfRange, comContext->interactive, dialog);
        ResetAddress();
        return 0;
    }
    return 1;
}

int FBASE_EQT::ValidateSpecificText() {
    const int interactive = comContext->interactive;
    // The specific text is an unquoted COMM.DAT column on these protocols.
    const uint16_t protocol = Protocol();
    if ((protocol == kProtocolTextA || protocol == kProtocolTextB) &&
        !FitsUnquotedColumn(record.Spec_Att)) {
        ShowMessageId(kMsgSpecAttRefused, interactive, dialog);
        if (interactive == 1)
            if (Edit* edit = FieldEdit(record.Spec_Att))
                edit->SetFocus();
        return 0;
    }
    return 1;
}

namespace {

// The time fields judged as stored words: a field outside 0 to 65535 counts
// as too long.
TimeoutFault JudgeFields(int32_t minutes, int32_t seconds, int32_t milliseconds, bool zeroAllowed) {
    // Must precede the casts below, which would turn -1 into 65535 and 65536 into 0 and so let a
    // wrong value pass for a good one.
    for (int32_t v : {minutes, seconds, milliseconds})
        if (v < 0 || v > kWordMax)
            return TimeoutFault::kTooLong;
    return JudgeTimeout(static_cast<uint16_t>(minutes), static_cast<uint16_t>(seconds),
                        static_cast<uint16_t>(milliseconds), zeroAllowed);
}

} // namespace

uint16_t FBASE_EQT::TimeTicks(int32_t minutes, int32_t seconds, int32_t milliseconds) {
    // Each field as the word it is stored in; Validate has kept the total
    // within 65535 ticks where the time is checked.
    return static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(minutes),
                                             static_cast<uint16_t>(seconds),
                                             static_cast<uint16_t>(milliseconds)));
}

// Splits a tick count into the three fields, the reverse of TimeTicks. Only the fields change;
// ShowTime brings the controls up to date.
void FBASE_EQT::SetTime(int32_t& minutes, int32_t& seconds, int32_t& milliseconds, uint16_t ticks) {
    minutes = TicksToMinutes(ticks);
    seconds = TicksToSeconds(ticks);
    milliseconds = TicksToMilliseconds(ticks);
}

// Shows the three time fields again, the focus on the minutes.
void FBASE_EQT::ShowTime(int32_t& minutes, int32_t& seconds, int32_t& milliseconds) {
    if (comContext->interactive != 1)
        return;
    // The address of a record field is also the key by which the dialog finds its edit control.
    // The parameters must therefore refer to the record's own members; a local copy would match no
    // control.
    for (int32_t* field : {&minutes, &seconds, &milliseconds})
        if (Edit* edit = FieldEdit(field)) {
            // Room for the longest 32-bit value, -2147483648: eleven characters and the NUL.
            char text[12];
            plat::FormatTo(text, sizeof text, "%d", static_cast<int>(*field));
            edit->SetText(text);
        }
    if (Edit* edit = FieldEdit(&minutes))
        edit->SetFocus();
}

// Refuses a zero time-out, unlike the second delay. On a fault the fields are put back to a known
// value, yet the result is still 0, so that the user sees the replacement before applying again.
int FBASE_EQT::ValidateTimeout() {
    const TimeoutFault fault = JudgeFields(record.tomin, record.tosec, record.toms, false);
    if (fault == TimeoutFault::kNone)
        return 1;
    ShowMessageId(fault == TimeoutFault::kZeroTicks ? kMsgTimeoutZero
                  : fault == TimeoutFault::kOffGrid ? kMsgMillisecondsWrong
                                                    : kMsgTimeoutTooLong,
                  comContext->interactive, dialog);
    Eeqt* eqt = CurrentEquipment();
    // A new equipment falls back on its network's default, an edited one on the time-out its node
    // still holds, as nothing has been stored yet.
    const uint16_t ticks = editMode == 0 || eqt == nullptr
                               ? FactsOf(CurrentNetwork()).defaultTimeout
                               : eqt->timeoutTicks;
    SetTime(record.tomin, record.tosec, record.toms, ticks);
    ShowTime(record.tomin, record.tosec, record.toms);
    return 0;
}

// Zero is accepted here and is also what a new equipment falls back on. An edited one takes its
// value from StoredTodrTicks and not straight from the node's field, because StoreToNode may write
// 0 there for the protocols that keep this delay elsewhere.
int FBASE_EQT::ValidateTodr() {
    const TimeoutFault fault = JudgeFields(record.todrmin, record.todrsec, record.todrms, true);
    if (fault == TimeoutFault::kNone)
        return 1;
    const uint16_t protocol = Protocol();
    const bool unite = protocol == kProtocolUniteA || protocol == kProtocolUniteB;
    ShowMessageId(fault == TimeoutFault::kOffGrid ? kMsgMillisecondsWrong
                  : unite                         ? kMsgTodrTooLongUnite
                                                  : kMsgTodrTooLong,
                  comContext->interactive, dialog);
    Eeqt* eqt = CurrentEquipment();
    SetTime(record.todrmin, record.todrsec, record.todrms,
            editMode == 0 || eqt == nullptr ? 0 : StoredTodrTicks(*eqt));
    ShowTime(record.todrmin, record.todrsec, record.todrms);
    return 0;
}

// The shared function of the same name runs first, and the leading colons are needed because this
// member hides it. The preset words are written afterwards, so the values given here are the ones
// that stay.
void FBASE_EQT::SetNodeDefaults() {
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    ::SetNodeDefaults(*eqt);
    eqt->presetWord1 = 5;
    eqt->presetWord2 = 1;
    eqt->presetWord3 = 0;
    eqt->presetWord4 = 0;
    eqt->presetWord5 = 1;
    eqt->presetWord6 = 0;
    eqt->presetWord7 = 5;
    eqt->presetWord8 = 2;
}

// Reads the texts in the radix of the context, so that radix must be the one they are written in.
// It has to run before LoadLevelParams, which writes the texts again from the node's words and
// would wipe out what was typed.
void FBASE_EQT::StoreNumericParams() {
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || comContext == nullptr)
        return;
    // The thirteen numeric texts in LevelParamText's order; par_niv2 is not an
    // equipment word.
    uint16_t* words[] = {&eqt->niv1_1,  &eqt->niv1_2,  &eqt->niv1_3,  &eqt->niv1_4, &eqt->niv1_5,
                         &eqt->niv2_1,  &eqt->niv2_2,  &eqt->niv2_3,  &eqt->niv2_4, &eqt->niv2_5,
                         &eqt->routage, &eqt->paraspe, &eqt->specifiq};
    // The index ties the two tables together: 0 to 4 are the first level, 5 to 9 the second, 10 to
    // 12 the three single words. A word added here needs its text at the same index.
    for (int i = 0; i < static_cast<int>(std::size(words)); ++i) {
        const char* text = LevelParamText(levelParams, i);
        // The apply refused a text that is not a word; an empty one leaves its word.
        if (text[0] != '\0')
            ParseParamWord(text, comContext->radix, *words[i]);
    }
}

// Writes to the context's current equipment, with the variant choosing which fields are touched.
// It returns no result and checks no ranges, so Validate has to have passed before.
void FBASE_EQT::StoreToNode() {
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr)
        return;
    StoreNumericParams();
    // A full copy, not a pointer: typeDef refers to the context's shared record, which the next
    // ReadEqtType overwrites.
    eqt->eqtDefRecord = *typeDef;
    char name[kDefNameSize + 1];
    typeDef->Name(name);
    eqt->eqtTypeName.Set(name);
    // Validate kept the address field within a word.
    eqt->adresse = static_cast<uint16_t>(record.*variant.addressField);
    const uint16_t code = TypeCode();
    switch (variant.generic) {
    case EqtVariant::Generic::kFromTypeCode:
        // Marks the network's own station, which CheckTypeAllowed looks for in the list to refuse
        // a second one.
        eqt->genericType = code == kStationTypeCode ? 1 : 0;
        break;
    case EqtVariant::Generic::kFromStationAddress:
        // Compares the address just stored above, so this must stay after that assignment.
        eqt->genericType = eqt->adresse == FactsOf(CurrentNetwork()).stationAddress ? 1 : 0;
        break;
    case EqtVariant::Generic::kNotWritten:
        break;
    }
    eqt->eqtType = code;
    // A variant without a time-out writes 0 over the old value, unlike the kNotWritten cases of
    // the other fields, which leave the node as it was.
    eqt->timeoutTicks =
        variant.storeTimeout ? TimeTicks(record.tomin, record.tosec, record.toms) : 0;
    const uint16_t protocol = Protocol();
    switch (variant.todr) {
    case EqtVariant::Todr::kBaseRule:
        eqt->todrTicks = protocol == kProtocolUniteA || protocol == kProtocolUniteB
                             ? 0
                             : TimeTicks(record.todrmin, record.todrsec, record.todrms);
        break;
    case EqtVariant::Todr::kAlways:
        eqt->todrTicks = TimeTicks(record.todrmin, record.todrsec, record.todrms);
        break;
    case EqtVariant::Todr::kNotWritten:
        break;
    }
    eqt->activeqt = static_cast<uint16_t>(record.activeqt);
    eqt->eqt_virtuel = static_cast<uint16_t>(record.eqt_virtuel);
    // The node holds sixty times the form's value: 2 is stored as 120, and LoadFromNode divides
    // 120 by 60 to show 2 again.
    if (variant.storeDeltaTS)
        eqt->deltaTS = static_cast<uint16_t>(record.deltaTS * 60);
}

// Fills a node that has just been created, then announces it to the manager and the equipment
// interface and creates its system variables. The announcements come last, so that the node
// already holds its values when they go out.
void FBASE_EQT::StoreNewElement(Ecom& element) {
    Eeqt* eqt = dynamic_cast<Eeqt*>(&element);
    Eres* net = CurrentNetwork();
    if (eqt == nullptr || net == nullptr || comContext == nullptr)
        return;
    eqt->eqtName.Set(eqtName);
    // Both this call and the next write to the context's current equipment and not to the
    // parameter, so the new element must already be the current one. The defaults go first, so
    // that the form's values replace them and not the reverse.
    SetNodeDefaults();
    StoreToNode();
    CopyEqtTextParam(record.Spec_Att, net, eqt);
    LoadLevelParams();
    // cfgcom needs no test here: CurrentNetwork gave a network above, which it does only when
    // cfgcom is set.
    const std::string fullName = FullName(comContext->cfgcom->curEnv, net, eqt);
    SendToManager(LineEqt(fullName.c_str()));
    NotifyEqtInterface(fullName.c_str(), eqt, 2, 0);
    // A set of bits, one for each variable: 1 for the state, 2 for the first word, so 3 raises
    // both flags. A clear bit leaves its flag untouched.
    const uint16_t vars =
        CreateSysVarsEqt(net->eaName.c_str(), eqt->eaName.c_str(), net->attrText1.c_str());
    if (vars & 1)
        eqt->hasStateVar = 1;
    if (vars & 2)
        eqt->hasWord1Var = 1;
}

// Unlike a creation, this sets no defaults and sends no announcement, so the preset words of the
// node keep their values.
void FBASE_EQT::StoreModifiedElement(Ecom& element) {
    Eeqt* eqt = dynamic_cast<Eeqt*>(&element);
    if (eqt == nullptr)
        return;
    StoreToNode();
    CopyEqtTextParam(record.Spec_Att, CurrentNetwork(), eqt);
    LoadLevelParams();
}

// Any missing link on the way gives null. The selection is looked up at each call and not kept, so
// the form follows the context when another network becomes current.
Eres* FBASE_EQT::CurrentNetwork() const {
    return comContext != nullptr && comContext->cfgcom != nullptr ? comContext->cfgcom->curNet
                                                                  : nullptr;
}
Eeqt* FBASE_EQT::CurrentEquipment() const {
    return comContext != nullptr && comContext->cfgcom != nullptr ? comContext->cfgcom->curEqt
                                                                  : nullptr;
}
BaseLinkList* FBASE_EQT::EquipmentList() const {
    return comContext != nullptr && comContext->cfgcom != nullptr ? comContext->cfgcom->eqtList
                                                                  : nullptr;
}

int FBASE_EQT::EqtTypeCount() const {
    Eres* net = CurrentNetwork();
    return net != nullptr ? DecodeProtocol(net->protRecord).eqtTypeRecordCount : 0;
}

// Reads the network's nth equipment type, counted from 0, into the record that typeDef points to,
// replacing what was there. The false result past the last type is what ends the callers' loops.
bool FBASE_EQT::ReadEqtType(int n) {
    // The count is 0 without a network, so this test also protects the use of CurrentNetwork
    // below.
    if (n < 0 || n >= EqtTypeCount() || typeDef == nullptr)
        return false;
    ProtocolPart prot = DecodeProtocol(CurrentNetwork()->protRecord);
    // The types lie one after another in the definitions: with a first record of 40, type 2 is
    // record 42.
    ReadDefinitionRecord(static_cast<uint16_t>(prot.firstEqtTypeRecord + n), *typeDef);
    return true;
}

// Without a definition the result is 0, which is also the station's code; callers that must tell
// the two apart have to test the type name or typeDef first.
uint16_t FBASE_EQT::TypeCode() const {
    return typeDef != nullptr ? typeDef->Code() : 0;
}

uint16_t FBASE_EQT::StoredTodrTicks(const Eeqt& eqt) const {
    return eqt.todrTicks;
}

// 0 stands for no network and equals none of the protocol constants above, so their special rules
// then do not apply.
uint16_t FBASE_EQT::Protocol() const {
    Eres* net = CurrentNetwork();
    return net != nullptr ? net->protocol : 0;
}

// Looks for the field among the edits first, then among the check boxes; a negative number means
// not found, and a field in neither is left alone. The label is handled for edits only.
void FBASE_EQT::ShowField(const void* field, bool show, bool withLabel) {
    if (dialog == nullptr)
        return;
    if (int e = dialog->GetNumED(field); e >= 0) {
        if (show)
            dialog->EDshow(e);
        else
            dialog->EDhide(e);
        if (withLabel)
            ShowText(dialog->EDlabel(e), show);
    } else if (int c = dialog->GetNumCB(field); c >= 0) {
        if (show)
            dialog->CBshow(c);
        else
            dialog->CBhide(c);
    }
}

void FBASE_EQT::ShowText(int n, bool show) {
    ShowFixedText(dialog != nullptr ? dialog->FTwnd(n) : nullptr, show);
}

Edit* FBASE_EQT::FieldEdit(const void* field) const {
    return dialog != nullptr ? dialog->EDwnd(dialog->GetNumED(field)) : nullptr;
}

// Sets the field even when no dialog is to be touched, so a refused value does not stay in the
// record. The field must be a member of the record, as its address is used to find the control.
void FBASE_EQT::ResetField(int32_t& field, uint16_t stored, int32_t fresh, bool showFresh) {
    field = editMode == 0 ? fresh : stored;
    if (comContext == nullptr || comContext->interactive != 1)
        return;
    if (Edit* edit = FieldEdit(&field)) {
        // Starts empty, so that a new element can show a blank control while its field already
        // holds the fresh value.
        char text[12] = {};
        if (editMode != 0 || showFresh)
            plat::FormatTo(text, sizeof text, "%d", static_cast<int>(field));
        edit->SetText(text);
        edit->SetFocus();
    }
}

void FBASE_EQT::ResetAddress() {
    Eeqt* eqt = CurrentEquipment();
    ResetField(record.*variant.addressField, eqt != nullptr ? eqt->adresse : 0);
}

// Prepares the form for one element: mode 1 loads the current equipment, and any other mode starts
// a new one. The network, protocol and card labels are filled last because both branches clear the
// record.
void FBASE_EQT::InitRecord() {
    levelParams = {};
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext == nullptr)
        return;
    comContext->radix = kRadixDecimal;
    typeDef = &comContext->curEqtTypeRecord;
    if (editMode == 1) {
        // Every load starts from a zeroed record: a field the element does
        // not set must not keep the previous element's value.
        record = {};
        LoadFromNode();
    } else {
        record = {};
        // A form opened for creation proposes the first type the network still accepts: where a
        // station exists, the type with code 0 is passed over. If none is accepted the name stays
        // empty, which Validate refuses.
        if (editMode == 0) {
            typeName[0] = '\0';
            for (int n = 0; ReadEqtType(n); ++n)
                if (CheckTypeAllowed() != 0) {
                    typeDef->Name(typeName);
                    break;
                }
        }
        SetDefaults();
        // Comes after the test for mode 0 above, so that mode 2, which the family policy names for
        // after a creation, keeps the previous type name for the next equipment and then goes on
        // as an ordinary creation.
        editMode = 0;
    }
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    SetField(record.ft2, net->eaName.c_str());
    SetField(record.ft1, net->protLabel.text);
    std::memset(record.ft0, 0, sizeof record.ft0);
    Eenv* env = comContext->cfgcom->curEnv;
    // The card code indexes a fixed table, so one outside it leaves the label blank.
    if (env != nullptr && env->cardCode < kCardNameCount)
        SetField(record.ft0, comContext->cardNames[env->cardCode]);
}

void FBASE_EQT::LoadFromNode() {
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || comContext == nullptr)
        return;
    SetField(record.Eqt_Comment, eqt->comment);
    SetField(eqtName, eqt->eaName.c_str());
    // The node's type is copied into the shared record, so that TypeCode and the type checks speak
    // of this equipment and not of the last type read.
    typeDef = &comContext->curEqtTypeRecord;
    *typeDef = eqt->eqtDefRecord;
    typeDef->Name(typeName);
    SetTime(record.tomin, record.tosec, record.toms, eqt->timeoutTicks);
    SetTime(record.todrmin, record.todrsec, record.todrms, eqt->todrTicks);
    if (variant.loadDeltaTS)
        record.deltaTS = eqt->deltaTS / 60;
    record.activeqt = eqt->activeqt;
    record.adresse = eqt->adresse;
    // The variant may keep its address in another field than adresse; both are filled, so that
    // either one shows the stored address.
    record.*variant.addressField = eqt->adresse;
    record.eqt_virtuel = eqt->eqt_virtuel;
    if (variant.loadSpecAtt)
        if (Eres* net = CurrentNetwork())
            SetField(record.Spec_Att, EqtSpecificField(*net, *eqt).c_str());
    LoadLevelParams();
}

// Shows the node's words as texts, the five words of each level both as numbers and, where they
// spell one, as a name. After a store this also brings the texts back to what the node really
// holds.
void FBASE_EQT::LoadLevelParams() {
    Eres* net = CurrentNetwork();
    Eeqt* eqt = CurrentEquipment();
    if (net != nullptr && eqt != nullptr) {
        plat::FormatTo(levelParams.objectName, sizeof levelParams.objectName, "%s.%s",
                       net->eaName.c_str(), eqt->eaName.c_str());
        const uint16_t niv1[5] = {eqt->niv1_1, eqt->niv1_2, eqt->niv1_3, eqt->niv1_4, eqt->niv1_5};
        const uint16_t niv2[5] = {eqt->niv2_1, eqt->niv2_2, eqt->niv2_3, eqt->niv2_4, eqt->niv2_5};
        // Pointers to whole nine-byte arrays, not to characters, because WordText takes its buffer
        // by reference with its size.
        char(*texts1[5])[9] = {&levelParams.niv1_1, &levelParams.niv1_2, &levelParams.niv1_3,
                               &levelParams.niv1_4, &levelParams.niv1_5};
        char(*texts2[5])[9] = {&levelParams.niv2_1, &levelParams.niv2_2, &levelParams.niv2_3,
                               &levelParams.niv2_4, &levelParams.niv2_5};
        for (int i = 0; i < 5; ++i) {
            WordText(*texts1[i], niv1[i]);
            WordText(*texts2[i], niv2[i]);
        }
        WordsText(levelParams.niv1_txt, niv1);
        WordsText(levelParams.niv2_txt, niv2);
        WordText(levelParams.routage, eqt->routage);
        WordText(levelParams.paraspe, eqt->paraspe);
        WordText(levelParams.specifiq, eqt->specifiq);
    }
    // The texts above are written in decimal, so the form and the context must both return to it;
    // under another radix StoreNumericParams would read the same digits as another number.
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext != nullptr)
        comContext->radix = kRadixDecimal;
}

// The second delay is not set here: InitRecord clears the record just before the call, which
// leaves it at zero.
void FBASE_EQT::SetDefaults() {
    eqtName[0] = '\0';
    record.activeqt = 1;
    SetTime(record.tomin, record.tosec, record.toms, FactsOf(CurrentNetwork()).defaultTimeout);
    record.deltaTS = 0;
    record.Eqt_Comment[0] = '\0';
    SetField(record.Spec_Att, "0#0#0#0#0");
}

// The two combos were obtained from the dialog by BindControls, so their pointers are dropped with
// it; the other methods test them for null before use.
void FBASE_EQT::DeleteBox() {
    delete dialog;
    dialog = nullptr;
    nameCombo = nullptr;
    typeCombo = nullptr;
}

void FBASE_EQT::BindControls() {
    if (dialog == nullptr)
        return;
    nameCombo = dialog->COwnd(dialog->GetNumCO(&record.idnomuser));
    typeCombo = dialog->COwnd(dialog->GetNumCO(&record.idnomeqt));
    if (nameCombo != nullptr)
        nameCombo->SetFocus();
}

void FBASE_EQT::EnableControls() {
    // Where the network's protocol fixes the time-out, its three edits are closed to typing but go
    // on showing the value.
    bool fixed = FactsOf(CurrentNetwork()).fixedTimeout != 0;
    if (variant.timeoutStep)
        for (const int32_t* field : {&record.tomin, &record.tosec, &record.toms})
            if (Edit* edit = FieldEdit(field)) {
                if (fixed)
                    edit->Disable();
                else
                    edit->Enable();
            }
    // The station's address comes from the network, so the edit is closed when the equipment being
    // changed is the station.
    if (editMode == 1 && variant.addressStep)
        if (Edit* edit = FieldEdit(&(record.*variant.addressField))) {
            Eeqt* eqt = CurrentEquipment();
            if (eqt != nullptr && eqt->genericType == 1)
                edit->Disable();
            else
                edit->Enable();
        }
    // Done before UpdateConnectionGroup, which can set activeqt to 0, so the backups are of the
    // values as loaded.
    family_->TakeBackups();
    if (dialog != nullptr && GetGblInt(kSettingParamButton) == 0)
        dialog->PBhide(0);
    UpdateConnectionGroup();
}

void FBASE_EQT::UpdateConnectionGroup() {
    if (dialog == nullptr)
        return;
    int active = dialog->GetNumCB(&record.activeqt);
    // A virtual equipment has no connection: its group is switched off and the active flag cleared
    // in the record as well as locked in the dialog, so that a store cannot write it as active.
    if (record.eqt_virtuel == 1) {
        dialog->AnimationGB("connexion", 0);
        record.activeqt = 0;
        dialog->CBdisable(active);
        dialog->s_to_box(0);
        return;
    }
    dialog->AnimationGB("connexion", 1);
    dialog->CBenable(active);
    ShowProtocolControls();
}

// Lists the network's types and selects the one named by typeName. Filling the list runs every
// type through the shared record, so SelectType is called at the end to read the selected one
// back.
void FBASE_EQT::FillTypeCombo() {
    if (typeCombo == nullptr || comContext == nullptr)
        return;
    typeDef = &comContext->curEqtTypeRecord;
    typeCombo->Clear();
    for (int n = 0; ReadEqtType(n); ++n) {
        char name[kDefNameSize + 1];
        typeDef->Name(name);
        typeCombo->AddString(name);
    }
    // A name the network does not offer gives a negative index; the name is then cleared, so that
    // Validate asks for a type.
    record.idnomeqt = typeCombo->FindString(typeName, 1);
    if (record.idnomeqt < 0) {
        typeName[0] = '\0';
        typeCombo->SetText("");
    }
    typeCombo->ChangeCurrentIndex(record.idnomeqt);
    SelectType();
}

// Takes the name chosen in the combo and makes its definition the current one, then lets the
// address follow the type.
void FBASE_EQT::SelectType() {
    if (typeCombo == nullptr || comContext == nullptr)
        return;
    typeDef = &comContext->curEqtTypeRecord;
    // A copy, because the search below overwrites the shared record and a refused type has to be
    // undone.
    DefinitionRecord kept = *typeDef;
    typeCombo->GetCurrentString(typeName, sizeof typeName);
    // What counts is the record left behind, not the index: leaving the loop at the match keeps
    // that type in typeDef.
    for (int n = 0; ReadEqtType(n); ++n) {
        char name[kDefNameSize + 1];
        typeDef->Name(name);
        if (std::strcmp(name, typeName) == 0)
            break;
    }
    if (variant.typeCheck && CheckTypeAllowed() == 0) {
        ShowMessageId(kMsgTypeOncePerNetwork, comContext->interactive, dialog);
        *typeDef = kept;
        typeDef->Name(typeName);
        record.idnomeqt = typeCombo->FindString(typeName, 1);
        typeCombo->SetText(typeName);
        return;
    }
    UpdateAddressField();
}

// Allows one station per network: only type code 0 is limited, and it is refused when the list
// already holds an equipment marked as generic. A new equipment is then refused at once, while an
// edited one passes if it carries the mark itself, so the station can be applied again unchanged.
int FBASE_EQT::CheckTypeAllowed() {
    if (TypeCode() != kStationTypeCode)
        return 1;
    BaseLinkList* list = EquipmentList();
    if (list == nullptr)
        return 1;
    for (EltList* e = list->GetFirst(); e != nullptr; e = list->GetNext(e)) {
        const Eeqt* eqt = dynamic_cast<const Eeqt*>(e);
        if (eqt == nullptr || eqt->genericType != 1)
            continue;
        if (editMode == 0)
            return 0;
        Eeqt* edited = CurrentEquipment();
        return edited != nullptr && edited->genericType == 1 ? 1 : 0;
    }
    return 1;
}

// The station takes its address from the network, in the record as well as in the closed edit, so
// what is stored agrees with what is shown. Any other type opens the edit again and leaves the
// address as it is.
int FBASE_EQT::UpdateAddressField() {
    int32_t& address = record.*variant.addressField;
    Edit* edit = FieldEdit(&address);
    if (TypeCode() != kStationTypeCode) {
        if (edit != nullptr)
            edit->Enable();
        return 1;
    }
    address = FactsOf(CurrentNetwork()).stationAddress;
    if (edit != nullptr) {
        edit->Disable();
        char text[8];
        plat::FormatTo(text, sizeof text, "%d", static_cast<int>(address));
        edit->SetText(text);
    }
    return 1;
}

// Applies the one rule that belongs to the protocol. The two protocols named here return after
// their own rule, so the address range and uniqueness are not checked for them.
int FBASE_EQT::CheckProtocolFields() {
    Eres* net = CurrentNetwork();
    int interactive = comContext != nullptr ? comContext->interactive : 0;
    uint16_t protocol = net != nullptr ? net->protocol : 0;
    if (protocol == kProtocolOneEquipment) {
        BaseLinkList* list = EquipmentList();
        // Only a creation is refused; the equipment already in the list can still be changed.
        if (editMode == 0 && list != nullptr && list->GetNb() > 0) {
            ShowMessageId(kMsgSecondEquipment, interactive, dialog);
            return 0;
        }
        return 1;
    }
    if (protocol == kProtocolMinTimeout) {
        if (record.tosec < 3) {
            ShowMessageId(kMsgTimeoutBelow3s, interactive, dialog);
            return 0;
        }
        return 1;
    }
    // On variants with this shortcut a virtual equipment needs no valid address, in line with
    // CheckAddressUnique, which passes over the virtual ones in the list.
    if (variant.virtualShortcut && record.eqt_virtuel != 0)
        return 1;
    return CheckAddressRange();
}

// Accepts an address within the protocol's range or equal to the station's, which may lie outside
// it. With a range of 1 to 31 and a station at 0, for example, 0 gets past the first test but is
// then kept for the station type, and 40 is refused at once.
int FBASE_EQT::CheckAddressRange() {
    EqtFacts facts = FactsOf(CurrentNetwork());
    int interactive = comContext != nullptr ? comContext->interactive : 0;
    // The typed value, not its low 16 bits: 65537 is no address 1.
    const int32_t a = record.*variant.addressField;
    // Tested apart, so that typing the very number that means no station address is not taken for
    // the station.
    bool hasStation = facts.stationAddress != kNoStationAddress;
    bool isStation = hasStation && a == facts.stationAddress;
    if (!(facts.addressMin <= a && a <= facts.addressMax) && !isStation) {
        ShowMessageId(kMsgAddressOutOfRange, interactive, dialog);
        ResetAddress();
        return 0;
    }
    if (CheckAddressUnique() == 0)
        return 0;
    if (isStation && TypeCode() != kStationTypeCode) {
        ShowMessageId(kMsgStationAddressRefused, interactive, dialog);
        ResetAddress();
        return 0;
    }
    return 1;
}

int FBASE_EQT::CheckAddressUnique() {
    // Only a change leaves the current equipment out of the search. During a creation it may be an
    // existing one, whose address must count as taken.
    const Eeqt* self = editMode == 1 ? CurrentEquipment() : nullptr;
    if (FindClash(EquipmentList(), static_cast<uint16_t>(record.*variant.addressField), true,
                  self) == nullptr)
        return 1;
    ShowMessageId(kMsgAddressInUse, comContext != nullptr ? comContext->interactive : 0, dialog);
    ResetAddress();
    return 0;
}
