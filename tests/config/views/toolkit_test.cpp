// What the toolkit gives a family beyond the network dialogs, on the tests'
// own family (testfamily/): the blank text and its place, OK without a
// controller, the look-up argument, the enable pass mapped or ignored, the
// check box's argument, and the validator's checks of combo labels and blank
// texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/views/validator.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/views/testfamily/testfamily.h"

namespace {

using namespace views;
using qxuiu::testing::User;
using V = std::vector<std::string>;
using ToolLookups = Controller<IToolViewOps>;

class ToolSpy final : public IToolViewOps {
public:
    void Enabled() override { calls.push_back("Enabled"); }
    void KindChosen() override { calls.push_back("KindChosen"); }
    // Notes the field's value at the moment of the call, which lets a test prove that the box was
    // written before its callback ran. CurToolRecord must be set by then.
    void PathTicked(int path) override {
        calls.push_back("PathTicked " + std::to_string(path) + " field " +
                        std::to_string(CurToolRecord->path3));
    }
    V calls;
};

// The look-ups are plain functions without access to the fixture, so they reach its spy through
// this pointer, valid only between SetUp and TearDown.
ToolSpy* spy = nullptr;
IToolViewOps* SpyLookup(int arg) {
    // Recorded before the controller is returned, so the look-up and its argument come ahead of
    // the operation in the list.
    spy->calls.push_back("lookup " + std::to_string(arg));
    return spy;
}
IToolViewOps* NoController(int) {
    return nullptr;
}

// Installs the recording look-up and an empty record for each test, and puts the previous look-up
// back afterwards.
class Toolkit : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        spy = &ops;
        previous = ToolLookups::Install(&SpyLookup);
        record = {};
        CurToolRecord = &record;
    }
    void TearDown() override {
        ToolLookups::Install(previous);
        CurToolRecord = nullptr;
        spy = nullptr;
        ScriptedUserTest::TearDown();
    }
    std::unique_ptr<DeclaredBox> Make(const std::string& name) {
        if (name == "B391T")
            return std::make_unique<B391T>(nullptr);
        return std::make_unique<B392T>(nullptr);
    }

    ToolSpy ops;
    ToolRecord record;
    ToolLookups::Lookup previous = nullptr;
};

struct ToolRoute {
    const char* dialog;
    int callback;
    V calls;
};

void PrintTo(const ToolRoute& c, std::ostream* os) {
    qxtest::PrintFields(os, "dialog", c.dialog, "callback", c.callback, "calls", c.calls);
}

class ToolCallbacks : public Toolkit, public ::testing::WithParamInterface<ToolRoute> {};

TEST_P(ToolCallbacks, RunTheirRowWithTheDialogsLookUpArgument) {
    std::unique_ptr<DeclaredBox> box = Make(GetParam().dialog);
    // Leaves only the calls made by the callback itself.
    ops.calls.clear();
    box->Action(GetParam().callback);
    EXPECT_EQ(GetParam().calls, ops.calls);
}

// In the third row the callback is run directly and nobody ticks the box, so the field is still 0.
// The real tick further down gives 1.
INSTANTIATE_TEST_SUITE_P(
    Views, ToolCallbacks,
    ::testing::Values(ToolRoute{"B391T", 1, {"lookup 2", "Enabled"}},
                      ToolRoute{"B391T", 2, {"lookup 2", "KindChosen"}},
                      ToolRoute{"B391T", 3, {"lookup 2", "PathTicked 3 field 0"}},
                      // OK needs no controller: no look-up is made.
                      ToolRoute{"B391T", 4, {}},
                      // The status panel ignores the enable pass.
                      ToolRoute{"B392T", 1, {}}, ToolRoute{"B392T", 2, {}}),
    [](const ::testing::TestParamInfo<ToolRoute>& info) {
        return std::string(info.param.dialog) + "_" + std::to_string(info.param.callback);
    });

TEST_F(Toolkit, OkEndsTheDialogWithOneWithoutAController) {
    // Covers two cases: a look-up that finds no controller, and no look-up at all. The cast gives
    // both elements one type, without which the list's type could not be deduced.
    for (ToolLookups::Lookup lookup : {&NoController, static_cast<ToolLookups::Lookup>(nullptr)}) {
        ToolLookups::Install(lookup);
        for (const auto& [name, ok] : {std::pair{"B391T", 4}, std::pair{"B392T", 2}}) {
            std::unique_ptr<DeclaredBox> box = Make(name);
            // 7 is neither the 1 of OK nor a usual start value, so it shows whether callback 1
            // left the dialog alone.
            box->EndDlg(7);
            box->Action(1);
            EXPECT_EQ(7, box->Result()) << name;
            box->Action(ok);
            EXPECT_EQ(1, box->Result()) << name;
        }
    }
}

TEST_F(Toolkit, TheCheckBoxPassesItsPathAfterItsFieldIsWritten) {
    B391T box(nullptr);
    qxuiu::testing::expect("391T", [](User& u) {
        EXPECT_TRUE(u.tick("path3"));
        EXPECT_TRUE(u.enter());
    });
    box.Show();
    // Ticking wrote 1 before the callback ran. Only one look-up is listed, because the OK pressed
    // by Enter makes none.
    EXPECT_EQ((V{"lookup 2", "PathTicked 3 field 1"}), ops.calls);
    EXPECT_EQ(1, box.Result());
}

// The blank text is the second of three texts and uses up the number 1 although it has no ft1
// name, so the text after it is ft2 and not ft1.
TEST_F(Toolkit, TheBlankTextTakesThePlaceOfItsNumber) {
    B391T box(nullptr);
    EXPECT_EQ("B391T 2991\n"
              "100 group g []\n"
              "101 text ft0 [g]\n"
              "102 edit title [g] \"\"\n"
              "103 text   [g]\n"
              "104 text ft2 [g]\n"
              "105 combo kind [g] 0\n"
              "106 check path3 [] 0\n"
              "107 button - []\n",
              DumpDialog(box));
}

// What the template says about B391T, written out by hand so the validator can compare the
// declaration with it. It must change together with BuildB391T.
DialogFacts FactsB391T() {
    DialogFacts f;
    f.className = "B391T";
    f.templateNumber = 2991;
    f.shortName = "391T";
    f.initSwitch = 1;
    f.lastId = 107;
    const int counts[14] = {1, 1, 0, 0, 0, 1, 3, 1, 0, 1, 0, 0, 0, 0};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 4;
    // Each field is paired with the number of its text: title with ft0, kind with ft2, since the
    // blank text holds number 1.
    f.labels = {{"title", 0}, {"kind", 2}};
    f.blankTexts = {103};
    return f;
}

// One deliberate fault: a change to the declaration or to the facts, and a piece of the message it
// must produce. The label in what doubles as the case name, so it may hold only letters and
// digits.
struct ToolMutation {
    const char* what;
    std::function<void(DialogDecl&, DialogFacts&)> change;
    const char* reported;
};

void PrintTo(const ToolMutation& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "change", c.change, "reported", c.reported);
}

class ToolValidator : public ::testing::TestWithParam<ToolMutation> {};

TEST_P(ToolValidator, RefusesAFaultOfTheDeclaration) {
    DialogDecl decl = DeclB391T();
    DialogFacts facts = FactsB391T();
    // The unchanged pair must give no problem, otherwise a later report could not be put down to
    // the change. The change works on local copies.
    ASSERT_EQ(V{}, CheckDialog(decl, facts));
    GetParam().change(decl, facts);
    V problems = CheckDialog(decl, facts);
    // Joined so that the expected text may stand in any of the problems; others beside it are
    // allowed.
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    EXPECT_NE(std::string::npos, all.find(GetParam().reported)) << all;
}

// Indexes into controls are the control number less 100, so 5 is the combo at 105 and 3 the blank
// text at 103. Messages give the declared value first and the template's second: changing the
// declaration reads "label 1, not 2", changing the facts "label 2, not 3".
INSTANTIATE_TEST_SUITE_P(
    Views, ToolValidator,
    ::testing::Values(ToolMutation{"ComboLabel",
                                   [](DialogDecl& d, DialogFacts&) { d.controls[5].label = 1; },
                                   "combo kind: label 1, not 2"},
                      ToolMutation{"ComboLabelOfTheTemplate",
                                   [](DialogDecl&, DialogFacts& f) { f.labels[1].second = 3; },
                                   "combo kind: label 2, not 3"},
                      ToolMutation{"BlankNamed",
                                   [](DialogDecl& d, DialogFacts&) { d.controls[3].name = "ft1"; },
                                   "text 103: named \"ft1\" where the template has \" \""},
                      ToolMutation{"BlankOutOfPlace",
                                   [](DialogDecl& d, DialogFacts&) { d.controls[4].name = " "; },
                                   "text 104: named \" \" where the template has \"ft2\""}),
    [](const ::testing::TestParamInfo<ToolMutation>& info) {
        return std::string(info.param.what);
    });

} // namespace
