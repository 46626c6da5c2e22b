// The equipment store and load: round trips for each form's variant, the
// level texts against the form's own words, and the COMM.DAT line of a stored
// equipment saved and read back.
#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/levelparams.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;

// E1 of a network of `protocol`, opened in the form for a modification, with
// words the store must or must not overwrite.
class StoreTest : public EqtFormTest {
protected:
    FBASE_EQT& Prepare(const char* protocol) {
        AddNetwork("N1", protocol);
        e1 = AddEqt("E1", 3);
        e1->deltaTS = 99;
        e1->niv1_3 = 33;
        FBASE_EQT& form = *Form();
        form.editMode = 1;
        form.InitRecord();
        return form;
    }
    // Stores the record, then loads it into an emptied record.
    void RoundTrip(FBASE_EQT& form) {
        form.StoreToNode();
        form.record = {};
        form.record.deltaTS = -1;
        form.LoadFromNode();
    }
    Eeqt* e1 = nullptr;
};

TEST_F(StoreTest, TheBaseStoresTheSecondDelayAndSixtyTimesTheDelta) {
    FBASE_EQT& form = Prepare("Blank");
    form.record.todrsec = 1;
    form.record.deltaTS = 2;
    form.record.tosec = 3;
    RoundTrip(form);
    EXPECT_EQ(20, e1->todrTicks);
    EXPECT_EQ(120, e1->deltaTS);
    EXPECT_EQ(60, e1->timeoutTicks);
    EXPECT_EQ(1, form.record.todrsec);
    EXPECT_EQ(2, form.record.deltaTS);
    EXPECT_EQ(3, form.record.tosec);
}

TEST_F(StoreTest, EmptyLevelTextsLeaveTheirWordsAndTheRadixIsTheContexts) {
    FBASE_EQT& form = Prepare("Blank");
    std::strcpy(form.levelParams.niv1_2, "1f");
    form.levelParams.niv1_3[0] = '\0';
    context->radix = kRadixHexadecimal;
    form.StoreToNode();
    EXPECT_EQ(31, e1->niv1_2);
    EXPECT_EQ(33, e1->niv1_3);
    // Loaded back in decimal.
    form.LoadLevelParams();
    EXPECT_STREQ("31", form.levelParams.niv1_2);
    EXPECT_EQ(kRadixDecimal, context->radix);
}

TEST_F(StoreTest, On214TheSecondDelayGoesToSpecifiqAndTheBridgeWinsOverTheLevelTexts) {
    FBASE_EQT& form = Prepare("UNITE");
    form.record.todrsec = 1;
    form.record.bridge = 1;
    form.record.adrbridge = 7;
    std::strcpy(form.levelParams.specifiq, "3");
    std::strcpy(form.levelParams.paraspe, "5");
    std::strcpy(form.levelParams.routage, "9");
    RoundTrip(form);
    EXPECT_EQ(0, e1->todrTicks);
    EXPECT_EQ(20, e1->specifiq);
    EXPECT_EQ(1, e1->paraspe);
    EXPECT_EQ(7, e1->routage);
    EXPECT_EQ(1, form.record.todrsec);
    EXPECT_EQ(1, form.record.bridge);
    EXPECT_EQ(7, form.record.adrbridge);
}

TEST_F(StoreTest, On218TheSecondDelayIsNeverStoredAsTodrTicks) {
    FBASE_EQT& form = Prepare("FENMEM");
    e1->todrTicks = 40;
    form.record.todrsec = 1;
    form.StoreToNode();
    EXPECT_EQ(0, e1->todrTicks);
    EXPECT_EQ(20, e1->specifiq);
}

TEST_F(StoreTest, On259TheAddressIsAdrEqtComAndTheSecondNumberWinsInNiv2_1) {
    FBASE_EQT& form = Prepare("SURVEILLE");
    EXPECT_EQ(3, form.record.adr_eqt_com);
    form.record.adr_eqt_com = 17;
    form.record.adresse = 12;
    form.record.todrsec = 1;
    form.record.deltaTS = 5;
    std::strcpy(form.levelParams.niv2_1, "99");
    RoundTrip(form);
    EXPECT_EQ(17, e1->adresse);
    EXPECT_EQ(12, e1->niv2_1);
    EXPECT_EQ(20, e1->todrTicks);
    // The delta is neither stored nor loaded.
    EXPECT_EQ(99, e1->deltaTS);
    EXPECT_EQ(-1, form.record.deltaTS);
    EXPECT_EQ(17, form.record.adr_eqt_com);
    EXPECT_EQ(12, form.record.adresse);
}

TEST_F(StoreTest, On231TheAddressIsTcpip1AndTcpip4WinsInNiv1_1) {
    FBASE_EQT& form = Prepare("OCTAL");
    EXPECT_EQ(3, form.record.tcpip_1);
    form.record.tcpip_1 = 17;
    form.record.tcpip_4 = 3;
    form.record.adresse = 44;
    std::strcpy(form.levelParams.niv1_1, "8");
    RoundTrip(form);
    EXPECT_EQ(17, e1->adresse);
    EXPECT_EQ(3, e1->niv1_1);
    EXPECT_EQ(17, form.record.tcpip_1);
    EXPECT_EQ(3, form.record.tcpip_4);
}

// A new equipment with a specific text and a comment holding a quote, applied
// through the dialog on the two text protocols, saved as its COMM.DAT line and
// read back: every column comes back.
class SavedLines : public StoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedLines, ReloadWithEveryColumn) {
    Eres* net = AddNetwork("N1", GetParam());
    Open(0, [](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E9"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("adresse", "12"));
        EXPECT_TRUE(u.type("todrsec", "2"));
        EXPECT_TRUE(u.type("Spec_Att", "1#ab#3"));
        EXPECT_TRUE(u.type("Eqt_Comment", "dit \"haut\", puis bas"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(std::vector<std::string>{}, Errors());
    Eeqt* eqt = dynamic_cast<Eeqt*>(Tree().Get("ENV.N1.E9"));
    ASSERT_NE(nullptr, eqt);
    EXPECT_STREQ("1#ab#3", eqt->textParam);
    char line[4096];
    ASSERT_TRUE(FormatEqtLine(0, env->cardCode, *net, *eqt, line, sizeof line));
    SCOPED_TRACE(line);
    Eeqt back;
    ReadEqtLevelFlag(line, back);
    ReadEqtColumns(line, back);
    ParseEqtLine(line, env->cardCode, *net, back);
    EXPECT_STREQ("E9", back.eqtName.text);
    EXPECT_STREQ("Capteur", back.eqtTypeName.text);
    EXPECT_EQ(2, back.eqtType);
    EXPECT_EQ(12, back.adresse);
    EXPECT_EQ(40, back.todrTicks);
    EXPECT_EQ(20, back.timeoutTicks);
    EXPECT_EQ(1, back.activeqt);
    EXPECT_EQ(0, back.eqt_virtuel);
    EXPECT_STREQ("1#ab#3", back.textParam);
    EXPECT_STREQ("dit 'haut', puis bas", back.comment);
    EXPECT_EQ(0, back.deltaTS);
}

INSTANTIATE_TEST_SUITE_P(Equipment, SavedLines, ::testing::Values("Blank", "bLaNkNg"),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

} // namespace
} // namespace equipmentforms
