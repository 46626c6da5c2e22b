/*
 * Appends blocks of controls to the caller's builder; the order of the calls sets the callback
 * numbers, and an edit routed to kNothing still uses one up.
 */
#include "config/views/equipment/redfragments.h"

namespace views::eqt {

namespace {
constexpr const char* kConnexion = "connexion";
} // namespace

void RedMainBlock(DialogBuilder& b, bool withSlave) {
    const char* k = kConnexion;
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRedRecord, wM1E1_TCP1), k, 3, &kNothing)
        .Number(FLD(EqtRedRecord, wM1E1_TCP2), k, 3, &kNothing)
        .Number(FLD(EqtRedRecord, wM1E1_TCP3), k, 3, &kNothing)
        .Number(FLD(EqtRedRecord, wM1E1_TCP4), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRedRecord, wM1E1_PORT), k, 5, &kNothing);
    // The block takes five callback numbers without this edit and six with it, shifting those
    // declared afterwards.
    if (withSlave)
        b.Text(k).Number(FLD(EqtRedRecord, wM1E1_SLV_ADDRESS), k, 3, &kNothing);
}

void RedPathBlock(DialogBuilder& b, const RedPathControls& c, int path, PathEnd end) {
    const char* k = kConnexion;
    // The path number travels as the slot's argument, so one route can serve several check boxes.
    b.GroupBox(k).Check(c.enable, k, &EnableRedundantPath, path).Text(k);
    for (const IntField& byte : c.tcp)
        b.Number(byte, k, 3, &kNothing);
    // The closing label is declared for either end; only the control after it differs.
    b.Text(k).Number(c.port, k, 5, &kNothing).Text(k);
    if (end == PathEnd::Slave)
        b.Number(c.slave, k, 3, &kNothing);
    else
        b.Radio(c.hotCold, k, {1, 2}, &kNothing);
}

void RedOkButton(DialogBuilder& b) {
    b.Button("", Role::Ok, &kConfirm);
}

} // namespace views::eqt
