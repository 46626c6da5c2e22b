// Every declared dialog against the facts its template fixes (one list per
// family, validator_facts_*.cpp), and the validator's refusals on test
// declarations.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "config/views/zone/adrdialogs.h"
#include "config/views/dialogs.h"
#include "config/views/equipment/eqtdialogs.h"
#include "config/views/network/resdialogs.h"
#include "config/views/frame/tramedialogs.h"
#include "config/views/validator.h"
#include "tests/config/views/validator_facts.h"
#include "tests/case_names.h"

namespace {

using namespace views;

// Holds the declared dialogs to hand-typed facts, and the checker to its refusals. AllFacts()
// joins the five families' lists into one table; the parameterized tests take their dialogs from
// AllDialogs() and find the row by class name before CheckDialog() compares the two. Further tests
// pin ids, values, callback routes and groups of chosen controls. The refusal tests start from a
// declaration that passes, break one thing in a copy and look for the problem text that follows.
// CheckDialog() returns a list of problems, empty when all agrees, which Joined() turns into one
// line per problem for failure messages.
std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

// The table is built once, on the first call, and lives until the program ends, so a test may keep
// a pointer to one of its rows.
const std::vector<DialogFacts>& AllFacts() {
    static const std::vector<DialogFacts> all = [] {
        std::vector<DialogFacts> v;
        // The family functions share one signature, which lets the braced list deduce its type; a
        // family with another signature would not compile here. Rows are copied because the
        // returned vector dies with the inner loop.
        for (auto family : {&WindowFacts, &NetworkFacts, &EquipmentFacts, &FrameFacts, &ZoneFacts})
            for (const DialogFacts& f : family())
                v.push_back(f);
        return v;
    }();
    return all;
}

// The parameter is a pointer, so the declarations behind AllDialogs() must outlive the test run.
// The plain TEST cases that use the same suite name run apart from these, since the instantiated
// ones carry the prefix Views/.
class DeclaredDialogs : public ::testing::TestWithParam<const DialogDecl*> {};

TEST_P(DeclaredDialogs, HoldEveryFactOfTheirTemplate) {
    const DialogDecl& decl = *GetParam();
    // The search does not stop at a match, so with two rows for a class the later one would win
    // unnoticed; EachClassHasExactlyOneRowOfFacts rules that out.
    const DialogFacts* facts = nullptr;
    for (const DialogFacts& f : AllFacts())
        if (decl.className == f.className)
            facts = &f;
    // Stops the test here, because the call below dereferences the row.
    ASSERT_NE(nullptr, facts) << decl.className << " has no facts";
    std::vector<std::string> problems = CheckDialog(decl, *facts);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Views, DeclaredDialogs, ::testing::ValuesIn(AllDialogs()),
                         [](const ::testing::TestParamInfo<const DialogDecl*>& info) {
                             // The class name becomes part of the test's name, so it must be
                             // unique among the dialogs and made of characters GoogleTest accepts:
                             // letters, digits and underscores.
                             return info.param->className;
                         });

// What a push button does names it at the terminal (its role, else its first
// slot's operation): no two buttons of a dialog do the same, so that a name
// presses one button.
TEST_P(DeclaredDialogs, NameEachPushButtonApartByWhatItDoes) {
    const DialogDecl& decl = *GetParam();
    std::vector<std::string> operations;
    for (const ControlDecl& c : decl.controls) {
        if (c.kind != CtlKind::PushButton)
            continue;
        // A role outranks a route: a button with both is compared by its role number. The word
        // "role" in front keeps that number from being taken for a route's name.
        std::string operation;
        if (c.role != Role::None)
            operation = "role " + std::to_string(static_cast<int>(c.role));
        else if (c.slots[0].route != nullptr)
            operation = c.slots[0].route->name;
        // A button with neither a role nor a route in its first slot, or with an unnamed route,
        // has nothing to compare and is left out.
        if (operation.empty())
            continue;
        // Each button is compared with those before it, so three alike give three failures: the
        // second against the first, and the third against both.
        for (const std::string& earlier : operations)
            EXPECT_NE(earlier, operation) << "button " << c.id;
        operations.push_back(operation);
    }
}

TEST(DeclaredDialogs, PlaceTheRadioButtonsAndTheSerialCallbacksOfTheNetworkDialog) {
    const DialogDecl& decl = DeclB302();
    std::vector<int> radioIds;
    for (const ControlDecl& c : decl.controls)
        for (const RadioButtonDecl& b : c.buttons) {
            radioIds.push_back(b.id);
            // The position of the button just added gives its due value: 120 is at 0 and holds 0,
            // 121 is at 1 and holds 1, and so on in turn up to 127 with 1. The id must be added
            // first, since the position is the size less one.
            EXPECT_EQ(static_cast<int32_t>(radioIds.size() - 1) % 2, b.value);
        }
    EXPECT_EQ((std::vector<int>{120, 121, 122, 123, 124, 125, 126, 127}), radioIds);
    // FindSlot() takes a callback's number, not a position among the controls; the slot it finds
    // tells which operation that number runs.
    EXPECT_EQ(&res::SelectBaud, decl.FindSlot(7)->route);
    EXPECT_EQ(&res::SelectParity, decl.FindSlot(10)->route);
    EXPECT_EQ(&res::CheckMinutes, decl.FindSlot(11)->route);
    EXPECT_EQ(&res::RunParamBox, decl.FindSlot(14)->route);
    // The route does not fix the whole callback: its argument is declared beside it and is checked
    // on its own.
    EXPECT_EQ(1, decl.FindSlot(14)->arg);
}

TEST(DeclaredDialogs, PlaceTheCyclicRadioAndTheZoneCallbackOfTheFrameDialog) {
    const DialogDecl& decl = DeclB304();
    std::vector<RadioButtonDecl> buttons;
    const ControlDecl* start = nullptr;
    for (const ControlDecl& c : decl.controls) {
        buttons.insert(buttons.end(), c.buttons.begin(), c.buttons.end());
        if (c.name == "libadrdeb")
            start = &c;
    }
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(129, buttons[0].id);
    // The values run against the ids here: 129 stands for 1 and 130 for 0, whereas in DeclB302()
    // the lower id of a pair holds 0.
    EXPECT_EQ(1, buttons[0].value);
    EXPECT_EQ(130, buttons[1].id);
    EXPECT_EQ(0, buttons[1].value);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(2, start->flags);
    // The first slot has number 0 and the edit's callback sits in the second, number 9; the check
    // of slot 9 below shows that it runs EditZone.
    EXPECT_EQ(0, start->slots[0].number);
    EXPECT_EQ(9, start->slots[1].number);
    EXPECT_EQ(&trame::EditZone, decl.FindSlot(9)->route);
    // Callbacks 7 and 8 lead to the same operation, so a change to ClearZoneConfirmed reaches
    // both.
    EXPECT_EQ(&trame::ClearZoneConfirmed, decl.FindSlot(7)->route);
    EXPECT_EQ(&trame::ClearZoneConfirmed, decl.FindSlot(8)->route);
    EXPECT_EQ(3, decl.FindSlot(10)->arg);
    EXPECT_EQ(20, decl.FindSlot(4)->arg);
}

TEST(DeclaredDialogs, PlaceTheCaptionOfTheIpDialogAndTheMemoryRadioOfTheDataTableDialog) {
    const DialogDecl& ip = DeclB303H();
    const ControlDecl* caption = nullptr;
    for (const ControlDecl& c : ip.controls)
        if (c.kind == CtlKind::BoundText && c.name == "ft3")
            caption = &c;
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(126, caption->id);
    EXPECT_EQ("connexion", caption->group);
    // The control is found as ft3 but is bound to the field ft3_H: the two names are declared
    // separately and may differ.
    EXPECT_STREQ("ft3_H", caption->field.name);
    EXPECT_EQ('c', caption->type);

    const DialogDecl& table = DeclB303J();
    std::vector<RadioButtonDecl> buttons;
    const ControlDecl* radio = nullptr;
    const ControlDecl* watchdog = nullptr;
    for (const ControlDecl& c : table.controls) {
        // Matched by kind and not by name, which picks the right control while the dialog has a
        // single radio group; with more, the last would be taken.
        if (c.kind == CtlKind::RadioGroup)
            radio = &c;
        if (c.name == "TCPWatchDog")
            watchdog = &c;
    }
    ASSERT_NE(nullptr, radio);
    EXPECT_EQ("GBMemoire", radio->group);
    EXPECT_EQ(0, radio->slots[0].number);
    ASSERT_EQ(3u, radio->buttons.size());
    // Ids and values rise together: 135 holds 1, 136 holds 2 and 137 holds 3.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(135 + k, radio->buttons[k].id);
        EXPECT_EQ(1 + k, radio->buttons[k].value);
    }
    ASSERT_NE(nullptr, watchdog);
    EXPECT_EQ(141, watchdog->id);
    EXPECT_EQ("mode", watchdog->group);
    EXPECT_EQ(17, watchdog->slots[0].number);
}

// The cyclic radio's buttons and the start-address edits (flag 2, second
// callback) of B304A, B304B and B304C.
struct LegacyFrameCase {
    const char* name;
    // A function pointer, so the declaration is fetched when the test runs and not while the
    // parameters are being set up.
    const DialogDecl& (*decl)();
    // Id of the button for value 1; the button for value 0 is due at the next id.
    int firstRadio;
    std::vector<std::pair<const char*, int>> starts; // edit, second callback
};

// GoogleTest finds this overload through the namespace of the type, so the two must stay together.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LegacyFrameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "firstRadio", c.firstRadio);
}

class LegacyFrameDialogs : public ::testing::TestWithParam<LegacyFrameCase> {};

// For B304A this expects button 131 with value 1 and 132 with value 0, then libadrdeb_loc with
// second callback 9 and libadrdeb with 10. The button count is asserted first because the lines
// after it index the list.
TEST_P(LegacyFrameDialogs, PlaceTheCyclicRadioAndTheZoneEdits) {
    const LegacyFrameCase& c = GetParam();
    const DialogDecl& decl = c.decl();
    std::vector<RadioButtonDecl> buttons;
    for (const ControlDecl& control : decl.controls)
        buttons.insert(buttons.end(), control.buttons.begin(), control.buttons.end());
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(c.firstRadio, buttons[0].id);
    EXPECT_EQ(1, buttons[0].value);
    EXPECT_EQ(c.firstRadio + 1, buttons[1].id);
    EXPECT_EQ(0, buttons[1].value);
    for (auto [name, second] : c.starts) {
        // Starts from null for each expected edit, so that a name that is not found cannot pass on
        // the control found before it.
        const ControlDecl* edit = nullptr;
        for (const ControlDecl& control : decl.controls)
            if (control.name == name)
                edit = &control;
        ASSERT_NE(nullptr, edit) << name;
        EXPECT_EQ(2, edit->flags) << name;
        EXPECT_EQ(0, edit->slots[0].number) << name;
        EXPECT_EQ(second, edit->slots[1].number) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, LegacyFrameDialogs,
    ::testing::Values(
        LegacyFrameCase{"B304A", &DeclB304A, 131, {{"libadrdeb_loc", 9}, {"libadrdeb", 10}}},
        LegacyFrameCase{"B304B", &DeclB304B, 129, {{"libadrdeb", 11}}},
        LegacyFrameCase{"B304C", &DeclB304C, 130, {{"libadrdeb", 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A test declaration that holds the facts: the short network dialog.
struct Mutation {
    // Also serves as the name of the test case, so it must be unique and free of spaces.
    const char* what;
    // Works on the test's own copy of the declaration, so one case cannot affect another.
    std::function<void(DialogDecl&)> change;
    // A piece of the problem text; it is searched for in the joined list and need not be all of
    // it.
    const char* reported;
};

void PrintTo(const Mutation& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "change", c.change, "reported", c.reported);
}

class ValidatorRefuses : public ::testing::TestWithParam<Mutation> {};

// Returns the first control of that name, or null. The pointer leads into decl.controls, so adding
// a control afterwards may leave it dangling. The mutations use the result unchecked, so the names
// they pass must exist in DeclB302B().
ControlDecl* FindNamed(DialogDecl& decl, const char* name) {
    for (ControlDecl& c : decl.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST_P(ValidatorRefuses, AFaultOfTheDeclaration) {
    DialogDecl decl = DeclB302B();
    // The untouched declaration has to pass first; otherwise a problem found later might not come
    // from the change.
    ASSERT_TRUE(CheckDialog(decl, FactsB302B()).empty());
    GetParam().change(decl);
    std::string problems = Joined(CheckDialog(decl, FactsB302B()));
    // One change can upset more than one rule, so further problems beside the expected one are
    // accepted.
    EXPECT_NE(std::string::npos, problems.find(GetParam().reported)) << problems;
}

// Moving tosec from id 112 to 113 leaves a gap where 112 is due. A max of 81 on a field of 81
// bytes is already too big. Style 4 on the last control but one makes a second default button.
INSTANTIATE_TEST_SUITE_P(
    Views, ValidatorRefuses,
    ::testing::Values(Mutation{"SkippedId", [](DialogDecl& d) { FindNamed(d, "tosec")->id += 1; },
                               "edit tosec: id 113 where 112 is due"},
                      Mutation{"MiscountedKind",
                               [](DialogDecl& d) {
                                   // The copy takes the next id and loses its first callback, so
                                   // it neither repeats an id nor a callback number, and the count
                                   // gives it away: 8 where 7 are due.
                                   ControlDecl extra = d.controls.back();
                                   extra.id += 1;
                                   extra.slots[0] = {};
                                   d.controls.push_back(extra);
                               },
                               "kind 8: 8 declared, 7 due"},
                      Mutation{"WrongLabel", [](DialogDecl& d) { FindNamed(d, "toms")->label = 4; },
                               "edit toms: label 4, not 5"},
                      Mutation{"TextMaxTooBig",
                               [](DialogDecl& d) { FindNamed(d, "Network_Comment")->max = 81; },
                               "edit Network_Comment: max 81 does not fit its 81 bytes"},
                      Mutation{"TwoDefaultButtons",
                               [](DialogDecl& d) { d.controls[d.controls.size() - 2].style = 4; },
                               "2 default buttons, 1 due"},
                      Mutation{"SkippedCallback",
                               [](DialogDecl& d) { FindNamed(d, "tosec")->slots[0].number = 7; },
                               "edit tosec: callback 7 where 6 is due"},
                      Mutation{"WrongTextName", [](DialogDecl& d) { d.controls[3].name = "ft9"; },
                               "text named \"ft9\" where \"ft0\" is due"},
                      Mutation{"NarrowNumber",
                               [](DialogDecl& d) { FindNamed(d, "activeres")->field.size = 2; },
                               "check activeres: bound to a field of 2 bytes"},
                      Mutation{"NoCloseRole",
                               [](DialogDecl& d) {
                                   // With no control left in the Close role, Escape resolves to
                                   // button 0, while the facts name 121.
                                   for (ControlDecl& c : d.controls)
                                       if (c.role == Role::Close)
                                           c.role = Role::None;
                               },
                               "Escape presses button 0, the template's close button is 121"}),
    [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.what); });

// A password edit must be declared secret.
DialogDecl PasswordDecl(bool secret) {
    // Secret() is called right after the Edit() it marks, before Button() adds the next control.
    // That one call is the whole difference between the two declarations.
    DialogBuilder b("B398T", 2998, 0, res::kFamily);
    b.Text("").Edit(FLD(ResRecord, sPassword), "", 10);
    if (secret)
        b.Secret();
    b.Button("", Role::Ok, &kConfirm, 4);
    return b.Done();
}

TEST(ValidatorRefuses, APasswordEditThatIsNotSecret) {
    DialogFacts facts;
    facts.className = "B398T";
    facts.templateNumber = 2998;
    facts.shortName = "398T";
    facts.lastId = 102;
    // The indexes follow the builder order listed in validator_facts.h: 1 is the edit, 6 the fixed
    // text and 7 the push button. Three controls with a last id of 102 fit ids that run from 100.
    facts.counts[1] = 1;
    facts.counts[6] = 1;
    facts.counts[7] = 1;
    facts.lastCallback = 1;
    facts.labels = {{"sPassword", 0}};
    EXPECT_TRUE(CheckDialog(PasswordDecl(true), facts).empty());
    // Compared as a whole list, unlike the mutations above: this must be the sole problem.
    EXPECT_EQ((std::vector<std::string>{"edit sPassword: a password edit not declared secret"}),
              CheckDialog(PasswordDecl(false), facts));
}

TEST(DeclaredDialogs, GroupTheRemoteAndCodingControlsAndRouteTheZoneFormsOwnCallbacks) {
    const DialogDecl& station = DeclB305C();
    std::vector<int> remote;
    for (const ControlDecl& c : station.controls)
        if (c.group == "distant")
            remote.push_back(c.id);
    std::vector<int> due;
    // Thirteen controls, 110 to 122, belong to the group, in this order; adding one to the group
    // or taking one out has to be matched here.
    for (int id = 110; id <= 122; ++id)
        due.push_back(id);
    EXPECT_EQ(due, remote);
    EXPECT_EQ("distant", station.controls[9].name);
    EXPECT_EQ(&adr::SetCodingTexts, station.enable);
    EXPECT_EQ(&adr::RefreshPeriodFields, station.FindSlot(5)->route);
    EXPECT_EQ(&adr::CheckMinutes, station.FindSlot(6)->route);
    EXPECT_EQ(&adr::CheckSeconds, station.FindSlot(7)->route);
    EXPECT_EQ(&adr::CheckMilliseconds, station.FindSlot(8)->route);
    // The two dialogs share SetCodingTexts as their enable pass and differ in this argument: 2
    // here, 1 for the local one.
    EXPECT_EQ(2, station.lookupArg);
    const DialogDecl& local = DeclB305B();
    EXPECT_EQ(&adr::SetCodingTexts, local.enable);
    EXPECT_EQ(1, local.lookupArg);
    const DialogDecl& coding = DeclB305F();
    std::vector<std::string> grouped;
    for (const ControlDecl& c : coding.controls)
        if (c.group == "gb_codage") {
            grouped.push_back(c.name);
            EXPECT_EQ(nullptr, c.slots[0].route) << c.name;
        }
    EXPECT_EQ((std::vector<std::string>{"codage_addresse", "codage_inversion"}), grouped);
    EXPECT_EQ("gb_codage", coding.controls[15].name);
    // Position 15 has id 117. A radio group is one entry among the controls while its buttons hold
    // ids of their own, so an id cannot be worked out from a position by a fixed offset.
    EXPECT_EQ(117, coding.controls[15].id);
    std::vector<int32_t> values;
    for (const ControlDecl& c : coding.controls)
        if (c.name == "codage_addresse")
            for (const RadioButtonDecl& b : c.buttons)
                values.push_back(b.value);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), values);
    // Agrees with the initSwitch of 0 in this dialog's facts; B305B and B305C have 1 there and an
    // enable pass here.
    EXPECT_EQ(nullptr, DeclB305A().enable);
}

// The table of facts keeps up with the declarations: every class that
// AllDialogs() gathers has its row, and no class has two.
TEST(DeclaredDialogs, EachClassHasExactlyOneRowOfFacts) {
    std::vector<std::string> missing, doubled;
    for (const DialogDecl* decl : AllDialogs()) {
        int rows = 0;
        // A match adds 1 and a mismatch 0. With no row the look-up in HoldEveryFactOfTheirTemplate
        // fails; with two the later row would hide the earlier.
        for (const DialogFacts& f : AllFacts())
            rows += decl->className == f.className;
        if (rows == 0)
            missing.push_back(decl->className);
        if (rows > 1)
            doubled.push_back(decl->className);
    }
    EXPECT_TRUE(missing.empty()) << "no row of facts for:\n" << Joined(missing);
    EXPECT_TRUE(doubled.empty()) << "more than one row of facts for:\n" << Joined(doubled);
}

} // namespace
