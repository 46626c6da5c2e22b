// The equipment family's dialogs: the default equipment dialog's routing
// against a spy controller, and the blocks the equipment dialogs are built
// from, each placed in test declarations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/views/eqt/eqtdialogs.h"
#include "config/views/eqt/eqtfragments.h"
#include "config/views/validator.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"

namespace {

using namespace views;
using V = std::vector<std::string>;

// Checks which form operation each callback number of the equipment dialogs reaches, and how the
// shared building blocks number their controls. The routing tests construct a dialog, pass a
// number to Action and compare the log of this spy with the expected calls. The dialog finds the
// spy through the lookup function that EqtRouting installs in SetUp and takes out again in
// TearDown. The fragment tests need no form: they build a declaration from a head, the mode block
// and a button row, then compare route names and ids.
class Spy final : public IEqtViewOps {
public:
    void EnableControls() override { calls.push_back("EnableControls"); }
    void FillNameCombo() override { calls.push_back("FillNameCombo"); }
    void SelectByName() override { calls.push_back("SelectByName"); }
    void FillTypeCombo() override { calls.push_back("FillTypeCombo"); }
    void SelectType() override { calls.push_back("SelectType"); }
    void UpdateConnectionGroup() override { calls.push_back("UpdateConnectionGroup"); }
    void UpdateGatewayFields() override { calls.push_back("UpdateGatewayFields"); }
    void OpenOptionsBox() override { calls.push_back("OpenOptionsBox"); }
    void EnableExpansionFields() override { calls.push_back("EnableExpansionFields"); }
    // The level goes into the log, so the expected text "RunParamBox 2" checks the argument as
    // well as the route.
    void RunParamBox(uint16_t level) override {
        calls.push_back("RunParamBox " + std::to_string(level));
    }
    void SelectPrevious() override { calls.push_back("SelectPrevious"); }
    void SelectNext() override { calls.push_back("SelectNext"); }
    void DeleteElement() override { calls.push_back("DeleteElement"); }
    void Apply() override { calls.push_back("Apply"); }
    int CloseForm() override {
        calls.push_back("CloseForm");
        return closeAnswer;
    }
    void NewElement() override { calls.push_back("NewElement"); }
    // The answer is null, so a caller gets no dialog to work on and the log shows only that it
    // asked.
    CWnd* FormDialog() override {
        calls.push_back("FormDialog");
        return nullptr;
    }

    V calls;
    // What CloseForm answers. The default 1 lets the dialog end, and a test sets 0 to play a form
    // that refuses to close.
    int closeAnswer = 1;
};

// The installed lookup is a plain function that cannot carry the fixture with it, so the current
// test's spy is reached through this pointer. It is set only between SetUp and TearDown.
Spy* spy = nullptr;
IEqtViewOps* SpyEqt(int) {
    return spy;
}
// Stands for the case where no form is found.
IEqtViewOps* NoEqt(int) {
    return nullptr;
}

using EqtLookups = Controller<IEqtViewOps>;

class EqtRouting : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        spy = &ops;
        // Install hands back the lookup that was there before. It is kept so that TearDown can
        // restore it, even when a test has installed another one in the meantime.
        installed = EqtLookups::Install(&SpyEqt);
        record = {};
        // CurEqtRecord is shared by the whole program and points into this fixture, so it has to
        // be set before a dialog is constructed and cleared before the fixture goes away.
        CurEqtRecord = &record;
    }
    void TearDown() override {
        // The shared lookup and pointers are undone before the base TearDown, in the reverse of
        // the order in which SetUp set up the base and the spy.
        EqtLookups::Install(installed);
        CurEqtRecord = nullptr;
        spy = nullptr;
        ScriptedUserTest::TearDown();
    }

    // GoogleTest makes a new fixture object for each test, so every test starts with an empty log
    // and a closeAnswer of 1.
    Spy ops;
    EqtRecord record;
    EqtLookups::Lookup installed = nullptr;
};

// One row of a routing table: the number passed to Action and the exact log it must leave. An
// empty list means that the number reaches no form operation.
struct Callback {
    int number;
    V calls;
};

void PrintTo(const Callback& c, std::ostream* os) {
    qxtest::PrintFields(os, "number", c.number, "calls", c.calls);
}

class B303Callback : public EqtRouting, public ::testing::WithParamInterface<Callback> {};

TEST_P(B303Callback, ReachesItsOperationOnly) {
    B303 box(nullptr);
    // Cleared after the dialog is constructed, so that only calls made by Action are compared.
    ops.calls.clear();
    box.Action(GetParam().number);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// All that the spy sees of a minutes, seconds or milliseconds check: the check asks for the form's
// dialog, and the null answer leaves nothing more to record.
const V kTime = {"FormDialog"};

// Covers every number from 1 to 28, then 29, one past the last button, and 0 and -1, which must be
// ignored too.
INSTANTIATE_TEST_SUITE_P(
    Views, B303Callback,
    ::testing::Values(Callback{1, {"EnableControls"}}, Callback{2, {"FillNameCombo"}},
                      Callback{3, {"SelectByName"}}, Callback{4, {}},
                      Callback{5, {"FillTypeCombo"}}, Callback{6, {"SelectType"}},
                      Callback{7, {"UpdateConnectionGroup"}}, Callback{8, kTime},
                      Callback{9, kTime}, Callback{10, kTime}, Callback{11, {}}, Callback{12, {}},
                      Callback{13, {}}, Callback{14, {}}, Callback{15, {}}, Callback{16, {}},
                      Callback{17, {"UpdateGatewayFields"}}, Callback{18, {}},
                      Callback{19, kTime}, Callback{20, kTime}, Callback{21, kTime},
                      Callback{22, {"RunParamBox 2"}}, Callback{23, {"SelectPrevious"}},
                      Callback{24, {"SelectNext"}}, Callback{25, {"DeleteElement"}},
                      Callback{26, {"Apply"}}, Callback{27, {"CloseForm"}},
                      Callback{28, {"NewElement"}}, Callback{29, {}}, Callback{0, {}},
                      Callback{-1, {}}),
    [](const ::testing::TestParamInfo<Callback>& info) {
        int n = info.param.number;
        // Test names may hold only letters, digits and underscores, so -1 becomes "minus1".
        return n < 0 ? "minus" + std::to_string(-n) : std::to_string(n);
    });

// B303D and B303M route alike: the head's cases, then the address (no case),
// the time-out checks and the button row; the option check boxes have no
// callback of their own.
const std::vector<Callback> kOneOptionCallbacks = {
    Callback{1, {"EnableControls"}},  Callback{2, {"FillNameCombo"}},
    Callback{3, {"SelectByName"}},    Callback{4, {}},
    Callback{5, {"FillTypeCombo"}},   Callback{6, {"SelectType"}},
    Callback{7, {"UpdateConnectionGroup"}}, Callback{8, kTime},
    Callback{9, kTime},               Callback{10, kTime},
    Callback{11, {}},                 Callback{12, kTime},
    Callback{13, kTime},              Callback{14, kTime},
    Callback{15, {"RunParamBox 2"}},  Callback{16, {"SelectPrevious"}},
    Callback{17, {"SelectNext"}},     Callback{18, {"DeleteElement"}},
    Callback{19, {"Apply"}},          Callback{20, {"CloseForm"}},
    Callback{21, {"NewElement"}},     Callback{22, {}},
    Callback{0, {}},                  Callback{-1, {}}};

std::string CallbackName(const ::testing::TestParamInfo<Callback>& info) {
    int n = info.param.number;
    return n < 0 ? "minus" + std::to_string(-n) : std::to_string(n);
}

class OneOptionCallback : public EqtRouting, public ::testing::WithParamInterface<Callback> {
protected:
    // Runs the callback on a new Box and returns a copy of the log. Because the log is cleared on
    // each run, the test can call this for two dialogs in turn without mixing their calls.
    template <class Box> V Calls() {
        Box box(nullptr);
        ops.calls.clear();
        box.Action(GetParam().number);
        return ops.calls;
    }
};

TEST_P(OneOptionCallback, ReachesItsOperationOnlyOnBothDialogs) {
    EXPECT_EQ(GetParam().calls, Calls<B303D>());
    EXPECT_EQ(GetParam().calls, Calls<B303M>());
}

INSTANTIATE_TEST_SUITE_P(Views, OneOptionCallback, ::testing::ValuesIn(kOneOptionCallbacks),
                         CallbackName);

// One dialog's callbacks, each reaching its operation only.
template <class Box> class DialogCallback : public EqtRouting,
                                            public ::testing::WithParamInterface<Callback> {
protected:
    // The shared body of the per-dialog tests. The number comes from the test parameter and the
    // dialog type from the template argument.
    void Check() {
        Box box(nullptr);
        ops.calls.clear();
        box.Action(GetParam().number);
        EXPECT_EQ(GetParam().calls, ops.calls);
    }
};
// The GoogleTest macros paste the fixture's name into identifiers, so they cannot take
// DialogCallback<B303T> directly; these empty classes supply a plain name for each dialog.
class B303TCallback : public DialogCallback<B303T> {};
class B303WCallback : public DialogCallback<B303W> {};
TEST_P(B303TCallback, ReachesItsOperationOnly) {
    Check();
}
TEST_P(B303WCallback, ReachesItsOperationOnly) {
    Check();
}

// B303T: the octets, port and address (11-16), the stations and routes
// (18-23) and the wait edit (28) lead nowhere; the bridge (17) updates the
// gateway fields.
INSTANTIATE_TEST_SUITE_P(
    ViewsB303T, B303TCallback,
    ::testing::Values(Callback{1, {"EnableControls"}}, Callback{2, {"FillNameCombo"}},
                      Callback{3, {"SelectByName"}}, Callback{4, {}},
                      Callback{5, {"FillTypeCombo"}}, Callback{6, {"SelectType"}},
                      Callback{7, {"UpdateConnectionGroup"}}, Callback{8, kTime},
                      Callback{9, kTime}, Callback{10, kTime}, Callback{11, {}}, Callback{14, {}},
                      Callback{15, {}}, Callback{16, {}},
                      Callback{17, {"UpdateGatewayFields"}}, Callback{18, {}},
                      Callback{23, {}}, Callback{24, kTime}, Callback{25, kTime},
                      Callback{26, kTime}, Callback{27, {"RunParamBox 2"}}, Callback{28, {}},
                      Callback{29, {"SelectPrevious"}}, Callback{30, {"SelectNext"}},
                      Callback{31, {"DeleteElement"}}, Callback{32, {"Apply"}},
                      Callback{33, {"CloseForm"}}, Callback{34, {"NewElement"}},
                      Callback{35, {}}, Callback{0, {}}, Callback{-1, {}}),
    CallbackName);

// B303W: the expansion check box (11) applies the expansion rule; the
// parameter, time-out and address edits send nothing.
INSTANTIATE_TEST_SUITE_P(
    ViewsB303W, B303WCallback,
    ::testing::Values(Callback{1, {"EnableControls"}}, Callback{2, {"FillNameCombo"}},
                      Callback{3, {"SelectByName"}}, Callback{4, {}},
                      Callback{5, {"FillTypeCombo"}}, Callback{6, {"SelectType"}},
                      Callback{7, {"UpdateConnectionGroup"}}, Callback{8, kTime},
                      Callback{9, kTime}, Callback{10, kTime},
                      Callback{11, {"EnableExpansionFields"}}, Callback{12, kTime},
                      Callback{13, kTime}, Callback{14, kTime},
                      Callback{15, {"RunParamBox 2"}}, Callback{16, {"SelectPrevious"}},
                      Callback{17, {"SelectNext"}}, Callback{18, {"DeleteElement"}},
                      Callback{19, {"Apply"}}, Callback{20, {"CloseForm"}},
                      Callback{21, {"NewElement"}}, Callback{22, {}}, Callback{0, {}},
                      Callback{-1, {}}),
    CallbackName);

TEST_F(EqtRouting, TheNameComboIsLimitedTo12AndCloseEndsOnlyWhenTheFormAgrees) {
    const DialogDecl& decl = DeclB303();
    // Callback 4 leaves no trace in the spy's log, so its route and its limit are read from the
    // declaration instead.
    const Slot* limit = decl.FindSlot(4);
    ASSERT_NE(nullptr, limit);
    EXPECT_EQ(&kLimitText, limit->route);
    EXPECT_EQ(12, limit->arg);
    B303 box(nullptr);
    // 7 is a marker that neither outcome of closing produces: it must survive a refused close,
    // while an accepted one replaces it with 0.
    box.EndDlg(7);
    ops.closeAnswer = 0;
    box.Action(27);
    EXPECT_EQ(7, box.Result());
    ops.closeAnswer = 1;
    box.Action(27);
    EXPECT_EQ(0, box.Result());
}

TEST_F(EqtRouting, WithoutAFormEveryCallbackIsIgnored) {
    // The returned lookup, SpyEqt, can be dropped here, since TearDown restores the one saved in
    // SetUp.
    EqtLookups::Install(&NoEqt);
    B303 box(nullptr);
    box.EndDlg(7);
    for (int n = 1; n <= 28; ++n)
        box.Action(n);
    // The loop includes 27, the close button: without a form to ask, it must leave the result
    // alone.
    EXPECT_EQ(7, box.Result());
    // The log is not cleared after construction here, so constructing the dialog must not reach
    // the spy either.
    EXPECT_TRUE(ops.calls.empty());
}

// A test declaration: a head, the mode block and a button row.
enum class Head { Common, Short };
struct Variant {
    const char* name;
    Head head;
    eqt::RowKind row;
    // The routes of the callbacks, in number order.
    V routes;
    // The group of the previous button.
    const char* previousGroup;
    // The id of the last control, which catches a control missing from or added to the end of the
    // declaration.
    int lastId;
};

void PrintTo(const Variant& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "head", c.head, "row", c.row, "routes", c.routes,
                        "previousGroup", c.previousGroup, "lastId", c.lastId);
}

class Fragments : public ::testing::TestWithParam<Variant> {};

TEST_P(Fragments, NumberTheirCallbacksAndButtonsInOrder) {
    const Variant& v = GetParam();
    // The third argument switches the enable pass on, so slot numbers start at 2. With the common
    // head they run 2 to 10 for the head, 11 to 14 for the mode block and 15 to 20 for the plain
    // button row.
    DialogBuilder b("T303", 3999, 1, eqt::kFamily);
    if (v.head == Head::Common)
        eqt::EqtHead(b);
    else
        eqt::EqtShortHead(b);
    eqt::EqtMode(b);
    eqt::EqtButtons(b, v.row);
    DialogDecl decl = b.Done();
    V routes;
    for (const Slot* slot : decl.NumberedSlots())
        routes.push_back(slot->route->name);
    EXPECT_EQ(v.routes, routes);
    // Starts one below the first id, as the loop increments before comparing. The controls must
    // therefore run 100, 101 and so on, in declaration order and without a gap.
    int id = 99;
    for (const ControlDecl& c : decl.controls) {
        EXPECT_EQ(++id, c.id) << c.name;
        if (c.kind == CtlKind::PushButton && c.role == Role::Previous) {
            EXPECT_EQ(v.previousGroup, c.group);
        }
        if (c.kind == CtlKind::PushButton && c.role == Role::Params) {
            EXPECT_EQ("mode", c.group);
            // Slot argument 2 is the level that the routing tests see as "RunParamBox 2".
            EXPECT_EQ(2, c.slots[0].arg);
        }
    }
    EXPECT_EQ(v.lastId, id);
}

// Callback 1 is the enable pass, which takes no slot.
const V kShort = {"FillNameCombo", "SelectByName", "LimitText", "FillTypeCombo", "SelectType"};
V Joined(std::initializer_list<V> parts) {
    V all;
    for (const V& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
const V kTodr = {"UpdateConnectionGroup", "CheckMinutes", "CheckSeconds", "CheckMilliseconds"};
// The parameter button's callback is numbered straight after the time-out checks, ahead of
// whatever a row kind adds.
const V kMode = {"CheckMinutes", "CheckSeconds", "CheckMilliseconds", "RunParamBox"};
const V kRow = {"SelectPrevious", "SelectNext", "DeleteElement", "Apply", "CloseForm",
                "NewElement"};

// The row kinds differ in small ways. Against CommonCommon, Options adds one id and one route,
// while WaitEdit adds two ids but only one numbered callback, which is routed to "nothing".
// AllInMode has the same routes and ids as ShortCommon, and only the group of its previous button
// tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Views, Fragments,
    ::testing::Values(
        // Short head 100-111, mode 112-120, seven buttons 121-127.
        Variant{"ShortCommon", Head::Short, eqt::RowKind::Common, Joined({kShort, kMode, kRow}),
                "", 127},
        // Common head 100-119, mode 120-128, buttons 129-135.
        Variant{"CommonCommon", Head::Common, eqt::RowKind::Common,
                Joined({kShort, kTodr, kMode, kRow}), "", 135},
        Variant{"Options", Head::Common, eqt::RowKind::Options,
                Joined({kShort, kTodr, kMode, {"OpenOptionsBox"}, kRow}), "", 136},
        Variant{"WaitEdit", Head::Common, eqt::RowKind::WaitEdit,
                Joined({kShort, kTodr, kMode, {"nothing"}, kRow}), "", 137},
        Variant{"AllInMode", Head::Short, eqt::RowKind::AllInMode, Joined({kShort, kMode, kRow}),
                "mode", 127}),
    [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });

} // namespace
