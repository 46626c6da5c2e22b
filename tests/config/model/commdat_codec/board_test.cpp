// BOARD lines: the exact format, a round trip, the aliases, bounded
// formatting and logged separators.
#include <gtest/gtest.h>

#include <string>

#include "config/model/commdat_codec/commdat_lines.h"
#include "host/journal/testing.h"

namespace {

// Fills an environment with known values, writes it as a BOARD line and reads it back, then tries
// keyword aliases, short lines and a buffer that is too small. The values include 65535, a
// negative number, an empty text and a comment with a comma. The journal is shared between tests,
// so the one that reads it clears it before and after.
void Fill(Eenv& env) {
    env.number = 0;
    env.envName.Set("Carte1");
    env.cardCode = 3;
    env.boardParam[0] = 1;
    env.boardParam[1] = 65535;
    env.boardParam[2] = 0;
    env.boardParam[3] = 7;
    SetField(env.attrText1, "attr one");
    SetField(env.attrText2, "");
    env.levelFlag = 1;
    env.levelWord = -5;
    SetField(env.comment, "a comment, with a comma");
}

TEST(BoardLineTest, WritesTheExactFormatAndReadsItBack) {
    Eenv env;
    Fill(env);
    char line[8192];
    ASSERT_TRUE(FormatBoardLine(env, line, sizeof(line)));
    EXPECT_STREQ("BOARD,0,Carte1,3,1,65535,0,7,attr one,,1,-5,\"a comment, with a comma\"\r\n",
                 line);
    EXPECT_EQ(LineKind::Board, ClassifyLine(line));
    Eenv back;
    // Preset to 9, so the 0 expected below must have come from the line.
    back.number = 9;
    ParseBoardLine(line, back);
    EXPECT_EQ(0, back.number);
    EXPECT_STREQ("Carte1", back.envName.text);
    EXPECT_EQ(6, back.envName.length);
    EXPECT_EQ(3, back.cardCode);
    EXPECT_EQ(65535, back.boardParam[1]);
    EXPECT_EQ(7, back.boardParam[3]);
    EXPECT_STREQ("attr one", back.attrText1);
    EXPECT_STREQ("", back.attrText2);
    EXPECT_EQ(1, back.levelFlag);
    EXPECT_EQ(-5, back.levelWord);
    EXPECT_STREQ("a comment, with a comma", back.comment);
}

// The keyword must match whole: BOARDS is not BOARD. A null line is classified as Other.
TEST(BoardLineTest, ClassifiesEveryKeywordAndAlias) {
    EXPECT_EQ(LineKind::Version, ClassifyLine("VERSION,1,0\r\n"));
    EXPECT_EQ(LineKind::Board, ClassifyLine("CARTE,0,x"));
    EXPECT_EQ(LineKind::Network, ClassifyLine("RESEAU,0"));
    EXPECT_EQ(LineKind::Network, ClassifyLine("NETWORK,0"));
    EXPECT_EQ(LineKind::Eqt, ClassifyLine("EQT,0"));
    EXPECT_EQ(LineKind::Frame, ClassifyLine("TRAME,0"));
    EXPECT_EQ(LineKind::Frame, ClassifyLine("FRAME,0"));
    EXPECT_EQ(LineKind::Other, ClassifyLine("BOARDS,0"));
    EXPECT_EQ(LineKind::Other, ClassifyLine(nullptr));
}

TEST(BoardLineTest, ReadsMaximaAndMissingColumns) {
    Eenv env;
    std::string longName(30, 'n');
    ParseBoardLine(("CARTE,2," + longName + ",70000").c_str(), env);
    EXPECT_EQ(2, env.number);
    // A name of 30 characters is cut to 21. Columns after the end of the line read as 0 or as
    // empty text.
    EXPECT_EQ(21, env.envName.length);
    EXPECT_EQ(0, env.boardParam[0]);
    EXPECT_STREQ("", env.comment);
}

TEST(BoardLineTest, ALineThatDoesNotFitIsAnError) {
    Eenv env;
    Fill(env);
    // Far too short for the line; the result must be an empty string, not a cut line.
    char line[40];
    EXPECT_FALSE(FormatBoardLine(env, line, sizeof(line)));
    EXPECT_STREQ("", line);
}

TEST(BoardLineTest, ACommaInATextIsLoggedAndStillWritten) {
    journal::testing::Clear();
    Eenv env;
    Fill(env);
    // The log entry is recognised by this name.
    env.eaName = "ENV1";
    SetField(env.attrText1, "a,b");
    char line[8192];
    ASSERT_TRUE(FormatBoardLine(env, line, sizeof(line)));
    // Only the comment is quoted, so this comma looks like a column separator.
    EXPECT_NE(nullptr, std::strstr(line, ",a,b,"));
    std::string log;
    for (const auto& e : journal::testing::Events())
        log += e.Line() + "\n";
    EXPECT_NE(std::string::npos, log.find("ENV1")) << log;
    journal::testing::Clear();
}

} // namespace
