#include "config/equipment/feqt_address.h"

#include "config/model/context/hostmessages.h"
#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using eqtkit::BoundsRow;
using eqtkit::HideRow;
using eqtkit::KeyField;
using eqtkit::KeyRow;
using eqtkit::MapRow;
using formkit::Policy;

// What the forms store unlike the base: the second delay on every protocol,
// never deltaTS.
EqtVariant AddressVariant(EqtVariant::Generic generic,
                          int32_t EqtRecord::*addressField = &EqtRecord::adresse) {
    EqtVariant v;
    v.generic = generic;
    v.todr = EqtVariant::Todr::kAlways;
    v.storeDeltaTS = false;
    v.addressField = addressField;
    return v;
}

// B303C's fields, each hidden with its label by the forms that do not use it.
constexpr HideRow Hidden(int32_t EqtRecord::*field) {
    return {.field = field};
}

// --- FEQT3 ---

// The type code that has neither channel nor address.
constexpr uint16_t kTypeWithoutAddress = 1;

const MapRow kFeqt3Map[] = {
    {.field = &EqtRecord::nocarte, .word = &Eeqt::niv2_1, .def = 1},
    {.field = &EqtRecord::nocanal, .word = &Eeqt::niv2_2},
};
// The card, then (unless the type has no address) the channel.
const BoundsRow kFeqt3Bounds[] = {
    {.field = &EqtRecord::nocarte, .low = 1, .high = 8, .message = kMsgCardNumber1To8, .policy = Policy::R,
     .focus = true},
    {.field = &EqtRecord::nocanal, .low = 0, .high = 3, .message = kMsgChannel0To3, .policy = Policy::R,
     .focus = true},
};
const std::span<const BoundsRow> kFeqt3Card = std::span(kFeqt3Bounds).first(1);
const std::span<const BoundsRow> kFeqt3Channel = std::span(kFeqt3Bounds).subspan(1);
const HideRow kFeqt3Hide[] = {Hidden(&EqtRecord::driver), Hidden(&EqtRecord::reseau),
                              Hidden(&EqtRecord::station), Hidden(&EqtRecord::porte),
                              Hidden(&EqtRecord::module), Hidden(&EqtRecord::voie),
                              Hidden(&EqtRecord::noligne)};
// The channel and the address, shown only for a type with an address.
const HideRow kFeqt3Address[] = {Hidden(&EqtRecord::adresse), Hidden(&EqtRecord::nocanal)};
// The second delay, hidden always, with the fixed text before its labels.
const HideRow kFeqt3Todr[] = {{.field = &EqtRecord::todrmin, .fixedText = 4},
                              Hidden(&EqtRecord::todrsec), Hidden(&EqtRecord::todrms)};

const eqtkit::Descriptor kFeqt3{
    .variant = AddressVariant(EqtVariant::Generic::kNotWritten),
    .map = kFeqt3Map,
    .bounds = kFeqt3Bounds,
    .addressRange = true,
    .hide = kFeqt3Hide,
    .showAgain = true,
    .connectionOffWhenVirtual = true,
};

// --- FEQT10 ---

const MapRow kFeqt10Map[] = {
    {.field = &EqtRecord::driver, .word = &Eeqt::niv1_1, .def = 1},
    {.field = &EqtRecord::reseau, .word = &Eeqt::niv1_2},
    {.field = &EqtRecord::porte, .word = &Eeqt::niv1_3},
    {.field = &EqtRecord::module, .word = &Eeqt::niv1_4},
    {.field = &EqtRecord::voie, .word = &Eeqt::niv1_5},
};
const BoundsRow kFeqt10Bounds[] = {
    {.field = &EqtRecord::driver, .low = 1, .high = 2, .message = kMsgBoardCardCount, .policy = Policy::M},
};
const HideRow kFeqt10Hide[] = {Hidden(&EqtRecord::nocarte), Hidden(&EqtRecord::nocanal),
                               Hidden(&EqtRecord::adresse), Hidden(&EqtRecord::noligne)};

// The station is the address: the station flag compares it, once stored,
// with the network's station address.
const eqtkit::Descriptor kFeqt10{
    .variant = AddressVariant(EqtVariant::Generic::kFromStationAddress, &EqtRecord::station),
    .map = kFeqt10Map,
    .bounds = kFeqt10Bounds,
    .hide = kFeqt10Hide,
    .showAgain = true,
};

// --- FEQT13 ---

const MapRow kFeqt13Map[] = {
    {.field = &EqtRecord::noligne, .word = &Eeqt::niv2_1, .def = 1},
};
const BoundsRow kFeqt13Bounds[] = {
    {.field = &EqtRecord::noligne, .low = 1, .high = 4, .message = kMsgLineNumber, .policy = Policy::M},
    {.field = &EqtRecord::adresse, .low = 1, .high = 30, .message = kMsgAddress1To30, .policy = Policy::M},
};
const HideRow kFeqt13Hide[] = {Hidden(&EqtRecord::nocarte), Hidden(&EqtRecord::nocanal),
                               Hidden(&EqtRecord::driver),  Hidden(&EqtRecord::reseau),
                               Hidden(&EqtRecord::station), Hidden(&EqtRecord::porte),
                               Hidden(&EqtRecord::module),  Hidden(&EqtRecord::voie)};

const eqtkit::Descriptor kFeqt13{
    .variant = AddressVariant(EqtVariant::Generic::kFromStationAddress),
    .map = kFeqt13Map,
    .bounds = kFeqt13Bounds,
    .hide = kFeqt13Hide,
    .showAgain = true,
};

// --- FEQT14 ---

const MapRow kFeqt14Map[] = {
    {.field = &EqtRecord::NetworkAddr, .word = &Eeqt::niv2_1},
    {.field = &EqtRecord::UnitAddr, .word = &Eeqt::niv2_2},
};
const BoundsRow kFeqt14Bounds[] = {
    {.field = &EqtRecord::NetworkAddr, .low = 0, .high = 2, .message = kMsgNetworkAddr,
     .policy = Policy::R, .focus = true},
    {.field = &EqtRecord::UnitAddr, .low = 0, .high = 256, .message = kMsgUnitAddr, .policy = Policy::R,
     .focus = true},
};
// After a clash a new equipment gets address 1 and both other parts 0.
const KeyField kFeqt14Triple[] = {{&EqtRecord::adresse, &Eeqt::adresse, 1},
                                  {&EqtRecord::NetworkAddr, &Eeqt::niv2_1, 0},
                                  {&EqtRecord::UnitAddr, &Eeqt::niv2_2, 0}};
const KeyRow kFeqt14Key{.fields = kFeqt14Triple,
                        .message = kMsgAddressTripleInUse,
                        .skipVirtual = true,
                        .focus = &EqtRecord::NetworkAddr};

const eqtkit::Descriptor kFeqt14{
    .variant = AddressVariant(EqtVariant::Generic::kNotWritten),
    .map = kFeqt14Map,
    .bounds = kFeqt14Bounds,
    .addressRange = true,
    .key = &kFeqt14Key,
    .connectionOffWhenVirtual = true,
};

} // namespace

// --- FEQT3 ---

FEQT3::FEQT3() : FEQT_KIT(kFeqt3) {}

void FEQT3::CreateBox(CWnd* parent) {
    CreateBoxOf<B303C>(parent);
}

bool FEQT3::WithoutAddress() const {
    return TypeCode() == kTypeWithoutAddress;
}

void FEQT3::ShowProtocolControls() {
    UpdateAddressField();
    FEQT_KIT::ShowProtocolControls();
}

// Shows the channel and the address by the type, hides the second delay; the
// address edit stays enabled and never takes the station address.
int FEQT3::UpdateAddressField() {
    ShowControls(kFeqt3Address, !WithoutAddress());
    ShowControls(kFeqt3Todr, false);
    return 1;
}

int FEQT3::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    if (CheckBounds(kFeqt3Card) != 1)
        return 0;
    if (WithoutAddress())
        return 1;
    if (CheckBounds(kFeqt3Channel) != 1)
        return 0;
    return CheckAddressRange();
}

// A type without address stores neither channel nor address: only the card
// is a word to check.
int FEQT3::CheckStoredWords() {
    if (WithoutAddress())
        return IsWord(record.nocarte) ? 1 : CheckBounds(kFeqt3Card);
    return FEQT_KIT::CheckStoredWords();
}

void FEQT3::StoreToNode() {
    FEQT_KIT::StoreToNode();
    Eeqt* eqt = CurrentEquipment();
    if (eqt == nullptr || typeDef == nullptr || !WithoutAddress())
        return;
    eqt->niv2_2 = 0;
    eqt->adresse = 0;
}

// --- FEQT10, FEQT13, FEQT14 ---

FEQT10::FEQT10() : FEQT_KIT(kFeqt10) {}

void FEQT10::CreateBox(CWnd* parent) {
    CreateBoxOf<B303C>(parent);
}

FEQT13::FEQT13() : FEQT_KIT(kFeqt13) {}

void FEQT13::CreateBox(CWnd* parent) {
    CreateBoxOf<B303C>(parent);
}

FEQT14::FEQT14() : FEQT_KIT(kFeqt14) {}

void FEQT14::CreateBox(CWnd* parent) {
    CreateBoxOf<B303G>(parent);
}
