#include "config/equipment/feqt_ip.h"

#include <cstdio>
#include <iterator>

#include "config/editor/freslink.h"
#include "config/model/context/context.h"
#include "config/views/eqt/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using Row = FEQT_TABLE::Row;
using Bound = FEQT_TABLE::Bound;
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
    {.field = &R::adresse, .word = &E::adresse, .message = kMsgAddressByte},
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

// The bounds of the 3.123 forms: a refused field's edit is emptied and
// focused, interactive or not.
constexpr Bound Range(formkit::Field<R> field, int32_t low, int32_t high,
                      int message = kMsgAddressByte) {
    return {.field = field, .low = low, .high = high, .message = message, .policy = Policy::E};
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
    Range(&R::routage1, 1, kByte),
    Range(&R::routage2, 0, kByte),
    Range(&R::routage3, 0, kByte),
    Range(&R::routage4, 0, kByte),
    Range(&R::adresse, 0, kByte),
    Range(&R::routage5, 0, kByte),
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
    {.field = &R::adresse, .word = &E::adresse, .message = kMsgAddressByte},
};
// The IP address from its first octet 1, then the address; the last octet
// and the port close the list.
const Bound kSlotRackBounds[] = {
    Range(&R::tcpip_1, 1, kByte), Range(&R::tcpip_2, 0, kByte), Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte), Range(&R::tcpip_4, 0, kByte), Port(&R::noport),
};

// --- FEQT34 ---

const Row kUniqueIp[] = {
    {.field = &R::tcpip_1, .word = &E::niv2_1, .message = kMsgAddressByte},
    {.field = &R::tcpip_2, .word = &E::niv2_2, .message = kMsgAddressByte},
    {.field = &R::tcpip_3, .word = &E::niv2_3, .message = kMsgAddressByte},
    {.field = &R::tcpip_4, .word = &E::niv2_4, .message = kMsgAddressByte},
    {.field = &R::adresse, .word = &E::adresse},
};
const Bound kUniqueIpBounds[] = {
    Range(&R::tcpip_1, 0, kByte),
    Range(&R::tcpip_2, 0, kByte),
    Range(&R::tcpip_3, 0, kByte),
    Range(&R::tcpip_4, 0, kByte),
};
// The address edit is hidden; its label also labels the IP address and stays.
const formkit::HideRow<R> kHiddenAddress[] = {{.field = &R::adresse, .withLabel = false}};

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
    Range(&R::tcpip_1, 1, kByte), Range(&R::tcpip_2, 0, kByte), Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte), Range(&R::tcpip_4, 0, kByte), Port(&R::noport),
};

// --- FEQT36 ---

const Row kNode[] = {
    {.field = &R::adresse, .word = &E::adresse, .message = kMsgAddressOutOfRange},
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
    {.field = &R::adresse, .word = &E::adresse, .message = kMsgAddressByte},
};
// The address twice: above 255 before the port and the routes, 255 after them.
const Bound kRoutedIpBounds[] = {
    Range(&R::tcpip_1, 1, kByte), Range(&R::tcpip_2, 0, kByte), Range(&R::tcpip_3, 0, kByte),
    Range(&R::adresse, 0, kByte), Range(&R::noport, 1, 35565),  Range(&R::routage1, 0, 127),
    Range(&R::routage2, 0, 254),  Range(&R::routage3, 0, 127),  Range(&R::adresse, 0, 254),
};

} // namespace

// --- FEQT_TABLE ---

void FEQT_TABLE::SetDefaults() {
    FBASE_EQT::SetDefaults();
    formkit::Defaults(rows_, record);
}

formkit::Ui FEQT_TABLE::KitUi() const {
    BOX* box = dialog;
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    return {[box, interactive](int m) { ShowMessageId(m, interactive, box); },
            [this](const void* field) {
                if (Edit* edit = FieldEdit(field))
                    edit->SetFocus();
            },
            [box] {
                if (box != nullptr)
                    box->s_to_box(0);
            }};
}

int FEQT_TABLE::CheckStoredWords() {
    // Virtual or not: the words are stored either way.
    return formkit::WordsFit(rows_, record, KitUi()) ? 1 : 0;
}

int FEQT_TABLE::CheckProtocolFields() {
    if (variant.virtualShortcut && record.eqt_virtuel != 0)
        return 1;
    return CheckAddressRange() != 0 ? 1 : 0;
}

int FEQT_TABLE::CheckAddressRange() {
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    return formkit::Check(Bounds(), record, record, interactive, KitUi());
}

// --- FEQT29 ---

FEQT29::FEQT29() : FEQT_TABLE(kSecondConnection, kSecondConnectionBounds) {
    // Its dialog has no virtual check box: a virtual equipment is checked too.
    variant.virtualShortcut = false;
}

void FEQT29::CreateBox(CWnd* parent) {
    CreateBoxOf<B303U>(parent);
}

// --- FEQT32 ---

FEQT32::FEQT32() : FEQT_TABLE(kRoutes, kRoutesBounds) {}

void FEQT32::CreateBox(CWnd* parent) {
    CreateBoxOf<B303X>(parent);
}

// --- FEQT33 ---

FEQT33::FEQT33() : FEQT_TABLE(kSlotRack, kSlotRackBounds) {}

void FEQT33::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Y>(parent);
}

// --- FEQT34 ---

FEQT34::FEQT34() : FEQT_TABLE(kUniqueIp, kUniqueIpBounds) {}

void FEQT34::CreateBox(CWnd* parent) {
    CreateBoxOf<B303Z>(parent);
}

void FEQT34::EnableControls() {
    FBASE_EQT::EnableControls();
    formkit::ShowList<R>(kHiddenAddress, record, false,
                         {[this](const void* field, bool show, bool withLabel) {
                              ShowField(field, show, withLabel);
                          },
                          [this](int n, bool show) { ShowText(n, show); }});
}

int FEQT34::CheckAddressRange() {
    if (FEQT_TABLE::CheckAddressRange() == 0)
        return 0;
    // The four bytes against each real equipment's, the edited one passed
    // over; a clash clears nothing.
    const Eeqt* self = editMode != 0 ? CurrentEquipment() : nullptr;
    BaseLinkList* list = EquipmentList();
    for (EltList* e = list != nullptr ? list->GetFirst() : nullptr; e != nullptr;
         e = list->GetNext(e)) {
        const Eeqt* eqt = dynamic_cast<const Eeqt*>(e);
        if (eqt == nullptr || eqt == self || eqt->eqt_virtuel == 1)
            continue;
        if (eqt->niv2_1 == static_cast<uint16_t>(record.tcpip_1) &&
            eqt->niv2_2 == static_cast<uint16_t>(record.tcpip_2) &&
            eqt->niv2_3 == static_cast<uint16_t>(record.tcpip_3) &&
            eqt->niv2_4 == static_cast<uint16_t>(record.tcpip_4)) {
            ShowMessageId(kMsgAddressInUse, comContext != nullptr ? comContext->interactive : 0,
                          dialog);
            return 0;
        }
    }
    return 1;
}

// --- FEQT35 ---

FEQT35::FEQT35() : FEQT_TABLE(kWriteFlag, kWriteFlagBounds) {}

void FEQT35::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AA>(parent);
}

void FEQT35::LoadFromNode() {
    FEQT_TABLE::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        record.ecr_n = (eqt->eqtFlags & 1u) != 0 ? 1 : 0;
}

void FEQT35::StoreToNode() {
    FEQT_TABLE::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        eqt->eqtFlags = record.ecr_n == 1 ? 1 : 0;
}

// --- FEQT36 ---

FEQT36::FEQT36() : FEQT_TABLE(kNode, {}) {
    // Any type may be chosen: SelectType only reads it and lays out the address.
    variant.typeCheck = false;
}

void FEQT36::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AB>(parent);
}

void FEQT36::EnableControls() {
    FBASE_EQT::EnableControls();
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

std::span<const Bound> FEQT36::Bounds() const {
    const AddressLayout* layout = LayoutOf(TypeCode());
    return layout != nullptr ? layout->bounds : std::span<const Bound>{};
}

// --- FEQT37 ---

FEQT37::FEQT37() : FEQT_TABLE(kRoutedIp, kRoutedIpBounds) {}

void FEQT37::CreateBox(CWnd* parent) {
    CreateBoxOf<B303AC>(parent);
}
