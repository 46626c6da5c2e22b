// The frame dialogs' declarations, in template order, and the rows of their
// route table that need more than one call of the form.
#include "config/views/frame/tramedialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/frame/tramefragments.h"

TrameRecord* CurTrameRecord = nullptr;

namespace views::trame {

void RunWriteAccessChanged(const RouteCall& call) {
    if (ITrameViewOps* ops = ControllerOf<ITrameViewOps>(call)) {
        ops->ClearZoneConfirmed();
        ops->AccessChanged();
    }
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
    const char* g = "mode";
    b.GroupBox(g)
        .Check(FLD(TrameRecord, prioritaire), g, &PriorityChanged)
        .Check(FLD(TrameRecord, evenement), g, &EventChanged)
        .Check(FLD(TrameRecord, cyclique), g, &CyclicChanged)
        .Radio(FLD(TrameRecord, lec_cyclique), g, {1, 0})
        .Check(FLD(TrameRecord, deporte), g, &RemoteChanged)
        .Text(g)
        .Number(FLD(TrameRecord, seuil_evt), g, 5, &kNothing);
    FramePeriod(b);
    FrameButtons(b);
    return b.Done();
}

// The mode group of the dialogs without remote and event marks: priority, an
// optional time-stamp mark, cyclic with its mode.
void PlainFrameMode(DialogBuilder& b, bool timeStamp) {
    const char* g = "mode";
    b.GroupBox(g).Check(FLD(TrameRecord, prioritaire), g, &PriorityChanged);
    if (timeStamp)
        b.Check(FLD(TrameRecord, BoolenHorodate), g, &BoolTimeStampChanged);
    b.Check(FLD(TrameRecord, cyclique), g, &CyclicChanged)
        .Radio(FLD(TrameRecord, lec_cyclique), g, {1, 0});
}

// B304D and B304G (data-number, point and channel frames), and B304E, B304F
// and B304H, which add the time-stamp mark.
DialogDecl BuildPlainFrame(const char* className, int templateNumber, bool timeStamp) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    FrameIdentity(b);
    FrameAccess(b);
    FrameZone(b);
    PlainFrameMode(b, timeStamp);
    FramePeriod(b);
    FrameButtons(b);
    return b.Done();
}

// The mode group with a priority that calls nothing, the cyclic read and its
// period, then the button row.
void PlainModeAndButtons(DialogBuilder& b) {
    const char* g = "mode";
    b.GroupBox(g)
        .Check(FLD(TrameRecord, prioritaire), g)
        .Check(FLD(TrameRecord, cyclique), g, &CyclicChanged)
        .Radio(FLD(TrameRecord, lec_cyclique), g, {1, 0});
    FramePeriod(b);
    FrameButtons(b);
}

// The remote frames of protocol 211: the local zone before the remote one.
DialogDecl BuildB304A() {
    DialogBuilder b("B304A", 2502, 1, kFamily);
    b.OnEnable(EnableControls);
    FrameIdentity(b);
    FrameAccess(b);
    FrameLocalZone(b);
    FrameZone(b);
    PlainModeAndButtons(b);
    return b.Done();
}

// Protocol 16: the subscriber write and its address.
DialogDecl BuildB304B() {
    DialogBuilder b("B304B", 2504, 1, kFamily);
    b.OnEnable(EnableControls);
    FrameIdentity(b);
    FrameAccess(b);
    b.Check(FLD(TrameRecord, ecr_abonne), "carac", &SubscriberChanged)
        .Text("carac")
        .Number(FLD(TrameRecord, adr_abonne), "carac", 5, &kNothing);
    FrameZone(b);
    PlainModeAndButtons(b);
    return b.Done();
}

// Protocol 26: ecr_n, which follows the write access, and the time stamp
// with its information-loss value.
DialogDecl BuildB304C() {
    DialogBuilder b("B304C", 2506, 1, kFamily);
    b.OnEnable(EnableControls);
    FrameIdentity(b);
    FrameAccess(b, &WriteAccessChanged);
    b.Check(FLD(TrameRecord, ecr_n), "carac");
    FrameZone(b);
    const char* g = "mode";
    b.GroupBox(g)
        .Check(FLD(TrameRecord, prioritaire), g, &PriorityChanged)
        .Check(FLD(TrameRecord, mbphoro), g, &TimeStampChanged)
        .Bound(FLD(TrameRecord, lossUnitText), g)
        .Edit(FLD(TrameRecord, perte_info), g, 12)
        .Check(FLD(TrameRecord, cyclique), g, &CyclicChanged)
        .Radio(FLD(TrameRecord, lec_cyclique), g, {1, 0});
    FramePeriod(b);
    FrameButtons(b);
    return b.Done();
}

DialogDecl BuildB304D() {
    return BuildPlainFrame("B304D", 2508, false);
}
DialogDecl BuildB304E() {
    return BuildPlainFrame("B304E", 2510, true);
}
DialogDecl BuildB304F() {
    return BuildPlainFrame("B304F", 2512, true);
}
DialogDecl BuildB304G() {
    return BuildPlainFrame("B304G", 2514, false);
}
DialogDecl BuildB304H() {
    return BuildPlainFrame("B304H", 2516, true);
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(trame, QX_TRAME_DIALOGS)
