// The main configuration window through vekConfigureEQT on a started library:
// its lists and path, the forms it opens, validation, cancellation, import,
// the state feedback, the traffic rates and the state panels, with the
// scripted user and the journal of what went out.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "tests/case_names.h"
#include "tests/config/editor/window/mainwindow_fixture.h"
#include "tests/config/model/writer/copy_steps.h"

namespace windowforms {
namespace {

TEST_F(MainWindowTest, AnEmptyProjectShowsOnlyTheNewEntries) {
    Start(false);
    // Open runs vekConfigureEQT, and the handler runs while the window is shown. What is checked
    // after Open returns is the state left behind by the closed window.
    Open([&](User& u) {
        EXPECT_TRUE(comContext->cfgcom->mainWindowOpen);
        EXPECT_EQ(Lines{kNew}, u.entries("idres"));
        EXPECT_EQ(Lines{kNew}, u.entries("ideqt"));
        EXPECT_EQ(Lines{kNew}, u.entries("idtrame"));
        EXPECT_EQ("<Aucun>.<Aucun>.<Aucun>", u.text(kPath));
        // A lower list can be used only when an element is selected above it; with no network,
        // both are disabled.
        EXPECT_FALSE(u.enabled("ideqt"));
        EXPECT_FALSE(u.enabled("idtrame"));
        EXPECT_FALSE(u.visible(kChangeCard));
        EXPECT_TRUE(u.visible(kImport));
        // "0000" is shown when no network is selected. A selected network whose state is unknown
        // shows "ffffffff" instead.
        EXPECT_EQ("0000", u.text(kNetState));
        EXPECT_TRUE(u.close());
    });
    EXPECT_FALSE(comContext->cfgcom->mainWindowOpen);
    EXPECT_EQ(nullptr, Window().view);
    // The single timer is the one armed when the window opens; closing it arms no other.
    EXPECT_EQ(Lines{"TiSetTimer 1000 1 29 0 0"}, Timers());
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
}

TEST_F(MainWindowTest, SettingFourteenAtZeroHidesTheCardAndImportButtons) {
    kernel::testing::SetGblInt(14, 0);
    Start(true);
    Open([&](User& u) {
        // The project has networks, which would normally show the change of card, so it is the
        // setting that hides it.
        EXPECT_FALSE(u.visible(kChangeCard));
        EXPECT_FALSE(u.visible(kImport));
        // The validate and cancel buttons of the first row are always hidden.
        EXPECT_FALSE(u.visible(107));
        EXPECT_FALSE(u.visible(108));
        EXPECT_TRUE(u.visible(kValidate));
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, BrowsingSetsTheSelectionAndThePath) {
    Start(true);
    Open([&](User& u) {
        EXPECT_EQ((Lines{kNew, "JBUS1", "MODBUS1", "TCP1"}), u.entries("idres"));
        // Entry 0 is the new-element entry, so the first real element has index 1. It is selected
        // at opening on all three levels, which gives the full path below.
        EXPECT_EQ(1, u.index("idres"));
        EXPECT_EQ((Lines{kNew, "AUTO1", "AUTO2"}), u.entries("ideqt"));
        EXPECT_EQ((Lines{kNew, "ETATS", "MESURES", "COMPTEURS"}), u.entries("idtrame"));
        EXPECT_EQ("JBUS1.AUTO1.ETATS", u.text(kPath));
        EXPECT_TRUE(u.enabled("ideqt"));
        EXPECT_TRUE(u.enabled("idtrame"));
        EXPECT_TRUE(u.visible(kChangeCard));
        // Unknown state words show as such.
        EXPECT_EQ("ffffffff", u.text(kNetState));

        // Picking a network also selects its first equipment and that equipment's first frame, so
        // the lower lists and the path follow at once.
        EXPECT_TRUE(u.pick("idres", "MODBUS1"));
        EXPECT_EQ("MODBUS1.VARIAT1.CONSIGNES", u.text(kPath));
        EXPECT_EQ(Element<Eres>("1.MODBUS1"), Window().curNet);
        EXPECT_EQ(Element<Etrame>("1.MODBUS1.VARIAT1.CONSIGNES"), Window().curFrame);

        // Entry 0 of the equipment list clears the equipment and the frame but keeps the network.
        // The equipment list therefore stays enabled while the frame list has lost its parent.
        EXPECT_TRUE(u.pick("ideqt", 0));
        EXPECT_EQ("MODBUS1.<Aucun>.<Aucun>", u.text(kPath));
        EXPECT_EQ(nullptr, Window().curEqt);
        EXPECT_EQ(nullptr, Window().curFrame);
        EXPECT_TRUE(u.enabled("ideqt"));
        EXPECT_FALSE(u.enabled("idtrame"));

        EXPECT_TRUE(u.pick("ideqt", "VARIAT1"));
        EXPECT_TRUE(u.pick("idtrame", "ETATVAR"));
        EXPECT_EQ("MODBUS1.VARIAT1.ETATVAR", u.text(kPath));
        // Each parent remembers the name of the child last selected below it: the network its
        // equipment, the equipment its frame.
        EXPECT_STREQ("VARIAT1", Window().curNet->eaNameNext.c_str());
        EXPECT_STREQ("ETATVAR", Window().curEqt->eaNameNext.c_str());

        // The new-network entry clears the lower levels and hides the change
        // of card for the rest of the window's life.
        EXPECT_TRUE(u.pick("idres", 0));
        EXPECT_EQ("<Aucun>.<Aucun>.<Aucun>", u.text(kPath));
        EXPECT_EQ(nullptr, Window().curNet);
        EXPECT_EQ(nullptr, Window().eqtList);
        EXPECT_FALSE(u.enabled("ideqt"));
        EXPECT_FALSE(u.enabled("idtrame"));
        EXPECT_EQ("0000", u.text(kNetState));
        EXPECT_FALSE(u.visible(kChangeCard));
        EXPECT_TRUE(u.pick("idres", "TCP1"));
        EXPECT_FALSE(u.visible(kChangeCard));
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, ASecondOpenIsRefusedWhileTheWindowIsShown) {
    Start(true);
    Open([&](User& u) {
        journal::testing::Clear();
        // Called from inside the handler, while the first window is still running. The refusal
        // must come before any set-up: no timer is armed and no second modal run is recorded.
        vekConfigureEQT(&parent);
        EXPECT_EQ(Lines{"pb \"M10288\" \"M7400\""}, Shown());
        EXPECT_TRUE(Timers().empty());
        EXPECT_TRUE(u.close());
    });
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
}

TEST_F(MainWindowTest, OpenNetworkModifiesTheSelectedOneOrRunsTheCardChooser) {
    Start(true);
    Open([&](User& u) {
        // Another network is selected first, to show that opening an entry acts on the entry
        // opened and not on the earlier selection.
        EXPECT_TRUE(u.pick("idres", "MODBUS1"));
        qxuiu::testing::expect("302", [](User& form) {
            EXPECT_EQ("JBUS1", form.text("idnomres"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idres", "JBUS1"));
        EXPECT_EQ(Element<Eres>("1.JBUS1"), Window().lastNet);
        // The TCP network's form has a dialog of its own.
        qxuiu::testing::expect("302B", [](User& form) {
            EXPECT_EQ("TCP1", form.text("idnomres"));
            EXPECT_TRUE(form.close());
        });
        EXPECT_TRUE(u.open("idres", "TCP1"));
        EXPECT_EQ(Element<Eres>("1.TCP1"), Window().lastNet);
        // The list is refilled: its first network is selected again.
        EXPECT_TRUE(u.pick("idres", "TCP1"));
        // The chooser is closed without a choice, but the new entry refills the list all the same,
        // so the selection moves from TCP1 back to index 1. The button that changes the card
        // behaves differently when cancelled, as the next test shows.
        qxuiu::testing::expect("301A", [](User& chooser) { EXPECT_TRUE(chooser.close()); });
        EXPECT_TRUE(u.open("idres", 0));
        EXPECT_EQ(1, u.index("idres"));
        EXPECT_EQ("JBUS1.AUTO1.ETATS", u.text(kPath));
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, ACancelledChangeOfCardRefillsNothing) {
    Start(true);
    Open([&](User& u) {
        // TCP1 is entry 3, away from the entry a refill would select, so an unwanted refill would
        // show as index 1.
        EXPECT_TRUE(u.pick("idres", "TCP1"));
        qxuiu::testing::expect("301A", [](User& chooser) { EXPECT_TRUE(chooser.close()); });
        EXPECT_TRUE(u.press(kChangeCard));
        // The chooser was cancelled: nothing refilled.
        EXPECT_EQ(3, u.index("idres"));
        EXPECT_TRUE(u.close());
    });
}

struct LevelOpenCase {
    const char* name;
    int level;       // 2 equipment, 3 frame
    int answer;      // the form's result
    // 1 is an applied form and makes the window refill its list; 0 leaves the list as it was.
    int entry;       // the entry opened
    int mode;        // the mode the form is run in
    // 1 after a refill, which selects the first element. Without one, the entry opened stays
    // selected: 2 for an existing element, 0 for the new entry.
    int indexAfter;  // the list's index after the run
};

void PrintTo(const LevelOpenCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "level", c.level, "answer", c.answer, "entry", c.entry,
                        "mode", c.mode, "indexAfter", c.indexAfter);
}

class OpenLevel : public MainWindowTest, public ::testing::WithParamInterface<LevelOpenCase> {};

TEST_P(OpenLevel, AnAppliedFormRefillsItsListWithTheFirstElement) {
    const LevelOpenCase& c = GetParam();
    Start(true);
    // The forms are kept per protocol, so the scripted one must replace the form that JBUS1 would
    // use. It returns the answer of the case and records the mode of each run.
    const uint16_t protocol = 210; // JBUS1's
    ScriptedForm<FBASE_EQT>* eqtForm = nullptr;
    ScriptedForm<FBASE_TRAME>* frameForm = nullptr;
    if (c.level == 2)
        eqtForm = &Replace(comContext->eqtForms, GetEqtForm(protocol));
    else
        frameForm = &Replace(comContext->trameForms, GetTrameForm(protocol));
    const char* list = c.level == 2 ? "ideqt" : "idtrame";
    Open([&](User& u) {
        // Entry 2 is selected first, so that a refill, which goes back to index 1, can be told
        // from a list left alone.
        EXPECT_TRUE(u.pick(list, 2));
        const std::string before = u.text(kPath);
        if (eqtForm != nullptr)
            eqtForm->answer = c.answer;
        else
            frameForm->answer = c.answer;
        EXPECT_TRUE(u.open(list, c.entry));
        EXPECT_EQ(c.indexAfter, u.index(list));
        // The path is compared only when the selected entry itself was reopened without applying.
        // Opening entry 0 selects it and so changes the path by itself.
        if (c.answer == 0 && c.entry == 2) {
            EXPECT_EQ(before, u.text(kPath));
        }
        EXPECT_TRUE(u.close());
    });
    const std::vector<int>& modes = eqtForm != nullptr ? eqtForm->modes : frameForm->modes;
    // Comparing the whole vector checks two things: the mode, and that the form ran exactly once.
    EXPECT_EQ(std::vector<int>{c.mode}, modes);
    // In mode 1 the window also records the element being modified. Entry 2 is AUTO2 in the
    // equipment list and MESURES in the frame list.
    if (c.mode == 1 && c.level == 2) {
        EXPECT_EQ(Element<Eeqt>("1.JBUS1.AUTO2"), Window().lastEqt);
    }
    if (c.mode == 1 && c.level == 3) {
        EXPECT_EQ(Element<Etrame>("1.JBUS1.AUTO1.MESURES"), Window().lastFrame);
    }
}

// In "EquipmentApplied", entry 2 is opened in mode 1, the answer 1 refills the list and the index
// falls to 1. In "NewFrameNotApplied", entry 0 is opened in mode 0, the answer 0 refills nothing
// and the index stays 0.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, OpenLevel,
    ::testing::Values(LevelOpenCase{"EquipmentApplied", 2, 1, 2, 1, 1},
                      LevelOpenCase{"EquipmentNotApplied", 2, 0, 2, 1, 2},
                      LevelOpenCase{"NewEquipment", 2, 1, 0, 0, 1},
                      LevelOpenCase{"FrameApplied", 3, 1, 2, 1, 1},
                      LevelOpenCase{"FrameNotApplied", 3, 0, 2, 1, 2},
                      LevelOpenCase{"NewFrameNotApplied", 3, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<LevelOpenCase>& info) { return info.param.name; });

TEST_F(MainWindowTest, ValidateWritesBothCopiesAndTellsTheManager) {
    Start(true);
    Open([&](User& u) {
        // Nothing modified: nothing asked, nothing written.
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_TRUE(Shown().empty());
        // The second copy does not exist until the first write, so its absence proves that nothing
        // was written.
        EXPECT_FALSE(plat::FileExists(second.File("COMM.DAT")));

        comContext->modified = 1;
        // Refusing the confirmation must leave everything as it was: the flag still set, no file
        // written and the manager not told.
        qxuiu::testing::QueueAnswers({false});
        EXPECT_TRUE(u.press(kValidate));
        EXPECT_EQ(Lines{"okno \"M7066\" \"M7134\" no"}, Shown());
        EXPECT_EQ(1, comContext->modified);
        EXPECT_FALSE(plat::FileExists(second.File("COMM.DAT")));
        EXPECT_TRUE(journal::testing::Texts("manager").empty());

        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        // Enter takes the same path as the validate button.
        EXPECT_TRUE(u.enter());
        EXPECT_EQ(0, comContext->modified);
        // The manager is told once, and the flag is cleared only by a validation that succeeded;
        // the failed write in the next test does neither.
        EXPECT_EQ(Lines{"VALIDCFGCOM_DYN\\r\\n"}, journal::testing::Texts("manager"));
        EXPECT_EQ(Lines{"OpeGblLong 131 1"}, journal::testing::Texts("host"));
        EXPECT_TRUE(plat::FileExists(second.File("COMM.DAT")));
        EXPECT_TRUE(plat::FileExists(project.File("COMM.DAT")));
        // The window stays open.
        EXPECT_TRUE(u.Box().Running());
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, AFailedWriteKeepsTheConfigurationModified) {
    Start(true);
    // The second copy cannot be written: its temporary cannot be created.
    qxtest::FailCopyStep failure(CopyStep::kCreateSecondTemp, ENOSPC);
    Open([&](User& u) {
        comContext->modified = 1;
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kValidate));
        // The flag must survive a failed write, or the user could close the window and lose the
        // changes without being asked.
        EXPECT_EQ(1, comContext->modified);
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        // Cleared by hand so that the close below asks no question, for which no answer is queued.
        comContext->modified = 0;
        EXPECT_TRUE(u.close());
    });
}

struct CancelCase {
    const char* name;
    bool escape; // Escape or the close box instead of the cancel button
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "escape", c.escape);
}

class CancelChanges : public MainWindowTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelChanges, AnsweredYesReloadsAndCloses) {
    Start(true);
    // A file planted to tell the two answers apart: it must survive a no and be deleted by a yes.
    std::ofstream(project.File("RQVAR.DAT")) << "x";
    ASSERT_TRUE(plat::FileExists(project.File("RQVAR.DAT")));
    Open([&](User& u) {
        comContext->modified = 1;
        // Answered no, the window stays open with its changes. The same action is then repeated
        // with a yes in the same window.
        qxuiu::testing::QueueAnswers({false});
        EXPECT_TRUE(GetParam().escape ? u.close() : u.press(kCancel));
        EXPECT_TRUE(u.Box().Running());
        EXPECT_EQ(Lines{"okno \"M7124\" \"M7146//M7136\" no"}, Shown());
        EXPECT_TRUE(plat::FileExists(project.File("RQVAR.DAT")));

        // Cleared between the two attempts, so the manager and eqtintf journals checked after the
        // window closes hold what the accepted cancellation sent.
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(GetParam().escape ? u.close() : u.press(kCancel));
        EXPECT_FALSE(u.Box().Running());
    });
    EXPECT_EQ(0, qxuiu::testing::ModalRuns().back().result);
    EXPECT_FALSE(plat::FileExists(project.File("RQVAR.DAT")));
    EXPECT_EQ(Lines{"DELCFGCOM\\r\\n"}, journal::testing::Texts("manager"));
    EXPECT_EQ(0, comContext->modified);
    // Reloaded without a declaration.
    EXPECT_NE(nullptr, Element<Eres>("1.JBUS1"));
    EXPECT_TRUE(journal::testing::Texts("eqtintf").empty());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CancelChanges,
                         ::testing::Values(CancelCase{"CancelButton", false},
                                           CancelCase{"Escape", true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                             return info.param.name;
                         });

TEST_F(MainWindowTest, ImportCancelledOrRefusedDoesNothing) {
    Start(true);
    Open([&](User& u) {
        // A cancelled file dialog ends the import before the confirmation, so no box is shown. The
        // second attempt chooses a file and is stopped at the confirmation instead.
        qxuiu::testing::expectFileCancel();
        EXPECT_TRUE(u.press(kImport));
        EXPECT_TRUE(Shown().empty());
        qxuiu::testing::expectFile(project.File("COMM.DAT"));
        qxuiu::testing::QueueAnswers({false});
        EXPECT_TRUE(u.press(kImport));
        EXPECT_EQ(Lines{"okno \"M19600\" \"M19602\" no"}, Shown());
        EXPECT_TRUE(journal::testing::Texts("manager").empty());
        EXPECT_TRUE(u.close());
    });
    const auto runs = qxuiu::testing::FileDialogRuns();
    // An ASSERT, since the lines below index into the list of runs.
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("*.dat", runs[0].defaultExt);
    EXPECT_EQ("", runs[0].fileName);
    EXPECT_EQ(0u, runs[0].flags);
    EXPECT_EQ("Data File (*.dat)|*.dat|", runs[0].filter);
    EXPECT_EQ(nullptr, runs[0].parent);
}

struct ImportCase {
    const char* name;
    // The number of the message expected, which also selects the failure that the test sets up.
    int message; // 0: none
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "message", c.message);
}

class ImportResult : public MainWindowTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportResult, ShowsItsMessageThenRefillsTheLists) {
    const ImportCase& c = GetParam();
    // The project starts empty, so that networks in the list can only come from the imported file.
    Start(false);
    // The file to import: the example project.
    plat::testing::TempDir source;
    std::string path = source.File("IMPORT.DAT");
    ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", path, true));
    // A name that was never created in the temporary directory.
    if (c.message == 19604)
        path = source.File("MISSING.DAT");
    // The directory itself instead of a file in it.
    if (c.message == 19606)
        path = source.Path();
    // A copy cannot be written when its temporary cannot be created.
    std::optional<qxtest::FailCopyStep> failure;
    if (c.message == 19608)
        failure.emplace(CopyStep::kCreateSecondTemp, ENOSPC);
    if (c.message == 19610)
        failure.emplace(CopyStep::kCreateProjectTemp, ENOSPC);
    Open([&](User& u) {
        qxuiu::testing::expectFile(path);
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kImport));
        // The confirmation is the first box shown, so an error comes last and a successful import
        // shows exactly one box.
        Lines shown = Shown();
        ASSERT_FALSE(shown.empty());
        if (c.message != 0)
            EXPECT_EQ("pb \"M7060\" \"M" + std::to_string(c.message) + "\"", shown.back());
        else
            EXPECT_EQ(1u, shown.size());
        if (c.message == 0) {
            EXPECT_EQ((Lines{kNew, "JBUS1", "MODBUS1", "TCP1"}), u.entries("idres"));
            EXPECT_EQ("JBUS1.AUTO1.ETATS", u.text(kPath));
        } else {
            // After any of the failures the window still shows the empty project, even when only
            // one of the two copies could not be written.
            EXPECT_EQ(Lines{kNew}, u.entries("idres"));
            EXPECT_EQ("<Aucun>.<Aucun>.<Aucun>", u.text(kPath));
        }
        EXPECT_TRUE(u.close());
    });
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ImportResult,
                         ::testing::Values(ImportCase{"Imported", 0}, ImportCase{"Missing", 19604},
                                           ImportCase{"Directory", 19606},
                                           ImportCase{"SecondCopyFailed", 19608},
                                           ImportCase{"ProjectCopyFailed", 19610}),
                         [](const ::testing::TestParamInfo<ImportCase>& info) {
                             return info.param.name;
                         });

TEST_F(MainWindowTest, AnAcknowledgementRefreshesTheSelectedElementOfItsName) {
    Start(true);
    Open([&](User& u) {
        Etrame* etats = Window().curFrame;
        ASSERT_EQ(Element<Etrame>("1.JBUS1.AUTO1.ETATS"), etats);
        // The first two words are shown in hexadecimal with at least four digits, 0x12 as "0012";
        // words 2 and 4 are shown in decimal.
        etats->state[0] = 0x12;
        etats->state[1] = 0x3;
        etats->state[2] = 7;
        etats->state[4] = 9;
        // A frame of the same name under another equipment, in another case:
        // only the element's own name counts.
        Window().UpdateNodeState("1", "MODBUS1", "AUTO2", "etats");
        EXPECT_EQ("0012", u.text(kFrameState));
        EXPECT_EQ("0003", u.text(kFrameComp));
        EXPECT_EQ("7", u.text(kFrameWord2));
        EXPECT_EQ("9", u.text(kFrameWord4));
        // Another name at the deepest level given: nothing.
        Window().curEqt->state[0] = 0x44;
        // The path goes through the selected equipment, but the deepest name given is a frame that
        // is not selected, so the equipment's text stays at "ffffffff".
        Window().UpdateNodeState("1", "JBUS1", "AUTO1", "MESURES");
        EXPECT_EQ("ffffffff", u.text(kEqtState));
        // The call stops at the equipment, which is now the element named. The match ignores case,
        // as it does for the frame above.
        Window().UpdateNodeState("1", "JBUS1", "auto1", "");
        EXPECT_EQ("0044", u.text(kEqtState));
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, AResetOfTheStatesShowsEveryCurrentLevelAgain) {
    Start(true);
    Open([&](User& u) {
        // The states are given a known value first, so that the return to "ffffffff" can only be
        // the work of the reset.
        for (Ecom* e : {static_cast<Ecom*>(Window().curNet), static_cast<Ecom*>(Window().curEqt),
                        static_cast<Ecom*>(Window().curFrame)})
            e->state[0] = 0;
        Window().RefreshStates();
        EXPECT_EQ("0000", u.text(kNetState));
        EXPECT_EQ("0000", u.text(kFrameState));
        // No RefreshStates follows: the reset both sets the states back to unknown and redraws the
        // three levels.
        ResetNodeStates();
        EXPECT_EQ("ffffffff", u.text(kNetState));
        EXPECT_EQ("ffffffff", u.text(kEqtState));
        EXPECT_EQ("ffffffff", u.text(kFrameState));
        EXPECT_TRUE(u.close());
    });
}

TEST_F(MainWindowTest, TheRatesFollowTheCountersWhileTheWindowIsOpen) {
    // The rates divide by elapsed time, so the test drives the clock itself. The scoped object
    // puts it in place before the library starts and outlives the window.
    plat::testing::ManualClock clock(5000);
    plat::testing::ScopedClock scoped(clock);
    Start(true);
    // The second and third values feed the two rates. The third starts 6 below the 32-bit wrap, to
    // test a counter that passes through zero.
    mx32::testing::SetCounters(1, "1.JBUS1", 0, {0, 100, 4294967290u});
    // The equipment is unknown to the manager; its frame is asked all the same.
    mx32::testing::SetCounters(3, "1.JBUS1.AUTO1.ETATS", 0, {0, 10, 0});
    Open([&](User& u) {
        // Selecting the frame took the first readings.
        EXPECT_EQ("0.00", u.text(kNetRate1));
        EXPECT_EQ("-1", u.text(kEqtRate1));
        EXPECT_EQ("-1", u.text(kEqtRate2));
        EXPECT_EQ("0.00", u.text(kFrameRate1));
        journal::testing::Clear();
        // 100000 ms, so each difference between readings is divided by 100 s.
        clock.Advance(100000);
        mx32::testing::SetCounters(1, "1.JBUS1", 0, {0, 1234667, 10});
        mx32::testing::SetCounters(3, "1.JBUS1.AUTO1.ETATS", 0, {0, 210, 0});
        vekUpdateFlowTuning();
        // A rate too wide for its text is cut.
        EXPECT_EQ("12345.6", u.text(kNetRate1));
        // The counter wrapped: 16 counts in 100 s.
        EXPECT_EQ("0.16", u.text(kNetRate2));
        EXPECT_EQ("-1", u.text(kEqtRate1));
        // (210 - 10) / 100 is 2.00. The frame has its rate although the equipment above it has
        // none.
        EXPECT_EQ("2.00", u.text(kFrameRate1));
        // Each update arms the timer for the next one, which keeps the rates running.
        EXPECT_EQ(Lines{"TiSetTimer 1000 1 29 0 0"}, Timers());
        ASSERT_NE(nullptr, Window().curNet->rateMeterA);
        // No meter is kept for an element whose counters could not be read.
        EXPECT_EQ(nullptr, Window().curEqt->rateMeterA);
        EXPECT_TRUE(u.close());
    });
    journal::testing::Clear();
    // With the window closed, an update must not arm the timer again, or the updates would never
    // stop.
    vekUpdateFlowTuning();
    EXPECT_TRUE(Timers().empty());
}

struct PanelCase {
    const char* name;
    int level; // 1 network, 2 equipment, 3 frame
    int32_t state;
    int32_t comp;
    // Indices of the panel's texts, in rising order because the test collects them in that order;
    // text i is lit when its window is enabled.
    std::vector<int> lit;
    Lines groupsOn; // sub-groups of the frame panel switched on
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "level", c.level, "state", c.state, "comp", c.comp,
                        "lit", c.lit, "groupsOn", c.groupsOn);
}

class StatePanel : public MainWindowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StatePanel, LightsTheTextsOfTheSetBits) {
    const PanelCase& c = GetParam();
    Start(true);
    Open([&](User& u) {
        // The casts give the branches the common type Ecom*, without which the conditional
        // operator would not compile.
        Ecom* element = c.level == 1   ? static_cast<Ecom*>(Window().curNet)
                        : c.level == 2 ? static_cast<Ecom*>(Window().curEqt)
                                       : static_cast<Ecom*>(Window().curFrame);
        element->state[0] = c.state;
        element->state[1] = c.comp;
        Window().RefreshStates();
        // A copy of the main window's record, compared after the panel closes to show that the
        // panel leaves it unchanged.
        const CfgComRecord before = Window().record;
        const char* name = c.level == 1 ? "301B" : c.level == 2 ? "301C" : "301D";
        qxuiu::testing::expect(name, [&](User& panel) {
            BOX& box = panel.Box();
            std::vector<int> lit;
            for (int i = 0; i < box.FTcount(); ++i)
                if (box.FTwnd(i)->Enabled())
                    lit.push_back(i);
            EXPECT_EQ(c.lit, lit);
            // The groups have no count: the loop ends at the first null. Only groups whose name
            // begins with "fssw" belong to the switched part of the frame panel.
            Lines on;
            for (int i = 0; box.GB(i) != nullptr; ++i)
                if (box.GB(i)->name.rfind("fssw", 0) == 0 && box.GB(i)->wnd.Active())
                    on.push_back(box.GB(i)->name);
            EXPECT_EQ(c.groupsOn, on);
            EXPECT_TRUE(panel.enter());
        });
        EXPECT_TRUE(u.press(c.level == 1 ? kPanelNet : c.level == 2 ? kPanelEqt : kPanelFrame));
        EXPECT_EQ(1, qxuiu::testing::ModalRuns().back().result);
        EXPECT_EQ(0, std::memcmp(&before, &Window().record, sizeof before));
        EXPECT_TRUE(u.close());
    });
}

// In the frame panel, bit n of the state lights text n + 1: 0x60 | 0x8000 has bits 5, 6 and 15 and
// lights 6, 7 and 16. Bits 3 to 6 also switch on fssw2 to fssw5; with none of them set, fssw1 is
// on with text 17. The other panels do not follow this rule throughout: network bit 12 lights text
// 9. A state of -1 means unknown and lights text 0 instead of the text of every bit.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, StatePanel,
    ::testing::Values(
        PanelCase{"Network1011", 1, 0x1011, 0, {1, 5, 9}, {}},
        PanelCase{"NetworkUnknown", 1, -1, 0, {0}, {}},
        PanelCase{"NetworkHighBitsUnlit", 1, 0x2000 | 0x80 | 0x40 | 0x20, 0, {}, {}},
        PanelCase{"Equipment", 2, 0x20 | 0x100 | 0x1000, 0, {6, 7, 10}, {}},
        PanelCase{"EquipmentUnknown", 2, -1, -1, {0}, {}},
        PanelCase{"FrameBit8", 3, 8, 0x41, {4, 18, 19, 24}, {"fssw2"}},
        PanelCase{"FrameZero", 3, 0, 0, {17}, {"fssw1"}},
        PanelCase{"FrameUnknown", 3, -1, -1, {0, 17}, {"fssw1"}},
        PanelCase{"FrameBit16", 3, 16, 0xFFFF, {5, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}, {"fssw3"}},
        PanelCase{"FrameBits32And64", 3, 0x60 | 0x8000, 0, {6, 7, 16, 35, 36, 37, 38},
                  {"fssw4", "fssw5"}},
        PanelCase{"FrameLowAndMiddleBits", 3, 0x7 | 0x80 | 0x4000, 0, {1, 2, 3, 8, 15, 17},
                  {"fssw1"}}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

} // namespace
} // namespace windowforms
