// The default equipment form over a definition file with equipment types:
// the first allowed type of a new equipment, the once-per-network station
// type, and the questions of New and Close when only the level parameters
// changed.
#include <string>
#include <vector>

#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

class TypeRules : public EqtFormTest {};

TEST_F(TypeRules, ANewEquipmentTakesTheFirstType) {
    AddNetwork("N1", "Blank");
    Open(0, [](User& u) {
        EXPECT_EQ((Lines{"Station", "Automate", "Capteur"}), u.entries("idnomeqt"));
        EXPECT_EQ("Station", u.text("idnomeqt"));
        // The station type takes the network's station address, not editable.
        EXPECT_FALSE(u.enabled("adresse"));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{}, Boxes());
}

TEST_F(TypeRules, ANewEquipmentSkipsTheStationTypeWhenTheNetworkHasOne) {
    AddNetwork("N1", "Blank");
    AddEqt("ST", 5, kStation);
    Open(0, [](User& u) {
        EXPECT_EQ("Automate", u.text("idnomeqt"));
        EXPECT_TRUE(u.enabled("adresse"));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{}, Boxes());
}

TEST_F(TypeRules, ASecondStationTypeGives10132AndTheOldTypeComesBack) {
    AddNetwork("N1", "Blank");
    AddEqt("ST", 5, kStation);
    Eeqt* e2 = AddEqt("E2", 7, kAutomate);
    // The changed type makes the close ask.
    qxuiu::testing::QueueAnswers({true});
    Open(1, [&](User& u) {
        EXPECT_EQ("Automate", u.text("idnomeqt"));
        EXPECT_TRUE(u.pick("idnomeqt", "Station"));
        EXPECT_EQ("Automate", u.text("idnomeqt"));
        EXPECT_EQ(1, Form()->typeDef->Code());
        EXPECT_STREQ("Automate", Form()->typeName);
        // A type allowed again is taken.
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_EQ(2, Form()->typeDef->Code());
        EXPECT_TRUE(u.press(kClose));
    });
    Lines errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ("M10132", errors[0]);
    EXPECT_EQ(1, e2->eqtType);
}

TEST_F(TypeRules, TheStationItselfKeepsItsType) {
    AddNetwork("N1", "Blank");
    AddEqt("ST", 5, kStation);
    Open(1, [](User& u) {
        EXPECT_TRUE(u.pick("idnomeqt", "Station"));
        EXPECT_EQ("Station", u.text("idnomeqt"));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(Lines{}, Errors());
}

// The level-parameter dialog changes niv1_1 and nothing else.
void ChangeALevelParameter(User& u) {
    qxuiu::testing::expect("310", [](User& p) {
        EXPECT_TRUE(p.type("niv1_1", "9"));
        EXPECT_TRUE(p.enter());
    });
    EXPECT_TRUE(u.press(kParams));
}

TEST_F(TypeRules, NewAsksWhenOnlyTheLevelParametersChanged) {
    AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    // No to the new element's question, yes to the close's.
    qxuiu::testing::QueueAnswers({false, true});
    Open(1, [](User& u) {
        ChangeALevelParameter(u);
        EXPECT_TRUE(u.press(kNew));
        // Refused: the equipment stays in the form.
        EXPECT_EQ("E1", u.text("idnomuser"));
        EXPECT_TRUE(u.press(kClose));
    });
    Lines boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(std::string::npos, boxes[0].find("M7120")) << boxes[0];
}

TEST_F(TypeRules, CloseAsksWhenOnlyTheLevelParametersChanged) {
    AddNetwork("N1", "Blank");
    AddEqt("E1", 3);
    qxuiu::testing::QueueAnswers({true});
    Open(1, [](User& u) {
        ChangeALevelParameter(u);
        EXPECT_TRUE(u.press(kClose));
    });
    Lines boxes = Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("M7124")) << boxes[0];
}

} // namespace
} // namespace equipmentforms
