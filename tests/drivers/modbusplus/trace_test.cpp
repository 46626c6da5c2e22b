// The driver's trace line, built into this test from the driver's own sources.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/modbusplus/driver.h"
#include "host/mx32/testing.h"
#include "tests/case_names.h"

namespace {

// One category and the exact line expected for it. The line is compared whole, so its spacing and
// its trailing blank count too.
struct MarkCase {
    uint32_t category;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const MarkCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "category", c.category, "line", c.line);
}

class TraceEqtTest : public ::testing::TestWithParam<MarkCase> {
protected:
    mx32::testing::Harness harness_;
};

TEST_P(TraceEqtTest, PrefixesTheNumberAndTheCategorysMark) {
    // The text holds a lone percent sign and a %s with no argument behind it. The expected lines
    // repeat both unchanged, so trace_eqt has to treat its text as plain characters and not as a
    // format.
    mbp::trace_eqt(GetParam().category, "50% of %s done", -2);
    auto traces = mx32::testing::TracesWithCategory();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].first, GetParam().category);
    EXPECT_EQ(traces[0].second, GetParam().line);
    // The expected value is the same for each row, so this argument does not follow the category
    // being traced.
    EXPECT_EQ(mx32::testing::Calls()[0].args[0], 0x10000);
}

// Categories 1, 2, 4 and 8 each have a mark, and the same bits moved up by 16 give that mark with
// TS added. The marks are not padded to one width, so copy the blanks exactly. A category without
// a mark, such as 16 or the combination 3 (1 and 2 together), leaves just the head, and the text
// is dropped.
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
                             // GoogleTest needs the names to be unique within the suite. The
                             // category differs in each row.
                             return qxtest::CaseName(c.category, c.line);
                         });

// Here -1 is not printed as a number, unlike the -2 of the cases above: with no current equipment
// the head shows 0.
TEST(TraceEqt, MinusOneWithoutCurrentEquipmentPrintsZero) {
    mx32::testing::Harness harness;
    mbp::driverState.haveEqt = false;
    mbp::trace_eqt(2, "x", -1);
    EXPECT_EQ(mx32::testing::Traces().at(0), "Eqt  0  ++: x ");
}

// The number of the head, right-aligned in three places and wider when it
// needs more, as "%3d" writes it.
struct HeadCase {
    int number;
    const char* line;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "number", c.number, "line", c.line);
}

// Category 2 and the text "x" stay fixed, so the rows differ in nothing but the number. For 7 the
// head is "Eqt" and "  7", while 100 fills the three places and INT_MIN widens the head to eleven
// characters. The value -1 is absent because it has a meaning of its own, tested above.
class TraceHeadTest : public ::testing::TestWithParam<HeadCase> {
protected:
    mx32::testing::Harness harness_;
};

TEST_P(TraceHeadTest, WritesTheNumberAsThreePlacesAtLeast) {
    mbp::trace_eqt(2, "x", GetParam().number);
    EXPECT_EQ(mx32::testing::Traces().at(0), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TraceHeadTest,
    ::testing::Values(HeadCase{0, "Eqt  0  ++: x "}, HeadCase{7, "Eqt  7  ++: x "},
                      HeadCase{-9, "Eqt -9  ++: x "}, HeadCase{99, "Eqt 99  ++: x "},
                      HeadCase{100, "Eqt100  ++: x "}, HeadCase{-100, "Eqt-100  ++: x "},
                      HeadCase{12345, "Eqt12345  ++: x "},
                      HeadCase{INT_MIN, "Eqt-2147483648  ++: x "},
                      HeadCase{INT_MAX, "Eqt2147483647  ++: x "}),
    [](const auto& info) { return qxtest::CaseName(info.param.number, info.param.line); });

// A text written from pieces is the text that its format writes, numbers at
// their bounds and a text longer than a line's text room among them.
struct PiecesCase {
    const char* name;
    // Plain function pointers, so the lambdas in the table cannot capture. What they need is
    // written inside them or comes from a function such as LongText.
    void (*pieces)();
    void (*formatted)();
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.name;
}

// The text has 602 characters with a "%d" in the middle, which must come out literally because the
// text is passed as an argument. The static string keeps the pointers from c_str() valid after the
// call returns.
const std::string& LongText() {
    static const std::string text = std::string(300, 'a') + "%d" + std::string(300, 'b');
    return text;
}

class TracePiecesTest : public ::testing::TestWithParam<PiecesCase> {
protected:
    mx32::testing::Harness harness_;
};

// Both ways of writing run under one harness, pieces first. The two recorded entries are then
// compared as pairs, so the category has to agree as well as the text.
TEST_P(TracePiecesTest, WritesWhatTheFormatWrites) {
    GetParam().pieces();
    GetParam().formatted();
    auto traces = mx32::testing::TracesWithCategory();
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], traces[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TracePiecesTest,
    ::testing::Values(
        PiecesCase{"TextAlone", [] { mbp::TracePieces(8, 3, {"cmd_fin_dispo - idx"}); },
                   [] { mbp::Trace(8, 3, "cmd_fin_dispo - idx"); }},
        PiecesCase{"SignedBounds",
                   [] {
                       mbp::TracePieces(8, 3, {"r = ", INT_MIN, " / ", INT_MAX, " / ", 0});
                   },
                   [] { mbp::Trace(8, 3, "r = %d / %d / %d", INT_MIN, INT_MAX, 0); }},
        PiecesCase{"UnsignedOfANegative",
                   [] {
                       // The type of a piece decides how it is written: with a 32-bit unsigned, -5
                       // becomes 4294967291, as %u prints it.
                       mbp::TracePieces(1, 3, {"code : ", static_cast<unsigned>(-5)});
                   },
                   [] { mbp::Trace(1, 3, "code : %u", -5); }},
        PiecesCase{"WordAtItsTop",
                   [] {
                       mbp::TracePieces(4, -2, {"Despag = ", uint16_t{65535}, "."});
                   },
                   [] { mbp::Trace(4, -2, "Despag = %u.", unsigned{65535}); }},
        PiecesCase{"NumberAtTheEnd",
                   [] {
                       mbp::TracePieces(0x40000, 3, {"x", 42});
                   },
                   [] { mbp::Trace(0x40000, 3, "x%d", 42); }},
        PiecesCase{"CategoryWithoutMark",
                   [] {
                       // Category 16 has no mark, so neither way may let the text or the number
                       // through.
                       mbp::TracePieces(16, 3, {"x", 42});
                   },
                   [] { mbp::Trace(16, 3, "x%d", 42); }},
        PiecesCase{"NullText",
                   [] {
                       // A null text adds nothing and the 1 after it is still written. The format
                       // beside it has no %s, since C leaves a null argument for %s undefined.
                       mbp::TracePieces(8, 3, {static_cast<const char*>(nullptr), 1});
                   },
                   [] { mbp::Trace(8, 3, "%d", 1); }},
        PiecesCase{"CutToTheTextRoom",
                   [] {
                       mbp::TracePieces(8, 3, {LongText().c_str(), 12345});
                   },
                   [] { mbp::Trace(8, 3, "%s%d", LongText().c_str(), 12345); }},
        PiecesCase{"CutInsideANumber",
                   [] {
                       // 505 characters and the eleven of INT_MIN make 516, so the limit falls
                       // among the digits. The temporary string lives until the end of the full
                       // expression, which covers the call.
                       mbp::TracePieces(8, 3, {std::string(505, 'c').c_str(), INT_MIN});
                   },
                   [] { mbp::Trace(8, 3, "%s%d", std::string(505, 'c').c_str(), INT_MIN); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TracePieces, NothingIsWrittenForACategoryNotKept) {
    mx32::testing::Harness harness;
    // Clears the bit of category 8 alone. The second call, in category 2, shows that tracing still
    // works, so the missing first line is due to the mask.
    mx32::testing::SetTraceMask(~8u);
    mbp::TracePieces(8, 3, {"x", 1});
    mbp::TracePieces(2, 3, {"y", 2});
    EXPECT_EQ(mx32::testing::Traces(), std::vector<std::string>{"Eqt  3  ++: y2 "});
}

} // namespace
