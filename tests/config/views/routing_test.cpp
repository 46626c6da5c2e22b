// Routing of the declared dialogs' callbacks to their controllers, against spy
// controllers put in place of the look-ups; the time-field checks, Escape, the
// name limit and the dump of a secret field through the real dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/views/level/leveldialogs.h"
#include "config/views/network/resdialogs.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/routing_fixture.h"

namespace {

using namespace views;
using qxuiu::testing::User;

// One object answers for both controller interfaces, so the calls of a network dialog and of the
// level dialog land in one list, in the order they were made. The operations the routes expect but
// that have no override here, such as CloseForm or Apply, are recorded by the base.
class Spy final : public viewtest::FormSpy<IResViewOps>, public ILevelViewOps {
public:
    void FillTypeCombo() override { calls.push_back("FillTypeCombo"); }
    void SelectType() override { calls.push_back("SelectType"); }
    void SelectBaud() override { calls.push_back("SelectBaud"); }
    void SelectDataBits() override { calls.push_back("SelectDataBits"); }
    void SelectStopBits() override { calls.push_back("SelectStopBits"); }
    void SelectParity() override { calls.push_back("SelectParity"); }
    void SelectMemoryWindow() override { calls.push_back("SelectMemoryWindow"); }
    void SelectInterrupt() override { calls.push_back("SelectInterrupt"); }
    void UpdatePasswordField() override { calls.push_back("UpdatePasswordField"); }
    void SwitchRadix() override { calls.push_back("SwitchRadix"); }
    // The name becomes part of the recorded text at the time of the call, so a test can check
    // which object was passed: with the fixture's record the entry reads "Start NET1.EQT2".
    void StartObject(char* name) override { calls.push_back(std::string("Start ") + name); }
    void StopObject(char* name) override { calls.push_back(std::string("Stop ") + name); }
};

using ResRouting = viewtest::Routing<IResViewOps, Spy, ResRecord, CurResRecord>;
using ResLookups = ResRouting::Lookups;
using LevelLookups = Controller<ILevelViewOps>;

// A look-up is a plain function pointer and cannot reach the fixture object, so the spy comes from
// a static member. The argument is ignored: the spy answers whatever level is asked for.
ILevelViewOps* SpyLevel(int) {
    return ResRouting::spy;
}
// A look-up that is installed but finds no controller, for the level dialogs.
ILevelViewOps* NoLevel(int) {
    return nullptr;
}

// Puts the spy in place of both look-ups and gives the level dialog a record of its own, on top of
// what the network fixture prepares. Tests build their dialogs after SetUp, when the records and
// look-ups are ready.
class ViewRouting : public ResRouting {
protected:
    void SetUp() override {
        ResRouting::SetUp();
        // Install hands back the look-up it replaces. It must be kept here, since TearDown and one
        // of the tests put it back.
        installedLevel = LevelLookups::Install(&SpyLevel);
        params = {};
        // The start and stop callbacks of B310 pass this name on, so the expected "Start
        // NET1.EQT2" and "Stop NET1.EQT2" depend on it.
        std::strcpy(params.objectName, "NET1.EQT2");
        CurParamRecord = &params;
    }
    // Undoes SetUp in reverse order. The pointer is cleared because params is a member and dies
    // with the fixture, while CurParamRecord outlives it.
    void TearDown() override {
        LevelLookups::Install(installedLevel);
        CurParamRecord = nullptr;
        ResRouting::TearDown();
    }
    // Builds a dialog from its class name, so that the tables below can name dialogs as text. A
    // name that matches no line yields B310, not null, so a new dialog needs its own line here
    // before its rows mean anything.
    std::unique_ptr<DeclaredBox> Make(const std::string& name) {
        if (name == "B302")
            return std::make_unique<B302>(nullptr);
        if (name == "B302B")
            return std::make_unique<B302B>(nullptr);
        if (name == "B302C")
            return std::make_unique<B302C>(nullptr);
        if (name == "B302E")
            return std::make_unique<B302E>(nullptr);
        if (name == "B302H")
            return std::make_unique<B302H>(nullptr);
        if (name == "B302I")
            return std::make_unique<B302I>(nullptr);
        // A null answer only means that the name is not in that group, and the search goes on
        // below.
        if (auto box = MakeSerialOrStation(name))
            return box;
        if (name == "B302G")
            return std::make_unique<B302G>(nullptr);
        if (name == "B302L")
            return std::make_unique<B302L>(nullptr);
        if (name == "B302M")
            return std::make_unique<B302M>(nullptr);
        if (name == "B302N")
            return std::make_unique<B302N>(nullptr);
        if (name == "B3020")
            return std::make_unique<B3020>(nullptr);
        if (name == "B302P")
            return std::make_unique<B302P>(nullptr);
        return std::make_unique<B310>(nullptr);
    }

    // The serial, station and two-board network dialogs.
    static std::unique_ptr<DeclaredBox> MakeSerialOrStation(const std::string& name) {
        if (name == "B302A")
            return std::make_unique<B302A>(nullptr);
        if (name == "B302D")
            return std::make_unique<B302D>(nullptr);
        if (name == "B302F")
            return std::make_unique<B302F>(nullptr);
        if (name == "B302J")
            return std::make_unique<B302J>(nullptr);
        if (name == "B302K")
            return std::make_unique<B302K>(nullptr);
        // Null tells Make to try its remaining names.
        return nullptr;
    }

    LevelParams params;
    // The level look-up the editor installed, put back after each test (the
    // network one is the fixture's `installed`).
    LevelLookups::Lookup installedLevel = nullptr;
};

// One expectation: running this callback number on this dialog must make exactly these calls, in
// this order. An empty list means that the controller must not be called at all.
struct Route {
    const char* dialog;
    int callback;
    std::vector<std::string> calls;
};

// GoogleTest finds this overload through the argument's type and uses it to show a failing row by
// its fields.
void PrintTo(const Route& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

// Its one test body serves three tables: the default and board dialogs, the link dialogs, and the
// serial and station dialogs.
class EveryCallback : public ViewRouting, public ::testing::WithParamInterface<Route> {};

TEST_P(EveryCallback, ReachesItsOperation) {
    std::unique_ptr<DeclaredBox> box = Make(GetParam().dialog);
    // Drops whatever building the dialog may have recorded, so that the comparison covers the
    // callback alone.
    ops.calls.clear();
    box->Action(GetParam().callback);
    // Whole lists are compared, so a surplus call fails the test just as a missing one does.
    EXPECT_EQ(GetParam().calls, ops.calls);
}

using V = std::vector<std::string>;
// The one call expected from a time-field callback: it asks the form for its dialog. The warning
// that may follow is tested by TimeFields, not by these routes.
const V kTime = {"FormDialog"};

// Callback numbers follow the blocks of the dialog. In B302, 1 to 4 are the identity block, 5 to
// 10 the type and serial settings, 11 to 13 the time fields and 14 to 20 the buttons; 21, 0 and -1
// lie outside and must call nothing. B302B has no settings between identity and time, so its time
// fields start at 5 and its buttons at 8. Adding a callback to a dialog shifts every row after it.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryCallback,
    ::testing::Values(Route{"B302", 1, {"EnableControls"}}, Route{"B302", 2, {"FillNameCombo"}},
                      Route{"B302", 3, {"SelectByName"}}, Route{"B302", 4, {}},
                      Route{"B302", 5, {"FillTypeCombo"}}, Route{"B302", 6, {"SelectType"}},
                      Route{"B302", 7, {"SelectBaud"}}, Route{"B302", 8, {"SelectDataBits"}},
                      Route{"B302", 9, {"SelectStopBits"}}, Route{"B302", 10, {"SelectParity"}},
                      Route{"B302", 11, kTime}, Route{"B302", 12, kTime}, Route{"B302", 13, kTime},
                      Route{"B302", 14, {"RunParamBox 1"}}, Route{"B302", 15, {"SelectPrevious"}},
                      Route{"B302", 16, {"SelectNext"}}, Route{"B302", 17, {"DeleteElement"}},
                      Route{"B302", 18, {"Apply"}}, Route{"B302", 19, {"CloseForm"}},
                      Route{"B302", 20, {"NewElement"}}, Route{"B302", 21, {}},
                      Route{"B302", 0, {}}, Route{"B302", -1, {}},
                      Route{"B302B", 1, {"EnableControls"}}, Route{"B302B", 2, {"FillNameCombo"}},
                      Route{"B302B", 3, {"SelectByName"}}, Route{"B302B", 4, {}},
                      Route{"B302B", 5, kTime}, Route{"B302B", 6, kTime}, Route{"B302B", 7, kTime},
                      Route{"B302B", 8, {"RunParamBox 1"}}, Route{"B302B", 9, {"SelectPrevious"}},
                      Route{"B302B", 10, {"SelectNext"}}, Route{"B302B", 11, {"DeleteElement"}},
                      Route{"B302B", 12, {"Apply"}}, Route{"B302B", 13, {"CloseForm"}},
                      Route{"B302B", 14, {"NewElement"}}, Route{"B302B", 15, {}},
                      Route{"B302C", 1, {"EnableControls"}}, Route{"B302C", 2, {"FillNameCombo"}},
                      Route{"B302C", 3, {"SelectByName"}}, Route{"B302C", 4, {}},
                      Route{"B302C", 5, kTime}, Route{"B302C", 6, kTime}, Route{"B302C", 7, kTime},
                      Route{"B302C", 8, {"RunParamBox 1"}}, Route{"B302C", 9, {"SelectPrevious"}},
                      Route{"B302C", 10, {"SelectNext"}}, Route{"B302C", 11, {"DeleteElement"}},
                      Route{"B302C", 12, {"Apply"}}, Route{"B302C", 13, {"CloseForm"}},
                      Route{"B302C", 14, {"NewElement"}}, Route{"B302C", 15, {}},
                      // No time-out block: the buttons start at 7.
                      Route{"B302E", 1, {"EnableControls"}}, Route{"B302E", 4, {}},
                      Route{"B302E", 5, {"SelectMemoryWindow"}},
                      Route{"B302E", 6, {"SelectInterrupt"}}, Route{"B302E", 7, {"RunParamBox 1"}},
                      Route{"B302E", 8, {"SelectPrevious"}}, Route{"B302E", 9, {"SelectNext"}},
                      Route{"B302E", 10, {"DeleteElement"}}, Route{"B302E", 11, {"Apply"}},
                      Route{"B302E", 12, {"CloseForm"}}, Route{"B302E", 13, {"NewElement"}},
                      Route{"B302E", 14, {}},
                      // No time-out block: the buttons start at 5.
                      Route{"B302H", 1, {"EnableControls"}}, Route{"B302H", 4, {}},
                      Route{"B302H", 5, {"RunParamBox 1"}}, Route{"B302H", 6, {"SelectPrevious"}},
                      Route{"B302H", 7, {"SelectNext"}}, Route{"B302H", 8, {"DeleteElement"}},
                      Route{"B302H", 9, {"Apply"}}, Route{"B302H", 10, {"CloseForm"}},
                      Route{"B302H", 11, {"NewElement"}}, Route{"B302H", 12, {}},
                      Route{"B302I", 1, {"EnableControls"}}, Route{"B302I", 2, {"FillNameCombo"}},
                      Route{"B302I", 3, {"SelectByName"}}, Route{"B302I", 4, {}},
                      Route{"B302I", 5, kTime}, Route{"B302I", 6, kTime}, Route{"B302I", 7, kTime},
                      Route{"B302I", 8, {"RunParamBox 1"}}, Route{"B302I", 9, {"SelectPrevious"}},
                      Route{"B302I", 10, {"SelectNext"}}, Route{"B302I", 11, {"DeleteElement"}},
                      Route{"B302I", 12, {"Apply"}}, Route{"B302I", 13, {"CloseForm"}},
                      Route{"B302I", 14, {"NewElement"}}, Route{"B302I", 15, {}},
                      Route{"B310", 1, {"SwitchRadix"}}, Route{"B310", 2, {"Start NET1.EQT2"}},
                      Route{"B310", 3, {"Stop NET1.EQT2"}}, Route{"B310", 4, {}},
                      Route{"B310", 5, {}}),
    [](const ::testing::TestParamInfo<Route>& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so -1 is written
        // as "minus1", giving "B302_minus1". Names must also be unique within a suite, so a dialog
        // and number pair may appear only once in the table.
        return std::string(info.param.dialog) + "_" +
               (info.param.callback < 0 ? "minus" + std::to_string(-info.param.callback)
                                        : std::to_string(info.param.callback));
    });

// The link and folder dialogs: the identity block, their own edits (whose
// callbacks do nothing, as does the name limit), the time-out block, the
// button row, and one number past the last.
std::vector<Route> LinkRoutes() {
    // What differs between these dialogs; the rest of their numbering follows from timeFirst. The
    // dialog's own callbacks fill the range from ownFirst up to, but not including, timeFirst.
    struct Shape {
        const char* dialog;
        int ownFirst;   // the first callback of the dialog's own edits
        int timeFirst;  // the time-out block's first callback
        int passwordAt; // the password check box's callback, 0 for none
    };
    // For B3020 the values 5, 11 and 10 give own callbacks 5 to 10 with the password check box at
    // 10, time fields 11 to 13, buttons 14 to 20, and 21 as the number past the last. Where both
    // firsts are 5, as in B302G, the dialog has no callbacks of its own.
    const Shape shapes[] = {{"B302G", 5, 5, 0}, {"B302L", 5, 10, 0}, {"B302M", 5, 7, 0},
                            {"B302N", 5, 5, 0}, {"B3020", 5, 11, 10}, {"B302P", 5, 6, 0}};
    // In the order of the button row, since the position in this array is added to the callback
    // number.
    const V buttons[] = {{"RunParamBox 1"}, {"SelectPrevious"}, {"SelectNext"}, {"DeleteElement"},
                         {"Apply"},         {"CloseForm"},      {"NewElement"}};
    std::vector<Route> routes;
    for (const Shape& d : shapes) {
        routes.push_back({d.dialog, 1, {"EnableControls"}});
        routes.push_back({d.dialog, 2, {"FillNameCombo"}});
        routes.push_back({d.dialog, 3, {"SelectByName"}});
        routes.push_back({d.dialog, 4, {}});
        // Runs zero times when ownFirst equals timeFirst. A passwordAt of 0 never matches, because
        // n starts at 5.
        for (int n = d.ownFirst; n < d.timeFirst; ++n)
            routes.push_back({d.dialog, n, n == d.passwordAt ? V{"UpdatePasswordField"} : V{}});
        for (int n = 0; n < 3; ++n)
            routes.push_back({d.dialog, d.timeFirst + n, kTime});
        // The buttons follow the three time fields directly: with timeFirst 10, as in B302L, they
        // take 13 to 19.
        for (int n = 0; n < 7; ++n)
            routes.push_back({d.dialog, d.timeFirst + 3 + n, buttons[n]});
        // Three time fields and seven buttons take ten numbers, so this is the first unused one
        // and must do nothing.
        routes.push_back({d.dialog, d.timeFirst + 10, {}});
    }
    return routes;
}

// The routes are computed, but they run through the same test body as the written tables. The
// prefix must differ from those of the other tables of this fixture. No number here is below 1, so
// the case name needs no form for negatives.
INSTANTIATE_TEST_SUITE_P(LinkViews, EveryCallback, ::testing::ValuesIn(LinkRoutes()),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.dialog) + "_" +
                                    std::to_string(info.param.callback);
                         });

// The look-ups stay installed but return null, so each callback that needs a controller has to
// give up without touching the dialog.
TEST_F(ViewRouting, ANullLookUpIgnoresEveryCallbackButTheOkButton) {
    ResLookups::Install(&NoLookup);
    LevelLookups::Install(&NoLevel);
    for (const char* name : {"B302", "B302B", "B310"}) {
        std::unique_ptr<DeclaredBox> box = Make(name);
        // Sets a result that neither OK (1) nor Close (0) would give, so any callback that ended
        // the dialog would show up as a changed value.
        box->EndDlg(7);
        for (int n = 1; n <= 3; ++n)
            box->Action(n);
        // Tries the last callback too, taking the slot count as its number because numbering
        // starts at 1. B310 is left out since its last number, 4, is the OK button, which ends the
        // dialog even without a controller.
        if (box->Decl().family == &res::kFamily)
            box->Action(static_cast<int>(box->Decl().NumberedSlots().size()));
        EXPECT_EQ(7, box->Result()) << name;
    }
    // Nothing may have reached the spy, which shows that the replaced look-ups are really out of
    // use.
    EXPECT_TRUE(ops.calls.empty());
    // OK of the level-parameter dialog ends it without a controller.
    std::unique_ptr<DeclaredBox> b310 = Make("B310");
    b310->Action(4);
    EXPECT_EQ(1, b310->Result());
}

// Callback 19 is the Close button of B302. The controller's answer decides: 0 leaves the dialog as
// it was, 1 ends it with result 0.
TEST_F(ViewRouting, CloseEndsTheDialogOnlyWhenTheFormAgrees) {
    std::unique_ptr<DeclaredBox> box = Make("B302");
    // The starting result must not be 0, or the successful close further down could not be told
    // from no change.
    box->EndDlg(7);
    ops.closeAnswer = 0;
    box->Action(19);
    EXPECT_EQ(7, box->Result());
    ops.closeAnswer = 1;
    box->Action(19);
    EXPECT_EQ(0, box->Result());
}

// The dialog takes the current-record pointer once, on construction, and keeps that record from
// then on.
TEST_F(ViewRouting, TheConstructorShowsTheRecordItWasGiven) {
    std::strcpy(record.Network_Comment, "ligne 4");
    record.tomin = 3;
    // Record and pointer are both filled before the dialog is built, because the constructor is
    // what shows the values.
    CurResRecord = &record;
    B302 box(nullptr);
    ResRecord other = {};
    CurResRecord = &other; // a later change of the pointer does not move the dialog
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&record), box.Record());
    // GetNumED finds an edit by the address of its field. The address must therefore lie in the
    // record the dialog is bound to, here record and not other.
    EXPECT_EQ("ligne 4", box.EDwnd(box.GetNumED(record.Network_Comment))->Text());
    EXPECT_EQ("3", box.EDwnd(box.GetNumED(&record.tomin))->Text());
}

// With no current record the dialog still has storage for its controls, so typing into it neither
// fails nor reaches the fixture's record.
TEST_F(ViewRouting, WithoutACurrentRecordTheControlsBindARecordOfTheirOwn) {
    CurResRecord = nullptr;
    B302 box(nullptr);
    EXPECT_NE(nullptr, box.Record());
    // The script is queued before Show, which plays it. The dialog is named without its leading B,
    // and the script has to end it for Show to return.
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_TRUE(u.type("Spec_Att", "1#2"));
        EXPECT_TRUE(u.type("tomin", "3"));
        u.Box().EndDlg(0);
    });
    box.Show();
    // The 3 typed into tomin went to the dialog's own record, so the fixture's record still holds
    // 0.
    EXPECT_EQ(0, record.tomin);
}

// Runs the look-ups that were installed before the spies, in a context where neither finds a form.
// Their callbacks must then leave the records and the dialog alone.
TEST_F(ViewRouting, TheInstalledLookUpsIgnoreCallbacksWithoutAForm) {
    // Takes the spies out again for this test; TearDown installing the same functions once more
    // does no harm.
    ResLookups::Install(installed);
    LevelLookups::Install(installedLevel);
    ComContext context;
    comContext = &context;
    context.paramLevel = 0; // no level-parameter dialog open: no level form
    // A value other than 0, so that a radix switch wrongly carried out would be noticed, either
    // here or in the context's radix.
    params.rb_dec_hex = 2;
    B310 level(nullptr);
    level.Action(1);
    EXPECT_EQ(2, params.rb_dec_hex);
    EXPECT_EQ(0, context.radix);
    // A protocol key no network form serves.
    context.curProtRecord[kProtKeyWordsOffset] = 12;
    B302 net(nullptr);
    net.EndDlg(7);
    // Callback 19 is Close. With no form to agree to it, the result stays at 7.
    net.Action(19);
    EXPECT_EQ(7, net.Result());
    // The context is a local object, so the global pointer must be cleared before the test
    // returns.
    comContext = nullptr;
    EXPECT_TRUE(ops.calls.empty());
}

// The time fields warn over the form's dialog, from the value in the record.
struct TimeCase {
    // The field to type into, the text to type, and the number of the warning it should raise.
    // Rows that leave out the dialog use B302.
    const char* field;
    const char* typed;
    int message; // 0: none
    const char* dialog = "B302";
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "field", c.field, "typed", c.typed, "message", c.message);
}

class TimeFields : public ViewRouting, public ::testing::WithParamInterface<TimeCase> {};

// Types a value into a time field of the running dialog and compares the message boxes found in
// the journal with the one that is due, if any.
TEST_P(TimeFields, WarnFromTheTypedValue) {
    ComContext context;
    comContext = &context;
    context.interactive = 1;
    // Gives each message number a text of its own, so the journal shows which one was raised. The
    // text of 7060 is the title of the box, the others are bodies.
    qxuiu::testing::SetMessage(10214, "minutes");
    qxuiu::testing::SetMessage(10216, "secondes");
    qxuiu::testing::SetMessage(10218, "millisecondes");
    qxuiu::testing::SetMessage(7060, "Erreur");
    std::unique_ptr<DeclaredBox> box = Make(GetParam().dialog);
    // This is what the spy hands out when a time field asks for the form's dialog; it has to be
    // set before typing starts.
    ops.window = box.get();
    // Adding 1 to the pointer skips the leading B, so "B302A" is awaited as "302A".
    qxuiu::testing::expect(GetParam().dialog + 1, [&](User& u) {
        EXPECT_TRUE(u.type(GetParam().field, GetParam().typed));
        u.Box().EndDlg(0);
    });
    box->Show();
    // Cleared here because context goes out of scope at the end of the test.
    comContext = nullptr;
    std::vector<std::string> boxes;
    // Of the journal's box entries only those that begin with "pb " are kept; rfind with position
    // 0 tests just the start of the text.
    for (const std::string& t : journal::testing::Texts("box"))
        if (t.rfind("pb ", 0) == 0)
            boxes.push_back(t);
    // Stays empty for message 0, in which case the comparison demands that no box was shown.
    // Otherwise it holds one entry, so a box shown twice fails as well.
    std::vector<std::string> due;
    if (GetParam().message == 10214)
        due.push_back("pb \"Erreur\" \"minutes\"");
    if (GetParam().message == 10216)
        due.push_back("pb \"Erreur\" \"secondes\"");
    if (GetParam().message == 10218)
        due.push_back("pb \"Erreur\" \"millisecondes\"");
    EXPECT_EQ(due, boxes);
}

// The rows sit on both sides of each limit: 54 minutes and 59 seconds pass, 55 and 60 warn. For
// milliseconds 950 passes while 975 and 1000 warn.
INSTANTIATE_TEST_SUITE_P(
    Views, TimeFields,
    ::testing::Values(TimeCase{"tomin", "55", 10214}, TimeCase{"tomin", "54", 0},
                      TimeCase{"tosec", "60", 10216}, TimeCase{"tosec", "59", 0},
                      TimeCase{"toms", "975", 10218}, TimeCase{"toms", "1000", 10218},
                      TimeCase{"toms", "950", 0}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.field, c.typed, c.message);
    });

// The turnaround fields, before the time-out, check their own values.
INSTANTIATE_TEST_SUITE_P(Turnaround, TimeFields,
                         ::testing::Values(TimeCase{"depmin", "55", 10214, "B302A"},
                                           TimeCase{"depmin", "54", 0, "B302A"},
                                           TimeCase{"depsec", "60", 10216, "B302A"},
                                           TimeCase{"depsec", "59", 0, "B302A"},
                                           TimeCase{"depms", "975", 10218, "B302A"},
                                           TimeCase{"depms", "1000", 10218, "B302A"},
                                           TimeCase{"depms", "950", 0, "B302A"}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // The dialog is not part of the name, which is enough here because
                             // each of these rows uses B302A and the suite has a prefix of its
                             // own.
                             return qxtest::CaseName(c.field, c.typed, c.message);
                         });

// The dialogs of the serial and station forms and of the two-board form.
INSTANTIATE_TEST_SUITE_P(
    SerialAndStationViews, EveryCallback,
    ::testing::Values(
        // The turnaround time (7 to 9) before the time-out (10 to 12).
        Route{"B302A", 1, {"EnableControls"}}, Route{"B302A", 2, {"FillNameCombo"}},
        Route{"B302A", 3, {"SelectByName"}}, Route{"B302A", 4, {}},
        Route{"B302A", 5, {"FillTypeCombo"}}, Route{"B302A", 6, {"SelectType"}},
        Route{"B302A", 7, kTime}, Route{"B302A", 8, kTime}, Route{"B302A", 9, kTime},
        Route{"B302A", 10, kTime}, Route{"B302A", 11, kTime}, Route{"B302A", 12, kTime},
        Route{"B302A", 13, {"RunParamBox 1"}}, Route{"B302A", 14, {"SelectPrevious"}},
        Route{"B302A", 15, {"SelectNext"}}, Route{"B302A", 16, {"DeleteElement"}},
        Route{"B302A", 17, {"Apply"}}, Route{"B302A", 18, {"CloseForm"}},
        Route{"B302A", 19, {"NewElement"}}, Route{"B302A", 20, {}},
        // The baud rate only.
        Route{"B302D", 1, {"EnableControls"}}, Route{"B302D", 2, {"FillNameCombo"}},
        Route{"B302D", 3, {"SelectByName"}}, Route{"B302D", 4, {}},
        Route{"B302D", 5, {"SelectBaud"}}, Route{"B302D", 6, kTime}, Route{"B302D", 7, kTime},
        Route{"B302D", 8, kTime}, Route{"B302D", 9, {"RunParamBox 1"}},
        Route{"B302D", 10, {"SelectPrevious"}}, Route{"B302D", 11, {"SelectNext"}},
        Route{"B302D", 12, {"DeleteElement"}}, Route{"B302D", 13, {"Apply"}},
        Route{"B302D", 14, {"CloseForm"}}, Route{"B302D", 15, {"NewElement"}},
        Route{"B302D", 16, {}},
        // No callback on the board fields.
        Route{"B302F", 1, {"EnableControls"}}, Route{"B302F", 2, {"FillNameCombo"}},
        Route{"B302F", 3, {"SelectByName"}}, Route{"B302F", 4, {}}, Route{"B302F", 5, kTime},
        Route{"B302F", 6, kTime}, Route{"B302F", 7, kTime}, Route{"B302F", 8, {"RunParamBox 1"}},
        Route{"B302F", 9, {"SelectPrevious"}}, Route{"B302F", 10, {"SelectNext"}},
        Route{"B302F", 11, {"DeleteElement"}}, Route{"B302F", 12, {"Apply"}},
        Route{"B302F", 13, {"CloseForm"}}, Route{"B302F", 14, {"NewElement"}},
        Route{"B302F", 15, {}},
        // The serial block at 7 to 10 as in the default dialog.
        Route{"B302J", 1, {"EnableControls"}}, Route{"B302J", 2, {"FillNameCombo"}},
        Route{"B302J", 3, {"SelectByName"}}, Route{"B302J", 4, {}},
        Route{"B302J", 5, {"FillTypeCombo"}}, Route{"B302J", 6, {"SelectType"}},
        Route{"B302J", 7, {"SelectBaud"}}, Route{"B302J", 8, {"SelectDataBits"}},
        Route{"B302J", 9, {"SelectStopBits"}}, Route{"B302J", 10, {"SelectParity"}},
        Route{"B302J", 11, kTime}, Route{"B302J", 12, kTime}, Route{"B302J", 13, kTime},
        Route{"B302J", 14, {"RunParamBox 1"}}, Route{"B302J", 15, {"SelectPrevious"}},
        Route{"B302J", 16, {"SelectNext"}}, Route{"B302J", 17, {"DeleteElement"}},
        Route{"B302J", 18, {"Apply"}}, Route{"B302J", 19, {"CloseForm"}},
        Route{"B302J", 20, {"NewElement"}}, Route{"B302J", 21, {}},
        Route{"B302K", 1, {"EnableControls"}}, Route{"B302K", 2, {"FillNameCombo"}},
        Route{"B302K", 3, {"SelectByName"}}, Route{"B302K", 4, {}},
        Route{"B302K", 5, {"FillTypeCombo"}}, Route{"B302K", 6, {"SelectType"}},
        Route{"B302K", 7, {"SelectBaud"}}, Route{"B302K", 8, {"SelectDataBits"}},
        Route{"B302K", 9, {"SelectStopBits"}}, Route{"B302K", 10, {"SelectParity"}},
        Route{"B302K", 11, kTime}, Route{"B302K", 12, kTime}, Route{"B302K", 13, kTime},
        Route{"B302K", 14, {"RunParamBox 1"}}, Route{"B302K", 15, {"SelectPrevious"}},
        Route{"B302K", 16, {"SelectNext"}}, Route{"B302K", 17, {"DeleteElement"}},
        Route{"B302K", 18, {"Apply"}}, Route{"B302K", 19, {"CloseForm"}},
        Route{"B302K", 20, {"NewElement"}}, Route{"B302K", 21, {}}),
    [](const ::testing::TestParamInfo<Route>& info) {
        return std::string(info.param.dialog) + "_" + std::to_string(info.param.callback);
    });

// Escape acts as Close on the network dialog, so the controller is asked. On the level dialog it
// gives 0 directly, while Enter presses OK and gives 1.
TEST_F(ViewRouting, EscapePressesCloseOnTheNetworkDialogAndEndsTheLevelDialogWithZero) {
    B302 net(nullptr);
    qxuiu::testing::expect("302", [](User& u) { EXPECT_TRUE(u.close()); });
    net.Show();
    // The list must hold this one entry, so opening the dialog may not have recorded anything
    // either.
    EXPECT_EQ(V{"CloseForm"}, ops.calls);
    EXPECT_EQ(0, net.Result());
    B310 level(nullptr);
    qxuiu::testing::expect("310", [](User& u) { EXPECT_TRUE(u.close()); });
    level.Show();
    EXPECT_EQ(0, level.Result());
    // Each Show plays one script, so showing the same dialog a second time needs a new one.
    qxuiu::testing::expect("310", [](User& u) { EXPECT_TRUE(u.enter()); });
    level.Show();
    EXPECT_EQ(1, level.Result());
}

TEST_F(ViewRouting, TheNameComboTakesEightCharacters) {
    B302 box(nullptr);
    qxuiu::testing::expect("302", [](User& u) {
        // The text has sixteen characters. Typing still succeeds, but only the first eight,
        // "RESEAU_T", are kept.
        EXPECT_TRUE(u.type("idnomres", "RESEAU_TROP_LONG"));
        EXPECT_EQ("RESEAU_T", u.text("idnomres"));
        u.Box().EndDlg(0);
    });
    box.Show();
}

// Works through the B310 dialog by control number: 124 is a radix choice, 125 Start, 126 Stop and
// 127 OK.
TEST_F(ViewRouting, TheRadixRadioReachesTheSwitchAfterTheFieldIsWritten) {
    B310 box(nullptr);
    qxuiu::testing::expect("310", [&](User& u) {
        EXPECT_TRUE(u.choose(124));
        // Checked while the dialog is still open, so the choice must be written to the record at
        // once and not only when OK is pressed.
        EXPECT_EQ(2, params.rb_dec_hex);
        EXPECT_TRUE(u.press(125));
        EXPECT_TRUE(u.press(126));
        EXPECT_TRUE(u.press(127));
    });
    box.Show();
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. OK adds no entry, since it ends the dialog without a controller.
    EXPECT_EQ((V{"SwitchRadix", "Start NET1.EQT2", "Stop NET1.EQT2"}), ops.calls);
    EXPECT_EQ(1, box.Result());
}

// A test dialog with a secret edit: its text never shows in a dump.
TEST_F(ViewRouting, ADumpMasksASecretField) {
    // Declares a dialog on the spot in the network family, so that it binds to the fixture's
    // record. One edit is secret and the other is not, which shows that masking applies to the
    // marked field alone.
    DialogBuilder b("B397T", 2997, 0, res::kFamily);
    b.Text("").Edit(FLD(ResRecord, sPassword), "", 10).Secret();
    b.Text("").Edit(FLD(ResRecord, DcfProject), "", 30);
    b.Button("", Role::Ok, &kConfirm, 4);
    DialogDecl decl = b.Done();
    // Both fields are filled before the box is built, so the dump has real text to show or to
    // mask.
    std::strcpy(record.sPassword, "s3cr3t");
    std::strcpy(record.DcfProject, "projet");
    DeclaredBox box(nullptr, decl);
    std::string dump = DumpDialog(box);
    // Controls are numbered from 100 in the order declared, and texts are named ft0, ft1 by a
    // count of their own. The six characters of the secret field appear as six stars.
    EXPECT_EQ("B397T 2997\n"
              "100 text ft0 []\n"
              "101 edit sPassword [] \"******\"\n"
              "102 text ft1 []\n"
              "103 edit DcfProject [] \"projet\"\n"
              "104 button - []\n",
              dump);
    // The toolkit's own dump takes another path than DumpDialog, so it is searched for the plain
    // text too.
    EXPECT_EQ(std::string::npos, qxuiu::testing::Dump(box).find("s3cr3t"));
}

} // namespace
