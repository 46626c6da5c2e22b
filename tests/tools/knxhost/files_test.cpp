// The readers of knxhost's variables file and script.
#include <gtest/gtest.h>

#include "tests/case_names.h"
#include "tools/knxhost/files.h"

using namespace knxhost;

namespace {

// Calls the group address parser and formatter and the two text readers, for variables and for
// script actions, directly on strings. Good input comes as one larger text whose results are
// checked by index, so the order of its lines matters. Refused input comes as table rows, which
// ExpectRefused hands to one reader or the other, comparing the line number and a part of the
// reason. The size of a result is asserted before its elements are touched.
struct AddressCase {
    const char* text;
    int expected; // -1: refused
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "expected", c.expected);
}

class GroupAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(GroupAddress, ReadsTheThreeFormsWithinTheirBits) {
    const auto a = ParseGroupAddress(GetParam().text);
    // A refused text yields an empty optional, so the row must end here: reading the value below
    // would be undefined.
    if (GetParam().expected < 0) {
        EXPECT_FALSE(a.has_value());
        return;
    }
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, GetParam().expected);
}

// The three-level form packs 5, 3 and 8 bits: 1/1/3 is 1 * 2048 + 1 * 256 + 3 = 2307. The
// two-level form leaves 11 bits below the main group: 1/1799 is 2048 + 1799 = 3847. The rows with
// 32, 8, 2048 and 65536 step one past the largest value of a field, and 010 shows that a leading
// zero does not mean octal.
INSTANTIATE_TEST_SUITE_P(Texts, GroupAddress,
                         ::testing::Values(AddressCase{"1/1/3", 2307},
                                           AddressCase{"31/7/255", 65535},
                                           AddressCase{"1/1799", 3847}, AddressCase{"2307", 2307},
                                           AddressCase{"010", 10}, AddressCase{"32/0/0", -1},
                                           AddressCase{"1/8/0", -1}, AddressCase{"1/2048", -1},
                                           AddressCase{"65536", -1}, AddressCase{"1//3", -1},
                                           AddressCase{"-1", -1}, AddressCase{"1/2/3/4", -1},
                                           AddressCase{"", -1}, AddressCase{"a/b/c", -1}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.text, c.expected);
                         });

// The way back from the packed number: 2307 >> 11 is 1, (2307 >> 8) & 7 is 1 and 2307 & 255 is 3.
TEST(GroupAddressText, IsTheThreeLevelForm) {
    EXPECT_EQ(GroupAddressText(2307), "1/1/3");
    EXPECT_EQ(GroupAddressText(65535), "31/7/255");
}

TEST(Variables, ReadNamesTypesLimitsAndTheRestAsTheAttribute) {
    std::vector<Variable> v;
    ParseError e;
    // The comment and the blank line give no variable, while a # within the attribute is kept.
    // Blanks around the attribute are dropped; those inside it stay, double ones included.
    ASSERT_TRUE(ParseVariables("# comment\n\n  A 3 0 100  KNX#If1#1/1/3#F16#W, R5 \n"
                               "B 1 -1.5 2e3 @4 text with  blanks\nC 3 0 0\n",
                               v, e))
        << e.why;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].name, "A");
    EXPECT_EQ(v[0].type, 3);
    EXPECT_EQ(v[0].high, 100);
    // Line A has no @ field, so its number is the default 16; line B sets it with @4, which is not
    // left in the attribute.
    EXPECT_EQ(v[0].attributeNumber, 16);
    EXPECT_EQ(v[0].attribute, "KNX#If1#1/1/3#F16#W, R5");
    EXPECT_EQ(v[1].low, -1.5);
    EXPECT_EQ(v[1].high, 2000);
    EXPECT_EQ(v[1].attributeNumber, 4);
    EXPECT_EQ(v[1].attribute, "text with  blanks");
    EXPECT_EQ(v[2].attribute, "");
}

struct BadLine {
    const char* text;
    int line;
    const char* why;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "line", c.line, "why", c.why);
}

// A refused file names the line and the reason; `script` picks the reader.
void ExpectRefused(bool script, const BadLine& bad) {
    std::vector<Variable> variables;
    std::vector<Action> actions;
    ParseError e;
    EXPECT_FALSE(script ? ParseScript(bad.text, actions, e)
                        : ParseVariables(bad.text, variables, e));
    EXPECT_EQ(e.line, bad.line);
    EXPECT_NE(e.why.find(bad.why), std::string::npos) << e.why;
}

class BadVariables : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadVariables, NameTheLineAndTheReason) {
    ExpectRefused(false, GetParam());
}

// @0 and @17 lie just outside the range. 1e999 is too large for a double and 99999999999 for 32
// bits, and both are refused as not being numbers instead of being clamped.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadVariables,
    ::testing::Values(BadLine{"A 3 0\n", 1, "expected NAME TYPE LOW HIGH"},
                      BadLine{"\nA x 0 0\n", 2, "type is not a number"},
                      BadLine{"A 3 0 nan\n", 1, "limits are not numbers"},
                      BadLine{"A 3 0 1e999\n", 1, "limits are not numbers"},
                      BadLine{"A 3 0 0 @17 KNX#\n", 1, "attribute number outside 1..16"},
                      BadLine{"A 3 0 0 @0\n", 1, "attribute number outside 1..16"},
                      BadLine{"A 99999999999 0 0\n", 1, "type is not a number"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.text, c.line, c.why);
    });

TEST(Script, ReadsEveryAction) {
    std::vector<Action> a;
    ParseError e;
    // Twelve lines give twelve actions, so a[i] comes from line i + 1; a line put in the middle
    // shifts the indexes after it.
    ASSERT_TRUE(ParseScript("start\n"
                            "write A true ; B 21.5 kind 4 code 2 quality 256 ; C false kind 2\n"
                            "inject 192.0.2.10:3671 response 1/1/3 0x0c 33\n"
                            "inject gw 6 7\n"
                            "bus gw 1/2 ff\n"
                            "edit Interface1 Name  Hall two\n"
                            "edit Interface1 Port\n"
                            "config add X 3 0 0 @5 KNX#a\n"
                            "config modify X 3 0 0\n"
                            "config delete X\n"
                            "advance 4000\n"
                            "stop\n",
                            a, e))
        << e.line << ": " << e.why;
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0].kind, ActionKind::Start);
    ASSERT_EQ(a[1].items.size(), 3u);
    // A word sets isTruth and, with no kind given, kind 1. Item C, false kind 2, keeps its truth
    // while the given kind replaces that default.
    EXPECT_TRUE(a[1].items[0].isTruth);
    EXPECT_EQ(a[1].items[0].kind, 1);
    EXPECT_EQ(a[1].items[0].truth, 1);
    EXPECT_EQ(a[1].items[1].kind, 4);
    EXPECT_EQ(a[1].items[1].number, 21.5);
    EXPECT_EQ(a[1].items[1].code, 2);
    EXPECT_EQ(a[1].items[1].quality, 256);
    EXPECT_EQ(a[1].items[2].kind, 2);
    EXPECT_EQ(a[1].items[2].truth, 0);
    // Event kinds may be words or numbers: response is 3 here, and the next inject gives 6 as a
    // digit.
    EXPECT_EQ(a[2].eventKind, 3);
    EXPECT_EQ(a[2].address, 2307);
    // Octets are hexadecimal with or without 0x, so the bare 33 is 0x33 and not decimal.
    EXPECT_EQ(a[2].octets, (std::vector<uint8_t>{0x0c, 0x33}));
    EXPECT_EQ(a[3].eventKind, 6);
    EXPECT_TRUE(a[3].octets.empty());
    EXPECT_EQ(a[4].kind, ActionKind::Bus);
    EXPECT_EQ(a[4].address, 2050);
    EXPECT_EQ(a[5].value, "Hall two");
    // A key with no text after it gives no value at all, which stays distinct from an empty
    // string.
    EXPECT_FALSE(a[6].value.has_value());
    EXPECT_EQ(a[7].kind, ActionKind::ConfigAdd);
    EXPECT_EQ(a[7].variable.attributeNumber, 5);
    EXPECT_EQ(a[7].variable.attribute, "KNX#a");
    EXPECT_EQ(a[8].kind, ActionKind::ConfigModify);
    EXPECT_EQ(a[9].kind, ActionKind::ConfigDelete);
    EXPECT_EQ(a[9].variable.name, "X");
    EXPECT_EQ(a[10].milliseconds, 4000u);
    EXPECT_EQ(a[11].kind, ActionKind::Stop);
    EXPECT_EQ(a[11].line, 12);
    EXPECT_EQ(a[1].text.substr(0, 12), "write A true");
}

class BadScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScript, NamesTheLineAndTheReason) {
    ExpectRefused(true, GetParam());
}

// Several rows sit on a boundary: 4294967296 is 2^32, one more than 32 bits hold, event kind 7
// follows the 6 that ReadsEveryAction accepts, and 0x123 needs more than 8 bits. A closing ; in a
// write calls for another item, so it is refused when nothing follows. The last row counts the
// blank line and so reports 3.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(BadLine{"start now\n", 1, "takes nothing"},
                      BadLine{"write\n", 1, "expected NAME VALUE"},
                      BadLine{"write A x\n", 1, "neither true, false nor a number"},
                      BadLine{"write A 1 ;\n", 1, "expected NAME VALUE"},
                      BadLine{"write A 1 kind\n", 1, "missing value after kind"},
                      BadLine{"write A 1 colour 2\n", 1, "expected kind, code or quality"},
                      BadLine{"inject gw 7 1/1/1\n", 1, "expected an event kind"},
                      BadLine{"inject gw write 40/0/0\n", 1, "expected a group address"},
                      BadLine{"inject gw write 1/1/1 0x123\n", 1, "not an octet"},
                      BadLine{"inject gw write 1/1/1 0xg1\n", 1, "not an octet"},
                      BadLine{"bus gw 1/1/1\n", 1, "needs the value's octets"},
                      BadLine{"edit Interface1\n", 1, "expected SECTION KEY"},
                      BadLine{"config rename X\n", 1, "expected config add, modify or delete"},
                      BadLine{"config delete\n", 1, "expected config delete NAME"},
                      BadLine{"advance -1\n", 1, "expected advance MILLISECONDS"},
                      BadLine{"advance 4294967296\n", 1, "expected advance MILLISECONDS"},
                      BadLine{"fail\n", 1, "expected fail component, open, advise"},
                      BadLine{"fail bus on\n", 1, "expected fail component, open, advise"},
                      BadLine{"fail open maybe\n", 1, "expected on or off"},
                      BadLine{"fail advise on now\n", 1, "expected on or off"},
                      BadLine{"fail reads x\n", 1, "expected fail reads ERROR"},
                      BadLine{"start\n\nfly\n", 3, "unknown action: fly"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.text, c.line, c.why);
    });

TEST(Script, ReadsTheFailures) {
    std::vector<Action> a;
    ParseError e;
    ASSERT_TRUE(ParseScript("fail component on\nfail open off\nfail advise on\n"
                            "fail unadvise on\nfail reads 5\nfail reads 0\n",
                            a, e))
        << e.why;
    ASSERT_EQ(a.size(), 6u);
    // In the order of the script's lines. The words on and off become 1 and 0, while reads carries
    // its error number as it is.
    const std::pair<Failure, int32_t> want[] = {{Failure::Component, 1}, {Failure::Open, 0},
                                                {Failure::Advise, 1},    {Failure::Unadvise, 1},
                                                {Failure::Reads, 5},     {Failure::Reads, 0}};
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, ActionKind::Fail);
        EXPECT_EQ(a[i].failure, want[i].first) << i;
        EXPECT_EQ(a[i].failValue, want[i].second) << i;
    }
}

} // namespace
