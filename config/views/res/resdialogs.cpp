// The network dialogs' declarations, in template order, and the rows of their
// route table that need more than one call of the form.
#include "config/views/res/resdialogs.h"

#include "config/model/sharedops.h"
#include "config/views/formrows.h"
#include "config/views/res/netfragments.h"

// Defined outside views::res, where a definition would create a second, unrelated variable.
ResRecord* CurResRecord = nullptr;

namespace views::res {

// Turns the global check function into a row of this family: RunFieldCheck gets the controller
// interface and the check as template arguments. The leading :: is needed because a lookup that
// starts in views::res could find the family's own row of that name first. The next two functions
// follow the same pattern.
void RunCheckMinutes(const RouteCall& call) {
    RunFieldCheck<IResViewOps, &::CheckMinutes>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunFieldCheck<IResViewOps, &::CheckSeconds>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunFieldCheck<IResViewOps, &::CheckMilliseconds>(call);
}
// Binds the shared close row to the network controller interface.
void RunCloseForm(const RouteCall& call) {
    RunFormClose<IResViewOps>(call);
}

} // namespace views::res

namespace {

using namespace views;
using namespace views::res;

// Every dialog below starts here, so the family and the enable callback are set in one place. The
// builder comes back by value and belongs to the calling Build function.
DialogBuilder NetDialog(const char* className, int templateNumber) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    return b;
}

DialogDecl BuildB302() {
    DialogBuilder b = NetDialog("B302", 2400);
    NetIdentity(b);
    b.GroupBox("connexion")
        .Text("connexion")
        .Combo(FLD(ResRecord, idport), "connexion", {&FillTypeCombo, &SelectType})
        .GroupBox("carac");
    // Group carac is opened just above, as the serial block belongs in it.
    NetSerial(b, true);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302B() {
    DialogBuilder b = NetDialog("B302B", 2404);
    NetIdentity(b);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302C() {
    DialogBuilder b = NetDialog("B302C", 2406);
    NetIdentity(b);
    const char* g = "connexion";
    // The adr_io combo is declared without callbacks.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, adr_pc), g, 2)
        .Text(g)
        .Number(FLD(ResRecord, nbcarte), g, 1)
        .Text(g)
        .Combo(FLD(ResRecord, adr_io), g);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302E() {
    DialogBuilder b = NetDialog("B302E", 2410);
    NetIdentity(b);
    const char* g = "connexion";
    // Opens mode at the end of the chain, before NetButtons is called.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, adr_pc_res), g, 2)
        .Text(g)
        .Combo(FLD(ResRecord, idfenmem), g, {nullptr, &SelectMemoryWindow})
        .Text(g)
        .Combo(FLD(ResRecord, idint), g, {nullptr, &SelectInterrupt})
        .GroupBox("mode")
        .Check(FLD(ResRecord, activeres), "mode");
    // No time-out block.
    NetButtons(b);
    return b.Done();
}

DialogDecl BuildB302H() {
    DialogBuilder b = NetDialog("B302H", 2416);
    NetIdentity(b);
    // No time-out block.
    const char* g = "mode";
    // The monitoring delay and the active check box make up group mode here.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, iHSMonitoringDelay), g, 3)
        .Text(g)
        .Check(FLD(ResRecord, activeres), g);
    NetButtons(b);
    return b.Done();
}

DialogDecl BuildB302I() {
    DialogBuilder b = NetDialog("B302I", 2418);
    NetIdentity(b);
    b.GroupBox("applicomdat")
        .Check(FLD(ResRecord, BoolAPPLICOMConflict), "applicomdat")
        .GroupBox("supervisora")
        .Text("supervisora")
        .Number(FLD(ResRecord, LastInDataBase), "supervisora", 5)
        .Text("supervisora");
    NetModeAndButtons(b);
    return b.Done();
}

} // namespace

// Stays last, because the Build functions it can use are local to this file and must be declared
// first.
QX_VIEW_FAMILY_DIALOGS(res, QX_RES_DIALOGS)
