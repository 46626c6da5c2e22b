// The frame dialogs' declarations, in template order, and the rows of their
// route table that need more than one call of the form.
#include "config/views/trame/tramedialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/formrows.h"
#include "config/views/trame/tramefragments.h"

// The record that kFamily reaches through RecordOf, shared by the dialogs built with that family.
TrameRecord* CurTrameRecord = nullptr;

namespace views::trame {

// The leading :: picks the global check function; inside this namespace the plain name is the
// Route of the same name, which can't serve as the template argument. The next two rows do
// likewise.
void RunCheckMinutes(const RouteCall& call) {
    RunFieldCheck<ITrameViewOps, &::CheckMinutes>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunFieldCheck<ITrameViewOps, &::CheckSeconds>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunFieldCheck<ITrameViewOps, &::CheckMilliseconds>(call);
}

void RunCloseForm(const RouteCall& call) {
    RunFormClose<ITrameViewOps>(call);
}

} // namespace views::trame

namespace {

using namespace views;
using namespace views::trame;

DialogDecl BuildB304() {
    DialogBuilder b("B304", 2500, 1, kFamily);
    b.OnEnable(EnableControls);
    FrameIdentity(b);
    FrameAccess(b);
    FrameZone(b);
    b.Text("carac").Edit(FLD(TrameRecord, Spec_Att), "carac", 255);
    // One name both declares the group box and ties the controls after it to that box.
    const char* g = "mode";
    b.GroupBox(g)
        .Check(FLD(TrameRecord, prioritaire), g, &PriorityChanged)
        .Check(FLD(TrameRecord, evenement), g, &EventChanged)
        .Check(FLD(TrameRecord, cyclique), g, &CyclicChanged)
        .Radio(FLD(TrameRecord, lec_cyclique), g, {1, 0})
        .Check(FLD(TrameRecord, deporte), g, &RemoteChanged)
        .Text(g)
        .Number(FLD(TrameRecord, seuil_evt), g, 5, &kNothing);
    // kNothing on the edit just above still uses up a callback number. A null callback there would
    // shift the number of each callback from here on down by one.
    FramePeriod(b);
    FrameButtons(b);
    return b.Done();
}

} // namespace

// The generated functions call the Build functions by name, so this line must stay below them.
QX_VIEW_FAMILY_DIALOGS(trame, QX_TRAME_DIALOGS)
