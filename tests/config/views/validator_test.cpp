// The facts each dialog's template fixes, typed from the templates' tables
// apart from the declarations, and the validator's refusals on test
// declarations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/views/dialogs.h"
#include "config/views/res/resdialogs.h"
#include "config/views/validator.h"

namespace {

using namespace views;

std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

// Builder counts: check box, edit, -, list, -, group box, fixed text, push
// button, radio group, combo, -, -, -, bound text.
DialogFacts FactsB302() {
    DialogFacts f;
    f.className = "B302";
    f.templateNumber = 2400;
    f.shortName = "302";
    f.initSwitch = 1;
    f.lastId = 145;
    const int counts[14] = {2, 5, 0, 0, 0, 4, 12, 7, 4, 6, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 20;
    f.closeButton = 144;
    f.labels = {{"Network_Comment", 1}, {"Spec_Att", 7}, {"tomin", 9}, {"tosec", 10}, {"toms", 11}};
    return f;
}

DialogFacts FactsB302B() {
    DialogFacts f;
    f.className = "B302B";
    f.templateNumber = 2404;
    f.shortName = "302B";
    f.initSwitch = 1;
    f.lastId = 122;
    const int counts[14] = {1, 4, 0, 0, 0, 2, 6, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 121;
    f.labels = {{"Network_Comment", 1}, {"tomin", 3}, {"tosec", 4}, {"toms", 5}};
    return f;
}

DialogFacts FactsB302C() {
    DialogFacts f;
    f.className = "B302C";
    f.templateNumber = 2406;
    f.shortName = "302C";
    f.initSwitch = 1;
    f.lastId = 129;
    const int counts[14] = {1, 6, 0, 0, 0, 3, 9, 7, 0, 2, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 128;
    f.labels = {{"Network_Comment", 1}, {"adr_pc", 2}, {"nbcarte", 3}, {"adr_io", 4},
                {"tomin", 6},           {"tosec", 7},  {"toms", 8}};
    return f;
}

DialogFacts FactsB302E() {
    DialogFacts f;
    f.className = "B302E";
    f.templateNumber = 2410;
    f.shortName = "302E";
    f.initSwitch = 1;
    f.lastId = 122;
    const int counts[14] = {1, 2, 0, 0, 0, 3, 5, 7, 0, 3, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 13;
    f.closeButton = 121;
    f.labels = {{"Network_Comment", 1}, {"adr_pc_res", 2}, {"idfenmem", 3}, {"idint", 4}};
    return f;
}

DialogFacts FactsB302H() {
    DialogFacts f;
    f.className = "B302H";
    f.templateNumber = 2416;
    f.shortName = "302H";
    f.initSwitch = 1;
    f.lastId = 118;
    const int counts[14] = {1, 2, 0, 0, 0, 2, 4, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 11;
    f.closeButton = 117;
    f.labels = {{"Network_Comment", 1}, {"iHSMonitoringDelay", 2}};
    return f;
}

DialogFacts FactsB302I() {
    DialogFacts f;
    f.className = "B302I";
    f.templateNumber = 2418;
    f.shortName = "302I";
    f.initSwitch = 1;
    f.lastId = 128;
    const int counts[14] = {2, 5, 0, 0, 0, 4, 8, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 127;
    f.labels = {{"Network_Comment", 1}, {"LastInDataBase", 2}, {"tomin", 5},
                {"tosec", 6},           {"toms", 7}};
    return f;
}

DialogFacts FactsB310() {
    DialogFacts f;
    f.className = "B310";
    f.templateNumber = 2434;
    f.shortName = "310";
    f.initSwitch = 0;
    f.lastId = 127;
    const int counts[14] = {0, 16, 0, 0, 0, 1, 6, 3, 1, 0, 0, 0, 0, 0};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 4;
    for (const char* name : {"niv1_1", "niv1_2", "niv1_3", "niv1_4", "niv1_5", "niv1_txt"})
        f.labels.push_back({name, 0});
    for (const char* name : {"niv2_1", "niv2_2", "niv2_3", "niv2_4", "niv2_5", "niv2_txt"})
        f.labels.push_back({name, 1});
    f.labels.push_back({"routage", 2});
    f.labels.push_back({"paraspe", 3});
    f.labels.push_back({"specifiq", 4});
    f.labels.push_back({"par_niv2", 5});
    return f;
}

// The facts of every declared dialog, by class name.
const std::vector<DialogFacts>& AllFacts() {
    static const std::vector<DialogFacts> facts = {FactsB302(),  FactsB302B(), FactsB302C(), FactsB302E(),
                                                         FactsB302H(), FactsB302I(),
                                                         FactsB310()};
    return facts;
}

class DeclaredDialogs : public ::testing::TestWithParam<const DialogDecl*> {};

TEST_P(DeclaredDialogs, HoldEveryFactOfTheirTemplate) {
    const DialogDecl& decl = *GetParam();
    const DialogFacts* facts = nullptr;
    for (const DialogFacts& f : AllFacts())
        if (decl.className == f.className)
            facts = &f;
    ASSERT_NE(nullptr, facts) << decl.className << " has no facts";
    std::vector<std::string> problems = CheckDialog(decl, *facts);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Views, DeclaredDialogs, ::testing::ValuesIn(AllDialogs()),
                         [](const ::testing::TestParamInfo<const DialogDecl*>& info) {
                             return info.param->className;
                         });

TEST(DeclaredDialogs, PlaceTheRadioButtonsAndTheSerialCallbacksOfTheNetworkDialog) {
    const DialogDecl& decl = DeclB302();
    std::vector<int> radioIds;
    for (const ControlDecl& c : decl.controls)
        for (const RadioButtonDecl& b : c.buttons) {
            radioIds.push_back(b.id);
            EXPECT_EQ(static_cast<int32_t>(radioIds.size() - 1) % 2, b.value);
        }
    EXPECT_EQ((std::vector<int>{120, 121, 122, 123, 124, 125, 126, 127}), radioIds);
    EXPECT_EQ(&res::SelectBaud, decl.FindSlot(7)->route);
    EXPECT_EQ(&res::SelectParity, decl.FindSlot(10)->route);
    EXPECT_EQ(&res::CheckMinutes, decl.FindSlot(11)->route);
    EXPECT_EQ(&res::RunParamBox, decl.FindSlot(14)->route);
    EXPECT_EQ(1, decl.FindSlot(14)->arg);
}

// A test declaration that holds the facts: the short network dialog.
struct Mutation {
    const char* what;
    std::function<void(DialogDecl&)> change;
    const char* reported;
};

class ValidatorRefuses : public ::testing::TestWithParam<Mutation> {};

ControlDecl* FindNamed(DialogDecl& decl, const char* name) {
    for (ControlDecl& c : decl.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST_P(ValidatorRefuses, AFaultOfTheDeclaration) {
    DialogDecl decl = DeclB302B();
    ASSERT_TRUE(CheckDialog(decl, FactsB302B()).empty());
    GetParam().change(decl);
    std::string problems = Joined(CheckDialog(decl, FactsB302B()));
    EXPECT_NE(std::string::npos, problems.find(GetParam().reported)) << problems;
}

INSTANTIATE_TEST_SUITE_P(
    Views, ValidatorRefuses,
    ::testing::Values(Mutation{"SkippedId", [](DialogDecl& d) { FindNamed(d, "tosec")->id += 1; },
                               "edit tosec: id 113 where 112 is due"},
                      Mutation{"MiscountedKind",
                               [](DialogDecl& d) {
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
                                   for (ControlDecl& c : d.controls)
                                       if (c.role == Role::Close)
                                           c.role = Role::None;
                               },
                               "Escape presses button 0, the template's close button is 121"}),
    [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.what); });

// A password edit must be declared secret.
DialogDecl PasswordDecl(bool secret) {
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
    facts.counts[1] = 1;
    facts.counts[6] = 1;
    facts.counts[7] = 1;
    facts.lastCallback = 1;
    facts.labels = {{"sPassword", 0}};
    EXPECT_TRUE(CheckDialog(PasswordDecl(true), facts).empty());
    EXPECT_EQ((std::vector<std::string>{"edit sPassword: a password edit not declared secret"}),
              CheckDialog(PasswordDecl(false), facts));
}

} // namespace
