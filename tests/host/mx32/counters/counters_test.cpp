// The counter calls answer by level and full name, and fill the record only on
// success.
#include <gtest/gtest.h>

#include "host/mx32/counters.h"
#include "host/mx32/testing_counters.h"

namespace {

// The counter store outlives a single test, so it is emptied on both sides: leftovers cannot
// answer here, and nothing set here reaches a later test.
class CountersTest : public ::testing::Test {
protected:
    void SetUp() override { mx32::testing::ClearCounters(); }
    void TearDown() override { mx32::testing::ClearCounters(); }
};

// The three names extend one another and the nine stored words all differ, so an answer taken from
// the wrong level shows up as a wrong number.
TEST_F(CountersTest, EachLevelAnswersItsOwnNames) {
    mx32::testing::SetCounters(1, "1.NET", 0, {1, 2, 3});
    mx32::testing::SetCounters(2, "1.NET.EQ", 0, {4, 5, 6});
    mx32::testing::SetCounters(3, "1.NET.EQ.F", 0, {7, 8, 9});
    l_ReadWriteAudit c{};
    ASSERT_EQ(0, MxGetNetworkCounters("1.NET", &c));
    EXPECT_EQ(2u, c.words[1]);
    EXPECT_EQ(3u, c.words[2]);
    ASSERT_EQ(0, MxGetEquipmentCounters("1.NET.EQ", &c));
    EXPECT_EQ(5u, c.words[1]);
    ASSERT_EQ(0, MxGetFrameCounters("1.NET.EQ.F", &c));
    EXPECT_EQ(9u, c.words[2]);
    // A name of another level is unknown here.
    EXPECT_EQ(kMxNoCounters, MxGetEquipmentCounters("1.NET", &c));
}

TEST_F(CountersTest, AFailureLeavesTheRecordAsItWas) {
    mx32::testing::SetCounters(1, "1.BAD", 7, {1, 2, 3});
    // These words differ from the stored 1, 2, 3, so a copy made despite the failure would be
    // seen.
    l_ReadWriteAudit c{{11, 12, 13}};
    EXPECT_EQ(7, MxGetNetworkCounters("1.BAD", &c));
    EXPECT_EQ(kMxNoCounters, MxGetNetworkCounters("1.NONE", &c));
    EXPECT_EQ(kMxNoCounters, MxGetNetworkCounters(nullptr, &c));
    // The stored status 7 is not given here: a null record is answered before it counts.
    EXPECT_EQ(kMxNoCounters, MxGetNetworkCounters("1.BAD", nullptr));
    EXPECT_EQ(11u, c.words[0]);
    EXPECT_EQ(12u, c.words[1]);
    EXPECT_EQ(13u, c.words[2]);
}

} // namespace
