// The network dialogs' declarations, in template order, and the rows of their
// route table that need more than one call of the form.
#include "config/views/res/resdialogs.h"

#include "config/model/sharedops.h"
#include "config/views/res/netfragments.h"
#include "config/views/timecheck.h"

ResRecord* CurResRecord = nullptr;

namespace views::res {

void RunCheckMinutes(const RouteCall& call) {
    RunTimeCheck<IResViewOps, &::CheckMinutes>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunTimeCheck<IResViewOps, &::CheckSeconds>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunTimeCheck<IResViewOps, &::CheckMilliseconds>(call);
}

void RunCloseForm(const RouteCall& call) {
    RunCloseFormOf<IResViewOps>(call);
}

} // namespace views::res

namespace {

using namespace views;
using namespace views::res;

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

} // namespace

QX_VIEW_FAMILY_DIALOGS(res, QX_RES_DIALOGS)
