#include "config/equipment/feqt_datatable.h"

#include "config/editor/formkit.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "config/views/eqt/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using Row = formkit::MapRow<EqtRecord, Eeqt>;
using Bounds = formkit::BoundsRow<EqtRecord>;
using formkit::Policy;

constexpr int kMsgPortRange = 10700;
constexpr int kMsgTableRange = 10702;
constexpr int kMsgAddressZero = 10712;
constexpr int kMsgNetworkFull = 10714;
constexpr int kMsgWatchdogRange = 10716;
// The equipment a network of this protocol holds at most.
constexpr int kMaxEquipment = 32;

constexpr int32_t kTableDefault = 65000;
constexpr int32_t kPortDefault = 502;
constexpr int32_t kMemoryStateDefault = 1;
constexpr int32_t kWatchdogDefault = 60;

const Row kRows[] = {
    {.field = &EqtRecord::CoilStatus,
     .word = &Eeqt::niv2_1,
     .def = kTableDefault,
     .message = kMsgTableRange},
    {.field = &EqtRecord::InputStatus,
     .word = &Eeqt::niv2_2,
     .def = kTableDefault,
     .message = kMsgTableRange},
    {.field = &EqtRecord::HoldingRegister,
     .word = &Eeqt::niv2_3,
     .def = kTableDefault,
     .message = kMsgTableRange},
    {.field = &EqtRecord::InputRegister,
     .word = &Eeqt::niv2_4,
     .def = kTableDefault,
     .message = kMsgTableRange},
    {.field = &EqtRecord::noport, .word = &Eeqt::niv2_5, .def = kPortDefault, .message = kMsgPortRange},
    {.field = &EqtRecord::InitialMemoryState, .word = &Eeqt::hasConnOptions, .def = kMemoryStateDefault},
    {.field = &EqtRecord::TCPWatchDog,
     .word = &Eeqt::extraFlags,
     .def = kWatchdogDefault,
     .message = kMsgWatchdogRange}};

// In this order; each compared as typed, before its cut to a word.
const Bounds kBounds[] = {
    {.field = &EqtRecord::noport, .high = 65535, .message = kMsgPortRange, .policy = Policy::E},
    {.field = &EqtRecord::CoilStatus, .high = 65000, .message = kMsgTableRange, .policy = Policy::E},
    {.field = &EqtRecord::InputStatus, .high = 65000, .message = kMsgTableRange, .policy = Policy::E},
    {.field = &EqtRecord::HoldingRegister,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::InputRegister,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::TCPWatchDog, .high = 3600, .message = kMsgWatchdogRange, .policy = Policy::E},
    // The base keeps the address within a word; only 0 is refused here.
    {.field = &EqtRecord::adresse,
     .low = 1,
     .high = 65535,
     .message = kMsgAddressZero,
     .policy = Policy::E}};

const formkit::NodeDefault<Eeqt> kNodeDefaults[] = {
    {&Eeqt::niv2_1, kTableDefault},         {&Eeqt::niv2_2, kTableDefault},
    {&Eeqt::niv2_3, kTableDefault},         {&Eeqt::niv2_4, kTableDefault},
    {&Eeqt::niv2_5, kPortDefault},          {&Eeqt::hasConnOptions, kMemoryStateDefault},
    {&Eeqt::extraFlags, kWatchdogDefault}};

int Interactive() {
    return comContext != nullptr ? comContext->interactive : 0;
}

} // namespace

void FEQT18::CreateBox(CWnd* parent) {
    CreateBoxOf<B303J>(parent);
}

void FEQT18::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        formkit::Load<EqtRecord, Eeqt>(kRows, record, *eqt);
}

void FEQT18::SetDefaults() {
    FBASE_EQT::SetDefaults();
    formkit::Defaults<EqtRecord, Eeqt>(kRows, record);
}

void FEQT18::SetNodeDefaults() {
    FBASE_EQT::SetNodeDefaults();
    if (Eeqt* eqt = CurrentEquipment())
        formkit::ApplyNodeDefaults<Eeqt>(kNodeDefaults, *eqt);
}

void FEQT18::StoreToNode() {
    FBASE_EQT::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        formkit::Store<EqtRecord, Eeqt>(kRows, record, *eqt);
}

formkit::Ui FEQT18::KitUi() {
    BOX* box = dialog;
    return {[box](int m) { ShowMessageId(m, Interactive(), box); },
            [this](const void* field) {
                if (Edit* edit = FieldEdit(field))
                    edit->SetFocus();
            },
            [box] {
                if (box != nullptr)
                    box->s_to_box(0);
            }};
}

int FEQT18::CheckStoredWords() {
    for (const Bounds& row : kBounds)
        if (!IsWord(record.*row.field.number))
            return formkit::Check<EqtRecord>(std::span(&row, 1), record, record, Interactive(),
                                             KitUi());
    if (!formkit::WordsFit<EqtRecord, Eeqt>(kRows, record, KitUi()))
        return 0;
    return FBASE_EQT::CheckStoredWords();
}

int FEQT18::CheckAddressRange() {
    if (formkit::Check<EqtRecord>(kBounds, record, record, Interactive(), KitUi()) == 0 ||
        CheckAddressPortUnique() == 0)
        return 0;
    // A new equipment is not in the list yet: the list holds the others.
    BaseLinkList* list = EquipmentList();
    if (editMode == 0 && list != nullptr && list->GetNb() >= kMaxEquipment) {
        ShowMessageId(kMsgNetworkFull, Interactive(), dialog);
        return 0;
    }
    return 1;
}

int FEQT18::CheckAddressPortUnique() {
    // After New the editor still holds the equipment shown before: only a
    // modified equipment is passed over.
    const Eeqt* self = editMode == 1 ? CurrentEquipment() : nullptr;
    const uint16_t port = static_cast<uint16_t>(record.noport);
    if (FindClash(EquipmentList(), static_cast<uint16_t>(record.adresse), false, self,
                  [port](const Eeqt& e) { return e.niv2_5 == port; }) == nullptr)
        return 1;
    ShowMessageId(kMsgAddressInUse, Interactive(), dialog);
    record.adresse = 0;
    if (dialog != nullptr)
        dialog->s_to_box(0);
    if (Edit* edit = FieldEdit(&record.adresse))
        edit->SetFocus();
    return 0;
}
