// The data-number zone forms (protocols 262, 279, 289, 292) and the zone forms
// over B305E (263 and 211 with equipment of type 1), each opened from the
// frame dialog of its protocol: the data number shown or hidden by zone code
// with its label, its range and the value put back, the multiple-of-16 rule,
// the zone types hidden from the list, the halved default counts, and the
// highest address of the data base of protocol 211.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editor/zone/fadr8.h"
#include "config/editor/zone/fadr_data.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone2_fixture.h"

namespace zoneforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// The data-number dialogs' OK and Cancel, and the data number's text.
constexpr int kOk = 119, kCancel = 120, kDataText = 104;

// One row of the data-number test. The meaning of `shownAfter` depends on `refused`: after a
// refusal it is the value the dialog puts back in the field, after an accepted OK it is the number
// left in the frame record. `firstName` is not looked at in a refused row.
struct DataNumberCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    const char* zone;       // the prefix of the zone type picked
    bool shown;             // the data number is shown
    const char* label;      // its text
    const char* typed;      // the value the user types ("": none)
    const char* refused;    // the message that refuses it ("": accepted)
    const char* shownAfter; // the data number's text after OK
    const char* firstName;  // libadrdeb after an accepted OK
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type it prints. A failing row is then listed field by field.
void PrintTo(const DataNumberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "dialog", c.dialog, "zone",
                        c.zone, "shown", c.shown, "label", c.label, "typed", c.typed, "refused",
                        c.refused, "shownAfter", c.shownAfter, "firstName", c.firstName);
}

class DataNumbers : public ZoneFormsIITest, public ::testing::WithParamInterface<DataNumberCase> {};

// Picks the row's zone, checks how the data number is presented, then follows one of two paths. An
// accepted OK ends the zone dialog and the record is checked; a refused OK leaves it open, so the
// handler has to cancel it itself.
TEST_P(DataNumbers, FollowTheZoneCodeTheRangeAndTheMessageOfTheirRow) {
    const DataNumberCase& c = GetParam();
    // Has to come before `Run`, which takes the frame dialog, the frame form and the opener button
    // from what this call sets.
    UseProtocol(c.protocol);
    // Zone code 32 is offered while the equipment has a time-stamp word.
    eqt->eqtFlags = 1;
    const ZoneRun run = Run(c.dialog, [&](User& u) {
        ASSERT_TRUE(PickZone(u, c.zone));
        EXPECT_EQ(c.shown, u.visible("datanumber"));
        EXPECT_EQ(c.shown, u.enabled("datanumber"));
        EXPECT_EQ(c.shown, u.visible(kDataText));
        EXPECT_EQ(c.label, u.text(kDataText));
        // An empty `typed` leaves the field alone, so such a row tests the default: 1 for zone A
        // of protocol 289, 0 for zone P of protocol 262.
        if (*c.typed != 0) {
            EXPECT_TRUE(u.type("datanumber", c.typed));
        }
        EXPECT_TRUE(u.press(kOk));
        if (*c.refused != 0) {
            EXPECT_EQ(Lines{c.refused}, Refused());
            EXPECT_EQ(c.shownAfter, u.text("datanumber"));
            EXPECT_TRUE(u.focused("datanumber"));
            EXPECT_TRUE(u.press(kCancel));
        }
    });
    if (*c.refused == 0) {
        EXPECT_TRUE(Refused().empty());
        // The record holds names filled with blanks to 21 characters, hence `Padded`. With a data
        // number the name is prefix, number, dash and unpadded address, as in "C7-0"; without one
        // it is the prefix and a zero-filled address, as in "T000".
        EXPECT_EQ(Padded(c.firstName), run.after.libadrdeb);
        // For a hidden data number the rows expect 0 here, so nothing from the field may reach the
        // record.
        EXPECT_EQ(std::string(c.shownAfter), std::to_string(run.after.datanumber));
    } else {
        // Cancel: the record is back byte for byte.
        EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
    }
}

// The prefixes select zone codes through `ZoneDefinitionsII`: A is 1, P is 2, C is 5 and T is 32.
// The typed 70000 does not fit 16 bits and would wrap to 4464, a value inside the range 1 to
// 65535, so these rows fail if the number is cut before it is checked. The value put back need not
// be the lowest accepted one: zone T of protocol 289 takes 0 but goes back to 1 after a refusal.
INSTANTIATE_TEST_SUITE_P(
    Zones, DataNumbers,
    ::testing::Values(
        // 262: zone codes 1 and 2 without a range of their own, 5 and 11 from 0 to 7.
        DataNumberCase{"P262Code1", 262, "305D", "A", true, "M7160", "65535", "", "65535",
                       "A65535-0"},
        DataNumberCase{"P262Code1Above65535", 262, "305D", "A", true, "M7160", "70000", "M91302",
                       "0", ""},
        DataNumberCase{"P262Code2", 262, "305D", "P", true, "M7160", "", "", "0", "P0-0"},
        DataNumberCase{"P262Code5", 262, "305D", "C", true, "M7162", "7", "", "7", "C7-0"},
        DataNumberCase{"P262Code5Above7", 262, "305D", "C", true, "M7162", "8", "M10376", "0", ""},
        DataNumberCase{"P262Code32Hidden", 262, "305D", "T", false, "", "", "", "0", "T000"},
        // 279: 1 to 255.
        DataNumberCase{"P279Code1", 279, "305G", "A", true, "M7166", "255", "", "255", "A255-0"},
        DataNumberCase{"P279Code32Above255", 279, "305G", "T", true, "M7166", "256", "M10378", "1",
                       ""},
        DataNumberCase{"P279Above65535", 279, "305G", "A", true, "M7166", "70000", "M10378", "1",
                       ""},
        DataNumberCase{"P279Zero", 279, "305G", "A", true, "M7166", "0", "M10378", "1", ""},
        DataNumberCase{"P279Code5Hidden", 279, "305G", "C", false, "", "", "", "0", "C000"},
        // 289: zone 1 from 1 to 65535; zone 32 without a range of its own.
        DataNumberCase{"P289Code1", 289, "305G", "A", true, "M7166", "", "", "1", "A1-0"},
        DataNumberCase{"P289Code1Above65535", 289, "305G", "A", true, "M7166", "70000", "M10576",
                       "1", ""},
        DataNumberCase{"P289Code32Zero", 289, "305G", "T", true, "M7166", "0", "", "0", "T0-0"},
        DataNumberCase{"P289Code32Above65535", 289, "305G", "T", true, "M7166", "70000", "M91302",
                       "1", ""},
        // 292: 1 to 65535.
        DataNumberCase{"P292Code32", 292, "305L", "T", true, "M7166", "65535", "", "65535",
                       "T65535-0"},
        DataNumberCase{"P292Above65535", 292, "305L", "A", true, "M7166", "70000", "M10318", "1",
                       ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The equipment type alone changes the behaviour here: protocol 292 on the default type 5 lets the
// number be typed, on type 2 the field stays visible but disabled.
TEST_F(ZoneFormsIITest, TheDataNumberOf292OnEquipmentType2IsAlways1AndCannotBeEdited) {
    UseProtocol(292, 2);
    const ZoneRun run = Run("305L", [](User& u) {
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_TRUE(u.visible("datanumber"));
        EXPECT_FALSE(u.enabled("datanumber"));
        EXPECT_EQ("1", u.text("datanumber"));
        EXPECT_TRUE(u.press(kOk));
    });
    // The disabled field's value must still reach the record and the names. The count is left at
    // its default of 100 for zone A, so the zone runs from address 0 to 0 + 100 - 1 = 99.
    EXPECT_EQ(1, run.after.datanumber);
    EXPECT_EQ(Padded("A1-0"), run.after.libadrdeb);
    EXPECT_EQ(Padded("A1-99"), run.after.libadrfin);
}

// Stores a frame through the whole frame dialog, then opens it again in modify mode. `StoredFrame`
// also makes the new frame the current one, which the second run relies on.
TEST_F(ZoneFormsIITest, AStoredFrameShowsItsOwnDataNumber) {
    UseProtocol(289);
    Etrame* frame = StoredFrame("305G", [](User& u) {
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_TRUE(u.type("datanumber", "42"));
        EXPECT_TRUE(u.type("nbinfo", "10"));
        EXPECT_TRUE(u.press(kOk));
    });
    ASSERT_NE(nullptr, frame);
    // Once stored, the data number lives in the frame's `niv2_1`. Ten items from address 0 end at
    // address 9, hence "A42-9".
    EXPECT_EQ(42, frame->niv2_1);
    EXPECT_EQ(Padded("A42-0"), std::string(stored.after.libadrdeb));
    EXPECT_EQ(Padded("A42-9"), std::string(stored.after.libadrfin));
    // A refusal in modify mode puts back the stored value.
    Run(
        "305G",
        [](User& u) {
            EXPECT_EQ("42", u.text("datanumber"));
            EXPECT_EQ("10", u.text("nbinfo"));
            // 0 is below the range of 1 to 65535 for this zone. The field must go back to the
            // stored 42 and not to 1, the default of a new frame; the second OK then passes with
            // 42, so one message in all is expected.
            EXPECT_TRUE(u.type("datanumber", "0"));
            EXPECT_TRUE(u.press(kOk));
            EXPECT_EQ("42", u.text("datanumber"));
            EXPECT_TRUE(u.press(kOk));
        },
        1);
    EXPECT_EQ(Lines{"M10576"}, Refused());
}

// One row of the multiple-of-16 test. `write` ticks the frame dialog's "ecr" box before the zone
// dialog opens, and `refused` tells whether a count of 20 is turned down.
struct SixteenCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    const char* zone;
    bool write;
    bool refused;
};

void PrintTo(const SixteenCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "dialog", c.dialog, "zone",
                        c.zone, "write", c.write, "refused", c.refused);
}

class MultipleOf16 : public ZoneFormsIITest, public ::testing::WithParamInterface<SixteenCase> {};

// Types a count of 20, which is no multiple of 16. Where the rule holds, the dialog stays open
// with 16 in the field, the multiple just below, and a second OK accepts it; elsewhere 20 goes
// through at the first OK.
TEST_P(MultipleOf16, HoldsForAWrittenFrameOfAVariant0ZoneWithoutDataNumber) {
    const SixteenCase& c = GetParam();
    UseProtocol(c.protocol);
    const ZoneRun run = Run(
        c.dialog,
        [&](User& u) {
            ASSERT_TRUE(PickZone(u, c.zone));
            EXPECT_TRUE(u.type("nbinfo", "20"));
            EXPECT_TRUE(u.press(kOk));
            if (c.refused) {
                EXPECT_EQ(Lines{"M10724"}, Refused());
                EXPECT_EQ("16", u.text("nbinfo"));
                EXPECT_TRUE(u.focused("nbinfo"));
                EXPECT_TRUE(u.press(kOk));
            }
        },
        0, 2, c.write);
    // `Refused` gives the texts since the last look, and the handler has already taken the
    // expected one. An empty list here therefore means that the final OK raised no message.
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(c.refused ? 16 : 20, run.after.nbinfo);
}

// The first three rows meet all the conditions; each of the others drops one. They are a frame
// that is not written, zone W with its variant 1, zone A with its data number, and protocol 262,
// which lacks the rule.
INSTANTIATE_TEST_SUITE_P(
    Zones, MultipleOf16,
    ::testing::Values(SixteenCase{"P279Written", 279, "305G", "P", true, true},
                      SixteenCase{"P289Written", 289, "305G", "C", true, true},
                      SixteenCase{"P292Written", 292, "305L", "P", true, true},
                      SixteenCase{"P292ReadOnly", 292, "305L", "P", false, false},
                      SixteenCase{"P292Variant1", 292, "305L", "W", true, false},
                      SixteenCase{"P292WithDataNumber", 292, "305L", "A", true, false},
                      SixteenCase{"P262HasNoSuchRule", 262, "305D", "Q", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the hidden-zones test: three settings and the list they must give. `errorWord` goes
// into the equipment's `hasConnOptions` and `stampWord` into its `eqtFlags`. `ok` is part of the
// row because the button's number differs between dialogs: 117 in 305E, 119 in 305G and 305L.
struct HiddenCase {
    const char* name;
    uint16_t protocol;
    const char* dialog;
    int advanced;       // kernel setting 14
    uint16_t errorWord; // the equipment's error-address word
    uint16_t stampWord; // the equipment's time-stamp word
    int ok;             // the dialog's OK
    Lines prefixes;     // the zone list's lines
};

void PrintTo(const HiddenCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "dialog", c.dialog, "advanced",
                        c.advanced, "errorWord", c.errorWord, "stampWord", c.stampWord, "ok", c.ok,
                        "prefixes", c.prefixes);
}

class HiddenZones : public ZoneFormsIITest, public ::testing::WithParamInterface<HiddenCase> {};

// Guards the mapping from a list line to its zone type when lines are left out. With V hidden, W
// is at index 9, but index 9 of the full list is DB; using the line number directly on the full
// list would store the wrong type.
TEST_P(HiddenZones, LeaveTheListButKeepTheRightZoneType) {
    const HiddenCase& c = GetParam();
    UseProtocol(c.protocol);
    kernel::testing::SetGblInt(14, c.advanced);
    eqt->hasConnOptions = c.errorWord;
    eqt->eqtFlags = c.stampWord;
    const ZoneRun run = Run(c.dialog, [&](User& u) {
        EXPECT_EQ(c.prefixes, Prefixes(u));
        // The last line lies below every hidden one.
        EXPECT_TRUE(u.pick("idadr", static_cast<int>(c.prefixes.size()) - 1));
        EXPECT_TRUE(u.type("nbinfo", "16"));
        EXPECT_TRUE(u.press(c.ok));
    });
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(Padded(c.prefixes.back() + "000"), run.after.libadrdeb);
    // 6 is the zone code of W, the last word type, so the pick was resolved past the hidden ones.
    EXPECT_EQ(6, frameForm->zoneType);
}

// In the order of records 22 to 32. The bit type B is absent because these runs create a frame of
// kind 2, which lists the words.
const Lines kAllWords = {"A", "C", "T", "V", "M", "P", "Q", "S", "E", "DB", "W"};

// In 263, setting 14 at 0 removes V and a zero error word removes both T and E. In 279 and 292 a
// zero time-stamp word removes T, while V and E stay although the other two settings are 0.
// Protocol 289 keeps the full list with all three at 0.
INSTANTIATE_TEST_SUITE_P(
    Zones, HiddenZones,
    ::testing::Values(HiddenCase{"P263All", 263, "305E", 1, 1, 0, 117, kAllWords},
                      HiddenCase{"P263NoAdvancedMode",
                                 263,
                                 "305E",
                                 0,
                                 1,
                                 0,
                                 117,
                                 {"A", "C", "T", "M", "P", "Q", "S", "E", "DB", "W"}},
                      HiddenCase{"P263NoErrorWord",
                                 263,
                                 "305E",
                                 1,
                                 0,
                                 0,
                                 117,
                                 {"A", "C", "V", "M", "P", "Q", "S", "DB", "W"}},
                      HiddenCase{"P279NoStampWord",
                                 279,
                                 "305G",
                                 0,
                                 0,
                                 0,
                                 119,
                                 {"A", "C", "V", "M", "P", "Q", "S", "E", "DB", "W"}},
                      HiddenCase{"P279StampWord", 279, "305G", 0, 0, 1, 119, kAllWords},
                      HiddenCase{"P292NoStampWord",
                                 292,
                                 "305L",
                                 0,
                                 0,
                                 0,
                                 119,
                                 {"A", "C", "V", "M", "P", "Q", "S", "E", "DB", "W"}},
                      HiddenCase{"P289Unfiltered", 289, "305G", 0, 0, 0, 119, kAllWords}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that a pick from a shortened list survives storing and reopening. V, T and E are all
// hidden here, so the line number and the position among the zone types differ.
TEST_F(ZoneFormsIITest, APickBelowAHiddenLineIsStoredAndFoundAgain) {
    UseProtocol(263);
    kernel::testing::SetGblInt(14, 0);
    eqt->hasConnOptions = 0;
    // Lines: A, C, M, ...: M is the third line and the fifth zone type.
    Etrame* frame = StoredFrame("305E", [](User& u) {
        EXPECT_TRUE(u.pick("idadr", 2));
        EXPECT_EQ("0", u.text("adrdeb"));
        // M is defined with radix 2, so its addresses are typed and shown in hexadecimal: "ff" is
        // 255, named "M0FF".
        EXPECT_TRUE(u.type("adrdeb", "ff"));
        EXPECT_TRUE(u.type("nbinfo", "4"));
        EXPECT_TRUE(u.press(117));
    });
    ASSERT_NE(nullptr, frame);
    // 10 is the zone code of M. The record's prefix is checked as well, since taking index 2 from
    // the full list would have given T.
    EXPECT_EQ(10, frame->zoneType);
    EXPECT_EQ(0xFF, frame->zoneOffset);
    EXPECT_STREQ("M", DecodeZoneType(frame->trameDefRecord).prefix);
    // The silent check of the apply, and the modify run, find it again.
    const ZoneRun again = Run(
        "305E",
        [](User& u) {
            // The line is again the one in the shortened list; in the full list M would be at
            // index 4.
            EXPECT_EQ(2, u.index("idadr"));
            EXPECT_EQ("ff", u.text("adrdeb"));
            EXPECT_EQ("4", u.text("nbinfo"));
            EXPECT_TRUE(u.press(117));
        },
        1);
    EXPECT_TRUE(Refused().empty());
    EXPECT_EQ(Padded("M0FF"), std::string(stored.after.libadrdeb));
    EXPECT_EQ(Padded("M0FF"), std::string(again.after.libadrdeb));
}

// Text 108 keeps the zone type's full maximum while the proposed count is half of it, rounded
// down: 9 gives 4 and 100 gives 50.
TEST_F(ZoneFormsIITest, TheDefaultCountOf263IsHalved) {
    UseProtocol(263);
    Run("305E", [](User& u) {
        ASSERT_TRUE(PickZone(u, "V"));
        EXPECT_EQ("9", u.text(108));
        EXPECT_EQ("4", u.text("nbinfo"));
        ASSERT_TRUE(PickZone(u, "A"));
        EXPECT_EQ("100", u.text(108));
        EXPECT_EQ("50", u.text("nbinfo"));
        EXPECT_TRUE(u.press(118));
    });
    // The form is called directly, without a dialog, for the small values: 1 stays 1 instead of
    // dropping to 0, and 0 stays 0.
    FADR8 form;
    EXPECT_EQ(0u, form.AdjustCount(0));
    EXPECT_EQ(1u, form.AdjustCount(1));
    EXPECT_EQ(1u, form.AdjustCount(2));
    EXPECT_EQ(4u, form.AdjustCount(9));
}

// One row of the highest-address test. `kind` is the entry picked in the frame dialog's type list,
// 0 for bits and 2 for words; `conflict` is written to the network's `niv2_1`.
struct DataBaseCase {
    const char* name;
    int kind;
    uint16_t conflict; // the network's conflict flag
    const char* zone;
    const char* lastName; // the list's last address of the zone type
};

void PrintTo(const DataBaseCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "conflict", c.conflict, "zone", c.zone,
                        "lastName", c.lastName);
}

class DataBaseTop : public ZoneFormsIITest, public ::testing::WithParamInterface<DataBaseCase> {};

// The definitions end DB and B at 30999, but on this protocol the list must show another end for
// them. An entry reads first name, "  a  ", last name, where "a" is the text the fixture gives
// message 7084.
TEST_P(DataBaseTop, EndsTheZonesOfLastAddress30999) {
    const DataBaseCase& c = GetParam();
    UseProtocol(211, 1);
    net->niv2_1 = c.conflict;
    Run(
        "305E",
        [&](User& u) {
            const int line = Line(u, c.zone);
            // `Line` gives -1 when the zone is not listed, and the cast below would turn that into
            // a huge index. The assertion leaves just this handler, not the whole test.
            ASSERT_GE(line, 0);
            const std::string entry = u.entries("idadr")[static_cast<size_t>(line)];
            EXPECT_NE(std::string::npos, entry.find("  a  " + Padded(c.lastName)));
            EXPECT_TRUE(u.press(118));
        },
        0, c.kind);
}

// Words end at 31999, or at 32767 with the conflict flag; bits end at 32767 without it. Zone A
// keeps its 999 even with the flag set, as its defined end is not 30999.
INSTANTIATE_TEST_SUITE_P(Zones, DataBaseTop,
                         ::testing::Values(DataBaseCase{"Words", 2, 0, "DB", "DB31999"},
                                           DataBaseCase{"WordsWithTheConflictFlag", 2, 1, "DB",
                                                        "DB32767"},
                                           DataBaseCase{"Bits", 0, 0, "B", "B32767"},
                                           DataBaseCase{"OtherLastAddress", 2, 1, "A", "A999"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tests the exact upper limit: ten items from 31991 would end at 32000, one past 31999, and are
// refused; from 31990 they end at 31999 and pass.
TEST_F(ZoneFormsIITest, TheLocalStartOf211FollowsTheStart) {
    UseProtocol(211, 1);
    const ZoneRun run = Run("305E", [&](User& u) {
        ASSERT_TRUE(PickZone(u, "DB"));
        EXPECT_TRUE(u.type("nbinfo", "10"));
        EXPECT_TRUE(u.type("adrdeb", "31991"));
        EXPECT_TRUE(u.press(117));
        EXPECT_EQ(Lines{"M10110"}, Refused());
        EXPECT_TRUE(u.type("adrdeb", "31990"));
        EXPECT_TRUE(u.press(117));
    });
    // The local start takes the typed address alone, without prefix or blanks, unlike the two
    // padded names below.
    EXPECT_STREQ("31990", run.after.adrdeb_loc);
    EXPECT_EQ(Padded("DB31990"), run.after.libadrdeb);
    EXPECT_EQ(Padded("DB31999"), run.after.libadrfin);
}

} // namespace
} // namespace zoneforms
