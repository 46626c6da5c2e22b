// The equipment family's dialogs: the default equipment dialog's routing
// against a spy controller, and the blocks the equipment dialogs are built
// from, each placed in test declarations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/views/equipment/eqtdialogs.h"
#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/redrecord.h"
#include "config/views/validator.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/routing_fixture.h"

namespace {

using namespace views;
using V = std::vector<std::string>;

class Spy final : public viewtest::FormSpy<IEqtViewOps> {
public:
    void FillTypeCombo() override { calls.push_back("FillTypeCombo"); }
    void SelectType() override { calls.push_back("SelectType"); }
    void UpdateConnectionGroup() override { calls.push_back("UpdateConnectionGroup"); }
    void UpdateGatewayFields() override { calls.push_back("UpdateGatewayFields"); }
    void UpdateTsapTexts() override { calls.push_back("UpdateTsapTexts"); }
    void EnableExpansionFields() override { calls.push_back("EnableExpansionFields"); }
    void UpdateBackupFields() override { calls.push_back("UpdateBackupFields"); }
    void EnableAreaCountryCode() override { calls.push_back("EnableAreaCountryCode"); }
    void OpenOptionsBox() override { calls.push_back("OpenOptionsBox"); }
    void OpenRedundancyBox() override { calls.push_back("OpenRedundancyBox"); }
    void EnableRedundantPath(int path) override {
        calls.push_back("EnableRedundantPath " + std::to_string(path));
    }
    void EnableWatchdog() override { calls.push_back("EnableWatchdog"); }
    void EnableTimeStampFields() override { calls.push_back("EnableTimeStampFields"); }
};

using EqtRouting = viewtest::Routing<IEqtViewOps, Spy, EqtRecord, CurEqtRecord>;
using EqtLookups = EqtRouting::Lookups;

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
    ops.calls.clear();
    box.Action(GetParam().number);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

const V kTime = {"FormDialog"};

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

// An equipment dialog's cases: the common head (1 to 10), then `middle`, then
// the three time-out checks from `firstTime` and the button row after them,
// one number past the row and the numbers below 1.
std::vector<Callback> EqtCases(const std::vector<Callback>& middle, int firstTime) {
    std::vector<Callback> cases = {
        Callback{1, {"EnableControls"}}, Callback{2, {"FillNameCombo"}},
        Callback{3, {"SelectByName"}},   Callback{4, {}},
        Callback{5, {"FillTypeCombo"}},  Callback{6, {"SelectType"}},
        Callback{7, {"UpdateConnectionGroup"}}, Callback{8, kTime},
        Callback{9, kTime},              Callback{10, kTime}};
    cases.insert(cases.end(), middle.begin(), middle.end());
    const V row[] = {{"RunParamBox 2"}, {"SelectPrevious"}, {"SelectNext"}, {"DeleteElement"},
                     {"Apply"},         {"CloseForm"},      {"NewElement"}};
    int n = firstTime;
    for (int k = 0; k < 3; ++k)
        cases.push_back(Callback{n++, kTime});
    for (const V& calls : row)
        cases.push_back(Callback{n++, calls});
    cases.push_back(Callback{n, {}});
    cases.push_back(Callback{0, {}});
    cases.push_back(Callback{-1, {}});
    return cases;
}

class B303HCallback : public OneOptionCallback {};

// The address, port and gateway edits call nothing; the gateway check box
// updates the gateway fields.
TEST_P(B303HCallback, ReachesItsOperationOnly) {
    EXPECT_EQ(GetParam().calls, Calls<B303H>());
}

INSTANTIATE_TEST_SUITE_P(Views, B303HCallback,
                         ::testing::ValuesIn(EqtCases(
                             {Callback{11, {}}, Callback{12, {}}, Callback{13, {}},
                              Callback{14, {}}, Callback{15, {}},
                              Callback{16, {"UpdateGatewayFields"}}, Callback{17, {}},
                              Callback{18, {}}},
                             19)),
                         CallbackName);

class B303JCallback : public OneOptionCallback {};

// Port, address, the four tables and the watchdog call nothing; the radio
// group has no callback.
TEST_P(B303JCallback, ReachesItsOperationOnly) {
    EXPECT_EQ(GetParam().calls, Calls<B303J>());
}

INSTANTIATE_TEST_SUITE_P(Views, B303JCallback,
                         ::testing::ValuesIn(EqtCases(
                             {Callback{11, {}}, Callback{12, {}}, Callback{13, {}},
                              Callback{14, {}}, Callback{15, {}}, Callback{16, {}},
                              Callback{17, {}}},
                             18)),
                         CallbackName);

// B303C and B303G: the head's cases, then `fields` protocol fields without a
// case, the time-out checks and the button row.
V RoutedCalls(int fields, int number) {
    static const V head[] = {{"EnableControls"}, {"FillNameCombo"}, {"SelectByName"}, {},
                             {"FillTypeCombo"},  {"SelectType"},    {"UpdateConnectionGroup"},
                             kTime,              kTime,             kTime};
    static const V row[] = {kTime,           kTime,          kTime,           {"RunParamBox 2"},
                            {"SelectPrevious"}, {"SelectNext"}, {"DeleteElement"}, {"Apply"},
                            {"CloseForm"},   {"NewElement"}};
    if (number >= 1 && number <= 10)
        return head[number - 1];
    const int after = number - 11 - fields;
    if (number > 10 && after < 0)
        return {};
    if (after >= 0 && after < 10)
        return row[after];
    return {};
}

struct FieldDialog {
    const char* name;
    int fields;
    V (*calls)(int number);
};

void PrintTo(const FieldDialog& d, std::ostream* os) {
    qxtest::PrintFields(os, "name", d.name, "fields", d.fields);
}

template <class Box> V CallsOn(int number) {
    Box box(nullptr);
    EqtRouting::spy->calls.clear();
    box.Action(number);
    return EqtRouting::spy->calls;
}

class FieldDialogRouting : public EqtRouting, public ::testing::WithParamInterface<FieldDialog> {};

// Every number from -1 to one past the last callback.
TEST_P(FieldDialogRouting, EachCallbackReachesItsOperationOnly) {
    const FieldDialog& d = GetParam();
    for (int n = -1; n <= 10 + d.fields + 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(RoutedCalls(d.fields, n), d.calls(n));
    }
}

INSTANTIATE_TEST_SUITE_P(Views, FieldDialogRouting,
                         ::testing::Values(FieldDialog{"B303C", 10, &CallsOn<B303C>},
                                           FieldDialog{"B303G", 3, &CallsOn<B303G>}),
                         [](const ::testing::TestParamInfo<FieldDialog>& info) {
                             return std::string(info.param.name);
                         });

// The IP, five-part address and time-stamped dialogs: the head's cases, then
// each dialog's own numbers; only the time-stamp box (11 of B303Q, B303R and
// B303V) reaches a form operation beyond the time-out checks and the buttons.
struct DialogCallbacks {
    const char* name;
    std::unique_ptr<BOX> (*make)();
    // The callbacks past the head's 10, from 11 on, then one unused number.
    std::vector<V> calls;
};

void PrintTo(const DialogCallbacks& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "calls", c.calls);
}

template <class Box> std::unique_ptr<BOX> Make() {
    return std::make_unique<Box>(nullptr);
}

const V kNone = {};
const V kStamp = {"EnableTimeStampFields"};
const std::vector<V> kButtons = {{"RunParamBox 2"}, {"SelectPrevious"}, {"SelectNext"},
                                 {"DeleteElement"}, {"Apply"},          {"CloseForm"},
                                 {"NewElement"}};
std::vector<V> Then(std::initializer_list<std::vector<V>> parts) {
    std::vector<V> all;
    for (const std::vector<V>& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
const std::vector<V> kButtonsWithOptions = {
    {"RunParamBox 2"}, {"OpenOptionsBox"}, {"SelectPrevious"}, {"SelectNext"},
    {"DeleteElement"}, {"Apply"},          {"CloseForm"},      {"NewElement"}};
const std::vector<V> kTimeouts = {kTime, kTime, kTime};
const std::vector<V> kUnused = {kNone};

class IpAndTimeStampCallbacks : public EqtRouting,
                                public ::testing::WithParamInterface<DialogCallbacks> {};

TEST_P(IpAndTimeStampCallbacks, ReachTheirOperationOnly) {
    const DialogCallbacks& c = GetParam();
    const V head[] = {{"EnableControls"}, {"FillNameCombo"},         {"SelectByName"},
                      {},                 {"FillTypeCombo"},         {"SelectType"},
                      {"UpdateConnectionGroup"}, kTime,              kTime,
                      kTime};
    std::unique_ptr<BOX> box = c.make();
    for (int n = 1; n <= 10 + static_cast<int>(c.calls.size()); ++n) {
        ops.calls.clear();
        box->Action(n);
        EXPECT_EQ(n <= 10 ? head[n - 1] : c.calls[static_cast<size_t>(n - 11)], ops.calls)
            << "callback " << n;
    }
    for (int n : {0, -1}) {
        ops.calls.clear();
        box->Action(n);
        EXPECT_EQ(kNone, ops.calls) << "callback " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, IpAndTimeStampCallbacks,
    ::testing::Values(
        // The six connexion edits (11-16) have no case.
        DialogCallbacks{"B303N", &Make<B303N>,
                        Then({std::vector<V>(6, kNone), kTimeouts, kButtons, kUnused})},
        // The five address edits declare no callback.
        DialogCallbacks{"B303P", &Make<B303P>, Then({kTimeouts, kButtons, kUnused})},
        // 12, 13 the time-stamp edits, 14-20 the connexion edits.
        DialogCallbacks{"B303Q", &Make<B303Q>,
                        Then({{kStamp}, std::vector<V>(9, kNone), kTimeouts, kButtons, kUnused})},
        // 12-15: the error address, the delta, the address and the CPU number.
        DialogCallbacks{"B303R", &Make<B303R>,
                        Then({{kStamp}, std::vector<V>(4, kNone), kTimeouts, kButtons, kUnused})},
        // 12-19: the error address, the delta, the octets, the address, the
        // password and the reconnection period.
        DialogCallbacks{"B303V", &Make<B303V>,
                        Then({{kStamp}, std::vector<V>(8, kNone), kTimeouts, kButtons, kUnused})},
        // 12-18: the error addresses, the address bytes and the port; 19 the
        // redundancy button; the options button right after the parameters.
        DialogCallbacks{"B303L", &Make<B303L>,
                        Then({{kStamp}, std::vector<V>(7, kNone), {{"OpenRedundancyBox"}},
                              kTimeouts, kButtonsWithOptions, kUnused})},
        // 12-20: the error addresses, the delta, the bytes, the rack and the slot.
        DialogCallbacks{"B303S", &Make<B303S>,
                        Then({{kStamp}, std::vector<V>(9, kNone), {{"OpenRedundancyBox"}},
                              kTimeouts, kButtonsWithOptions, kUnused})},
        // 12-19: the error address, the delta, the four bytes, the port and
        // the slave address; 20 the redundancy button; 25 the options button
        // between the parameters button and the rest of the row.
        DialogCallbacks{"B303I", &Make<B303I>,
                        Then({{kStamp},
                              std::vector<V>(8, kNone),
                              {{"OpenRedundancyBox"}},
                              kTimeouts,
                              {{"RunParamBox 2"}, {"OpenOptionsBox"}},
                              std::vector<V>(kButtons.begin() + 1, kButtons.end()),
                              kUnused})}),
    [](const ::testing::TestParamInfo<DialogCallbacks>& info) { return info.param.name; });

// The options dialog of 292 and the redundancy dialogs of 279 and 292: only
// the path boxes and B312B's watchdog box reach the form; the OK button ends
// the run with 1 without looking a form up, and with no form the boxes do
// nothing.
struct NestedCallbacks {
    const char* name;
    std::unique_ptr<BOX> (*make)();
    // The callbacks from 1, the OK button last.
    std::vector<V> calls;
};

void PrintTo(const NestedCallbacks& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "calls", c.calls);
}

class NestedDialogCallbacks : public EqtRouting,
                              public ::testing::WithParamInterface<NestedCallbacks> {};

TEST_P(NestedDialogCallbacks, ReachTheFormFromThePathBoxesOnlyAndEndOnOk) {
    const NestedCallbacks& c = GetParam();
    std::unique_ptr<BOX> box = c.make();
    const int ok = static_cast<int>(c.calls.size());
    for (int n = 0; n <= ok + 1; ++n) {
        ops.calls.clear();
        box->EndDlg(7);
        box->Action(n);
        EXPECT_EQ(n >= 1 && n <= ok ? c.calls[static_cast<size_t>(n - 1)] : kNone, ops.calls)
            << "callback " << n;
        EXPECT_EQ(n == ok ? 1 : 7, box->Result()) << "callback " << n;
    }
    EqtLookups::Install(&EqtRouting::NoLookup);
    ops.calls.clear();
    for (int n = 1; n < ok; ++n)
        box->Action(n);
    box->EndDlg(7);
    box->Action(ok);
    EXPECT_EQ(1, box->Result());
    EXPECT_EQ(kNone, ops.calls);
}

V Path(int n) {
    return {"EnableRedundantPath " + std::to_string(n)};
}
// A path block from its box: the box, then `edits` callbacks that do nothing.
std::vector<V> PathBlock(int path, int edits) {
    return Then({{Path(path)}, std::vector<V>(static_cast<size_t>(edits), kNone)});
}

INSTANTIATE_TEST_SUITE_P(
    Views, NestedDialogCallbacks,
    ::testing::Values(
        NestedCallbacks{"B311A", &Make<B311A>, {kNone}},
        // The main block's five edits, then three blocks of the box, five
        // edits and the hot/cold group (whose callback does nothing).
        NestedCallbacks{"B312A", &Make<B312A>,
                        Then({std::vector<V>(5, kNone), PathBlock(1, 6), PathBlock(2, 6),
                              PathBlock(3, 6), {kNone}})},
        // The main block's six edits, three blocks of the box and six edits,
        // the watchdog box.
        NestedCallbacks{"B312B", &Make<B312B>,
                        Then({std::vector<V>(6, kNone), PathBlock(1, 6), PathBlock(2, 6),
                              PathBlock(3, 6), {{"EnableWatchdog"}}, {kNone}})}),
    [](const ::testing::TestParamInfo<NestedCallbacks>& info) { return info.param.name; });

// B303A, B303B and B303E: the head's cases (1 to 7 on B303E, which has no
// time field), then each dialog's own numbers. Only B303A's TSAP edit (18)
// and gateway check box (19) reach an operation of the protocol fields.
struct LegacyCallback {
    const char* dialog;
    int number;
    V calls;
};

void PrintTo(const LegacyCallback& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "number", c.number, "calls", c.calls);
}

// The rows of one dialog: `head` callbacks of the common head, the protocol
// fields up to `firstTime` (their calls in `own`, none when not listed), the
// three time-out checks unless `firstTime` is 0, then the button row from
// `firstButton`, one unused number past it and 0.
std::vector<LegacyCallback> LegacyRows(const char* dialog, int head, int firstTime,
                                       int firstButton,
                                       const std::vector<std::pair<int, V>>& own) {
    const V heads[] = {{"EnableControls"}, {"FillNameCombo"}, {"SelectByName"}, {},
                       {"FillTypeCombo"},  {"SelectType"},    {"UpdateConnectionGroup"},
                       kTime,              kTime,             kTime};
    const V buttons[] = {{"RunParamBox 2"}, {"SelectPrevious"}, {"SelectNext"},
                         {"DeleteElement"}, {"Apply"},          {"CloseForm"},
                         {"NewElement"}};
    std::vector<LegacyCallback> rows;
    for (int n = 1; n <= head; ++n)
        rows.push_back({dialog, n, heads[n - 1]});
    for (int n = head + 1; n < (firstTime != 0 ? firstTime : firstButton); ++n) {
        V calls;
        for (const auto& [number, c] : own)
            if (number == n)
                calls = c;
        rows.push_back({dialog, n, calls});
    }
    if (firstTime != 0)
        for (int n = firstTime; n < firstTime + 3; ++n)
            rows.push_back({dialog, n, kTime});
    for (int k = 0; k < 7; ++k)
        rows.push_back({dialog, firstButton + k, buttons[k]});
    rows.push_back({dialog, firstButton + 7, {}});
    rows.push_back({dialog, 0, {}});
    return rows;
}

std::vector<LegacyCallback> LegacyCallbacks() {
    std::vector<LegacyCallback> all =
        LegacyRows("B303A", 10, 22, 25, {{18, {"UpdateTsapTexts"}}, {19, {"UpdateGatewayFields"}}});
    for (const auto& rows : {LegacyRows("B303B", 10, 23, 26, {}), LegacyRows("B303E", 7, 0, 9, {})})
        all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

class LegacyDialogCallback : public EqtRouting,
                             public ::testing::WithParamInterface<LegacyCallback> {};

TEST_P(LegacyDialogCallback, ReachesItsOperationOnly) {
    const LegacyCallback& c = GetParam();
    std::unique_ptr<BOX> box;
    if (std::string(c.dialog) == "B303A")
        box = std::make_unique<B303A>(nullptr);
    else if (std::string(c.dialog) == "B303B")
        box = std::make_unique<B303B>(nullptr);
    else
        box = std::make_unique<B303E>(nullptr);
    ops.calls.clear();
    box->Action(c.number);
    EXPECT_EQ(c.calls, ops.calls);
}

INSTANTIATE_TEST_SUITE_P(Views, LegacyDialogCallback, ::testing::ValuesIn(LegacyCallbacks()),
                         [](const ::testing::TestParamInfo<LegacyCallback>& info) {
                             return std::string(info.param.dialog) + "_" +
                                    std::to_string(info.param.number);
                         });

// B303F, B303K and B303O: the head's ten cases, then each dialog's own
// numbers from 11 on, then one number past the last; only the arrangement
// (11 of B303F) and the use-codes box (15 of B303K, 16 of B303O) reach a form
// operation beyond the time-out checks and the buttons.
struct CardPhoneCase {
    const char* name;
    V (*calls)(EqtRouting& test, int number);
    std::vector<V> own;
};

void PrintTo(const CardPhoneCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "own", c.own);
}

template <class Box> V CardPhoneCalls(EqtRouting&, int number) {
    Box box(nullptr);
    EqtRouting::spy->calls.clear();
    box.Action(number);
    return EqtRouting::spy->calls;
}

std::vector<V> CardPhoneRow(std::vector<V> own) {
    const std::vector<V> tail = {
        {"RunParamBox 2"}, {"SelectPrevious"}, {"SelectNext"}, {"DeleteElement"},
        {"Apply"},         {"CloseForm"},      {"NewElement"}, {}};
    for (const V& v : {kTime, kTime, kTime})
        own.push_back(v);
    own.insert(own.end(), tail.begin(), tail.end());
    return own;
}

class CardPhoneCallbacks : public EqtRouting,
                           public ::testing::WithParamInterface<CardPhoneCase> {};

TEST_P(CardPhoneCallbacks, ReachTheirOperationOnly) {
    const CardPhoneCase& c = GetParam();
    const V head[] = {{"EnableControls"},
                      {"FillNameCombo"},
                      {"SelectByName"},
                      {},
                      {"FillTypeCombo"},
                      {"SelectType"},
                      {"UpdateConnectionGroup"},
                      kTime,
                      kTime,
                      kTime};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(head[n - 1], c.calls(*this, n)) << "callback " << n;
    for (size_t i = 0; i < c.own.size(); ++i)
        EXPECT_EQ(c.own[i], c.calls(*this, static_cast<int>(11 + i))) << "callback " << 11 + i;
    for (int n : {0, -1})
        EXPECT_EQ(V{}, c.calls(*this, n)) << "callback " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Views, CardPhoneCallbacks,
    ::testing::Values(
        // 12-15: the address, backup address and card edits.
        CardPhoneCase{"B303F", &CardPhoneCalls<B303F>,
                      CardPhoneRow({{"UpdateBackupFields"}, {}, {}, {}, {}})},
        // 11-14 the address and telephone edits, 16-26 the IP settings.
        CardPhoneCase{"B303K", &CardPhoneCalls<B303K>,
                      CardPhoneRow({{},
                                    {},
                                    {},
                                    {},
                                    {"EnableAreaCountryCode"},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {}})},
        // 11-15 the address, sub-address and telephone edits.
        CardPhoneCase{"B303O", &CardPhoneCalls<B303O>,
                      CardPhoneRow({{}, {}, {}, {}, {}, {"EnableAreaCountryCode"}})}),
    [](const ::testing::TestParamInfo<CardPhoneCase>& info) { return info.param.name; });

// One dialog's callbacks, each reaching its operation only.
template <class Box> class DialogCallback : public EqtRouting,
                                            public ::testing::WithParamInterface<Callback> {
protected:
    void Check() {
        Box box(nullptr);
        ops.calls.clear();
        box.Action(GetParam().number);
        EXPECT_EQ(GetParam().calls, ops.calls);
    }
};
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
    const Slot* limit = decl.FindSlot(4);
    ASSERT_NE(nullptr, limit);
    EXPECT_EQ(&kLimitText, limit->route);
    EXPECT_EQ(12, limit->arg);
    B303 box(nullptr);
    box.EndDlg(7);
    ops.closeAnswer = 0;
    box.Action(27);
    EXPECT_EQ(7, box.Result());
    ops.closeAnswer = 1;
    box.Action(27);
    EXPECT_EQ(0, box.Result());
}

TEST_F(EqtRouting, WithoutAFormEveryCallbackIsIgnored) {
    EqtLookups::Install(&EqtRouting::NoLookup);
    B303 box(nullptr);
    box.EndDlg(7);
    for (int n = 1; n <= 28; ++n)
        box.Action(n);
    EXPECT_EQ(7, box.Result());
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
    int lastId;
};

void PrintTo(const Variant& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "head", c.head, "row", c.row, "routes", c.routes,
                        "previousGroup", c.previousGroup, "lastId", c.lastId);
}

class Fragments : public ::testing::TestWithParam<Variant> {};

TEST_P(Fragments, NumberTheirCallbacksAndButtonsInOrder) {
    const Variant& v = GetParam();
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
    int id = 99;
    for (const ControlDecl& c : decl.controls) {
        EXPECT_EQ(++id, c.id) << c.name;
        if (c.kind == CtlKind::PushButton && c.role == Role::Previous) {
            EXPECT_EQ(v.previousGroup, c.group);
        }
        if (c.kind == CtlKind::PushButton && c.role == Role::Params) {
            EXPECT_EQ("mode", c.group);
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
const V kMode = {"CheckMinutes", "CheckSeconds", "CheckMilliseconds", "RunParamBox"};
const V kRow = {"SelectPrevious", "SelectNext", "DeleteElement", "Apply", "CloseForm",
                "NewElement"};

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

// The IP equipment dialogs' routing, typed from their tables by operation:
// where each dialog places the virtual check box (B303Z only), the todr and
// time-out checks and the button row; every other number, the protocol
// fields' included, reaches nothing.
struct IpRoutes {
    const char* name;
    V (*fire)(Spy& ops, int number);
    int virtualBox; // 0: no virtual check box
    int todr;       // the todrmin check; todrsec and todrms follow
    int timeout;    // the tomin check; tosec and toms follow
    int params;     // the level-parameter button; the six others follow
};

void PrintTo(const IpRoutes& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "virtualBox", c.virtualBox, "todr", c.todr, "timeout",
                        c.timeout, "params", c.params);
}

template <class Box> V FireOn(Spy& ops, int number) {
    Box box(nullptr);
    ops.calls.clear();
    box.Action(number);
    return ops.calls;
}

V ExpectedIpCalls(const IpRoutes& r, int n) {
    const V head[] = {{"EnableControls"}, {"FillNameCombo"}, {"SelectByName"}, {},
                      {"FillTypeCombo"},  {"SelectType"}};
    const V row[] = {{"RunParamBox 2"}, {"SelectPrevious"}, {"SelectNext"}, {"DeleteElement"},
                     {"Apply"},         {"CloseForm"},      {"NewElement"}};
    if (n >= 1 && n <= 6)
        return head[n - 1];
    if (r.virtualBox != 0 && n == r.virtualBox)
        return {"UpdateConnectionGroup"};
    if ((n >= r.todr && n < r.todr + 3) || (n >= r.timeout && n < r.timeout + 3))
        return kTime;
    if (n >= r.params && n < r.params + 7)
        return row[n - r.params];
    return {};
}

class IpDialogCallbacks : public EqtRouting, public ::testing::WithParamInterface<IpRoutes> {};

TEST_P(IpDialogCallbacks, ReachTheirOperationsOnlyAndTheProtocolFieldsNothing) {
    const IpRoutes& r = GetParam();
    for (int n = -1; n <= r.params + 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ExpectedIpCalls(r, n), r.fire(ops, n));
    }
}

INSTANTIATE_TEST_SUITE_P(Views, IpDialogCallbacks,
                         ::testing::Values(IpRoutes{"B303U", &FireOn<B303U>, 0, 7, 18, 21},
                                           IpRoutes{"B303X", &FireOn<B303X>, 0, 7, 17, 20},
                                           IpRoutes{"B303Y", &FireOn<B303Y>, 0, 7, 18, 22},
                                           IpRoutes{"B303Z", &FireOn<B303Z>, 7, 8, 16, 19},
                                           IpRoutes{"B303AA", &FireOn<B303AA>, 0, 7, 16, 20},
                                           IpRoutes{"B303AB", &FireOn<B303AB>, 0, 7, 14, 17},
                                           IpRoutes{"B303AC", &FireOn<B303AC>, 0, 7, 19, 23}),
                         [](const ::testing::TestParamInfo<IpRoutes>& info) {
                             return info.param.name;
                         });

// B311 and B312 on their own records: the options dialog's OK (1) and the
// redundancy dialog's OK (42) end the run with 1 without any form; the
// redundancy dialog's path check boxes pass their path number in display
// order; every other number, the address, port and slave edits' included,
// reaches nothing.
class OptionAndRedundancyCallbacks : public EqtRouting {
protected:
    void SetUp() override {
        EqtRouting::SetUp();
        options = {};
        redundancy = {};
        CurEqtOptRecord = &options;
        CurEqtRedRecord = &redundancy;
    }
    void TearDown() override {
        CurEqtOptRecord = nullptr;
        CurEqtRedRecord = nullptr;
        EqtRouting::TearDown();
    }
    // The calls of callback `number` on a fresh `Box`, and the end it gives.
    template <class Box> V Fire(int number, int* result) {
        Box box(nullptr);
        ops.calls.clear();
        box.Action(number);
        *result = box.Result();
        return ops.calls;
    }

    EqtOptRecord options;
    EqtRedRecord redundancy;
};

TEST_F(OptionAndRedundancyCallbacks, ThePathBoxesReachTheFormAndOkEndsWith1) {
    for (int n = -1; n <= 45; ++n) {
        SCOPED_TRACE(n);
        int result = 0;
        V calls = Fire<B312>(n, &result);
        const bool pathBox = n >= 7 && n <= 35 && n % 7 == 0;
        EXPECT_EQ(pathBox ? V{"EnableRedundantPath " + std::to_string(n / 7)} : V{}, calls);
        EXPECT_EQ(n == 42 ? 1 : 0, result);
        calls = Fire<B311>(n, &result);
        EXPECT_EQ(V{}, calls);
        EXPECT_EQ(n == 1 ? 1 : 0, result);
    }
    // OK looks no form up.
    EqtLookups::Install(&EqtRouting::NoLookup);
    int result = 0;
    Fire<B312>(42, &result);
    EXPECT_EQ(1, result);
    Fire<B311>(1, &result);
    EXPECT_EQ(1, result);
}

TEST_F(OptionAndRedundancyCallbacks, TheControlsWriteTheirOwnFieldsInTheRecordOrder) {
    qxuiu::testing::expect("312", [](qxuiu::testing::User& u) {
        EXPECT_TRUE(u.tick("wMed2Eqt1_ENABLE_RED"));
        EXPECT_TRUE(u.type("wMed1Eqt2_TCP1", "12"));
        EXPECT_TRUE(u.type("wCnx5_SLV_ADDR", "7"));
        EXPECT_TRUE(u.tick("bEnablePriority"));
        EXPECT_TRUE(u.press(169));
    });
    B312 box(nullptr);
    box.Show();
    EXPECT_EQ(1, box.Result());
    EXPECT_EQ(1, redundancy.wMed2Eqt1_ENABLE_RED);
    EXPECT_EQ(12, redundancy.wMed1Eqt2_TCP1);
    EXPECT_EQ(7, redundancy.wCnx5_SLV_ADDR);
    EXPECT_EQ(1, redundancy.bEnablePriority);
    EXPECT_EQ((V{"EnableRedundantPath 1"}), ops.calls);
    // The route redundancy's first button stands for 0, its second for 1.
    qxuiu::testing::expect("311", [](qxuiu::testing::User& u) {
        EXPECT_TRUE(u.choose(104));
        EXPECT_TRUE(u.tick("bSharingConnection"));
        EXPECT_TRUE(u.type("wSharingSiteNumber", "12"));
        EXPECT_TRUE(u.close());
    });
    B311 options311(nullptr);
    options311.Show();
    EXPECT_EQ(0, options311.Result());
    EXPECT_EQ(1, options.bRouteRedundancy);
    EXPECT_EQ(1, options.bSharingConnection);
    EXPECT_EQ(12, options.wSharingSiteNumber);
}

} // namespace
