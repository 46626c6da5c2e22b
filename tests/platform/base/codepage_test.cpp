#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/codepage.h"
#include "tests/case_names.h"

struct CodePagePair {
    unsigned char ansi;
    unsigned char oem;
    const char* what;
};

void PrintTo(const CodePagePair& c, std::ostream* os) {
    qxtest::PrintFields(os, "ansi", c.ansi, "oem", c.oem, "what", c.what);
}

class CodePagePairs : public ::testing::TestWithParam<CodePagePair> {};

TEST_P(CodePagePairs, ConvertBothWays) {
    const CodePagePair& p = GetParam();
    EXPECT_EQ(plat::AnsiToOemChar(p.ansi), p.oem) << p.what;
    EXPECT_EQ(plat::OemToAnsiChar(p.oem), p.ansi) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CodePagePairs,
    ::testing::Values(CodePagePair{0xE9, 0x82, "e acute"}, CodePagePair{0xE8, 0x8A, "e grave"},
                      CodePagePair{0xE7, 0x87, "c cedilla"}, CodePagePair{0xC9, 0x90, "E acute"},
                      CodePagePair{0xFC, 0x81, "u umlaut"}, CodePagePair{'A', 'A', "ASCII"},
                      CodePagePair{0x00, 0x00, "terminator"}),
    [](const auto& info) { return qxtest::CaseName(info.param.what); });

TEST(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
    // The euro sign (0x80 in ANSI) has no place in page 850, nor the box
    // drawing character 0xC4 of page 850 in ANSI.
    EXPECT_EQ(plat::AnsiToOemChar(0x80), '?');
    EXPECT_EQ(plat::OemToAnsiChar(0xC4), '?');
}

TEST(CodePageTest, InPlaceAndCopyingAgree) {
    char text[] = "R\xE9seau \xE8t\xE9";
    std::string copy = plat::AnsiToOem(std::string(text));
    plat::AnsiToOemInPlace(text);
    EXPECT_EQ(copy, std::string(text));
    EXPECT_EQ(copy, "R\x82seau \x8At\x82");
    plat::OemToAnsiInPlace(text);
    EXPECT_STREQ(text, "R\xE9seau \xE8t\xE9");
}

TEST(CodePageTest, AnsiToUnicodeAndBack) {
    EXPECT_EQ(plat::AnsiToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(plat::AnsiToUnicode(0x96), U'\u2013');
    EXPECT_EQ(plat::UnicodeToAnsi(U'\u2013'), 0x96);
    EXPECT_EQ(plat::UnicodeToAnsi(U'\u4E2D'), '?');
}

// The copying conversions take runs of ASCII eight bytes at a time: every byte, at
// every offset within those eight and in the tail, still converts as it does alone.
TEST(CodePageTest, CopyingConvertsEveryByteAtEveryOffset) {
    for (size_t offset = 0; offset < 9; ++offset) {
        for (int high = 0x80; high < 0x100; ++high) {
            // ASCII around one high byte, 19 bytes long: two words and a tail.
            std::string text(19, 'x');
            text[offset] = static_cast<char>(high);
            text[18 - offset] = static_cast<char>(0xFF - (high - 0x80));
            std::string toOem(text.size(), '\0'), toAnsi(text.size(), '\0');
            plat::AnsiToOem(text.data(), toOem.data(), text.size());
            plat::OemToAnsi(text.data(), toAnsi.data(), text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                unsigned char c = static_cast<unsigned char>(text[i]);
                ASSERT_EQ(static_cast<unsigned char>(toOem[i]), plat::AnsiToOemChar(c))
                    << "byte " << i << " of offset " << offset;
                ASSERT_EQ(static_cast<unsigned char>(toAnsi[i]), plat::OemToAnsiChar(c))
                    << "byte " << i << " of offset " << offset;
            }
        }
    }
    // ASCII is the same in both pages, which the word-wise copy relies on.
    for (int c = 0; c < 0x80; ++c) {
        EXPECT_EQ(plat::AnsiToOemChar(static_cast<unsigned char>(c)), c);
        EXPECT_EQ(plat::OemToAnsiChar(static_cast<unsigned char>(c)), c);
    }
}
