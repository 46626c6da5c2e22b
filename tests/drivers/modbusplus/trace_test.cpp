// The driver's trace line, built into this test from the driver's own sources.
#include <string>

#include <gtest/gtest.h>

#include "drivers/modbusplus/driver.h"
#include "host/mx32/testing.h"
#include "tests/case_names.h"

namespace {

struct MarkCase {
    uint32_t category;
    const char* line;
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "category", c.category, "line", c.line);
}

class TraceEqtTest : public ::testing::TestWithParam<MarkCase> {
protected:
    mx32::testing::Harness harness_;
};

TEST_P(TraceEqtTest, PrefixesTheNumberAndTheCategorysMark) {
    mbp::trace_eqt(GetParam().category, "50% of %s done", -2);
    auto traces = mx32::testing::TracesWithCategory();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].first, GetParam().category);
    EXPECT_EQ(traces[0].second, GetParam().line);
    EXPECT_EQ(mx32::testing::Calls()[0].args[0], 0x10000);
}

INSTANTIATE_TEST_SUITE_P(Marks, TraceEqtTest,
                         ::testing::Values(MarkCase{1, "Eqt -2 ***: 50% of %s done "},
                                           MarkCase{2, "Eqt -2  ++: 50% of %s done "},
                                           MarkCase{4, "Eqt -2    +: 50% of %s done "},
                                           MarkCase{8, "Eqt -2       : 50% of %s done "},
                                           MarkCase{0x10000, "Eqt -2 ***TS: 50% of %s done "},
                                           MarkCase{0x20000, "Eqt -2  ++TS: 50% of %s done "},
                                           MarkCase{0x40000, "Eqt -2    +TS: 50% of %s done "},
                                           MarkCase{0x80000, "Eqt -2       TS: 50% of %s done "},
                                           MarkCase{16, "Eqt -2 "}, MarkCase{3, "Eqt -2 "}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.category, c.line);
                         });

TEST(TraceEqt, MinusOneWithoutCurrentEquipmentPrintsZero) {
    mx32::testing::Harness harness;
    mbp::driverState.haveEqt = false;
    mbp::trace_eqt(2, "x", -1);
    EXPECT_EQ(mx32::testing::Traces().at(0), "Eqt  0  ++: x ");
}

} // namespace
