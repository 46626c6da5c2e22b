// EQT lines: a round trip per protocol layout of columns 16, 18 and 19, the
// number texts, path groups and their clamped counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "host/journal/testing.h"
#include "tests/case_names.h"

namespace {

// Writes equipments as EQT lines and reads them back, once for each protocol layout, then feeds
// hand-written lines to the parser to check its defaults and path counts. The common values set
// here are the same for all layouts; a case then adds or replaces the fields its own layout
// carries. Protocol and card code choose the layout, so writer and reader must be given the same
// ones. Fields that a layout does not carry come back as zero, and several cases check for exactly
// that.
void Base(Eeqt& eqt) {
    eqt.number = 7;
    eqt.eqtName.Set("EQT1");
    eqt.eqtType = 3;
    eqt.eqtTypeName.Set("Automate");
    eqt.adresse = 12;
    eqt.todrTicks = 65535;
    eqt.timeoutTicks = 40;
    eqt.activeqt = 1;
    eqt.paraspe = 9;
    eqt.routage = 65535;
    eqt.eqt_virtuel = 1;
    SetField(eqt.attrText1, "x");
    eqt.levelWord = -3;
    SetField(eqt.comment, "c, c");
    eqt.deltaTS = 99;
}

struct EqtCase {
    const char* name;
    uint16_t protocol;
    uint16_t cardCode;
    // Runs after Base(), so a case may replace a common value, as Bits16Generic does with eqtType.
    std::function<void(Eeqt&)> fill;
    // Receives the equipment that was written and the one read back, in that order.
    std::function<void(const Eeqt&, const Eeqt&)> check;
};

void PrintTo(const EqtCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "cardCode", c.cardCode, "fill",
                        c.fill, "check", c.check);
}

class EqtLayouts : public ::testing::TestWithParam<EqtCase> {};

// Formats one equipment, then has three readers fill a second one from the same line. The first
// group of expectations covers columns common to the layouts, and the case's own check covers the
// rest.
TEST_P(EqtLayouts, RoundTrips) {
    const EqtCase& c = GetParam();
    Eres net;
    net.protocol = c.protocol;
    net.number = 2;
    Eeqt eqt;
    Base(eqt);
    c.fill(eqt);
    char line[8192];
    ASSERT_TRUE(FormatEqtLine(0, c.cardCode, net, eqt, line, sizeof(line)));
    SCOPED_TRACE(line);
    Eeqt back;
    // The level flag and the path-independent columns have readers of their own; all three calls
    // work on the same object, and the expectations below are on their combined result.
    ReadEqtLevelFlag(line, back);
    ReadEqtColumns(line, back);
    ParseEqtLine(line, c.cardCode, net, back);
    EXPECT_EQ(7, back.number);
    EXPECT_STREQ("EQT1", back.eqtName.text);
    // Compared with the written equipment and not with a constant, because a case may have changed
    // the type. The address is left to the cases, since one layout reads it back as 0xFFFF.
    EXPECT_EQ(eqt.eqtType, back.eqtType);
    EXPECT_STREQ("Automate", back.eqtTypeName.text);
    EXPECT_EQ(65535, back.todrTicks);
    EXPECT_EQ(40, back.timeoutTicks);
    EXPECT_EQ(1, back.activeqt);
    EXPECT_EQ(9, back.paraspe);
    EXPECT_EQ(65535, back.routage);
    EXPECT_EQ(1, back.eqt_virtuel);
    EXPECT_STREQ("c, c", back.comment);
    EXPECT_EQ(-3, back.levelWord);
    EXPECT_EQ(99, back.deltaTS);
    c.check(eqt, back);
}

// Five different values, so that exchanged columns show up; the last is the largest 16-bit value.
void Niv2(Eeqt& e) {
    e.niv2_1 = 1, e.niv2_2 = 2, e.niv2_3 = 3, e.niv2_4 = 4, e.niv2_5 = 65535;
}
void SameNiv2(const Eeqt& a, const Eeqt& b) {
    EXPECT_EQ(a.niv2_1, b.niv2_1);
    EXPECT_EQ(a.niv2_2, b.niv2_2);
    EXPECT_EQ(a.niv2_3, b.niv2_3);
    EXPECT_EQ(a.niv2_4, b.niv2_4);
    EXPECT_EQ(a.niv2_5, b.niv2_5);
}
// Gives each path values that tell where they came from: path k is numbered 10 + k, its text
// begins with 4 followed by k, and its word w is 100 * k + w. Word 4 of path 2 is therefore 204.
void Paths(Eeqt& e, int count) {
    // Holds three entries more than the count, so the number of paths written has to come from
    // nbRedPaths and not from the size of the vector.
    e.redPaths.assign(static_cast<size_t>(count + 3), RedPath{});
    e.nbRedPaths = static_cast<int16_t>(count);
    for (int k = 0; k < count; ++k) {
        e.redPaths[k].pathNumber = static_cast<uint16_t>(10 + k);
        e.redPaths[k].pathText = ("4" + std::to_string(k) + ".1.2.3").c_str();
        for (int w = 0; w < 7; ++w)
            e.redPaths[k].pathWords[w] = static_cast<uint16_t>(100 * k + w);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, EqtLayouts,
    ::testing::Values(
        EqtCase{"Plain210", 210, 1, Niv2,
                [](const Eeqt& a, const Eeqt& b) {
                    SameNiv2(a, b);
                    // The case never sets specifiq, and this layout must leave it at zero.
                    EXPECT_EQ(0, b.specifiq);
                }},
        EqtCase{"Time218", 218, 1, [](Eeqt& e) { e.specifiq = 1234; },
                [](const Eeqt&, const Eeqt& b) { EXPECT_EQ(1234, b.specifiq); }},
        EqtCase{"Level1Bytes26", 26, 1,
                [](Eeqt& e) {
                    // Values above 0xFF in both groups, so both bytes of a word have to survive.
                    e.niv1_1 = 0x1234, e.niv1_5 = 0xFFFF;
                    e.niv2_1 = 5, e.niv2_2 = 0xABCD;
                },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_EQ(0x1234, b.niv1_1);
                    EXPECT_EQ(0xFFFF, b.niv1_5);
                    EXPECT_EQ(5, b.niv2_1);
                    EXPECT_EQ(0xABCD, b.niv2_2);
                }},
        EqtCase{"Level1Card7", 210, 7, [](Eeqt& e) { e.niv1_1 = 77; },
                [](const Eeqt&, const Eeqt& b) { EXPECT_EQ(77, b.niv1_1); }},
        EqtCase{"Level1Three215", 215, 1, [](Eeqt& e) { e.niv1_1 = 1, e.niv1_3 = 3, e.niv1_4 = 4; },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_EQ(3, b.niv1_3);
                    // The case sets niv1_4 to 4, but this layout carries three level-1 values, so
                    // the fourth stays zero.
                    EXPECT_EQ(0, b.niv1_4);
                }},
        EqtCase{"Bytes11", 11, 1,
                [](Eeqt& e) { e.niv2_1 = 0x4241, e.niv2_2 = 0x4443, e.niv2_3 = 0x4645; },
                [](const Eeqt& a, const Eeqt& b) {
                    EXPECT_EQ(a.niv2_1, b.niv2_1);
                    EXPECT_EQ(a.niv2_3, b.niv2_3);
                }},
        EqtCase{"Bits16Generic", 16, 1,
                [](Eeqt& e) {
                    // Bit 0x40 is clear in the value written, and type 0 marks the equipment as
                    // generic.
                    e.niv2_1 = 0x25;
                    e.eqtType = 0;
                },
                [](const Eeqt&, const Eeqt& b) {
                    // The generic mark comes back as bit 0x40 in niv2_1, giving 0x65. The address
                    // becomes 0xFFFF in place of the 12 set by Base().
                    EXPECT_EQ(0x25 | 0x40, b.niv2_1);
                    EXPECT_EQ(0xFFFF, b.adresse);
                    EXPECT_EQ(1, b.genericType);
                }},
        EqtCase{"Skips226Niv2_2", 226, 1,
                [](Eeqt& e) {
                    Niv2(e);
                    e.eqtFlags = 8, e.extraFlags = 9;
                },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_EQ(1, b.niv2_1);
                    // niv2_2 was 2 when written. This layout has no place for it, so it reads back
                    // as zero while its neighbours are kept.
                    EXPECT_EQ(0, b.niv2_2);
                    EXPECT_EQ(8, b.eqtFlags);
                    EXPECT_EQ(9, b.extraFlags);
                }},
        EqtCase{"Paths263", 263, 1,
                [](Eeqt& e) {
                    // Set together with Niv2(), which puts 1 in niv2_1. The text is what the line
                    // carries.
                    e.eqtText7 = "502";
                    Niv2(e);
                    e.hasConnOptions = 1, e.extraFlags = 2, e.wReconnectPeriod = 30;
                    Paths(e, 2);
                    e.wSharingGroup = 4, e.extraWord = 5, e.wSharingSiteMinCnx = 6,
                    e.wSharingSiteNumber = 7;
                },
                [](const Eeqt& a, const Eeqt& b) {
                    EXPECT_STREQ("502", b.eqtText7.c_str());
                    // The number is taken from the text "502", not from the 1 that the case stored
                    // in niv2_1.
                    EXPECT_EQ(502, b.niv2_1);
                    EXPECT_EQ(a.niv2_5, b.niv2_5);
                    EXPECT_EQ(30, b.wReconnectPeriod);
                    ASSERT_EQ(2, b.nbRedPaths);
                    EXPECT_STREQ("41.1.2.3", b.redPaths[1].pathText.c_str());
                    EXPECT_EQ(41, b.redPaths[1].pathWords[0]);
                    EXPECT_EQ(106, b.redPaths[1].pathWords[6]);
                    EXPECT_EQ(11, b.redPaths[1].pathNumber);
                    EXPECT_EQ(4, b.wSharingGroup);
                    EXPECT_EQ(7, b.wSharingSiteNumber);
                }},
        EqtCase{"Paths279", 279, 1,
                [](Eeqt& e) {
                    Niv2(e);
                    e.eqtFlags = 3;
                    Paths(e, 3);
                    e.wSharingGroup = 9;
                },
                [](const Eeqt& a, const Eeqt& b) {
                    SameNiv2(a, b);
                    ASSERT_EQ(3, b.nbRedPaths);
                    EXPECT_EQ(204, b.redPaths[2].pathWords[4]);
                    EXPECT_EQ(206, b.redPaths[2].pathWords[6]);
                    // Word 5 was 205 when written. This layout does not carry it, although words 4
                    // and 6 on either side come back.
                    EXPECT_EQ(0, b.redPaths[2].pathWords[5]);
                    EXPECT_EQ(9, b.wSharingGroup);
                }},
        EqtCase{"Paths292", 292, 1,
                [](Eeqt& e) {
                    Niv2(e);
                    Paths(e, 1);
                    e.wSharingGroup = 6;
                },
                [](const Eeqt&, const Eeqt& b) {
                    ASSERT_EQ(1, b.nbRedPaths);
                    // Unlike the layout of protocol 279, this one carries word 5; for path 0 that
                    // is 100 * 0 + 5.
                    EXPECT_EQ(5, b.redPaths[0].pathWords[5]);
                    EXPECT_EQ(6, b.wSharingGroup);
                }},
        EqtCase{"NumberText278", 278, 1,
                [](Eeqt& e) {
                    e.countryCode = "33";
                    e.areaCode = "1";
                    e.phoneNumber = "4567";
                    e.withCountryCode = 1;
                    Niv2(e);
                },
                [](const Eeqt& a, const Eeqt& b) {
                    EXPECT_STREQ("33", b.countryCode.c_str());
                    EXPECT_STREQ("1", b.areaCode.c_str());
                    EXPECT_STREQ("4567", b.phoneNumber.c_str());
                    // The flag is not lost when the number is written as one text and split again
                    // into country, area and number.
                    EXPECT_EQ(1u, b.withCountryCode);
                    SameNiv2(a, b);
                }},
        EqtCase{"NumberText286", 286, 1,
                [](Eeqt& e) {
                    // The leading zero must survive, so the number has to be treated as text
                    // throughout.
                    e.phoneNumber = "0145";
                    // Above 65535, so a 16-bit column would not hold it.
                    e.eqtLong2 = 70000;
                    Niv2(e);
                },
                [](const Eeqt& a, const Eeqt& b) {
                    EXPECT_STREQ("0145", b.phoneNumber.c_str());
                    EXPECT_EQ(0u, b.withCountryCode);
                    EXPECT_EQ(70000u, b.eqtLong2);
                    SameNiv2(a, b);
                }},
        EqtCase{"Eleven293", 293, 1,
                [](Eeqt& e) {
                    e.eqtText1 = "10.0.0.1";
                    e.eqtParam1 = 1, e.eqtParam2 = 2, e.eqtParam3 = 3, e.eqtParam4 = 4,
                    e.eqtParam5 = 5;
                    e.eqtParam6 = 6, e.eqtLong1 = 1, e.eqtParam7 = 7, e.eqtParam8 = 8,
                    e.eqtParam9 = 9;
                },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_STREQ("10.0.0.1", b.eqtText1.c_str());
                    EXPECT_EQ(1, b.eqtParam1);
                    EXPECT_EQ(4, b.eqtParam4);
                    EXPECT_EQ(6, b.eqtParam6);
                    EXPECT_EQ(1u, b.eqtLong1);
                    EXPECT_EQ(7, b.eqtParam7);
                    EXPECT_EQ(9, b.eqtParam9);
                }},
        EqtCase{"Empty296", 296, 1,
                [](Eeqt& e) { e.eqtParam1 = 5800, e.eqtParam10 = 12, e.wSharingSiteNumber = 3; },
                [](const Eeqt&, const Eeqt& b) {
                    // No text was set, and an empty one must come back without moving the values
                    // that follow it.
                    EXPECT_STREQ("", b.eqtText1.c_str());
                    EXPECT_EQ(5800, b.eqtParam1);
                    EXPECT_EQ(12, b.eqtParam10);
                    EXPECT_EQ(3, b.wSharingSiteNumber);
                }},
        EqtCase{"Password300", 300, 1,
                [](Eeqt& e) {
                    Niv2(e);
                    e.eqtFlags = 1, e.extraFlags = 2;
                    e.eqtText2 = "secret";
                },
                [](const Eeqt& a, const Eeqt& b) {
                    SameNiv2(a, b);
                    EXPECT_EQ(2, b.extraFlags);
                    EXPECT_STREQ("secret", b.eqtText2.c_str());
                }},
        EqtCase{"Texts302", 302, 1,
                [](Eeqt& e) {
                    // The empty second text has to keep its place, or "c" and "d" would be read
                    // one field too early.
                    e.eqtText3 = "a", e.eqtText4 = "", e.eqtText5 = "c", e.eqtText6 = "d";
                    e.niv2_3 = 3, e.niv2_4 = 4;
                },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_STREQ("a", b.eqtText3.c_str());
                    EXPECT_STREQ("", b.eqtText4.c_str());
                    EXPECT_STREQ("c", b.eqtText5.c_str());
                    EXPECT_STREQ("d", b.eqtText6.c_str());
                    EXPECT_EQ(4, b.niv2_4);
                }},
        EqtCase{"Words309", 309, 1,
                [](Eeqt& e) {
                    Niv2(e);
                    // Replaces the address 12 from Base(); 44 must come back.
                    e.eqtFlags = 5, e.niv1_1 = 6, e.niv1_3 = 8, e.adresse = 44;
                },
                [](const Eeqt&, const Eeqt& b) {
                    EXPECT_EQ(5, b.eqtFlags);
                    EXPECT_EQ(8, b.niv1_3);
                    EXPECT_EQ(44, b.adresse);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Parses three lines into one equipment and changes the protocol between them, so the same columns
// are read under different layouts.
TEST(EqtLineTest, ReadsNumberTextsAndDefaultsOfShortColumns) {
    Eres net;
    Eeqt eqt;
    net.protocol = 278;
    ParseEqtLine("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,+(1)23,0", 1, net, eqt);
    // A text with no number before the parenthesis is not split: it is kept whole as the phone
    // number, and the country-code flag is 0.
    EXPECT_STREQ("+(1)23", eqt.phoneNumber.c_str());
    EXPECT_EQ(0u, eqt.withCountryCode);
    net.protocol = 293;
    ParseEqtLine("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,,0", 1, net, eqt);
    // Column 19 is empty in this line. The text then reads as "0", and the three parameters below
    // take 600, 10 and 1 in place of zero.
    EXPECT_STREQ("0", eqt.eqtText1.c_str());
    EXPECT_EQ(600, eqt.eqtParam7);
    EXPECT_EQ(10, eqt.eqtParam8);
    EXPECT_EQ(1, eqt.eqtParam9);
    net.protocol = 296;
    ParseEqtLine("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,,0", 1, net, eqt);
    // The same empty column under protocol 296 gives other defaults, 5800 and 10.
    EXPECT_EQ(5800, eqt.eqtParam1);
    EXPECT_EQ(10, eqt.eqtParam10);
}

// Column 19 begins with eleven fields, the tenth being the path count, and continues with groups
// of seven: a path number and six values. The count kept is limited both by the groups present and
// by a maximum of five.
TEST(EqtLineTest, PathCountsAreClampedToTheGroupsHeld) {
    Eres net;
    net.protocol = 292;
    Eeqt eqt;
    // Count 65535 with one group: one path.
    ParseEqtLine("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,1#2#3#4#5#0#0#0#0#65535#0#9#1#2#3#4#5#6,0",
                 1, net, eqt);
    ASSERT_EQ(1, eqt.nbRedPaths);
    // The first field of the group is the path number.
    EXPECT_EQ(9, eqt.redPaths[0].pathNumber);
    // Count 9 with nine groups: five paths.
    std::string column = "1#2#3#4#5#0#0#0#0#9#0";
    // Adds nine complete groups, so the limit of five is what applies here and not a shortage of
    // groups.
    for (int k = 0; k < 9; ++k)
        column += "#" + std::to_string(k) + "#1#2#3#4#5#6";
    ParseEqtLine(("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,," + column + ",0").c_str(), 1, net, eqt);
    EXPECT_EQ(5, eqt.nbRedPaths);
    // Count 0 keeps the paths.
    ParseEqtLine("EQT,0,1,2,E,0,T,1,0,0,0,0,0,0,1,0,,0,,1#2#3#4#5#0#0#0#0#0#0,0", 1, net, eqt);
    // The five paths are those of the previous line, so this step depends on parsing into the same
    // equipment.
    EXPECT_EQ(5, eqt.nbRedPaths);
}

// '#' separates the fields inside the column, so one inside a path text looks like a field
// boundary. The writer still succeeds, and logs an entry that names the equipment.
TEST(EqtLineTest, AHashInAPathTextIsLoggedAndStillWritten) {
    journal::testing::Clear();
    Eres net;
    net.protocol = 263;
    Eeqt eqt;
    eqt.eaName = "EQ1";
    Paths(eqt, 1);
    eqt.redPaths[0].pathText = "a#b";
    char line[8192];
    ASSERT_TRUE(FormatEqtLine(0, 1, net, eqt, line, sizeof(line)));
    EXPECT_NE(nullptr, std::strstr(line, "#a#b#"));
    std::string log;
    for (const auto& e : journal::testing::Events())
        log += e.Line() + "\n";
    EXPECT_NE(std::string::npos, log.find("EQ1")) << log;
    // Leaves the shared journal empty for the tests that follow.
    journal::testing::Clear();
}

} // namespace
