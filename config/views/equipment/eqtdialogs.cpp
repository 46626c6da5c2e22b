// The equipment family's list of dialogs and the dialog of the default
// equipment forms (config/equipment/feqt.cpp); the dialogs of the forms of
// config/equipment/feqt_<kind>.cpp are built in <kind>dialogs.cpp.
#include "config/views/equipment/eqtdialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/formdialogs.h"
#include "config/views/equipment/ipdialogs.h"
#include "config/views/equipment/legacydialogs.h"
#include "config/views/equipment/redundant3dialogs.h"

EqtRecord* CurEqtRecord = nullptr;

namespace {

using namespace views;
using namespace views::eqt;

DialogDecl BuildB303() {
    DialogBuilder b("B303", 3400, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* c = "carac";
    b.Text(c).Edit(FLD(EqtRecord, Spec_Att), c, 255);
    // The address, IP, second-address and bridge-address edits are checked by
    // the apply only; the bridge check box updates the gateway fields.
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Number(FLD(EqtRecord, tcpip_1), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, adr_eqt_com), k, 3, &kNothing)
        .Check(FLD(EqtRecord, bridge), k, &UpdateGatewayFields)
        .Text(k)
        .Number(FLD(EqtRecord, adrbridge), k, 5, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(eqt, QX_EQT_DIALOGS)
