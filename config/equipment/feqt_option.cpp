#include "config/equipment/feqt_option.h"

#include "config/views/eqt/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

using OptionRow = FEQT_OPTION::OptionRow;

const OptionRow kAlarmList[] = {{.field = &EqtRecord::listalarm, .word = &Eeqt::niv2_1}};
const OptionRow kEcrN[] = {{.field = &EqtRecord::ecr_n, .word = &Eeqt::niv2_3}};

// The PC address on which the alarm-list option is offered.
constexpr uint16_t kAlarmListPcAddress = 32;
// A new FEQT4 equipment's second delay, in milliseconds.
constexpr int32_t kDefaultTodrMs = 150;

} // namespace

// --- FEQT_OPTION ---

void FEQT_OPTION::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        formkit::Load(option_, record, *eqt);
}

void FEQT_OPTION::StoreToNode() {
    FBASE_EQT::StoreToNode();
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        formkit::Store(option_, record, *eqt);
}

// --- FEQT4 ---

FEQT4::FEQT4() : FEQT_OPTION(kAlarmList) {
    variant.generic = EqtVariant::Generic::kFromStationAddress;
    variant.todr = EqtVariant::Todr::kAlways;
    variant.storeDeltaTS = false;
    variant.timeoutStep = false;
    variant.addressStep = false;
    variant.typeCheck = false;
}

void FEQT4::CreateBox(CWnd* parent) {
    CreateBoxOf<B303D>(parent);
}

void FEQT4::SetDefaults() {
    FBASE_EQT::SetDefaults();
    record.todrmin = 0;
    record.todrsec = 0;
    record.todrms = kDefaultTodrMs;
}

void FEQT4::EnableControls() {
    const Eres* net = CurrentNetwork();
    const bool offered = net != nullptr && net->specifiq == kAlarmListPcAddress;
    ShowField(&record.listalarm, offered);
    if (offered && dialog != nullptr)
        dialog->CBenable(dialog->GetNumCB(&record.listalarm));
    FBASE_EQT::EnableControls();
}

// --- FEQT21 ---

FEQT21::FEQT21() : FEQT_OPTION(kEcrN) {}

void FEQT21::CreateBox(CWnd* parent) {
    CreateBoxOf<B303M>(parent);
}

int FEQT21::CheckProtocolFields() {
    if (record.eqt_virtuel != 0)
        return 1;
    return CheckAddressRange();
}
