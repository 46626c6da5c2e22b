#include "config/equipment/feqt_datatable.h"

#include "config/model/context/hostmessages.h"
#include "config/views/equipment/eqtdialogs.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::MapRow;
using formkit::Policy;

// The equipment a network of this protocol holds at most.
constexpr int kMaxEquipment = 32;

constexpr uint16_t kTableDefault = 65000;
constexpr uint16_t kPortDefault = 502;
constexpr uint16_t kMemoryStateDefault = 1;
constexpr uint16_t kWatchdogDefault = 60;

const MapRow kRows[] = {{.field = &EqtRecord::CoilStatus,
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
                        {.field = &EqtRecord::noport,
                         .word = &Eeqt::niv2_5,
                         .def = kPortDefault,
                         .message = kMsgPortRange},
                        {.field = &EqtRecord::InitialMemoryState,
                         .word = &Eeqt::hasConnOptions,
                         .def = kMemoryStateDefault},
                        {.field = &EqtRecord::TCPWatchDog,
                         .word = &Eeqt::extraFlags,
                         .def = kWatchdogDefault,
                         .message = kMsgWatchdogRange}};

// In this order, each compared as typed; a refused field is emptied.
const BoundsRow kBounds[] = {
    {.field = &EqtRecord::noport, .high = 65535, .message = kMsgPortRange, .policy = Policy::E},
    {.field = &EqtRecord::CoilStatus,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::InputStatus,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::HoldingRegister,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::InputRegister,
     .high = 65000,
     .message = kMsgTableRange,
     .policy = Policy::E},
    {.field = &EqtRecord::TCPWatchDog,
     .high = 3600,
     .message = kMsgWatchdogRange,
     .policy = Policy::E},
    // The pre-check keeps the address within a word: only 0 is refused here.
    {.field = &EqtRecord::adresse,
     .low = 1,
     .high = 65535,
     .message = kMsgAddressZero,
     .policy = Policy::E}};

// A new element's words, before the store writes the record's over them.
const eqtkit::NodeDefault kNodeDefaults[] = {
    {&Eeqt::niv2_1, kTableDefault},       {&Eeqt::niv2_2, kTableDefault},
    {&Eeqt::niv2_3, kTableDefault},       {&Eeqt::niv2_4, kTableDefault},
    {&Eeqt::niv2_5, kPortDefault},        {&Eeqt::hasConnOptions, kMemoryStateDefault},
    {&Eeqt::extraFlags, kWatchdogDefault}};

// The address rule is the pair and the count (CheckAddressRange).
const eqtkit::Descriptor kFeqt18 = {
    .map = kRows, .bounds = kBounds, .addressRange = true, .nodeDefaults = kNodeDefaults};

} // namespace

FEQT18::FEQT18() : FEQT_KIT(kFeqt18) {}

void FEQT18::CreateBox(CWnd* parent) {
    CreateBoxOf<B303J>(parent);
}

int FEQT18::CheckAddressRange() {
    if (CheckAddressPortUnique() == 0)
        return 0;
    // A new equipment is not in the list yet: the list holds the others.
    BaseLinkList* list = EquipmentList();
    if (editMode == 0 && list != nullptr && list->GetNb() >= kMaxEquipment) {
        KitUi().message(kMsgNetworkFull);
        return 0;
    }
    return 1;
}

int FEQT18::CheckAddressPortUnique() {
    // After New the editor still holds the equipment shown before: only a
    // modified equipment is passed over. Virtual equipment count.
    const Eeqt* self = editMode == 1 ? CurrentEquipment() : nullptr;
    const uint16_t address = static_cast<uint16_t>(record.adresse);
    const uint16_t port = static_cast<uint16_t>(record.noport);
    if (FindClash(EquipmentList(), false, self, [address, port](const Eeqt& e) {
            return e.adresse == address && e.niv2_5 == port;
        }) == nullptr)
        return 1;
    // The address is emptied and takes the focus, interactive or not.
    const formkit::Ui ui = KitUi();
    ui.message(kMsgAddressInUse);
    record.adresse = 0;
    ui.refresh();
    ui.focus(&record.adresse);
    return 0;
}
