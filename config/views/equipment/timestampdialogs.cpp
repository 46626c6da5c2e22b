// The dialogs of the time-stamped forms.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The time-stamp group, then the address and the CPU number.
DialogDecl BuildB303R() {
    DialogBuilder b("B303R", 3436, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    EqtTimeStamp(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, ipsaia_cpu), k, 3, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The time-stamp group, then three IP bytes, the address as the fourth, the
// password (secret: never shown in a dump) and the reconnection period.
DialogDecl BuildB303V() {
    DialogBuilder b("B303V", 3444, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    EqtTimeStamp(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, tcpip_1), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Text(k)
        .Edit(FLD(EqtRecord, szPassword), k, 8, 0, &kNothing)
        .Secret()
        .Text(k)
        .Number(FLD(EqtRecord, wReconnectPeriod), k, 5, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace views
