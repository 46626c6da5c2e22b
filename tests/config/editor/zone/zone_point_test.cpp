// The zone forms whose zones carry fields of the frame element: the mnemonic
// of protocol 284, the point of 283, the channels of 287 and the point type
// with its slot or block of 306, each opened from the frame dialog of its
// protocol: the fields shown, hidden, enabled by zone code, their checks and
// the address names they give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/projectmessages.h"
#include "config/editor/zone/fadr_point.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone2_fixture.h"
#include "tests/config/lost_in_oem.h"

namespace zoneforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B305H's, B305I's, B305J's and B305M's OK and Cancel.
constexpr int kOkH = 119, kCancelH = 120;
constexpr int kOkI = 124, kCancelI = 125;
constexpr int kOkJ = 121, kCancelJ = 122;
constexpr int kOkM = 125, kCancelM = 126;
// B305I's direction buttons, B305M's point type buttons.
constexpr int kDirection2 = 110;
// These ids stand for point types 0, 1 and 2 in that order: choosing 106 is read back as
// u.chosen("ucPointType") == 1 and stored as ucPointType 1.
constexpr int kPointType0 = 105, kPointType1 = 106, kPointType2 = 107;

// Walks one open dialog through three zones, so the field's state has to follow each new choice: M
// enables the mnemonic, C disables it and Q enables it again. The second half checks the other
// direction, from a stored frame into the form.
TEST_F(ZoneFormsIITest, TheMnemonicBelongsToTheZoneCodesFrom10On) {
    UseProtocol(284);
    Run("305H", [](User& u) {
        // An ASSERT in a handler leaves the lambda and not the test: when the zone cannot be
        // picked, the rest of the handler is skipped and the checks after the run still execute.
        ASSERT_TRUE(PickZone(u, "M"));
        EXPECT_TRUE(u.enabled("mnemonic"));
        EXPECT_TRUE(u.visible("mnemonic"));
        EXPECT_EQ("", u.text("mnemonic"));
        EXPECT_TRUE(u.type("mnemonic", "abc"));
        ASSERT_TRUE(PickZone(u, "C"));
        EXPECT_FALSE(u.enabled("mnemonic"));
        // The "abc" typed for M has to be gone as well: a disabled field that kept its text would
        // carry a mnemonic into a zone that has none.
        EXPECT_EQ("", u.text("mnemonic"));
        ASSERT_TRUE(PickZone(u, "Q"));
        EXPECT_TRUE(u.enabled("mnemonic"));
        EXPECT_TRUE(u.press(kCancelH));
    });
    // A stored frame shows its text.
    Etrame* frame = StoredFrame("305H", [](User& u) {
        ASSERT_TRUE(PickZone(u, "M"));
        EXPECT_TRUE(u.press(kOkH));
    });
    ASSERT_NE(nullptr, frame);
    // Written straight into the stored frame, with a text that was never typed, so the second run
    // can show it only if the form loads it from the frame. The closing argument 1 of that run
    // opens the stored frame instead of a new one.
    frame->trameText = "POMPE 1";
    Run(
        "305H",
        [](User& u) {
            EXPECT_EQ("POMPE 1", u.text("mnemonic"));
            EXPECT_TRUE(u.press(kCancelH));
        },
        1);
}

struct MnemonicCase {
    const char* name;
    const char* mnemonic;
    bool refused;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failing case would be reported as raw bytes of the struct.
void PrintTo(const MnemonicCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "mnemonic", c.mnemonic, "refused", c.refused);
}

class Mnemonics : public ZoneFormsIITest, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(Mnemonics, KeepTheFrameLinesColumns) {
    const MnemonicCase& c = GetParam();
    UseProtocol(284);
    const ZoneRun run = Run("305H", [&](User& u) {
        ASSERT_TRUE(PickZone(u, "M"));
        // What the edit holds, line ends included (a paste can bring them).
        EXPECT_TRUE(u.type("mnemonic", "x"));
        // The text bypasses the edit and goes into the form's record, which is what OK checks: the
        // accepted cases expect this text afterwards and not the "x". The longest case has 32
        // characters, so the record's field must hold 33 bytes with the terminator.
        std::strcpy(frameForm->record.mnemonic, c.mnemonic);
        EXPECT_TRUE(u.press(kOkH));
        if (c.refused) {
            // Refused() hands over the messages gathered so far and starts afresh, so each call
            // sees what was refused since the previous one.
            EXPECT_EQ(Lines{"M91300"}, Refused());
            EXPECT_TRUE(u.focused("mnemonic"));
            // A refused OK leaves the dialog open; the handler has to close it itself or the run
            // would not end.
            EXPECT_TRUE(u.press(kCancelH));
        }
    });
    EXPECT_EQ(c.refused ? "" : c.mnemonic, std::string(run.after.mnemonic));
    if (c.refused) {
        // Compares the whole record and not just the mnemonic, so a refused OK that had already
        // written another field, such as an address name, would fail here too.
        EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
    }
}

// The last literal is split after \x02 because a hexadecimal escape swallows every hexadecimal
// digit that follows: "\x02B" would be the single character 0x2B, a plus sign, and no control
// character would be tested.
INSTANTIATE_TEST_SUITE_P(
    Zones, Mnemonics,
    ::testing::Values(MnemonicCase{"Plain", "POMPE 1;A-B/C", false},
                      MnemonicCase{"Longest", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", false},
                      MnemonicCase{"Comma", "A,B", true},
                      MnemonicCase{"CarriageReturn", "A\rB", true},
                      MnemonicCase{"LineFeed", "A\nB", true}, MnemonicCase{"Quote", "\"AB", true},
                      MnemonicCase{"Hash", "A#1", true}, MnemonicCase{"Tab", "A\tB", true},
                      MnemonicCase{"Control", "A\x02" "B", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A character the project file's code page lacks would be saved as '?': the
// mnemonic holding one is refused with its label and the character, focused,
// and the frame form's record is left as it was.
TEST_F(ZoneFormsIITest, AMnemonicHoldingACharacterTheFileCannotHoldIsRefused) {
    qxtest::SetLostCharacterMessages();
    UseProtocol(284);
    for (const unsigned char c : qxtest::kLostInOem) {
        SCOPED_TRACE(qxtest::Escaped(c));
        // Drops the boxes left over from the previous character, so that the count of exactly one
        // below belongs to this pass of the loop.
        qxuiu::testing::TakeShownBoxes();
        Lines boxes;
        const ZoneRun run = Run("305H", [&](User& u) {
            ASSERT_TRUE(PickZone(u, "M"));
            EXPECT_TRUE(u.type("mnemonic", std::string("PRIX") + static_cast<char>(c)));
            EXPECT_TRUE(u.press(kOkH));
            // Taken before Cancel, so a box shown while closing could not be mistaken for the
            // refusal. The count is asserted outside the handler, where a failure really ends the
            // test and boxes[0] is not read from an empty list.
            boxes = qxuiu::testing::TakeShownBoxes();
            EXPECT_TRUE(u.focused("mnemonic"));
            EXPECT_TRUE(u.press(kCancelH));
        });
        ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
        const std::string refusal = qxtest::LostCharacterText(kMsgFieldMnemonic, c);
        // Searched for and not compared as a whole: the box may carry more text around the
        // refusal, but the label and the character must appear as expected.
        EXPECT_NE(std::string::npos, boxes[0].find(refusal)) << boxes[0];
        EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
    }
}

// The mnemonic is checked as the frame keeps it, upper-cased: a character
// the file's code page holds whose upper case it lacks is refused, and the
// refusal names the character as it was typed.
struct UpperCaseCase {
    const char* name;
    const char* typed;
    // An int and not a char: 0xFF in a signed char would be -1, while here it stays 255, leaves 0
    // free for "accepted" and converts back to unsigned char unchanged.
    int refused; // the typed character named, or 0 when accepted
};

void PrintTo(const UpperCaseCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typed", c.typed, "refused", c.refused);
}

class MnemonicUpperCase : public ZoneFormsIITest,
                          public ::testing::WithParamInterface<UpperCaseCase> {};

// An accepted text closes the dialog with the first OK, so the handler presses Cancel in the
// refused cases alone. The checks after the run split the same way: no box and the text kept, or
// one box and the record unchanged.
TEST_P(MnemonicUpperCase, IsCheckedAsStoredAndNamesTheTypedCharacter) {
    const UpperCaseCase& c = GetParam();
    qxtest::SetLostCharacterMessages();
    UseProtocol(284);
    Lines boxes;
    const ZoneRun run = Run("305H", [&](User& u) {
        ASSERT_TRUE(PickZone(u, "M"));
        EXPECT_TRUE(u.type("mnemonic", c.typed));
        EXPECT_TRUE(u.press(kOkH));
        boxes = qxuiu::testing::TakeShownBoxes();
        if (c.refused != 0) {
            EXPECT_TRUE(u.focused("mnemonic"));
            EXPECT_TRUE(u.press(kCancelH));
        }
    });
    if (c.refused == 0) {
        EXPECT_EQ(Lines{}, boxes);
        // The upper-casing serves the check and does not touch the form's record: "m\xE9" is
        // accepted and still stands there in lower case.
        EXPECT_STREQ(c.typed, run.after.mnemonic);
        return;
    }
    ASSERT_EQ(1u, boxes.size()) << testing::PrintToString(boxes);
    const std::string refusal =
        qxtest::LostCharacterText(kMsgFieldMnemonic, static_cast<unsigned char>(c.refused));
    EXPECT_NE(std::string::npos, boxes[0].find(refusal)) << boxes[0];
    EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
}

// 0xFF is a y with diaeresis, which is refused for its upper case at the end, in the middle and
// before blanks, while 0x9A is already lost as typed. Accepted are letters whose upper case
// survives. The literals are split before a or b because these are hexadecimal digits and would
// join the escape.
INSTANTIATE_TEST_SUITE_P(
    Zones, MnemonicUpperCase,
    ::testing::Values(UpperCaseCase{"YDiaeresisLast", "M\xFF", 0xFF},
                      UpperCaseCase{"YDiaeresisInside", "a\xFF" "b", 0xFF},
                      UpperCaseCase{"YDiaeresisBeforeBlanks", "\xFF  ", 0xFF},
                      UpperCaseCase{"ScaronLostAsTyped", "\x9A" "a", 0x9A},
                      UpperCaseCase{"EAcuteKeepsItsUpperCase", "m\xE9", 0},
                      UpperCaseCase{"ThornKeepsItsUpperCase", "\xFE" "a", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A round trip: dialog to frame, frame to line, line to a second frame, and that one to a line
// again. Comparing the two lines covers the columns the test does not name one by one.
TEST_F(ZoneFormsIITest, AnAcceptedMnemonicComesBackFromTheFrameLineWithEveryColumn) {
    UseProtocol(284);
    Etrame* frame = StoredFrame("305H", [](User& u) {
        ASSERT_TRUE(PickZone(u, "M"));
        EXPECT_TRUE(u.type("mnemonic", "POMPE 1;A-B/C"));
        EXPECT_TRUE(u.press(kOkH));
    });
    ASSERT_NE(nullptr, frame);
    // The frame form of 284 keeps the mnemonic as the frame's text.
    EXPECT_EQ("POMPE 1;A-B/C", frame->trameText);
    Etrame read;
    Elien lien;
    Emem mem;
    const std::string line = ReadBackLine(*frame, read, lien, mem);
    ASSERT_FALSE(line.empty());
    // Copied from the original before formatting again, so the comparison of the two lines does
    // not depend on whether reading restored this name.
    read.eaName = frame->eaName;
    EXPECT_STREQ("POMPE 1;A-B/C", read.trameText.c_str());
    char again[600];
    ASSERT_TRUE(FormatFrameLine(1, *net, *eqt, read, again, sizeof again));
    EXPECT_EQ(line, again);
}

// Starts with Q, whose point fields are disabled and whose direction is 0, then changes to P,
// which enables them and sets direction 1. This order shows that the default comes with the zone
// choice and not with the opening of the dialog.
TEST_F(ZoneFormsIITest, ThePointFieldsBelongToTheZoneCodes1To6) {
    UseProtocol(283);
    const ZoneRun run = Run("305I", [&](User& u) {
        ASSERT_TRUE(PickZone(u, "Q"));
        for (const char* field : {"ucPointType", "ucPointOffset", "ucDirection"})
            EXPECT_FALSE(u.enabled(field)) << field;
        EXPECT_EQ("0", u.text("ucPointType"));
        EXPECT_EQ(0, frameForm->record.ucDirection);
        ASSERT_TRUE(PickZone(u, "P"));
        for (const char* field : {"ucPointType", "ucPointOffset", "ucDirection"}) {
            EXPECT_TRUE(u.enabled(field)) << field;
            EXPECT_TRUE(u.visible(field)) << field;
        }
        EXPECT_EQ("0", u.text("ucPointOffset"));
        EXPECT_EQ(1, u.chosen("ucDirection"));
        EXPECT_TRUE(u.type("ucPointType", "3"));
        // One past the highest offset: 256 is refused with the focus on the field, and 255 passes
        // in the same dialog.
        EXPECT_TRUE(u.type("ucPointOffset", "256"));
        EXPECT_TRUE(u.type("nbinfo", "10"));
        EXPECT_TRUE(u.press(kOkI));
        EXPECT_EQ(Lines{"M91303"}, Refused());
        EXPECT_TRUE(u.focused("ucPointOffset"));
        EXPECT_TRUE(u.type("ucPointOffset", "255"));
        EXPECT_TRUE(u.choose(kDirection2));
        EXPECT_TRUE(u.press(kOkI));
    });
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(Padded("P3-255 0"), run.after.libadrdeb);
    // Ten items starting at 0 end at 0 + 10 - 1 = 9; point type 3 and offset 255 stand before the
    // address in both names.
    EXPECT_EQ(Padded("P3-255 9"), run.after.libadrfin);
    EXPECT_EQ(2, run.after.ucDirection);
}

// Zone code 1 has its point fields enabled but leaves them out of the address names: with point
// type 3 the start is still A000.
TEST_F(ZoneFormsIITest, ZoneCode1OfThePointFormKeepsTheBaseNamesAndAStoredFrameItsPoint) {
    UseProtocol(283);
    Etrame* frame = StoredFrame("305I", [](User& u) {
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_TRUE(u.enabled("ucPointType"));
        EXPECT_TRUE(u.type("ucPointType", "3"));
        EXPECT_TRUE(u.type("nbinfo", "10"));
        EXPECT_TRUE(u.press(kOkI));
    });
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(Padded("A000"), std::string(stored.after.libadrdeb));
    // These values differ from those typed in the first run, so the second run proves that the
    // form reads the stored frame and does not show leftovers of its own record.
    frame->ucPointType = 4;
    frame->ucPointOffset = 200;
    frame->ucDirection = 2;
    Run(
        "305I",
        [](User& u) {
            EXPECT_EQ("4", u.text("ucPointType"));
            EXPECT_EQ("200", u.text("ucPointOffset"));
            EXPECT_EQ(2, u.chosen("ucDirection"));
            EXPECT_TRUE(u.press(kCancelI));
        },
        1);
}

struct ChannelCase {
    const char* name;
    const char* zone;
    const char* channel;
    const char* channels;
    const char* firstName;
    const char* lastName;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "zone", c.zone, "channel", c.channel, "channels",
                        c.channels, "firstName", c.firstName, "lastName", c.lastName);
}

class Channels : public ZoneFormsIITest, public ::testing::WithParamInterface<ChannelCase> {};

// The second number in a name is the first channel plus the channel count: 5 and 3 give A5/8, and
// 999 and 1 give A999/1000. With a count of 0 that part is left out, as in A5-0.
TEST_P(Channels, NameTheAddressesOfTheZoneCodesUpTo128) {
    const ChannelCase& c = GetParam();
    UseProtocol(287);
    const ZoneRun run = Run("305J", [&](User& u) {
        ASSERT_TRUE(PickZone(u, c.zone));
        // An empty channel text marks a case whose zone has no channel fields; they must then be
        // disabled, and nothing is typed into them.
        const bool channels = *c.channel != 0;
        for (const char* field : {"usChannelNumber", "usNumberOfChannel", "usDepth"})
            EXPECT_EQ(channels, u.enabled(field)) << field;
        if (channels) {
            EXPECT_TRUE(u.type("usChannelNumber", c.channel));
            EXPECT_TRUE(u.type("usNumberOfChannel", c.channels));
            EXPECT_TRUE(u.type("usDepth", "2"));
        }
        EXPECT_TRUE(u.type("nbinfo", "16"));
        EXPECT_TRUE(u.press(kOkJ));
    });
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(Padded(c.firstName), run.after.libadrdeb);
    EXPECT_EQ(Padded(c.lastName), run.after.libadrfin);
}

// With 16 items the last address is 15, written f in the hexadecimal zone M. Q, past the channel
// codes, keeps the plain names Q000 to Q015.
INSTANTIATE_TEST_SUITE_P(
    Zones, Channels,
    ::testing::Values(ChannelCase{"ThreeChannels", "A", "5", "3", "A5/8-0", "A5/8-15"},
                      ChannelCase{"NoChannelCount", "A", "5", "0", "A5-0", "A5-15"},
                      ChannelCase{"HexadecimalZone", "M", "999", "1", "M999/1000-0", "M999/1000-f"},
                      ChannelCase{"Code129", "Q", "", "", "Q000", "Q015"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneFormsIITest, AChannelAbove999IsRefusedAndNothingIsStored) {
    UseProtocol(287);
    Etrame* frame = StoredFrame("305J", [](User& u) {
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_TRUE(u.type("nbinfo", "16"));
        EXPECT_TRUE(u.press(kOkJ));
    });
    ASSERT_NE(nullptr, frame);
    // A frame line can carry any 16-bit channel number.
    frame->usChannelNumber = 1000;
    frame->usNumberOfChannel = 4;
    frame->usDepth = 3;
    std::string during;
    const ZoneRun run = Run(
        "305J",
        [&](User& u) {
            // The stored 1000 is shown as it is, neither cut nor corrected on opening; the limit
            // of 999 is applied when OK is pressed.
            EXPECT_EQ("1000", u.text("usChannelNumber"));
            EXPECT_EQ("4", u.text("usNumberOfChannel"));
            EXPECT_EQ("3", u.text("usDepth"));
            EXPECT_TRUE(u.press(kOkJ));
            EXPECT_EQ(Lines{"M91301"}, Refused());
            EXPECT_TRUE(u.focused("usChannelNumber"));
            // Captured between the refused OK and the accepted one: it must still equal the name
            // from before the run, or the refused press had already stored something.
            during = frameForm->record.libadrdeb;
            EXPECT_TRUE(u.type("usChannelNumber", "999"));
            EXPECT_TRUE(u.press(kOkJ));
        },
        1);
    EXPECT_EQ(std::string(run.before.libadrdeb), during);
    // 999 + 4 = 1003 gives the second number, so the limit of 999 holds for the first channel and
    // not for the sum.
    EXPECT_EQ(Padded("A999/1003-0"), run.after.libadrdeb);
}

TEST_F(ZoneFormsIITest, ThePointTypeOf306ShowsTheSlotOrTheBlock) {
    UseProtocol(306);
    // Each field is checked together with its caption (ft2, ft3, ft4), so a caption left visible
    // beside a hidden field fails too. Slot and block are never expected together.
    auto shown = [](User& u, bool group, bool slot, bool block) {
        EXPECT_EQ(group, u.visible("ucPointType"));
        EXPECT_EQ(group, u.visible("ft2"));
        EXPECT_EQ(slot, u.visible("ucSlotNumber"));
        EXPECT_EQ(slot, u.visible("ft3"));
        EXPECT_EQ(block, u.visible("ucBlockNumber"));
        EXPECT_EQ(block, u.visible("ft4"));
    };
    Etrame* frame = StoredFrame("305M", [&](User& u) {
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_EQ(0, u.chosen("ucPointType"));
        shown(u, true, false, false);
        EXPECT_TRUE(u.choose(kPointType1));
        shown(u, true, true, false);
        EXPECT_TRUE(u.choose(kPointType2));
        shown(u, true, false, true);
        EXPECT_TRUE(u.choose(kPointType0));
        shown(u, true, false, false);
        // Q has no point type, so the choice itself disappears with the slot and the block; S
        // brings the choice back with neither of them shown, because type 0 needs no further
        // number.
        ASSERT_TRUE(PickZone(u, "Q"));
        shown(u, false, false, false);
        ASSERT_TRUE(PickZone(u, "S"));
        shown(u, true, false, false);
        EXPECT_TRUE(u.choose(kPointType1));
        EXPECT_TRUE(u.type("ucSlotNumber", "7"));
        EXPECT_TRUE(u.type("nbinfo", "10"));
        EXPECT_TRUE(u.press(kOkM));
    });
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(1, frame->ucPointType);
    EXPECT_EQ(7, frame->ucSlotNumber);
    EXPECT_EQ(110, frame->zoneType);
    EXPECT_EQ(Padded("S000"), std::string(stored.after.libadrdeb));
    // The stored frame shows its point type and slot.
    frame->ucBlockNumber = 9;
    Run(
        "305M",
        [&](User& u) {
            EXPECT_EQ(1, u.chosen("ucPointType"));
            EXPECT_EQ("7", u.text("ucSlotNumber"));
            shown(u, true, true, false);
            EXPECT_TRUE(u.choose(kPointType2));
            EXPECT_EQ("9", u.text("ucBlockNumber"));
            EXPECT_TRUE(u.press(kCancelM));
        },
        1);
}

} // namespace
} // namespace zoneforms
