// The script's words, escapes and numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "host/journal/journal.h"
#include "tests/case_names.h"
#include "tools/qxhost/script.h"

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* line;
    bool ok;
    Words words;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "line", c.line, "ok", c.ok, "words", c.words);
}

class SplitWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, Splits) {
    Words words{"stale"};
    std::string error;
    EXPECT_EQ(GetParam().ok, qxhost::SplitWords(GetParam().line, words, error)) << error;
    EXPECT_EQ(GetParam().words, words);
    EXPECT_EQ(GetParam().ok, error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWordsTest,
    ::testing::Values(
        SplitCase{"ObjComStart NET1", true, {"ObjComStart", "NET1"}},
        SplitCase{"  a\tb  c\r", true, {"a", "b", "c"}}, SplitCase{"", true, {}},
        SplitCase{"   ", true, {}}, SplitCase{"# ObjComStart NET1", true, {}},
        SplitCase{"a #b", true, {"a", "#b"}}, SplitCase{"x \"a, b\" \"\"", true, {"x", "a, b", ""}},
        SplitCase{"x \"l1\\r\\nl2 \\\"q\\\" \\\\ \\xE9\"", true, {"x", "l1\r\nl2 \"q\" \\ \xE9"}},
        SplitCase{"x \"open", false, {}}, SplitCase{"x \"ends in \\\"", false, {}},
        SplitCase{"x \"bad \\q\"", false, {}}, SplitCase{"x \"\\x4\"", false, {}},
        SplitCase{"x \"a\"b", false, {}}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.line, c.ok));
    });

TEST(UnescapeTest, ReversesTheJournalsEscapes) {
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    std::string back;
    ASSERT_TRUE(qxhost::Unescape(journal::Escape(every), back));
    EXPECT_EQ(every, back);
    EXPECT_FALSE(qxhost::Unescape("ends in \\", back));
    EXPECT_FALSE(qxhost::Unescape("\\xZZ", back));
}

TEST(NumbersTest, WholeWordsOnly) {
    EXPECT_EQ(-12, qxhost::ParseInteger("-12"));
    EXPECT_EQ(255, qxhost::ParseInteger("0xff"));
    for (const char* bad : {"", "12a", "a", "1.5", "99999999999999999999"})
        EXPECT_FALSE(qxhost::ParseInteger(bad)) << bad;
    EXPECT_EQ(2.5, qxhost::ParseReal("2.5"));
    EXPECT_EQ(-2.0, qxhost::ParseReal("-2"));
    EXPECT_TRUE(std::isnan(*qxhost::ParseReal("nan")));
    for (const char* bad : {"", "2.5s", "x", "1e999"})
        EXPECT_FALSE(qxhost::ParseReal(bad)) << bad;
}

} // namespace
