// The parameter file: each line kind, its faults and bounds, and what a
// reopen resets and keeps.
#include <cstring>
#include <functional>

#include "config/model/definitions/prmoptions.h"
#include "tests/case_names.h"
#include "tests/config/model/definitions/fixture.h"

namespace {

// One parameter text, the boxes it must raise in order, and a check of the options left behind.
// With an empty list of boxes the case also demands that the text is taken silently.
struct PrmCase {
    const char* name;
    std::string text;
    std::vector<std::string> boxes;
    std::function<void(const PrmOptions&)> check;
};

void PrintTo(const PrmCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "boxes", c.boxes, "check", c.check);
}

// The box as the journal writes it. The text part works because the fixture sets message n to "T"
// and n for the even numbers 10018 to 10036.
std::string Err(int text) {
    return "pb \"ERREUR\" \"T" + std::to_string(text) + "\"";
}

// Ends its lines with a carriage return and a line feed, while most cases use the line feed alone,
// so both line ends are covered.
std::string Lines(const std::string& key, int count, const std::string& rest) {
    std::string s;
    for (int k = 0; k < count; ++k)
        s += key + rest + "\r\n";
    return s;
}

// The cases call the reader directly, without the project open, so the block must first get its
// starting values: limits of 0x7FFF, the flags of options 6 to 9 set, and zero elsewhere.
PrmOptions Fresh() {
    PrmOptions o{};
    for (int t = 0; t < 5; ++t)
        o.frameSizeLimit[t] = 0x7FFF;
    o.sOption9Flag = o.sOption6Flag = o.sOption8Flag = o.sOption7Flag = 1;
    return o;
}

// Offsets into fOptions. Each array has five entries, for frame indexes 0 to 4, so TN with index 1
// is entry 6.
const uint8_t kTA = 0, kTN = 5, kRA = 10; // presence flag arrays

class PrmFileTest : public DefinitionsFixture, public ::testing::WithParamInterface<PrmCase> {};

TEST_P(PrmFileTest, FillsTheOptionsBlock) {
    const PrmCase& c = GetParam();
    *context->prmOptions = Fresh();
    ReadParameterText(c.text.data(), c.text.size());
    // Boxes are compared before the options, and reading them also empties the journal.
    EXPECT_EQ(c.boxes, Boxes());
    c.check(*context->prmOptions);
}

const std::string kGoodS = "XS,O:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, PrmFileTest,
    ::testing::Values(
        PrmCase{"ThirtyFirstCardRefused",
                Lines("XE", 31, ",5,6,7"),
                {Err(10022)},
                [](const PrmOptions& o) {
                    // Thirty of the 31 lines are taken and the last one raises the box; index 29
                    // is the final entry and holds the values 5, 6 and 7.
                    EXPECT_EQ(30, o.cardListCount);
                    EXPECT_EQ(5, o.cardIdList[29]);
                    EXPECT_EQ(6, o.cardParam2[29]);
                    EXPECT_EQ(7, o.cardParam3[29]);
                }},
        PrmCase{"CardIdZeroAndThirtyOne",
                "XE,0,1,1\nXE,31,1,1\nXE,30,1,1\n",
                {Err(10022), Err(10022)},
                [](const PrmOptions& o) {
                    // Ids 0 and 31 lie just outside the range 1 to 30. A refused line uses no
                    // entry, so id 30 lands at index 0.
                    EXPECT_EQ(1, o.cardListCount);
                    EXPECT_EQ(30, o.cardIdList[0]);
                }},
        PrmCase{"CardLineMissingOrOverflowingNumber",
                "XE,1,2\nXE,1,2,99999999999\n",
                {Err(10022), Err(10022)},
                [](const PrmOptions& o) { EXPECT_EQ(0, o.cardListCount); }},
        PrmCase{"FilterNO",
                "XP,N,O,7\n",
                {},
                [](const PrmOptions& o) {
                    // The first letter O counts 1 and the second counts 2: N,O gives 2, O,N gives
                    // 1, O,O gives 3 and N,N gives 0.
                    EXPECT_EQ(2, o.protFilterKind);
                    EXPECT_EQ(7, o.protFilterNumber);
                }},
        PrmCase{"FilterON",
                "XP,O,N,3\n",
                {},
                [](const PrmOptions& o) { EXPECT_EQ(1, o.protFilterKind); }},
        PrmCase{"FilterOO",
                "XP,O,O,3\n",
                {},
                [](const PrmOptions& o) { EXPECT_EQ(3, o.protFilterKind); }},
        PrmCase{"FilterNN",
                "XP,O,O,3\nXP,N,N,4\n",
                {},
                [](const PrmOptions& o) {
                    // A later line replaces the kind instead of adding to it, so N,N takes the
                    // earlier 3 back to 0.
                    EXPECT_EQ(0, o.protFilterKind);
                    EXPECT_EQ(4, o.protFilterNumber);
                }},
        PrmCase{"FilterBadFirstLetterKeepsKindStoresNumber",
                "XP,O,N,3\nXP,X,O,9\n",
                {},
                [](const PrmOptions& o) {
                    // The unknown letter X leaves the kind at the 1 of the line before, but the
                    // number 9 is stored all the same and no box appears.
                    EXPECT_EQ(1, o.protFilterKind);
                    EXPECT_EQ(9, o.protFilterNumber);
                }},
        PrmCase{"TypeLimits",
                "XT,2,1,2,3,0,0\nXT,3,4,5,6,3,100\n",
                {},
                [](const PrmOptions& o) {
                    // The last two numbers of type 2 are 0 and 0, and its limit keeps the starting
                    // value. Type 3 ends in 3 and 100, and its limit becomes 100.
                    EXPECT_EQ(0x7FFF, o.frameSizeLimit[2]);
                    EXPECT_EQ(100, o.frameSizeLimit[3]);
                    EXPECT_EQ(1, o.typeSeen[3]);
                    EXPECT_EQ(4, o.typeParam2[3]);
                    EXPECT_EQ(5, o.typeParam3[3]);
                    EXPECT_EQ(6, o.typeParam4[3]);
                    EXPECT_EQ(3, o.typeParam5[3]);
                    EXPECT_EQ(0, o.typeSeen[0]);
                }},
        PrmCase{"TypeFiveRefused",
                "XT,5,1,1,1,1,1\nXT,-1,1,1,1,1,1\n",
                {Err(10022), Err(10022)},
                [](const PrmOptions& o) {
                    // The valid types are 0 to 4; 5 and -1 each raise a box, and no entry is
                    // marked as seen.
                    for (int t = 0; t < 5; ++t)
                        EXPECT_EQ(0, o.typeSeen[t]);
                }},
        PrmCase{"OptionsAllGiven",
                "XS,N:300,N:1,O:0,N:0,N:1,N:1,N:0,N:1,N:15\n",
                {},
                [](const PrmOptions& o) {
                    // N clears the flag and stores the number after the colon, while O sets the
                    // flag, as the third pair shows.
                    EXPECT_EQ(0, o.sOption1Flag);
                    // 300 is accepted, but only its low byte is kept, which is 44.
                    EXPECT_EQ(300 & 0xFF, o.sOption1Value);
                    EXPECT_EQ(1, o.sOption2Value);
                    EXPECT_EQ(1, o.sOption3Flag);
                    EXPECT_EQ(0, o.sOption4Value);
                    EXPECT_EQ(1, o.sOption5Value);
                    EXPECT_EQ(0, o.sOption6Flag);
                    EXPECT_EQ(0, o.sOption6Value); // value 1 stores 0
                    EXPECT_EQ(0, o.sOption7Value);
                    EXPECT_EQ(1, o.sOption8Value);
                    EXPECT_EQ(0, o.sOption9Flag);
                    EXPECT_EQ(15, o.sOption9Value);
                }},
        PrmCase{"OptionLetterX",
                "XS,O:0,X:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0\n",
                {Err(10026)},
                [](const PrmOptions& o) {
                    // The bad letter is in the second pair, yet the valid first pair is not stored
                    // either: the group is checked as a whole before it is written.
                    EXPECT_EQ(0, o.sOption1Flag + o.sOption2Flag + o.sOption3Flag + o.sOption5Flag);
                    // These four flags start at 1, and 4 - 3 gives the expected 1, so the sum
                    // holds only if they are all still set.
                    EXPECT_EQ(1, o.sOption6Flag + o.sOption7Flag + o.sOption8Flag + o.sOption9Flag -
                                     3);
                }},
        PrmCase{"OptionLetterInSecondGroup",
                "XS,N:0,N:0,N:0,O:0,Z:0,O:0,O:0,O:0,O:0\n",
                {Err(10026)},
                [](const PrmOptions& o) { EXPECT_EQ(0, o.sOption1Flag + o.sOption1Value); }},
        PrmCase{"OptionValue2InPair3",
                "XS,N:0,O:0,N:2,O:0,O:0,O:0,O:0,O:0,O:0\n",
                {Err(10028)},
                [](const PrmOptions& o) { EXPECT_EQ(0, o.sOption3Value); }},
        PrmCase{"OptionValue70000InPair1",
                "XS,N:70000,O:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0\n",
                {Err(10030)},
                [](const PrmOptions& o) { EXPECT_EQ(0, o.sOption1Value); }},
        PrmCase{"OptionOverflowInPair1",
                "XS,N:9999999999,O:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0\n",
                {Err(10030)},
                [](const PrmOptions& o) { EXPECT_EQ(0, o.sOption1Value); }},
        PrmCase{"OptionValue16InPair9",
                "XS,O:0,O:0,O:0,O:0,O:0,O:0,O:0,O:0,N:16\n",
                {Err(10032)},
                [](const PrmOptions& o) { EXPECT_EQ(1, o.sOption9Flag); }},
        PrmCase{"OptionLineCut", "XS,O:0,O:0\n", {Err(10026)}, [](const PrmOptions&) {}},
        PrmCase{"FrameOptionsTA",
                "XF,ta,2,O,O:0,N:1,N:0,O:1\nXF,TN,1,N\n",
                {},
                [](const PrmOptions& o) {
                    // The lower-case "ta" is accepted, and index 2 sets entry 2 of the first
                    // array.
                    EXPECT_EQ(1, o.fOptions[kTA + 2]);
                    EXPECT_EQ(0, o.fOptions[kTN + 1]);
                    // Group flags start at 20 and group values at 40, with five entries to a
                    // group. For index 2 the flags of the four groups are at 22, 27, 32 and 37,
                    // and the value 1 of the second group is at 47.
                    EXPECT_EQ(1, o.fOptions[20 + 0 * 5 + 2]); // group 1 flag
                    EXPECT_EQ(0, o.fOptions[20 + 1 * 5 + 2]); // group 2 flag
                    EXPECT_EQ(1, o.fOptions[40 + 1 * 5 + 2]); // group 2 value
                    EXPECT_EQ(0, o.fOptions[40 + 2 * 5 + 2]);
                    EXPECT_EQ(1, o.fOptions[20 + 3 * 5 + 2]);
                }},
        PrmCase{"FrameOptionsRA",
                "XF,RA,4,O,N:1,N:1,N:1,N:1\n",
                {},
                [](const PrmOptions& o) {
                    // Presence is at 10 + 4 = 14. The value 1 of the fourth group is at 80 + 15 +
                    // 4 = 99.
                    EXPECT_EQ(1, o.fOptions[kRA + 4]);
                    EXPECT_EQ(1, o.fOptions[80 + 3 * 5 + 4]);
                }},
        PrmCase{
            "FrameOptionFaults",
            "XF,TA,1,X,O:0,O:0,O:0,O:0\nXF,TN,1,O,O:0,Y:0,O:0\nXF,TN,1,O,O:0,N:2,O:0\nXF,QQ,1,O\n",
            {Err(10034), Err(10034), Err(10036)},
            [](const PrmOptions& o) { EXPECT_EQ(0, o.fOptions[kTN + 1]); }},
        PrmCase{"FrameIndexSeven",
                "XF,TA,7,O,O:0,O:0,O:0,O:0\n",
                {Err(10034)},
                [](const PrmOptions& o) {
                    // The whole block is checked because index 7 added to the TA offset of 0 would
                    // fall on entry 7, which belongs to index 2 of TN.
                    for (int k = 0; k < 160; ++k)
                        EXPECT_EQ(0, o.fOptions[k]);
                }},
        PrmCase{"LongRestCutAndItsTailSkipped",
                "XP,O,N," + std::string(200, '1') + "\nXP,N,O,5\n",
                {},
                [](const PrmOptions& o) {
                    // The excess digits of the first line are skipped up to its line end, so they
                    // are not taken for a new line and the second line is read normally.
                    EXPECT_EQ(2, o.protFilterKind);
                    EXPECT_EQ(5, o.protFilterNumber);
                }},
        PrmCase{"LongRestKeepsItsHead",
                "XE,1,2,3" + std::string(200, ' ') + "XE,4,4,4\n",
                {},
                [](const PrmOptions& o) { EXPECT_EQ(1, o.cardListCount); }},
        PrmCase{"KeyAloneAndBlankLines",
                "XP\n\n   \t XE,3,0,0\nE\nZZ,1\nXD\nXE\n",
                {Err(10022)},
                [](const PrmOptions& o) {
                    // Blanks before a key are skipped. The one box comes from the bare XE, which
                    // lacks its numbers; bare XP and XD, the lone E and the unknown ZZ pass
                    // silently.
                    EXPECT_EQ(1, o.cardListCount);
                    EXPECT_EQ(3, o.cardIdList[0]);
                }},
        PrmCase{"DefaultsAndHexLine",
                "XD,1,2,3,4,5,6,Z\nXO,1f,0,A,b,c,FFFFFFFFFF\n",
                {},
                [](const PrmOptions& o) {
                    // The XO line ends in a hexadecimal number of 40 bits, and still no box is
                    // raised for it.
                    EXPECT_EQ(1, o.dValue1);
                    EXPECT_EQ(2, o.dValue2);
                    EXPECT_EQ(3, o.dValue3);
                    EXPECT_EQ(6, o.dValue6);
                    EXPECT_EQ('Z', o.dLetter);
                }}),
    [](const ::testing::TestParamInfo<PrmCase>& info) { return std::string(info.param.name); });

// The numbers of a line as its scanner reads them: a card line's third
// number, taken or refused with the whole line.
struct PrmNumberCase {
    const char* name;
    std::string number;
    bool taken;
    int32_t value; // when taken
};

void PrintTo(const PrmNumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "number", c.number, "taken", c.taken, "value", c.value);
}

class PrmNumberTest : public DefinitionsFixture,
                      public ::testing::WithParamInterface<PrmNumberCase> {};

TEST_P(PrmNumberTest, IsTakenWithinThirtyTwoBits) {
    const PrmNumberCase& c = GetParam();
    *context->prmOptions = Fresh();
    // The number is put last on an otherwise good card line, so a refusal can only come from it.
    const std::string text = "XE,1,2," + c.number + "\n";
    ReadParameterText(text.data(), text.size());
    const PrmOptions& o = *context->prmOptions;
    if (c.taken) {
        EXPECT_TRUE(Boxes().empty());
        ASSERT_EQ(1, o.cardListCount);
        // The number is checked against 32 bits but stored in 16, so 2147483647 is taken and ends
        // up as -1, and the smallest int ends up as 0.
        EXPECT_EQ(static_cast<int16_t>(c.value), o.cardParam3[0]);
    } else {
        EXPECT_EQ(std::vector<std::string>{Err(10022)}, Boxes());
        EXPECT_EQ(0, o.cardListCount);
    }
}

// 4294967296 and its negative would both become 0 if cut to 32 bits, so they show that such
// numbers are refused and not wrapped. Reading stops at the first character that is no digit,
// which makes "7x" a 7, but a sign must be followed directly by a digit.
INSTANTIATE_TEST_SUITE_P(
    Edges, PrmNumberTest,
    ::testing::Values(PrmNumberCase{"LargestInt", "2147483647", true, 2147483647},
                      PrmNumberCase{"OneAboveTheLargestInt", "2147483648", false, 0},
                      PrmNumberCase{"SmallestInt", "-2147483648", true, INT32_MIN},
                      PrmNumberCase{"OneBelowTheSmallestInt", "-2147483649", false, 0},
                      PrmNumberCase{"TwoToTheThirtyTwo", "4294967296", false, 0},
                      PrmNumberCase{"MinusTwoToTheThirtyTwo", "-4294967296", false, 0},
                      PrmNumberCase{"FarPast64Bits", "-99999999999999999999999", false, 0},
                      PrmNumberCase{"PlusSign", "+7", true, 7},
                      PrmNumberCase{"LeadingBlanks", " \t 7", true, 7},
                      PrmNumberCase{"DigitsThenLetters", "7x", true, 7},
                      PrmNumberCase{"SignAlone", "-", false, 0},
                      PrmNumberCase{"SignThenBlank", "+ 7", false, 0},
                      PrmNumberCase{"Empty", "", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsFixture, ReopenResetsCardsAndLimitsButKeepsTheFilter) {
    OpenDefinitions("[card]\ndefCode = 1\n");
    WriteFile("CONFLYN.PRM", "XE,1,0,0\nXP,O,N,7\nXT,1,0,0,0,3,99\nXS,O:0,O:0,O:0,O:0,O:0,O:0,"
                             "O:0,O:0,N:4\nXF,TA,0,O,O:0,O:0,O:0,O:0\n");
    // Only the file on disk is wanted here. The handle is closed and cleared by hand because
    // OpenProject opens the definition file itself.
    aifclose(context->defFile);
    context->defFile = nullptr;
    OpenProject();
    EXPECT_EQ(7, context->prmOptions->protFilterNumber);
    // The pair N:4 cleared this flag and stored 4, which the second open treats differently: the
    // flag goes back to 1 and the value stays.
    EXPECT_EQ(0, context->prmOptions->sOption9Flag);
    CloseProjectFiles();
    WriteFile("CONFLYN.PRM", "XE,1,0,0\n");
    OpenProject();
    const PrmOptions& o = *context->prmOptions;
    EXPECT_EQ(1, o.cardListCount);
    EXPECT_EQ(7, o.protFilterNumber);
    EXPECT_EQ(1, o.protFilterKind);
    // The first file had set this limit to 99; without an XT line in the second file it is back at
    // its starting value.
    EXPECT_EQ(0x7FFF, o.frameSizeLimit[1]);
    EXPECT_EQ(1, o.sOption9Flag);
    EXPECT_EQ(4, o.sOption9Value);
    // Entry 0, the presence of TA with index 0, is cleared by the reopen, unlike the flag of its
    // first group at entry 20.
    EXPECT_EQ(0, o.fOptions[0]);
    EXPECT_EQ(1, o.fOptions[20]); // group flags are kept
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
