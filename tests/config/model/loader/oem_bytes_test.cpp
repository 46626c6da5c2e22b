// Bytes above 0x7F in the text columns of a project file: those the ANSI code
// page has a character for load and are saved back as they were; the others
// refuse their line, with an entry naming the byte, its column and the line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "config/model/loader/commdat_loader.h"
#include "config/model/writer/commdat_writer.h"
#include "platform/base/codepage.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The OEM bytes that have no ANSI character.
bool WithoutAnsi(int byte) {
    const int ranges[][2] = {{0xB0, 0xB4}, {0xB9, 0xBC}, {0xBF, 0xC5}, {0xC8, 0xCE},
                             {0xD5, 0xD5}, {0xD9, 0xDC}, {0xDF, 0xDF}, {0xF2, 0xF2},
                             {0xFE, 0xFE}};
    for (const auto& r : ranges)
        if (byte >= r[0] && byte <= r[1])
            return true;
    return false;
}

// A column of a line of the example, and the text the byte is put into.
struct ColumnKind {
    const char* label;
    int line;   // from 1
    int column; // from 0, the keyword's
    const char* before;
    const char* after;
};

const ColumnKind kColumns[] = {
    {"EquipmentName", 7, 4, "AUTO", "2"},
    {"EquipmentText", 7, 6, "Automate ", "JBUS"},
    {"EquipmentComment", 7, 25, "\"Automate ", " 2\""},
    {"FrameName", 8, 5, "OCT", "ETS"},
    {"FrameComment", 8, 26, "\"Octets ", "\""},
};

Lines SplitDat(const std::string& text) {
    Lines lines;
    for (size_t p = 0; p < text.size();) {
        size_t end = text.find("\r\n", p);
        lines.push_back(text.substr(p, end - p));
        p = end + 2;
    }
    return lines;
}

std::string ReplaceColumn(const std::string& line, int column, const std::string& text) {
    size_t begin = 0;
    for (int c = 0; c < column; ++c)
        begin = line.find(',', begin) + 1;
    size_t end = line[begin] == '"' ? line.find('"', begin + 1) + 1 : line.find(',', begin);
    return line.substr(0, begin) + text + (end == std::string::npos ? "" : line.substr(end));
}

class OemByteTest : public ProjectFixture,
                    public ::testing::WithParamInterface<std::tuple<ColumnKind, int>> {};

TEST_P(OemByteTest, ByteWithoutAnsiRefusesItsLineOthersComeBackAsTheyWere) {
    const ColumnKind& k = std::get<0>(GetParam());
    const int byte = std::get<1>(GetParam());
    Lines lines = SplitDat(ExampleCommDat());
    const std::string edited = ReplaceColumn(
        lines[static_cast<size_t>(k.line - 1)], k.column,
        std::string(k.before) + static_cast<char>(byte) + k.after);
    lines[static_cast<size_t>(k.line - 1)] = edited;
    Start(Dat(lines));
    const Lines errors = Channel("errlog");
    if (WithoutAnsi(byte)) {
        ASSERT_FALSE(errors.empty());
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        EXPECT_NE(std::string::npos,
                  errors[0].find("ligne " + std::to_string(k.line) + " refus"))
            << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find(std::string("octet ") + hex)) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find("colonne " + std::to_string(k.column)))
            << errors[0];
        EXPECT_LE(1, LastLoadRefusals().lines);
        EXPECT_NE(nullptr, Find("1.JBUS1.AUTO1"));
        return;
    }
    ASSERT_EQ(Lines{}, errors);
    ASSERT_TRUE(SaveCommDat()) << ::testing::PrintToString(Channel("errlog"));
    const Lines saved = SplitDat(ProjectCopy());
    EXPECT_NE(saved.end(), std::find(saved.begin(), saved.end(), edited));
}

std::vector<int> HighBytes() {
    std::vector<int> bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.push_back(b);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Columns, OemByteTest,
                         ::testing::Combine(::testing::ValuesIn(kColumns),
                                            ::testing::ValuesIn(HighBytes())),
                         [](const ::testing::TestParamInfo<std::tuple<ColumnKind, int>>& info) {
                             char hex[8];
                             std::snprintf(hex, sizeof hex, "%02X", std::get<1>(info.param));
                             return std::string(std::get<0>(info.param).label) + hex;
                         });

TEST(OemBytes, ThirtyOneHaveNoAnsiCharacter) {
    int without = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        EXPECT_EQ(WithoutAnsi(b), !plat::OemCharHasAnsi(static_cast<unsigned char>(b))) << b;
        without += WithoutAnsi(b) ? 1 : 0;
    }
    EXPECT_EQ(31, without);
}

} // namespace
