// The toolbox library's regular-expression match: the whole text, the pattern
// first.
#include <gtest/gtest.h>

#include "host/Kbt/kbt.h"
#include "tests/case_names.h"

namespace {

// One row of the table. Pattern and text are plain pointers, not strings, so that a row can hold
// null for either. The label becomes part of the test's name and so must differ from row to row.
struct MatchCase {
    const char* label;
    const char* pattern;
    const char* text;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "pattern", c.pattern, "text", c.text, "matches",
                        c.matches);
}

class KbtMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(KbtMatch, AnswersForTheWholeText) {
    EXPECT_EQ(GetParam().matches, IsMatchRegularExpression(GetParam().pattern, GetParam().text));
}

// NET_1234 has eight characters, the most that {1,8} takes, and NET_12345 has nine. The escape
// \xE9 ends before the S, so it is one byte outside a-z and A-Z. A malformed pattern and a null on
// either side must answer false.
INSTANTIATE_TEST_SUITE_P(
    Names, KbtMatch,
    ::testing::Values(MatchCase{"NameAtTheLimit", "^[a-zA-Z0-9_]{1,8}$", "NET_1234", true},
                      MatchCase{"NameOverTheLimit", "^[a-zA-Z0-9_]{1,8}$", "NET_12345", false},
                      MatchCase{"EmptyName", "^[a-zA-Z0-9_]{1,8}$", "", false},
                      MatchCase{"Blank", "^[a-zA-Z0-9_]{1,20}$", "NET 1", false},
                      MatchCase{"AccentedLetter", "^[a-zA-Z0-9_]{1,20}$", "R\xE9SEAU", false},
                      // Without anchors the match still covers the whole text.
                      MatchCase{"PartOnly", "[0-9]+", "12a", false},
                      MatchCase{"NotAPattern", "[a-", "a", false},
                      MatchCase{"NullPattern", nullptr, "a", false},
                      MatchCase{"NullText", "^a$", nullptr, false}),
    [](const auto& info) { return qxtest::CaseName(info.param.label); });

} // namespace
