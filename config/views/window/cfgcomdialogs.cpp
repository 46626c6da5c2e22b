// The main window and its three state panels, and the rows of the main
// window's route table that end it, open a panel over it or switch the
// manager's mode.
#include "config/views/window/cfgcomdialogs.h"

#include <initializer_list>

#include "config/model/liveops/liveops.h"

CfgComRecord* CurCfgComRecord = nullptr;

namespace views::cfgcom {

void RunCancelChanges(const RouteCall& call) {
    if (ICfgComViewOps* ops = ControllerOf<ICfgComViewOps>(call))
        if (ops->CancelChanges() == 1)
            call.box.EndDlg(0);
}

void RunShowNetworkStatusWord(const RouteCall& call) {
    if (ICfgComViewOps* ops = ControllerOf<ICfgComViewOps>(call))
        ops->ShowNetworkStatusWord(&call.box);
}
void RunShowEqtStatusWord(const RouteCall& call) {
    if (ICfgComViewOps* ops = ControllerOf<ICfgComViewOps>(call))
        ops->ShowEqtStatusWord(&call.box);
}
void RunShowFrameStatusWord(const RouteCall& call) {
    if (ICfgComViewOps* ops = ControllerOf<ICfgComViewOps>(call))
        ops->ShowFrameStatusWord(&call.box);
}

void RunChangeMode(const RouteCall& call) {
    NotifyToChangeMoxlineMode(call.arg);
}

} // namespace views::cfgcom

namespace {

using namespace views;
using namespace views::cfgcom;

// One level's block of the main window: state word, word 2, first rate,
// complementary word, word 4, second rate, then the level's panel button.
void LevelBlock(DialogBuilder& b, const char* group, TextField state, IntField word2,
                TextField rate1, TextField comp, IntField word4, TextField rate2,
                const Route& panel) {
    b.GroupBox(group)
        .Bound(state, group, 4, 6)
        .Bound(word2, group, 4, 6)
        .Bound(rate1, group, 4, 6)
        .Bound(comp, group, 4, 6)
        .Bound(word4, group, 4, 6)
        .Bound(rate2, group, 4, 6)
        .Button(group, Role::None, &panel);
}

DialogDecl BuildB301() {
    DialogBuilder b("B301", 2360, 1, kFamily);
    b.Bound(FLD(CfgComRecord, path), "")
        .Text("")
        .List(FLD(CfgComRecord, idres), "", {&FillNetworkList, &SelectNetwork, &OpenNetwork}, 160)
        .Text("")
        .List(FLD(CfgComRecord, ideqt), "", {&kNothing, &SelectEquipment, &OpenEquipment}, 180)
        .Text("")
        .List(FLD(CfgComRecord, idtrame), "", {&kNothing, &SelectFrame, &OpenFrame}, 291)
        .Button("", Role::None, &ValidateChanges)
        .Button("", Role::None, &CancelChanges);
    LevelBlock(b, "etatcpt1", FLD(CfgComRecord, netState), FLD(CfgComRecord, netWord2),
               FLD(CfgComRecord, netRate1), FLD(CfgComRecord, netComp), FLD(CfgComRecord, netWord4),
               FLD(CfgComRecord, netRate2), ShowNetworkStatusWord);
    LevelBlock(b, "etatcpt2", FLD(CfgComRecord, eqtState), FLD(CfgComRecord, eqtWord2),
               FLD(CfgComRecord, eqtRate1), FLD(CfgComRecord, eqtComp), FLD(CfgComRecord, eqtWord4),
               FLD(CfgComRecord, eqtRate2), ShowEqtStatusWord);
    LevelBlock(b, "etatcpt3", FLD(CfgComRecord, frameState), FLD(CfgComRecord, frameWord2),
               FLD(CfgComRecord, frameRate1), FLD(CfgComRecord, frameComp),
               FLD(CfgComRecord, frameWord4), FLD(CfgComRecord, frameRate2), ShowFrameStatusWord);
    // Escape and the close box press the cancel button, so that unsaved
    // changes are asked about first.
    b.Button("", Role::None, &ChangeCard)
        .Button("", Role::Apply, &ValidateChanges, kDefaultButton)
        .Button("", Role::Cancel, &CancelChanges)
        .Button("", Role::None, &ChangeModeTo1, 0, 1)
        .Button("", Role::None, &ChangeModeTo0, 0, 0)
        .Button("", Role::None, &ImportConfiguration);
    return b.Done();
}

// One group box of a state panel with its count of fixed texts.
struct PanelGroup {
    const char* name;
    int texts;
};

// A state panel: its group boxes with their texts, then the OK button, which
// ends the panel with 1.
DialogDecl Panel(const char* className, int templateNumber,
                 std::initializer_list<PanelGroup> groups) {
    DialogBuilder b(className, templateNumber, 0, kFamily);
    for (const PanelGroup& g : groups) {
        b.GroupBox(g.name);
        for (int i = 0; i < g.texts; ++i)
            b.Text(g.name);
    }
    b.Button("", Role::Ok, &kConfirm, kDefaultButton);
    return b.Done();
}

DialogDecl BuildB301B() {
    return Panel("B301B", 2364, {{"nsw", 10}});
}
DialogDecl BuildB301C() {
    return Panel("B301C", 2366, {{"esw", 11}});
}
DialogDecl BuildB301D() {
    return Panel(
        "B301D", 2368,
        {{"fsw", 17}, {"fssw1", 1}, {"fssw2", 7}, {"fssw3", 10}, {"fssw4", 2}, {"fssw5", 2}});
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(cfgcom, QX_CFGCOM_DIALOGS)
