// The traffic-rate meter over the host clock: baseline, the more-than-a-second
// rule, and counters and clocks that wrap at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/model/tree/elements.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

struct Reading {
    uint32_t advance; // milliseconds the clock moves before the reading
    uint32_t count;
    float rate; // the rate the reading answers
};

struct MeterCase {
    std::string name;
    uint32_t startTicks;
    std::vector<Reading> readings;
};

void PrintTo(const MeterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "startTicks", c.startTicks, "readings", c.readings);
}

class RateMeterTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P(RateMeterTest, AnswersTheRateOfEachReading) {
    const MeterCase& c = GetParam();
    plat::testing::ManualClock clock(c.startTicks);
    plat::testing::ScopedClock scoped(clock);
    RateMeter meter;
    for (size_t i = 0; i < c.readings.size(); ++i) {
        const Reading& r = c.readings[i];
        clock.Advance(r.advance);
        EXPECT_FLOAT_EQ(meter.Update(r.count), r.rate) << "reading " << i;
        EXPECT_FLOAT_EQ(meter.rate, r.rate) << "reading " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, RateMeterTest,
    ::testing::Values(
        // The first reading is the baseline; readings within the next second keep it.
        MeterCase{"FirstReadingIsTheBaseline",
                  5000,
                  {{0, 100, 0.0f}, {500, 600, 0.0f}, {501, 1100, 1000.0f * 1000.0f / 1001.0f}}},
        // Exactly 1000 ms is not enough; the next move covers both seconds.
        MeterCase{"ExactlyOneSecondMovesNothing",
                  5000,
                  {{0, 0, 0.0f}, {1000, 500, 0.0f}, {1000, 2000, 1000.0f}}},
        MeterCase{"MoreThanOneSecondMoves", 5000, {{0, 0, 0.0f}, {1001, 1001, 1000.0f}}},
        // After a move the next second starts from the new baseline.
        MeterCase{
            "TheRateStaysUntilTheNextMove",
            5000,
            {{0, 0, 0.0f}, {2000, 4000, 2000.0f}, {600, 9000, 2000.0f}, {600, 5200, 1000.0f}}},
        MeterCase{
            "CounterWrapCountsTheDifference", 5000, {{0, 4294967290u, 0.0f}, {2000, 10, 8.0f}}},
        MeterCase{
            "ClockWrapCountsTheElapsedTime", 4294966784u, {{0, 0, 0.0f}, {2000, 4000, 2000.0f}}},
        // A clock that reads 0 at the first reading still has its baseline.
        MeterCase{"ClockReadingZeroIsABaseline", 0, {{0, 0, 0.0f}, {1500, 3000, 2000.0f}}}),
    [](const ::testing::TestParamInfo<MeterCase>& info) { return info.param.name; });

} // namespace
