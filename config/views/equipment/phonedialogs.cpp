// The dialogs of the telephone forms.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The telephone and IP connexion group: the address, the telephone texts
// (the use-codes box, callback 15, enables the codes), then the IP text and
// its settings; every other callback does nothing.
DialogDecl BuildB303K() {
    DialogBuilder b("B303K", 3422, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k).Text(k).Number(FLD(EqtRecord, adresse), k, 5, &kNothing);
    PhoneFields(b);
    b.Text(k)
        .Edit(FLD(EqtRecord, szIPAddress), k, 15, 0, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wPortNumber), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wReconnectPeriod), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wEquipmentId), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wMaxConnectPeriod), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wRefreshPeriod), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wConnectionType), k, 1, &kNothing)
        .Text(k)
        .Check(FLD(EqtRecord, bDynamicAddress), k, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wKeepAliveTime), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wKeepAliveInterval), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, wMaxKeepAliveRetransmissions), k, 5, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The sub-addressed connexion group: the address and the sub-address, the
// telephone texts (the use-codes box, callback 16, enables the codes) and the
// time synchronisation box, which has no callback.
DialogDecl BuildB303O() {
    DialogBuilder b("B303O", 3430, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, SubAddress), k, 3, &kNothing);
    PhoneFields(b);
    b.Check(FLD(EqtRecord, AutoTimeSync), k);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace views
