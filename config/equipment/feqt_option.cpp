/*
 * Sets up two equipment forms as constant descriptors over the shared form kit, which does the
 * mapping and the address checks from them. The code here only picks each dialog and, for one
 * form, adds its defaults and decides when its option shows.
 */
#include "config/equipment/feqt_option.h"

#include "config/views/equipment/eqtdialogs.h"
#include "host/qxuiu/box.h"

namespace {

const eqtkit::MapRow kAlarmList[] = {{.field = &EqtRecord::listalarm, .word = &Eeqt::niv2_1}};
const eqtkit::MapRow kEcrN[] = {{.field = &EqtRecord::ecr_n, .word = &Eeqt::niv2_3}};

EqtVariant AlarmListVariant() {
    EqtVariant v;
    v.generic = EqtVariant::Generic::kFromStationAddress;
    v.todr = EqtVariant::Todr::kAlways;
    v.storeDeltaTS = false;
    v.timeoutStep = false;
    v.addressStep = false;
    v.typeCheck = false;
    return v;
}

const eqtkit::Descriptor kFeqt4{.variant = AlarmListVariant(), .map = kAlarmList,
                                .addressRange = true};
const eqtkit::Descriptor kFeqt21{.map = kEcrN, .addressRange = true};

// The PC address on which the alarm-list option is offered.
constexpr uint16_t kAlarmListPcAddress = 32;
// A new FEQT4 equipment's second delay, in milliseconds.
constexpr int32_t kDefaultTodrMs = 150;

} // namespace

// --- FEQT4 ---

FEQT4::FEQT4() : FEQT_KIT(kFeqt4) {}

void FEQT4::CreateBox(CWnd* parent) {
    CreateBoxOf<B303D>(parent);
}

// The base's defaults go in first, so the three parts of the second delay set here replace
// whatever it chose.
void FEQT4::SetDefaults() {
    FEQT_KIT::SetDefaults();
    record.todrmin = 0;
    record.todrsec = 0;
    record.todrms = kDefaultTodrMs;
}

// Without a network the option counts as not offered. Hiding it leaves the value of
// record.listalarm as it was.
void FEQT4::EnableControls() {
    const Eres* net = CurrentNetwork();
    const bool offered = net != nullptr && net->specifiq == kAlarmListPcAddress;
    ShowField(&record.listalarm, offered);
    if (offered && dialog != nullptr)
        dialog->CBenable(dialog->GetNumCB(&record.listalarm));
    FEQT_KIT::EnableControls();
}

// --- FEQT21 ---

FEQT21::FEQT21() : FEQT_KIT(kFeqt21) {}

void FEQT21::CreateBox(CWnd* parent) {
    CreateBoxOf<B303M>(parent);
}
