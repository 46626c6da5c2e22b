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

// Stands in for the zone form. Every method records its name in calls, and OK and Cancel return
// whatever answer the test has put in the two fields.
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
    void CheckTypeFields() override { calls.push_back("CheckTypeFields"); }

    V calls;
    int applyAnswer = 1;
    int closeAnswer = 1;
};

// The look-up is a free function without access to the fixture, so the spy it hands out and the
// flag it receives are kept at namespace scope.
ZoneSpy* spy = nullptr;
// SetUp does not reset this, so it keeps the flag of the last look-up, even from an earlier test.
// A test that may see no look-up has to set it first.
int lookedUpWith = -1;
IAdrViewOps* SpyZone(int flag) {
    lookedUpWith = flag;
    return spy;
}
IAdrViewOps* NoZone(int) {
    return nullptr;
}

using ZoneLookups = Controller<IAdrViewOps>;

// Puts the spy and an empty record in place for each test, and takes them away again before the
// members they point to are destroyed.
class ZoneRouting : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        // Set before the look-up is installed, so SpyZone has this test's spy to hand out from the
        // start.
        spy = &ops;
        // Install returns the look-up that was there before; it is kept so that TearDown can put
        // it back.
        installed = ZoneLookups::Install(&SpyZone);
        record = {};
        CurTrameRecord = &record;
    }
    void TearDown() override {
        // The previous look-up goes back first, then the globals are cleared. Otherwise they would
        // point into a fixture that no longer exists when the next test runs.
        ZoneLookups::Install(installed);
        CurTrameRecord = nullptr;
        spy = nullptr;
        ScriptedUserTest::TearDown();
    }

    ZoneSpy ops;
    TrameRecord record;
    ZoneLookups::Lookup installed = nullptr;
};

// A callback number of B305 with the operations expected from it.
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

// 0 and 9 lie just outside the routed range, and 3 to 5 inside it are expected to reach no
// operation.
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
    // The return value is not needed: installed still holds the look-up from before SetUp, and
    // TearDown restores that one.
    ZoneLookups::Install(&NoZone);
    B305 box(nullptr);
    box.EndDlg(7);
    // The range includes 7 and 8, OK and Cancel, which would replace the marker 7 with 1 or 0 if
    // they ended the dialog without a form.
    for (int n = 1; n <= 9; ++n)
        box.Action(n);
    EXPECT_EQ(7, box.Result());
    EXPECT_TRUE(ops.calls.empty());
}

TEST_F(ZoneRouting, OkAndCancelEndTheDialogOnlyOnTheFormsAnswer) {
    B305 box(nullptr);
    // Neither button gives 7, so the value shows whether a refused press left the dialog's result
    // alone.
    box.EndDlg(7);
    ops.applyAnswer = 0;
    box.Action(7);
    EXPECT_EQ(7, box.Result());
    ops.applyAnswer = 1;
    box.Action(7);
    EXPECT_EQ(1, box.Result());
    // Needed again because the accepted OK has changed the result to 1.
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
        // This choice both selects entry 2 of codage_info and triggers the coding check that
        // appears second in the list of calls.
        EXPECT_TRUE(u.choose(119));
        EXPECT_EQ(2, u.chosen("codage_info"));
        EXPECT_TRUE(u.type("nbinfo", "12"));
        EXPECT_TRUE(u.close());
    });
    box.initialiser();
    box.Show();
    EXPECT_EQ((V{"FillZoneList", "CheckCoding", "CloseForm"}), ops.calls);
    // The record holds the entries although the dialog ended with 0 and ApplyZone was not called;
    // the fields are written by the dialog and not by the form.
    EXPECT_EQ(2, record.codage_info);
    EXPECT_EQ(12, record.nbinfo);
    EXPECT_EQ(0, box.Result());
}

// The other zone dialogs: the numbers of their coding, OK and Cancel follow
// their own fields; B305M's point type has a callback of its own.
struct ZoneDialogRoute {
    const char* dialog;
    // A function and not the declaration itself: it is called only in the test body, when the box
    // is built.
    const DialogDecl& (*decl)();
    int callback;
    V calls;
};

void PrintTo(const ZoneDialogRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

// Every callback of `dialog` from 0 to one past Cancel: 1 and 2 the list,
// `coding` the coding, OK and Cancel after it, `extra` at 3, the rest nothing.
std::vector<ZoneDialogRoute> RoutesOf(const char* dialog, const DialogDecl& (*decl)(), int coding,
                                      const char* extra = nullptr) {
    std::vector<ZoneDialogRoute> routes;
    // For coding 5 the cases are 0 to 8: 5 checks the coding, 6 is OK, 7 is Cancel and 8 is the
    // number past the end.
    for (int n = 0; n <= coding + 3; ++n) {
        V calls;
        // The order of the branches matters: a coding number of 1 or 2 would be taken for the
        // list, and 3 for the extra callback if there is one.
        if (n == 1)
            calls = {"FillZoneList"};
        else if (n == 2)
            calls = {"ShowRanges"};
        else if (n == 3 && extra != nullptr)
            calls = {extra};
        else if (n == coding)
            calls = {"CheckCoding"};
        else if (n == coding + 1)
            calls = {"ApplyZone"};
        else if (n == coding + 2)
            calls = {"CloseForm"};
        routes.push_back({dialog, decl, n, calls});
    }
    return routes;
}

// Joins the routes of eight dialogs into one list of 84 cases, coding + 4 for each dialog.
std::vector<ZoneDialogRoute> OtherZoneRoutes() {
    std::vector<ZoneDialogRoute> all;
    for (const std::vector<ZoneDialogRoute>& routes :
         {RoutesOf("B305D", &DeclB305D, 6), RoutesOf("B305G", &DeclB305G, 6),
          RoutesOf("B305L", &DeclB305L, 6), RoutesOf("B305H", &DeclB305H, 6),
          RoutesOf("B305E", &DeclB305E, 5), RoutesOf("B305I", &DeclB305I, 7),
          RoutesOf("B305J", &DeclB305J, 8), RoutesOf("B305M", &DeclB305M, 8, "CheckTypeFields")})
        all.insert(all.end(), routes.begin(), routes.end());
    return all;
}

class EveryOtherZoneCallback : public ZoneRouting,
                               public ::testing::WithParamInterface<ZoneDialogRoute> {};

TEST_P(EveryOtherZoneCallback, ReachesItsOperation) {
    const ZoneDialogRoute& c = GetParam();
    DeclaredBox box(nullptr, c.decl());
    ops.calls.clear();
    // Reset to a value that no dialog passes, so the check below proves that this very callback
    // made the look-up.
    lookedUpWith = -1;
    box.Action(c.callback);
    EXPECT_EQ(c.calls, ops.calls);
    // A callback without an operation has no need of the form, so the flag is checked only where a
    // call is expected.
    if (!c.calls.empty()) {
        EXPECT_EQ(2, lookedUpWith);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, EveryOtherZoneCallback, ::testing::ValuesIn(OtherZoneRoutes()),
                         [](const ::testing::TestParamInfo<ZoneDialogRoute>& info) {
                             return std::string(info.param.dialog) + "_" +
                                    std::to_string(info.param.callback);
                         });

} // namespace
