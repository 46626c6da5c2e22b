// The journal as a terminal shows it, and the channels a user picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/journal/journal.h"
#include "tests/case_names.h"
#include "tools/qxhost/output.h"

namespace {

struct DecodeCase {
    const char* name;
    const char* text; // in the journal's text form
    const char* shown;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "shown", c.shown);
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ShowsTheCodePagesCharacters) {
    std::string out = "kept ";
    qxhost::AppendDecoded(out, GetParam().text);
    EXPECT_EQ(std::string("kept ") + GetParam().shown, out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    ::testing::Values(
        DecodeCase{"Accents", "\"R\\xE9seau LIGNE2 cr\\xE9\\xE9\"",
                   "\"R\xC3\xA9seau LIGNE2 cr\xC3\xA9\xC3\xA9\""},
        DecodeCase{"LowerCaseHex", "\\xe9", "\xC3\xA9"},
        DecodeCase{"BeyondLatin1", "\\x80 \\x99 \\x9C", "\xE2\x82\xAC \xE2\x84\xA2 \xC5\x93"},
        DecodeCase{"LastByte", "\\xFF", "\xC3\xBF"},
        // What a terminal cannot show stays escaped.
        DecodeCase{"LineEndsAndBackslash", "a\\r\\nb\\\\c", "a\\r\\nb\\\\c"},
        DecodeCase{"Quote", "\"say \\\"oui\\\"\"", "\"say \\\"oui\\\"\""},
        DecodeCase{"Controls", "\\x00\\x1B\\x7F", "\\x00\\x1B\\x7F"},
        DecodeCase{"Unassigned", "\\x81\\x8D\\x8F\\x90\\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},
        DecodeCase{"Invisible", "\\xA0\\xAD", "\\xA0\\xAD"},
        // An escaped backslash followed by "xE9" is text, not an escape.
        DecodeCase{"BackslashThenHexText", "\\\\xE9", "\\\\xE9"},
        DecodeCase{"CutEscape", "a\\xE", "a\\xE"}, DecodeCase{"LoneBackslash", "a\\", "a\\"},
        DecodeCase{"Plain", "manager MX,1", "manager MX,1"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// The error log's texts are in the OEM code page: its accents are shown, and
// what Windows-1252 lacks (the box-drawing bytes) stays escaped.
TEST(DecodeTest, TheOemCodePageIsShownAsSuch) {
    std::string out;
    qxhost::AppendDecoded(out, "\"P\\x82riode\" \\xC4 \\x85", qxhost::CodePage::Oem);
    EXPECT_EQ("\"P\xC3\xA9riode\" \\xC4 \xC3\xA0", out);
}

// Every byte of the code page: escaped as the journal writes it, then
// decoded, the escaped bytes read back unchanged and the others are UTF-8.
TEST(DecodeTest, EveryByteIsShownOrLeftAsTheJournalWroteIt) {
    for (int c = 0; c < 256; ++c) {
        const std::string escaped = journal::Escape(std::string(1, static_cast<char>(c)));
        std::string shown;
        qxhost::AppendDecoded(shown, escaped);
        if (shown == escaped)
            continue;
        EXPECT_GE(c, 0x80) << c;
        ASSERT_GE(shown.size(), 2u) << c;
        EXPECT_EQ(0xC0, static_cast<unsigned char>(shown[0]) & 0xC0) << c;
        EXPECT_EQ(std::string::npos, shown.find('\\')) << c;
    }
}

struct ChannelsCase {
    const char* list;
    bool ok;
    std::vector<std::string> channels;
    const char* bad;
};

void PrintTo(const ChannelsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "list", c.list, "ok", c.ok, "channels", c.channels, "bad", c.bad);
}

class ChannelsTest : public ::testing::TestWithParam<ChannelsCase> {};

TEST_P(ChannelsTest, ReadsTheList) {
    std::vector<std::string> channels{"stale"};
    std::string bad;
    EXPECT_EQ(GetParam().ok, qxhost::ParseChannels(GetParam().list, channels, bad));
    EXPECT_EQ(GetParam().channels, channels);
    EXPECT_EQ(std::string(GetParam().bad), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ChannelsTest,
    ::testing::Values(ChannelsCase{"result", true, {"result"}, ""},
                      ChannelsCase{"result,box,errlog", true, {"result", "box", "errlog"}, ""},
                      ChannelsCase{"user,dump", true, {"user", "dump"}, ""},
                      ChannelsCase{"result,boxes", false, {}, "boxes"},
                      ChannelsCase{"Result", false, {}, "Result"},
                      ChannelsCase{"result,,box", false, {}, ""},
                      ChannelsCase{"result,", false, {}, ""}, ChannelsCase{"", false, {}, ""}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.list, c.ok));
    });

} // namespace
