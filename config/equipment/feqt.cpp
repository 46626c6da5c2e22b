/*
 * Fills the default equipment dialog from an element and writes it back, with forms that differ in
 * which element words hold their fields. Both loading and storing run the base step first and then
 * copy their own words, so the later copy wins. Checks return 1 to accept and 0 after a message.
 * The forms' own range checks also back the word checks made before storing, so a value too large
 * for a word is refused with the message the user already knows.
 */
#include "config/equipment/feqt.h"

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/cstring.h"

namespace {

constexpr uint16_t kProtocolOneEquipment = 225;
constexpr int kLabelIpLast = 10;
// The first label of the time-out edits, before the minutes' own.
constexpr int kLabelTimeoutHead = 13;

// Without a context the messages are shown with a flag of 0, so the checks can run before one
// exists.
int Interactive() {
    return comContext != nullptr ? comContext->interactive : 0;
}

} // namespace

// --- FEQT ---

void FEQT::CreateBox(CWnd* parent) {
    CreateBoxOf<B303>(parent);
}

void FEQT::EnableControls() {
    FBASE_EQT::EnableControls();
    // The call is virtual: for FEQT6 and FEQT8 it runs their own version, not the one below.
    ShowProtocolControls();
    // The specific text is for the two blank protocols only.
    const CString protocol(record.ft1);
    // The comparison ignores case, so "blank" and "BlankNG" count as well.
    const bool blank =
        protocol.CompareNoCase("BLANK") == 0 || protocol.CompareNoCase("BLANKNG") == 0;
    ShowField(record.Spec_Att, blank);
}

void FEQT::ShowProtocolControls() {
    ShowField(&record.adr_eqt_com, false);
    ShowField(&record.bridge, false);
    ShowField(&record.adrbridge, false);
    if (dialog != nullptr && Protocol() == kProtocolOneEquipment)
        dialog->AnimationGB("connexion", 0);
    HideIpFields();
}

// The edits are hidden with their labels left out, because the first label must survive for the
// address; the last label is then hidden by its number.
void FEQT::HideIpFields() {
    for (const int32_t* field :
         {&record.tcpip_1, &record.tcpip_2, &record.tcpip_3, &record.tcpip_4})
        ShowField(field, false, false);
    ShowText(kLabelIpLast, false);
}

// --- FEQT6 ---

FEQT6::FEQT6() {
    // Pointing the base at adr_eqt_com makes its address rules work on that field and leaves
    // record.adresse free for the second number.
    variant.addressField = &EqtRecord::adr_eqt_com;
    variant.todr = EqtVariant::Todr::kAlways;
    variant.storeDeltaTS = false;
    variant.loadDeltaTS = false;
    variant.loadSpecAtt = false;
}

void FEQT6::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    // Set after the base load, so that the field holds the second number whatever the base put
    // there.
    if (Eeqt* eqt = CurrentEquipment())
        record.adresse = eqt->niv2_1;
}

void FEQT6::StoreToNode() {
    FBASE_EQT::StoreToNode();
    // After the level texts: the record's number wins.
    if (Eeqt* eqt = CurrentEquipment())
        eqt->niv2_1 = static_cast<uint16_t>(record.adresse);
}

void FEQT6::EnableControls() {
    FEQT::EnableControls();
    ShowProtocolControls();
    // FEQT does this for one protocol number only; here a virtual equipment is enough.
    if (dialog != nullptr && record.eqt_virtuel == 1)
        dialog->AnimationGB("connexion", 0);
}

void FEQT6::ShowProtocolControls() {
    // Must come first: FEQT's version hides adr_eqt_com, which is this form's address and is shown
    // again just after.
    FEQT::ShowProtocolControls();
    ShowField(&record.adr_eqt_com, true);
    ShowText(kLabelTimeoutHead, false);
    for (const int32_t* field : {&record.tomin, &record.tosec, &record.toms})
        ShowField(field, false);
}

int FEQT6::CheckAddressRange() {
    // The base's range and station rules on adr_eqt_com; no uniqueness.
    if (FBASE_EQT::CheckAddressRange() == 0)
        return 0;
    return CheckSecondNumber();
}

int FEQT6::CheckSecondNumber() {
    const int32_t n = record.adresse;
    int message = 0;
    // 0 and 256 get the range message. 64 is within the range, so it reaches the second test and
    // gets the reserved message, while 65 passes both.
    if (n < 1 || n > 255)
        message = kMsgSecondNumberRange;
    else if (n == 64 || n == 128 || n == 192)
        message = kMsgSecondNumberReserved;
    if (message == 0)
        return 1;
    ShowMessageId(message, Interactive(), dialog);
    Eeqt* eqt = CurrentEquipment();
    // A refused number goes back to the one the element holds, or to 1 when there is no element.
    ResetField(record.adresse, eqt != nullptr ? eqt->niv2_1 : 1, 1);
    return 0;
}

int FEQT6::CheckStoredWords() {
    // niv2_1 takes the second number whether or not the equipment is virtual.
    if (FBASE_EQT::CheckStoredWords() == 0)
        return 0;
    // Only the fit in a word matters here: 300 passes, though the full check would refuse it.
    // 70000 would be cut to 4464 by the store, so it goes to the range check, which refuses it
    // with its message.
    return IsWord(record.adresse) ? 1 : CheckSecondNumber();
}

// --- FEQT8 ---

void FEQT8::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    SetTime(record.todrmin, record.todrsec, record.todrms, eqt->specifiq);
    record.bridge = eqt->paraspe;
    record.adrbridge = eqt->routage;
}

void FEQT8::StoreToNode() {
    FBASE_EQT::StoreToNode();
    // After the level texts: the record's words win.
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr)
        return;
    // TimeTicks joins the three parts that SetTime split on loading.
    eqt->specifiq = TimeTicks(record.todrmin, record.todrsec, record.todrms);
    eqt->paraspe = static_cast<uint16_t>(record.bridge);
    eqt->routage = static_cast<uint16_t>(record.adrbridge);
}

// Has to name the same word as LoadFromNode and StoreToNode: change the three together.
uint16_t FEQT8::StoredTodrTicks(const Eeqt& eqt) const {
    return eqt.specifiq;
}

void FEQT8::EnableControls() {
    FEQT::EnableControls();
    // The caption before the second delay's label.
    if (dialog != nullptr) {
        // The caption is the fixed text numbered just before the label, so label 14 gives caption
        // 13. A label of 0 or less means there is none to set.
        const int label = dialog->EDlabel(dialog->GetNumED(&record.todrmin));
        if (FixedText* caption = label > 0 ? dialog->FTwnd(label - 1) : nullptr) {
            char text[kMesBoxSize];
            caption->SetText(MesBox(kMsgTodrCaption, text));
        }
    }
    UpdateConnectionGroup();
}

// FEQT's version is deliberately not called, since it would hide the bridge fields this form
// needs.
void FEQT8::ShowProtocolControls() {
    ShowField(&record.adr_eqt_com, false);
    HideIpFields();
    UpdateAddressField();
}

int FEQT8::UpdateAddressField() {
    UpdateGatewayFields();
    return 1;
}

void FEQT8::UpdateGatewayFields() {
    const bool bridged = record.bridge == 1;
    ShowField(&record.adrbridge, bridged);
    if (bridged)
        return;
    // The hidden address is cleared in the record as well as in the edit; otherwise the old value
    // would still be stored in routage.
    record.adrbridge = 0;
    if (Edit* edit = FieldEdit(&record.adrbridge))
        edit->SetText("0");
}

int FEQT8::CheckAddressUnique() {
    // When an existing equipment is modified it is passed over, or it would clash with itself.
    const Eeqt* self = editMode == 1 ? CurrentEquipment() : nullptr;
    const uint16_t address = static_cast<uint16_t>(record.adresse);
    const Eeqt* clash = nullptr;
    // The key is the address together with the way to it. Address 5 without a bridge, address 5
    // behind bridge 2 and address 5 behind bridge 3 can exist side by side; two equipment with
    // address 5 behind bridge 2 cannot.
    if (record.bridge == 0) {
        clash = FindClash(EquipmentList(), address, true, self,
                          [](const Eeqt& e) { return e.paraspe == 0; });
    } else {
        const int32_t bridge = record.adrbridge;
        clash = FindClash(EquipmentList(), address, false, self, [bridge](const Eeqt& e) {
            return e.paraspe == 1 && e.routage == bridge;
        });
    }
    if (clash == nullptr)
        return 1;
    ShowMessageId(kMsgKeyInUse, Interactive(), dialog);
    Eeqt* eqt = CurrentEquipment();
    // Both halves of the key are put back, as either of them may have caused the clash.
    ResetField(record.adrbridge, eqt != nullptr ? eqt->routage : 0);
    ResetField(record.adresse, eqt != nullptr ? eqt->adresse : 0);
    return 0;
}

int FEQT8::CheckBridgeAddress() {
    // Tested with or without a bridge; UpdateGatewayFields leaves 0 when there is none, which
    // passes.
    if (record.adrbridge >= 0 && record.adrbridge <= 255)
        return 1;
    ShowMessageId(kMsgBridgeAddressRange, Interactive(), dialog);
    Eeqt* eqt = CurrentEquipment();
    ResetField(record.adrbridge, eqt != nullptr ? eqt->routage : 0);
    return 0;
}

int FEQT8::CheckAddressRange() {
    if (FBASE_EQT::CheckAddressRange() == 0 || CheckBridgeAddress() == 0)
        return 0;
    // Follows the bridge range check because the bridge address is part of the key compared.
    return CheckAddressUnique();
}

int FEQT8::CheckStoredWords() {
    // routage takes the bridge address whether or not the equipment is virtual.
    if (FBASE_EQT::CheckStoredWords() == 0)
        return 0;
    return IsWord(record.adrbridge) ? 1 : CheckBridgeAddress();
}

// --- FEQT12 ---

void FEQT12::CreateBox(CWnd* parent) {
    CreateBoxOf<B303>(parent);
}

void FEQT12::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    if (Eeqt* eqt = CurrentEquipment()) {
        // The address edit is hidden in this form, so the address is shown in the first IP edit.
        record.tcpip_1 = eqt->adresse;
        record.tcpip_4 = eqt->niv1_1;
    }
}

void FEQT12::StoreToNode() {
    FBASE_EQT::StoreToNode();
    // After the base and the level texts: these win.
    if (Eeqt* eqt = CurrentEquipment()) {
        // The digits are stored as typed, without conversion from octal: 17 is kept as decimal 17.
        eqt->adresse = static_cast<uint16_t>(record.tcpip_1);
        eqt->niv1_1 = static_cast<uint16_t>(record.tcpip_4);
    }
}

void FEQT12::ShowProtocolControls() {
    // The label is kept because it also serves tcpip_1, which stands in for the address.
    ShowField(&record.adresse, false, false);
    ShowField(&record.adr_eqt_com, false);
    ShowField(&record.bridge, false);
    ShowField(&record.adrbridge, false);
    ShowField(&record.tcpip_2, false, false);
    ShowField(&record.tcpip_3, false, false);
    // No column of protocol 231 keeps a specific text: its edit is hidden
    // with its label rather than left to take what the apply would drop.
    ShowField(record.Spec_Att, false);
}

int FEQT12::CheckProtocolFields() {
    // A virtual equipment skips the range rules, but CheckStoredWords still applies to it.
    if (record.eqt_virtuel != 0)
        return 1;
    return CheckAddressRange();
}

void FEQT12::EmptyAndFocus(const int32_t& field) {
    if (Edit* edit = FieldEdit(&field)) {
        edit->SetText("");
        edit->SetFocus();
    }
}

int FEQT12::CheckOctalAddress() {
    // Two octal digits; a negative value is no address either.
    const int32_t a = record.tcpip_1;
    // The limit of 77 bounds the tens digit and the remainder bounds the units: 17 and 70 pass, 18
    // fails on its units and 80 on the limit.
    if (a >= 0 && a <= 77 && a % 10 < 8)
        return 1;
    ShowMessageId(kMsgOctalAddress, Interactive(), dialog);
    EmptyAndFocus(record.tcpip_1);
    return 0;
}

int FEQT12::CheckNumber() {
    if (record.tcpip_4 >= 1 && record.tcpip_4 <= 8)
        return 1;
    ShowMessageId(kMsgNumber1To8, Interactive(), dialog);
    EmptyAndFocus(record.tcpip_4);
    return 0;
}

int FEQT12::CheckAddressRange() {
    // The address comes first and stops the check, so the user gets one message and one focused
    // edit at a time.
    if (CheckOctalAddress() == 0)
        return 0;
    return CheckNumber();
}

int FEQT12::CheckStoredWords() {
    // Both are stored as words, virtual or not.
    if (FBASE_EQT::CheckStoredWords() == 0)
        return 0;
    // A value outside a word is also outside 0 to 77, so this call refuses it and the number is
    // not looked at.
    if (!IsWord(record.tcpip_1))
        return CheckOctalAddress();
    return IsWord(record.tcpip_4) ? 1 : CheckNumber();
}
