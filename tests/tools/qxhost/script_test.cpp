// The script's words, escapes and numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "host/journal/journal.h"
#include "tests/case_names.h"
#include "tools/qxhost/script.h"

namespace {

using Words = std::vector<std::string>;

// A line and what splitting it should give. A refused line expects no words at all, not the ones
// read before the error.
struct SplitCase {
    const char* line;
    bool ok;
    Words words;
};

// GoogleTest finds this overload through the namespace of its argument and uses it to show the
// case when a test fails.
void PrintTo(const SplitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "line", c.line, "ok", c.ok, "words", c.words);
}

class SplitWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, Splits) {
    // Starts with a word in the list, so a case that expects none passes only if SplitWords drops
    // what the caller left there, on success and on refusal alike.
    Words words{"stale"};
    std::string error;
    EXPECT_EQ(GetParam().ok, qxhost::SplitWords(GetParam().line, words, error)) << error;
    EXPECT_EQ(GetParam().words, words);
    // The error text must be set exactly when the line is refused, so a caller may go by either.
    EXPECT_EQ(GetParam().ok, error.empty());
}

// C++ takes one layer of backslashes off these literals: `\\r` in the table is a backslash and an
// r in the line, which the split turns into one carriage return. A # starts a comment only as the
// first thing on the line, as "a #b" keeps it in a word. A closing quote must end its word, so "a"
// with b right behind it is refused.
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
        // Static, so that one object sees the names of the whole suite: GoogleTest refuses two
        // cases of the same name.
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.line, c.ok));
    });

// Escaping and then unescaping must give back every byte value, the zero byte and those above 127
// included.
TEST(UnescapeTest, ReversesTheJournalsEscapes) {
    std::string every;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    std::string back;
    ASSERT_TRUE(qxhost::Unescape(journal::Escape(every), back));
    EXPECT_EQ(every, back);
    // A backslash with nothing after it and \x without hexadecimal digits are errors, not text to
    // be copied as it stands.
    EXPECT_FALSE(qxhost::Unescape("ends in \\", back));
    EXPECT_FALSE(qxhost::Unescape("\\xZZ", back));
}

TEST(NumbersTest, WholeWordsOnly) {
    EXPECT_EQ(-12, qxhost::ParseInteger("-12"));
    EXPECT_EQ(255, qxhost::ParseInteger("0xff"));
    // Refused are an empty word, a number with a tail, letters without 0x, a fraction, and twenty
    // nines, which no 64-bit integer holds.
    for (const char* bad : {"", "12a", "a", "1.5", "99999999999999999999"})
        EXPECT_FALSE(qxhost::ParseInteger(bad)) << bad;
    EXPECT_EQ(2.5, qxhost::ParseReal("2.5"));
    EXPECT_EQ(-2.0, qxhost::ParseReal("-2"));
    // NaN differs even from itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*qxhost::ParseReal("nan")));
    // 1e999 is well formed but larger than a double can hold.
    for (const char* bad : {"", "2.5s", "x", "1e999"})
        EXPECT_FALSE(qxhost::ParseReal(bad)) << bad;
}

// A line and the action it should give. An id or index of -1 and an empty name or text stand for
// what the line doesn't give. In a refused case only line and ok count.
struct ActionCase {
    const char* line;
    bool ok;
    qxhost::UserAction::Kind kind;
    int id;
    const char* name;
    const char* text;
    int index;
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "line", c.line, "ok", c.ok, "kind", static_cast<int>(c.kind), "id", c.id,
                        "name", c.name, "text", c.text, "index", c.index);
}

class UserActionTest : public ::testing::TestWithParam<ActionCase> {};

// Takes a line through both steps, the split and then the parse. The split has to succeed even in
// the refused cases, so that the refusal is known to come from ParseUserAction.
TEST_P(UserActionTest, ReadsTheBlockLine) {
    const ActionCase& c = GetParam();
    Words words;
    std::string error;
    ASSERT_TRUE(qxhost::SplitWords(c.line, words, error)) << error;
    // Left as constructed, so the -1 and empty fields of the table also check what the parse
    // leaves unset.
    qxhost::UserAction action;
    EXPECT_EQ(c.ok, qxhost::ParseUserAction(words, action, error)) << error;
    EXPECT_EQ(c.ok, error.empty()) << error;
    // What a refused line leaves in the action is not checked, so the Kind::Close in those rows is
    // only a filler.
    if (!c.ok)
        return;
    EXPECT_EQ(c.kind, action.kind);
    EXPECT_EQ(c.id, action.id);
    EXPECT_EQ(c.name, action.name);
    EXPECT_EQ(c.text, action.text);
    EXPECT_EQ(c.index, action.index);
}

using K = qxhost::UserAction::Kind;

// The first word after the verb is an id when it is a number: "pick 103 2" gives id 103, no name
// and index 2, while "pick idprot JBUS" gives id -1, the name and the text JBUS. The last row is
// refused because its id does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserActionTest,
    ::testing::Values(
        // A control by id or by name; the typed text is always text, even a number.
        ActionCase{"type idnomres NET1", true, K::Type, -1, "idnomres", "NET1", -1},
        ActionCase{"type 104 \"a, \\\"b\\\"\"", true, K::Type, 104, "", "a, \"b\"", -1},
        ActionCase{"type tosec 5", true, K::Type, -1, "tosec", "5", -1},
        ActionCase{"type tosec \"\"", true, K::Type, -1, "tosec", "", -1},
        // A whole number picks or opens by index, any other word by entry.
        ActionCase{"pick idprot JBUS", true, K::Pick, -1, "idprot", "JBUS", -1},
        ActionCase{"pick 103 2", true, K::Pick, 103, "", "", 2},
        ActionCase{"open idres 0", true, K::Open, -1, "idres", "", 0},
        ActionCase{"open idres \"<Nouveau>\"", true, K::Open, -1, "idres", "<Nouveau>", -1},
        ActionCase{"tick modem", true, K::Tick, -1, "modem", "", -1},
        ActionCase{"untick 138", true, K::Untick, 138, "", "", -1},
        ActionCase{"choose 124", true, K::Choose, 124, "", "", -1},
        ActionCase{"press 143", true, K::Press, 143, "", "", -1},
        ActionCase{"activate libadrdeb", true, K::Activate, -1, "libadrdeb", "", -1},
        ActionCase{"enter", true, K::Enter, -1, "", "", -1},
        ActionCase{"close", true, K::Close, -1, "", "", -1},
        ActionCase{"dump", true, K::Dump, -1, "", "", -1},
        // Refused: unknown verbs, missing or extra words, a radio button by
        // name, negative ids and indexes, an empty control name.
        ActionCase{"push 143", false, K::Close, -1, "", "", -1},
        ActionCase{"press", false, K::Close, -1, "", "", -1},
        ActionCase{"press 143 144", false, K::Close, -1, "", "", -1},
        ActionCase{"type tosec", false, K::Close, -1, "", "", -1},
        ActionCase{"enter now", false, K::Close, -1, "", "", -1},
        ActionCase{"choose hexa", false, K::Close, -1, "", "", -1},
        ActionCase{"press -3", false, K::Close, -1, "", "", -1},
        ActionCase{"pick idres -1", false, K::Close, -1, "", "", -1},
        ActionCase{"press \"\"", false, K::Close, -1, "", "", -1},
        ActionCase{"pick 99999999999 1", false, K::Close, -1, "", "", -1}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.line, c.ok));
    });

} // namespace
