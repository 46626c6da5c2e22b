// The address-zone dialogs' declarations, in template order, and the rows of
// their route table that end the dialog.
#include "config/views/adr/adrdialogs.h"

#include "config/views/adr/adrfragments.h"
#include "config/views/formrows.h"

namespace views::adr {

void RunApplyZone(const RouteCall& call) {
    if (IAdrViewOps* ops = ControllerOf<IAdrViewOps>(call))
        if (ops->ApplyZone() != 0)
            call.box.EndDlg(1);
}

void RunCloseForm(const RouteCall& call) {
    RunFormClose<IAdrViewOps>(call);
}

} // namespace views::adr

namespace {

using namespace views;
using namespace views::adr;

// The look-up's flag of the zone forms that edit the start address.
constexpr int kZoneFormFlag = 2;

DialogDecl BuildB305() {
    DialogBuilder b("B305", 2518, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    ZoneCount(b, false);
    ZoneStart(b);
    b.Number(FLD(TrameRecord, canal), "", 1)
        .Number(FLD(TrameRecord, rack), "", 1)
        .Number(FLD(TrameRecord, carte), "", 1)
        .Edit(FLD(TrameRecord, rang), "", 4, 0, &kNothing);
    ZoneCoding(b);
    ZoneButtons(b);
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(adr, QX_ADR_DIALOGS)
