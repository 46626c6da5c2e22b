// The numbers of a line's fixed-width columns as the line check reads them:
// signs, blanks, the edges of each range, the cap past every range, and the
// columns that hold no number.
#include <gtest/gtest.h>

#include <string>

#include "config/model/checks/commdat_checks.h"
#include "tests/case_names.h"

namespace {

// An EQT line whose column 3 (a 32-bit number) and column 5 (a 16-bit word)
// are given, and a FRAME line whose column 21 (a 32-bit unsigned word) is.
std::string EqtLine(const std::string& number, const std::string& type) {
    return "EQT,0,0," + number + ",AUTO1," + type +
           ",Automate JBUS,1,0,0,0,0,1,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"poste 1\",0";
}

std::string FrameLine(const std::string& coding) {
    return "FRAME,0,0,0,0,ETATS,0,4,20,R,0,B,1,0,0,1,0,0,0#0#0#0#0,0,1," + coding +
           ",,,0,0,\"bits\"";
}

struct NumberCase {
    const char* name;
    LineKind kind;
    std::string line;
    const char* fault; // empty when the line passes
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "line", c.line, "fault", c.fault);
}

class ColumnNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ColumnNumberTest, IsTakenOrRefusedAsItsFieldReadsIt) {
    const NumberCase& c = GetParam();
    std::string fault;
    const bool passes = CheckCommDatLine(c.line.c_str(), c.kind, fault);
    EXPECT_EQ(std::string(c.fault).empty(), passes) << fault;
    EXPECT_EQ(c.fault, fault);
}

const std::string kThirtyDigits = std::string(29, '0') + "1";

INSTANTIATE_TEST_SUITE_P(
    Edges, ColumnNumberTest,
    ::testing::Values(
        NumberCase{"LargestInt", LineKind::Eqt, EqtLine("2147483647", "1"), ""},
        NumberCase{"OneAboveTheLargestInt", LineKind::Eqt, EqtLine("2147483648", "1"),
                   "colonne 3 hors limites"},
        NumberCase{"SmallestInt", LineKind::Eqt, EqtLine("-2147483648", "1"), ""},
        NumberCase{"OneBelowTheSmallestInt", LineKind::Eqt, EqtLine("-2147483649", "1"),
                   "colonne 3 hors limites"},
        NumberCase{"PlusSign", LineKind::Eqt, EqtLine("+7", "+65535"), ""},
        NumberCase{"NegativeWord", LineKind::Eqt, EqtLine("0", "-1"), "colonne 5 hors limites"},
        NumberCase{"OneAboveTheWord", LineKind::Eqt, EqtLine("0", "65536"),
                   "colonne 5 hors limites"},
        // Up to nine digits and nothing else are read at once; the range
        // and leading zeros hold all the same.
        NumberCase{"NineDigits", LineKind::Eqt, EqtLine("999999999", "000065535"), ""},
        NumberCase{"NineDigitsAboveTheWord", LineKind::Eqt, EqtLine("0", "000065536"),
                   "colonne 5 hors limites"},
        NumberCase{"TenDigits", LineKind::Eqt, EqtLine("1000000000", "1"), ""},
        // Characters but no digit after the sign: the reader would take 0
        // and the line be written back changed. No text at all (or blanks
        // only) reads as 0, as a missing column.
        NumberCase{"SignAlone", LineKind::Eqt, EqtLine("-", "+"), "colonne 3 : pas un nombre"},
        NumberCase{"SignThenBlank", LineKind::Eqt, EqtLine("- 7", "1"),
                   "colonne 3 : pas un nombre"},
        NumberCase{"Letters", LineKind::Eqt, EqtLine("0", "JBUS"), "colonne 5 : pas un nombre"},
        NumberCase{"Empty", LineKind::Eqt, EqtLine("", ""), ""},
        NumberCase{"BlanksOnly", LineKind::Eqt, EqtLine("  ", "\t"), ""},
        NumberCase{"TrailingBlanks", LineKind::Eqt, EqtLine("7   ", "1 "), ""},
        // Leading blanks are skipped, as the field reader skips them: the
        // number after them is checked.
        NumberCase{"LeadingBlanks", LineKind::Eqt, EqtLine("  7", "\t65535"), ""},
        NumberCase{"LeadingBlankThenAboveTheWord", LineKind::Eqt, EqtLine("0", " 70000"),
                   "colonne 5 hors limites"},
        NumberCase{"LeadingTabThenAboveTheInt", LineKind::Eqt, EqtLine("\t2147483648", "1"),
                   "colonne 3 hors limites"},
        NumberCase{"LeadingBlankThenGarbled", LineKind::Eqt, EqtLine(" 7x", "1"),
                   "colonne 3 : caract\xE8res apr\xE8s le nombre"},
        NumberCase{"SignTwice", LineKind::Eqt, EqtLine("--7", "1"), "colonne 3 : pas un nombre"},
        NumberCase{"DigitsThenASign", LineKind::Eqt, EqtLine("7-", "1"),
                   "colonne 3 : caract\xE8res apr\xE8s le nombre"},
        // Thirty characters are read whole; thirty-one may be cut, and are
        // taken as outside any range.
        NumberCase{"ThirtyCharacters", LineKind::Eqt, EqtLine(kThirtyDigits, "1"), ""},
        NumberCase{"ThirtyOneCharacters", LineKind::Eqt, EqtLine("0" + kThirtyDigits, "1"),
                   "colonne 3 hors limites"},
        NumberCase{"ThirtyOneCharactersWithASign", LineKind::Eqt, EqtLine("-" + kThirtyDigits, "1"),
                   "colonne 3 hors limites"},
        // The widest range, 32 bits unsigned, up to the cap and past it.
        NumberCase{"LargestUnsigned", LineKind::Frame, FrameLine("4294967295"), ""},
        NumberCase{"TheCap", LineKind::Frame, FrameLine("4294967296"), "colonne 21 hors limites"},
        NumberCase{"FarPastTheCap", LineKind::Frame, FrameLine("18446744073709551617"),
                   "colonne 21 hors limites"},
        NumberCase{"FarBelowTheCap", LineKind::Frame, FrameLine("-18446744073709551617"),
                   "colonne 21 hors limites"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
