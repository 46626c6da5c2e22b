/*
 * Carries a network between its node in the model, the context's shared definition records and the
 * record shown by the dialog. InitRecord fills the record from the current node or from defaults,
 * the bind and fill methods tie it to the controls, and Apply hands over to the family object,
 * which reaches back through Validate and the two store hooks. The protocol and type records live
 * in the context as working buffers, so walking through the card's types changes the type in
 * force. The level parameters go through text in a radix that the context holds. Most stores act
 * on the main window's current network, so a new node has to be the current one before its hook
 * runs.
 */
#include "config/editor/network/fbase_res.h"

#include <cstring>
#include <new>
#include <string>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/registry.h"
#include "config/model/declarations/commands.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/tree/protocols.h"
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

// The name limit of 8 matches editName, which has nine bytes with the terminator. After a creation
// the form goes to mode 2, which InitRecord takes as one more new network on the same protocol.
// deleteNode passes null on for an element that is no Eres, and createNode gives null when memory
// runs out.
const FamilyPolicy kNetworkFamily = {
    .level = 1,
    .nameLimit = 8,
    .msgNameExists = kMsgNetworkNameExists,
    .msgNameNotFound = kMsgNetworkNotFound,
    .msgNameOfAnother = kMsgNetworkNameOfAnother,
    .msgCreated = kMsgNetworkCreated,
    .msgModified = kMsgNetworkModified,
    .editModeAfterNew = 2,
    .msgDeleteFirst = kMsgDeleteNetwork,
    .msgDeleteSecond = kMsgDeleteNetworkContents,
    .findForm = [](uint16_t key) -> FBASE_COM* { return GetResForm(key); },
    .deleteNode = [](Ecom* element) { return DeleteNetworkNode(dynamic_cast<Eres*>(element)); },
    .createNode = []() -> Ecom* { return new (std::nothrow) Eres; },
};

namespace {

// The kernel setting that shows the level-parameter button.
constexpr int kSettingParamButton = 14;

// Nine bytes hold the longest result, "65535", with its terminator. The text is decimal whatever
// the context's radix, so a caller that shows it also has to set the radix to decimal.
void WordText(char (&text)[9], uint16_t value) {
    plat::FormatTo(text, sizeof text, "%u", static_cast<unsigned>(value));
}

// Parses a level-parameter text into `word` in the context's radix; an empty
// (or, past the apply's check, invalid) text leaves the word as it is.
bool ParseInto(const char* text, uint16_t& word) {
    // Without a context the text is read as decimal, the radix in which WordText writes.
    int radix = comContext != nullptr ? comContext->radix : kRadixDecimal;
    return ParseParamWord(text, radix, word);
}

// The shared apply and navigation behaviour over a network form: its hooks
// are the form's.
class NetworkFamily final : public FamilyForm {
public:
    // The form is kept as an FBASE_RES because the three hooks below are virtual there: a protocol
    // form's own override is what the shared apply ends up running.
    explicit NetworkFamily(FBASE_RES& form) : FamilyForm(form, kNetworkFamily), form_(form) {}
    int Validate(int interactive) override { return form_.Validate(interactive); }
    void StoreNewElement(Ecom& element) override { form_.StoreNewElement(element); }
    void StoreModifiedElement(Ecom& element) override { form_.StoreModifiedElement(element); }

private:
    FBASE_RES& form_;
};

} // namespace

FBASE_RES::FBASE_RES() {
    // The family object has to exist before the bindings below. They hand it addresses inside this
    // form, which stay good because the record is later cleared by assignment, in place.
    family_ = std::make_unique<NetworkFamily>(*this);
    level = 1;
    BindDialogRecord(CurResRecord, record, recordBackup);
    family_->BindRecord(record, recordBackup);
    family_->BindName(editName, sizeof editName);
    family_->BindNameIndex(&record.idnomres);
    family_->BindComment(record.Network_Comment);
}

FBASE_RES::~FBASE_RES() = default;

void FBASE_RES::Apply() {
    family_->Apply();
}

// Without a protocol record the answer is 0, which SetTimeoutFromProtocol takes as "no imposed
// time-out": the fields are enabled and show 0.
uint16_t FBASE_RES::ProtWord(size_t offset) const {
    return protRecordPtr != nullptr ? ReadWord(protRecordPtr, offset) : 0;
}

uint16_t FBASE_RES::ProtocolCode() const {
    if (protRecordPtr == nullptr)
        return 0;
    // The three key words are merged by OR, which gives the code as long as the words that are not
    // 0 agree: 0, 275 and 0 give 275, whereas 1 and 2 together would give 3.
    return static_cast<uint16_t>(ReadWord(protRecordPtr, kProtKeyWordsOffset) |
                                 ReadWord(protRecordPtr, kProtKeyWordsOffset + 2) |
                                 ReadWord(protRecordPtr, kProtKeyWordsOffset + 4));
}

Eres* FBASE_RES::CurrentNetwork() const {
    if (comContext == nullptr || comContext->cfgcom == nullptr)
        return nullptr;
    return comContext->cfgcom->curNet;
}

Edit* FBASE_RES::FieldEdit(const void* field) const {
    return dialog != nullptr ? dialog->EDwnd(dialog->GetNumED(field)) : nullptr;
}

formkit::Ui FBASE_RES::KitUi(int interactive, bool focusSilently) {
    return FormUi(interactive, focusSilently || interactive == 1);
}

// A missing context, configuration or environment counts as a card without types, so the loops
// over ReadNetworkType end at once.
int FBASE_RES::NetworkTypeCount() const {
    if (comContext == nullptr || comContext->cfgcom == nullptr ||
        comContext->cfgcom->curEnv == nullptr)
        return 0;
    return DecodeCard(comContext->cfgcom->curEnv->cardRecord).typeRecordCount;
}

bool FBASE_RES::ReadNetworkType(int n) const {
    // The count also proves that the context, its configuration and the environment exist, which
    // the lines below rely on. With a first record of 40 and 3 types, n = 2 reads record 42, while
    // n = 3 returns false and leaves record 42 in curTypeRecord.
    if (n < 0 || n >= NetworkTypeCount())
        return false;
    CardPart card = DecodeCard(comContext->cfgcom->curEnv->cardRecord);
    ReadDefinitionRecord(static_cast<uint16_t>(card.firstTypeRecord + n),
                         comContext->curTypeRecord);
    return true;
}

int FBASE_RES::TypeIndex() const {
    return typeCombo != nullptr ? typeCombo->FindString(typeName, 1) : -1;
}

// With ticks of 50 ms, the grid that ValidateTimeout holds to, 1230 ticks show as 1 minute, 1
// second and 500 milliseconds.
void FBASE_RES::SetTimeout(uint16_t ticks) {
    record.tomin = TicksToMinutes(ticks);
    record.tosec = TicksToSeconds(ticks);
    record.toms = TicksToMilliseconds(ticks);
}

void FBASE_RES::EnableTimeout(bool enable) {
    for (const void* field :
         {static_cast<const void*>(&record.tomin), static_cast<const void*>(&record.tosec),
          static_cast<const void*>(&record.toms)})
        if (Edit* edit = FieldEdit(field)) {
            if (enable)
                edit->Enable();
            else
                edit->Disable();
        }
}

void FBASE_RES::LoadLevelParams() {
    Eres* net = CurrentNetwork();
    if (net != nullptr) {
        SetField(levelParams.objectName, net->eaName.c_str());
        WordText(levelParams.par_niv2, net->par_niv2);
        WordText(levelParams.routage, net->routage);
        WordText(levelParams.paraspe, net->paraspe);
        WordText(levelParams.specifiq, net->specifiq);
        WordText(levelParams.niv2_1, net->niv2_1);
        WordText(levelParams.niv2_2, net->niv2_2);
        WordText(levelParams.niv2_3, net->niv2_3);
        WordText(levelParams.niv2_4, net->niv2_4);
        WordText(levelParams.niv2_5, net->niv2_5);
    }
    // The texts were just written in decimal, so the radix has to follow. Left at hexadecimal, a
    // text "10" would be stored back as 16.
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext != nullptr)
        comContext->radix = kRadixDecimal;
}

void FBASE_RES::DeleteBox() {
    // The combo pointers were obtained from the dialog and dangle once it is deleted. They are set
    // to null with it, which the other methods take as "no such control".
    delete dialog;
    dialog = nullptr;
    nameCombo = nullptr;
    typeCombo = nullptr;
}

// Mode 1 loads the current network; modes 0 and 2 prepare a new one. Without a context just the
// level parameters are reset and the record stays as it was.
void FBASE_RES::InitRecord() {
    levelParams = {};
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext == nullptr)
        return;
    comContext->radix = kRadixDecimal;
    if (editMode == 1) {
        // A load starts from a zeroed record, as a new network does.
        record = {};
        LoadFromNode();
        return;
    }
    record = {};
    // The protocol chosen for the new network is the record the new-network
    // dialog left in curProtRecord.
    char name[kDefNameSize + 1];
    comContext->CurProtRecord().Name(name);
    SetField(record.protName, name);
    Eenv* env = comContext->cfgcom != nullptr ? comContext->cfgcom->curEnv : nullptr;
    if (env != nullptr && env->cardCode < kCardNameCount)
        SetField(record.cardName, comContext->cardNames[env->cardCode]);
    // Mode 2 skips this look-up and goes on with the protocol record that the context already
    // holds.
    if (editMode == 0 && env != nullptr)
        FindProtocolRecord(env->cardRecord, record.protName);
    protRecordPtr = comContext->curProtRecord;
    SetDefaults();
    // The other methods test for a new network with mode 0, so mode 2 ends here. The time-out is
    // set at this point, after the record was zeroed, and an open dialog is refreshed with it.
    if (editMode == 2) {
        editMode = 0;
        SetTimeoutFromProtocol();
    }
}

void FBASE_RES::LoadFromNode() {
    // A current network implies a context with a configuration, which LoadIdentity uses without a
    // test of its own.
    Eres* net = CurrentNetwork();
    if (net == nullptr || comContext == nullptr)
        return;
    SetField(record.Network_Comment, net->comment);
    LoadIdentity(*net);
    typeRecordPtr = &comContext->curTypeRecord;
    // The type comes from the node's own copy of its record, not from the card's list. It becomes
    // the type in force for the checks and for the next store.
    comContext->curTypeRecord = net->protDefRecord;
    char name[kDefNameSize + 1];
    comContext->curTypeRecord.Name(name);
    SetField(typeName, name);
    serialIdx[0] = net->idvitesse;
    serialIdx[1] = net->idbitdon;
    serialIdx[2] = net->idbitstop;
    serialIdx[3] = net->idparite;
    SetTimeout(net->timeoutTicks);
    record.modem = net->modem;
    SetField(record.Spec_Att, NetworkSpecificField(*net).c_str());
    record.activeres = net->activeres;
    record.depmin = TicksToMinutes(net->specifiq);
    record.depsec = TicksToSeconds(net->specifiq);
    record.depms = TicksToMilliseconds(net->specifiq);
    // Three fields are filled from the same word, since its meaning depends on the protocol.
    // StoreToNode writes back the one field that belongs to the network's protocol, so the other
    // two have no effect there.
    record.crc_bcc = net->niv2_1;
    record.data_parity = net->niv2_1;
    record.checksum = net->niv2_1;
    record.N_bcc = net->paraspe;
    LoadLevelParams();
}

void FBASE_RES::SetDefaults() {
    SetField(record.Spec_Att, "0#0#0#0#0");
    record.Network_Comment[0] = '\0';
    record.activeres = 1;
    for (uint16_t& idx : serialIdx)
        idx = 65535;
    editName[0] = '\0';
    typeRecordPtr = comContext != nullptr ? &comContext->curTypeRecord : nullptr;
    typeName[0] = '\0';
    // Stops at the first type of the card that may be chosen and leaves it in curTypeRecord, in
    // step with typeName. If none passes, typeName stays empty and Validate refuses the form.
    for (int n = 0; ReadNetworkType(n); ++n)
        if (CheckTypeInUse() == 0) {
            char name[kDefNameSize + 1];
            comContext->curTypeRecord.Name(name);
            SetField(typeName, name);
            break;
        }
}

void FBASE_RES::BindControls() {
    if (dialog == nullptr)
        return;
    nameCombo = dialog->COwnd(dialog->GetNumCO(&record.idnomres));
    typeCombo = dialog->COwnd(dialog->GetNumCO(&record.idport));
    if (nameCombo != nullptr)
        nameCombo->SetFocus();
}

void FBASE_RES::EnableControls() {
    // A loaded network keeps its own time-out, so just the state of the edits is set here. For a
    // new network SetTimeoutFromProtocol sets both the value and the state.
    if (editMode == 1)
        EnableTimeout(ProtWord(kProtFixedTimeoutOffset) == 0);
    FinishEnable();
}

void FBASE_RES::FinishEnable() {
    family_->TakeBackups();
    if (dialog != nullptr && GetGblInt(kSettingParamButton) == 0)
        dialog->PBhide(0);
}

void FBASE_RES::BindNameCombo(bool hasTimeout) {
    if (dialog == nullptr)
        return;
    nameCombo = dialog->COwnd(dialog->GetNumCO(&record.idnomres));
    // A form bound this way has no type combo, and null makes FillTypeCombo and SelectType return
    // at once. The time-out that a type choice would have brought is therefore set below.
    typeCombo = nullptr;
    if (editMode == 0 && hasTimeout)
        SetTimeoutFromProtocol();
    if (nameCombo != nullptr)
        nameCombo->SetFocus();
}

void FBASE_RES::LoadIdentity(const Eres& net) {
    SetField(editName, net.eaName.c_str());
    SetField(record.protName, net.protLabel.text);
    Eenv* env = comContext->cfgcom->curEnv;
    if (env != nullptr && env->cardCode < kCardNameCount)
        SetField(record.cardName, comContext->cardNames[env->cardCode]);
    // The pointer goes to the context's buffer, not into the node. ProtWord and ProtocolCode thus
    // read the copy made on the next line, for a loaded network as for a new one.
    protRecordPtr = comContext->curProtRecord;
    std::memcpy(comContext->curProtRecord, net.protRecord.bytes, kDefinitionRecordSize);
}

Eres* FBASE_RES::LoadHead(bool hasTimeout) {
    Eres* net = CurrentNetwork();
    if (net == nullptr || comContext == nullptr)
        return nullptr;
    // What this head does not fill, such as the modem and the specific attributes, stays zero. The
    // type name, the serial indexes and curTypeRecord are not touched, so a form that needs them
    // loads them itself through the returned node.
    record = {};
    SetField(record.Network_Comment, net->comment);
    LoadIdentity(*net);
    if (hasTimeout)
        SetTimeout(net->timeoutTicks);
    record.activeres = net->activeres;
    LoadLevelParams();
    return net;
}

void FBASE_RES::StoreHead(Eres& net, bool hasTimeout) {
    // The cast to 16 bits loses nothing after ValidateTimeout, which refuses more than 65535
    // ticks. With ticks of 50 ms that is 54 minutes, 36 seconds and 750 milliseconds.
    if (hasTimeout)
        net.timeoutTicks = static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(record.tomin),
                                                             static_cast<uint16_t>(record.tosec),
                                                             static_cast<uint16_t>(record.toms)));
    net.activeres = static_cast<uint16_t>(record.activeres);
    // This call writes to the current network and not to the parameter, so both have to be the
    // same node.
    StoreLevelParams();
}

void FBASE_RES::SetTimeoutFromProtocol() {
    // An imposed time-out wins over the proposed one. With 0 imposed and 200 proposed the fields
    // show 200 ticks and can be edited; with 100 imposed they show 100 and are disabled.
    uint16_t fixed = ProtWord(kProtFixedTimeoutOffset);
    EnableTimeout(fixed == 0);
    SetTimeout(fixed != 0 ? fixed : ProtWord(kProtDefaultTimeoutOffset));
    if (dialog != nullptr)
        dialog->s_to_box(0);
}

// The base accepts whatever type is chosen. An override that returns -1 makes SelectType go back
// to the record it had on entry.
int FBASE_RES::ApplyTypeDefaults() {
    SetTimeoutFromProtocol();
    return 1;
}

void FBASE_RES::FillTypeCombo() {
    if (typeCombo == nullptr || comContext == nullptr)
        return;
    typeCombo->Clear();
    for (int n = 0; ReadNetworkType(n); ++n)
        if (CheckTypeInUse() == 0) {
            char name[kDefNameSize + 1];
            comContext->curTypeRecord.Name(name);
            typeCombo->AddString(name);
        }
    // The position counts the combo's entries, from which refused types are missing, so it is not
    // the n of ReadNetworkType. A name that is no longer offered gives -1 and is cleared.
    record.idport = TypeIndex();
    if (record.idport < 0) {
        typeName[0] = '\0';
        typeCombo->SetText("");
    }
    typeCombo->ChangeCurrentIndex(record.idport);
    // The loop above left the last type of the card in curTypeRecord. This call brings the buffer
    // back in line with the combo's selection and fills the serial combos.
    SelectType();
}

void FBASE_RES::SelectType() {
    if (typeCombo == nullptr || comContext == nullptr)
        return;
    // A full copy is needed because the search below overwrites the shared buffer with each type
    // it reads.
    DefinitionRecord kept = comContext->curTypeRecord;
    typeCombo->GetCurrentString(typeName, sizeof typeName);
    size_t length = strnlen(typeName, sizeof typeName);
    // The search works by its side effect: on a match curTypeRecord holds the chosen type, which
    // the checks and the store then use.
    for (int n = 0; ReadNetworkType(n);) {
        char name[kDefNameSize + 1];
        comContext->curTypeRecord.Name(name);
        if (std::strncmp(name, typeName, length) == 0)
            break;
        ++n;
    }
    // A new network takes the defaults of the type, which replace the time-out, while an existing
    // one keeps its values and has them checked. Only -1 takes the choice back; a 0 from
    // CheckSettings lets the combos be filled.
    int r = editMode == 0 ? ApplyTypeDefaults() : CheckSettings();
    if (r == -1) {
        comContext->curTypeRecord = kept;
        char name[kDefNameSize + 1];
        kept.Name(name);
        SetField(typeName, name);
        record.idport = TypeIndex();
        typeCombo->SetText(typeName);
        return;
    }
    FillBaudCombo();
    FillDataBitsCombo();
    FillStopBitsCombo();
    FillParityCombo();
}

// A network type serves one network of the configuration, so a class already in the list is
// refused before the serial line is looked at. Without a configuration nothing can be chosen.
int FBASE_RES::CheckTypeInUse() {
    if (comContext == nullptr || comContext->cfgcom == nullptr)
        return -1;
    uint16_t candidate = comContext->curTypeRecord.Code();
    Eres* current = comContext->cfgcom->curNet;
    if (BaseLinkList* list = comContext->cfgcom->netList) {
        for (EltList* e = list->GetFirst(); e != nullptr; e = list->GetNext(e)) {
            Eres* net = dynamic_cast<Eres*>(e);
            if (net == nullptr || net->protClass != candidate)
                continue;
            // An edited network may keep its own type. If its class is 12, candidate 12 goes on to
            // the serial checks, while candidate 15, held by another network, is refused. For a
            // new network both are refused.
            if (editMode == 1 && current != nullptr && candidate == current->protClass)
                break;
            return -1;
        }
    }
    int r = CheckBaudFits();
    if (r == 1)
        return 0;
    if (r != 0)
        return -1;
    if (CheckDataBitsFit() != 0 || CheckStopBitsFit() != 0 || CheckParityFits() != 0)
        return -1;
    return 0;
}

int FBASE_RES::RefuseEmptyName(int message, int interactive) {
    ShowMessageId(message, interactive, dialog);
    // Only modify mode has a name to go back to; for a new network the field stays empty.
    if (editMode == 1)
        if (Eres* net = CurrentNetwork())
            SetField(editName, net->eaName.c_str());
    if (interactive == 1 && nameCombo != nullptr) {
        nameCombo->SetText(editName);
        nameCombo->SetFocus();
    }
    return 0;
}

// For example, 0 minutes, 1 second and 120 milliseconds is refused as off the grid, since 120 is
// no multiple of 50.
int FBASE_RES::ValidateTimeout(int interactive, bool zeroAllowed) {
    // A time-out that comes to 0 ticks is the zero time-out; milliseconds off
    // the 50 ms grid would be cut silently by the store.
    TimeoutFault fault =
        JudgeTimeout(static_cast<uint16_t>(record.tomin), static_cast<uint16_t>(record.tosec),
                     static_cast<uint16_t>(record.toms), zeroAllowed);
    if (fault == TimeoutFault::kNone)
        return 1;
    ShowMessageId(fault == TimeoutFault::kZeroTicks ? kMsgTimeoutZero
                  : fault == TimeoutFault::kOffGrid ? kMsgMillisecondsWrong
                                                    : kMsgTimeoutTooLong,
                  interactive, dialog);
    // Refused values do not stay in the record, even when the check is silent. A new network goes
    // back to the protocol's time-out, an existing one to the time-out in its node.
    if (editMode == 0) {
        SetTimeoutFromProtocol();
    } else if (Eres* net = CurrentNetwork()) {
        SetTimeout(net->timeoutTicks);
    }
    if (interactive == 1 && dialog != nullptr) {
        dialog->s_to_box(0);
        if (Edit* edit = FieldEdit(&record.tomin))
            edit->SetFocus();
    }
    return 0;
}

// Leaves out the type and the specific attributes that Validate also checks, for forms that work
// without them.
int FBASE_RES::ShortValidate(int nameMessage, int interactive) {
    // CheckSettings takes no argument, so the mode is put in the context before it runs.
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (editName[0] == '\0')
        return RefuseEmptyName(nameMessage, interactive);
    if (CheckSettings() != 1)
        return 0;
    return ValidateTimeout(interactive);
}

void FBASE_RES::TurnBuiltInLineOff(Eres& net) {
    // Protocol 11 gets the opposite pair of values: 0 and 1 where the listed protocols get 1 and
    // 0.
    if (net.protocol == 11) {
        net.par_niv2 = 0;
        net.netOptions[0] = 1;
    } else if (protocols::kNetworkLevel2.Has(net.protocol)) {
        net.par_niv2 = 1;
        net.netOptions[0] = 0;
    }
    // Any other protocol's line stays as it is: the reader would take a
    // cleared option 0 for 1, so that each save would flip it.
}

void FBASE_RES::ClearNetworkType(Eres& net) {
    net.protName.Set("");
    // The class is what CheckTypeInUse compares. With 0xFFFF the network no longer holds its
    // former type, which another network may then take.
    net.protClass = 0xFFFF;
    net.idvitesse = net.idbitdon = net.idbitstop = net.idparite = 0;
}

// An edit is looked for first, then a combo. A field bound to neither leaves the label at -1 and
// nothing changes.
void FBASE_RES::ShowControl(const void* field, bool show) {
    if (dialog == nullptr)
        return;
    // Generic because combos and label texts are different control classes that share Show and
    // Hide.
    auto showIt = [show](auto* control) {
        if (control == nullptr)
            return;
        if (show)
            control->Show();
        else
            control->Hide();
    };
    int label = -1;
    if (int e = dialog->GetNumED(field); e >= 0 && dialog->ED(e) != nullptr) {
        if (show)
            dialog->EDshow(e);
        else
            dialog->EDhide(e);
        label = dialog->EDlabel(e);
    } else if (int c = dialog->GetNumCO(field); c >= 0) {
        showIt(dialog->COwnd(c));
        label = dialog->COlabel(c);
    }
    if (label >= 0)
        showIt(dialog->FTwnd(label));
}

// The checks run from the name to the time-out and end at the first refusal, so one message is
// shown at a time and the focus goes to the field it is about.
int FBASE_RES::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    if (editName[0] == '\0')
        return RefuseEmptyName(kMsgNoNetworkName, interactive);
    // CheckTypeInUse judges curTypeRecord and not the name. An empty name has to be caught first,
    // because the buffer may still hold a type that was merely read in passing.
    if (typeName[0] == '\0' || CheckTypeInUse() != 0) {
        ShowMessageId(typeName[0] == '\0' ? kMsgNoNetworkType : kMsgNetworkTypeRefused, interactive,
                      dialog);
        if (interactive == 1 && typeCombo != nullptr)
            typeCombo->SetFocus();
        return 0;
    }
    if (CheckSettings() != 1)
        return 0;
    // The specific attributes are one unquoted COMM.DAT column ('#' separates
    // its own sub-fields and stays allowed).
    if (!FitsUnquotedColumn(record.Spec_Att)) {
        ShowMessageId(kMsgSpecAttRefused, interactive, dialog);
        if (interactive == 1)
            if (Edit* edit = FieldEdit(record.Spec_Att))
                edit->SetFocus();
        return 0;
    }
    return ValidateTimeout(interactive);
}

// The global function has the same name as this member and is hidden by it, hence the "::" on the
// call. Without it the compiler would look at the member, which takes no arguments.
void FBASE_RES::InitNetworkElement() {
    if (Eres* net = CurrentNetwork()) {
        DefinitionRecord prot;
        if (protRecordPtr != nullptr)
            std::memcpy(prot.bytes, protRecordPtr, kDefinitionRecordSize);
        ::InitNetworkElement(*net, prot);
    }
}

void FBASE_RES::StoreLevelParams() {
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    // These four keep their old value when the text is empty, unlike the five level-2 words
    // further down. In hexadecimal, "1F" stores 31.
    ParseInto(levelParams.par_niv2, net->par_niv2);
    ParseInto(levelParams.routage, net->routage);
    ParseInto(levelParams.paraspe, net->paraspe);
    ParseInto(levelParams.specifiq, net->specifiq);
    // Option 0 is cleared only where the reader keeps it cleared.
    if (net->par_niv2 == 1 && protocols::kNetworkLevel2.Has(net->protocol))
        net->netOptions[0] = 0;
    // The level-2 words: an empty text stores 0.
    const char* texts[] = {levelParams.niv2_1, levelParams.niv2_2, levelParams.niv2_3,
                           levelParams.niv2_4, levelParams.niv2_5};
    // Must list the words in the order of the texts above, since the loop pairs them by index.
    uint16_t* words[] = {&net->niv2_1, &net->niv2_2, &net->niv2_3, &net->niv2_4, &net->niv2_5};
    for (int i = 0; i < 5; ++i)
        if (texts[i][0] == '\0')
            *words[i] = 0;
        else
            ParseInto(texts[i], *words[i]);
}

void FBASE_RES::StoreTypeAndHead(Eres& net) {
    // The whole record is kept in the node so that LoadFromNode can restore the type without
    // reading the definitions again. Name and class are taken from the same buffer and so agree
    // with it.
    net.protDefRecord = comContext->curTypeRecord;
    char name[kDefNameSize + 1];
    comContext->curTypeRecord.Name(name);
    net.protName.Set(name);
    net.protClass = comContext->curTypeRecord.Code();
    net.idvitesse = serialIdx[0];
    net.idbitdon = serialIdx[1];
    net.idbitstop = serialIdx[2];
    net.idparite = serialIdx[3];
    net.modem = static_cast<uint16_t>(record.modem);
    StoreHead(net, true);
}

void FBASE_RES::StoreToNode() {
    Eres* net = CurrentNetwork();
    if (net == nullptr || comContext == nullptr)
        return;
    // Has to come first: it stores the level-parameter texts, and the steps below overwrite some
    // of those words with the dialog's own fields. For protocol 275, a niv2_1 text of "5" and a
    // crc_bcc of 1 leave 1 in the node.
    StoreTypeAndHead(*net);
    // Protocol 11 is left out so that the par_niv2 just stored from the level parameters stands;
    // the call would force it to 0.
    if (net->protocol != 11)
        TurnBuiltInLineOff(*net);
    // Only a dialog that edits the turnaround time stores it; the others keep
    // the specifiq of the level parameters.
    if (StoresTurnaround())
        net->specifiq = static_cast<uint16_t>(TimeToTicks(static_cast<uint16_t>(record.depmin),
                                                          static_cast<uint16_t>(record.depsec),
                                                          static_cast<uint16_t>(record.depms)));
    switch (net->protocol) {
    case 275:
        net->niv2_1 = static_cast<uint16_t>(record.crc_bcc);
        break;
    case 244:
        net->paraspe = static_cast<uint16_t>(record.N_bcc);
        break;
    case 226:
        net->niv2_1 = static_cast<uint16_t>(record.data_parity);
        break;
    case 287:
        net->niv2_1 = static_cast<uint16_t>(record.checksum);
        break;
    default:
        break;
    }
}

void FBASE_RES::StoreNewElement(Ecom& element) {
    Eres* net = dynamic_cast<Eres*>(&element);
    if (net == nullptr || comContext == nullptr)
        return;
    Eenv* env = comContext->cfgcom->curEnv;
    if (env != nullptr)
        env->eaNameNext = net->eaName.c_str();
    net->netName.Set(editName);
    // The node gets its protocol record and the protocol's initial words before StoreToNode, whose
    // choices depend on net->protocol. In the reverse order the initial words could overwrite what
    // the user entered.
    std::memcpy(net->protRecord.bytes, comContext->curProtRecord, kDefinitionRecordSize);
    InitNetworkElement();
    StoreToNode();
    CopyNetworkTextParam(record.Spec_Att, net);
    // Shows the words as they were really stored: an emptied level-2 text comes back as "0", and a
    // par_niv2 set by the store as its new value.
    LoadLevelParams();
    // The declarations start once the node is complete, since they pass on its full name, its
    // protocol and the node itself.
    std::string fullName = FullName(env, net);
    SendToManager(LineRes(fullName.c_str(), net->protocol));
    NotifyEqtInterface(fullName.c_str(), net, 1, 0);
    // The result is a set of bits: 1 sets the state flag, 2 the first word flag, and 3 both. A bit
    // that is missing leaves its flag as it was.
    uint16_t vars = CreateSysVarsNetwork(net->eaName.c_str(), net->attrText1.c_str());
    if (vars & 1)
        net->hasStateVar = 1;
    if (vars & 2)
        net->hasWord1Var = 1;
    // The apply adds the name to the name combo.
}

// Unlike a creation, this neither resets the protocol's words nor declares the network or its
// system variables again. The node keeps its protocol record.
void FBASE_RES::StoreModifiedElement(Ecom& element) {
    Eres* net = dynamic_cast<Eres*>(&element);
    if (net == nullptr)
        return;
    StoreToNode();
    CopyNetworkTextParam(record.Spec_Att, net);
    LoadLevelParams();
}
