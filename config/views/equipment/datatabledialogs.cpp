// The dialog of the data-table form.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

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

} // namespace views
