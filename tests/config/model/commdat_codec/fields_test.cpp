// Sub-field walks, yes/no and parity texts, the number and name helpers, and
// the columns of a line split once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/decimal.h"
#include "host/zeqxc/zeqxc.h"
#include "tests/case_names.h"

namespace {

// One text and what two separate walks from its start must give: values through FieldInt, copies
// through FieldCopy. A sub-field that is no number still has its place in values, as 0.
struct WalkCase {
    const char* name;
    const char* text; // null for a null text
    std::vector<int> values;
    std::vector<std::string> copies;
};

// Google Test finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints.
void PrintTo(const WalkCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "values", c.values, "copies", c.copies);
}

class SubFieldWalk : public ::testing::TestWithParam<WalkCase> {};

// Passes next both as the text to read and as the place for the following position, so each call
// starts where the last one stopped.
TEST_P(SubFieldWalk, ReadsEachSubFieldThenZeros) {
    const WalkCase& c = GetParam();
    const char* next = c.text;
    for (int expected : c.values)
        EXPECT_EQ(expected, FieldInt(next, &next));
    EXPECT_EQ(0, FieldInt(next, &next)); // exhausted
    next = c.text;
    for (const std::string& expected : c.copies) {
        // Four characters and the terminator: "abcdefg" is cut to "abcd", yet the next call reads
        // "x", so the cut does not shorten the step to the next sub-field.
        char out[5];
        FieldCopy(next, out, sizeof(out), &next);
        EXPECT_EQ(expected, out);
    }
    // Filled first, so the empty string below shows that FieldCopy ends the buffer even with
    // nothing left to copy.
    char out[5] = "zz";
    EXPECT_EQ(nullptr, FieldCopy(next, out, sizeof(out), &next));
    EXPECT_STREQ("", out);
}

// Empty sub-fields hold their places: "#-5##7" reads as 0, -5, 0, 7. A number outside the int
// range gives 0 and is not held at the limit, so 2147483648 reads 0 while 2147483647 reads as
// itself. FieldInt skips leading blanks, which FieldCopy keeps.
INSTANTIATE_TEST_SUITE_P(
    Walks, SubFieldWalk,
    ::testing::Values(
        WalkCase{"TwoFields", "12#34", {12, 34}, {"12", "34"}},
        WalkCase{"OneField", "12", {12}, {"12"}}, WalkCase{"NullText", nullptr, {}, {}},
        WalkCase{"EmptyKeepsPlaces", "#-5##7", {0, -5, 0, 7}, {"", "-5", "", "7"}},
        WalkCase{"EndsAtCrLf", "1#2\r\n3", {1, 2}, {"1", "2"}},
        WalkCase{"CopyStopsAtCommaAndIsCut", "abcdefg#x,y", {0, 0}, {"abcd", "x"}},
        WalkCase{"OverflowReadsZero", "99999999999#-2147483648", {0, INT32_MIN}, {"9999", "-214"}},
        WalkCase{"JustPastEachEnd",
                 "2147483648#-2147483649#2147483647",
                 {0, 0, INT32_MAX},
                 {"2147", "-214", "2147"}},
        WalkCase{"BlanksLead", " \t5# -3", {5, -3}, {" \t5", " -3"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecimalCase {
    const char* name;
    const char* text;
    // SIZE_MAX stands for no limit, and makes the test try the overload without a size as well.
    size_t size;
    // Limits the magnitude, so a negative number stops at -cap.
    int64_t cap;
    int64_t value;
    // Tells a number from none when the value is 0: "-x" gives 0 with digits false.
    bool digits;
    // Characters read, sign included: 3 for "-56#". Digits past the cap still count, so 1000000000
    // held at 999999999 has length 10.
    size_t length;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "size", c.size, "cap", c.cap, "value",
                        c.value, "digits", c.digits, "length", c.length);
}

class DecimalReader : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalReader, ReadsTheSignAndTheLeadingDigitsUpToTheCap) {
    const DecimalCase& c = GetParam();
    const Decimal d = ReadDecimal(c.text, c.size, c.cap);
    EXPECT_EQ(c.value, d.Value());
    EXPECT_EQ(c.digits, d.digits);
    EXPECT_EQ(c.length, d.length);
    if (c.size == SIZE_MAX) {
        const Decimal unbounded = ReadDecimal(c.text, c.cap);
        EXPECT_EQ(c.value, unbounded.Value());
        EXPECT_EQ(c.length, unbounded.length);
    }
}

constexpr int64_t kInt32Cap = INT32_MAX;

// Leading zeros add to the length but use up none of the cap: 25 characters give 42 under a cap of
// 100. Blanks are not skipped, unlike in FieldInt.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalReader,
    ::testing::Values(
        DecimalCase{"Plain", "1234,", SIZE_MAX, kInt32Cap, 1234, true, 4},
        DecimalCase{"Negative", "-56#", SIZE_MAX, kInt32Cap, -56, true, 3},
        DecimalCase{"Plus", "+7", SIZE_MAX, kInt32Cap, 7, true, 2},
        DecimalCase{"SignOnly", "-x", SIZE_MAX, kInt32Cap, 0, false, 1},
        DecimalCase{"Empty", "", SIZE_MAX, kInt32Cap, 0, false, 0},
        DecimalCase{"BlankIsNoDigit", " 5", SIZE_MAX, kInt32Cap, 0, false, 0},
        DecimalCase{"AtTheCap", "999999999", SIZE_MAX, 999999999, 999999999, true, 9},
        DecimalCase{"PastTheCapStaysThere", "1000000000", SIZE_MAX, 999999999, 999999999, true, 10},
        DecimalCase{"ManyDigitsStayAtTheCap", "-99999999999999999999999", SIZE_MAX, kInt32Cap,
                    -kInt32Cap, true, 24},
        DecimalCase{"LeadingZeros", "0000000000000000000000042", SIZE_MAX, 100, 42, true, 25},
        DecimalCase{"SizeCutsTheDigits", "12345", 3, kInt32Cap, 123, true, 3},
        DecimalCase{"SizeZero", "12", 0, kInt32Cap, 0, false, 0},
        DecimalCase{"SizeStopsAfterTheSign", "-1", 1, kInt32Cap, 0, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct DigitsCase {
    const char* name;
    const char* text;
    size_t size;
    unsigned radix;
    int64_t cap;
    int64_t value;
    size_t length;
};

void PrintTo(const DigitsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "size", c.size, "radix", c.radix, "cap",
                        c.cap, "value", c.value, "length", c.length);
}

class DigitsReader : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsReader, ReadsTheLeadingDigitsOfItsRadixUpToTheCap) {
    const DigitsCase& c = GetParam();
    const Digits d = ReadDigits(c.text, c.size, c.radix, c.cap);
    EXPECT_EQ(c.value, d.value);
    EXPECT_EQ(c.length, d.length);
    // The overload without a size moves radix and cap up by one place; all three are integers, so
    // a mix-up would still compile.
    if (c.size == SIZE_MAX) {
        const Digits unbounded = ReadDigits(c.text, c.radix, c.cap);
        EXPECT_EQ(c.value, unbounded.value);
        EXPECT_EQ(c.length, unbounded.length);
    }
}

// Twenty F digits are 80 bits, more than the 64 of the value, so the reader has to hold at 0x10000
// while it goes on counting to 20. The radix decides where reading ends: "12a" stops after two
// characters in decimal.
INSTANTIATE_TEST_SUITE_P(
    Texts, DigitsReader,
    ::testing::Values(DigitsCase{"Decimal", "1234,", SIZE_MAX, 10, kInt32Cap, 1234, 4},
                      DigitsCase{"DecimalStopsAtAHexDigit", "12a", SIZE_MAX, 10, kInt32Cap, 12, 2},
                      DigitsCase{"HexEitherCase", "fF0a#", SIZE_MAX, 16, kInt32Cap, 0xFF0A, 4},
                      DigitsCase{"HexStopsPastF", "1g", SIZE_MAX, 16, kInt32Cap, 1, 1},
                      DigitsCase{"NoSign", "-1", SIZE_MAX, 10, kInt32Cap, 0, 0},
                      DigitsCase{"Empty", "", SIZE_MAX, 16, kInt32Cap, 0, 0},
                      DigitsCase{"PastTheCapStaysThere", "FFFFFFFFFFFFFFFFFFFF", SIZE_MAX, 16,
                                 0x10000, 0x10000, 20},
                      DigitsCase{"AtTheCap", "65535", SIZE_MAX, 10, 65535, 65535, 5},
                      DigitsCase{"SizeCutsTheDigits", "ABCDEF", 2, 16, kInt32Cap, 0xAB, 2},
                      DigitsCase{"SizeZero", "12", 0, 10, kInt32Cap, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A null text leaves the caller's position as it was, and the position itself may be left out, as
// in the last call.
TEST(SubFieldTest, NullTextLeavesNextAlone) {
    const char* next = "unchanged";
    const char* before = next;
    EXPECT_EQ(0, FieldInt(nullptr, &next));
    EXPECT_EQ(before, next);
    EXPECT_EQ(7, FieldInt("7abc"));
}

// The first character decides: "Oui" counts as yes for its O, while " 1" is no because the blank
// is not skipped.
TEST(TextFlagsTest, YesParityAndNames) {
    for (const char* yes : {"1", "O", "Y", "o", "y", "Oui"})
        EXPECT_EQ(1, IsYes(yes)) << yes;
    for (const char* no : {"0", "N", "", "2", " 1"})
        EXPECT_EQ(0, IsYes(no)) << no;
    EXPECT_EQ(0, IsYes(nullptr));
    // The second argument is the parity index: 0 none, 1 even, 2 odd. French and English words
    // match in either case; an index of 3 or a null text does not match.
    EXPECT_EQ(1, IsParity("sans", 0));
    EXPECT_EQ(1, IsParity("No", 0));
    EXPECT_EQ(1, IsParity("PAIRE", 1));
    EXPECT_EQ(1, IsParity("even", 1));
    EXPECT_EQ(1, IsParity("Impaire", 2));
    EXPECT_EQ(1, IsParity("ODD", 2));
    EXPECT_EQ(0, IsParity("EVEN", 2));
    EXPECT_EQ(0, IsParity("NO", 3));
    EXPECT_EQ(0, IsParity(nullptr, 0));
    EXPECT_STREQ("NO", ParityName(0));
    EXPECT_STREQ("EVEN", ParityName(1));
    EXPECT_STREQ("ODD", ParityName(2));
    EXPECT_STREQ("", ParityName(5));
    EXPECT_STREQ("", ParityName(-1));
}

struct NumberCase {
    const char* text;
    // A code and not the radix itself: 1 reads decimal, 2 hexadecimal, and 0 is refused.
    int radixCode;
    int result;
    // ParseNumber changes its argument: trailing blanks are cut off, so "12  " becomes "12".
    const char* textAfter;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "radixCode", c.radixCode, "result", c.result,
                        "textAfter", c.textAfter);
}

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, ParsesOrRefuses) {
    // A writable copy, since ParseNumber edits the text in place and a string literal must not be
    // written to.
    std::string text = GetParam().text;
    EXPECT_EQ(GetParam().result, ParseNumber(text.data(), GetParam().radixCode));
    EXPECT_STREQ(GetParam().textAfter, text.c_str());
}

// Blanks at the end are cut before the check, so "  " becomes empty and is refused; a blank in
// front is refused and left in place. "FFFFFFFF" is 4294967295, above INT32_MAX, and gives -1 as a
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseNumberTest,
    ::testing::Values(NumberCase{"1A", 2, 26, "1A"}, NumberCase{"1a", 2, 26, "1a"},
                      NumberCase{"1A", 1, -1, "1A"}, NumberCase{"12  ", 1, 12, "12"},
                      NumberCase{"  ", 1, -1, ""}, NumberCase{" 12", 1, -1, " 12"},
                      NumberCase{"", 1, -1, ""}, NumberCase{"12", 0, -1, "12"},
                      NumberCase{"2147483647", 1, INT32_MAX, "2147483647"},
                      NumberCase{"2147483648", 1, -1, "2147483648"},
                      NumberCase{"FFFFFFFF", 2, -1, "FFFFFFFF"}, NumberCase{"-1", 1, -1, "-1"}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.text, c.radixCode, c.result, c.textAfter));
    });

TEST(NameTest, FormatsFixedWidthNames) {
    char out[36];
    // The largest number sets the digit count: 65535 is FFFF, four digits, so 26 is written as
    // 001A. The result is 6, the length before the blanks that fill up to width 8.
    EXPECT_EQ(6, FormatNumberName("MW", 26, 16, 65535, out, 8));
    EXPECT_STREQ("MW001A  ", out);
    EXPECT_EQ(5, FormatNumberName("MW", 7, 10, 999, out, 8));
    EXPECT_STREQ("MW007   ", out);
    // Decimal: at most five digits; a longer number is written whole.
    EXPECT_EQ(6, FormatNumberName("W", 7, 10, 4000000000u, out, 8));
    EXPECT_STREQ("W00007  ", out);
    EXPECT_EQ(7, FormatNumberName("W", 123456, 10, 99, out, 8));
    EXPECT_STREQ("W123456 ", out);
    // Prefix and FF need nine places of eight, so FF takes the last two and the G is lost.
    EXPECT_EQ(8, FormatNumberName("ABCDEFG", 255, 16, 255, out, 8));
    EXPECT_STREQ("ABCDEFFF", out);                         // the number overwrites the end
    EXPECT_EQ(1, FormatNumberName("", 1, 10, 9, out, 60)); // width at most 35
    EXPECT_EQ(35u, std::string(out).size());
}

TEST(NameTest, AppendsOverTheEnd) {
    char out[22];
    // 20 and 2 characters exceed the width of 21, so the suffix is moved back to the edge and
    // overwrites the T.
    EXPECT_EQ(21, AppendName("ABCDEFGHIJKLMNOPQRST", "12", out));
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRS12", out);
    EXPECT_EQ(3, AppendName("%M", "5", out));
    EXPECT_STREQ("%M5                  ", out);
    // A suffix of 25 characters is too long on its own: the prefix disappears and the first 21
    // digits stay.
    EXPECT_EQ(21, AppendName("P", "0123456789012345678901234", out));
    EXPECT_STREQ("012345678901234567890", out);
}

} // namespace

// --- Columns split once -------------------------------------------------------

struct ColumnsCase {
    const char* name;
    std::string line;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "line", c.line);
}

class LineColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// Every column, and the columns past the line's end, read as the field
// reader reads them from the line's start.
TEST_P(LineColumnsTest, ReadsWhatTheFieldReaderReads) {
    const std::string& line = GetParam().line;
    const LineColumns columns(line.c_str());
    // Starts at -1 and runs past the 60 columns of the longest case, so indexes outside the line
    // are compared too.
    for (int n = -1; n < 70; ++n) {
        EXPECT_EQ(AdGetI(line.c_str(), n), columns.I(n)) << n;
        EXPECT_EQ(AdGetU(line.c_str(), n), columns.U(n)) << n;
        char expected[8];
        char got[8] = "zz";
        AdGetPS(line.c_str(), n, 6, expected);
        EXPECT_STREQ(expected, columns.PS(n, 6, got)) << n;
    }
}

// Reads in any order give the same: each order below starts on a fresh
// line, so that the column starts it learns come from its own reads.
TEST_P(LineColumnsTest, ReadsInAnyOrderWhatTheFieldReaderReads) {
    const std::string& line = GetParam().line;
    std::vector<std::vector<int>> orders = {{}, {}, {}, {}};
    for (int n = 69; n >= -1; --n)
        orders[0].push_back(n);
    // 71 is prime and 17 no multiple of it, so each index from -1 to 69 comes once, in leaps: -1,
    // 16, 33, 50, 67, 13.
    for (int k = 0; k < 71; ++k)
        orders[1].push_back((k * 17) % 71 - 1);
    // Goes back and repeats: column 4 is read third as text and fifth through U, since the reader
    // follows from the position in the list.
    orders[2] = {24, 3, 4, 5, 4, 24, 25, 26, 0, 47, 48, 49, 46, 2, 1};
    orders[3] = {5, 2, 3, 4, 6, 7, 8, 10, 12, 20, 21, 24, 25, 14, 15, 16, 6, 8};
    for (size_t o = 0; o < orders.size(); ++o) {
        const LineColumns columns(line.c_str());
        for (size_t k = 0; k < orders[o].size(); ++k) {
            const int n = orders[o][k];
            char expected[8];
            char got[8] = "zz";
            AdGetPS(line.c_str(), n, 6, expected);
            // Each read in turn by one reader, so that every reader learns.
            switch (k % 3) {
            case 0:
                EXPECT_EQ(AdGetI(line.c_str(), n), columns.I(n)) << o << " " << n;
                break;
            case 1:
                EXPECT_EQ(AdGetU(line.c_str(), n), columns.U(n)) << o << " " << n;
                break;
            default:
                EXPECT_STREQ(expected, columns.PS(n, 6, got)) << o << " " << n;
            }
        }
    }
}

// Gives count columns, the keyword included. Column k holds k * 7, so with 60 the last is column
// 59 with 413, and a wrong column shows by its value.
std::string ManyColumns(int count) {
    std::string line = "FRAME";
    for (int k = 1; k < count; ++k)
        line += "," + std::to_string(k * 7);
    return line + "\r\n";
}

// Expected values come from the AdGet readers, so a case needs just a line. Several make a column
// start hard to find: commas inside quotes, text after a closing quote, a quote left open.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineColumnsTest,
    ::testing::Values(ColumnsCase{"Plain", "FRAME,0,1,2,T1,-5,99999999999,W\r\n"},
                      ColumnsCase{"EmptyColumns", "EQT,,,3,,\r\n"},
                      ColumnsCase{"QuotedWithCommas", "NETWORK,\"a,b\",7,\"x\"junk,8,\"\"\r\n"},
                      ColumnsCase{"QuoteNeverClosed", "BOARD,1,\"open, still,9\n"},
                      ColumnsCase{"QuoteClosedByCommaAtEnd", "BOARD,1,\"ends,"},
                      ColumnsCase{"NoLineEnd", "FRAME,4,5"},
                      ColumnsCase{"EndsOnAComma", "FRAME,4,\r\n"}, ColumnsCase{"Empty", ""},
                      ColumnsCase{"MoreColumnsThanKept", ManyColumns(60)}),
    [](const auto& info) { return qxtest::CaseName(info.param.name); });

// A plain TEST beside a fixture of the same name: the parameterized cases run as
// Lines/LineColumnsTest, so the two do not share a suite.
TEST(LineColumnsTest, NullLineReadsEmpty) {
    const LineColumns columns(nullptr);
    char out[4] = "zz";
    EXPECT_EQ(0, columns.I(2));
    EXPECT_EQ(0u, columns.U(0));
    EXPECT_STREQ("", columns.PS(1, 3, out));
}
