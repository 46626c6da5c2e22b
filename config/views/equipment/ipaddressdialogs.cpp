// The dialog of the IP address forms, one of them with a gateway
// (config/equipment/feqt_ipaddress.cpp).
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The IP address forms' dialog: the four address bytes and the port, the
// form's caption as the fourth bound text, and the gateway check box with the
// gateway address and network. Only the check box has an operation; the
// edits are checked by the apply.
DialogDecl BuildB303H() {
    DialogBuilder b("B303H", 3416, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), k, 3, &kNothing)
        .Bound(FLD(EqtRecord, ft3_H), k)
        .Number(FLD(EqtRecord, noport), k, 5, &kNothing)
        .Check(FLD(EqtRecord, bridge), k, &UpdateGatewayFields)
        .Text(k)
        .Number(FLD(EqtRecord, adrbridge), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, netbridge), k, 3, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace views
