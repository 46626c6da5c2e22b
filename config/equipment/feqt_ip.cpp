#include "config/equipment/feqt_ip.h"

#include <cstdio>
#include <span>

#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/context/context.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using Row = eqtkit::MapRow;
using Bound = eqtkit::BoundsRow;
using formkit::Policy;
using R = EqtRecord;
using E = Eeqt;

constexpr int32_t kByte = 255;
constexpr int32_t kWord = 65535;

// --- FEQT29 ---

// The octets in check order: the first address, then the second connection.
const Row kSecondConnection[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::wCnx2_TCP1, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::wCnx2_TCP2, .word = &E::niv2_5, .message = kMsgAddressByte},
    {.field = &R::wCnx2_TCP3, .word = &E::eqtParam11, .message = kMsgAddressByte},
    {.field = &R::wCnx2_TCP4, .word = &E::eqtParam12, .message = kMsgAddressByte},
};

// A refused octet's edit shows "0" and takes the focus.
constexpr Bound Octet(formkit::Field<R> field) {
    return {.field = field,
            .low = 0,
            .high = kByte,
            .message = kMsgAddressByte,
            .policy = Policy::T,
            .text = "0"};
}
const Bound kSecondConnectionBounds[] = {
    Octet(&R::tcpip_1),    Octet(&R::tcpip_2),    Octet(&R::tcpip_3),    Octet(&R::adresse),
    Octet(&R::wCnx2_TCP1), Octet(&R::wCnx2_TCP2), Octet(&R::wCnx2_TCP3), Octet(&R::wCnx2_TCP4),
};

// The bounds of FEQT32 to FEQT37: a refused field's edit is emptied and
// focused, interactive or not.
constexpr Bound Range(formkit::Field<R> field, int32_t low, int32_t high,
                      int message = kMsgAddressByte) {
    return {.field = field, .low = low, .high = high, .message = message, .policy = Policy::E};
}
// An IP address's first octet, from 1.
constexpr Bound FirstOctet(formkit::Field<R> field) {
    return Range(field, 1, kByte, kMsgAddressByteFrom1);
}
// A port: any 16-bit value.
constexpr Bound Port(formkit::Field<R> field) {
    return Range(field, 0, kWord, kMsgPortRange);
}

// --- FEQT32 ---

const Row kRoutes[] = {
    {.field = &R::routage1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::routage2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::routage3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::routage4, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::adresse, .word = &E::niv2_5, .message = kMsgAddressByte},
    {.field = &R::routage5, .word = &E::hasConnOptions, .message = kMsgAddressByte},
    {.field = &R::noport, .word = &E::eqtFlags, .def = 801, .message = kMsgPortRange},
};
const Bound kRoutesBounds[] = {
    Range(&R::routage1, 1, kByte, kMsgFirstRouteFrom1),
    Range(&R::routage2, 0, kByte, kMsgRouteTo255),
    Range(&R::routage3, 0, kByte, kMsgRouteTo255),
    Range(&R::routage4, 0, kByte, kMsgRouteTo255),
    Range(&R::adresse, 0, kByte),
    Range(&R::routage5, 0, kByte, kMsgRouteTo255),
    Port(&R::noport),
};

// --- FEQT33 ---

const Row kSlotRack[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::tcpip_4, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::noport, .word = &E::niv2_5, .def = 1099, .message = kMsgPortRange},
    {.field = &R::wReconnectPeriod, .word = &E::hasConnOptions, .def = 10},
    {.field = &R::noslot, .word = &E::eqtFlags},
    {.field = &R::norack, .word = &E::extraFlags},
};
// The IP address from its first octet 1, then the address; the last octet
// and the port close the list.
const Bound kSlotRackBounds[] = {
    FirstOctet(&R::tcpip_1), Range(&R::tcpip_2, 0, kByte), Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte), Range(&R::tcpip_4, 0, kByte), Port(&R::noport),
};

// --- FEQT34 ---

const Row kUniqueIp[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::tcpip_4, .word = &E::niv2_4, .message = kMsgAddressByte},
};
const Bound kUniqueIpBounds[] = {
    Range(&R::tcpip_1, 0, kByte),
    Range(&R::tcpip_2, 0, kByte),
    Range(&R::tcpip_3, 0, kByte),
    Range(&R::tcpip_4, 0, kByte),
};
// The address edit is hidden; its label also labels the IP address and stays.
const eqtkit::HideRow kHiddenAddress[] = {{.field = &R::adresse, .withLabel = false}};

// --- FEQT35 ---

// ecr_n is no row: its word keeps it in bit 0 alone.
const Row kWriteFlag[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::tcpip_4, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::noport, .word = &E::niv2_5, .def = 502, .message = kMsgPortRange},
    {.field = &R::adresse, .word = &E::adresse, .def = 1, .message = kMsgAddressByte},
    {.field = &R::wReconnectPeriod, .word = &E::extraFlags, .def = 10},
};
const Bound kWriteFlagBounds[] = {
    FirstOctet(&R::tcpip_1), Range(&R::tcpip_2, 0, kByte), Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte), Range(&R::tcpip_4, 0, kByte), Port(&R::noport),
};

// --- FEQT36 ---

const Row kNode[] = {
    {.field = &R::voie, .word = &E::niv2_1, .message = kMsgAddressOutOfRange},
    {.field = &R::UnitAddr, .word = &E::niv2_2, .message = kMsgAddressOutOfRange},
    {.field = &R::SubAddress, .word = &E::niv2_3, .message = kMsgAddressOutOfRange},
};
const Bound kPlainAddressBounds[] = {
    Range(&R::adresse, 1, kWord, kMsgAddressOutOfRange),
};
const Bound kNodeBounds[] = {
    Range(&R::adresse, 1, kByte, kMsgAddressOutOfRange),
    Range(&R::voie, 0, kByte, kMsgAddressOutOfRange),
    Range(&R::UnitAddr, 0, kByte, kMsgAddressOutOfRange),
    Range(&R::SubAddress, 0, kByte, kMsgAddressOutOfRange),
};

// What a type code makes of the address and its three sub-fields.
enum class SubFields { kShown, kHidden, kDisabled };
struct AddressLayout {
    uint16_t typeCode;
    const char* caption;
    bool addressDisabled;
    SubFields subFields;
    std::span<const Bound> bounds;
};
const AddressLayout kLayouts[] = {
    {11, "Node", false, SubFields::kShown, kNodeBounds},
    {12, "Address", false, SubFields::kHidden, kNodeBounds},
    {13, "Address", false, SubFields::kHidden, kPlainAddressBounds},
    {14, "Address", false, SubFields::kHidden, kNodeBounds},
    {15, "Address", false, SubFields::kHidden, kNodeBounds},
    {16, "Node", true, SubFields::kDisabled, {}},
};

const AddressLayout* LayoutOf(uint16_t typeCode) {
    for (const AddressLayout& layout : kLayouts)
        if (layout.typeCode == typeCode)
            return &layout;
    return nullptr;
}

// --- FEQT37 ---

const Row kRoutedIp[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::tcpip_4, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::noport, .word = &E::niv2_5, .def = 9600, .message = kMsgAddressByte},
    {.field = &R::wReconnectPeriod, .word = &E::eqtFlags, .def = 10},
    {.field = &R::routage1, .word = &E::niv1_1, .message = kMsgAddressByte},
    {.field = &R::routage2, .word = &E::niv1_2, .message = kMsgAddressByte},
    {.field = &R::routage3, .word = &E::niv1_3, .message = kMsgAddressByte},
};
// The address twice: above 255 before the port and the routes, 255 after them.
// The fourth octet is held to a byte as the other three are.
const Bound kRoutedIpBounds[] = {
    FirstOctet(&R::tcpip_1),
    Range(&R::tcpip_2, 0, kByte),
    Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte),
    Range(&R::tcpip_4, 0, kByte),
    Range(&R::noport, 1, 35565, kMsgPortTo35565),
    Range(&R::routage1, 0, 127, kMsgRouteTo127),
    Range(&R::routage2, 0, 254, kMsgRouteTo254),
    Range(&R::routage3, 0, 127, kMsgRouteTo127),
    Range(&R::adresse, 0, 254, kMsgAddressTo254),
};

// The four bytes that no two real equipment of a network may share.
const eqtkit::KeyField kIpKey[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1},
    {.field = &R::tcpip_2, .word = &E::niv2_2},
    {.field = &R::tcpip_3, .word = &E::niv2_3},
    {.field = &R::tcpip_4, .word = &E::niv2_4},
};
// A clash clears nothing.
const eqtkit::KeyRow kIpKeyRow{.fields = kIpKey, .message = kMsgAddressInUse, .reset = false};

// The forms' descriptors. The base loads and stores the address field; a row
// lists it only for a default or a second word.
eqtkit::Descriptor Described(std::span<const Row> map, std::span<const Bound> bounds) {
    eqtkit::Descriptor d;
    d.map = map;
    d.bounds = bounds;
    return d;
}

const eqtkit::Descriptor kSecondConnectionForm = [] {
    eqtkit::Descriptor d = Described(kSecondConnection, kSecondConnectionBounds);
    // Its dialog has no virtual check box: a virtual equipment is checked too.
    d.variant.virtualShortcut = false;
    return d;
}();
const eqtkit::Descriptor kRoutesForm = Described(kRoutes, kRoutesBounds);
const eqtkit::Descriptor kSlotRackForm = Described(kSlotRack, kSlotRackBounds);
const eqtkit::Descriptor kUniqueIpForm = [] {
    eqtkit::Descriptor d = Described(kUniqueIp, kUniqueIpBounds);
    d.hide = kHiddenAddress;
    // Hidden after the base's EnableControls too, virtual or not.
    d.showAgain = true;
    return d;
}();
const eqtkit::Descriptor kWriteFlagForm = Described(kWriteFlag, kWriteFlagBounds);
const eqtkit::Descriptor kNodeForm = [] {
    eqtkit::Descriptor d = Described(kNode, {});
    // Any type may be chosen: SelectType only reads it and lays out the address.
    d.variant.typeCheck = false;
    return d;
}();
const eqtkit::Descriptor kRoutedIpForm = Described(kRoutedIp, kRoutedIpBounds);

} // namespace

// --- FEQT29 ---

FEQT29::FEQT29() : FEQT_KIT(kSecondConnectionForm) {}

void FEQT29::CreateBox(CWnd* parent) {
    CreateBoxOf<B303U>(parent);
}

// --- FEQT32 ---

FEQT32::FEQT32() : FEQT_KIT(kRoutesForm) {}

void FEQT32::CreateBox(CWnd* parent) {
    CreateBoxOf<B303X>(parent);
}

// --- FEQT33 ---

FEQT33::FEQT33() : FEQT_KIT(kSlotRackForm) {}

void FEQT33::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Y>(parent);
}

// --- FEQT34 ---

FEQT34::FEQT34() : FEQT_KIT(kUniqueIpForm) {}

void FEQT34::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Z>(parent);
}

int FEQT34::CheckProtocolFields() {
    if (FEQT_KIT::CheckProtocolFields() == 0)
        return 0;
    if (record.eqt_virtuel != 0)
        return 1;
    // The edited equipment is passed over and the scan goes on past it.
    return CheckKey(kIpKeyRow);
}

// --- FEQT35 ---

FEQT35::FEQT35() : FEQT_KIT(kWriteFlagForm) {}

void FEQT35::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AA>(parent);
}

void FEQT35::LoadFromNode() {
    FEQT_KIT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        record.ecr_n = (eqt->eqtFlags & 1u) != 0 ? 1 : 0;
}

void FEQT35::StoreToNode() {
    FEQT_KIT::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        eqt->eqtFlags = record.ecr_n == 1 ? 1 : 0;
}

// --- FEQT36 ---

FEQT36::FEQT36() : FEQT_KIT(kNodeForm) {}

void FEQT36::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AB>(parent);
}

void FEQT36::EnableControls() {
    FEQT_KIT::EnableControls();
    UpdateAddressField();
}

int FEQT36::UpdateAddressField() {
    const AddressLayout* layout = LayoutOf(TypeCode());
    if (layout == nullptr || dialog == nullptr)
        return 1;
    // The caption is the record's text too, so that a refresh from the record
    // keeps it; the type combo is filled before the backups are taken, so it
    // never counts as a change.
    std::snprintf(record.Spec_Att, sizeof record.Spec_Att, "%s", layout->caption);
    if (FixedText* caption = dialog->TEwnd(dialog->GetNumTE(record.Spec_Att))) {
        caption->SetText(record.Spec_Att);
        caption->Show();
    }
    const int address = dialog->GetNumED(&record.adresse);
    if (layout->addressDisabled)
        dialog->EDdisable(address);
    else
        dialog->EDshow(address);
    for (const int32_t* field : {&record.voie, &record.UnitAddr, &record.SubAddress}) {
        const int e = dialog->GetNumED(field);
        switch (layout->subFields) {
        case SubFields::kShown:
            ShowField(field, true);
            break;
        case SubFields::kHidden:
            ShowField(field, false);
            break;
        case SubFields::kDisabled:
            dialog->EDdisable(e);
            ShowText(dialog->EDlabel(e), true);
            break;
        }
    }
    return 1;
}

int FEQT36::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    const AddressLayout* layout = LayoutOf(TypeCode());
    return layout != nullptr ? CheckBounds(layout->bounds) : 1;
}

// --- FEQT37 ---

FEQT37::FEQT37() : FEQT_KIT(kRoutedIpForm) {}

void FEQT37::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AC>(parent);
}
