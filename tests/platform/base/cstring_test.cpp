/*
 * Checks the edges of CString and of the bounded formatting functions: positions out of range,
 * letter case beyond ASCII, and output longer than its room. Out-of-range arguments are expected
 * to give a shortened or empty result or -1, and text that is too long is cut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/format.h"

TEST(CStringTest, SubstringsClampOutOfRangeArguments) {
    CString s("NETWORK1");
    EXPECT_EQ(s.Left(3), "NET");
    EXPECT_EQ(s.Left(99), "NETWORK1");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Mid(3), "WORK1");
    EXPECT_EQ(s.Mid(3, 2), "WO");
    EXPECT_EQ(s.Mid(50), "");
    // A negative start counts as 0 and the length stays 3.
    EXPECT_EQ(s.Mid(-4, 3), "NET");
    EXPECT_EQ(s.Right(2), "K1");
    EXPECT_EQ(s.Right(40), "NETWORK1");
    // The index equal to the length reads the terminator.
    EXPECT_EQ(s.GetAt(8), '\0');
}

TEST(CStringTest, FindAndReverseFind) {
    CString s("1.NET.EQT.FRM");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 5);
    EXPECT_EQ(s.Find("EQT"), 6);
    EXPECT_EQ(s.Find("XYZ"), -1);
    EXPECT_EQ(s.Find('.', 100), -1);
    EXPECT_EQ(s.ReverseFind('.'), 9);
}

TEST(CStringTest, CaseFollowsTheAnsiPage) {
    CString s("abc\xE9\xE8z\xF7");
    s.MakeUpper();
    EXPECT_EQ(s, "ABC\xC9\xC8Z\xF7"); // division sign has no case
    s.MakeLower();
    EXPECT_EQ(s, "abc\xE9\xE8z\xF7");
    EXPECT_EQ(CString("Moxline32").CompareNoCase("MOXLINE32"), 0);
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
}

TEST(CStringTest, TrimAppendAndBuffer) {
    CString s("  \tvalue \r\n");
    s.Trim();
    EXPECT_EQ(s, "value");
    s += ",";
    s += CString("x");
    s += 'y';
    EXPECT_EQ(s, "value,xy");
    EXPECT_EQ(s.GetLength(), 8);
    char* buffer = s.GetBuffer(20);
    // GetBuffer(20) gives room for 20 characters and the terminator, hence 21. ReleaseBuffer then
    // takes the length from the terminator.
    std::snprintf(buffer, 21, "%s", "written");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "written");
    EXPECT_FALSE(s.IsEmpty());
}

TEST(CStringTest, FormatSizesToItsOutputAndCutsPastTheBound) {
    CString s;
    std::string big(100000, 'x');
    s.Format("%s-%d", big.c_str(), 7);
    // 100000 characters, the dash and the digit.
    EXPECT_EQ(s.GetLength(), 100002);
    std::string huge(CString::kMaxFormat + 50, 'y');
    s.Format("%s", huge.c_str());
    EXPECT_EQ(static_cast<size_t>(s.GetLength()), CString::kMaxFormat);
}

TEST(FormatToTest, CutsToTheCallersBufferAndTerminates) {
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    size_t n = plat::FormatTo(buffer, sizeof buffer, "%s=%d", "LONGNAME", 12345);
    // The result counts the characters stored, not those the full text needed: 7, plus the
    // terminator, fill the 8 bytes.
    EXPECT_EQ(n, 7u);
    EXPECT_STREQ(buffer, "LONGNAM");
    EXPECT_EQ(plat::CopyTo(buffer, 4, "abcdef"), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(plat::FormatBounded(5, "%d", 1234567), "12345");
}
