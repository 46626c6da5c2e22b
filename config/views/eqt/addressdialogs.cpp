// The dialogs of the address forms: the card and channel fields, the network
// address, and the five-part and IP addresses.
#include "config/views/eqt/formdialogs.h"

#include "config/views/eqt/eqtfragments.h"
#include "config/views/eqt/eqtops.h"

namespace views {

using namespace views::eqt;

// The card, line, driver, network, channel, station, gate, address, module
// and channel fields that the three forms of the dialog share out.
DialogDecl BuildB303C() {
    return FieldsDialog("B303C", 3406,
                        {{FLD(EqtRecord, nocarte), 1},
                         {FLD(EqtRecord, noligne), 1},
                         {FLD(EqtRecord, driver), 1},
                         {FLD(EqtRecord, reseau), 3},
                         {FLD(EqtRecord, nocanal), 1},
                         {FLD(EqtRecord, station), 3},
                         {FLD(EqtRecord, porte), 3},
                         {FLD(EqtRecord, adresse), 5},
                         {FLD(EqtRecord, module), 3},
                         {FLD(EqtRecord, voie), 3}});
}

// The network address, the address and the unit address.
DialogDecl BuildB303G() {
    return FieldsDialog("B303G", 3414,
                        {{FLD(EqtRecord, NetworkAddr), 1},
                         {FLD(EqtRecord, adresse), 5},
                         {FLD(EqtRecord, UnitAddr), 5}});
}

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
