// The dialogs of the forms that keep an address in the five level-2 words
// (config/equipment/feqt_address5.cpp): the IP addresses with their port, and
// the five-part address.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The IP bytes, the port and the reconnection period.
DialogDecl BuildB303N() {
    DialogBuilder b("B303N", 3428, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    IpAndPort(b);
    b.Text(k).Number(FLD(EqtRecord, wReconnectPeriod), k, 5, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The five-part address, shown network, module, station, channel, gate; the
// edits have no callback and the dialog no adresse.
DialogDecl BuildB303P() {
    DialogBuilder b("B303P", 3432, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k);
    for (const IntField& part :
         {FLD(EqtRecord, ute_network), FLD(EqtRecord, ute_module), FLD(EqtRecord, ute_station),
          FLD(EqtRecord, ute_channel), FLD(EqtRecord, ute_gate)})
        b.Text(k).Number(part, k, 3);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The time-stamp group, then the IP bytes, the port, the CPU number and the
// slave address; checked by the apply only.
DialogDecl BuildB303Q() {
    DialogBuilder b("B303Q", 3434, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    EqtTimeStamp(b);
    const char* k = "connexion";
    IpAndPort(b);
    b.Text(k)
        .Number(FLD(EqtRecord, ipsaia_cpu), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, slave_adr), k, 5, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace views
