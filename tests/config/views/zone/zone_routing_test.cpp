// Routing of the zone dialog's callbacks to the zone form, against a spy
// controller put in place of the look-up: OK and Cancel end the dialog only
// on the form's answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/views/zone/adrdialogs.h"
#include "config/views/dialogs.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/routing_fixture.h"

namespace {

using namespace views;
using V = std::vector<std::string>;

// Each acting method adds its own name to calls as it runs, so comparing one vector shows which
// operations were reached, how often and in what order.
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
    void SetCodingTexts() override { calls.push_back("SetCodingTexts"); }
    void RefreshPeriodFields() override { calls.push_back("RefreshPeriodFields"); }
    // Gives no window and records nothing, so a dialog that asks for the form leaves no entry that
    // would upset a comparison of calls.
    CWnd* FormDialog() override { return nullptr; }
    void CheckTypeFields() override { calls.push_back("CheckTypeFields"); }

    V calls;
    // Both answers start at 1, the value on which the dialog ends. A test sets one to 0 beforehand
    // to make the form refuse.
    int applyAnswer = 1;
    int closeAnswer = 1;
};

using ZoneRouting = viewtest::Routing<IAdrViewOps, ZoneSpy, TrameRecord, CurTrameRecord>;
using ZoneLookups = ZoneRouting::Lookups;
using ZoneRoute = viewtest::Route;

class EveryZoneCallback : public ZoneRouting, public ::testing::WithParamInterface<ZoneRoute> {};

TEST_P(EveryZoneCallback, ReachesItsOperation) {
    B305 box(nullptr);
    // Cleared after the box is built, so only what Action causes is compared.
    ops.calls.clear();
    box.Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// The numbers run from 0 to 9, one beyond each end of the range 1 to 8 that holds the routed
// callbacks. An empty list is a check too: the case fails if the spy records anything.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryZoneCallback,
    ::testing::Values(ZoneRoute{1, {"FillZoneList"}}, ZoneRoute{2, {"ShowRanges"}},
                      ZoneRoute{3, {}}, ZoneRoute{4, {}}, ZoneRoute{5, {}},
                      ZoneRoute{6, {"CheckCoding"}}, ZoneRoute{7, {"ApplyZone"}},
                      ZoneRoute{8, {"CloseForm"}}, ZoneRoute{9, {}}, ZoneRoute{0, {}}),
    [](const ::testing::TestParamInfo<ZoneRoute>& info) {
        // Each number occurs once in the list, so the names stay unique within the suite, as
        // GoogleTest requires; callback 7 gives B305_7.
        return "B305_" + std::to_string(info.param.callback);
    });

TEST_F(ZoneRouting, TheLookUpIsGivenTheFlagOfTheStartAddressForms) {
    B305 box(nullptr);
    box.Action(1);
    // Filling the list goes through the look-up, so this one callback is enough to see the flag it
    // was asked with.
    EXPECT_EQ(2, lookedUpWith);
}

TEST_F(ZoneRouting, ANullLookUpDoesNothing) {
    ZoneLookups::Install(&ZoneRouting::NoLookup);
    B305 box(nullptr);
    // 7 is a marker that neither button produces, since OK ends with 1 and Cancel with 0. If it is
    // still there after the loop, no callback ended the dialog.
    box.EndDlg(7);
    for (int n = 1; n <= 9; ++n)
        box.Action(n);
    EXPECT_EQ(7, box.Result());
    EXPECT_TRUE(ops.calls.empty());
}

TEST_F(ZoneRouting, OkAndCancelEndTheDialogOnlyOnTheFormsAnswer) {
    B305 box(nullptr);
    // The marker 7 makes a refused OK visible: with the answer 0 the result stays 7, and with the
    // answer 1 it becomes 1.
    box.EndDlg(7);
    ops.applyAnswer = 0;
    box.Action(7);
    EXPECT_EQ(7, box.Result());
    ops.applyAnswer = 1;
    box.Action(7);
    EXPECT_EQ(1, box.Result());
    // The accepted OK has left 1 behind, so the marker is set again before Cancel is tried.
    box.EndDlg(7);
    ops.closeAnswer = 0;
    box.Action(8);
    EXPECT_EQ(7, box.Result());
    ops.closeAnswer = 1;
    box.Action(8);
    // Cancel gives 0 although the form answered 1: the answer only decides whether the dialog
    // ends, and the result belongs to the button.
    EXPECT_EQ(0, box.Result());
}

TEST_F(ZoneRouting, TheUserReachesTheListAndTheCodingThroughTheDialog) {
    B305 box(nullptr);
    // The script is registered before Show, because it plays the user while the box is open.
    qxuiu::testing::expect("305", [](qxuiu::testing::User& u) {
        EXPECT_TRUE(u.choose(119));
        // Choosing control 119 selects entry 2 of codage_info; the same value is looked for in the
        // record at the end.
        EXPECT_EQ(2, u.chosen("codage_info"));
        EXPECT_TRUE(u.type("nbinfo", "12"));
        EXPECT_TRUE(u.close());
    });
    box.initialiser();
    box.Show();
    // The fill comes before the user's first step, the coding check from the choice, and CloseForm
    // from closing the box. Typing into nbinfo adds no entry.
    EXPECT_EQ((V{"FillZoneList", "CheckCoding", "CloseForm"}), ops.calls);
    // ApplyZone was never called and the spy writes nothing to the record, so these values got
    // there through the dialog's own fields, even though it ended with Cancel.
    EXPECT_EQ(2, record.codage_info);
    EXPECT_EQ(12, record.nbinfo);
    EXPECT_EQ(0, box.Result());
}

// The zone dialogs of the forms with their own fields, every callback.
std::unique_ptr<DeclaredBox> MakeZoneDialog(const std::string& name) {
    // The cases name a dialog by its class name, and the first declaration with that name is used
    // to build the box.
    for (const DialogDecl* decl : AllDialogs())
        if (decl->className == name)
            return std::make_unique<DeclaredBox>(nullptr, *decl);
    // A misspelt name is reported as a failure, but a box is still returned, because the callers
    // use the pointer without testing it for null.
    ADD_FAILURE() << name << " is not declared";
    return std::make_unique<B305>(nullptr);
}

// One case: the declared class name of the dialog, the callback number to trigger and the
// operations expected from it, with an empty list for none.
struct FormDialogRoute {
    const char* dialog;
    int callback;
    V calls;
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing case by
// its fields.
void PrintTo(const FormDialogRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

// Shared by two instantiations, one with cases written out by hand and one with generated cases.
class EveryFormDialogCallback : public ZoneRouting,
                                public ::testing::WithParamInterface<FormDialogRoute> {};

TEST_P(EveryFormDialogCallback, ReachesItsOperation) {
    std::unique_ptr<DeclaredBox> box = MakeZoneDialog(GetParam().dialog);
    ops.calls.clear();
    box->Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// Dialog and number together make the name unique within a suite, for example B305A_7. Both
// instantiations use it, and their different prefixes keep the full names apart.
std::string RouteName(const ::testing::TestParamInfo<FormDialogRoute>& info) {
    return std::string(info.param.dialog) + "_" + std::to_string(info.param.callback);
}

// Named lists keep the table below readable. kNone is empty and so matches only when the spy
// recorded nothing.
const V kFill{"FillZoneList"}, kShow{"ShowRanges"}, kCoding{"CheckCoding"}, kApply{"ApplyZone"},
    kClose{"CloseForm"}, kEnable{"SetCodingTexts"}, kNone{};

// A number has a meaning only within its dialog. ApplyZone, for example, is 8 in B305A, 4 in
// B305B, 9 in B305C and 6 in B305F, and 1 fills the list in some dialogs but sets the coding texts
// in B305B and B305C.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryFormDialogCallback,
    ::testing::Values(
        FormDialogRoute{"B305A", 1, kFill}, FormDialogRoute{"B305A", 2, kShow},
        FormDialogRoute{"B305A", 3, kNone}, FormDialogRoute{"B305A", 4, kNone},
        FormDialogRoute{"B305A", 5, kNone}, FormDialogRoute{"B305A", 6, kNone},
        FormDialogRoute{"B305A", 7, kCoding}, FormDialogRoute{"B305A", 8, kApply},
        FormDialogRoute{"B305A", 9, kClose}, FormDialogRoute{"B305A", 10, kNone},
        FormDialogRoute{"B305B", 1, kEnable}, FormDialogRoute{"B305B", 2, kFill},
        FormDialogRoute{"B305B", 3, kNone}, FormDialogRoute{"B305B", 4, kApply},
        FormDialogRoute{"B305B", 5, kClose}, FormDialogRoute{"B305B", 6, kNone},
        FormDialogRoute{"B305C", 1, kEnable}, FormDialogRoute{"B305C", 2, kNone},
        FormDialogRoute{"B305C", 3, kNone}, FormDialogRoute{"B305C", 4, kNone},
        FormDialogRoute{"B305C", 5, {"RefreshPeriodFields"}},
        FormDialogRoute{"B305C", 9, kApply}, FormDialogRoute{"B305C", 10, kClose},
        FormDialogRoute{"B305C", 11, kNone}, FormDialogRoute{"B305F", 1, kFill},
        FormDialogRoute{"B305F", 2, kShow}, FormDialogRoute{"B305F", 3, kNone},
        FormDialogRoute{"B305F", 4, kNone}, FormDialogRoute{"B305F", 5, kCoding},
        FormDialogRoute{"B305F", 6, kApply}, FormDialogRoute{"B305F", 7, kClose},
        FormDialogRoute{"B305F", 8, kNone}),
    RouteName);

// The dialogs of the zone forms II: every callback from 0 to one past Cancel;
// 1 and 2 the list, `coding` the coding, OK and Cancel after it, `extra` at 3
// (B305M's point type), the rest nothing.
std::vector<FormDialogRoute> RoutesOf(const char* dialog, int coding, const char* extra = nullptr) {
    std::vector<FormDialogRoute> routes;
    // With coding 6 the loop gives ten cases, 0 to 9: 6 checks the coding, 7 is OK, 8 is Cancel
    // and 9 must do nothing.
    for (int n = 0; n <= coding + 3; ++n) {
        V calls;
        // The first match wins, so coding has to be above 2, or above 3 when extra is given;
        // otherwise an earlier branch would hide it.
        if (n == 1)
            calls = kFill;
        else if (n == 2)
            calls = kShow;
        else if (n == 3 && extra != nullptr)
            calls = {extra};
        else if (n == coding)
            calls = kCoding;
        else if (n == coding + 1)
            calls = kApply;
        else if (n == coding + 2)
            calls = kClose;
        routes.push_back({dialog, n, calls});
    }
    return routes;
}

// Each dialog adds coding + 4 cases: four times 10, then 9, 11, 12 and 12, which makes 84.
std::vector<FormDialogRoute> OwnFieldRoutes() {
    std::vector<FormDialogRoute> all;
    // The vectors are temporaries held by the braced list, which lives until the loop ends, so the
    // references stay valid while their cases are copied.
    for (const std::vector<FormDialogRoute>& routes :
         {RoutesOf("B305D", 6), RoutesOf("B305G", 6), RoutesOf("B305L", 6), RoutesOf("B305H", 6),
          RoutesOf("B305E", 5), RoutesOf("B305I", 7), RoutesOf("B305J", 8),
          RoutesOf("B305M", 8, "CheckTypeFields")})
        all.insert(all.end(), routes.begin(), routes.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(OwnFields, EveryFormDialogCallback, ::testing::ValuesIn(OwnFieldRoutes()),
                         RouteName);

// The flag is the argument that the dialog's look-up is expected to receive.
struct LookupCase {
    const char* dialog;
    int flag;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "flag", c.flag);
}

class ZoneDialogLookups : public ZoneRouting, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ZoneDialogLookups, PassTheFlagOfTheirForm) {
    std::unique_ptr<DeclaredBox> box = MakeZoneDialog(GetParam().dialog);
    // No case expects -1, so a dialog that makes no look-up fails here instead of passing on a
    // value left from before.
    lookedUpWith = -1;
    // Callback 1 reaches an operation in every dialog of the list, the fill or the coding texts,
    // and so has to look the form up.
    box->Action(1);
    EXPECT_EQ(GetParam().flag, lookedUpWith);
}

// B305B alone is expected to ask with 1; the other dialogs ask with 2.
INSTANTIATE_TEST_SUITE_P(Views, ZoneDialogLookups,
                         ::testing::Values(LookupCase{"B305A", 2}, LookupCase{"B305B", 1},
                                           LookupCase{"B305C", 2}, LookupCase{"B305F", 2},
                                           LookupCase{"B305D", 2}, LookupCase{"B305E", 2},
                                           LookupCase{"B305G", 2}, LookupCase{"B305H", 2},
                                           LookupCase{"B305I", 2}, LookupCase{"B305J", 2},
                                           LookupCase{"B305L", 2}, LookupCase{"B305M", 2}),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             return std::string(info.param.dialog);
                         });

// One entry typed into a period field of B305C, with the message text that should appear.
struct PeriodCheckCase {
    const char* field;
    const char* typed;
    const char* shown; // empty: no warning
};

void PrintTo(const PeriodCheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "field", c.field, "typed", c.typed, "shown", c.shown);
}

class StationPeriodChecks : public ZoneRouting,
                            public ::testing::WithParamInterface<PeriodCheckCase> {};

TEST_P(StationPeriodChecks, WarnWithTheRecordsValue) {
    ComContext context;
    // The global points to a local object here and is set back to null after Show, so that nothing
    // later can reach the dead context.
    comContext = &context;
    context.interactive = 1;
    // A different text for each field shows which check gave the warning; message 7060 supplies
    // the title.
    qxuiu::testing::SetMessage(10214, "minutes");
    qxuiu::testing::SetMessage(10216, "secondes");
    qxuiu::testing::SetMessage(10218, "millisecondes");
    qxuiu::testing::SetMessage(7060, "Erreur");
    record.emis_period = 1;
    B305C box(nullptr);
    qxuiu::testing::expect("305C", [&](qxuiu::testing::User& u) {
        EXPECT_TRUE(u.type(GetParam().field, GetParam().typed));
        // The box is ended directly and not through Cancel, so CloseForm is not called and the
        // list of calls can be expected to be empty.
        u.Box().EndDlg(0);
    });
    box.Show();
    comContext = nullptr;
    // Only the channel's entries that begin with "pb " are kept, so other entries do not disturb
    // the comparison.
    V boxes;
    for (const std::string& t : journal::testing::Texts("box"))
        if (t.rfind("pb ", 0) == 0)
            boxes.push_back(t);
    V due;
    // For 55 typed into per_min the expected entry is pb "Erreur" "minutes". With an empty text,
    // due stays empty and any warning fails the case.
    if (*GetParam().shown != '\0')
        due.push_back(std::string("pb \"Erreur\" \"") + GetParam().shown + "\"");
    EXPECT_EQ(due, boxes);
    // The period checks are the dialog's own work: the form is not asked.
    EXPECT_TRUE(ops.calls.empty());
}

// The minutes are tried on both sides of the limit, 54 without and 55 with a warning. For the
// milliseconds, 950 passes and 975 warns.
INSTANTIATE_TEST_SUITE_P(Views, StationPeriodChecks,
                         ::testing::Values(PeriodCheckCase{"per_min", "55", "minutes"},
                                           PeriodCheckCase{"per_min", "54", ""},
                                           PeriodCheckCase{"per_sec", "60", "secondes"},
                                           PeriodCheckCase{"per_ms", "975", "millisecondes"},
                                           PeriodCheckCase{"per_ms", "950", ""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.field, c.typed, c.shown);
                         });

TEST_F(ZoneRouting, TheLocalZonesListHasNoSelectCallback) {
    B305B box(nullptr);
    qxuiu::testing::expect("305B", [](qxuiu::testing::User& u) {
        // The spy's FillZoneList only records its call, so the script adds a line itself to have
        // something to pick.
        u.Box().LBwnd(0)->AddString("  0");
        EXPECT_TRUE(u.pick("idadr", 0));
        EXPECT_TRUE(u.close());
    });
    box.initialiser();
    box.Show();
    // The fill, the enable pass and Cancel: choosing the line called nothing.
    EXPECT_EQ((V{"FillZoneList", "SetCodingTexts", "CloseForm"}), ops.calls);
}

} // namespace
