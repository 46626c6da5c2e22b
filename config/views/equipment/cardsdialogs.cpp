// The dialog of the two-card form (config/equipment/feqt_cards.cpp).
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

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

} // namespace views
