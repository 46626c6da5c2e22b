// Routing of the frame dialog's callbacks to the frame form, against a spy
// controller put in place of the look-up; the name limit, the radio group and
// the time checks through the real dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/views/frame/tramedialogs.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/routing_fixture.h"

namespace {

using namespace views;
using qxuiu::testing::User;
using V = std::vector<std::string>;

// Drives the frame dialogs' Action with callback numbers and compares the operations recorded by a
// spy with an expected list. FrameSpy adds the frame form's operations to the shared recorder, and
// the FrameRouting fixture makes it the answer of the controller look-up and points the current
// record at its own zeroed one, so a dialog built inside a test reaches both. Rows of dialog,
// callback and expected calls feed the routing suites, which empty the recorder after building the
// dialog and before calling Action. The remaining tests swap the look-up, or script a user while
// Show runs and then read the result, the record or the journal.
class FrameSpy final : public viewtest::FormSpy<ITrameViewOps> {
public:
    void FillKindCombo() override { calls.push_back("FillKindCombo"); }
    void SelectKind() override { calls.push_back("SelectKind"); }
    void ClearZoneConfirmed() override { calls.push_back("ClearZoneConfirmed"); }
    void EditZone() override { calls.push_back("EditZone"); }
    void PriorityChanged() override { calls.push_back("PriorityChanged"); }
    void EventChanged() override { calls.push_back("EventChanged"); }
    void CyclicChanged() override { calls.push_back("CyclicChanged"); }
    void RemoteChanged() override { calls.push_back("RemoteChanged"); }
    void BoolTimeStampChanged() override { calls.push_back("BoolTimeStampChanged"); }
    void EditLocalZone() override { calls.push_back("EditLocalZone"); }
    void SubscriberChanged() override { calls.push_back("SubscriberChanged"); }
    void TimeStampChanged() override { calls.push_back("TimeStampChanged"); }
    void AccessChanged() override { calls.push_back("AccessChanged"); }
};

using FrameRouting = viewtest::Routing<ITrameViewOps, FrameSpy, TrameRecord, CurTrameRecord>;
using FrameLookups = FrameRouting::Lookups;
using FrameRoute = viewtest::Route;

// The test framework builds a new fixture for each row, so no row sees calls or record values left
// by another.
class EveryFrameCallback : public FrameRouting,
                           public ::testing::WithParamInterface<FrameRoute> {};

TEST_P(EveryFrameCallback, ReachesItsOperation) {
    // The dialog is built before the recorder is emptied, so a call made during construction can't
    // be mistaken for the callback's own.
    B304 box(nullptr);
    ops.calls.clear();
    box.Action(GetParam().callback);
    // Whole lists are compared: an extra call, a missing one or a changed order fails, and an
    // empty row demands that the callback reach no operation at all.
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// A time check asks the form for its dialog and nothing else. The spy's window is null in the
// routing suites, so these rows run the checks without a form dialog.
const V kTime = {"FormDialog"};

// Rows 0, 25 and 26 lie outside the numbers 1 to 24 and must stay silent, as must 4 and 15 inside
// them. Callback 10 also fixes the level handed to RunParamBox, since the spy writes it into the
// recorded text.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryFrameCallback,
    ::testing::Values(
        FrameRoute{1, {"EnableControls"}}, FrameRoute{2, {"FillNameCombo"}},
        FrameRoute{3, {"SelectByName"}}, FrameRoute{4, {}}, FrameRoute{5, {"FillKindCombo"}},
        FrameRoute{6, {"SelectKind"}}, FrameRoute{7, {"ClearZoneConfirmed"}},
        FrameRoute{8, {"ClearZoneConfirmed"}}, FrameRoute{9, {"EditZone"}},
        FrameRoute{10, {"RunParamBox 3"}}, FrameRoute{11, {"PriorityChanged"}},
        FrameRoute{12, {"EventChanged"}}, FrameRoute{13, {"CyclicChanged"}},
        FrameRoute{14, {"RemoteChanged"}}, FrameRoute{15, {}}, FrameRoute{16, kTime},
        FrameRoute{17, kTime}, FrameRoute{18, kTime}, FrameRoute{19, {"SelectPrevious"}},
        FrameRoute{20, {"SelectNext"}}, FrameRoute{21, {"DeleteElement"}},
        FrameRoute{22, {"Apply"}}, FrameRoute{23, {"CloseForm"}}, FrameRoute{24, {"NewElement"}},
        FrameRoute{25, {}}, FrameRoute{26, {}}, FrameRoute{0, {}}),
    [](const ::testing::TestParamInfo<FrameRoute>& info) {
        // The callback number alone keeps the names distinct here because each number has one row;
        // row 7 is named B304_7.
        return "B304_" + std::to_string(info.param.callback);
    });

// The dialogs of the data-number, point and time-stamped frames: B304D and
// B304G share one layout, B304E, B304F and B304H another with the time-stamp
// mark at 12.
struct PlainFrameRoute {
    // Points at a string literal of the dialog tables, so copying a row copies the pointer and
    // nothing has to be freed.
    const char* dialog;
    int callback;
    // The expected operations in the order they are made; empty when the number must reach none.
    V calls;
};

// Found by the test framework through the argument's type, so a failing row prints its fields
// instead of raw bytes.
void PrintTo(const PlainFrameRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

// Any name that matches none of the four comparisons gives B304H. A dialog added to the tables
// therefore needs its own branch here, or its rows would run against B304H.
std::unique_ptr<BOX> MakePlainFrameDialog(const std::string& name) {
    if (name == "B304D")
        return std::make_unique<B304D>(nullptr);
    if (name == "B304E")
        return std::make_unique<B304E>(nullptr);
    if (name == "B304F")
        return std::make_unique<B304F>(nullptr);
    if (name == "B304G")
        return std::make_unique<B304G>(nullptr);
    return std::make_unique<B304H>(nullptr);
}

// The array a name stands in decides which callback layout its rows get; the stamped dialogs have
// one callback more.
const char* const kPlainDialogs[] = {"B304D", "B304G"};
const char* const kStampedDialogs[] = {"B304E", "B304F", "B304H"};

// Numbers the callbacks by position instead of writing them out. Number 0 is followed by the 11
// entries of head (1 to 11), then the mode entries from 12, then the 10 entries of tail. A plain
// dialog has one mode entry, so its tail covers 13 to 22 and NewElement is 21; a stamped one has
// two, so its tail covers 14 to 23 and NewElement is 22.
std::vector<PlainFrameRoute> PlainFrameRoutes() {
    const V head[] = {{"EnableControls"}, {"FillNameCombo"},     {"SelectByName"},
                      {},                 {"FillKindCombo"},     {"SelectKind"},
                      {"ClearZoneConfirmed"}, {"ClearZoneConfirmed"}, {"EditZone"},
                      {"RunParamBox 3"},  {"PriorityChanged"}};
    // The closing empty entry is the first number past the last button: 22 for a plain dialog, 23
    // for a stamped one.
    const V tail[] = {kTime,           kTime,   kTime,       {"SelectPrevious"},
                      {"SelectNext"},  {"DeleteElement"},    {"Apply"},
                      {"CloseForm"},   {"NewElement"},       {}};
    std::vector<PlainFrameRoute> rows;
    // The counter restarts at 0 for each dialog and grows by one per row, so inserting an entry in
    // any list renumbers everything after it.
    auto layout = [&](const char* dialog, const std::vector<V>& mode) {
        int n = 0;
        rows.push_back({dialog, n++, {}});
        for (const V& calls : head)
            rows.push_back({dialog, n++, calls});
        // This is the only part that differs between the layouts; its length sets the numbers of
        // the time checks and buttons that follow.
        for (const V& calls : mode)
            rows.push_back({dialog, n++, calls});
        for (const V& calls : tail)
            rows.push_back({dialog, n++, calls});
    };
    for (const char* dialog : kPlainDialogs)
        layout(dialog, {{"CyclicChanged"}});
    for (const char* dialog : kStampedDialogs)
        layout(dialog, {{"BoolTimeStampChanged"}, {"CyclicChanged"}});
    return rows;
}

class EveryPlainFrameCallback : public FrameRouting,
                                public ::testing::WithParamInterface<PlainFrameRoute> {};

TEST_P(EveryPlainFrameCallback, ReachesItsOperation) {
    std::unique_ptr<BOX> box = MakePlainFrameDialog(GetParam().dialog);
    // Emptied after construction, so only the callback's calls are compared.
    ops.calls.clear();
    box->Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// The dialog name is part of the test name because the same numbers recur for each of the five
// dialogs, as in B304D_12 and B304E_12.
INSTANTIATE_TEST_SUITE_P(Views, EveryPlainFrameCallback, ::testing::ValuesIn(PlainFrameRoutes()),
                         [](const ::testing::TestParamInfo<PlainFrameRoute>& info) {
                             return std::string(info.param.dialog) + "_" +
                                    std::to_string(info.param.callback);
                         });

TEST_F(FrameRouting, ThePlainFrameDialogsDoNothingWithoutAForm) {
    // Replaces the spy's look-up before a dialog is built, so construction must cope with a
    // missing controller too. The returned look-up can be dropped, because TearDown puts back the
    // one SetUp saved.
    FrameLookups::Install(&FrameRouting::NoLookup);
    for (const char* name : {"B304D", "B304E", "B304F", "B304G", "B304H"}) {
        std::unique_ptr<BOX> box = MakePlainFrameDialog(name);
        // Plants a recognisable result. A callback that ended the dialog with another value would
        // replace the 7.
        box->EndDlg(7);
        // Reaches past the last callback of both layouts, 21 and 22.
        for (int n = 0; n <= 24; ++n)
            box->Action(n);
        EXPECT_EQ(7, box->Result()) << name;
    }
    EXPECT_TRUE(ops.calls.empty());
}

TEST_F(FrameRouting, ThePlainFrameDialogsPlaceTheirCyclicRadio) {
    // The number is the control id of the first radio button of the pair, one higher in the
    // dialogs with the time-stamp mark. The first element spells out std::pair so that the name is
    // deduced as const char*, which the pointer step below relies on.
    for (const auto& [name, first] : {std::pair{"B304D", 126}, {"B304G", 126}, {"B304E", 127},
                                      {"B304F", 127}, {"B304H", 127}}) {
        std::unique_ptr<BOX> box = MakePlainFrameDialog(name);
        // Skips the leading B, so B304D is awaited as 304D. The script has to be registered before
        // Show, which runs it.
        qxuiu::testing::expect(name + 1, [&](User& u) {
            // The second button must store 0 and the first 1: for B304D, 127 gives 0 and 126 gives
            // 1. The loop doesn't reset the record between dialogs, and taking the second button
            // first makes the later 1 a visible change.
            EXPECT_TRUE(u.choose(first + 1));
            EXPECT_EQ(0, record.lec_cyclique) << name;
            EXPECT_TRUE(u.choose(first));
            EXPECT_EQ(1, record.lec_cyclique) << name;
            u.Box().EndDlg(0);
        });
        box->Show();
    }
}

// B304A, B304B and B304C: a row per callback number, with the empty numbers
// inside and those past the last button.
struct LegacyRoute {
    const char* dialog;
    int callback;
    V calls;
};

void PrintTo(const LegacyRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

class EveryLegacyFrameCallback : public FrameRouting,
                                 public ::testing::WithParamInterface<LegacyRoute> {};

TEST_P(EveryLegacyFrameCallback, ReachesItsOperation) {
    const std::string name = GetParam().dialog;
    // The concrete class is picked at run time from the row's name; any name other than B304A and
    // B304B builds B304C.
    std::unique_ptr<DeclaredBox> box;
    if (name == "B304A")
        box = std::make_unique<B304A>(nullptr);
    else if (name == "B304B")
        box = std::make_unique<B304B>(nullptr);
    else
        box = std::make_unique<B304C>(nullptr);
    ops.calls.clear();
    box->Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// The callbacks every frame dialog shares, 1 to 8.
std::vector<LegacyRoute> SharedHead(const char* dialog, const V& write) {
    // Only callback 8 varies between the three dialogs, so its expected calls come in as a
    // parameter. Row 0 checks the number before the first callback.
    return {{dialog, 0, {}},
            {dialog, 1, {"EnableControls"}},
            {dialog, 2, {"FillNameCombo"}},
            {dialog, 3, {"SelectByName"}},
            {dialog, 4, {}},
            {dialog, 5, {"FillKindCombo"}},
            {dialog, 6, {"SelectKind"}},
            {dialog, 7, {"ClearZoneConfirmed"}},
            {dialog, 8, write}};
}

// The three time checks and the six buttons from callback `t` on, then the
// number past the last button.
std::vector<LegacyRoute> SharedTail(const char* dialog, int t) {
    std::vector<LegacyRoute> rows;
    // With t = 13, as for B304A, the time checks are 13 to 15, the buttons 16 to 21, and the
    // silent rows 22 and 53.
    for (int i = 0; i < 3; ++i)
        rows.push_back({dialog, t + i, kTime});
    const char* buttons[] = {"SelectPrevious", "SelectNext", "DeleteElement",
                             "Apply",          "CloseForm",  "NewElement"};
    // The order of the array is the order of the callback numbers, so the names can't be
    // rearranged freely.
    for (int i = 0; i < 6; ++i)
        rows.push_back({dialog, t + 3 + i, {buttons[i]}});
    rows.push_back({dialog, t + 9, {}});
    // A second silent row far beyond the buttons, so that more than the number next to the last
    // one is tried.
    rows.push_back({dialog, t + 40, {}});
    return rows;
}

// Puts together, per dialog, the shared head (0 to 8), the rows of its own from 9 on, and the
// shared tail. The start given to SharedTail must be the number after the last own row: 13 after
// B304A's 12, 14 after the 13 of the other two. An overlap would give two tests the same name,
// which the test framework refuses; a gap would leave a callback untested.
std::vector<LegacyRoute> LegacyRoutes() {
    std::vector<LegacyRoute> rows;
    // Takes its part by value so that both a helper's result and a braced list can be passed.
    auto add = [&](std::vector<LegacyRoute> part) {
        rows.insert(rows.end(), part.begin(), part.end());
    };
    const V clear = {"ClearZoneConfirmed"};
    add(SharedHead("B304A", clear));
    add({{"B304A", 9, {"EditLocalZone"}},
         {"B304A", 10, {"EditZone"}},
         {"B304A", 11, {"RunParamBox 3"}},
         {"B304A", 12, {"CyclicChanged"}}});
    add(SharedTail("B304A", 13));
    add(SharedHead("B304B", clear));
    add({{"B304B", 9, {"SubscriberChanged"}},
         {"B304B", 10, {}},
         {"B304B", 11, {"EditZone"}},
         {"B304B", 12, {"RunParamBox 3"}},
         {"B304B", 13, {"CyclicChanged"}}});
    add(SharedTail("B304B", 14));
    // Only the write box of B304C reaches AccessChanged.
    add(SharedHead("B304C", {"ClearZoneConfirmed", "AccessChanged"}));
    add({{"B304C", 9, {"EditZone"}},
         {"B304C", 10, {"RunParamBox 3"}},
         {"B304C", 11, {"PriorityChanged"}},
         {"B304C", 12, {"TimeStampChanged"}},
         {"B304C", 13, {"CyclicChanged"}}});
    add(SharedTail("B304C", 14));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Views, EveryLegacyFrameCallback, ::testing::ValuesIn(LegacyRoutes()),
                         [](const ::testing::TestParamInfo<LegacyRoute>& info) {
                             return std::string(info.param.dialog) + "_" +
                                    std::to_string(info.param.callback);
                         });

TEST_F(FrameRouting, ANullLookUpDoesNothing) {
    FrameLookups::Install(&FrameRouting::NoLookup);
    B304 box(nullptr);
    box.EndDlg(7);
    // Runs two numbers past the last callback, 24, so unassigned numbers are tried without a
    // controller as well.
    for (int n = 1; n <= 26; ++n)
        box.Action(n);
    EXPECT_EQ(7, box.Result());
    EXPECT_TRUE(ops.calls.empty());
}

TEST_F(FrameRouting, CloseEndsTheDialogOnlyWhenTheFormAgrees) {
    B304 box(nullptr);
    // Starts from a result that differs from the 0 of an accepted close, so the two outcomes can
    // be told apart.
    box.EndDlg(7);
    // The spy returns this from CloseForm. With 0 the dialog must keep its 7; with 1 the same
    // callback must end it with 0.
    ops.closeAnswer = 0;
    box.Action(23);
    EXPECT_EQ(7, box.Result());
    ops.closeAnswer = 1;
    box.Action(23);
    EXPECT_EQ(0, box.Result());
}

TEST_F(FrameRouting, TheUserReachesTheZoneAndTheAccessThroughTheDialog) {
    B304 box(nullptr);
    qxuiu::testing::expect("304", [](User& u) {
        // The typed name has 27 characters and the field must keep the first 20, ending in TR.
        EXPECT_TRUE(u.type("idnomuser", "TRAME_AU_NOM_BIEN_TROP_LONG"));
        EXPECT_EQ("TRAME_AU_NOM_BIEN_TR", u.text("idnomuser"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.choose(130));
        u.Box().EndDlg(0);
    });
    box.Show();
    // Counts one name instead of comparing the whole list, because showing the dialog and typing
    // may record other operations.
    EXPECT_EQ(1, std::count(ops.calls.begin(), ops.calls.end(), "EditZone"));
    EXPECT_EQ(0, record.lec_cyclique);
}

// One value typed into a time field and the message it must raise.
struct FrameTimeCase {
    const char* field;
    const char* typed;
    const char* shown; // empty: no warning
};

void PrintTo(const FrameTimeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "field", c.field, "typed", c.typed, "shown", c.shown);
}

class FrameTimeFields : public FrameRouting,
                        public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTimeFields, WarnOverTheFormsDialog) {
    ComContext context;
    // The global pointer refers to a local object, so it has to be cleared again before the test
    // returns.
    comContext = &context;
    context.interactive = 1;
    // Gives the message numbers short known texts, so the expected journal line can be written out
    // in full.
    qxuiu::testing::SetMessage(10214, "minutes");
    qxuiu::testing::SetMessage(10216, "secondes");
    qxuiu::testing::SetMessage(10218, "millisecondes");
    qxuiu::testing::SetMessage(7060, "Erreur");
    B304 box(nullptr);
    // FormDialog returns this window, so here the time checks get a real dialog, unlike in the
    // routing rows.
    ops.window = &box;
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_TRUE(u.type(GetParam().field, GetParam().typed));
        u.Box().EndDlg(0);
    });
    box.Show();
    comContext = nullptr;
    V boxes;
    // Keeps only the journal texts that begin with "pb ", so other entries of that kind don't
    // disturb the comparison.
    for (const std::string& t : journal::testing::Texts("box"))
        if (t.rfind("pb ", 0) == 0)
            boxes.push_back(t);
    V due;
    // For pmin with 55 the one expected line is pb "Erreur" "minutes"; for 54 the list stays
    // empty, so a warning that isn't due fails the test as well.
    if (*GetParam().shown != '\0')
        due.push_back(std::string("pb \"Erreur\" \"") + GetParam().shown + "\"");
    EXPECT_EQ(due, boxes);
}

// The pairs close in on the limits: 54 minutes pass and 55 warn, 950 milliseconds pass and 975
// warn. The value 1000, with one digit more, must raise the same message as 975.
INSTANTIATE_TEST_SUITE_P(Views, FrameTimeFields,
                         ::testing::Values(FrameTimeCase{"pmin", "55", "minutes"},
                                           FrameTimeCase{"pmin", "54", ""},
                                           FrameTimeCase{"psec", "60", "secondes"},
                                           FrameTimeCase{"pms", "975", "millisecondes"},
                                           FrameTimeCase{"pms", "1000", "millisecondes"},
                                           FrameTimeCase{"pms", "950", ""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.field, c.typed, c.shown);
                         });

} // namespace
