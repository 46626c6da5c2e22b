// Routing of the main window's callbacks to its controller, against a spy put
// in place of the look-up, and the state panels' OK without a controller.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/model/liveops/liveops.h"
#include "config/views/window/cfgcartedialogs.h"
#include "config/views/window/cfgcomdialogs.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/routing_fixture.h"

namespace {

using namespace views;
using V = std::vector<std::string>;

// Presses callbacks by number with Action() and compares the names the spies wrote down, in order,
// with the calls due. The main-window tests reach Spy through the fixture's look-up; the
// new-network tests add CarteSpy and check that the main spy stays silent. EndDlg(7) plants a
// result that the callbacks tested here do not give, so a 7 read back means the box was not ended.
// The look-ups, the context and the mode callback are global, so the fixtures set them before a
// test and put them back after it.
class Spy final : public ICfgComViewOps {
public:
    void FillNetworkList() override { calls.push_back("FillNetworkList"); }
    void SelectNetwork() override { calls.push_back("SelectNetwork"); }
    void OpenNetwork() override { calls.push_back("OpenNetwork"); }
    void SelectEquipment() override { calls.push_back("SelectEquipment"); }
    void OpenEquipment() override { calls.push_back("OpenEquipment"); }
    void SelectFrame() override { calls.push_back("SelectFrame"); }
    void OpenFrame() override { calls.push_back("OpenFrame"); }
    void ValidateChanges() override { calls.push_back("ValidateChanges"); }
    // The answer decides whether the window ends: 1 lets the cancel close it, 0 keeps it open.
    int CancelChanges() override {
        calls.push_back("CancelChanges");
        return cancelAnswer;
    }
    void ShowNetworkStatusWord(CWnd* parent) override { Panel("Network", parent); }
    void ShowEqtStatusWord(CWnd* parent) override { Panel("Eqt", parent); }
    void ShowFrameStatusWord(CWnd* parent) override { Panel("Frame", parent); }
    void ChangeCard() override { calls.push_back("ChangeCard"); }
    void ImportConfiguration() override { calls.push_back("ImportConfiguration"); }

    // The parent is recorded as well: the network panel gives "ShowNetwork over the window" when
    // its parent is main, and plain "ShowNetwork" for another parent.
    void Panel(const char* level, CWnd* parent) {
        calls.push_back(std::string("Show") + level + (parent == main ? " over the window" : ""));
    }

    V calls;
    int cancelAnswer = 1;
    // Has to be set before a panel callback runs, or the panel's parent is compared with null.
    CWnd* main = nullptr;
};

using MainRouting = viewtest::Routing<ICfgComViewOps, Spy, CfgComRecord, CurCfgComRecord>;
using Lookups = MainRouting::Lookups;
using MainCase = viewtest::Route;

// A plain function, since the library is handed a function pointer; it reaches the spy through the
// fixture's static pointer and records nothing when there is none.
int RecordMode(int mode) {
    if (MainRouting::spy != nullptr)
        MainRouting::spy->calls.push_back("Mode " + std::to_string(mode));
    return 0;
}

class MainWindowRouting : public MainRouting {
protected:
    void SetUp() override {
        MainRouting::SetUp();
        // The mode switch is an export, which answers only a started library.
        comContext = &context;
        // Puts the mode switches of callbacks 19 and 20 into the same list as the spy's
        // operations, so one comparison covers both.
        vekSetMoxlineModeNotifyCallback(&RecordMode);
    }
    // Undoes the set-up in reverse order. The context is a member of the fixture, so the global
    // must let go of it before the fixture is destroyed.
    void TearDown() override {
        vekSetMoxlineModeNotifyCallback(nullptr);
        comContext = nullptr;
        MainRouting::TearDown();
    }

    ComContext context;
};

// Uses WithParamInterface and not TestWithParam, because the routing fixture already brings in
// testing::Test and a second copy of that base would be ambiguous.
class EveryMainCallback : public MainWindowRouting,
                          public ::testing::WithParamInterface<MainCase> {};

TEST_P(EveryMainCallback, ReachesItsOperation) {
    B301 box(nullptr);
    ops.main = &box;
    box.EndDlg(7);
    box.Action(GetParam().callback);
    // The whole list is compared, so an extra call fails the case just as a wrong one does.
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// An empty list means that the number reaches no operation. This holds for 1, 5 and 8, and for 0
// and 22, which lie just outside callbacks 1 to 21. Callbacks 11 and 17 have the same effect, as
// do 12 and 18.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryMainCallback,
    ::testing::Values(MainCase{1, {}}, MainCase{2, {"FillNetworkList"}},
                      MainCase{3, {"SelectNetwork"}}, MainCase{4, {"OpenNetwork"}}, MainCase{5, {}},
                      MainCase{6, {"SelectEquipment"}}, MainCase{7, {"OpenEquipment"}},
                      MainCase{8, {}}, MainCase{9, {"SelectFrame"}}, MainCase{10, {"OpenFrame"}},
                      MainCase{11, {"ValidateChanges"}}, MainCase{12, {"CancelChanges"}},
                      MainCase{13, {"ShowNetwork over the window"}},
                      MainCase{14, {"ShowEqt over the window"}},
                      MainCase{15, {"ShowFrame over the window"}}, MainCase{16, {"ChangeCard"}},
                      MainCase{17, {"ValidateChanges"}}, MainCase{18, {"CancelChanges"}},
                      MainCase{19, {"Mode 1"}}, MainCase{20, {"Mode 0"}},
                      MainCase{21, {"ImportConfiguration"}}, MainCase{22, {}}, MainCase{0, {}}),
    [](const ::testing::TestParamInfo<MainCase>& info) {
        return "B301_" + std::to_string(info.param.callback);
    });

TEST_F(MainWindowRouting, OnlyACancelTheControllerAgreesToEndsTheWindow) {
    B301 box(nullptr);
    box.EndDlg(7);
    for (int callback : {11, 17}) {
        box.Action(callback);
        EXPECT_EQ(7, box.Result()) << "validate never closes";
    }
    // With a refusal from the controller, the planted 7 must survive both cancel callbacks.
    ops.cancelAnswer = 0;
    for (int callback : {12, 18}) {
        box.Action(callback);
        EXPECT_EQ(7, box.Result());
    }
    // Once the controller agrees, the same callback ends the window with 0.
    ops.cancelAnswer = 1;
    box.Action(18);
    EXPECT_EQ(0, box.Result());
    // Escape and the close box press the cancel button of callback 18.
    EXPECT_EQ(135, box.Decl().CloseButtonId());
}

TEST_F(MainWindowRouting, APanelsOkEndsItWithOneWithoutAController) {
    // With no controller to be found, the panels have to answer their OK by themselves.
    Lookups::Install(&NoLookup);
    std::strcpy(record.netState, "1011");
    // Taken after the field is filled, so the comparison at the end shows that the panels left the
    // record as it was.
    const CfgComRecord before = record;
    std::vector<std::unique_ptr<DeclaredBox>> panels;
    panels.push_back(std::make_unique<B301B>(nullptr));
    panels.push_back(std::make_unique<B301C>(nullptr));
    panels.push_back(std::make_unique<B301D>(nullptr));
    for (auto& panel : panels) {
        panel->EndDlg(7);
        // The panels' last callback is 1, so number 2 must not end them.
        panel->Action(2);
        EXPECT_EQ(7, panel->Result()) << panel->Decl().className;
        panel->Action(1);
        EXPECT_EQ(1, panel->Result()) << panel->Decl().className;
    }
    EXPECT_EQ(0, std::memcmp(&before, &record, sizeof record));
    EXPECT_TRUE(ops.calls.empty());
}

// The new-network dialog reaches its own controller, never the main window's.
class CarteSpy final : public ICfgCarteViewOps {
public:
    void EnableControls() override { calls.push_back("EnableControls"); }
    void FillCardList() override { calls.push_back("FillCardList"); }
    void SelectCard() override { calls.push_back("SelectCard"); }
    void SelectProtocol() override { calls.push_back("SelectProtocol"); }
    void OpenProtocol() override { calls.push_back("OpenProtocol"); }
    void Apply() override { calls.push_back("Apply"); }
    // Answers 1, which lets callback 8 end the dialog with 0.
    int CloseForm() override {
        calls.push_back("CloseForm");
        return 1;
    }
    V calls;
};

// The look-up is a bare function pointer and cannot carry the spy, so it goes through this global.
CarteSpy* carteSpy = nullptr;
ICfgCarteViewOps* CarteLookup(int) {
    return carteSpy;
}

class EveryCarteCallback : public MainWindowRouting,
                           public ::testing::WithParamInterface<MainCase> {
protected:
    void SetUp() override {
        MainWindowRouting::SetUp();
        carteSpy = &carte;
        // Install() hands back the look-up that was in place, which TearDown() needs.
        previous = Controller<ICfgCarteViewOps>::Install(&CarteLookup);
        carteRecord = {};
        CurCfgCarteRecord = &carteRecord;
    }
    void TearDown() override {
        // Puts the earlier look-up back, so that a later test is not served by CarteLookup.
        Controller<ICfgCarteViewOps>::Install(previous);
        CurCfgCarteRecord = nullptr;
        carteSpy = nullptr;
        MainWindowRouting::TearDown();
    }
    CarteSpy carte;
    CfgCarteRecord carteRecord;
    Controller<ICfgCarteViewOps>::Lookup previous = nullptr;
};

TEST_P(EveryCarteCallback, ReachesItsOperation) {
    B301A box(nullptr);
    box.EndDlg(7);
    box.Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, carte.calls);
    EXPECT_TRUE(ops.calls.empty());
    // Callback 8 ends the dialog; for the others the planted 7 must still be there.
    EXPECT_EQ(GetParam().callback == 8 ? 0 : 7, box.Result());
    EXPECT_EQ(105, box.Decl().CloseButtonId());
}

// Callback 4 is within the range but calls nothing, and 9 lies past the last one, 8.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryCarteCallback,
    ::testing::Values(MainCase{1, {"EnableControls"}}, MainCase{2, {"FillCardList"}},
                      MainCase{3, {"SelectCard"}}, MainCase{4, {}}, MainCase{5, {"SelectProtocol"}},
                      MainCase{6, {"OpenProtocol"}}, MainCase{7, {"Apply"}},
                      MainCase{8, {"CloseForm"}}, MainCase{9, {}}),
    [](const ::testing::TestParamInfo<MainCase>& info) {
        return "B301A_" + std::to_string(info.param.callback);
    });

} // namespace
