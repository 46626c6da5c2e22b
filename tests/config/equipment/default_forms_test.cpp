// The four default equipment forms on B303: what each shows, and the checks
// of FEQT6, FEQT8 and FEQT12 with their resets; the specific text refused
// where it would break its COMM.DAT column.
#include <cstring>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Checks what the default equipment forms show and refuse; the protocol given to AddNetwork
// decides which form class comes up. Some tests open the form with a scripted user and look at its
// controls. Others skip the window: they set editMode and the current equipment, call InitRecord
// to load the record, write the values under test into it, call Validate and compare the journal's
// errors and the record. That order matters, since InitRecord fills the record again and would
// wipe values written earlier. In the case tables a message of 0 stands for an accepted value.
struct ShowCase {
    const char* name;
    const char* protocol;
    bool specAtt;
    bool connection;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "specAtt", c.specAtt,
                        "connection", c.connection);
}

class DefaultFormShows : public EqtFormTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(DefaultFormShows, TheSpecificTextOnTheBlankProtocolsOnly) {
    const ShowCase& c = GetParam();
    AddNetwork("N1", c.protocol);
    AddEqt("E1", 3);
    Open(1, [&](User& u) {
        EXPECT_STREQ("FEQT", Form()->ClassName());
        EXPECT_EQ(c.specAtt, u.visible("Spec_Att"));
        EXPECT_EQ(c.specAtt, u.visible("ft8"));
        EXPECT_EQ(c.connection, u.groupActive("connexion"));
        EXPECT_TRUE(u.visible("adresse"));
        EXPECT_TRUE(u.visible("ft9"));
        // Controls the other forms use, such as the second address of FEQT6, the bridge box of
        // FEQT8 and the tcpip edits of FEQT12. They must stay hidden on the plain form, whatever
        // the protocol of the case.
        for (const char* hidden : {"adr_eqt_com", "ft11", "bridge", "adrbridge", "ft12", "tcpip_1",
                                   "tcpip_2", "tcpip_3", "tcpip_4", "ft10"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        EXPECT_TRUE(u.press(kClose));
    });
}

// "bLaNkNg" shows that the protocol's case does not matter, and "BLANKS" that the whole name must
// match, not just its beginning.
INSTANTIATE_TEST_SUITE_P(
    Equipment, DefaultFormShows,
    ::testing::Values(ShowCase{"Blank", "Blank", true, true},
                      ShowCase{"BlankNgInMixedCase", "bLaNkNg", true, true},
                      ShowCase{"AnotherName", "BLANKS", false, true},
                      ShowCase{"OneEquipmentProtocolSwitchesTheGroupOff", "UNIQUE", false, false}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

struct TextCase {
    const char* name;
    const char* protocol;
    const char* text;
    bool refused;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "text", c.text, "refused",
                        c.refused);
}

class SpecificTexts : public EqtFormTest, public ::testing::WithParamInterface<TextCase> {};

// Writes the text straight into the record, so control characters reach Validate without passing
// through an edit. The copy has no length check: a new case must fit Spec_Att with its terminator.
TEST_P(SpecificTexts, ThatWouldBreakTheColumnAreRefused) {
    const TextCase& c = GetParam();
    AddNetwork("N1", c.protocol);
    AddEqt("E1", 3);
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    std::strcpy(form.record.Spec_Att, c.text);
    EXPECT_EQ(c.refused ? 0 : 1, form.Validate(0));
    EXPECT_EQ(c.refused ? Lines{"M90100"} : Lines{}, Errors());
}

// The literal "1\x7F" "2" is split because a hex escape takes every hex digit that follows;
// joined, the 2 would become part of the character. "1#2#3" passes, so it is the quote that has
// "\"1#2" refused, and "BLANKS" accepts the comma because it does not store the text.
INSTANTIATE_TEST_SUITE_P(
    Equipment, SpecificTexts,
    ::testing::Values(TextCase{"CommaOn10", "Blank", "1,2", true},
                      TextCase{"CarriageReturnOn10", "Blank", "1\r2", true},
                      TextCase{"LineFeedOn13", "bLaNkNg", "1\n2", true},
                      TextCase{"QuoteOn13", "bLaNkNg", "\"1#2", true},
                      TextCase{"TabOn10", "Blank", "1\t2", true},
                      TextCase{"ControlOn13", "bLaNkNg", "1\x7F" "2", true},
                      TextCase{"HashesStay", "Blank", "1#2#3", false},
                      TextCase{"NotStoredOnOtherProtocols", "BLANKS", "1,2", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A load in modify mode starts from a zeroed record: what the previous
// element left in a field this one does not set is not carried over.
TEST_F(EqtFormTest, AModifyLoadCarriesNothingOverFromThePreviousRecord) {
    AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    const EqtRecord clean = form.record;
    // Fills the record with a byte other than zero, so anything the second load fails to clear
    // shows up as a difference. The comparison covers all bytes, including those after the end of
    // a text.
    std::memset(&form.record, 0x5A, sizeof form.record);
    form.editMode = 1;
    form.InitRecord();
    EXPECT_EQ(0, std::memcmp(&clean, &form.record, sizeof clean));
}

// --- FEQT6 ---

TEST_F(EqtFormTest, Feqt6ShowsItsAddressHidesTheTimeOutAndSharesAddresses) {
    AddNetwork("N1", "SURVEILLE");
    AddEqt("E1", 5);
    // AddEqt left E1 current; the new form must start without an equipment to load from.
    context->cfgcom->curEqt = nullptr;
    Open(0, [&](User& u) {
        EXPECT_STREQ("FEQT6", Form()->ClassName());
        EXPECT_TRUE(u.visible("adr_eqt_com"));
        EXPECT_TRUE(u.visible("ft11"));
        for (const char* hidden : {"tomin", "tosec", "toms", "ft13", "ft14", "ft15", "ft16"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // This form crosses its two numbers: adr_eqt_com goes to the element's adresse, and the
        // edit named adresse goes to niv2_1. So 5 and 63 here end up as adresse 5 and niv2_1 63.
        // E1 already has address 5, which this form allows.
        EXPECT_TRUE(u.type("adr_eqt_com", "5"));
        EXPECT_TRUE(u.type("adresse", "63"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E2 cree\""}), Boxes());
    Eeqt* e2 = dynamic_cast<Eeqt*>(Tree().Get("ENV.N1.E2"));
    ASSERT_NE(nullptr, e2);
    EXPECT_EQ(5, e2->adresse);
    EXPECT_EQ(63, e2->niv2_1);
}

struct NumberCase {
    const char* name;
    // Wider than the 16-bit word of the element, so that a case can hold a value such as 65548.
    int32_t value;
    int message;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "value", c.value, "message", c.message);
}

class Feqt6Numbers : public EqtFormTest, public ::testing::WithParamInterface<NumberCase> {};

// Runs each number through a modification and a creation, because a refusal resets the field from
// a different source in each: niv2_1 of the element, here 7, or the default of 1.
TEST_P(Feqt6Numbers, RefuseAndResetFromNiv2_1) {
    const NumberCase& c = GetParam();
    for (bool modify : {false, true}) {
        SCOPED_TRACE(modify ? "modify" : "new");
        // Gives the second pass a fresh tree and journal. The calls stay paired, since GoogleTest
        // has already run SetUp once and runs the last TearDown itself.
        TearDown();
        SetUp();
        AddNetwork("N1", "SURVEILLE");
        Eeqt* e1 = AddEqt("E1", 5);
        e1->niv2_1 = 7;
        FBASE_EQT& form = *Form();
        form.editMode = modify ? 1 : 0;
        context->cfgcom->curEqt = modify ? e1 : nullptr;
        form.InitRecord();
        // A modification gets its name, type and address from E1 through InitRecord. A new record
        // has to be given them here, so that the number under test is the only thing left to
        // refuse.
        if (!modify) {
            std::strcpy(form.eqtName, "E2");
            ReadDefinitionRecord(kAutomate, *form.typeDef);
            std::strcpy(form.typeName, "Automate");
            form.record.adr_eqt_com = 6;
        }
        form.record.adresse = c.value;
        journal::testing::Clear();
        EXPECT_EQ(c.message == 0 ? 1 : 0, form.Validate(0));
        EXPECT_EQ(c.message == 0 ? Lines{} : Lines{"M" + std::to_string(c.message)}, Errors());
        EXPECT_EQ(c.message == 0 ? c.value : (modify ? 7 : 1), form.record.adresse);
    }
}

// The accepted range is 1 to 255 without the multiples of 64. 0 and 256 are such multiples too but
// expect 10338, so the range is checked first. 65548 cut to 16 bits would be 12, a good value, so
// the check must see the full number.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt6Numbers,
    ::testing::Values(NumberCase{"N63", 63, 0}, NumberCase{"N65", 65, 0},
                      NumberCase{"N255", 255, 0}, NumberCase{"N0", 0, 10338},
                      NumberCase{"N256", 256, 10338}, NumberCase{"N64", 64, 10340},
                      NumberCase{"N128", 128, 10340}, NumberCase{"N192", 192, 10340},
                      NumberCase{"BeyondAWord", 65536 + 12, 10338}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// Here the address range applies to adr_eqt_com, and the reset takes the element's adresse, 5, not
// the 7 in niv2_1.
TEST_F(EqtFormTest, Feqt6ChecksItsAddressRangeOnAdrEqtCom) {
    AddNetwork("N1", "SURVEILLE");
    Eeqt* e1 = AddEqt("E1", 5);
    e1->niv2_1 = 7;
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    form.record.adr_eqt_com = 300;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10134"}, Errors());
    EXPECT_EQ(5, form.record.adr_eqt_com);
}

// --- FEQT8 ---

// In list order: E1 5 unbridged, E2 5 bridged by 7, E3 6 unbridged virtual,
// E4 7 bridged by 3 virtual, E5 9 unbridged, E6 10 bridged by 7.
class Feqt8Clashes : public EqtFormTest {
protected:
    void SetUp() override {
        EqtFormTest::SetUp();
        AddNetwork("N1", "UNITE");
        struct {
            const char* name;
            uint16_t address, bridged, bridge, isVirtual;
        } rows[] = {{"E1", 5, 0, 0, 0}, {"E2", 5, 1, 7, 0}, {"E3", 6, 0, 0, 1},
                    {"E4", 7, 1, 3, 1}, {"E5", 9, 0, 0, 0}, {"E6", 10, 1, 7, 0}};
        // The vector keeps the order of the rows, which ClashCase relies on: edited 0 is E1,
        // edited 1 is E2. The bridged flag is stored in paraspe and the bridge's address in
        // routage.
        for (const auto& r : rows) {
            Eeqt* e = AddEqt(r.name, r.address);
            e->paraspe = r.bridged;
            e->routage = r.bridge;
            e->eqt_virtuel = r.isVirtual;
            eqts.push_back(e);
        }
    }
    std::vector<Eeqt*> eqts;
};

struct ClashCase {
    const char* name;
    int edited; // index of the edited equipment, -1 for a new one
    int32_t address, bridged, bridge;
    int message;
};

void PrintTo(const ClashCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "edited", c.edited, "address", c.address, "bridged",
                        c.bridged, "bridge", c.bridge, "message", c.message);
}

class Feqt8Table : public Feqt8Clashes, public ::testing::WithParamInterface<ClashCase> {};

// Checks the duplicate search and what a refusal puts back: the edited element's own address and
// bridge address, or 0 for a new equipment.
TEST_P(Feqt8Table, RefuseDuplicatesAndResetBothFields) {
    const ClashCase& c = GetParam();
    FBASE_EQT& form = *Form();
    form.editMode = c.edited >= 0 ? 1 : 0;
    Eeqt* edited = c.edited >= 0 ? eqts[static_cast<size_t>(c.edited)] : nullptr;
    context->cfgcom->curEqt = edited;
    form.InitRecord();
    if (edited == nullptr) {
        std::strcpy(form.eqtName, "E9");
        ReadDefinitionRecord(kAutomate, *form.typeDef);
        std::strcpy(form.typeName, "Automate");
    }
    form.record.adresse = c.address;
    form.record.bridge = c.bridged;
    form.record.adrbridge = c.bridge;
    journal::testing::Clear();
    EXPECT_EQ(c.message == 0 ? 1 : 0, form.Validate(0));
    EXPECT_EQ(c.message == 0 ? Lines{} : Lines{"M" + std::to_string(c.message)}, Errors());
    if (c.message == 0)
        return;
    // The bridge-address refusal resets that field alone.
    if (c.message != 10380) {
        EXPECT_EQ(edited ? edited->adresse : 0, form.record.adresse);
    }
    EXPECT_EQ(edited ? edited->routage : 0, form.record.adrbridge);
}

// An unbridged address clashes only with an unbridged, non-virtual equipment: 10 passes beside the
// bridged E6, and 6 beside the virtual E3. A bridged one clashes when address and bridge are both
// equal, virtual or not: 7 by 3 meets E4, while 5 by 8 passes beside E2. The edited equipment is
// skipped without ending the search: E1 may keep 5, but moved to 9 it must still find E5 further
// down the list.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt8Table,
    ::testing::Values(ClashCase{"UnbridgedDuplicate", -1, 5, 0, 0, 10194},
                      ClashCase{"UnbridgedBesideABridgedOne", -1, 10, 0, 0, 0},
                      ClashCase{"UnbridgedIgnoresTheVirtual", -1, 6, 0, 0, 0},
                      ClashCase{"BridgedDuplicate", -1, 5, 1, 7, 10194},
                      ClashCase{"BridgedOtherBridge", -1, 5, 1, 8, 0},
                      ClashCase{"BridgedBesideAnUnbridgedOne", -1, 9, 1, 0, 0},
                      ClashCase{"BridgedCountsTheVirtual", -1, 7, 1, 3, 10194},
                      ClashCase{"SelfIsNoDuplicate", 0, 5, 0, 0, 0},
                      ClashCase{"UnbridgedDuplicateAfterTheEdited", 0, 9, 0, 0, 10194},
                      ClashCase{"BridgedDuplicateAfterTheEdited", 1, 10, 1, 7, 10194},
                      ClashCase{"BridgeAddressAbove255", 1, 5, 1, 256, 10380},
                      ClashCase{"BridgeAddressBelow0New", -1, 11, 1, -1, 10380}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

TEST_F(Feqt8Clashes, TheCaptionAndTheBridgeAddressFollowTheBridgeBox) {
    // E2 is the bridged equipment with bridge address 7, so the form opens with the box ticked and
    // that address shown.
    context->cfgcom->curEqt = eqts[1];
    // The untick changed the record: the close asks.
    qxuiu::testing::QueueAnswers({true});
    Open(1, [&](User& u) {
        EXPECT_STREQ("FEQT8", Form()->ClassName());
        EXPECT_EQ("M10360", u.text("ft4"));
        EXPECT_TRUE(u.visible("bridge"));
        EXPECT_FALSE(u.visible("adr_eqt_com"));
        EXPECT_FALSE(u.visible("tcpip_1"));
        EXPECT_TRUE(u.visible("adrbridge"));
        EXPECT_EQ("7", u.text("adrbridge"));
        EXPECT_TRUE(u.untick("bridge"));
        EXPECT_FALSE(u.visible("adrbridge"));
        EXPECT_FALSE(u.visible("ft12"));
        // Unticking clears the value as well as hiding the edit. Ticking again therefore shows 0;
        // the earlier 7 does not come back.
        EXPECT_EQ(0, Form()->record.adrbridge);
        EXPECT_TRUE(u.tick("bridge"));
        EXPECT_TRUE(u.visible("adrbridge"));
        EXPECT_EQ("0", u.text("adrbridge"));
        EXPECT_TRUE(u.close());
    });
}

// --- FEQT12 ---

struct OctalCase {
    const char* name;
    // Plain decimal integers whose digits must read as octal: 17 is typed as "17" and stored as
    // seventeen.
    int32_t address, number;
    int message;
};

void PrintTo(const OctalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "number", c.number, "message",
                        c.message);
}

class Feqt12Table : public EqtFormTest, public ::testing::WithParamInterface<OctalCase> {};

// A refusal here works differently from the other forms: the edit is emptied and focused, but the
// record keeps what was typed. With 18 and 1, tcpip_1 shows nothing while the record still holds
// 18. An accepted pair goes to adresse and niv1_1 of E2.
TEST_P(Feqt12Table, RefuseEmptyTheEditAndKeepTheValue) {
    const OctalCase& c = GetParam();
    AddNetwork("N1", "OCTAL");
    AddEqt("E1", 5)->niv1_1 = 2;
    AddEqt("E2", 6)->niv1_1 = 2;
    // E2, as the equipment added last, and so the one that mode 1 edits.
    Eeqt* e2 = context->cfgcom->curEqt;
    // A refused apply leaves changes for the close to ask about.
    if (c.message != 0)
        qxuiu::testing::QueueAnswers({true});
    Open(1, [&](User& u) {
        EXPECT_STREQ("FEQT12", Form()->ClassName());
        EXPECT_FALSE(u.visible("adresse"));
        EXPECT_TRUE(u.visible("ft9"));
        EXPECT_TRUE(u.visible("tcpip_1"));
        EXPECT_TRUE(u.visible("tcpip_4"));
        EXPECT_FALSE(u.visible("tcpip_2"));
        EXPECT_FALSE(u.visible("tcpip_3"));
        // Protocol 231 keeps no specific text: its edit and label are hidden.
        EXPECT_FALSE(u.visible("Spec_Att"));
        EXPECT_FALSE(u.visible("ft8"));
        EXPECT_TRUE(u.type("tcpip_1", std::to_string(c.address)));
        EXPECT_TRUE(u.type("tcpip_4", std::to_string(c.number)));
        EXPECT_TRUE(u.press(kApply));
        // Message 10570 concerns the address in tcpip_1; the other refusal in the table, 10572,
        // concerns the number in tcpip_4.
        const char* refused = c.message == 10570 ? "tcpip_1" : "tcpip_4";
        if (c.message != 0) {
            EXPECT_EQ("", u.text(refused));
            EXPECT_TRUE(u.focused(refused));
            EXPECT_EQ(c.address, Form()->record.tcpip_1);
            EXPECT_EQ(c.number, Form()->record.tcpip_4);
        }
        EXPECT_TRUE(u.close());
    });
    Lines errors = Errors();
    if (c.message == 0) {
        EXPECT_EQ(Lines{}, errors);
        EXPECT_EQ(c.address, e2->adresse);
        EXPECT_EQ(c.number, e2->niv1_1);
        return;
    }
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("M" + std::to_string(c.message), errors[0]);
}

// The address may have no digit above 7 and may not exceed 77: 18 and 78 fail on the 8, and 100 is
// too large although its digits are octal. The number runs from 1 to 8, so 8 passes there while 0
// and 9 are refused.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt12Table,
    ::testing::Values(OctalCase{"Address17", 17, 1, 0}, OctalCase{"Address77", 77, 8, 0},
                      OctalCase{"Address18", 18, 1, 10570}, OctalCase{"Address78", 78, 1, 10570},
                      OctalCase{"Address100", 100, 1, 10570}, OctalCase{"Number0", 17, 0, 10572},
                      OctalCase{"Number9", 17, 9, 10572}),
    [](const ::testing::TestParamInfo<OctalCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
