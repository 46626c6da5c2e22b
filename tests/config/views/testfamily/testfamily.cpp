/*
 * Builds the declarations of the two test dialogs and registers them with their family.
 * CurToolRecord starts out null and is set by the tests before they build a dialog.
 */
#include "tests/config/views/testfamily/testfamily.h"

#include "host/qxuiu/box.h"

ToolRecord* CurToolRecord = nullptr;

namespace {

using namespace views;
using namespace views::tool;

DialogDecl BuildB391T() {
    DialogBuilder b("B391T", 2991, 1, kFamily);
    b.OnEnable(Enabled).LookupArg(2);
    // Order matters: controls take 100 to 107 and callbacks 1 to 4 from it.
    b.GroupBox("g")
        .Text("g")
        .Edit(FLD(ToolRecord, title), "g", 20)
        .Blank("g")
        .Text("g")
        .Combo(FLD(ToolRecord, kind), "g", {nullptr, &KindChosen})
        .Check(FLD(ToolRecord, path3), "", &PathTicked, 3)
        .Button("", Role::Ok, &kConfirm, kDefaultButton);
    return b.Done();
}

DialogDecl BuildB392T() {
    DialogBuilder b("B392T", 2992, 1, kFamily);
    b.Text("").Button("", Role::Ok, &kConfirm, kDefaultButton);
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(tool, QX_TOOL_DIALOGS)
