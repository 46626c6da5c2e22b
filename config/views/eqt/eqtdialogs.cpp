// The equipment dialogs' declarations, in template order, and the rows of
// their route table that need more than one call of the form.
#include "config/views/eqt/eqtdialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/eqt/eqtfragments.h"
#include "config/views/eqt/legacydialogs.h"
#include "config/views/eqt/ipdialogs.h"
#include "config/views/eqt/reddialogs.h"
#include "config/views/eqt/red3dialogs.h"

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

// The connexion group: each edit after its label, all checked by the apply
// only.
struct FieldEdit {
    IntField field;
    int max;
};
void ConnexionGroup(DialogBuilder& b, std::initializer_list<FieldEdit> edits) {
    const char* k = "connexion";
    b.GroupBox(k);
    for (const FieldEdit& e : edits)
        b.Text(k).Number(e.field, k, e.max, &kNothing);
}

// The address alone in the connexion group.
void AddressGroup(DialogBuilder& b) {
    ConnexionGroup(b, {{FLD(EqtRecord, adresse), 5}});
}

// The alarm-list option, in carac; it has no callback.
DialogDecl BuildB303D() {
    DialogBuilder b("B303D", 3408, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.Check(FLD(EqtRecord, listalarm), "carac");
    AddressGroup(b);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The ecr_n option, first in the mode group; it has no callback.
DialogDecl BuildB303M() {
    DialogBuilder b("B303M", 3426, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    AddressGroup(b);
    const IntField option = FLD(EqtRecord, ecr_n);
    EqtMode(b, &option);
    EqtButtons(b);
    return b.Done();
}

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

// The head, the connexion group with `edits`, the mode group and the row.
DialogDecl FieldsDialog(const char* className, int templateNumber,
                        std::initializer_list<FieldEdit> edits) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    ConnexionGroup(b, edits);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The data-table form's dialog: port and address, the four table numbers
// with the initial memory state, and the watchdog first in the mode group.
// No control has an operation of its own.
DialogDecl BuildB303J() {
    DialogBuilder b("B303J", 3420, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, noport), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing);
    const char* m = "GBMemoire";
    b.GroupBox(m)
        .Text(m)
        .Number(FLD(EqtRecord, CoilStatus), m, 5, &kNothing)
        .Text(m)
        .Number(FLD(EqtRecord, InputStatus), m, 5, &kNothing)
        .Text(m)
        .Number(FLD(EqtRecord, HoldingRegister), m, 5, &kNothing)
        .Text(m)
        .Number(FLD(EqtRecord, InputRegister), m, 5, &kNothing)
        .Text(m)
        .Radio(FLD(EqtRecord, InitialMemoryState), m, {1, 2, 3});
    const char* g = "mode";
    b.GroupBox(g).Text(g).Text(g).Number(FLD(EqtRecord, TCPWatchDog), g, 5, &kNothing);
    EqtModeTimeout(b);
    EqtButtons(b);
    return b.Done();
}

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

// Group box connexion with the four IP bytes (adresse the first) under one
// label and the port under its own; checked by the apply only.
void IpAndPort(DialogBuilder& b) {
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, noport), k, 5, &kNothing);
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
    for (const IntField& part : {FLD(EqtRecord, ute_network), FLD(EqtRecord, ute_module),
                                 FLD(EqtRecord, ute_station), FLD(EqtRecord, ute_channel),
                                 FLD(EqtRecord, ute_gate)})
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

// The two-card connexion group: the arrangement (callback 11), the address,
// the backup address, the position and the two cards; the edits' callbacks do
// nothing, their values are checked by the apply.
DialogDecl BuildB303F() {
    DialogBuilder b("B303F", 3412, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Radio(FLD(EqtRecord, type_carte), k, {0, 1, 2}, &UpdateBackupFields)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, adr_sec), k, 3, &kNothing)
        .Radio(FLD(EqtRecord, locarte), k, {1, 2, 3})
        .Text(k)
        .Text(k)
        .Number(FLD(EqtRecord, princip_c), k, 1, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, secours_c), k, 1, &kNothing);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The telephone texts and their use-codes box, in the connexion group after
// the address (and the sub-address where the dialog has one).
void PhoneFields(DialogBuilder& b) {
    const char* k = "connexion";
    b.Text(k)
        .Edit(FLD(EqtRecord, PhoneNumber), k, 20, 0, &kNothing)
        .Text(k)
        .Edit(FLD(EqtRecord, CountryCode), k, 5, 0, &kNothing)
        .Text(k)
        .Edit(FLD(EqtRecord, AreaCode), k, 5, 0, &kNothing)
        .Check(FLD(EqtRecord, UseAreaCountryCode), k, &EnableAreaCountryCode);
}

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

// The caption display of the first parameter, the four parameters, the
// presence time-out and the (always hidden) address send nothing; the
// expansion check box applies the expansion rule.
DialogDecl BuildB303W() {
    DialogBuilder b("B303W", 3446, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* k = "connexion";
    b.GroupBox(k)
        .Bound(FLD(EqtRecord, ft3_W), k)
        .Edit(FLD(EqtRecord, openweb_param1Val), k, 8)
        .Text(k)
        .Edit(FLD(EqtRecord, openweb_param2Val), k, 3)
        .Text(k)
        .Number(FLD(EqtRecord, openweb_to_pres), k, 3)
        .Number(FLD(EqtRecord, adresse), k, 5)
        .Check(FLD(EqtRecord, openweb_bExpansion), k, &EnableExpansionFields)
        .Text(k)
        .Edit(FLD(EqtRecord, openweb_param3Val), k, 3)
        .Text(k)
        .Edit(FLD(EqtRecord, openweb_param4Val), k, 3);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(eqt, QX_EQT_DIALOGS)
