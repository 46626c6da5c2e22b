// The profile-string rules that the KNX settings file relies on, checked on the
// platform's profile reader, and the number reader that goes with it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/profile.h"
#include "platform/base/profilenum.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

// One lookup: content becomes the settings file, key is looked up in section with "dflt" as the
// default, and expected is what must end up in the buffer. The cases fill the fields by position,
// so the order of the fields matters.
struct ProfileCase {
    const char* label;
    const char* content; // nullptr: no file
    const char* section;
    const char* key;
    // Counts the terminator too: 5 leaves room for four characters, so "abcdefgh" is expected as
    // "abcd".
    size_t bufferSize;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProfileCase; a failing case is then printed by its fields instead of its bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "content", c.content, "section", c.section, "key",
                        c.key, "bufferSize", c.bufferSize, "expected", c.expected);
}

class ProfileRules : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileRules, Value) {
    const ProfileCase& c = GetParam();
    plat::testing::TempDir dir;
    std::string path = dir.File("KNXInterfaces.ini");
    // A null content leaves the file absent, which is how the "missing file" case differs from an
    // empty file.
    if (c.content) {
        ASSERT_TRUE(plat::ReplaceWhole(path, c.content));
    }
    // Filled with 'X' and not with zeros, so a terminator found here was written by the call.
    std::vector<char> buffer(c.bufferSize, 'X');
    size_t n =
        plat::GetPrivateProfileString(c.section, c.key, "dflt", buffer.data(), buffer.size(), path);
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.label;
    // The count leaves out the terminator and tells what was copied, not what the file holds: 4
    // for the cut value, not 8.
    EXPECT_EQ(n, std::string(c.expected).size()) << c.label;
}

// The default "dflt" tells an absent key from an empty one: "A=" gives "", while a key missing
// from its section gives "dflt". Section names match without case, so [S] and [s] are the same
// section and the first one answers. Just one matching pair of quotes is taken off: ''x'' becomes
// 'x', and blanks inside the quotes stay.
INSTANTIATE_TEST_SUITE_P(
    Windows, ProfileRules,
    ::testing::Values(
        ProfileCase{"plain", "[General]\nNbInterfaces=2\n", "General", "NbInterfaces", 64, "2"},
        ProfileCase{"section case", "[general]\nNbInterfaces=2\n", "GENERAL", "NbInterfaces", 64,
                    "2"},
        ProfileCase{"key case", "[General]\nnbinterfaces=2\n", "General", "NBINTERFACES", 64, "2"},
        ProfileCase{"first key wins", "[General]\nA=1\nA=2\n", "General", "A", 64, "1"},
        ProfileCase{"first section wins", "[S]\nA=1\n[s]\nA=2\n", "S", "A", 64, "1"},
        ProfileCase{"blanks dropped", "[ S ]\n  A  =   v w  \n", "S", "A", 64, "v w"},
        ProfileCase{"double quotes", "[S]\nA=\"  q  \"\n", "S", "A", 64, "  q  "},
        ProfileCase{"single quotes", "[S]\nA='x'\n", "S", "A", 64, "x"},
        ProfileCase{"mismatched quotes kept", "[S]\nA='x\"\n", "S", "A", 64, "'x\""},
        ProfileCase{"one pair only", "[S]\nA=''x''\n", "S", "A", 64, "'x'"},
        ProfileCase{"comment ignored", "[S]\n;A=1\nA=2\n", "S", "A", 64, "2"},
        ProfileCase{"CR LF", "[S]\r\nA=1\r\nB=2\r\n", "S", "B", 64, "2"},
        ProfileCase{"empty value present", "[S]\nA=\n", "S", "A", 64, ""},
        ProfileCase{"missing key", "[S]\nA=1\n", "S", "B", 64, "dflt"},
        ProfileCase{"missing section", "[S]\nA=1\n", "T", "A", 64, "dflt"},
        ProfileCase{"missing file", nullptr, "S", "A", 64, "dflt"},
        ProfileCase{"key of another section", "[S]\n[T]\nA=1\n", "S", "A", 64, "dflt"},
        ProfileCase{"cut to buffer", "[S]\nA=abcdefgh\n", "S", "A", 5, "abcd"},
        ProfileCase{"equals in value", "[S]\nC=Name='a';Port='1'\n", "S", "C", 64,
                    "Name='a';Port='1'"}),
    [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST(ProfileRules, ValueLongerThanTheSettingsBufferIsCut) {
    plat::testing::TempDir dir;
    std::string path = dir.File("KNXInterfaces.ini");
    std::string longValue(3000, 'v');
    ASSERT_TRUE(plat::ReplaceWhole(path, "[S]\nA=" + longValue + "\n"));
    // The 3000 characters do not fit in 2048 bytes: 2047 are copied and the last byte is the
    // terminator.
    std::vector<char> buffer(2048);
    size_t n = plat::GetPrivateProfileString("S", "A", "", buffer.data(), buffer.size(), path);
    EXPECT_EQ(n, 2047u);
    EXPECT_EQ(std::string(buffer.data()), std::string(2047, 'v'));
}

struct NumberCase {
    const char* text;
    int32_t value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "value", c.value);
}

class ProfileNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ProfileNumbers, Read) {
    EXPECT_EQ(plat::ProfileNumber(GetParam().text), GetParam().value) << GetParam().text;
}

// Leading blanks are skipped, then a sign and digits are read up to the first other character:
// "3.9" gives 3, and "- 5" gives 0 because the blank after the sign ends the number before a
// digit. Values out of range stop at the limits: 2147483648 gives INT32_MAX and -2147483649 gives
// INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileNumbers,
    ::testing::Values(NumberCase{"100", 100}, NumberCase{"  42", 42}, NumberCase{"\t-7", -7},
                      NumberCase{"+8", 8}, NumberCase{"12abc", 12}, NumberCase{"3.9", 3},
                      NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{"-", 0},
                      NumberCase{"- 5", 0}, NumberCase{"2147483647", INT32_MAX},
                      NumberCase{"2147483648", INT32_MAX},
                      NumberCase{"99999999999999999999", INT32_MAX},
                      NumberCase{"-2147483648", INT32_MIN}, NumberCase{"-2147483649", INT32_MIN},
                      NumberCase{"007", 7}),
    [](const auto& info) {
        const auto& c = info.param;
        // Static, so that one object lives across the calls made for the separate cases: test
        // names in a suite must differ, and texts such as "-" and "- 5" differ only in characters
        // that a test name may not hold.
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.text, c.value));
    });

} // namespace
