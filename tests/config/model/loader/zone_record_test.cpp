// The choice of a frame's zone-type record among those its equipment type
// lists for the frame's data type.
#include <string>

#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/model/loader/fixture.h"

namespace {

// Four word zone types, told apart by their maxAddresses: read-only W at any
// offset (1), W at offsets 0 to 99 (2), "M W" at any offset (3), and a record
// of another zone code (4).
const char* kZoneDefinitions = R"(
[card 32]
defName = Carte zones
defCode = 50
firstProtRecord = 33
protRecordCount = 1
firstTypeRecord = 13
typeRecordCount = 1

[protocol 33]
defName = ZONES
protKeyWord0 = 210
firstEqtTypeRecord = 34
eqtTypeRecordCount = 1

[eqttype 34]
defName = Type zones
defCode = 60
zoneTriples = 2 35 4

[zonetype 35]
prefix = W
zoneCode = 3
direction = 1
anyOffset = 1
maxAddresses = 1

[zonetype 36]
prefix = W
zoneCode = 3
direction = 3
firstAddress = 0
lastAddress = 99
baseOffset = 0
offsetStep = 1
anyOffset = 0
maxAddresses = 2

[zonetype 37]
prefix = M W
zoneCode = 3
direction = 3
anyOffset = 1
maxAddresses = 3

[zonetype 38]
prefix = W
zoneCode = 9
direction = 3
anyOffset = 1
maxAddresses = 4
)";

struct ZoneCase {
    const char* access;
    const char* kindName;
    int offset;
    int chosen; // maxAddresses of the record the frame holds
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "access", c.access, "kindName", c.kindName, "offset", c.offset,
                        "chosen", c.chosen);
}

class ZoneRecordTest : public ProjectFixture, public ::testing::WithParamInterface<ZoneCase> {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        std::string source;
        ASSERT_TRUE(plat::ReadWholeFile(Example("conflyn.txt"), source));
        defbuilder::Result r = defbuilder::Build(source + kZoneDefinitions);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("CONFLYN.DAT"),
                                       std::string(r.bytes.begin(), r.bytes.end())));
    }
};

TEST_P(ZoneRecordTest, TakesTheFirstRecordThatFitsOrKeepsTheLastRead) {
    const ZoneCase& c = GetParam();
    Start(Dat(
        {"BOARD,0,1,50,0,0,0,0,,,0,0,\"\"",
         "NETWORK,0,0,Z1,210,RS232,9600,8,EVEN,1,0,0,1,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1",
         "EQT,0,0,0,E1,60,Type zones,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0",
         std::string("FRAME,0,0,0,0,F,2,0,4,") + c.access + "," + std::to_string(c.offset) + "," +
             c.kindName + ",3,0,0,0,0,0,0#0#0#0#0,0,0,1,,,0,0,\"\""}));
    auto* frame = dynamic_cast<Etrame*>(Find("1.Z1.E1.F"));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(c.chosen, DecodeZoneType(frame->trameDefRecord).maxAddresses);
    EXPECT_TRUE(Channel("box").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, ZoneRecordTest,
    ::testing::Values(ZoneCase{"RW", "W", 50, 2},   // the read-only record fails the mask
                      ZoneCase{"R", "W", 500, 1},   // read only: the first record
                      ZoneCase{"W", "W", 50, 2},    // write only
                      ZoneCase{"RW", "W", 99, 2},   // the offset bound is inclusive
                      ZoneCase{"RW", "W", 150, 4},  // none fits: the last one read
                      ZoneCase{"RW", "MW", 500, 3}, // prefix equal once blanks are removed
                      ZoneCase{"RW", "WX", 50, 2}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.access, c.kindName, c.offset, c.chosen);
    }); // prefix begins the kind name

} // namespace
