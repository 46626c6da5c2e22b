// The equipment dialogs' declarations, in template order, and the rows of
// their route table that need more than one call of the form.
#include "config/views/eqt/eqtdialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/eqt/eqtfragments.h"
#include "config/views/formrows.h"

EqtRecord* CurEqtRecord = nullptr;

namespace views::eqt {

void RunCheckMinutes(const RouteCall& call) {
    RunFieldCheck<IEqtViewOps, &::CheckMinutes>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunFieldCheck<IEqtViewOps, &::CheckSeconds>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunFieldCheck<IEqtViewOps, &::CheckMilliseconds>(call);
}
void RunCloseForm(const RouteCall& call) {
    RunFormClose<IEqtViewOps>(call);
}

} // namespace views::eqt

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

// The address alone in the connexion group; checked by the apply only.
void AddressGroup(DialogBuilder& b) {
    const char* k = "connexion";
    b.GroupBox(k).Text(k).Number(FLD(EqtRecord, adresse), k, 5, &kNothing);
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

} // namespace

QX_VIEW_FAMILY_DIALOGS(eqt, QX_EQT_DIALOGS)
