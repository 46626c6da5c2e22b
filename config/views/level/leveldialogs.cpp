// The level-parameter dialog's declaration and the rows of its route table
// that read the dialog's subject.
#include "config/views/level/leveldialogs.h"

#include <string>

#include "platform/base/format.h"

// Defined outside the namespaces because levelrecord.h declares it there. kFamily names it as a
// template argument of RecordOf, so it needs linkage and cannot become local.
LevelParams* CurParamRecord = nullptr;

namespace views::level {

namespace {

// Shared body of the two rows below. The method is a template argument, so the code is written
// once and each row only picks StartObject or StopObject.
template <void (ILevelViewOps::*Member)(char*)> void RunOnSubject(const RouteCall& call) {
    ILevelViewOps* ops = ControllerOf<ILevelViewOps>(call);
    // With no controller the row ends here, before it reads any field.
    if (ops == nullptr)
        return;
    // The element's dotted name, copied with its bound and terminated.
    char name[sizeof(LevelParams::objectName) + 1] = {};
    // The methods take a writable char*, so they get this local copy and not the field's text. It
    // lives only for the call: an implementation that needs the name later must copy it.
    plat::CopyTo(name, sizeof name, call.box.FieldText(call.box.Decl().subject).c_str());
    (ops->*Member)(name);
}

} // namespace

void RunStartObject(const RouteCall& call) {
    RunOnSubject<&ILevelViewOps::StartObject>(call);
}
void RunStopObject(const RouteCall& call) {
    RunOnSubject<&ILevelViewOps::StopObject>(call);
}

} // namespace views::level

namespace {

using namespace views;
using namespace views::level;

DialogDecl BuildB310() {
    DialogBuilder b("B310", 2434, 0, kFamily);
    b.GroupBox("").Text("");
    // Each length leaves room for the terminator in the record: 8 characters go into char[9], 12
    // into char[13].
    b.Edit(FLD(LevelParams, niv1_1), "", 8)
        .Edit(FLD(LevelParams, niv1_2), "", 8)
        .Edit(FLD(LevelParams, niv1_3), "", 8)
        .Edit(FLD(LevelParams, niv1_4), "", 8)
        .Edit(FLD(LevelParams, niv1_5), "", 8)
        .Edit(FLD(LevelParams, niv1_txt), "", 12)
        .Text("")
        .Edit(FLD(LevelParams, niv2_1), "", 8)
        .Edit(FLD(LevelParams, niv2_2), "", 8)
        .Edit(FLD(LevelParams, niv2_3), "", 8)
        .Edit(FLD(LevelParams, niv2_4), "", 8)
        .Edit(FLD(LevelParams, niv2_5), "", 8)
        .Edit(FLD(LevelParams, niv2_txt), "", 12)
        .Text("")
        .Edit(FLD(LevelParams, routage), "", 8)
        .Text("")
        .Edit(FLD(LevelParams, paraspe), "", 8)
        .Text("")
        .Edit(FLD(LevelParams, specifiq), "", 8)
        .Text("")
        .Edit(FLD(LevelParams, par_niv2), "", 8)
        .Radio(FLD(LevelParams, rb_dec_hex), "", {1, 2}, &SwitchRadix)
        .Button("", Role::Start, &StartObject)
        .Button("", Role::Stop, &StopObject)
        .Button("", Role::Ok, &kConfirm, kDefaultButton)
        .Subject(FLD(LevelParams, objectName));
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(level, QX_LEVEL_DIALOGS)
