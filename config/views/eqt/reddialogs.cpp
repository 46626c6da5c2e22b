// The connection-options and redundancy dialogs. They send no enable pass;
// their OK button ends them with 1, and the redundancy dialog's path check
// boxes reach the form with the path's number. The address, port and
// slave-address edits have callbacks that lead nowhere: the form reads them
// when it checks and stores the record.
#include "config/views/eqt/reddialogs.h"

#include "config/views/eqt/eqtops.h"
#include "config/views/eqt/redfragments.h"

namespace views {

using namespace views::eqt;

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
