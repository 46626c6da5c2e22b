// The dialog of the typed-parameter form.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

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

} // namespace views
