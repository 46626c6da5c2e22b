// The older protocols' equipment dialogs. Their protocol fields have
// callbacks that lead nowhere, except B303A's TSAP edit and gateway check box:
// the forms read the fields when they check and store the record.
#include "config/views/equipment/legacydialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

namespace {

using namespace views::eqt;

constexpr const char* kConnexion = "connexion";

// A labelled number of the connexion group with no callback case.
void Field(DialogBuilder& b, IntField field, int max) {
    b.Text(kConnexion).Number(field, kConnexion, max, &kNothing);
}

} // namespace

// The three forms of protocols 11, 219 and 220 share it, each hiding what its
// protocol does not use: callback 18 (the TSAP) updates the derived names,
// 19 (the gateway) the gateway address.
DialogDecl BuildB303A() {
    DialogBuilder b("B303A", 3402, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.GroupBox(kConnexion);
    Field(b, FLD(EqtRecord, adresse), 5);
    b.Text(kConnexion).Bound(FLD(EqtRecord, ft3_A), kConnexion);
    Field(b, FLD(EqtRecord, zone), 5);
    Field(b, FLD(EqtRecord, noeud), 5);
    b.Text(kConnexion).Edit(FLD(EqtRecord, voie_dau), kConnexion, 2, 0, &kNothing);
    b.Text(kConnexion).Edit(FLD(EqtRecord, nom_equipt), kConnexion, 4, 0, &kNothing);
    Field(b, FLD(EqtRecord, ibsadd), 2);
    Field(b, FLD(EqtRecord, InAR), 1);
    b.Text(kConnexion).Edit(FLD(EqtRecord, tsap), kConnexion, 6, 0, &UpdateTsapTexts);
    b.Text(kConnexion).Bound(FLD(EqtRecord, ft4_A), kConnexion);
    b.Check(FLD(EqtRecord, passerelle), kConnexion, &UpdateGatewayFields);
    Field(b, FLD(EqtRecord, adr_jbus), 5);
    Field(b, FLD(EqtRecord, OutAR), 1);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 26: five routes under one label, five secondary routes under
// another, the two card numbers and the multiplex option (no callback).
DialogDecl BuildB303B() {
    DialogBuilder b("B303B", 3404, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.GroupBox(kConnexion).Text(kConnexion);
    for (IntField route : {FLD(EqtRecord, routage1), FLD(EqtRecord, routage2),
                           FLD(EqtRecord, routage3), FLD(EqtRecord, routage4),
                           FLD(EqtRecord, routage5)})
        b.Number(route, kConnexion, 3, &kNothing);
    b.Text(kConnexion)
        .Number(FLD(EqtRecord, rou_sec1), kConnexion, 2, &kNothing)
        .Number(FLD(EqtRecord, rou_sec2), kConnexion, 2, &kNothing)
        .Number(FLD(EqtRecord, rou_sec3), kConnexion, 3, &kNothing)
        .Number(FLD(EqtRecord, rou_sec4), kConnexion, 3, &kNothing)
        .Number(FLD(EqtRecord, rou_sec5), kConnexion, 3, &kNothing);
    b.Text(kConnexion);
    Field(b, FLD(EqtRecord, nocarte), 1);
    Field(b, FLD(EqtRecord, cart_sec), 1);
    b.Check(FLD(EqtRecord, multiplex), kConnexion);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Protocol 16: the short head, the virtual check box, the six recognised
// groups under their caption, the address (no callback case) and the active
// check box; no time field.
DialogDecl BuildB303E() {
    DialogBuilder b("B303E", 3410, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtShortHead(b);
    const char* c = "carac";
    b.Check(FLD(EqtRecord, eqt_virtuel), c, &UpdateConnectionGroup).Text(c);
    for (IntField group : {FLD(EqtRecord, gpe_reconnu_0), FLD(EqtRecord, gpe_reconnu_1),
                           FLD(EqtRecord, gpe_reconnu_2), FLD(EqtRecord, gpe_reconnu_3),
                           FLD(EqtRecord, gpe_reconnu_4), FLD(EqtRecord, gpe_reconnu_5)})
        b.Check(group, c);
    b.GroupBox(kConnexion);
    Field(b, FLD(EqtRecord, adresse), 5);
    b.GroupBox("mode").Check(FLD(EqtRecord, activeqt), "mode");
    EqtButtons(b);
    return b.Done();
}

} // namespace views
