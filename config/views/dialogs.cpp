// The declarations of the dialogs, in template order.
#include "config/views/dialogs.h"

#include <cstddef>

#include "config/editor/fbase_res_record.h"
#include "config/editor/levelparams.h"
#include "config/views/netfragments.h"

namespace views {

namespace {

DialogBuilder NetDialog(const char* className, int templateNumber) {
    return DialogBuilder(className, templateNumber, 1, RecordKind::Res, Family::Res);
}

DialogDecl BuildB302() {
    DialogBuilder b = NetDialog("B302", 2400);
    NetIdentity(b);
    b.GroupBox("connexion")
        .Text("connexion")
        .Combo(FLD(ResRecord, idport), "connexion", {Act::FillTypeCombo, Act::SelectType})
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

DialogDecl BuildB310() {
    DialogBuilder b("B310", 2434, 0, RecordKind::LevelParams, Family::Level);
    b.GroupBox("").Text("");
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
        .Radio(FLD(LevelParams, rb_dec_hex), "", {1, 2}, Act::SwitchRadix)
        .Button("", Role::Start, Act::StartObject)
        .Button("", Role::Stop, Act::StopObject)
        .Button("", Role::Ok, Act::Confirm, kDefaultButton)
        .Subject(FLD(LevelParams, objectName));
    return b.Done();
}

// Every form's level-parameter dialog is B310.
const bool paramBoxInstalled = [] {
    SetParamBoxFactory([](CWnd* parent) -> BOX* { return new B310(parent); });
    return true;
}();

} // namespace

#define QX_VIEW_DECL_FN(name)                                                                      \
    const DialogDecl& Decl##name() {                                                               \
        static const DialogDecl decl = Build##name();                                              \
        return decl;                                                                               \
    }
QX_VIEW_DIALOGS(QX_VIEW_DECL_FN)
#undef QX_VIEW_DECL_FN

std::vector<const DialogDecl*> AllDialogs() {
#define QX_VIEW_DECL_PTR(name) &Decl##name(),
    return {QX_VIEW_DIALOGS(QX_VIEW_DECL_PTR)};
#undef QX_VIEW_DECL_PTR
}

} // namespace views
