// The dialog of the bridge form.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The octets, port, address, station and route edits are read by the apply
// only; the bridge check box applies the bridge rule. The wait before
// reconnecting sits in the button row.
DialogDecl BuildB303T() {
    DialogBuilder b("B303T", 3440, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, tcpip_1), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, noport), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Check(FLD(EqtRecord, bridge), k, &UpdateGatewayFields)
        .Text(k)
        .Text(k)
        .Text(k)
        .Number(FLD(EqtRecord, station1), k, 3, &kNothing)
        .Number(FLD(EqtRecord, route1), k, 2, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, station2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, route2), k, 2, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, station3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, route3), k, 2, &kNothing);
    EqtMode(b);
    EqtButtons(b, RowKind::WaitEdit);
    return b.Done();
}

} // namespace views
