// Whether a line is all ASCII (and so reads the same in both code pages),
// wherever its length ends against the eight-byte words the scan reads, and
// wherever a byte above 0x7F stands in it.
#include <gtest/gtest.h>

#include <string>

#include "config/model/checks/commdat_checks.h"

namespace {

class AsciiTextTest : public ::testing::TestWithParam<size_t> {};

TEST_P(AsciiTextTest, AHighByteIsFoundAtEveryPlace) {
    const size_t length = GetParam();
    const std::string plain(length, 'A');
    EXPECT_TRUE(IsAsciiText(plain.c_str()));
    for (size_t at = 0; at < length; ++at) {
        std::string line = plain;
        line[at] = '\x80';
        EXPECT_FALSE(IsAsciiText(line.c_str())) << "at " << at;
        line[at] = '\xFF';
        EXPECT_FALSE(IsAsciiText(line.c_str())) << "at " << at;
    }
}

TEST_P(AsciiTextTest, NothingPastTheTerminatorCounts) {
    const size_t length = GetParam();
    std::string buffer(length + 9, '\xE9');
    buffer.replace(0, length, std::string(length, 'A'));
    buffer[length] = '\0';
    EXPECT_TRUE(IsAsciiText(buffer.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, AsciiTextTest, ::testing::Range<size_t>(0, 20));

// The OEM check of a line that is not all ASCII still names the byte that
// has no ANSI character and its column.
TEST(OemBytesTest, ALineWithAHighByteIsStillCheckedByteByByte) {
    std::string fault;
    EXPECT_TRUE(CheckOemBytes("FRAME,0,0,0,0,\x82TATS", fault)) << fault;
    EXPECT_TRUE(CheckOemBytes("FRAME,0,0,0,0,ETATS", fault)) << fault;
    EXPECT_FALSE(CheckOemBytes("FRAME,0,0,0,0,\xB0TATS", fault));
    EXPECT_EQ("octet 0xB0 sans caract\xE8re ANSI dans la colonne 5", fault);
}

} // namespace
