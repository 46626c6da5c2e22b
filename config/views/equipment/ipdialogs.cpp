// The dialogs of the IP equipment forms described by tables
// (config/equipment/feqt_ip.cpp). Their protocol fields have callbacks that lead
// nowhere: the forms read those fields when they check and store the record.
// Only B303Z has the virtual check box; the others run the todr checks on
// callbacks 7 to 9.
#include "config/views/equipment/ipdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

namespace {

using namespace views::eqt;

constexpr const char* kConnexion = "connexion";

// The short head and the todr block in carac: callbacks 1 to 9.
DialogBuilder ShortHeadWithTodr(const char* className, int templateNumber) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtShortHead(b);
    EqtTodr(b, "carac");
    return b;
}

// One protocol field of the connexion or mode group, with no callback case.
void Field(DialogBuilder& b, IntField field, int max, const char* group = kConnexion) {
    b.Number(field, group, max, &kNothing);
}

// A protocol field of the connexion group under a label of its own.
void Labelled(DialogBuilder& b, IntField field, int max) {
    b.Text(kConnexion);
    Field(b, field, max);
}

// The four octets of an address under one label.
void FourOctets(DialogBuilder& b) {
    Labelled(b, FLD(EqtRecord, tcpip_1), 3);
    Field(b, FLD(EqtRecord, tcpip_2), 3);
    Field(b, FLD(EqtRecord, tcpip_3), 3);
    Field(b, FLD(EqtRecord, tcpip_4), 3);
}

// The reconnection period after the active check box, in mode.
void ReconnectPeriod(DialogBuilder& b) {
    b.Text("mode");
    Field(b, FLD(EqtRecord, wReconnectPeriod), 5, "mode");
}

} // namespace

// Protocol 298: the first address (three octets and the address as the fourth)
// and the second connection's four octets.
DialogDecl BuildB303U() {
    DialogBuilder b = ShortHeadWithTodr("B303U", 3442);
    b.GroupBox(kConnexion).Text(kConnexion);
    Field(b, FLD(EqtRecord, tcpip_1), 3);
    Field(b, FLD(EqtRecord, tcpip_2), 3);
    Field(b, FLD(EqtRecord, tcpip_3), 3);
    Field(b, FLD(EqtRecord, adresse), 5);
    Labelled(b, FLD(EqtRecord, wCnx2_TCP1), 3);
    Field(b, FLD(EqtRecord, wCnx2_TCP2), 3);
    Field(b, FLD(EqtRecord, wCnx2_TCP3), 3);
    Field(b, FLD(EqtRecord, wCnx2_TCP4), 3);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 303: four route bytes, the address, a fifth route byte and the port.
DialogDecl BuildB303X() {
    DialogBuilder b = ShortHeadWithTodr("B303X", 3448);
    b.GroupBox(kConnexion).Text(kConnexion);
    Field(b, FLD(EqtRecord, routage1), 3);
    Field(b, FLD(EqtRecord, routage2), 3);
    Field(b, FLD(EqtRecord, routage3), 3);
    Field(b, FLD(EqtRecord, routage4), 3);
    Field(b, FLD(EqtRecord, adresse), 5);
    Field(b, FLD(EqtRecord, routage5), 3);
    Labelled(b, FLD(EqtRecord, noport), 5);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 299: the IP address, an untitled text, slot, rack, address and
// port; the reconnection period in mode.
DialogDecl BuildB303Y() {
    DialogBuilder b = ShortHeadWithTodr("B303Y", 3450);
    b.GroupBox(kConnexion);
    FourOctets(b);
    b.Text(kConnexion).Text(kConnexion);
    Field(b, FLD(EqtRecord, noslot), 2);
    Labelled(b, FLD(EqtRecord, norack), 2);
    Labelled(b, FLD(EqtRecord, adresse), 5);
    Labelled(b, FLD(EqtRecord, noport), 5);
    EqtMode(b);
    ReconnectPeriod(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 305: the common head with the virtual check box, the IP address
// and the address (which the form hides).
DialogDecl BuildB303Z() {
    DialogBuilder b("B303Z", 3452, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.GroupBox(kConnexion);
    FourOctets(b);
    Field(b, FLD(EqtRecord, adresse), 5);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 307: the IP address, port and address; ecr_n first in mode and
// the reconnection period after the active check box.
DialogDecl BuildB303AA() {
    DialogBuilder b = ShortHeadWithTodr("B303AA", 3454);
    b.GroupBox(kConnexion);
    FourOctets(b);
    Labelled(b, FLD(EqtRecord, noport), 5);
    Labelled(b, FLD(EqtRecord, adresse), 5);
    const IntField option = FLD(EqtRecord, ecr_n);
    EqtMode(b, &option);
    ReconnectPeriod(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 308: the address under a caption display bound to Spec_Att (the
// form writes "Node" or "Address" there), then channel, unit and sub-address.
DialogDecl BuildB303AB() {
    DialogBuilder b = ShortHeadWithTodr("B303AB", 3456);
    b.GroupBox(kConnexion).Bound(FLD(EqtRecord, Spec_Att), kConnexion);
    Field(b, FLD(EqtRecord, adresse), 5);
    Labelled(b, FLD(EqtRecord, voie), 3);
    Labelled(b, FLD(EqtRecord, UnitAddr), 5);
    Labelled(b, FLD(EqtRecord, SubAddress), 3);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 309: the IP address, port, three route bytes (the third declared
// before the second) and the address; the whole button row in mode.
DialogDecl BuildB303AC() {
    DialogBuilder b = ShortHeadWithTodr("B303AC", 3458);
    b.GroupBox(kConnexion);
    FourOctets(b);
    Labelled(b, FLD(EqtRecord, noport), 5);
    Labelled(b, FLD(EqtRecord, routage1), 3);
    Labelled(b, FLD(EqtRecord, routage3), 3);
    Labelled(b, FLD(EqtRecord, routage2), 3);
    Labelled(b, FLD(EqtRecord, adresse), 5);
    EqtMode(b);
    ReconnectPeriod(b);
    EqtButtons(b, RowKind::AllInMode);
    return b.Done();
}

} // namespace views
