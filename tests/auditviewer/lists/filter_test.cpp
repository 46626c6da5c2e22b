/*
 * Checks which trace payloads get past the masks, and the two helpers that read hex fields and
 * find the highest set bit. A table case sets the main mask and at most one further mask, adds one
 * line, and expects it on display, in the buffer and in the log, or in none of them. The fixture
 * resets the masks to all ones around a test, so a case changes just what it names.
 */
#include <gtest/gtest.h>

#include "auditviewer/listboxes.h"
#include "tests/auditviewer/lists/fixture.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

struct FilterCase {
    const char* label;
    const char* payload; // null: built from source and category
    uint32_t source;
    uint32_t category;
    uint32_t mainMask;
    int maskKind; // 0 none, 1 process, 2 driver, 3 user
    // Index within the chosen group. Process entries start at bit 0, driver entries at 16 and user
    // entries at 24, so source 0x80000000, bit 31, is user entry 7.
    int maskIndex;
    uint32_t mask;
    bool passes;
};

// GoogleTest finds this overload by its name and uses it to print a failing case by its fields.
void PrintTo(const FilterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "payload", c.payload, "source", c.source, "category",
                        c.category, "mainMask", c.mainMask, "maskKind", c.maskKind, "maskIndex",
                        c.maskIndex, "mask", c.mask, "passes", c.passes);
}

class TraceFilter : public testing::ViewerFiles,
                    public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TraceFilter, PassesOrDropsTheLine) {
    const FilterCase& c = GetParam();
    Masks().main = c.mainMask;
    if (c.maskKind == 1)
        Masks().process[c.maskIndex] = c.mask;
    if (c.maskKind == 2)
        Masks().driver[c.maskIndex] = c.mask;
    if (c.maskKind == 3)
        Masks().user[c.maskIndex] = c.mask;
    std::string text =
        c.payload ? c.payload : testing::Payload(c.source, c.category, "the text\r\n");
    {
        CListTraceBox list;
        list.CreateWindow();
        list.AddTraceLine(text.data());
        EXPECT_EQ(list.GetCount(), c.passes ? 1 : 0);
        EXPECT_EQ(list.bufferedLength, c.passes ? static_cast<int>(text.size()) : 0);
    }
    // Read after the block, because the buffered line reaches the file when the list is destroyed.
    EXPECT_EQ(Log("MxAudit.TRC").size(), c.passes ? text.size() : 0u) << "logged only if passed";
}

constexpr uint32_t kAll = 0xFFFFFFFF;

// The source is first cut down by the main mask, and the category is then tested against the mask
// of the highest bit left. Source 0x8001 shows the exception: with bits 15 and 0 both left the
// line passes untested, but a main mask of 0x8000 leaves one bit and process entry 15 decides. In
// the driver range 0x30000 is still tested, by entry 1 for bit 17. In a short payload a missing
// category reads as 0 and matches no mask, while the cut "0001" reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceFilter,
    ::testing::Values(
        FilterCase{"SourceZero", nullptr, 0, kAll, kAll, 0, 0, 0, false},
        FilterCase{"SourceNotInMainMask", nullptr, 0x2, kAll, ~0x2u, 0, 0, 0, false},
        FilterCase{"ProcessCategoryOn", nullptr, 0x4, 0x10, kAll, 1, 2, 0x10, true},
        FilterCase{"ProcessCategoryOff", nullptr, 0x4, 0x10, kAll, 1, 2, ~0x10u, false},
        FilterCase{"DriverBit1On", nullptr, 0x10000, 2, 0x10000, 2, 0, 2, true},
        FilterCase{"DriverBit1Off", nullptr, 0x10000, 2, 0x10000, 2, 0, ~2u, false},
        FilterCase{"UserEighth", nullptr, 0x80000000, 1, kAll, 3, 7, 0, false},
        FilterCase{"TwoProcessBitsPassUntested", nullptr, 0x8001, 1, kAll, 1, 15, 0, true},
        FilterCase{"OnlyBit15OfTheTwo", nullptr, 0x8001, 1, 0x8000, 1, 15, 0, false},
        FilterCase{"OnlyBit0OfTheTwo", nullptr, 0x8001, 1, 0x1, 1, 0, 0, false},
        FilterCase{"OnlyBit0OfTheTwoPassing", nullptr, 0x8001, 1, 0x1, 1, 0, 1, true},
        FilterCase{"UserAndProcessBitPassUntested", nullptr, 0x80000001, 1, kAll, 3, 7, 0, true},
        FilterCase{"UserAndProcessOnlyBit31", nullptr, 0x80000001, 1, 0x80000000, 3, 7, 0, false},
        FilterCase{"DriverRangeTestsItsHighestBit", nullptr, 0x30000, 1, kAll, 2, 1, 0, false},
        FilterCase{"ShortPayloadNoCategory", " 00000004", 0, 0, kAll, 1, 2, kAll, false},
        FilterCase{"ShortPayloadSourceOnly", " 4", 0, 0, kAll, 1, 2, kAll, false},
        FilterCase{"ShortPayloadCategoryCut", " 00000004  0001", 0, 0, kAll, 1, 2, 1, true},
        FilterCase{"EmptyPayload", "", 0, 0, kAll, 0, 0, 0, false},
        FilterCase{"BlanksBeforeDigits", "    1234     2 x", 0, 0, kAll, 1, 12, 2, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Zero gives 0, the same as 1, so a caller has to deal with an empty value beforehand.
TEST(HighestBitIndex, GivesTheIndexOfTheHighestSetBit) {
    EXPECT_EQ(HighestBitIndex(0), 0);
    EXPECT_EQ(HighestBitIndex(1), 0);
    EXPECT_EQ(HighestBitIndex(2), 1);
    EXPECT_EQ(HighestBitIndex(0x8001), 15);
    EXPECT_EQ(HighestBitIndex(0x10000), 16);
    EXPECT_EQ(HighestBitIndex(0x80000000), 31);
    EXPECT_EQ(HighestBitIndex(0xFFFFFFFF), 31);
}

// The arguments are the text, its length and the start. A field is at most eight digits: from
// index 1 "0001ABCD" is taken and "EF" left. Length 4 leaves "000", a start at the end gives 0,
// and "12G4" stops at the G.
TEST(ReadHexWord, StopsAtTheFieldOrThePayloadEnd) {
    const char text[] = " 0001ABCDEF";
    EXPECT_EQ(ReadHexWord(text, 11, 1), 0x0001ABCDu);
    EXPECT_EQ(ReadHexWord(text, 4, 1), 0x000u);
    EXPECT_EQ(ReadHexWord(text, 11, 11), 0u);
    EXPECT_EQ(ReadHexWord(" 12G4", 5, 1), 0x12u);
}

} // namespace
} // namespace mxaudit
