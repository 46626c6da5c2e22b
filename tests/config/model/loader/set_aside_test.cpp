// What a load sets aside, for the next save to keep: every line that holds
// text and builds no element, refused or skipped for whatever reason, counted
// line by line (a line set aside takes its children with it); a file whose
// lines build nothing is set aside whole. The load itself stays as it is.
#include <string>

#include "config/model/loader/commdat_loader.h"
#include "tests/case_names.h"
#include "tests/config/edited_text.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using qxtest::Replaced;

struct SetAsideCase {
    const char* name;
    std::string from, to; // the change made to the example project
    int lines;            // the lines no save would write
    bool project;         // the file builds nothing
    size_t boxes;         // the boxes the load shows, as it did before
};

void PrintTo(const SetAsideCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "lines", c.lines, "project", c.project);
}

class SetAsideTest : public ProjectFixture, public ::testing::WithParamInterface<SetAsideCase> {};

TEST_P(SetAsideTest, CountsEveryLineThatBuildsNothing) {
    const SetAsideCase& c = GetParam();
    const std::string example = ExampleCommDat();
    Start(c.from.empty() ? example + c.to : Replaced(example, c.from, c.to));
    EXPECT_EQ(c.lines, LastLoadRefusals().lines);
    EXPECT_EQ(c.project, LastLoadRefusals().project);
    EXPECT_TRUE(LastLoadRefusals().kept.empty());
    EXPECT_EQ(c.boxes, Channel("box").size()) << ::testing::PrintToString(Channel("box"));
}

const char* kTcp1 = "NETWORK,0,2,TCP1,263,";
const char* kSuperv = "EQT,0,2,3,SUPERV,";

INSTANTIATE_TEST_SUITE_P(
    Lines, SetAsideTest,
    ::testing::Values(
        SetAsideCase{"NothingSetAside", "", "", 0, false, 0},
        SetAsideCase{"TheWritersVersionLineAndBlankLines", "", "VERSION,1,0\r\n\r\n", 0, false, 0},
        SetAsideCase{"AnotherVersionLine", "", "VERSION,2,0\r\n", 1, false, 0},
        // The network, its equipment and both its frames.
        SetAsideCase{"AProtocolTheCardLacks", kTcp1, "NETWORK,0,2,TCP1,999,", 4, false, 1},
        SetAsideCase{"LettersInTheProtocolColumn", kTcp1, "NETWORK,0,2,TCP1,TCP,", 4, false, 0},
        SetAsideCase{"ALoneSignInTheProtocolColumn", kTcp1, "NETWORK,0,2,TCP1,-,", 4, false, 0},
        SetAsideCase{"AnEquipmentOfNoNetwork", kSuperv, "EQT,0,7,3,SUPERV,", 3, false, 0},
        SetAsideCase{"AFrameWhoseEquipmentChanged", "FRAME,0,2,3,6,ALARMES",
                     "FRAME,0,2,9,6,ALARMES", 1, false, 0},
        SetAsideCase{"ASecondBoardLine", "", "BOARD,0,2,40,0,0,0,0,,,0,0,\"\"\r\n", 1, false, 0},
        SetAsideCase{"ALowercaseKeyword", "FRAME,0,2,3,7,", "frame,0,2,3,7,", 1, false, 0},
        SetAsideCase{"AnUnknownKeyword", "", "WIDGET,1,2\r\n", 1, false, 0},
        // A refused network or equipment line takes its children with it.
        SetAsideCase{"ARefusedNetwork", ",JBUS1,", ",JB#US1,", 7, false, 0},
        SetAsideCase{"ARefusedEquipment", ",AUTO1,", ",AU.TO1,", 4, false, 0},
        // Nothing built: the whole file is set aside.
        SetAsideCase{"CardCodeZero", "BOARD,0,1,40,", "BOARD,0,1,0,", 16, true, 0},
        SetAsideCase{"ACardTheDefinitionsLack", "BOARD,0,1,40,", "BOARD,0,1,77,", 16, true, 1},
        SetAsideCase{"AMisspelledNetworkKeyword", "NETWORK,0,0,JBUS1", "NETWORX,0,0,JBUS1", 7,
                     false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using SetAsideWholeTest = ProjectFixture;

// A board line alone builds nothing either.
TEST_F(SetAsideWholeTest, ABoardLineAloneIsSetAsideWhole) {
    Start(Dat({kBoardLine}));
    EXPECT_EQ(1, LastLoadRefusals().lines);
    EXPECT_TRUE(LastLoadRefusals().project);
}

// An empty file is a new project's: nothing is set aside.
TEST_F(SetAsideWholeTest, AnEmptyFileSetsNothingAside) {
    Start("");
    EXPECT_EQ(0, LastLoadRefusals().lines);
    EXPECT_FALSE(LastLoadRefusals().project);
}

} // namespace
