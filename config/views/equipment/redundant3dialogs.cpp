// The dialogs of the redundant-connection forms of three paths
// (config/equipment/feqt_redundant3.cpp), protocols 279 and 292, but for the
// options dialog B311 that protocol 279 shares with the form of
// feqt_redundant.cpp (redundantdialogs.cpp).
// In the equipment dialogs the time-stamp, address and port (or rack and
// slot) edits lead nowhere: the forms read them when they check and store
// the record; the connexion button opens the redundancy dialog, the options
// button of the row the options dialog. The options and redundancy dialogs
// send no enable pass and end with 1 on their OK button; the redundancy
// dialogs' path check boxes (and B312B's watchdog box) reach the form.
#include "config/views/equipment/redundant3dialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"
#include "config/views/equipment/redfragments.h"

namespace views {

namespace {

using namespace views::eqt;

constexpr const char* kConnexion = "connexion";
constexpr const char* kStamp = "GBHorodate";

// The head, then the time-stamp group: its check box and the two error
// addresses, each under its label.
DialogBuilder HeadAndErrorAddresses(const char* className, int templateNumber) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.GroupBox(kStamp)
        .Check(FLD(EqtRecord, BoolenHorodate), kStamp, &EnableTimeStampFields)
        .Text(kStamp)
        .Number(FLD(EqtRecord, DBAdresseErreur), kStamp, 5, &kNothing)
        .Text(kStamp)
        .Number(FLD(EqtRecord, AdresseErreur), kStamp, 5, &kNothing);
    return b;
}

// The connexion group's four address bytes under one label.
void AddressBytes(DialogBuilder& b) {
    b.GroupBox(kConnexion)
        .Text(kConnexion)
        .Number(FLD(EqtRecord, adresse), kConnexion, 5, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), kConnexion, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), kConnexion, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), kConnexion, 3, &kNothing);
}

// The redundancy button, the mode group and the row with its options button.
void RedundancyModeAndRow(DialogBuilder& b) {
    b.Button(kConnexion, Role::None, &OpenRedundancyBox);
    EqtMode(b);
    EqtButtons(b, RowKind::Options);
}

} // namespace

// Protocol 279: the two error addresses, the address bytes and the port.
DialogDecl BuildB303L() {
    DialogBuilder b = HeadAndErrorAddresses("B303L", 3424);
    AddressBytes(b);
    b.Text(kConnexion).Number(FLD(EqtRecord, noport), kConnexion, 5, &kNothing);
    RedundancyModeAndRow(b);
    return b.Done();
}

// Protocol 292: the two error addresses, the time-stamp type and delta, the
// address bytes, the rack and the slot.
DialogDecl BuildB303S() {
    DialogBuilder b = HeadAndErrorAddresses("B303S", 3438);
    b.Check(FLD(EqtRecord, bTimeStampType), kStamp)
        .Text(kStamp)
        .Number(FLD(EqtRecord, deltaTS), kStamp, 3, &kNothing);
    AddressBytes(b);
    b.Text(kConnexion)
        .Number(FLD(EqtRecord, norack), kConnexion, 2, &kNothing)
        .Text(kConnexion)
        .Number(FLD(EqtRecord, noslot), kConnexion, 2, &kNothing);
    RedundancyModeAndRow(b);
    return b.Done();
}

// The options of protocol 292: the reconnection period and the sharing box
// (which the form shows disabled), in no group.
DialogDecl BuildB311A() {
    DialogBuilder b("B311A", 3462, 0, kOptFamily);
    const char* n = "";
    b.Text(n)
        .Number(FLD(EqtOptRecord, wReconnectPeriod), n, 5)
        .Check(FLD(EqtOptRecord, bSharingConnection), n);
    RedOkButton(b);
    return b.Done();
}

// Protocol 279: the main connection without a slave address, then the three
// paths in path-number order, each ending with its hot/cold choice.
DialogDecl BuildB312A() {
    DialogBuilder b("B312A", 3466, 0, kRedFamily);
    RedMainBlock(b, false);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt1), 1, PathEnd::HotCold);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med1Eqt2), 2, PathEnd::HotCold);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt2), 3, PathEnd::HotCold);
    RedOkButton(b);
    return b.Done();
}

// Protocol 292: the main connection and three paths with their slave
// addresses (the slots; the ports are the racks), then the watchdog box
// (the form's EnableWatchdog) and its period in no group.
DialogDecl BuildB312B() {
    DialogBuilder b("B312B", 3468, 0, kRedFamily);
    RedMainBlock(b, true);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt1), 1, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med1Eqt2), 2, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt2), 3, PathEnd::Slave);
    const char* n = "";
    b.GroupBox(n)
        .Check(FLD(EqtRedRecord, bEnableWatchdog), n, &EnableWatchdog)
        .Text(n)
        .Number(FLD(EqtRedRecord, wWatchdogPeriod), n, 5);
    RedOkButton(b);
    return b.Done();
}

} // namespace views
