/*
 * Two network forms on FBASE_RES that carry values between the dialog record, the current network
 * node and the equipment below it. FRES4 packs the station address, the groups and the last
 * subscriber into the single word specifiq through a row table, and when editMode is 1 it also
 * checks them against the equipment list. FRES1 handles a turnaround time, entered as minutes,
 * seconds and milliseconds and kept in ticks. After the base's StoreModifiedElement, each form
 * passes one value further down the tree: FRES4 the address to the own station, FRES1 the time to
 * a frame.
 */
#include "config/editor/network/fresstation.h"

#include <cstring>
#include <span>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/formkit.h"
#include "config/editor/network/fres.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "config/model/tree/protocols.h"
#include "config/views/network/resdialogs.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace {

using StationRow = formkit::MapRow<ResRecord, Eres>;
using formkit::Conv;

// The station word in specifiq: bits 0 to 4 the address, bits 5 to 10 the six
// recognised groups, bits 11 to 15 the last subscriber minus 1; the speaking
// time in paraspe.
const StationRow kStationRows[] = {
    {.field = &ResRecord::adr_pc_res,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 0,
     .bitCount = 5},
    {.field = &ResRecord::gpe_reconnu_0,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 5,
     .bitCount = 1},
    {.field = &ResRecord::gpe_reconnu_1,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 6,
     .bitCount = 1},
    {.field = &ResRecord::gpe_reconnu_2,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 7,
     .bitCount = 1},
    {.field = &ResRecord::gpe_reconnu_3,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 8,
     .bitCount = 1},
    {.field = &ResRecord::gpe_reconnu_4,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 9,
     .bitCount = 1},
    {.field = &ResRecord::gpe_reconnu_5,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .bitLow = 10,
     .bitCount = 1},
    {.field = &ResRecord::der_abonne,
     .word = &Eres::specifiq,
     .conv = Conv::Bit,
     .def = 31,
     .bitLow = 11,
     .bitCount = 5,
     .offset = 1},
    {.field = &ResRecord::tps_parole_pc, .word = &Eres::paraspe, .def = 4}};

// The equipment type of the computer's own station.
constexpr uint16_t kOwnStationType = 3;

// Null when there is no context, so each caller tests the result before reaching for a list, an
// environment or an equipment.
ComWindow* MainWindow() {
    return comContext != nullptr ? comContext->cfgcom : nullptr;
}

// The corrected record is shown again before the focus moves; either pointer may be null.
void ShowTurnaround(BOX* dialog, Edit* focus) {
    if (dialog != nullptr)
        dialog->s_to_box(0);
    if (focus != nullptr)
        focus->SetFocus();
}

} // namespace

// FRES4.

template <class F> void FRES4::EachEquipment(F&& f) const {
    // No window or no list means no visit at all.
    ComWindow* w = MainWindow();
    if (w == nullptr || w->eqtList == nullptr)
        return;
    // The next entry is fetched after the callback returns, so f may change an equipment but must
    // not delete it or take it out of the list. Entries that are not an Eeqt are skipped.
    for (EltList* e = w->eqtList->GetFirst(); e != nullptr; e = w->eqtList->GetNext(e))
        if (auto* eqt = dynamic_cast<Eeqt*>(e))
            f(*eqt);
}

int FRES4::Run(CWnd* parent, int mode) {
    // The result is dropped, so OpenLevelForm gets 1 from this form whatever the run gave.
    FBASE_COM::Run(parent, mode);
    return 1;
}

void FRES4::CreateBox(CWnd* parent) {
    CreateBoxOf<B302D>(parent);
}

void FRES4::DeleteBox() {
    // The pointer was obtained from the dialog, so it is cleared before the base's clean-up and
    // the null tests elsewhere keep working.
    baudCombo = nullptr;
    FBASE_RES::DeleteBox();
}

void FRES4::BindControls() {
    BindNameCombo(true);
    // The combo is found through the address of the record field it is bound to, here idvitesse.
    if (dialog != nullptr)
        baudCombo = dialog->COwnd(dialog->GetNumCO(&record.idvitesse));
}

void FRES4::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    if (Eres* net = CurrentNetwork())
        formkit::Load<ResRecord, Eres>(kStationRows, record, *net);
}

void FRES4::SetDefaults() {
    FBASE_RES::SetDefaults();
    formkit::Defaults<ResRecord, Eres>(kStationRows, record);
}

void FRES4::EnableControls() {
    FBASE_RES::EnableControls();
    // ApplyTypeDefaults gives 1 or -1 and CheckSettings 0 or 1, so the combo is filled even after
    // refused settings and left out only after a -1.
    int check = editMode == 0 ? ApplyTypeDefaults() : CheckSettings();
    if (check != -1)
        FillBaudCombo();
    if (editMode == 1 && baudCombo != nullptr) {
        ProtocolPart p;
        if (protRecordPtr != nullptr) {
            DefinitionRecord r;
            std::memcpy(r.bytes, protRecordPtr, kDefinitionRecordSize);
            p = DecodeProtocol(r);
        }
        // Only a baudSetting of 255 leaves the rate to the user; with another value the combo is
        // locked but still shows the current rate.
        if (p.baudSetting == 255)
            baudCombo->Enable();
        else
            baudCombo->Disable();
        baudCombo->SetText(serialbaud::Text(serialIdx[0]).c_str());
    }
    Family().TakeBackups();
}

int FRES4::CheckBaudFits() {
    return serialbaud::Fits(protRecordPtr);
}

int FRES4::ApplyTypeDefaults() {
    // The base's result is not used: the baud step alone decides the value that EnableControls
    // tests.
    FBASE_RES::ApplyTypeDefaults();
    return serialbaud::ApplyDefault(protRecordPtr, baudCombo, serialIdx[0], dialog);
}

void FRES4::FillBaudCombo() {
    serialbaud::Fill(baudCombo, serialIdx[0], record.idvitesse);
}

void FRES4::SelectBaud() {
    serialbaud::Select(baudCombo, record.idvitesse, serialIdx[0]);
}

int FRES4::CheckSettings() {
    // The method takes no argument, so the flag must already be set in the context when it is
    // called.
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    auto refuse = [&](int message) {
        ShowMessageId(message, interactive, dialog);
        return 0;
    };
    // A correction of the dialog: the field shown again and focused.
    auto correct = [&](int message, int32_t& field, int32_t value) {
        ShowMessageId(message, interactive, dialog);
        // Only an interactive check writes the proposed value into the record; otherwise the
        // refused value stays there.
        if (interactive == 1) {
            field = value;
            if (dialog != nullptr)
                dialog->s_to_box(0);
            if (Edit* edit = FieldEdit(&field))
                edit->SetFocus();
        }
        return 0;
    };
    if (!serialbaud::Valid(serialIdx[0]))
        return refuse(kMsgBaudWrong);
    if (record.adr_pc_res < 0 || record.adr_pc_res > 31)
        return refuse(kMsgStationAddress);
    if (editMode == 1) {
        // The station address may be the computer's own station or a virtual
        // equipment's, not another equipment's.
        bool used = false;
        EachEquipment([&](const Eeqt& eqt) {
            // Equipment of type 0 or 3 and virtual equipment may share the address. One of type 5
            // at the same address refuses it, unless its eqt_virtuel is 1.
            used |= eqt.adresse == record.adr_pc_res && eqt.eqtType != 0 &&
                    eqt.eqtType != kOwnStationType && eqt.eqt_virtuel != 1;
        });
        if (used) {
            Eres* net = CurrentNetwork();
            // Proposes the address still stored in the node, the low five bits of specifiq: 61475
            // gives 3.
            return correct(kMsgStationAddressUsed, record.adr_pc_res,
                           net != nullptr ? net->specifiq & 0x1F : record.adr_pc_res);
        }
    }
    // Equal values pass, such as address 5 with last subscriber 5. Address 0 with last subscriber
    // 0 also gets past this test but is refused further down.
    if (record.der_abonne < record.adr_pc_res)
        return refuse(kMsgStationBelowAddress);
    if (editMode == 1) {
        // -1 stands for none found, as an equipment address is never negative.
        int32_t above = -1;
        EachEquipment([&](const Eeqt& eqt) {
            if (eqt.eqtType != 0 && eqt.adresse > record.der_abonne)
                above = eqt.adresse;
        });
        if (above >= 0)
            return correct(kMsgStationEqtAbove, record.der_abonne, above);
    }
    // The node keeps this value minus 1 in five bits, so 1 is stored as 0 and 31 as 30, while 0
    // has no stored form.
    if (record.der_abonne < 1 || record.der_abonne > 31)
        return refuse(kMsgStationLastSubscriber);
    if (record.tps_parole_pc < 4 || record.tps_parole_pc > 110)
        return refuse(kMsgStationSpeakingTime);
    return 1;
}

int FRES4::Validate(int interactive) {
    return ShortValidate(kMsgNoNetworkName, interactive);
}

void FRES4::StoreToNode() {
    FBASE_RES::StoreToNode();
    Eres* net = CurrentNetwork();
    if (net == nullptr)
        return;
    // The station word is rebuilt from zero.
    net->specifiq = 0;
    // Address 3, group 0 recognised and last subscriber 31 give 3 + 32 + (30 << 11) = 61475.
    formkit::Store<ResRecord, Eres>(kStationRows, record, *net);
    TurnBuiltInLineOff(*net);
    // The baud rate stays; the other serial values have no meaning here.
    net->idbitdon = net->idbitstop = net->idparite = 0;
}

void FRES4::StoreModifiedElement(Ecom& element) {
    FBASE_RES::StoreModifiedElement(element);
    // The walk over the equipment cannot be stopped early, so this flag keeps a second equipment
    // of type 3 at its own address.
    bool moved = false;
    EachEquipment([&](Eeqt& eqt) {
        if (!moved && eqt.eqtType == kOwnStationType) {
            eqt.adresse = static_cast<uint16_t>(record.adr_pc_res);
            moved = true;
        }
    });
}

// FRES1.

void FRES1::CreateBox(CWnd* parent) {
    CreateBoxOf<B302A>(parent);
}

bool FRES1::StoresTurnaround() const {
    // EnableControls shows or hides the three time fields by this same answer, so the dialog
    // offers the time only for protocols that keep it.
    uint16_t code = ProtocolCode();
    return protocols::kTurnaround.Has(code);
}

void FRES1::LoadBoardTexts() {
    // Shown (hidden) only, never stored: the board's address and port, with
    // the usual board's where the environment has none.
    ComWindow* w = MainWindow();
    const Eenv* env = w != nullptr ? w->curEnv : nullptr;
    uint16_t address = env != nullptr ? env->boardParam[2] : 0;
    uint16_t port = env != nullptr ? env->boardParam[3] : 0;
    // Written in hexadecimal, with a word of 0 taken as not set: the address then becomes D000 and
    // the port 330.
    plat::FormatTo(record.adrpram, sizeof record.adrpram, "%X",
                   static_cast<unsigned>(address != 0 ? address : 0xD000));
    plat::FormatTo(record.port_io, sizeof record.port_io, "%X",
                   static_cast<unsigned>(port != 0 ? port : 0x330));
}

void FRES1::LoadFromNode() {
    FBASE_RES::LoadFromNode();
    LoadBoardTexts();
}

void FRES1::SetDefaults() {
    FBASE_RES::SetDefaults();
    LoadBoardTexts();
}

void FRES1::EnableControls() {
    FBASE_RES::EnableControls();
    const bool turnaround = StoresTurnaround();
    for (const void* field :
         {static_cast<const void*>(&record.depmin), static_cast<const void*>(&record.depsec),
          static_cast<const void*>(&record.depms)})
        ShowControl(field, turnaround);
    ShowControl(record.adrpram, false);
    ShowControl(record.port_io, false);
}

int FRES1::Validate(int interactive) {
    if (FBASE_RES::Validate(interactive) != 1)
        return 0;
    // No time-out: zero is a valid turnaround time.
    if (CheckTimeout(static_cast<uint16_t>(record.depmin), static_cast<uint16_t>(record.depsec),
                     static_cast<uint16_t>(record.depms)) != -2)
        return 1;
    // Reached on -2 alone; every other result of CheckTimeout has been accepted above.
    ShowMessageId(kMsgTurnaroundTooLong, interactive, dialog);
    Eres* net = CurrentNetwork();
    // The time falls back to the ticks held in the node, or to zero when editMode is not 1. One
    // tick count is split over the three fields, so they agree with each other. This happens in a
    // silent check too; only the redraw and the focus need an interactive one.
    uint16_t ticks = editMode == 1 && net != nullptr ? net->specifiq : 0;
    record.depmin = TicksToMinutes(ticks);
    record.depsec = TicksToSeconds(ticks);
    record.depms = TicksToMilliseconds(ticks);
    if (interactive == 1)
        ShowTurnaround(dialog, FieldEdit(&record.depmin));
    return 0;
}

void FRES1::StoreToNode() {
    FBASE_RES::StoreToNode();
    if (Eres* net = CurrentNetwork()) {
        // Unlike FRES4, this form clears the baud rate along with the other serial values.
        net->idvitesse = net->idbitdon = net->idbitstop = net->idparite = 0;
        TurnBuiltInLineOff(*net);
    }
}

void FRES1::StoreModifiedElement(Ecom& element) {
    FBASE_RES::StoreModifiedElement(element);
    ComWindow* w = MainWindow();
    if (w == nullptr || w->curEqt == nullptr)
        return;
    // The visit goes on through the remaining frames after a match, so the flag leaves later
    // frames with niv2_5 equal to 1 unchanged.
    bool done = false;
    EachChild<Etrame>(*w->curEqt, [&](Etrame& frame) {
        if (!done && frame.niv2_5 == 1) {
            frame.periodTicks = static_cast<uint16_t>(TimeToTicks(
                static_cast<uint16_t>(record.depmin), static_cast<uint16_t>(record.depsec),
                static_cast<uint16_t>(record.depms)));
            done = true;
        }
    });
}
