// FRAME lines: a round trip per protocol layout of columns 17 to 19, access
// texts, sizes by data type and the cyclic fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/model/commdat_codec/commdat_frame.h"
#include "tests/case_names.h"

namespace {

// One frame with the link and memory it points to. The pointers refer to members of the same
// object, so a copy would still point into the original; pass it by reference.
struct FrameSet {
    Etrame frame;
    Elien lien;
    Emem mem;
    FrameSet() {
        frame.lienPtr = &lien;
        frame.memPtr = &mem;
    }
};

// Common values for the layouts; a case's fill runs afterwards and may replace them.
void Base(FrameSet& s) {
    s.frame.number = 11;
    s.lien.lienName.Set("TRAME_1");
    s.lien.lienNumber = 6;
    s.mem.dataType = 2;
    // Equal to nbWords below because data type 2 takes one word per item.
    s.mem.nbInfo = 10;
    s.mem.nbWords = 10;
    s.frame.readAccess = 1;
    s.frame.zoneOffset = 100;
    s.frame.trameDefRecord.SetByte(16, 'W');
    s.frame.zoneType = 3;
    s.frame.periodTicks = 65535;
    s.frame.coding = 2;
    SetField(s.frame.attrText1, "a");
    // The comma makes the comment a test of quoting: unquoted it would be split over two columns.
    SetField(s.frame.comment, "x, y");
    s.frame.levelWord = 8;
}

struct FrameCase {
    const char* name;
    uint16_t protocol;
    // Reaches the parser alone, through FrameLayoutContext; the formatter is not given it.
    uint16_t eqtType;
    std::function<void(FrameSet&)> fill;
    std::function<void(const FrameSet&, const FrameSet&, int32_t events)> check;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "eqtType", c.eqtType, "fill",
                        c.fill, "check", c.check);
}

class FrameLayouts : public ::testing::TestWithParam<FrameCase> {};

// Writes s as a line and reads it into a fresh b in steps: head, link name, columns, then the
// layout that depends on the protocol. ParseFrameLine comes last and works on what
// ReadFrameColumns has already filled; its result is the link number.
TEST_P(FrameLayouts, RoundTrips) {
    const FrameCase& c = GetParam();
    Eres net;
    net.protocol = c.protocol;
    net.number = 1;
    Eeqt eqt;
    eqt.number = 2;
    FrameSet s;
    Base(s);
    c.fill(s);
    char line[8192];
    ASSERT_TRUE(FormatFrameLine(0, net, eqt, s.frame, line, sizeof(line)));
    SCOPED_TRACE(line);
    FrameSet b;
    // Copied by hand, so the kind texts checked below do not show that the record itself comes
    // back from the line.
    b.frame.trameDefRecord = s.frame.trameDefRecord;
    int32_t eqtNumber = -1;
    ReadFrameHead(line, b.frame, eqtNumber);
    char name[21];
    ReadFrameLinkName(line, name);
    ReadFrameColumns(line, b.frame, b.lien, b.mem);
    int32_t events = 0;
    FrameLayoutContext layout{c.eqtType, &events};
    EXPECT_EQ(6, ParseFrameLine(line, net, layout, b.frame, b.lien, b.mem));
    EXPECT_EQ(2, eqtNumber);
    EXPECT_EQ(11, b.frame.number);
    EXPECT_STREQ("TRAME_1", name);
    EXPECT_EQ(2, b.mem.dataType);
    EXPECT_EQ(10, b.mem.nbWords);
    EXPECT_EQ(100, b.frame.zoneOffset);
    EXPECT_STREQ("W", b.frame.kindName.text);
    EXPECT_STREQ("W", b.frame.kindName2.text);
    EXPECT_EQ(3, b.frame.zoneType);
    EXPECT_EQ(6, b.lien.lienNumber);
    // Base sets no memLienNumber; reading gives the memory the same number as the link.
    EXPECT_EQ(6, b.mem.memLienNumber);
    EXPECT_EQ(2, b.frame.coding);
    EXPECT_STREQ("x, y", b.frame.comment);
    EXPECT_EQ(8, b.frame.levelWord);
    c.check(s, b, events);
}

// Five different numbers, so a layout that drops or swaps a sub-field shows which one.
auto Niv2 = [](FrameSet& s) {
    s.frame.niv2_1 = 1, s.frame.niv2_2 = 2, s.frame.niv2_3 = 3, s.frame.niv2_4 = 4,
    s.frame.niv2_5 = 5;
};

// The protocol decides which sub-fields survive, so a value set by fill is not bound to come back:
// of the numbers 1 to 5, protocol 22 returns niv2_1 as 0 and niv2_5 as 5, while 220 returns niv2_1
// as 1 and niv2_2 as 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FrameLayouts,
    ::testing::Values(
        FrameCase{"Plain210", 210, 0,
                  [](FrameSet& s) {
                      Niv2(s);
                      s.frame.paraspe = 65535;
                      s.frame.specifiq = 7;
                  },
                  [](const FrameSet& a, const FrameSet& b, int32_t) {
                      EXPECT_EQ(65535, b.frame.paraspe);
                      EXPECT_EQ(a.frame.niv2_5, b.frame.niv2_5);
                      EXPECT_EQ(7, b.frame.specifiq);
                      EXPECT_EQ(65535, b.frame.periodTicks);
                      EXPECT_EQ(1, b.frame.cyclic);
                      EXPECT_EQ(1, b.lien.linkKind);
                      EXPECT_EQ(1, b.frame.readAccess);
                      EXPECT_EQ(0, b.frame.writeAccess);
                  }},
        FrameCase{"Event16", 16, 3,
                  [](FrameSet& s) {
                      s.frame.paraspe = 0x9; // bits 0 and 3: the fourth sub-field is 1
                      s.frame.niv2_1 = 0x3;
                      s.frame.niv2_2 = 44;
                      s.frame.specifiq = 1234;
                  },
                  [](const FrameSet&, const FrameSet& b, int32_t events) {
                      EXPECT_EQ(0x9, b.frame.paraspe);
                      EXPECT_EQ(0x3, b.frame.niv2_1);
                      EXPECT_EQ(44, b.frame.niv2_2);
                      // Base grants read access alone; with protocol 16 and eqtType 3 the frame
                      // comes back with write access and as an event. The counter goes from 0 to
                      // 1, and the link's event number is the same 1.
                      EXPECT_EQ(1, b.frame.writeAccess);
                      EXPECT_EQ(0, b.frame.cyclic);
                      EXPECT_EQ(1, b.lien.eventFlag);
                      EXPECT_EQ(1, b.lien.eventNumber);
                      EXPECT_EQ(1, events);
                      EXPECT_EQ(1234, b.frame.specifiq);
                  }},
        FrameCase{"Zone211Type1", 211, 1, Niv2,
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      // 100 is the zoneOffset from Base and not the 1 that Niv2 puts in niv2_1.
                      EXPECT_EQ(100, b.frame.niv2_1);
                      EXPECT_EQ(2, b.frame.niv2_2);
                  }},
        FrameCase{"Bits219", 219, 0,
                  [](FrameSet& s) {
                      s.frame.niv2_3 = 3, s.frame.niv2_4 = 4;
                      // Three parts in one word: 10 in bits 0 to 3, 5 in bits 4 to 6 and 9 from
                      // bit 7 up, together 10 + 80 + 1152 = 1242.
                      s.frame.niv2_5 = static_cast<uint16_t>(0xA | (5 << 4) | (9 << 7));
                  },
                  [](const FrameSet& a, const FrameSet& b, int32_t) {
                      EXPECT_EQ(4, b.frame.niv2_4);
                      EXPECT_EQ(a.frame.niv2_5, b.frame.niv2_5);
                  }},
        FrameCase{"WordFive22", 22, 0, Niv2,
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_EQ(0, b.frame.niv2_1);
                      EXPECT_EQ(5, b.frame.niv2_5);
                      EXPECT_EQ(0, b.frame.specifiq);
                  }},
        FrameCase{"One220", 220, 0, Niv2,
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_EQ(1, b.frame.niv2_1);
                      EXPECT_EQ(0, b.frame.niv2_2);
                  }},
        FrameCase{"One275", 275, 0, Niv2,
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_EQ(1, b.frame.niv2_1);
                      EXPECT_EQ(0, b.frame.niv2_5);
                  }},
        FrameCase{"Bytes283", 283, 0,
                  [](FrameSet& s) {
                      s.frame.ucPointType = 0xFF, s.frame.ucPointOffset = 2,
                      s.frame.ucDirection = 3;
                      Niv2(s);
                  },
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_EQ(0xFF, b.frame.ucPointType);
                      EXPECT_EQ(3, b.frame.ucDirection);
                      EXPECT_EQ(0, b.frame.niv2_1); // not restored
                  }},
        FrameCase{"Text284", 284, 0, [](FrameSet& s) { s.frame.trameText = "point"; },
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_STREQ("point", b.frame.trameText.c_str());
                  }},
        FrameCase{
            "Channels287", 287, 0,
            [](FrameSet& s) {
                s.frame.usChannelNumber = 1, s.frame.usNumberOfChannel = 2, s.frame.usDepth = 3;
            },
            [](const FrameSet&, const FrameSet& b, int32_t) { EXPECT_EQ(3, b.frame.usDepth); }},
        FrameCase{"Slots306", 306, 0,
                  [](FrameSet& s) { s.frame.ucSlotNumber = 4, s.frame.ucBlockNumber = 5; },
                  [](const FrameSet&, const FrameSet& b, int32_t) {
                      EXPECT_EQ(5, b.frame.ucBlockNumber);
                  }},
        FrameCase{"Text13Of260", 13, 0,
                  [](FrameSet& s) { SetField(s.frame.textParam, std::string(260, 't').c_str()); },
                  [](const FrameSet& a, const FrameSet& b, int32_t) {
                      // Compared with the written field and not with 260 letters, so whatever
                      // SetField stored has to come back whole.
                      EXPECT_STREQ(a.frame.textParam, b.frame.textParam);
                  }},
        FrameCase{"Time5", 5, 0,
                  [](FrameSet& s) {
                      s.frame.niv2_5 = 1;
                      // 25 in the high byte and 1 in the low one, 6401 in all.
                      s.frame.specifiq = static_cast<uint16_t>(25 * 256 + 1); // 2.5 s
                  },
                  [](const FrameSet& a, const FrameSet& b, int32_t) {
                      EXPECT_EQ(a.frame.specifiq, b.frame.specifiq);
                      EXPECT_EQ(0, b.frame.periodTicks);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

struct AccessCase {
    const char* text;
    uint16_t read, write;
    // The access is written in English letters, so L comes back as R, E as W and LE as RW.
    const char* written;
};

void PrintTo(const AccessCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "read", c.read, "write", c.write, "written", c.written);
}

class FrameAccess : public ::testing::TestWithParam<AccessCase> {};

// Reads a hand-made line with the column reader alone, without ParseFrameLine, then writes the
// frame and looks for the access column in the new line.
TEST_P(FrameAccess, ReadsAndWritesBack) {
    const AccessCase& c = GetParam();
    FrameSet s;
    // The access text is column 9, counting the keyword as 0. The joined string is a temporary
    // that lives to the end of this statement, long enough for the call.
    ReadFrameColumns((std::string("FRAME,0,1,2,3,T,2,0,4,") + c.text + ",0,W,1,0,0,0,0").c_str(),
                     s.frame, s.lien, s.mem);
    EXPECT_EQ(c.read, s.frame.readAccess);
    EXPECT_EQ(c.write, s.frame.writeAccess);
    EXPECT_EQ(0, s.frame.cyclic);
    EXPECT_EQ(2, s.lien.linkKind);
    Eres net;
    Eeqt eqt;
    char line[512];
    ASSERT_TRUE(FormatFrameLine(0, net, eqt, s.frame, line, sizeof(line)));
    // The commas around the text keep R from matching inside RW; for an empty access the search is
    // for ",,0,,".
    EXPECT_NE(nullptr, std::strstr(line, (std::string(",") + c.written + ",0,,").c_str())) << line;
}

INSTANTIATE_TEST_SUITE_P(Access, FrameAccess,
                         ::testing::Values(AccessCase{"L", 1, 0, "R"}, AccessCase{"E", 0, 1, "W"},
                                           AccessCase{"LE", 1, 1, "RW"},
                                           AccessCase{"RW", 1, 1, "RW"}, AccessCase{"", 0, 0, ""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.text, c.read, c.write, c.written);
                         });

TEST(FrameLineTest, SizesByDataTypeAndCoding) {
    struct {
        // Item count, then the words and unused bits expected for it: 17 bits of type 0 need 2
        // words, 32 bits, and leave 15; 3 bytes of type 1 need 2 words and leave 8. Types 3 and 4
        // take two words per item, types 2 and 9 one.
        uint16_t type, info, words, pad;
    } cases[] = {{0, 17, 2, 15}, {0, 32, 2, 0}, {1, 3, 2, 8}, {1, 4, 2, 0},
                 {2, 5, 5, 0},   {3, 5, 10, 0}, {4, 2, 4, 0}, {9, 6, 6, 0}};
    for (const auto& c : cases) {
        FrameSet s;
        // The line ends after the item count, column 8; the sizes need none of the later columns.
        ReadFrameColumns(
            ("FRAME,0,1,2,3,T," + std::to_string(c.type) + ",0," + std::to_string(c.info)).c_str(),
            s.frame, s.lien, s.mem);
        EXPECT_EQ(c.words, s.mem.nbWords) << c.type << " " << c.info;
        EXPECT_EQ(c.pad, s.mem.padBits) << c.type << " " << c.info;
    }
    FrameSet s;
    Eres net;
    FrameLayoutContext layout;
    // TRAME is read like FRAME. The last column, 20, holds the coding, and 3 reads as 1, while the
    // 2 from Base comes back unchanged in the round trips above.
    ParseFrameLine("TRAME,0,1,2,3,T,2,0,4,R,0,W,1,0,0,0,0,0,0,0,3", net, layout, s.frame, s.lien,
                   s.mem);
    EXPECT_EQ(1, s.frame.coding); // 3 is no coding
}

} // namespace
