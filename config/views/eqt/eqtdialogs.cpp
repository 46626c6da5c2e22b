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
