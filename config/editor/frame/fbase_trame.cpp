/*
 * Edits one frame of the selected equipment by copying it from its node into a record, letting
 * dialogs and address forms change that record, and writing it back. Loading goes through
 * InitRecord and LoadFromNode. Storing goes through Validate and then StoreToNode, which narrows
 * values without checking them and so relies on Validate having passed. The current network,
 * equipment and frame are looked up in the shared context at each use, and the zone description
 * lives in a buffer of that context. Two flags, zoneEdited and zoneToCheck, record whether the
 * zone has been set and confirmed, and Validate refuses a frame that lacks them.
 */
#include "config/editor/frame/fbase_trame.h"

#include <cctype>
#include <new>
#include <cstring>
#include <string>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/registry.h"
#include "config/editor/zone/fbase_adr.h"
#include "config/model/context/hostmessages.h"
#include "config/model/declarations/commands.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/context/context.h"
#include "config/model/declarations/declarations.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/tree/initialisers.h"
#include "config/model/tree/names.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/sharedops.h"
#include "config/model/declarations/sysvars.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

// The frame's delete question is one format that takes the name.
const FamilyPolicy kFrameFamily = {
    .level = 3,
    .nameLimit = 20,
    .msgNameExists = kMsgFrameNameExists,
    .msgNameNotFound = kMsgFrameNotFound,
    .msgNameOfAnother = kMsgFrameNameExists,
    .msgCreated = kMsgFrameCreated,
    .msgModified = kMsgFrameModified,
    .editModeAfterNew = 0,
    .msgDeleteFirst = kMsgDeleteFrame,
    .msgDeleteSecond = 0,
    .findForm = [](uint16_t key) -> FBASE_COM* { return GetTrameForm(key); },
    .deleteNode = [](Ecom* element) { return DeleteFrameNode(dynamic_cast<Etrame*>(element)); },
    .createNode = []() -> Ecom* { return new (std::nothrow) Etrame; },
};

namespace {

// The kernel setting that shows the level-parameter button.
constexpr int kSettingParamButton = 14;
// The kinds of frame: messages 7046, 7048, ... 7054.
constexpr int kFirstKindMessage = kMsgKindBit;
constexpr int kKindCount = 5;
// The zone code whose start is a 32-bit decimal number on protocol 11.
constexpr uint16_t kLongZoneCode = 21;
constexpr uint16_t kLongZoneProtocol = 11;

// The largest word, 65535, takes five digits, so the nine-byte texts of the level parameters are
// wide enough.
void WordText(char (&text)[9], uint16_t value) {
    plat::FormatTo(text, sizeof text, "%u", static_cast<unsigned>(value));
}

// The text the five level-2 words hold, each low byte first, at most 10 bytes:
// kept only when made of letters and digits.
void WordsText(const uint16_t (&words)[5], char (&text)[13]) {
    // Ten bytes are filled and the eleventh stays zero.
    char bytes[11] = {};
    for (int i = 0; i < 5; ++i) {
        bytes[2 * i] = static_cast<char>(words[i] & 0xFF);
        // The word 0x4241 gives 'A' and then 'B', whatever the byte order of the host.
        bytes[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    // The text ends at the first zero byte, so whatever follows a zero in the middle of the words
    // is dropped.
    size_t length = strnlen(bytes, 10);
    // Set empty before the tests, so that both early returns leave an empty text and not a partial
    // one.
    text[0] = '\0';
    if (length == 0)
        return;
    for (size_t i = 0; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(bytes[i])))
            return;
    std::memcpy(text, bytes, length);
    text[length] = '\0';
}

// The shared apply and navigation behaviour over a frame form: its hooks are
// the form's; a new frame comes with its link and memory descriptors.
class FrameFamily final : public FamilyForm {
public:
    explicit FrameFamily(FBASE_TRAME& form) : FamilyForm(form, kFrameFamily), form_(form) {}
    int Validate(int interactive) override { return form_.Validate(interactive); }
    Ecom* CreateElement() override {
        auto* frame = new (std::nothrow) Etrame;
        auto* link = new (std::nothrow) Elien;
        auto* memory = new (std::nothrow) Emem;
        // Whichever allocation failed, the other two are released; deleting a null pointer does
        // nothing. The caller gets a complete trio or null.
        if (frame == nullptr || link == nullptr || memory == nullptr) {
            delete frame;
            delete link;
            delete memory;
            return nullptr;
        }
        frame->lienPtr = link;
        frame->memPtr = memory;
        return frame;
    }
    void DiscardElement(Ecom* element) override {
        // The counterpart of CreateElement: the link and memory descriptors were allocated apart
        // from the frame and are freed before it, while the frame can still be read for their
        // addresses.
        if (auto* frame = dynamic_cast<Etrame*>(element)) {
            delete frame->lienPtr;
            delete frame->memPtr;
        }
        delete element;
    }
    void StoreNewElement(Ecom& element) override { form_.StoreNewElement(element); }
    void StoreModifiedElement(Ecom& element) override { form_.StoreModifiedElement(element); }

private:
    FBASE_TRAME& form_;
};

} // namespace

FBASE_TRAME::FBASE_TRAME() {
    family_ = std::make_unique<FrameFamily>(*this);
    level = 3;
    BindDialogRecord(CurTrameRecord, record, recordBackup);
    family_->BindRecord(record, recordBackup);
    family_->BindName(frameName, sizeof frameName);
    family_->BindNameIndex(&record.idnomuser);
    family_->BindComment(record.Frame_Comment);
}

FBASE_TRAME::~FBASE_TRAME() = default;

// After an apply that ends with result 1 in modify mode, the kind is locked, as EnableControls
// does for a frame opened for modification.
void FBASE_TRAME::Apply() {
    family_->Apply();
    if (result == 1 && editMode == 1 && kindCombo != nullptr)
        kindCombo->Disable();
}

// The selection is read from the context at every call, so the answer follows a change of
// selection. Null means no context, no selection window or nothing selected, and callers must test
// for it.
Eres* FBASE_TRAME::CurrentNetwork() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr ? sel->curNet : nullptr;
}
Eeqt* FBASE_TRAME::CurrentEquipment() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr ? sel->curEqt : nullptr;
}
Etrame* FBASE_TRAME::CurrentFrame() const {
    ComWindow* sel = comContext != nullptr ? comContext->cfgcom : nullptr;
    return sel != nullptr ? sel->curFrame : nullptr;
}
// Without a network the protocol reads as 0, so comparisons with a specific protocol number simply
// fail.
uint16_t FBASE_TRAME::NetProtocol() const {
    Eres* net = CurrentNetwork();
    return net != nullptr ? net->protocol : 0;
}
uint16_t FBASE_TRAME::EqtType() const {
    Eeqt* eqt = CurrentEquipment();
    return eqt != nullptr ? eqt->eqtType : 0;
}

// Controls are found by the address of the record field they are bound to, so `field` must point
// into this form's own record and not into a copy such as recordSaved.
Edit* FBASE_TRAME::FieldEdit(const void* field) const {
    return dialog != nullptr ? dialog->EDwnd(dialog->GetNumED(field)) : nullptr;
}

void FBASE_TRAME::ShowEditAndLabel(const void* field, bool show, bool caption) {
    if (dialog == nullptr)
        return;
    const int i = dialog->GetNumED(field);
    show ? dialog->EDshow(i) : dialog->EDhide(i);
    const int label = dialog->EDlabel(i);
    // A negative index stands for "no text" and is skipped. With label 7 and a caption, texts 7
    // and 6 are switched; without a caption, just 7.
    for (int text : {label, caption ? label - 1 : -1})
        if (FixedText* t = text >= 0 ? dialog->FTwnd(text) : nullptr)
            show ? t->Show() : t->Hide();
}

void FBASE_TRAME::FocusField(const void* field, int interactive) const {
    if (interactive == 1)
        if (Edit* edit = FieldEdit(field))
            edit->SetFocus();
}

// The answer depends on the contents of the zone-type buffer, so it is meaningful once that buffer
// holds the frame's own zone type.
bool FBASE_TRAME::LongZoneStart() const {
    return zoneTypeRecord != nullptr && ZoneCode(*zoneTypeRecord) == kLongZoneCode &&
           NetProtocol() == kLongZoneProtocol;
}

void FBASE_TRAME::SetPeriod(uint16_t ticks) {
    record.pmin = TicksToMinutes(ticks);
    record.psec = TicksToSeconds(ticks);
    record.pms = TicksToMilliseconds(ticks);
}

// Refreshes the level-parameter texts from the current frame's words. Without a frame the texts
// stay cleared, but the radix is still reset.
void FBASE_TRAME::LoadLevelParams() {
    levelParams = {};
    Etrame* frame = CurrentFrame();
    if (frame != nullptr) {
        Eres* net = CurrentNetwork();
        Eeqt* eqt = CurrentEquipment();
        // A missing network or equipment leaves its part empty and keeps the dots.
        plat::FormatTo(levelParams.objectName, sizeof levelParams.objectName, "%s.%s.%s",
                       net ? net->eaName.c_str() : "", eqt ? eqt->eaName.c_str() : "",
                       frame->eaName.c_str());
        const uint16_t words[5] = {frame->niv2_1, frame->niv2_2, frame->niv2_3, frame->niv2_4,
                                   frame->niv2_5};
        // Pointers to whole nine-byte arrays, not to characters, because WordText takes its target
        // by array reference and uses its size.
        char(*texts[5])[9] = {&levelParams.niv2_1, &levelParams.niv2_2, &levelParams.niv2_3,
                              &levelParams.niv2_4, &levelParams.niv2_5};
        for (int i = 0; i < 5; ++i)
            WordText(*texts[i], words[i]);
        WordText(levelParams.paraspe, frame->paraspe);
        WordText(levelParams.specifiq, frame->specifiq);
        WordsText(words, levelParams.niv2_txt);
    }
    // The texts above are written in decimal, so the context's radix must go back to decimal with
    // them. StoreNumericParams parses with that radix: left at 16, an untouched "10" would be
    // stored as 16.
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext != nullptr)
        comContext->radix = kRadixDecimal;
}

// Writes the level-parameter texts back into the current frame's words, read in the radix chosen
// in the context.
void FBASE_TRAME::StoreNumericParams() {
    Etrame* frame = CurrentFrame();
    if (frame == nullptr)
        return;
    const int radix = comContext != nullptr ? comContext->radix : kRadixDecimal;
    const char* texts[] = {levelParams.niv2_1, levelParams.niv2_2,  levelParams.niv2_3,
                           levelParams.niv2_4, levelParams.niv2_5,  levelParams.paraspe,
                           levelParams.specifiq};
    // Runs parallel to `texts`: the entries of both arrays must stay in the same order, or a text
    // would land in another word.
    uint16_t* words[] = {&frame->niv2_1, &frame->niv2_2, &frame->niv2_3, &frame->niv2_4,
                         &frame->niv2_5, &frame->paraspe, &frame->specifiq};
    // An empty text leaves its word; the apply has refused an invalid one.
    for (int i = 0; i < 7; ++i)
        ParseParamWord(texts[i], radix, *words[i]);
}

// The combo pointers were obtained from the dialog, so they are cleared with it; the null tests
// elsewhere in the form then hold after the dialog is closed.
void FBASE_TRAME::DeleteBox() {
    delete dialog;
    dialog = nullptr;
    nameCombo = nullptr;
    kindCombo = nullptr;
}

// Prepares the record before the dialog is shown: from the node when editMode is 1, otherwise with
// the defaults of a new frame. Without a context, just the level parameters are reset.
void FBASE_TRAME::InitRecord() {
    levelParams = {};
    levelParams.rb_dec_hex = kRadixDecimal;
    if (comContext == nullptr)
        return;
    comContext->radix = kRadixDecimal;
    comContext->itemBits[5] = 1;
    // Points at the context's buffer, which this form shares and does not own; the address forms
    // and the store work on the same buffer.
    zoneTypeRecord = &comContext->curZoneTypeRecord;
    if (editMode == 1) {
        // A load starts from a zeroed record, as a new frame does.
        record = {};
        LoadFromNode();
        // A stored frame already has a zone, so both flags start at 1 and it can be applied
        // without opening the address form.
        zoneEdited = 1;
        zoneToCheck = 1;
    } else {
        record = {};
        frameName[0] = '\0';
        // The defaults describe a cyclic read every second, which is 1000 ms or 20 ticks of 50 ms.
        // They satisfy Validate's access and period rules as they stand, so the name and the zone
        // are what remains to be given.
        record.lec = 1;
        record.psec = 1;
        record.cyclique = 1;
        record.lec_cyclique = 1;
        record.idtype = 2;
        record.codage_info = 1;
        SetField(record.Spec_Att, "0#0#0#0#0");
        // A new frame has no zone yet; Validate refuses it until EditZone has set both flags.
        zoneEdited = 0;
        zoneToCheck = 0;
    }
    if (Eres* net = CurrentNetwork()) {
        SetField(record.resName, net->eaName.c_str());
        SetField(record.protName, net->protLabel.text);
    }
    Eenv* env = comContext->cfgcom != nullptr ? comContext->cfgcom->curEnv : nullptr;
    // cardCode indexes the card-name table, so a code beyond the table leaves the card name as it
    // is.
    if (env != nullptr && env->cardCode < kCardNameCount)
        SetField(record.cardName, comContext->cardNames[env->cardCode]);
    if (Eeqt* eqt = CurrentEquipment())
        SetField(record.eqtName, eqt->eaName.c_str());
}

// Copies the current frame into the record and works out the address texts shown for its zone. The
// node stores an offset and a number of items, while the dialog shows a first and a last address,
// so both are derived here through the decoded zone type. Nothing is changed when the frame,
// network or context is missing.
void FBASE_TRAME::LoadFromNode() {
    Etrame* frame = CurrentFrame();
    Eres* net = CurrentNetwork();
    if (frame == nullptr || net == nullptr || comContext == nullptr)
        return;
    // Set here too, so the load does not depend on InitRecord having run before it.
    zoneTypeRecord = &comContext->curZoneTypeRecord;
    SetField(record.Frame_Comment, frame->comment);
    SetField(frameName, frame->eaName.c_str());
    *zoneTypeRecord = frame->trameDefRecord;
    SetPeriod(frame->periodTicks);
    record.prioritaire = frame->prioritaire;
    record.codage_info = frame->coding;
    record.lec = frame->readAccess;
    record.ecr = frame->writeAccess;
    zoneType = frame->zoneType;
    zoneStart = frame->zoneOffset;
    record.db = frame->specifiq;
    record.ucPointType = frame->ucPointType;
    record.ucSlotNumber = frame->ucSlotNumber;
    record.ucBlockNumber = frame->ucBlockNumber;
    SetField(record.Spec_Att, FrameSpecificField(*net, *frame).c_str());
    // For protocol 275 the value of db lives in niv2_1, so it replaces the one just read from
    // specifiq. StoreToNode makes the same distinction.
    if (net->protocol == 275)
        record.db = frame->niv2_1;
    if (net->protocol == 289)
        record.datanumber = frame->niv2_1;
    // Without a memory descriptor the kind, the word count and the item count keep the values they
    // had.
    if (Emem* memory = frame->memPtr) {
        record.idtype = memory->dataType;
        zoneWords = static_cast<int16_t>(memory->nbWords);
        zoneFreeBits = static_cast<int16_t>(memory->padBits);
        record.nbinfo = memory->nbInfo;
    }
    // A 32-bit start is split over two 16-bit words, the high half in specifiq. The start 70000 is
    // held as 1 and 4464, since 1 * 65536 + 4464 = 70000.
    const uint32_t longStart = static_cast<uint32_t>(frame->specifiq) << 16 | frame->zoneOffset;
    // Equipment type 9 on protocol 211 also uses the two-word start, but keeps it in zoneStart,
    // whereas the zone-21 case keeps it as text in adrdeb.
    const bool wide = EqtType() == 9 && net->protocol == 211;
    if (LongZoneStart())
        plat::FormatTo(record.adrdeb, sizeof record.adrdeb, "%u", longStart);
    if (wide)
        zoneStart = longStart;
    const ZoneTypeFields zone = DecodeZoneType(*zoneTypeRecord);
    // A step of 0 is taken as 1 to avoid dividing by zero.
    const uint32_t step = zone.offsetStep != 0 ? zone.offsetStep : 1;
    // Turns the stored offset into an address. With start 120, base offset 100, step 2 and first
    // address 1 the result is (120 - 100) / 2 + 1 = 11.
    zoneFirstAddress =
        static_cast<int32_t>((zoneStart - zone.baseOffset) / step + zone.firstAddress);
    int64_t count = 0;
    // Several items share an address, so the count is rounded up: 20 items at 16 per address give
    // (20 + 15) / 16 = 2.
    if (zone.itemsPerAddress >= 1) {
        const int64_t per = static_cast<int64_t>(zone.itemsPerAddress);
        count = (record.nbinfo + per - 1) / per;
    } else if (zone.itemsPerAddress > 0) {
        // Below 1, one item spans several addresses: 3 items at 0.5 per address take 6.
        count = static_cast<int64_t>(record.nbinfo / zone.itemsPerAddress);
    }
    // The count is raised to a whole multiple of the granularity: 6 addresses with granularity 4
    // become 8.
    if (zone.granularity > 1)
        count = (count + zone.granularity - 1) / zone.granularity * zone.granularity;
    zoneAddressCount = static_cast<int32_t>(count);
    // The last address is inclusive: 8 addresses from 11 end at 18.
    zoneLastAddress = zoneAddressCount + zoneFirstAddress - 1;
    // The zone-21 texts are built from the 32-bit start and the item count, bypassing the address
    // count above: 10 items from 70000 end at 70009.
    if (LongZoneStart()) {
        AppendName(zone.prefix, record.adrdeb, record.libadrdeb);
        char last[16];
        plat::FormatTo(last, sizeof last, "%u",
                       static_cast<unsigned>(longStart + static_cast<uint32_t>(record.nbinfo) - 1));
        AppendName(zone.prefix, last, record.libadrfin);
    } else {
        char station[17] = {};
        GetAddressPrefix(*frame, station, sizeof station);
        std::string prefix = std::string(zone.prefix) + station;
        if (prefix.size() > 19)
            prefix.resize(19);
        // Code 2 in the zone type selects hexadecimal; other codes are shown in decimal.
        const int radix = zone.radix == 2 ? 16 : 10;
        // The two-word start can exceed the zone type's own last address, so the wide case passes
        // a limit close to the top of the 32-bit range.
        const uint32_t largest = wide ? 4294967294u : zone.lastAddress;
        FormatNumberName(prefix.c_str(), static_cast<uint32_t>(zoneFirstAddress), radix, largest,
                         record.libadrdeb, 21);
        FormatNumberName(prefix.c_str(), static_cast<uint32_t>(zoneLastAddress), radix, largest,
                         record.libadrfin, 21);
    }
    record.cyclique = frame->cyclic;
    // 1 selects the cyclic read and 0 the cyclic write. A frame that is not cyclic gets 1, so the
    // choice has a preset if the user makes it cyclic.
    record.lec_cyclique = frame->cyclic != 1 ? 1 : (frame->cyclicMode == 1 ? 1 : 0);
    record.deporte = frame->niv2_1;
    LoadLevelParams();
}

// Looks the two combos up by their record fields once the dialog exists; the pointers stay null
// for a dialog without them, hence the null tests at their uses.
void FBASE_TRAME::BindControls() {
    if (dialog == nullptr)
        return;
    nameCombo = dialog->COwnd(dialog->GetNumCO(&record.idnomuser));
    kindCombo = dialog->COwnd(dialog->GetNumCO(&record.idtype));
    if (nameCombo != nullptr)
        nameCombo->SetFocus();
}

void FBASE_TRAME::EnableControls() {
    if (dialog != nullptr) {
        // The two address texts are results of the zone dialog or of the load, so they cannot be
        // typed into.
        dialog->EDdisable(dialog->GetNumED(record.libadrdeb));
        dialog->EDdisable(dialog->GetNumED(record.libadrfin));
        dialog->RBdisable(dialog->GetNumRB(&record.lec_cyclique));
    }
    CyclicChanged();
    if (kindCombo != nullptr) {
        // The kind can be chosen for a new frame and is fixed afterwards; StoreToNode does not
        // write it either.
        if (editMode == 0)
            kindCombo->Enable();
        else
            kindCombo->Disable();
    }
    // Taken after CyclicChanged, which clears the period of a non-cyclic frame; otherwise the
    // backup would differ from the record although the user had changed nothing.
    family_->TakeBackups();
    if (dialog != nullptr && GetGblInt(kSettingParamButton) == 0)
        dialog->PBhide(0);
}

void FBASE_TRAME::FillKindCombo() {
    FillKinds(kKindCount, 6);
}

// Refills the combo from scratch, then selects the record's kind.
void FBASE_TRAME::FillKinds(int kinds, int highest) {
    if (kindCombo == nullptr)
        return;
    kindCombo->Clear();
    for (int i = 0; i < kinds; ++i) {
        char text[kMesBoxSize];
        // The texts sit at every second message number: index 3 reads message 7046 + 6 = 7052.
        kindCombo->AddString(MesBox(kFirstKindMessage + 2 * i, text));
    }
    // An unknown kind becomes -1, the value Validate refuses with its "no kind" message, so the
    // user has to choose one.
    if (record.idtype < 0 || record.idtype > highest) {
        record.idtype = -1;
        kindCombo->SetText("");
    }
    kindCombo->ChangeCurrentIndex(record.idtype);
    // Selecting a kind also resets zoneToCheck, so filling the combo for a new frame leaves its
    // zone unconfirmed.
    SelectKind();
}

// Despite its name, zoneToCheck is 1 when the zone counts as confirmed and 0 when it must be
// confirmed again. Choosing a kind for a new frame therefore sends the user back to the zone.
void FBASE_TRAME::SelectKind() {
    zoneToCheck = editMode == 1 ? 1 : 0;
}

int FBASE_TRAME::RunAdrForm(uint16_t eqtType, uint16_t flag) {
    // The comment being typed may not have reached the record yet, so it is fetched from the
    // dialog before the snapshot is taken.
    if (dialog != nullptr)
        if (Edit* comment = FieldEdit(record.Frame_Comment))
            SetField(record.Frame_Comment, comment->Text().c_str());
    recordSaved = record;
    const int r = OpenAdrForm(dialog, this, editMode, NetProtocol(), eqtType, flag);
    // Put back before the result is examined, so whatever the address form did to the record, an
    // accepted zone does not cost the user the comment.
    std::memcpy(record.Frame_Comment, recordSaved.Frame_Comment, sizeof record.Frame_Comment);
    if (r == 0) {
        record = recordSaved;
        return 0;
    }
    return 1;
}

// Lets the user set the zone. A cancelled address form leaves the flags and the dialog alone.
void FBASE_TRAME::EditZone() {
    if (RunAdrForm(EqtType(), 2) == 0)
        return;
    if (dialog != nullptr)
        dialog->s_to_box(0);
    // Both flags are needed: Validate tests zoneEdited for a new frame and zoneToCheck for new and
    // stored ones.
    zoneEdited = 1;
    zoneToCheck = 1;
    // Called last, so a derived form sees the new zone and can adapt its own controls to it.
    AfterZoneEdit();
}

// An equipment of type noCheckEqtType passes unchecked. The others are checked by the address form
// for flag 2, the same one EditZone opens.
int FBASE_TRAME::CheckZone() {
    if (EqtType() == static_cast<uint16_t>(noCheckEqtType))
        return 1;
    return CheckZoneWith(GetAdrForm(NetProtocol(), EqtType(), 2));
}

int FBASE_TRAME::CheckZoneWith(FBASE_ADR* form) {
    // Protocols without an address form have no zone to check.
    if (form == nullptr)
        return 1;
    // Cleared before the check so that the address form runs it without user interaction.
    if (comContext != nullptr)
        comContext->interactive = 0;
    const int ok = form->SilentCheck(*this, editMode);
    // The zone-type list is emptied whatever the outcome of the check.
    if (comContext != nullptr && comContext->zoneTypeList != nullptr)
        comContext->zoneTypeList->Purge();
    return ok == 1 ? 1 : 0;
}

void FBASE_TRAME::ShowPeriod(bool show) {
    if (dialog == nullptr)
        return;
    // The casts give the three addresses one common type, which the braced list needs.
    for (const void* field : {static_cast<const void*>(&record.pmin),
                              static_cast<const void*>(&record.psec),
                              static_cast<const void*>(&record.pms)}) {
        const int i = dialog->GetNumED(field);
        if (show)
            dialog->EDshow(i);
        else
            dialog->EDhide(i);
    }
    const int radio = dialog->GetNumRB(&record.lec_cyclique);
    if (show)
        dialog->RBshow(radio);
    else
        dialog->RBhide(radio);
}

void FBASE_TRAME::ShowPeriodFields() {
    ShowPeriod(true);
}

// Hiding also clears the period, so a frame that stops being cyclic keeps no leftover value; the
// dialog is then refreshed to show the zeros.
void FBASE_TRAME::HidePeriodFields() {
    ShowPeriod(false);
    record.pmin = 0;
    record.psec = 0;
    record.pms = 0;
    if (dialog != nullptr)
        dialog->s_to_box(0);
}

// Calls the virtual show and hide methods, so a derived form that overrides them is respected.
// EnableControls uses it to set the initial state.
void FBASE_TRAME::CyclicChanged() {
    if (record.cyclique == 1)
        ShowPeriodFields();
    else
        HidePeriodFields();
}

// Runs the checks in order and stops at the first failure, which shows its message and answers 0.
// With `interactive` at 1 the focus also moves to the control concerned, where there is one.
int FBASE_TRAME::Validate(int interactive) {
    // Read at the start, because the zone check at the end sets the context's flag to 0.
    const int mark = comContext != nullptr ? comContext->interactive : 0;
    auto refuse = [&](int message, int how, const void* focus) {
        ShowMessageId(message, how, dialog);
        if (focus != nullptr)
            FocusField(focus, interactive);
        return 0;
    };
    if (frameName[0] == '\0') {
        ShowMessageId(kMsgNoFrameName, interactive, dialog);
        // For a stored frame the emptied name is replaced by the one in the node, so the user
        // starts again from a valid name.
        if (editMode == 1)
            if (Etrame* frame = CurrentFrame())
                SetField(frameName, frame->eaName.c_str());
        if (interactive == 1 && nameCombo != nullptr) {
            nameCombo->SetText(frameName);
            nameCombo->SetFocus();
        }
        return 0;
    }
    if (record.idtype == -1) {
        ShowMessageId(kMsgNoFrameKind, interactive, dialog);
        if (interactive == 1 && kindCombo != nullptr)
            kindCombo->SetFocus();
        return 0;
    }
    if (editMode == 0 && zoneEdited == 0)
        return refuse(kMsgZoneNotEdited, interactive, record.libadrdeb);
    if (zoneToCheck == 0) {
        ShowMessageId(kMsgZoneToCheck, mark, dialog);
        return refuse(kMsgZoneToCheckHint, mark, nullptr);
    }
    // A frame that is neither cyclic nor read nor written would be declared
    // with no access mode.
    if (record.cyclique != 1 && record.lec != 1 && record.ecr != 1)
        return refuse(kMsgFrameNoAccess, mark, &record.lec);
    if (record.cyclique == 1) {
        // The cyclic direction must be among the allowed accesses: a cyclic read needs lec, a
        // cyclic write needs ecr.
        if ((record.lec_cyclique == 1 && record.lec != 1) ||
            (record.lec_cyclique == 0 && record.ecr != 1))
            return refuse(kMsgCyclicAccess, mark, nullptr);
        // The period is counted in 50 ms ticks, so the milliseconds go from 0 to 950 in steps of
        // 50: 250 passes, 275 is refused.
        if (record.pms < 0 || record.pms > 950 || record.pms % 50 != 0)
            return refuse(kMsgMillisecondsWrong, mark, &record.pms);
        // The ticks in 64 bits: a 16-bit cut would turn 65536 ticks into 0.
        const int64_t ms = static_cast<int64_t>(record.pmin) * 60000 +
                           static_cast<int64_t>(record.psec) * 1000 + record.pms;
        // One minute, 2 seconds and 500 ms make 62500 ms, which is 1250 ticks.
        const int64_t ticks = ms / 50;
        // Negative minutes or seconds are left to the next test, so this message is kept for a
        // period that really is zero.
        if (ticks <= 0 && record.pmin >= 0 && record.psec >= 0)
            return refuse(kMsgPeriodZero, mark, nullptr);
        // The node holds the ticks in 16 bits. The longest period is 65535 ticks, or 54 minutes,
        // 36 seconds and 750 ms.
        if (ticks > 65535 || record.pmin < 0 || record.psec < 0) {
            ShowMessageId(kMsgPeriodTooLong, mark, dialog);
            Etrame* frame = CurrentFrame();
            // The refused period is replaced by a valid one: the node's own for a stored frame,
            // one second otherwise.
            if (editMode == 1 && frame != nullptr) {
                SetPeriod(frame->periodTicks);
            } else {
                record.pmin = 0;
                record.psec = 1;
                record.pms = 0;
            }
            if (interactive == 1 && dialog != nullptr) {
                dialog->s_to_box(0);
                FocusField(&record.pmin, interactive);
            }
            return 0;
        }
    }
    if (editMode == 1 && zoneEdited == 0)
        if (Etrame* frame = CurrentFrame())
            if (record.lec != frame->readAccess || record.ecr != frame->writeAccess) {
                ShowMessageId(kMsgZoneToCheck, mark, dialog);
                return refuse(kMsgZoneToCheckHint, mark, record.libadrdeb);
            }
    if (!FitsUnquotedColumn(record.Spec_Att))
        return refuse(kMsgSpecAttRefused, mark, record.Spec_Att);
    // The zone check comes last, so the address form is consulted when the form's own rules
    // already hold.
    return CheckZone();
}

// Writes the record into the current frame and its link and memory descriptors, mirroring
// LoadFromNode. Does nothing without a frame, a network or a zone-type buffer.
void FBASE_TRAME::StoreToNode() {
    Etrame* frame = CurrentFrame();
    Eres* net = CurrentNetwork();
    if (frame == nullptr || net == nullptr || zoneTypeRecord == nullptr)
        return;
    // The level parameters go first because some of the same words are written again below from
    // the record, and those later values must win.
    StoreNumericParams();
    frame->trameDefRecord = *zoneTypeRecord;
    frame->netProtocol = net->protocol;
    frame->eqtTypeCode = EqtType();
    if (record.cyclique == 1) {
        const int64_t ms = static_cast<int64_t>(record.pmin) * 60000 +
                           static_cast<int64_t>(record.psec) * 1000 + record.pms;
        // The cut to 16 bits loses nothing as long as Validate has bounded the period to 65535
        // ticks.
        frame->periodTicks = static_cast<uint16_t>(ms / 50);
        frame->cyclic = 1;
        frame->cyclicMode = record.lec_cyclique == 1 ? 1 : 0;
    } else {
        frame->periodTicks = 0;
        frame->cyclicMode = 0;
        frame->cyclic = 0;
    }
    // The zone-21 start is loaded and checked as decimal: parsed so, whatever
    // the radix of the level parameters.
    uint32_t longStart = 0;
    if (LongZoneStart()) {
        char text[sizeof record.adrdeb];
        // Parsed from a copy, so the text in the record stays as it is.
        std::memcpy(text, record.adrdeb, sizeof text);
        const int parsed = ParseNumber(text, kRadixDecimal);
        // An unreadable or negative number gives a start of 0.
        longStart = parsed < 0 ? 0 : static_cast<uint32_t>(parsed);
        // The low half goes the way of an ordinary start, into zoneOffset; the high half goes into
        // specifiq further down. For 70000 these are 4464 and 1.
        zoneStart = longStart & 0xFFFF;
    }
    frame->readAccess = static_cast<uint16_t>(record.lec);
    frame->writeAccess = static_cast<uint16_t>(record.ecr);
    frame->prioritaire = static_cast<uint16_t>(record.prioritaire);
    frame->coding = static_cast<uint16_t>(record.codage_info);
    frame->zoneType = zoneType;
    frame->zoneOffset = static_cast<uint16_t>(zoneStart & 0xFFFF);
    const ZoneTypeFields zone = DecodeZoneType(*zoneTypeRecord);
    frame->kindName.Set(zone.prefix);
    frame->kindName2.Set(zone.prefix);
    frame->specifiq = static_cast<uint16_t>(record.db);
    frame->paraspe = static_cast<uint16_t>(record.db);
    frame->ucPointType = static_cast<uint8_t>(record.ucPointType);
    frame->ucSlotNumber = static_cast<uint8_t>(record.ucSlotNumber);
    frame->ucBlockNumber = static_cast<uint8_t>(record.ucBlockNumber);
    // Must follow the plain store of db: for both kinds of 32-bit start, specifiq holds the high
    // half instead.
    if (LongZoneStart())
        frame->specifiq = static_cast<uint16_t>(longStart >> 16);
    else if (EqtType() == 9 && net->protocol == 211)
        frame->specifiq = static_cast<uint16_t>(zoneStart >> 16);
    // The word niv2_1 has a different use in each of these protocols. For the others it keeps what
    // StoreNumericParams put there.
    if (net->protocol == 220)
        frame->niv2_1 = static_cast<uint16_t>(record.deporte);
    else if (net->protocol == 275)
        frame->niv2_1 = static_cast<uint16_t>(record.db);
    else if (net->protocol == 289)
        frame->niv2_1 = static_cast<uint16_t>(record.datanumber);
    // The link descriptor repeats the cyclic choice, and is reset when the frame is no longer
    // cyclic so that the two agree.
    if (Elien* link = frame->lienPtr) {
        if (record.cyclique == 1) {
            link->cyclicLink = 1;
            link->linkKind = 1;
            link->cyclicPriority = record.lec_cyclique == 1 ? 1 : 0;
        } else {
            link->cyclicLink = 0;
            link->cyclicPriority = 0;
            link->linkKind = 2;
        }
    }
    // The sizes come from the zone; the kind is not written here, since a new frame receives it
    // through InitFrameElement.
    if (Emem* memory = frame->memPtr) {
        memory->nbWords = static_cast<uint16_t>(zoneWords);
        memory->padBits = static_cast<uint16_t>(zoneFreeBits);
        memory->nbInfo = static_cast<uint16_t>(record.nbinfo);
    }
}

// Completes a newly created frame: links its descriptors, fills the node, then declares it to the
// managers. The element must already be the current frame, because StoreToNode and LoadLevelParams
// work on CurrentFrame() and not on the argument.
void FBASE_TRAME::StoreNewElement(Ecom& element) {
    auto* frame = dynamic_cast<Etrame*>(&element);
    if (frame == nullptr || comContext == nullptr || frame->lienPtr == nullptr ||
        frame->memPtr == nullptr)
        return;
    Eres* net = CurrentNetwork();
    Eeqt* eqt = CurrentEquipment();
    if (eqt != nullptr)
        eqt->eaNameNext = frame->eaName.c_str();
    if (LienMemLists* lists = comContext->lienMemLists) {
        lists->lienList->LinkEnd(frame->lienPtr);
        lists->memList->LinkEnd(frame->memPtr);
    }
    ::InitFrameElement(*frame, *frame->lienPtr, *frame->memPtr, frameName,
                       static_cast<uint16_t>(record.idtype), comContext->lastLienNumber);
    // The comment is the apply's, its quotes replaced: copying the record's
    // text again would put them back into a quoted column of the FRAME line.
    StoreToNode();
    CopyFrameTextParam(record.Spec_Att, net, frame);
    // Storing may have changed the words behind the level parameters, so their texts are read
    // again.
    LoadLevelParams();
    Eenv* env = comContext->cfgcom != nullptr ? comContext->cfgcom->curEnv : nullptr;
    const std::string fullName = FullName(env, net, eqt, frame);
    const int mode = FrameAccessMode(*frame);
    // A negative access mode means there is nothing to declare, and neither line is sent.
    // Otherwise both carry the link number, which is why this comes after InitFrameElement.
    if (mode >= 0) {
        SendToVariableManager(LineObj(fullName.c_str(), frame->lienPtr->lienNumber,
                                      static_cast<unsigned>(mode)));
        SendToManager(LineFrame(fullName.c_str(), frame->lienPtr->lienNumber));
    }
    NotifyEqtInterface(fullName.c_str(), frame, 3, 0);
    const uint16_t vars =
        CreateSysVarsFrame(net ? net->eaName.c_str() : "", eqt ? eqt->eaName.c_str() : "",
                           frame->eaName.c_str(), net ? net->attrText1.c_str() : "");
    // The result is a set of bits: 1 for the state variable and 2 for the word variable, so 3 sets
    // both marks.
    if (vars & 1)
        frame->hasStateVar = 1;
    if (vars & 2)
        frame->hasWord1Var = 1;
}

// Stores changes to an existing frame. Its descriptors are already linked, so unlike a new frame
// it is neither initialised nor declared here.
void FBASE_TRAME::StoreModifiedElement(Ecom& element) {
    auto* frame = dynamic_cast<Etrame*>(&element);
    if (frame == nullptr)
        return;
    StoreToNode();
    CopyFrameTextParam(record.Spec_Att, CurrentNetwork(), frame);
    LoadLevelParams();
}
