// Routing of the zone dialog's callbacks to the zone form, against a spy
// controller put in place of the look-up: OK and Cancel end the dialog only
// on the form's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/views/adr/adrdialogs.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"

namespace {

using namespace views;
using V = std::vector<std::string>;

class ZoneSpy final : public IAdrViewOps {
public:
    void FillZoneList() override { calls.push_back("FillZoneList"); }
    void ShowRanges() override { calls.push_back("ShowRanges"); }
    void CheckCoding() override { calls.push_back("CheckCoding"); }
    int ApplyZone() override {
        calls.push_back("ApplyZone");
        return applyAnswer;
    }
    int CloseForm() override {
        calls.push_back("CloseForm");
        return closeAnswer;
    }

    V calls;
    int applyAnswer = 1;
    int closeAnswer = 1;
};

ZoneSpy* spy = nullptr;
int lookedUpWith = -1;
IAdrViewOps* SpyZone(int flag) {
    lookedUpWith = flag;
    return spy;
}
IAdrViewOps* NoZone(int) {
    return nullptr;
}

using ZoneLookups = Controller<IAdrViewOps>;

class ZoneRouting : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        spy = &ops;
        installed = ZoneLookups::Install(&SpyZone);
        record = {};
        CurTrameRecord = &record;
    }
    void TearDown() override {
        ZoneLookups::Install(installed);
        CurTrameRecord = nullptr;
        spy = nullptr;
        ScriptedUserTest::TearDown();
    }

    ZoneSpy ops;
    TrameRecord record;
    ZoneLookups::Lookup installed = nullptr;
};

struct ZoneRoute {
    int callback;
    V calls;
};

void PrintTo(const ZoneRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "callback", c.callback, "calls", c.calls);
}

class EveryZoneCallback : public ZoneRouting, public ::testing::WithParamInterface<ZoneRoute> {};

TEST_P(EveryZoneCallback, ReachesItsOperation) {
    B305 box(nullptr);
    ops.calls.clear();
    box.Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Views, EveryZoneCallback,
    ::testing::Values(ZoneRoute{1, {"FillZoneList"}}, ZoneRoute{2, {"ShowRanges"}},
                      ZoneRoute{3, {}}, ZoneRoute{4, {}}, ZoneRoute{5, {}},
                      ZoneRoute{6, {"CheckCoding"}}, ZoneRoute{7, {"ApplyZone"}},
                      ZoneRoute{8, {"CloseForm"}}, ZoneRoute{9, {}}, ZoneRoute{0, {}}),
    [](const ::testing::TestParamInfo<ZoneRoute>& info) {
        return "B305_" + std::to_string(info.param.callback);
    });

TEST_F(ZoneRouting, TheLookUpIsGivenTheFlagOfTheStartAddressForms) {
    B305 box(nullptr);
    box.Action(1);
    EXPECT_EQ(2, lookedUpWith);
}

TEST_F(ZoneRouting, ANullLookUpDoesNothing) {
    ZoneLookups::Install(&NoZone);
    B305 box(nullptr);
    box.EndDlg(7);
    for (int n = 1; n <= 9; ++n)
        box.Action(n);
    EXPECT_EQ(7, box.Result());
    EXPECT_TRUE(ops.calls.empty());
}

TEST_F(ZoneRouting, OkAndCancelEndTheDialogOnlyOnTheFormsAnswer) {
    B305 box(nullptr);
    box.EndDlg(7);
    ops.applyAnswer = 0;
    box.Action(7);
    EXPECT_EQ(7, box.Result());
    ops.applyAnswer = 1;
    box.Action(7);
    EXPECT_EQ(1, box.Result());
    box.EndDlg(7);
    ops.closeAnswer = 0;
    box.Action(8);
    EXPECT_EQ(7, box.Result());
    ops.closeAnswer = 1;
    box.Action(8);
    EXPECT_EQ(0, box.Result());
}

TEST_F(ZoneRouting, TheUserReachesTheListAndTheCodingThroughTheDialog) {
    B305 box(nullptr);
    qxuiu::testing::expect("305", [](qxuiu::testing::User& u) {
        EXPECT_TRUE(u.choose(119));
        EXPECT_EQ(2, u.chosen("codage_info"));
        EXPECT_TRUE(u.type("nbinfo", "12"));
        EXPECT_TRUE(u.close());
    });
    box.initialiser();
    box.Show();
    EXPECT_EQ((V{"FillZoneList", "CheckCoding", "CloseForm"}), ops.calls);
    EXPECT_EQ(2, record.codage_info);
    EXPECT_EQ(12, record.nbinfo);
    EXPECT_EQ(0, box.Result());
}

} // namespace
