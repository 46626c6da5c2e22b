#include "config/equipment/feqt_ipaddress.h"

#include "config/model/context/hostmessages.h"
#include "config/model/tree/names.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

// The type whose equipment have no gateway network.
constexpr uint16_t kTypeWithoutGatewayNetwork = 1;

// Both forms' rows; FEQT17 takes the first five, the address and the port.
// The first byte is the base's address and is kept in niv2_1 as well.
const MapRow kRows[] = {
    {.field = &EqtRecord::adresse, .word = &Eeqt::niv2_1, .message = kMsgAddressByte},
    {.field = &EqtRecord::tcpip_2, .word = &Eeqt::niv2_2, .message = kMsgAddressByte},
    {.field = &EqtRecord::tcpip_3, .word = &Eeqt::niv2_3, .message = kMsgAddressByte},
    {.field = &EqtRecord::tcpip_4, .word = &Eeqt::niv2_4, .message = kMsgAddressByte},
    {.field = &EqtRecord::noport, .word = &Eeqt::niv2_5, .message = kMsgPortRange},
    {.field = &EqtRecord::bridge, .word = &Eeqt::paraspe},
    {.field = &EqtRecord::adrbridge, .word = &Eeqt::routage, .message = kMsgAddressOutOfRange},
    {.field = &EqtRecord::netbridge, .word = &Eeqt::niv1_1}};
constexpr size_t kIpRowCount = 5;

// The bytes in order, then the port, each compared as typed.
const BoundsRow kIpBounds[] = {
    {.field = &EqtRecord::adresse, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &EqtRecord::tcpip_2, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &EqtRecord::tcpip_3, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &EqtRecord::tcpip_4, .high = 255, .message = kMsgAddressByte, .policy = Policy::E},
    {.field = &EqtRecord::noport, .high = 65535, .message = kMsgPortRange, .policy = Policy::E}};

// With a gateway only.
const BoundsRow kGatewayAddress[] = {{.field = &EqtRecord::adrbridge,
                                      .low = 1,
                                      .high = 64,
                                      .message = kMsgAddressOutOfRange,
                                      .policy = Policy::T,
                                      .text = "1"}};

const eqtkit::HideRow kGatewayNetwork[] = {{.field = &EqtRecord::netbridge}};

// FEQT17 keeps no gateway (its line does not even carry niv1_1, the gateway
// network): the gateway box and edits, with their labels, are hidden rather
// than left to take what the apply would drop.
const eqtkit::HideRow kGateway[] = {{.field = &EqtRecord::bridge},
                                    {.field = &EqtRecord::adrbridge},
                                    {.field = &EqtRecord::netbridge}};

const eqtkit::Descriptor kFeqt17 = {
    .map = std::span(kRows).first(kIpRowCount), .bounds = kIpBounds, .hide = kGateway};
// The address rule is the gateway's own (CheckAddressRange).
const eqtkit::Descriptor kFeqt15 = {.map = kRows, .bounds = kIpBounds, .addressRange = true};

} // namespace

// --- FEQT_IP ---

void FEQT_IP::CreateBox(CWnd* parent) {
    CreateBoxOf<B303H>(parent);
}

void FEQT_IP::EnableControls() {
    // Before the base takes the backups: the caption is then part of both, so
    // it neither counts as a change nor vanishes when the dialog is refreshed
    // from the record.
    ShowCaption();
    FEQT_KIT::EnableControls();
}

void FEQT_IP::ShowCaption() {
    char text[kMesBoxSize];
    SetField(record.ft3_H, MesBox(caption_, text));
    if (dialog == nullptr)
        return;
    if (FixedText* caption = dialog->TEwnd(dialog->GetNumTE(record.ft3_H)))
        caption->SetText(record.ft3_H);
}

// --- FEQT17 ---

FEQT17::FEQT17() : FEQT_IP(kFeqt17, kMsgCaptionIp) {}

// --- FEQT15 ---

FEQT15::FEQT15() : FEQT_IP(kFeqt15, kMsgCaptionGateway) {}

void FEQT15::EnableControls() {
    FEQT_IP::EnableControls();
    ShowGatewayNetwork();
    UpdateGatewayFields();
}

void FEQT15::SelectType() {
    FBASE_EQT::SelectType();
    ShowGatewayNetwork();
    if (TypeCode() != kTypeWithoutGatewayNetwork)
        UpdateGatewayFields();
}

void FEQT15::ShowGatewayNetwork() {
    ShowControls(kGatewayNetwork, TypeCode() != kTypeWithoutGatewayNetwork);
}

void FEQT15::UpdateGatewayFields() {
    Edit* address = FieldEdit(&record.adrbridge);
    Edit* network = FieldEdit(&record.netbridge);
    if (record.bridge == 1) {
        for (Edit* edit : {address, network})
            if (edit != nullptr)
                edit->Enable();
        // A gateway address is 1 to 64: an equipment that gets a gateway
        // starts at 1.
        if (record.adrbridge == 0) {
            record.adrbridge = 1;
            if (address != nullptr)
                address->SetText("1");
        }
        return;
    }
    record.adrbridge = 0;
    record.netbridge = 0;
    for (Edit* edit : {address, network})
        if (edit != nullptr) {
            edit->Disable();
            edit->SetText("0");
        }
}

int FEQT15::CheckStoredWords() {
    // A gateway address no word holds is refused as one outside 1 to 64.
    if (record.bridge == 1 && !IsWord(record.adrbridge))
        return CheckBounds(kGatewayAddress);
    return FEQT_IP::CheckStoredWords();
}

int FEQT15::CheckAddressRange() {
    // Equipment behind a gateway is not tested for uniqueness.
    if (record.bridge == 1)
        return CheckBounds(kGatewayAddress);
    return CheckIpAddressUnique();
}

int FEQT15::CheckIpAddressUnique() {
    const Eeqt* self = editMode == 1 ? CurrentEquipment() : nullptr;
    const EqtRecord& r = record;
    const Eeqt* clash = FindClash(EquipmentList(), true, self, [&r](const Eeqt& e) {
        return e.niv2_1 == static_cast<uint16_t>(r.adresse) &&
               e.niv2_2 == static_cast<uint16_t>(r.tcpip_2) &&
               e.niv2_3 == static_cast<uint16_t>(r.tcpip_3) &&
               e.niv2_4 == static_cast<uint16_t>(r.tcpip_4);
    });
    if (clash == nullptr)
        return 1;
    // The message only: no field is put back, no edit takes the focus.
    KitUi().message(kMsgAddressInUse);
    return 0;
}
