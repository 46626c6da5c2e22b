// The dialogs of the redundant-connection form
// (config/equipment/feqt_redundant.cpp): its equipment dialog B303I, and the
// connection-options dialog B311 and the redundancy dialog B312 that open over
// it (the form of protocol 279 in feqt_redundant3.cpp opens B311 as well).
//
// The options and redundancy dialogs send no enable pass; their OK button ends
// them with 1, and the redundancy dialog's path check boxes reach the form
// with the path's number. Their address, port and slave-address edits have
// callbacks that lead nowhere: the form reads them when it checks and stores
// the record.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"
#include "config/views/equipment/redfragments.h"

namespace views {

using namespace views::eqt;

// The time-stamp group with the Modbus addressing box, the IP bytes, the
// port and the slave address (checked by the apply only), the redundancy
// button, ecr_n first in the mode group and the options button in the row.
DialogDecl BuildB303I() {
    DialogBuilder b("B303I", 3418, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* g = "GBHorodate";
    b.GroupBox(g)
        .Check(FLD(EqtRecord, BoolenHorodate), g, &EnableTimeStampFields)
        .Check(FLD(EqtRecord, bModbusAddressing), g)
        .Text(g)
        .Number(FLD(EqtRecord, AdresseErreur), g, 5, &kNothing)
        .Check(FLD(EqtRecord, bTimeStampType), g)
        .Text(g)
        .Number(FLD(EqtRecord, deltaTS), g, 3, &kNothing);
    const char* k = "connexion";
    IpAndPort(b);
    b.Text(k)
        .Number(FLD(EqtRecord, slave_adr), k, 5, &kNothing)
        .Button(k, Role::None, &OpenRedundancyBox);
    const IntField option = FLD(EqtRecord, ecr_n);
    EqtMode(b, &option);
    EqtButtons(b, RowKind::Options);
    return b.Done();
}

// Every control in no group; none but the OK button has a callback.
DialogDecl BuildB311() {
    DialogBuilder b("B311", 3460, 0, kOptFamily);
    const char* n = "";
    b.Text(n)
        .Number(FLD(EqtOptRecord, wReconnectPeriod), n, 5)
        .Check(FLD(EqtOptRecord, bDisConnOnPassive), n)
        .Radio(FLD(EqtOptRecord, bRouteRedundancy), n, {0, 1})
        .GroupBox(n)
        .Check(FLD(EqtOptRecord, bSharingConnection), n)
        .Text(n)
        .Number(FLD(EqtOptRecord, wSharingGroup), n, 4)
        .GroupBox(n)
        .Check(FLD(EqtOptRecord, bSharingSite), n)
        .Text(n)
        .Number(FLD(EqtOptRecord, wSharingSiteMinCnx), n, 4)
        .Text(n)
        .Number(FLD(EqtOptRecord, wSharingSiteNumber), n, 4);
    RedOkButton(b);
    return b.Done();
}

// The main connection with its slave address, the five paths in path-number
// order, then the retries and the priority in no group.
DialogDecl BuildB312() {
    DialogBuilder b("B312", 3464, 0, kRedFamily);
    RedMainBlock(b, true);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt1), 1, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med1Eqt2), 2, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Med2Eqt2), 3, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Cnx4), 4, PathEnd::Slave);
    RedPathBlock(b, QX_RED_PATH_CONTROLS(Cnx5), 5, PathEnd::Slave);
    const char* n = "";
    b.GroupBox(n)
        .Text(n)
        .Number(FLD(EqtRedRecord, wNbRetry), n, 5)
        .Check(FLD(EqtRedRecord, bEnablePriority), n);
    RedOkButton(b);
    return b.Done();
}

} // namespace views
