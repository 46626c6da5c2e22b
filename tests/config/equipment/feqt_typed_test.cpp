// The typed-parameter equipment form FEQT31 on B303W: the layout by type
// code, the expansion rule, the separators each parameter refuses, and its
// 302 column.
#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/equipment/feqt_typed.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/protocol_form.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B303W's button row.
constexpr int kTypedApply = 146, kTypedClose = 147;
// The caption display "ft3" (a fixed text of the head has the same name).
constexpr int kCaption = 121;
// The tests of the saved line and of the typed parameters both hang on this number: it goes to the
// base fixture when a TypedForm is built, so each test below runs on the form of that protocol.
constexpr uint16_t kTypedProtocol = 302;

// Shared fixture of the tests below. The base receives the protocol, the dialog name and the two
// refusal messages this form can raise here: a separator in a parameter and a value above a word.
class TypedForm : public ProtocolFormTest {
protected:
    TypedForm()
        : ProtocolFormTest(kTypedProtocol, "303W", {kMsgParamSeparatorRefused, kMsgAboveWord}) {}
    // The chosen type's code becomes `code`, and the layout follows.
    void TypeCode(uint16_t code) {
        // Writing the code into the type record changes nothing on screen; the layout is
        // recomputed by UpdateAddressField(), so the two steps must stay in this order.
        context->curEqtTypeRecord.SetWord(kDefCodeOffset, code);
        Form()->UpdateAddressField();
    }
};

// Takes one equipment through creation and then modification. The first run fills the node from
// the controls, the second starts from that node and shows what unticking the expansion box does
// to the third and fourth parameters, on screen and once stored.
TEST_F(TypedForm, AppliesANewEquipmentAndAModifiedOneWithTheExpansionRule) {
    // A null curEqt goes with Run(0), the creation of a new equipment; the second half sets curEqt
    // to the created node and uses Run(1) to modify it.
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_STREQ("FEQT31", Form()->ClassName());
        EXPECT_FALSE(u.visible("adresse"));
        EXPECT_EQ("120", u.text("openweb_to_pres"));
        EXPECT_FALSE(u.checked("openweb_bExpansion"));
        EXPECT_FALSE(u.enabled("openweb_param3Val"));
        EXPECT_EQ("0", u.text("openweb_param3Val"));
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        // Capteur is of code 2: "Number" and the first parameter only.
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_EQ("Number", u.text(kCaption));
        EXPECT_TRUE(u.type("openweb_param1Val", "12345678"));
        // Ticking the box only opens the third and fourth edits: they still hold "0" until the
        // user types in them.
        EXPECT_TRUE(u.tick("openweb_bExpansion"));
        EXPECT_TRUE(u.enabled("openweb_param3Val"));
        EXPECT_EQ("0", u.text("openweb_param4Val"));
        EXPECT_TRUE(u.type("openweb_param3Val", "12"));
        EXPECT_TRUE(u.type("openweb_param4Val", "34"));
        EXPECT_TRUE(u.press(kTypedApply));
        EXPECT_TRUE(u.press(kTypedClose));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* e2 = Eqt("ENV.N1.E2");
    ASSERT_NE(nullptr, e2);
    // The parameters land in generic node members: first to fourth in eqtText3 to eqtText6, the
    // expansion flag in niv2_3 and the presence time-out in niv2_4. The second one was never
    // filled, hence the empty eqtText4, and 120 is the value the form opened with.
    EXPECT_STREQ("12345678", e2->eqtText3.c_str());
    EXPECT_STREQ("", e2->eqtText4.c_str());
    EXPECT_EQ(1, e2->niv2_3);
    EXPECT_STREQ("12", e2->eqtText5.c_str());
    EXPECT_STREQ("34", e2->eqtText6.c_str());
    EXPECT_EQ(120, e2->niv2_4);
    EXPECT_EQ(0, e2->adresse);
    // The journal must be emptied here, or the manager line of the creation would be counted again
    // in the check that the modification gives none.
    journal::testing::Clear();
    SelectNetwork(net);
    context->cfgcom->curEqt = e2;
    Run(1, [&](User& u) {
        EXPECT_EQ("12", u.text("openweb_param3Val"));
        // Unticking overwrites both edits with "0" and disables them. The values are lost, not set
        // aside: after the next tick the edits are enabled again but show "0", not 12 and 34.
        EXPECT_TRUE(u.untick("openweb_bExpansion"));
        EXPECT_EQ("0", u.text("openweb_param3Val"));
        EXPECT_EQ("0", u.text("openweb_param4Val"));
        EXPECT_FALSE(u.enabled("openweb_param4Val"));
        EXPECT_TRUE(u.tick("openweb_bExpansion"));
        EXPECT_TRUE(u.enabled("openweb_param4Val"));
        EXPECT_EQ("0", u.text("openweb_param4Val"));
        EXPECT_TRUE(u.untick("openweb_bExpansion"));
        EXPECT_TRUE(u.press(kTypedApply));
        EXPECT_TRUE(u.press(kTypedClose));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(0, e2->niv2_3);
    EXPECT_STREQ("0", e2->eqtText5.c_str());
    EXPECT_STREQ("0", e2->eqtText6.c_str());
}

// --- the layout ---

struct LayoutCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts in a name.
    const char* name;
    uint16_t code;
    const char* caption; // null: hidden
    // Expected visibility by group: second stands for the second edit and its label ft8, expansion
    // for the tick box, thirdAndFourth is read on the third edit and ft11, and presence on the
    // time-out edit.
    bool second, expansion, thirdAndFourth, presence;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. A null caption is replaced by a text because a null pointer cannot be printed as a
// string.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "code", c.code, "caption",
                        c.caption != nullptr ? c.caption : "(hidden)", "second", c.second,
                        "expansion", c.expansion, "thirdAndFourth", c.thirdAndFourth,
                        "presence", c.presence);
}

class TypedLayout : public TypedForm, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TypedLayout, FollowsTheTypeCode) {
    const LayoutCase& c = GetParam();
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        // From everything hidden (code 10), then from everything shown (12).
        for (uint16_t from : {uint16_t{10}, uint16_t{12}}) {
            // Two opposite starting points are needed because a control that the code forgot to
            // update would pass by luck from one of them. For code 8 the second parameter must be
            // shown, which only the start from 10 proves; for code 3 it must be hidden, which only
            // the start from 12 proves.
            SCOPED_TRACE(from);
            TypeCode(from);
            TypeCode(c.code);
            EXPECT_EQ(c.caption != nullptr, u.visible(kCaption));
            // The guard keeps a null caption out of the text comparison, which would read through
            // the pointer.
            if (c.caption != nullptr) {
                EXPECT_EQ(c.caption, u.text(kCaption));
            }
            EXPECT_EQ(c.caption != nullptr, u.visible("openweb_param1Val"));
            // The first parameter's label is the second delay's: it stays.
            EXPECT_TRUE(u.visible("ft7"));
            EXPECT_EQ(c.second, u.visible("openweb_param2Val"));
            EXPECT_EQ(c.second, u.visible("ft8"));
            EXPECT_EQ(c.expansion, u.visible("openweb_bExpansion"));
            EXPECT_EQ(c.thirdAndFourth, u.visible("openweb_param3Val"));
            EXPECT_EQ(c.thirdAndFourth, u.visible("ft11"));
            EXPECT_EQ(c.presence, u.visible("openweb_to_pres"));
            EXPECT_FALSE(u.visible("adresse"));
        }
    });
}

// One row per type code, with the expected state in the order of the LayoutCase fields. Code 12 is
// the only row that shows the presence time-out, and codes 8 and 12 are the only ones with a
// second parameter.
INSTANTIATE_TEST_SUITE_P(
    Equipment, TypedLayout,
    ::testing::Values(LayoutCase{"Code1", 1, nullptr, false, true, true, false},
                      LayoutCase{"Code5", 5, nullptr, false, true, true, false},
                      LayoutCase{"Code3Number", 3, "Number", false, true, true, false},
                      LayoutCase{"Code7Number", 7, "Number", false, true, true, false},
                      LayoutCase{"Code8Area", 8, "Area", true, true, true, false},
                      LayoutCase{"Code9PanelNumber", 9, "Panel number", false, true, true, false},
                      LayoutCase{"Code10HidesAll", 10, nullptr, false, false, false, false},
                      LayoutCase{"Code11Id", 11, "Id", false, true, true, false},
                      LayoutCase{"Code12ShowsAll", 12, "Area", true, true, true, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(TypedForm, ACodeOutsideTheTableLeavesTheLayoutButHidesTheAddress) {
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        TypeCode(9);
        // The address is shown by hand first, so that finding it hidden afterwards proves that the
        // update for code 13 hid it. The remaining checks are the layout of code 9, left as it
        // was.
        u.Box().EDshow(u.Box().GetNumED(&Form()->record.adresse));
        TypeCode(13);
        EXPECT_EQ("Panel number", u.text(kCaption));
        EXPECT_TRUE(u.visible("openweb_param1Val"));
        EXPECT_FALSE(u.visible("openweb_param2Val"));
        EXPECT_FALSE(u.visible("adresse"));
    });
}

// No type is refused when chosen: a second station type gives no 10132.
TEST_F(TypedForm, TakesASecondStationType) {
    // A station already exists in the network before the form opens, which makes the one picked
    // below the second.
    AddEqt("S1", 0, kStation);
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        Boxes();
        EXPECT_TRUE(u.pick("idnomeqt", "Station"));
        EXPECT_EQ("Station", u.text("idnomeqt"));
        EXPECT_EQ(Lines{}, Errors());
    });
}

// --- the separators ---

struct SeparatorCase {
    const char* name;
    char separator;
};

// The separator is printed as its character code, since CR, LF and tab would be unreadable in a
// failure message: CR shows as 13.
void PrintTo(const SeparatorCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "separator", static_cast<int>(c.separator));
}

class TypedSeparators : public TypedForm, public ::testing::WithParamInterface<SeparatorCase> {};

// Set as a non-interactive caller would (the user cannot type CR or LF),
// on a real and a virtual equipment: refused with the focus on the field.
TEST_P(TypedSeparators, AreRefusedInEachParameter) {
    const char sep = GetParam().separator;
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        FBASE_EQT& form = *Form();
        SetField(form.eqtName, "E2");
        // params and edits are parallel arrays: index k must name the same parameter in both, as
        // the focus is checked through edits[k] after params[k] was spoiled. The pointers go
        // straight into the form's record, bypassing the edits.
        char* const params[] = {form.record.openweb_param1Val, form.record.openweb_param2Val,
                                form.record.openweb_param3Val, form.record.openweb_param4Val};
        const char* edits[] = {"openweb_param1Val", "openweb_param2Val", "openweb_param3Val",
                               "openweb_param4Val"};
        for (int isVirtual : {0, 1})
            for (size_t k = 0; k < 4; ++k) {
                SCOPED_TRACE(std::string(edits[k]) + (isVirtual ? " virtual" : ""));
                // All four are reset to a valid "1" on each pass, so that only parameter k holds a
                // separator and the focus can be tied to it. Capteur shows only the first
                // parameter and the expansion box was not ticked, yet the other three are checked
                // as well.
                for (char* p : params)
                    std::strcpy(p, "1");
                params[k][0] = 'a';
                params[k][1] = sep;
                params[k][2] = '\0';
                form.record.eqt_virtuel = isVirtual;
                Boxes();
                EXPECT_EQ(0, form.Validate(0));
                EXPECT_EQ(Lines{"M92200"}, Errors());
                EXPECT_TRUE(u.focused(edits[k]));
            }
        // Counter-check: with the same form and no separator Validate() returns 1, so the refusals
        // above came from the separator alone.
        for (char* p : params)
            std::strcpy(p, "1");
        form.record.eqt_virtuel = 0;
        EXPECT_EQ(1, form.Validate(0));
    });
    // Validate() on its own creates no node, even when it accepts.
    EXPECT_EQ(nullptr, Eqt("ENV.N1.E2"));
}

INSTANTIATE_TEST_SUITE_P(Equipment, TypedSeparators,
                         ::testing::Values(SeparatorCase{"Comma", ','},
                                           SeparatorCase{"Hash", '#'},
                                           SeparatorCase{"Cr", '\r'}, SeparatorCase{"Lf", '\n'},
                                           SeparatorCase{"Tab", '\t'},
                                           SeparatorCase{"Quote", '"'}),
                         [](const ::testing::TestParamInfo<SeparatorCase>& info) {
                             return info.param.name;
                         });

// Same refusal by the user's path: the comma goes through the edit and the Apply button instead of
// the record, and the refused apply must leave no node behind.
TEST_F(TypedForm, ATypedCommaIsRefusedByTheApply) {
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("openweb_param1Val", "12,4"));
        Boxes();
        EXPECT_TRUE(u.press(kTypedApply));
        EXPECT_EQ(Lines{"M92200"}, Errors());
        EXPECT_TRUE(u.focused("openweb_param1Val"));
    });
    EXPECT_EQ(nullptr, Eqt("ENV.N1.E2"));
}

TEST_F(TypedForm, APresenceTimeOutAboveAWordIsRefusedBeforeTheCut) {
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        SetField(Form()->eqtName, "E2");
        // The record member holds more than 16 bits, so the range must be tested before the value
        // is reduced to a word: 65656 - 65536 = 120, an ordinary time-out that would otherwise be
        // accepted.
        Form()->record.openweb_to_pres = 65656; // 120 once cut
        Boxes();
        EXPECT_EQ(0, Form()->Validate(0));
        EXPECT_EQ(Lines{"M90700"}, Errors());
    });
}

// --- load and the 302 column ---

TEST_F(TypedForm, LoadsTheFirstCharactersAndZeroWithoutExpansion) {
    Eeqt* e1 = AddEqt("E1", 0);
    e1->eqtText3 = "123456789012";
    e1->eqtText4 = "abcdef";
    e1->eqtText5 = "77";
    e1->eqtText6 = "88";
    // With the flag at 0 the texts "77" and "88" are ignored on load and both parameters read "0";
    // storing then writes that "0" over the node's text.
    e1->niv2_3 = 0;
    e1->niv2_4 = 30;
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    // The record keeps the first eight characters of the first parameter and the first three of
    // the second.
    EXPECT_STREQ("12345678", form.record.openweb_param1Val);
    EXPECT_STREQ("abc", form.record.openweb_param2Val);
    EXPECT_STREQ("0", form.record.openweb_param3Val);
    EXPECT_STREQ("0", form.record.openweb_param4Val);
    EXPECT_EQ(30, form.record.openweb_to_pres);
    // The level parameters of niv2_3 and niv2_4 lose to the form's values.
    std::strcpy(form.levelParams.niv2_3, "5");
    std::strcpy(form.levelParams.niv2_4, "6");
    form.StoreToNode();
    EXPECT_STREQ("0", e1->eqtText5.c_str());
    EXPECT_EQ(0, e1->niv2_3);
    EXPECT_EQ(30, e1->niv2_4);
}

// A stored text longer than its edit is shown cut; stored back untouched it
// stays whole, while a text the user changed is stored as typed.
TEST_F(TypedForm, KeepsAStoredTextLongerThanItsEditWhenItIsUntouched) {
    Eeqt* e1 = AddEqt("E1", 0);
    e1->eqtText3 = "123456789012";
    e1->eqtText4 = "Paris";
    e1->eqtText5 = "Zone";
    e1->eqtText6 = "Nord";
    // The flag must be 1 here, or the third and fourth parameters would load as "0" and "Zone"
    // would not survive the store.
    e1->niv2_3 = 1;
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    EXPECT_STREQ("Par", form.record.openweb_param2Val);
    std::strcpy(form.record.openweb_param4Val, "Sud");
    form.StoreToNode();
    EXPECT_STREQ("123456789012", e1->eqtText3.c_str());
    EXPECT_STREQ("Paris", e1->eqtText4.c_str());
    EXPECT_STREQ("Zone", e1->eqtText5.c_str());
    EXPECT_STREQ("Sud", e1->eqtText6.c_str());
    // A shorter text typed over the cut one is the user's.
    std::strcpy(form.record.openweb_param2Val, "Pa");
    // No reload happens between the two stores. "Pa" is still a beginning of "Paris", but it
    // differs from the "Par" that was loaded, so it counts as a change and replaces the whole
    // text.
    form.StoreToNode();
    EXPECT_STREQ("Pa", e1->eqtText4.c_str());
}

// Round trip: record to node, node to text line, line to a fresh Eeqt, and back through the node
// into an emptied record. Each step must keep all six sub-fields.
TEST_F(TypedForm, TheColumnKeepsEverySubFieldThroughSaveAndReload) {
    Eeqt* e1 = AddEqt("E1", 0);
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    // The values sit at the edge of what is accepted: spaces, a dash, a dot, a semicolon, an empty
    // fourth parameter and 65535, the largest word.
    SetField(form.record.openweb_param1Val, "A1 b-2.");
    SetField(form.record.openweb_param2Val, "x y");
    form.record.openweb_bExpansion = 1;
    SetField(form.record.openweb_param3Val, "3;");
    SetField(form.record.openweb_param4Val, "");
    form.record.openweb_to_pres = 65535;
    SetField(form.eqtName, "E1");
    ASSERT_EQ(1, form.CheckProtocolFields());
    form.StoreToNode();
    char line[4096];
    ASSERT_TRUE(FormatEqtLine(0, env->cardCode, *net, *e1, line, sizeof line));
    SCOPED_TRACE(line);
    // The six sub-fields share one comma-delimited column and are split by '#': first, second,
    // expansion flag, third, fourth, time-out. The empty fourth gives "##". A comma or '#' inside
    // a parameter would therefore move everything after it.
    EXPECT_NE(nullptr, std::strstr(line, ",A1 b-2.#x y#1#3;##65535,"));
    Eeqt back;
    ReadEqtLevelFlag(line, back);
    ReadEqtColumns(line, back);
    ParseEqtLine(line, env->cardCode, *net, back);
    // InitRecord() loads from e1, so the values read back from the line are copied there first.
    e1->eqtText3 = back.eqtText3;
    e1->eqtText4 = back.eqtText4;
    e1->eqtText5 = back.eqtText5;
    e1->eqtText6 = back.eqtText6;
    e1->niv2_3 = back.niv2_3;
    e1->niv2_4 = back.niv2_4;
    const EqtRecord stored = form.record;
    // The record is emptied after its copy is taken, so that the comparisons below see what
    // InitRecord() loaded and not leftovers of the first half.
    form.record = {};
    form.InitRecord();
    EXPECT_STREQ(stored.openweb_param1Val, form.record.openweb_param1Val);
    EXPECT_STREQ(stored.openweb_param2Val, form.record.openweb_param2Val);
    EXPECT_EQ(1, form.record.openweb_bExpansion);
    EXPECT_STREQ(stored.openweb_param3Val, form.record.openweb_param3Val);
    EXPECT_STREQ("", form.record.openweb_param4Val);
    EXPECT_EQ(65535, form.record.openweb_to_pres);
    // The other columns of the line were not shifted.
    EXPECT_STREQ("E1", back.eqtName.text);
}

} // namespace
} // namespace equipmentforms
