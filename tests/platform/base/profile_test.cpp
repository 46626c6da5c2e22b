/*
 * Checks reading, listing and rewriting of a profile file on one small settings file that is
 * written afresh for each test. Lookups go through a fixed 64-byte buffer or a smaller one, so
 * that both whole and cut results are covered. The writing tests compare the complete bytes of the
 * file afterwards, which also shows what a change must leave alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/file.h"
#include "platform/base/profile.h"
#include "platform/base/testing.h"

using plat::testing::TempDir;

namespace {
std::string Read(const std::string& path) {
    std::string content;
    plat::ReadWholeFile(path, content);
    return content;
}
} // namespace

// GoogleTest builds a new fixture for each test, so the folder and the file are new each time and
// a rewrite in one test is not seen by another.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.File("KNXInterfaces.ini");
        // The lines differ on purpose: blanks around a key and its value, double quotes, single
        // quotes, a blank line between sections and a number followed by a letter. The tests below
        // depend on these exact bytes.
        ASSERT_TRUE(plat::ReplaceWhole(path, "; settings\r\n"
                                             "[Interface1]\r\n"
                                             "  Type = IP \r\n"
                                             "Address=\"192.168.0.10\"\r\n"
                                             "Port='3671'\r\n"
                                             "\r\n"
                                             "[Other]\r\n"
                                             "Count=12x\r\n"));
    }
    TempDir dir;
    std::string path;
    // Zeroed at the start; ListsSectionsAndKeys relies on this for the bytes behind the list.
    char buffer[64] = {};
};

TEST_F(ProfileTest, ValuesAreTrimmedUnquotedAndFoundWithoutCase) {
    EXPECT_EQ(plat::GetPrivateProfileString("interface1", "TYPE", "", buffer, sizeof buffer, path),
              2u);
    EXPECT_STREQ(buffer, "IP");
    plat::GetPrivateProfileString("Interface1", "Address", "", buffer, sizeof buffer, path);
    EXPECT_STREQ(buffer, "192.168.0.10");
    plat::GetPrivateProfileString("Interface1", "Port", "", buffer, sizeof buffer, path);
    EXPECT_STREQ(buffer, "3671");
}

TEST_F(ProfileTest, DefaultsAndCutResults) {
    // The default is trimmed at its end like a value, so "def  " comes back as three characters.
    EXPECT_EQ(plat::GetPrivateProfileString("Interface1", "Missing", "def  ", buffer, sizeof buffer,
                                            path),
              3u);
    EXPECT_STREQ(buffer, "def");
    plat::GetPrivateProfileString("Nope", "Type", "x", buffer, sizeof buffer,
                                  dir.File("absent.ini"));
    EXPECT_STREQ(buffer, "x");
    char small[5];
    EXPECT_EQ(plat::GetPrivateProfileString("Interface1", "Address", "", small, sizeof small, path),
              4u);
    EXPECT_STREQ(small, "192.");
    // The quotes are taken off before the number is read, so '3671' counts as a number.
    EXPECT_EQ(plat::GetPrivateProfileInt("Interface1", "Port", 0, path), 3671);
    EXPECT_EQ(plat::GetPrivateProfileInt("Other", "Count", 0, path), 12);
    EXPECT_EQ(plat::GetPrivateProfileInt("Interface1", "Type", 5, path),
              0); // present, not a number
    // The default of an integer lookup is for an absent key; the present but non-numeric "IP"
    // above gives 0 instead of 5.
    EXPECT_EQ(plat::GetPrivateProfileInt("Interface1", "Absent", 5, path), 5);
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
    // A null section asks for the section names, and a null key with a section asks for its keys.
    // Each name ends with a terminator and one more ends the list.
    plat::GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, path);
    // 11 bytes for "Interface1", 6 for "Other" and 1 for the end of the list make 18; the next
    // five are still the buffer's initial zeros. The length is given because the string would
    // otherwise stop at the first terminator.
    EXPECT_EQ(std::string(buffer, 23),
              std::string("Interface1\0Other\0\0", 18) + std::string(5, '\0'));
    size_t n =
        plat::GetPrivateProfileString("Interface1", nullptr, "", buffer, sizeof buffer, path);
    // The count includes each name's terminator but not the one ending the list: 5 + 8 + 5 = 18.
    EXPECT_EQ(std::string(buffer, n), std::string("Type\0Address\0Port\0", 18));
}

TEST_F(ProfileTest, CutListsStayInsideTheBufferAndEndWithTwoTerminators) {
    // "Interface1\0Other\0\0" is 18 bytes; every smaller buffer cuts it.
    for (size_t size = 2; size < 18; ++size) {
        std::vector<char> small(size, 'Z');
        size_t n = plat::GetPrivateProfileString(nullptr, nullptr, "", small.data(), size, path);
        // The last two bytes are kept for terminators. With size 10, n is 8: the buffer holds
        // "Interfac" and two zeros.
        EXPECT_EQ(n, size - 2) << size;
        EXPECT_EQ(small[size - 1], '\0') << size;
        EXPECT_EQ(small[size - 2], '\0') << size;
        EXPECT_EQ(std::string(small.data(), n), std::string("Interface1\0Other", 16).substr(0, n));
    }
}

TEST_F(ProfileTest, RewritingKeepsCommentsAndBlankLines) {
    // The line is changed in its place and keeps the file's spelling "Port", but loses its quotes.
    ASSERT_TRUE(plat::WritePrivateProfileString("INTERFACE1", "port", "3672", path));
    // A new key goes behind the last key of its section, before the blank line that follows.
    ASSERT_TRUE(plat::WritePrivateProfileString("Interface1", "New", "v", path));
    ASSERT_TRUE(plat::WritePrivateProfileString("Third", "K", "1", path));
    // A null value removes the key and leaves the section header; a null key, further down,
    // removes the whole section.
    ASSERT_TRUE(plat::WritePrivateProfileString("Other", "Count", nullptr, path));
    EXPECT_EQ(Read(path), "; settings\r\n"
                          "[Interface1]\r\n"
                          "  Type = IP \r\n"
                          "Address=\"192.168.0.10\"\r\n"
                          "Port=3672\r\n"
                          "New=v\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "\r\n"
                          "[Third]\r\n"
                          "K=1\r\n");
    ASSERT_TRUE(plat::WritePrivateProfileString("Other", nullptr, nullptr, path));
    EXPECT_EQ(Read(path).find("[Other]"), std::string::npos);
}

TEST_F(ProfileTest, ValuesWithLineEndsAreRefused) {
    // Written as it is, the line end would start a new line and "[Evil]" would become a section
    // header.
    EXPECT_FALSE(plat::WritePrivateProfileString("Interface1", "Type", "IP\r\n[Evil]", path));
    // A key with an equals sign would read back as key "a" with the value "b=1".
    EXPECT_FALSE(plat::WritePrivateProfileString("Interface1", "a=b", "1", path));
    EXPECT_EQ(Read(path).find("Evil"), std::string::npos);
}
