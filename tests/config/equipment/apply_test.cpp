// An equipment from B303 into the tree and the manager, under the scripted
// user: the new store with its declaration, announcement and system
// variables, the modification, and the name refusals of the shared apply.
#include <cstring>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Runs the equipment form from opening to closing with a scripted user, then checks what an apply
// leaves behind. A test builds a network and its equipment, calls Open with mode 0 for a new
// equipment or 1 for a modification, and the handler types, picks and presses while the form is
// up. Once Open has returned, the test reads the outcome in the tree, in context and in the
// journal, which holds the manager lines, boxes and errors. Answers for a question must be queued
// before Open, and the journal is cleared after the setup where its exact content matters.
class ApplyTest : public EqtFormTest {
protected:
    Eeqt* Equipment(const char* name) {
        // Gives nullptr both when the path is not in the tree and when the element there is not an
        // Eeqt, so callers test the result before using it.
        return dynamic_cast<Eeqt*>(Tree().Get((std::string("ENV.N1.") + name).c_str()));
    }
};

// The first equipment of a network stays current after Apply and after
// Close, as a new element of any level does.
TEST_F(ApplyTest, TheFirstEquipmentOfANetworkStaysCurrentAfterApplyAndClose) {
    AddNetwork("N1", "Blank");
    // The starting point for the check inside the handler: with no last equipment before the form
    // opens, a match after kApply can only come from the form.
    ASSERT_EQ(nullptr, context->cfgcom->lastEqt);
    // The capture is needed because Equipment and context belong to the fixture object. Handlers
    // that use only the user, or the static GetParam, do without one.
    Open(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "12"));
        EXPECT_TRUE(u.press(kApply));
        // Two null pointers would also compare equal here, so the lookup is repeated after Open
        // and checked against null.
        EXPECT_EQ(Equipment("E1"), context->cfgcom->lastEqt);
        EXPECT_TRUE(u.press(kClose));
    });
    Eeqt* e1 = Equipment("E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(e1, context->cfgcom->curEqt);
}

TEST_F(ApplyTest, ANewEquipmentIsDeclaredOnceAnnouncedAndConfirmed) {
    Eres* net = AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    kernel::testing::SetGblInt(166, 4);
    // Drops what the setup wrote, so that the exact comparisons below see the form's own entries
    // alone.
    journal::testing::Clear();
    Open(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E9"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "12"));
        EXPECT_TRUE(u.type("Eqt_Comment", "dit \"haut\""));
        EXPECT_TRUE(u.press(kApply));
        // The first apply turns the new form into a modify form on E9. The second press therefore
        // finds an element equal to the record and must neither declare nor confirm it again.
        EXPECT_EQ(1, Form()->editMode);
        EXPECT_EQ(1, context->modified);
        // A second apply at once changes nothing.
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    // A list of exactly one line also covers the second apply, which sent nothing. The doubled
    // backslashes stand for the four characters \r\n written out, not for a carriage return and a
    // line feed.
    EXPECT_EQ(Lines{"EQT,ENV.N1.E9\\r\\n"}, ManagerLines());
    EXPECT_EQ(Lines{"announce 2 0 ENV.N1.E9"}, journal::testing::Texts("eqtintf"));
    Lines vars = journal::testing::Texts("sysvar");
    ASSERT_FALSE(vars.empty());
    // A position of 0 means the first entry starts with this text; what follows the name on that
    // line is left open.
    EXPECT_EQ(0u, vars[0].find("digital \"@System.N1.E9\"")) << vars[0];
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E9 cree\""}), Boxes());
    Eeqt* eqt = Equipment("E9");
    ASSERT_NE(nullptr, eqt);
    EXPECT_EQ(eqt, context->cfgcom->curEqt);
    EXPECT_EQ(2, net->GetChildren().GetNb());
    EXPECT_STREQ("E9", eqt->eqtName.text);
    EXPECT_STREQ("Automate", eqt->eqtTypeName.text);
    EXPECT_EQ(1, eqt->eqtType);
    EXPECT_EQ(0, eqt->genericType);
    EXPECT_EQ(12, eqt->adresse);
    // The store counts 20 ticks to a second: this is one second, as 3 seconds give 60 ticks in the
    // modify test below.
    EXPECT_EQ(20, eqt->timeoutTicks);
    EXPECT_EQ(1, eqt->activeqt);
    EXPECT_EQ(4, eqt->levelFlag);
    // The double quotes typed in the comment are stored as single ones.
    EXPECT_STREQ("dit 'haut'", eqt->comment);
    EXPECT_EQ(1, eqt->hasStateVar);
    // The words only the defaults set.
    const uint16_t presets[8] = {eqt->presetWord1, eqt->presetWord2, eqt->presetWord3,
                                 eqt->presetWord4, eqt->presetWord5, eqt->presetWord6,
                                 eqt->presetWord7, eqt->presetWord8};
    const uint16_t expected[8] = {5, 1, 0, 0, 1, 0, 5, 2};
    EXPECT_EQ(0, std::memcmp(expected, presets, sizeof presets));
}

TEST_F(ApplyTest, TheFirstEquipmentOfANetworkGetsItsList) {
    Eres* net = AddNetwork("N1", "Blank");
    ASSERT_EQ(nullptr, context->cfgcom->eqtList);
    Open(0, [](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    // Compares addresses: the manager context must point at the network's own list of children,
    // not at a copy with the same content.
    EXPECT_EQ(&net->GetChildren(), context->cfgcom->eqtList);
    ASSERT_EQ(1, net->GetChildren().GetNb());
    EXPECT_NE(nullptr, Equipment("E1"));
    EXPECT_EQ(Lines{"EQT,ENV.N1.E1\\r\\n"}, ManagerLines());
}

TEST_F(ApplyTest, AModifyWithoutAChangeDoesNothing) {
    AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    journal::testing::Clear();
    Open(1, [](User& u) {
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{}, Boxes());
    EXPECT_EQ(0, context->modified);
    EXPECT_TRUE(ManagerLines().empty());
}

// Follows a change into the existing element. The pointer e1 is taken before the form opens and
// read after it closes, so the apply must write into that object rather than replace it. Unlike a
// creation, a modification sends no line to the manager.
TEST_F(ApplyTest, AModifyStoresAndConfirmsWithoutALine) {
    AddNetwork("N1", "Blank");
    Eeqt* e1 = AddEqt("E1", 3);
    journal::testing::Clear();
    Open(1, [](User& u) {
        EXPECT_TRUE(u.type("adresse", "8"));
        EXPECT_TRUE(u.type("tosec", "3"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(8, e1->adresse);
    EXPECT_EQ(60, e1->timeoutTicks);
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 modifie\""}), Boxes());
    EXPECT_TRUE(ManagerLines().empty());
    EXPECT_EQ(1, context->modified);
}

// One refused name, shared by the modify and the new suites. The name field becomes the end of the
// test's name, so it must be unique within its suite and made of letters and digits; message is
// the number expected after the M in the journal.
struct NameCase {
    const char* name;
    const char* typed;
    int message;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// NameCase.
void PrintTo(const NameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typed", c.typed, "message", c.message);
}

class ModifyNames : public ApplyTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ModifyNames, RefuseAndStoreNothing) {
    AddNetwork("N1", "Blank");
    AddEqt("E2", 4);
    // Added after E2 because the equipment added last is the current one, and mode 1 opens on the
    // current one.
    Eeqt* e1 = AddEqt("E1", 3);
    // Answers the close's question.
    qxuiu::testing::QueueAnswers({true});
    journal::testing::Clear();
    Open(1, [](User& u) {
        // A valid change beside the refused name: the address still being 3 at the end shows that
        // the refusal stops the whole apply, not just the name.
        EXPECT_TRUE(u.type("adresse", "8"));
        EXPECT_TRUE(u.type("idnomuser", GetParam().typed));
        EXPECT_TRUE(u.press(kApply));
        // The element's name comes back.
        EXPECT_EQ("E1", u.text("idnomuser"));
        EXPECT_TRUE(u.press(kClose));
    });
    Lines errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("M" + std::to_string(GetParam().message), errors[0]);
    EXPECT_EQ(3, e1->adresse);
    EXPECT_EQ(0, context->modified);
}

// In modify mode a name other than the element's own is refused either way, but the message
// differs: E2 belongs to another equipment of the network, E7 to none.
INSTANTIATE_TEST_SUITE_P(Equipment, ModifyNames,
                         ::testing::Values(NameCase{"AnotherEquipments", "E2", 10140},
                                           NameCase{"Unknown", "E7", 10142}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return info.param.name;
                         });

class RefusedNames : public ApplyTest, public ::testing::WithParamInterface<NameCase> {};

// With the strict check off, the separators are still refused.
TEST_P(RefusedNames, GiveTheNameMessageAndCreateNothing) {
    kernel::testing::SetGblInt(16, 0);
    Eres* net = AddNetwork("N1", "Blank");
    // Answers the close's question.
    qxuiu::testing::QueueAnswers({true});
    Open(0, [](User& u) {
        EXPECT_TRUE(u.type("idnomuser", GetParam().typed));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    Lines errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("M" + std::to_string(GetParam().message), errors[0]);
    EXPECT_EQ(0, net->GetChildren().GetNb());
    EXPECT_TRUE(ManagerLines().empty());
}

// Separators and names of blanks alone give 10270, while an otherwise good name with blanks at an
// end gives 93400. " A.B " breaks both rules and expects 10270, so the separator must be reported
// ahead of the outer blanks.
INSTANTIATE_TEST_SUITE_P(
    Equipment, RefusedNames,
    ::testing::Values(NameCase{"Comma", "A,B", 10270}, NameCase{"Dot", "A.B", 10270},
                      NameCase{"Quote", "A\"B", 10270}, NameCase{"Hash", "A#B", 10270},
                      // A name of blanks is no name; one with blanks at an end
                      // would stand beside the same name without them.
                      NameCase{"ThreeBlanks", "   ", 10270}, NameCase{"OneBlank", " ", 10270},
                      NameCase{"TrailingBlanks", "AUTO1  ", 93400},
                      NameCase{"LeadingBlank", " auto1", 93400},
                      NameCase{"BlanksAroundADot", " A.B ", 10270}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// A name the file holds is the element's, blanks and all: an apply that
// changes only the comment keeps it; retyped without its blanks it is
// another element's name, not found.
TEST_F(ApplyTest, ANameWithBlanksThatTheFileHoldsIsKeptThroughAnApply) {
    AddNetwork("N1", "Blank");
    Eeqt* e1 = AddEqt(" E1 ", 3);
    Open(1, [](User& u) {
        EXPECT_EQ(" E1 ", u.text("idnomuser"));
        EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ(" E1 ", e1->eaName.c_str());
    EXPECT_STREQ("revu", e1->comment);
}

TEST_F(ApplyTest, TheConfirmationTakesTheNameAsTextNeverAsAFormat) {
    kernel::testing::SetGblInt(16, 0);
    // The %d has no value to go with it and must come out as it stands. Only the %s is replaced,
    // by "E%s%n", and the signs inside the name must not be read again: a printf-style call would
    // take %n as an order to write through an argument that was not passed.
    qxuiu::testing::SetMessage(7116, "Equipement %s cree %d");
    AddNetwork("N1", "Blank");
    Open(0, [](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E%s%n"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E%s%n cree %d\""}), Boxes());
}

TEST_F(ApplyTest, ABadLevelTextIsRefusedNotStoredAs65535) {
    AddNetwork("N1", "Blank");
    Eeqt* e1 = AddEqt("E1", 3);
    e1->niv1_2 = 6;
    qxuiu::testing::QueueAnswers({true});
    Open(1, [](User& u) {
        // The parameters dialog opens from within the press of kParams, so its handler has to be
        // queued before that press.
        qxuiu::testing::expect("310", [](User& p) {
            // Starts with digits but is not a number: neither 12 nor 65535, which is -1 in a
            // 16-bit word, may replace the 6.
            EXPECT_TRUE(p.type("niv1_2", "12x"));
            EXPECT_TRUE(p.enter());
        });
        EXPECT_TRUE(u.press(kParams));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    Lines errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("M90000", errors[0]);
    EXPECT_EQ(6, e1->niv1_2);
}

TEST_F(ApplyTest, ARefusedTimeOutIsShownAgainWithTheFocusOnTheMinutes) {
    AddNetwork("N1", "Blank");
    Eeqt* e1 = AddEqt("E1", 3);
    e1->timeoutTicks = 40;
    Open(1, [](User& u) {
        // With the minutes and milliseconds already at 0 this makes the whole time-out zero, which
        // is refused. The three edits are then filled again from the element: 40 ticks at 20 a
        // second show as 0, 2 and 0.
        EXPECT_TRUE(u.type("tosec", "0"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_EQ("0", u.text("tomin"));
        EXPECT_EQ("2", u.text("tosec"));
        EXPECT_EQ("0", u.text("toms"));
        EXPECT_TRUE(u.focused("tomin"));
        EXPECT_TRUE(u.type("adresse", "300"));
        EXPECT_TRUE(u.press(kApply));
        // The element's address again, its edit focused.
        EXPECT_EQ("3", u.text("adresse"));
        EXPECT_TRUE(u.focused("adresse"));
        // Both resets gave the element's values back: nothing to ask.
        EXPECT_TRUE(u.close());
    });
    Lines errors = Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("M10128", errors[0]);
    EXPECT_EQ("M10134", errors[1]);
    EXPECT_EQ(40, e1->timeoutTicks);
}

TEST_F(ApplyTest, ADeleteSendsDeqt) {
    AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    AddEqt("E2", 4);
    // E2 was added last, so it is the current equipment and the one the deletion names.
    qxuiu::testing::QueueAnswers({true});
    journal::testing::Clear();
    Open(1, [](User& u) {
        EXPECT_TRUE(u.press(kDelete));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{"DEQT,ENV.N1.E2\\r\\n"}, ManagerLines());
}

} // namespace
} // namespace equipmentforms
