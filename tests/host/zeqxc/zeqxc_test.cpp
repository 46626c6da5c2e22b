// The comma-separated field reader over a table of lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/zeqxc/zeqxc.h"
#include "tests/case_names.h"

namespace {

// One line and column with what each reader makes of it. AdGetL and AdGetU share asUnsigned, as
// they have to agree.
struct FieldCase {
    const char* label;
    const char* line;
    int column;
    int asInt;
    uint32_t asUnsigned;
    const char* asText; // read with max 80
};

// googletest finds this by argument type and uses it to show the case when a test fails.
void PrintTo(const FieldCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "line", c.line, "column", c.column, "asInt", c.asInt,
                        "asUnsigned", c.asUnsigned, "asText", c.asText);
}

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, ReadsTheColumn) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(c.asInt, AdGetI(c.line, c.column)) << c.label;
    EXPECT_EQ(c.asUnsigned, AdGetL(c.line, c.column)) << c.label;
    EXPECT_EQ(c.asUnsigned, AdGetU(c.line, c.column)) << c.label;
    // 80 characters and the terminator.
    char text[81];
    EXPECT_STREQ(c.asText, AdGetPS(c.line, c.column, 80, text)) << c.label;
}

// Commas inside quotes do not separate: in EQT,1,"a, b,c",7 the 7 is column 3. A column past the
// end of its line reads as 0 or empty, even when another line follows. Numbers stop at the first
// non-digit and saturate: 99999999999 gives INT32_MAX or UINT32_MAX, and a negative number reads
// as 0 when unsigned.
INSTANTIATE_TEST_SUITE_P(
    Lines, FieldTest,
    ::testing::Values(
        FieldCase{"keyword", "NETWORK,1,2\r\n", 0, 0, 0, "NETWORK"},
        FieldCase{"number", "NETWORK,1,210\r\n", 2, 210, 210, "210"},
        FieldCase{"missing column", "NETWORK,1\r\n", 4, 0, 0, ""},
        FieldCase{"empty column", "NETWORK,,5\r\n", 1, 0, 0, ""},
        FieldCase{"trailing comma", "NETWORK,1,\r\n", 2, 0, 0, ""},
        FieldCase{"quoted commas", "EQT,1,\"a, b,c\",7\r\n", 2, 0, 0, "a, b,c"},
        FieldCase{"after quoted", "EQT,1,\"a, b,c\",7\r\n", 3, 7, 7, "7"},
        FieldCase{"comment without quotes", "EQT,1,plain comment\r\n", 2, 0, 0, "plain comment"},
        FieldCase{"unclosed quote runs to the line end", "EQT,1,\"open, text\r\nNEXT,2", 2, 0, 0,
                  "open, text"},
        FieldCase{"LF only", "EQT,1,9\nEQT,2,8\n", 2, 9, 9, "9"},
        FieldCase{"no line end", "EQT,1,42", 2, 42, 42, "42"},
        FieldCase{"not past the line", "EQT,1\r\nEQT,2,8\r\n", 2, 0, 0, ""},
        FieldCase{"negative", "X,-12", 1, -12, 0, "-12"},
        FieldCase{"int overflow", "X,99999999999", 1, INT32_MAX, UINT32_MAX, "99999999999"},
        FieldCase{"int underflow", "X,-99999999999", 1, INT32_MIN, 0, "-99999999999"},
        FieldCase{"unsigned top", "X,4294967295", 1, INT32_MAX, UINT32_MAX, "4294967295"},
        FieldCase{"digits then text", "X,12ab", 1, 12, 12, "12ab"},
        FieldCase{"text", "X,abc", 1, 0, 0, "abc"}),
    [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST(FieldReaderTest, NextPointsAfterTheColumnRead) {
    const char* line = "FRAME,1,2,\"c,d\",4\r\n";
    // Each call hands on the rest of the line, so the following field is then column 0: after
    // column 1 of the line, next stands at the 2.
    const char* next = nullptr;
    EXPECT_EQ(1, AdGetI(line, 1, &next));
    EXPECT_EQ(2, AdGetI(next, 0, &next));
    char text[16];
    EXPECT_STREQ("c,d", AdGetPS(next, 0, 15, text, &next));
    EXPECT_EQ(4, AdGetI(next, 0, &next));
    // The reader stops in front of the line end and does not step over it. Reading on from there
    // therefore gives 0 and leaves the pointer in place; crossing to another line is left to
    // AdNext.
    EXPECT_STREQ("\r\n", next);
    EXPECT_EQ(0, AdGetI(next, 0, &next)); // past the end: 0, and it stays there
    EXPECT_STREQ("\r\n", next);
}

TEST(FieldReaderTest, TextIsCutToItsMaximum) {
    // The maximum does not count the terminator, so a maximum of 3 needs four bytes, and one of 0
    // still writes an empty string.
    char text[4];
    EXPECT_STREQ("abc", AdGetPS("X,abcdef", 1, 3, text));
    EXPECT_STREQ("", AdGetPS("X,abcdef", 1, 0, text));
}

TEST(FieldReaderTest, MarkComparesColumnZero) {
    EXPECT_TRUE(AdIsMark("EQT,1,2\r\n", "EQT"));
    // The whole field has to match: EQT2 begins with the mark and EQ is the beginning of it, yet
    // both fail. A line end closes the field as well as a comma does.
    EXPECT_FALSE(AdIsMark("EQT2,1,2\r\n", "EQT"));
    EXPECT_FALSE(AdIsMark("EQ,1", "EQT"));
    EXPECT_TRUE(AdIsMark("VALIDCFGCOM\r\n", "VALIDCFGCOM"));
    EXPECT_FALSE(AdIsMark(nullptr, "EQT"));
}

TEST(FieldReaderTest, NextLineAfterTheLineFeed) {
    const char* text = "MX_ONLINE_IMPORT\r\nNETWORK,1\r\nEQT,1,1";
    // The result points into the same text, at the character after the line feed. When nothing
    // follows, as after "LAST\r\n", it is null, which lets a caller loop until null.
    const char* second = AdNext(text);
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(AdIsMark(second, "NETWORK"));
    const char* third = AdNext(second);
    ASSERT_NE(nullptr, third);
    EXPECT_TRUE(AdIsMark(third, "EQT"));
    EXPECT_EQ(nullptr, AdNext(third));
    EXPECT_EQ(nullptr, AdNext("LAST\r\n"));
    EXPECT_EQ(nullptr, AdNext(static_cast<const char*>(nullptr)));
}

} // namespace
