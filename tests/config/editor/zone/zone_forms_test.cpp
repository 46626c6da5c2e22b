// The zone forms of the data-block, local, station and coding zones: each
// opened from the frame dialog (or, for the local zone, run as the frame form
// of protocol 211 runs it) and applied, and their rules case by case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/zone/fadr1.h"
#include "config/editor/zone/fadr10.h"
#include "config/editor/zone/fadr2.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone2_fixture.h"

namespace zoneforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Records 29 on: four equipment types sharing the zone types 33 to 36 for
// bits, bytes, words, double words and floats.
const char* kFormZones = R"(
[eqttype 29]
defName = TYPE3
defCode = 3
zoneTriples = 0 33 4, 1 33 4, 2 33 4, 3 33 4, 4 33 4
[eqttype 30]
defName = TYPE10
defCode = 10
zoneTriples = 0 33 4, 1 33 4, 2 33 4, 3 33 4, 4 33 4
[eqttype 31]
defName = TYPE2
defCode = 2
zoneTriples = 0 33 4, 1 33 4, 2 33 4, 3 33 4, 4 33 4
[eqttype 32]
defName = TYPE4
defCode = 4
zoneTriples = 0 33 4, 1 33 4, 2 33 4, 3 33 4, 4 33 4
[zonetype 33]
prefix = DB
prefixLen = 2
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 9999
direction = 3
granularity = 1
maxAddresses = 200
zoneCode = 1
offsetStep = 1
codings = 7
[zonetype 34]
prefix = M
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 999
direction = 3
granularity = 1
maxAddresses = 100
zoneCode = 15
offsetStep = 1
codings = 7
[zonetype 35]
prefix = L
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 65535
direction = 3
granularity = 1
maxAddresses = 1000
zoneCode = 21
offsetStep = 1
codings = 7
[zonetype 36]
prefix = F
prefixLen = 1
itemsPerAddress = 1
radix = 1
firstAddress = 0
lastAddress = 999
direction = 3
granularity = 1
maxAddresses = 100
zoneCode = 7
offsetStep = 1
codings = 7
)";

// These are numbers of definition records, not equipment codes. Use() reads the record and takes
// the code from it, so kType10 is record 30, whose defCode is 10. They have to stay in step with
// the section numbers of kFormZones.
constexpr int kType3 = 29, kType10 = 30, kType2 = 31, kType4 = 32;

// B304's close-free end, and the OK and Cancel of the zone dialogs.
constexpr int kOkA = 120, kCancelA = 121;
// The letter is the last one of the dialog's name: A for 305A, B for 305B, C for 305C and F for
// 305F. The button numbers differ between the dialogs, so a script has to press the pair of the
// dialog it runs in.
constexpr int kOkB = 107, kCancelB = 108;
constexpr int kOkC = 123, kCancelC = 124;
constexpr int kOkF = 123, kCancelF = 124;

// Zone names are compared with their trailing spaces, as fields of 21 characters: "M40-10" gets 15
// spaces. The name may have at most 21 characters, because the subtraction is unsigned and a
// longer name would ask for a huge number of spaces.
std::string Padded(const std::string& name) {
    return name + std::string(21 - name.size(), ' ');
}

// Two ways lead to a zone form. OpenZone() goes through the frame dialog and scripts the user's
// input; Ready() and ReadyOn() bind the form by hand so that a single check can be called without
// a dialog. Use() comes before either, because Frame() and Form() look their forms up by the
// current protocol and equipment type at each call. Both ways work on the record inside the frame
// form, which is where results are read.
class ZoneForms : public ZoneFormTest {
protected:
    void SetUp() override {
        ZoneFormTest::SetUp();
        // The records of kFormZones are appended to the base definitions, so both sets are in one
        // file and their record numbers must not collide.
        WriteZoneDefinitions(std::string(kZoneDefinitions) + kFormZones);
        // Each text is the message's own number behind an M, so an expected refusal such as M10324
        // tells which message was raised, whatever its real wording is.
        for (int n : {10100, 10236, 10710, 10324, 10326, 10328, 10330, 10346, 10350, 10352, 10354,
                      10356, 7148, 7150, 7152})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7046, "bit");
        qxuiu::testing::SetMessage(7048, "octet");
        qxuiu::testing::SetMessage(7054, "flottant");
    }
    // The network's protocol and the equipment's type record.
    void Use(uint16_t protocol, int typeRecord) {
        net->protocol = protocol;
        // The record has to be read before the next line, which takes the equipment type from the
        // bytes just filled in. Record 31, for example, gives type 2.
        ReadDefinitionRecord(static_cast<uint16_t>(typeRecord), eqt->eqtDefRecord);
        eqt->eqtType = eqt->eqtDefRecord.Code();
    }
    // The frame form of the network's protocol.
    FBASE_TRAME& Frame() { return *GetTrameForm(net->protocol); }
    // The registry's zone form of the current network and equipment.
    FBASE_ADR& Form(uint16_t flag = 2) { return *GetAdrForm(net->protocol, eqt->eqtType, flag); }
    // A new read frame of kind `kind` in the dialog of the network's frame
    // form, whose zone dialog `name` is scripted by `zone`; the frame record
    // is kept before and after the zone dialog.
    void OpenZone(int kind, const char* name, qxuiu::testing::Handler zone, bool write = false) {
        // Both expect() calls only register a script; nothing runs until OpenLevelForm() at the
        // end opens the frame dialog. Activating libadrdeb inside that script opens the zone
        // dialog, so the zone script runs nested between the two copies of the record. The lambda
        // may capture locals by reference because OpenLevelForm() runs it before this method
        // returns.
        qxuiu::testing::expect(FrameDialogOf(Frame()).name, [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "TR1"));
            EXPECT_TRUE(u.pick("idtype", kind));
            // Equipment of type 3 of protocol 16 has no cyclic frames.
            if (u.checked("cyclique")) {
                EXPECT_TRUE(u.untick("cyclique"));
            }
            if (write) {
                EXPECT_TRUE(u.tick("ecr"));
            }
            u.Box().box_to_s(0);
            // The coding word a stored frame of 211 would have brought.
            if (codingWord >= 0)
                Frame().zoneCoding = static_cast<uint16_t>(codingWord);
            // Copied after the name and kind are entered and directly before the zone dialog
            // opens, so that Restored() measures what the zone dialog did and not the entries made
            // above.
            before = Frame().record;
            EXPECT_TRUE(u.activate("libadrdeb"));
            after = Frame().record;
            u.Box().EndDlg(0);
        });
        qxuiu::testing::expect(name, std::move(zone));
        journal::testing::Clear();
        OpenLevelForm(3, &parent, 0, net->protocol);
    }
    // The whole record is compared, including the bytes behind the terminators of its text fields,
    // so a Cancel that puts back only the visible values does not pass. Both copies start out
    // zeroed and therefore equal; the answer means something only after OpenZone() has run.
    bool Restored() const { return std::memcmp(&before, &after, sizeof before) == 0; }
    // `form` ready on the frame form's record of a new frame, silent, as the
    // frame form's check makes it.
    FBASE_ADR& Ready(FBASE_ADR& form) {
        // The form gets the address of the frame form's record, not a copy. A caller can therefore
        // fill Frame().record before or after this call, and reads the corrected values from the
        // same place.
        form.record = &Frame().record;
        form.frameForm = &Frame();
        form.editMode = 0;
        Frame().zoneTypeRecord = &context->curZoneTypeRecord;
        // With this at 0 the checks run without a dialog, and a refusal is seen through the return
        // value, Refused() and the value put back into the record.
        context->interactive = 0;
        return form;
    }
    // The same with the zone type of record `zoneRecord` current.
    FBASE_ADR& ReadyOn(FBASE_ADR& form, int zoneRecord) {
        Ready(form);
        // The zone type is given to the form twice, as the raw record behind currentZoneType and
        // decoded in zone, and both have to come from the same record. The raw bytes live in the
        // fixture's element because the form keeps a pointer to it after this method has returned.
        ReadDefinitionRecord(static_cast<uint16_t>(zoneRecord), element.zoneRecord.bytes);
        form.currentZoneType = &element;
        ZoneTypeRecord r;
        std::memcpy(r.bytes, element.zoneRecord.bytes, sizeof r.bytes);
        form.zone = DecodeZoneType(r);
        return form;
    }

    TrameRecord before = {};
    TrameRecord after = {};
    Eadr element;
    // The frame form's coding word when the zone dialog opens (-1: its own).
    int codingWord = -1;
};

// FADR1 on protocol 211 with equipment type 3: the block ranges in the list,
// db shown for the block zones, the names "<db>-<address>".
TEST_F(ZoneForms, TheDataBlockFormNamesBlockZonesAfterTheirBlock) {
    Use(211, kType3);
    OpenZone(2, "305A", [](User& u) {
        EXPECT_EQ((Lines{Padded("DB1-0/9999") + "  a  " + Padded("DB255-0/9999") + "  LectEcr",
                         Padded("M1-0/65535") + "  a  " + Padded("M32767-0/65535") + "  LectEcr",
                         Padded("L00000") + "  a  " + Padded("L65535") + "  LectEcr",
                         Padded("F000") + "  a  " + Padded("F999") + "  LectEcr"}),
                  u.entries("idadr"));
        EXPECT_FALSE(u.visible("fantome"));
        EXPECT_TRUE(u.visible("db"));
        EXPECT_EQ("1", u.text("db"));
        EXPECT_EQ("M7148", u.text("ft2"));
        // A zone without a block hides it.
        EXPECT_TRUE(u.pick("idadr", 3));
        EXPECT_FALSE(u.visible("db"));
        EXPECT_FALSE(u.visible("ft2"));
        EXPECT_TRUE(u.pick("idadr", 1));
        EXPECT_TRUE(u.visible("db"));
        EXPECT_TRUE(u.type("db", "40"));
        EXPECT_TRUE(u.type("adrdeb", "10"));
        EXPECT_TRUE(u.type("nbinfo", "5"));
        EXPECT_TRUE(u.press(kOkA));
    });
    EXPECT_EQ(Padded("M40-10"), std::string(after.libadrdeb));
    EXPECT_EQ(Padded("M40-14"), std::string(after.libadrfin));
    EXPECT_EQ(40, after.db);
    // The frame form keeps the zone's code, here 15 for M, and neither its record number 34 nor
    // its line in the list.
    EXPECT_EQ(15, Frame().zoneType);
    EXPECT_EQ(10u, Frame().zoneStart);
    EXPECT_EQ(5, Frame().zoneWords);
    EXPECT_TRUE(Refused().empty());
}

TEST_F(ZoneForms, CancelPutsTheFrameRecordBackByteForByte) {
    // Zone, block and count are all changed before Cancel, so the restored record shows that edits
    // already made in the dialog are undone. The edited mark must stay 0 as well, or the frame
    // form would take the abandoned zone for a new one.
    Use(211, kType3);
    OpenZone(2, "305A", [](User& u) {
        EXPECT_TRUE(u.pick("idadr", 1));
        EXPECT_TRUE(u.type("db", "40"));
        EXPECT_TRUE(u.type("nbinfo", "5"));
        EXPECT_TRUE(u.press(kCancelA));
    });
    EXPECT_TRUE(Restored());
    EXPECT_EQ(0, Frame().zoneEdited);
}

TEST_F(ZoneForms, EquipmentOfType10AddressesByBlockOnly) {
    Use(211, kType10);
    OpenZone(2, "305A", [](User& u) {
        EXPECT_EQ("M7150", u.text("ft2"));
        EXPECT_TRUE(u.visible("db"));
        // For this equipment type the start is fixed at 0 and cannot be typed; the block alone
        // selects the place. Three words in block 7 thus run from DB7-0 to DB7-2.
        EXPECT_EQ("0", u.text("adrdeb"));
        EXPECT_FALSE(u.enabled("adrdeb"));
        EXPECT_TRUE(u.type("db", "7"));
        EXPECT_TRUE(u.type("nbinfo", "3"));
        EXPECT_TRUE(u.press(kOkA));
    });
    EXPECT_EQ(Padded("DB7-0"), std::string(after.libadrdeb));
    EXPECT_EQ(Padded("DB7-2"), std::string(after.libadrfin));
}

TEST_F(ZoneForms, ARefusedBlockShowsItsOwnValueAgainInTheDialog) {
    Use(211, kType3);
    OpenZone(2, "305A", [](User& u) {
        // No line is picked, so the first one, the DB zone with code 1, applies and 300 is above
        // its limit of 255. The refused OK leaves the dialog open with the block back at 1 and the
        // focus on it, which is why the script can still press Cancel afterwards.
        EXPECT_TRUE(u.type("db", "300"));
        EXPECT_TRUE(u.type("nbinfo", "5"));
        EXPECT_TRUE(u.press(kOkA));
        EXPECT_EQ("1", u.text("db"));
        EXPECT_TRUE(u.focused("db"));
        EXPECT_TRUE(u.press(kCancelA));
    });
    EXPECT_EQ(Lines{"M10100"}, Refused());
    EXPECT_TRUE(Restored());
}

TEST_F(ZoneForms, TheSilentCheckOfABlockZoneChecksItsBlock) {
    Use(211, kType3);
    // No dialog is opened here, so the zone that an earlier edit would have left in the frame form
    // is entered by hand: the edited mark, the zone code and the start. CheckZone() finds the zone
    // type again from the code 1.
    Frame().zoneTypeRecord = &context->curZoneTypeRecord;
    Frame().zoneEdited = 1;
    Frame().zoneType = 1;
    Frame().zoneStart = 10;
    TrameRecord& r = Frame().record;
    r.idtype = 2;
    r.lec = 1;
    r.nbinfo = 5;
    SetField(r.libadrdeb, "DB40-10");
    SetField(r.adrdeb, "10");
    // One above the limit of 255, while the stored name still says DB40. The refusal shows that
    // the block is checked from this field and not from the name; the field is then reset to 1.
    r.db = 256;
    EXPECT_EQ(0, Frame().CheckZone());
    EXPECT_EQ(Lines{"M10100"}, Refused());
    EXPECT_EQ(1, r.db);
    r.db = 40;
    EXPECT_EQ(1, Frame().CheckZone());
    // After a successful check the shared current zone type holds the zone that was found, and the
    // list used for the search is empty again, so nothing is left over for the next form.
    EXPECT_EQ(1, ZoneCode(context->curZoneTypeRecord));
    EXPECT_EQ(0, context->zoneTypeList->GetNb());
}

// The code is the zone code handed straight to LineCategory(), so a case can use codes such as 5,
// 17 or 18 that have no zone type in kFormZones. typeRecord is again a record number, not an
// equipment type.
struct CategoryCase {
    const char* name;
    uint16_t protocol;
    int typeRecord;
    int kind;
    uint16_t code;
    int category;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes, pointers included. The
// same holds for the other PrintTo() functions below.
void PrintTo(const CategoryCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "typeRecord", c.typeRecord,
                        "kind", c.kind, "code", c.code, "category", c.category);
}

class DataBlockCategories : public ZoneForms, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(DataBlockCategories, FollowProtocolTypeAndZoneCode) {
    const CategoryCase& c = GetParam();
    Use(c.protocol, c.typeRecord);
    // The form is taken by its slot and not through Form(), so the result does not depend on which
    // form the registry selects for protocols 11 and 244. The reference cast throws std::bad_cast
    // if the slot holds another class.
    auto& form = dynamic_cast<FADR1&>(*context->adrForms[1]);
    form.record = &Frame().record;
    Frame().record.idtype = c.kind;
    ZoneTypeFields z = {};
    z.zoneCode = c.code;
    EXPECT_EQ(c.category, form.LineCategory(z));
}

// The cases show that no single input decides: code 15 gives 3 for bits but 4 for words, code 5
// gives 1 on protocol 211 but 0 on 244, and code 1 gives 2 on 244 but 0 on 11.
INSTANTIATE_TEST_SUITE_P(
    Zones, DataBlockCategories,
    ::testing::Values(CategoryCase{"Block211", 211, kType3, 2, 5, 1},
                      CategoryCase{"Block211Code17", 211, kType3, 2, 17, 1},
                      CategoryCase{"BitBlocks15", 211, kType3, 0, 15, 3},
                      CategoryCase{"BitBlocks18", 211, kType3, 0, 18, 3},
                      CategoryCase{"WordBlocks15", 211, kType3, 2, 15, 4},
                      CategoryCase{"Plain211", 211, kType3, 2, 7, 0},
                      CategoryCase{"LongZone", 211, kType10, 2, 21, 5},
                      CategoryCase{"Type10Block", 211, kType10, 2, 1, 0},
                      CategoryCase{"Protocol244Code1", 244, kType3, 2, 1, 2},
                      CategoryCase{"Protocol244Code5", 244, kType3, 2, 5, 0},
                      CategoryCase{"Protocol11", 11, kType3, 2, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
    const char* name;
    uint16_t protocol;
    int kind;
    uint16_t code;
    int32_t db;
    int ok;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "kind", c.kind, "code", c.code,
                        "db", c.db, "ok", c.ok);
}

class DataBlockLimits : public ZoneForms, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(DataBlockLimits, AreThoseOfTheZone) {
    const BlockCase& c = GetParam();
    Use(c.protocol, kType3);
    FBASE_ADR& form = Ready(*context->adrForms[1]);
    // Everything but the code is cleared, so the limit can come only from the protocol, the kind
    // and the zone code and not from an address range. This must follow Ready() and precede
    // CheckBlock().
    form.zone = {};
    form.zone.zoneCode = c.code;
    Frame().record.idtype = c.kind;
    Frame().record.db = c.db;
    EXPECT_EQ(c.ok, form.CheckBlock());
    EXPECT_EQ(c.ok == 1 ? Lines{} : Lines{"M10100"}, Refused());
    // A refused block in a new frame starts again at 1.
    EXPECT_EQ(c.ok == 1 ? c.db : 1, Frame().record.db);
}

// Each limit is met from both sides or at its edge. On protocol 211 zones 15 and 18 reach 32767
// for words, zone 15 reaches 8191 for bits, and zone 1 stops at 255. On protocol 11 zone 15 has no
// such extension, and 256 is refused there. Blocks start at 1, so 0 is refused too.
INSTANTIATE_TEST_SUITE_P(Zones, DataBlockLimits,
                         ::testing::Values(BlockCase{"BitZone15Takes8191", 211, 0, 15, 8191, 1},
                                           BlockCase{"BitZone15Refuses8192", 211, 0, 15, 8192, 0},
                                           BlockCase{"WordZone18Takes32767", 211, 2, 18, 32767, 1},
                                           BlockCase{"WordZone15Refuses32768", 211, 2, 15, 32768,
                                                     0},
                                           BlockCase{"Zone1Takes255", 211, 2, 1, 255, 1},
                                           BlockCase{"Zone1Refuses256", 211, 2, 1, 256, 0},
                                           BlockCase{"ZeroRefused", 211, 2, 1, 0, 0},
                                           BlockCase{"OtherProtocol15Refuses256", 11, 0, 15, 256,
                                                     0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zone 21 of FADR1: a long decimal start below 368000, at most 368001 less
// the count.
struct LongStartCase {
    const char* name;
    // Kept as text because an empty or non-numeric entry is itself a case; it goes into the
    // record's start field unchanged.
    const char* typed;
    int32_t count;
    int ok;
};

void PrintTo(const LongStartCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typed", c.typed, "count", c.count, "ok", c.ok);
}

class LongZoneStarts : public ZoneForms, public ::testing::WithParamInterface<LongStartCase> {
protected:
    // FADR1 of protocol 11 ready on the long zone (zone type 35).
    FBASE_ADR& LongZone() {
        Use(11, kType3);
        Frame().record.idtype = 2;
        return ReadyOn(*context->adrForms[1], 35);
    }
};

// With 12 words the highest start is 368001 - 12 = 367989, so 367990 is refused. With one word
// 368000 would meet that bound but is not below 368000. A count of 368002 makes the bound -1:
// signed arithmetic refuses start 0, while an unsigned bound would wrap to a huge value and let it
// through. The zone record's own last address, 65535, plays no part.
TEST_P(LongZoneStarts, AreBoundedInSigned64Bits) {
    const LongStartCase& c = GetParam();
    FBASE_ADR& z = LongZone();
    Frame().record.nbinfo = c.count;
    SetField(Frame().record.adrdeb, c.typed);
    EXPECT_EQ(c.ok, z.ComputeZone());
    if (c.ok == 1) {
        EXPECT_TRUE(Refused().empty());
    } else {
        EXPECT_EQ(Lines{"M10236"}, Refused());
        EXPECT_STREQ("0", Frame().record.adrdeb);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, LongZoneStarts,
                         ::testing::Values(LongStartCase{"LastFor12", "367989", 12, 1},
                                           LongStartCase{"OnePastFor12", "367990", 12, 0},
                                           LongStartCase{"TheEnd", "368000", 1, 0},
                                           LongStartCase{"Empty", "", 12, 0},
                                           LongStartCase{"Garbage", "x1", 12, 0},
                                           LongStartCase{"Zero", "0", 12, 1},
                                           LongStartCase{"CountAboveTheRange", "0", 368002, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LongZoneStarts, StoreTheSameOffsetAndNamesInEitherRadixWithThisRunsSizes) {
    FBASE_ADR& z = LongZone();
    // An earlier computation on another zone leaves other sizes behind.
    z.paddedAddresses = 500;
    z.coveredItems = 500;
    Frame().record.nbinfo = 12;
    SetField(Frame().record.adrdeb, "367989");
    // The radix setting must not change this zone, whose start is read and written in decimal
    // under both values. The end is 367989 + 12 - 1 = 368000. The second pass also starts from the
    // names and sizes that the first one stored.
    for (int radix : {1, 2}) {
        context->radix = radix;
        ASSERT_EQ(1, z.ApplyZone()) << radix;
        EXPECT_EQ(Padded("L367989"), std::string(Frame().record.libadrdeb));
        EXPECT_EQ(Padded("L368000"), std::string(Frame().record.libadrfin));
        EXPECT_EQ(367989u, Frame().zoneStart);
        EXPECT_EQ(12, Frame().zoneWords);
        EXPECT_EQ(0, Frame().zoneFreeBits);
        EXPECT_EQ(21, Frame().zoneType);
    }
}

// FADR2: the local start of a remote frame of protocol 211.
struct LocalCase {
    const char* name;
    int kind;
    int32_t count;
    uint16_t conflict;
    const char* typed;
    int ok;
    // Empty when no message is expected. The end name is compared only for accepted cases, so
    // refused ones leave it empty.
    const char* message;
    const char* end;
};

void PrintTo(const LocalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "count", c.count, "conflict",
                        c.conflict, "typed", c.typed, "ok", c.ok, "message", c.message, "end",
                        c.end);
}

class LocalStarts : public ZoneForms, public ::testing::WithParamInterface<LocalCase> {};

// Refusal for the range (M10236) puts the start back to 0. An accepted start is copied as typed
// into the local start name, and the local end name is derived from kind and count.
TEST_P(LocalStarts, StayInsideTheLocalRange) {
    const LocalCase& c = GetParam();
    Use(211, kType3);
    net->niv2_1 = c.conflict;
    // The same value stands in each case, and only the two cases that start at 500 meet it: the
    // word frame is refused with M10710, the bit frame is accepted.
    net->niv2_2 = 500;
    FBASE_ADR& form = Ready(Form(1));
    Frame().record.idtype = c.kind;
    Frame().record.nbinfo = c.count;
    SetField(Frame().record.adrdeb_loc, c.typed);
    // The frame form's validation: no zone types loaded.
    EXPECT_EQ(c.ok, form.Validate(0));
    EXPECT_EQ(*c.message ? Lines{c.message} : Lines{}, Refused());
    if (c.ok == 1) {
        EXPECT_STREQ(c.typed, Frame().record.libadrdeb_loc);
        EXPECT_STREQ(c.end, Frame().record.libadrfin_loc);
    } else if (std::string(c.message) == "M10236") {
        EXPECT_STREQ("0", Frame().record.adrdeb_loc);
    }
}

// The end is the start plus the addresses covered, less one. Ten words from 31990 end at 31999,
// the last local address; with the conflict setting, or for bits, 32767 is reached. Three bytes
// round up to two addresses, 100 to 101, three double words take six, 100 to 105, and each bit
// takes one. A count of 32001 does not fit even from 0.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalStarts,
    ::testing::Values(LocalCase{"LastWordStart", 2, 10, 0, "31990", 1, "", "31999"},
                      LocalCase{"OnePast", 2, 10, 0, "31991", 0, "M10236", ""},
                      LocalCase{"Empty", 2, 10, 0, "", 0, "M10236", ""},
                      LocalCase{"Garbage", 2, 10, 0, "1x", 0, "M10236", ""},
                      LocalCase{"LongerThanTheRange", 2, 32001, 0, "0", 0, "M10236", ""},
                      LocalCase{"Conflict", 2, 10, 1, "32758", 1, "", "32767"},
                      LocalCase{"BitsUpTo7FFF", 0, 10, 0, "32758", 1, "", "32767"},
                      LocalCase{"BytesRoundUp", 1, 3, 0, "100", 1, "", "101"},
                      LocalCase{"DoubleWordsTwice", 3, 3, 0, "100", 1, "", "105"},
                      LocalCase{"LastInDataBase", 2, 10, 0, "500", 0, "M10710", ""},
                      LocalCase{"LastInDataBaseOfBits", 0, 10, 0, "500", 1, "", "509"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneForms, TheLocalZoneDialogShowsOneLineAndLeavesTheFramesZoneAlone) {
    Use(211, kType3);
    Frame().record.idtype = 2;
    Frame().record.lec = 1;
    Frame().record.nbinfo = 10;
    // Arbitrary marks for the frame's remote zone. The local form shares the frame form with it
    // but may write only the local fields, so 7, 42 and 3 must still be there at the end.
    Frame().zoneType = 7;
    Frame().zoneStart = 42;
    Frame().zoneWords = 3;
    // The dialog binds the record the frame form's dialog designated.
    CurTrameRecord = &Frame().record;
    qxuiu::testing::expect("305B", [](User& u) {
        EXPECT_EQ((Lines{Padded("  0") + "  a  " + Padded("   31999") + "  LectEcr"}),
                  u.entries("idadr"));
        EXPECT_EQ("0", u.text("adrdeb_loc"));
        // Ten words from 31991 would end at 32000, one past the range. The refused OK keeps the
        // dialog open and shows 0 again, so the second entry is made in the same dialog and
        // Refused() holds exactly one message.
        EXPECT_TRUE(u.type("adrdeb_loc", "31991"));
        EXPECT_TRUE(u.press(kOkB));
        EXPECT_EQ("0", u.text("adrdeb_loc"));
        EXPECT_TRUE(u.type("adrdeb_loc", "31990"));
        EXPECT_TRUE(u.press(kOkB));
    });
    // The last three arguments are the protocol, the equipment type and the flag; flag 1 selects
    // the local form, as Form(1) does. The call returns 1 because the dialog is finally left with
    // OK.
    EXPECT_EQ(1, OpenAdrForm(&parent, &Frame(), 0, 211, 3, 1));
    EXPECT_EQ(Lines{"M10236"}, Refused());
    EXPECT_STREQ("31990", Frame().record.libadrdeb_loc);
    EXPECT_STREQ("31999", Frame().record.libadrfin_loc);
    EXPECT_EQ(7, Frame().zoneType);
    EXPECT_EQ(42u, Frame().zoneStart);
    EXPECT_EQ(3, Frame().zoneWords);
}

// FADR3: the station zone of protocol 16.
struct StationMaxCase {
    const char* name;
    int kind;
    uint32_t items;
};

void PrintTo(const StationMaxCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "items", c.items);
}

class StationMaxItems : public ZoneForms, public ::testing::WithParamInterface<StationMaxCase> {};

TEST_P(StationMaxItems, DependOnTheKindOnly) {
    Use(16, kType2);
    FBASE_ADR& form = Ready(Form());
    Frame().record.idtype = GetParam().kind;
    EXPECT_EQ(GetParam().items, form.MaxItems());
}

// The figures all follow from 247 bytes: 247 * 8 = 1976 bits, 247 / 2 = 123 words and 247 / 4 = 61
// double words or floats, each rounded down.
INSTANTIATE_TEST_SUITE_P(Zones, StationMaxItems,
                         ::testing::Values(StationMaxCase{"Bits", 0, 1976},
                                           StationMaxCase{"Bytes", 1, 247},
                                           StationMaxCase{"Words", 2, 123},
                                           StationMaxCase{"DoubleWords", 3, 61},
                                           StationMaxCase{"Floats", 4, 61}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StationCase {
    const char* name;
    int typeRecord;
    int kind;
    int32_t count;
    int32_t station;
    int32_t automaton;
    int32_t stamp;
    int32_t periodic;
    int32_t minutes, seconds, milliseconds;
    int ok;
    // The expected messages in order. They are independent of ok: stations 1000 to 1002 are
    // accepted and still raise a message, so a message alone does not mean refusal.
    std::vector<std::string> messages;
};

void PrintTo(const StationCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "kind", c.kind, "count",
                        c.count, "station", c.station, "automaton", c.automaton, "stamp", c.stamp,
                        "periodic", c.periodic, "minutes", c.minutes, "seconds", c.seconds,
                        "milliseconds", c.milliseconds, "ok", c.ok, "messages", c.messages);
}

class StationRules : public ZoneForms, public ::testing::WithParamInterface<StationCase> {};

TEST_P(StationRules, CheckStationStampAutomatonAndPeriod) {
    const StationCase& c = GetParam();
    Use(16, c.typeRecord);
    FBASE_ADR& form = Ready(Form());
    TrameRecord& r = Frame().record;
    r.idtype = c.kind;
    r.nbinfo = c.count;
    r.rep_station = c.station;
    r.rep_autom = c.automaton;
    // A stamped frame is measured in bytes and needs 32 of them: 16 words, 256 bits, 32 bytes or 8
    // floats pass, while 15 words or 255 bits are refused. Without the stamp the same 15 words
    // pass.
    r.horodate = c.stamp;
    // The period fields count only when this is set; with it at 0 a period of 0 is accepted.
    r.emis_period = c.periodic;
    r.per_min = c.minutes;
    r.per_sec = c.seconds;
    r.per_ms = c.milliseconds;
    EXPECT_EQ(c.ok, form.Validate(0));
    EXPECT_EQ(c.messages, Refused());
}

// Stations 0 to 499 and 1000 to 1002 are accepted, and 500, 1003 and -1 lie just outside.
// Automaton 500 is refused for type 2, but 999 passes for type 3, whose dialog hides that field. A
// period fails in three separate ways: zero, too long, or milliseconds that are not allowed, as
// with 30 and 975.
INSTANTIATE_TEST_SUITE_P(
    Zones, StationRules,
    ::testing::Values(
        StationCase{"Station0", kType2, 2, 10, 0, 0, 0, 0, 0, 0, 0, 1, {}},
        StationCase{"Station499", kType2, 2, 10, 499, 0, 0, 0, 0, 0, 0, 1, {}},
        StationCase{"Station500", kType2, 2, 10, 500, 0, 0, 0, 0, 0, 0, 0, {"M10324"}},
        StationCase{"Station1000", kType2, 2, 10, 1000, 0, 0, 0, 0, 0, 0, 1, {"M10350"}},
        StationCase{"Station1001", kType2, 2, 10, 1001, 0, 0, 0, 0, 0, 0, 1, {"M10352"}},
        StationCase{"Station1002", kType2, 2, 10, 1002, 0, 0, 0, 0, 0, 0, 1, {"M10352"}},
        StationCase{"Station1003", kType2, 2, 10, 1003, 0, 0, 0, 0, 0, 0, 0, {"M10324"}},
        StationCase{"NegativeStation", kType2, 2, 10, -1, 0, 0, 0, 0, 0, 0, 0, {"M10324"}},
        StationCase{"CountAboveTheMaximum", kType2, 2, 124, 0, 0, 0, 0, 0, 0, 0, 0, {"M10108"}},
        StationCase{"Automaton500", kType2, 2, 10, 0, 500, 0, 0, 0, 0, 0, 0, {"M10326"}},
        StationCase{"StampedWords32Bytes", kType3, 2, 16, 0, 0, 1, 0, 0, 0, 0, 1, {}},
        StationCase{"StampedWords30Bytes", kType3, 2, 15, 0, 0, 1, 0, 0, 0, 0, 0, {"M10346"}},
        StationCase{"StampedBits256", kType3, 0, 256, 0, 0, 1, 0, 0, 0, 0, 1, {}},
        StationCase{"StampedBits255", kType3, 0, 255, 0, 0, 1, 0, 0, 0, 0, 0, {"M10346"}},
        StationCase{"StampedBytes32", kType3, 1, 32, 0, 0, 1, 0, 0, 0, 0, 1, {}},
        StationCase{"StampedFloats8", kType3, 4, 8, 0, 0, 1, 0, 0, 0, 0, 1, {}},
        StationCase{"UnstampedType3AnyLength", kType3, 2, 15, 0, 999, 0, 0, 0, 0, 0, 1, {}},
        StationCase{"PeriodOneSecond", kType2, 2, 10, 0, 0, 0, 1, 0, 1, 0, 1, {}},
        StationCase{"PeriodZero", kType2, 2, 10, 0, 0, 0, 1, 0, 0, 0, 0, {"M10328"}},
        StationCase{"PeriodTooLong", kType2, 2, 10, 0, 0, 0, 1, 54, 59, 950, 0, {"M10330"}},
        StationCase{"PeriodOffGrid", kType2, 2, 10, 0, 0, 0, 1, 0, 1, 30, 0, {"M10218"}},
        StationCase{"PeriodAbove950", kType2, 2, 10, 0, 0, 0, 1, 0, 1, 975, 0, {"M10218"}},
        StationCase{"NoPeriodNoCheck", kType2, 2, 10, 0, 0, 0, 0, 0, 0, 0, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneForms, ATooLongEmissionPeriodIsPutBack) {
    Use(16, kType2);
    FBASE_ADR& form = Ready(Form());
    TrameRecord& r = Frame().record;
    r.idtype = 2;
    r.nbinfo = 10;
    r.emis_period = 1;
    // Sixty minutes is too long. The whole period is replaced by one second, not just the minutes,
    // since zero in all three fields would itself be refused.
    r.per_min = 60;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(0, r.per_min);
    EXPECT_EQ(1, r.per_sec);
    EXPECT_EQ(0, r.per_ms);
}

TEST_F(ZoneForms, TheStationDialogShowsThePeriodWithItsOptionAndStoresTheItems) {
    Use(16, kType2);
    OpenZone(2, "305C", [](User& u) {
        // A new frame starts with the largest count for its kind, 123 for words.
        EXPECT_EQ("123", u.text("nbinfo"));
        EXPECT_EQ("123", u.text(103));
        EXPECT_EQ("mots", u.text("ft4"));
        EXPECT_FALSE(u.visible("horodate"));
        // A read frame: no stored arrangement.
        EXPECT_FALSE(u.enabled("rangement"));
        EXPECT_FALSE(u.visible("per_min"));
        EXPECT_FALSE(u.visible("ft7"));
        // The period fields and their captions follow the option at once in both directions,
        // without waiting for OK.
        EXPECT_TRUE(u.tick("emis_period"));
        for (const char* name : {"per_min", "per_sec", "per_ms", "ft7", "ft8", "ft9"})
            EXPECT_TRUE(u.visible(name)) << name;
        EXPECT_TRUE(u.untick("emis_period"));
        EXPECT_FALSE(u.visible("per_ms"));
        EXPECT_FALSE(u.visible("ft9"));
        // The station's own callback does nothing.
        EXPECT_TRUE(u.type("rep_station", "12"));
        EXPECT_TRUE(u.type("nbinfo", "20"));
        EXPECT_TRUE(u.press(kOkC));
    });
    EXPECT_EQ(12, after.rep_station);
    EXPECT_EQ(20, Frame().zoneWords);
    EXPECT_EQ(0, Frame().zoneFreeBits);
    EXPECT_TRUE(Refused().empty());
}

TEST_F(ZoneForms, TheStationDialogOfType3HidesTheRemoteGroup) {
    Use(16, kType3);
    OpenZone(0, "305C", [](User& u) {
        for (const char* name : {"distant", "rep_autom", "descript", "emis_period", "per_min"})
            EXPECT_FALSE(u.visible(name)) << name;
        // No subscriber writes: no time stamp.
        EXPECT_FALSE(u.visible("horodate"));
        EXPECT_EQ("1976", u.text("nbinfo"));
        EXPECT_TRUE(u.type("nbinfo", "20"));
        EXPECT_TRUE(u.press(kOkC));
    });
    // 20 bits: two words, 12 bits of the last one free.
    EXPECT_EQ(2, Frame().zoneWords);
    // The count is stored in whole 16-bit words with the unused bits beside it: 2 * 16 - 20 = 12.
    // A word frame has no free bits.
    EXPECT_EQ(12, Frame().zoneFreeBits);
}

// FADR4: blocks 0 to 999, bit frames up to 15000 addresses further.
struct Block999Case {
    const char* name;
    int kind;
    int32_t db;
    const char* typed;
    int32_t count;
    int ok;
    const char* message;
};

void PrintTo(const Block999Case& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "db", c.db, "typed", c.typed, "count",
                        c.count, "ok", c.ok, "message", c.message);
}

class Block999Zones : public ZoneForms, public ::testing::WithParamInterface<Block999Case> {};

TEST_P(Block999Zones, CheckBlockAndStart) {
    const Block999Case& c = GetParam();
    Use(214, kType4);
    FBASE_ADR& form = ReadyOn(Form(), 36);
    // If the registry selected another form for this protocol and type, the results below would
    // say nothing about these rules, so the run stops here.
    ASSERT_STREQ("FADR4", form.ClassName());
    Frame().record.idtype = c.kind;
    Frame().record.db = c.db;
    Frame().record.nbinfo = c.count;
    SetField(Frame().record.adrdeb, c.typed);
    EXPECT_EQ(c.ok, form.ApplyZone());
    EXPECT_EQ(*c.message ? Lines{c.message} : Lines{}, Refused());
    if (c.ok == 1) {
        const std::string start = std::to_string(c.db) + "-" + c.typed;
        EXPECT_EQ(Padded("F" + start), std::string(Frame().record.libadrdeb));
        EXPECT_EQ(static_cast<uint32_t>(std::stoul(c.typed)), Frame().zoneStart);
    } else if (std::string(c.message) == "M10356") {
        // This form puts a refused block back to 0, its lowest valid one, whereas FADR1 goes back
        // to 1. A refused start leaves the block alone and becomes "0".
        EXPECT_EQ(0, Frame().record.db);
    } else {
        EXPECT_STREQ("0", Frame().record.adrdeb);
    }
}

// Zone type 36 ends at address 999. Five words from 995 end at 995 + 5 - 1 = 999 and pass; from
// 996 they do not. For bits the end moves to 999 + 15000 = 15999, so 15995 is the last start for
// five bits.
INSTANTIATE_TEST_SUITE_P(
    Zones, Block999Zones,
    ::testing::Values(Block999Case{"Block999", 2, 999, "10", 5, 1, ""},
                      Block999Case{"Block1000", 2, 1000, "10", 5, 0, "M10356"},
                      Block999Case{"NegativeBlock", 2, -1, "10", 5, 0, "M10356"},
                      Block999Case{"WordsEndAtTheLastAddress", 2, 3, "995", 5, 1, ""},
                      Block999Case{"WordsPastTheLastAddress", 2, 3, "996", 5, 0, "M10110"},
                      Block999Case{"BitsUpTo15000Further", 0, 3, "15995", 5, 1, ""},
                      Block999Case{"BitsPast15000Further", 0, 3, "15996", 5, 0, "M10110"},
                      Block999Case{"EmptyStart", 2, 3, "", 5, 0, "M10110"},
                      Block999Case{"StartAbove65535", 0, 3, "70000", 1, 0, "M10110"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneForms, TheBlockFormOf214TitlesItsBlockAndHidesTheFlag) {
    Use(214, kType4);
    OpenZone(2, "305A", [](User& u) {
        EXPECT_EQ("M10354", u.text("ft2"));
        EXPECT_FALSE(u.visible("fantome"));
        EXPECT_TRUE(u.pick("idadr", 3));
        EXPECT_TRUE(u.type("db", "999"));
        EXPECT_TRUE(u.type("nbinfo", "2"));
        EXPECT_TRUE(u.press(kOkA));
    });
    EXPECT_EQ(Padded("F999-0"), std::string(after.libadrdeb));
    EXPECT_EQ(Padded("F999-1"), std::string(after.libadrfin));
}

// FADR10: the address coding of double-word and float frames.
struct CodingWordCase {
    const char* name;
    int kind;
    int32_t coding;
    bool inverted;
    uint16_t word;
};

void PrintTo(const CodingWordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "coding", c.coding, "inverted",
                        c.inverted, "word", c.word);
}

class AddressCodings : public ZoneForms, public ::testing::WithParamInterface<CodingWordCase> {};

TEST_P(AddressCodings, GoIntoTheFrameFormsCodingWord) {
    const CodingWordCase& c = GetParam();
    Use(211, kType2);
    // The inversion bit with no coding: outside 1 to 3.
    codingWord = 4;
    OpenZone(c.kind, "305F", [&](User& u) {
        const bool coded = c.kind == 3 || c.kind == 4;
        EXPECT_EQ(coded, u.visible("gb_codage"));
        EXPECT_EQ(coded, u.visible("codage_addresse"));
        EXPECT_EQ(coded, u.visible("codage_inversion"));
        if (coded) {
            // A stored word outside 1 to 3: coding 2 without inversion.
            EXPECT_EQ(2, u.chosen("codage_addresse"));
            EXPECT_FALSE(u.checked("codage_inversion"));
            // The three coding buttons are numbered 119 to 121, so button 118 + coding selects
            // codings 1 to 3.
            EXPECT_TRUE(u.choose(118 + c.coding));
            if (c.inverted) {
                EXPECT_TRUE(u.tick("codage_inversion"));
            }
        }
        EXPECT_TRUE(u.pick("idadr", 3));
        EXPECT_TRUE(u.type("nbinfo", "2"));
        EXPECT_TRUE(u.press(kOkF));
    });
    EXPECT_EQ(c.word, Frame().zoneCoding);
    EXPECT_EQ(Padded("F000"), std::string(after.libadrdeb));
}

// The word is the coding plus 4 for the inversion: coding 3 inverted gives 3 + 4 = 7, coding 1
// alone gives 1. A word frame has no coding and must store 0, which also clears the 4 put there
// before the dialog opened.
INSTANTIATE_TEST_SUITE_P(Zones, AddressCodings,
                         ::testing::Values(CodingWordCase{"FloatCoding3Inverted", 4, 3, true, 7},
                                           CodingWordCase{"DoubleWordCoding1", 3, 1, false, 1},
                                           CodingWordCase{"WordNoCoding", 2, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneForms, ARefusedCodingStoreLeavesTheCodingWord) {
    Use(211, kType2);
    // 4 + 1: coding 1 with inversion, which the dialog has to show when it opens.
    codingWord = 5;
    OpenZone(4, "305F", [this](User& u) {
        EXPECT_EQ(1, u.chosen("codage_addresse"));
        EXPECT_TRUE(u.checked("codage_inversion"));
        EXPECT_TRUE(u.choose(121));
        // A count of 0 makes OK fail after coding 3 has been chosen. The frame form's word must
        // still be 5 and not 7, both while the dialog stays open and after Cancel.
        EXPECT_TRUE(u.type("nbinfo", "0"));
        EXPECT_TRUE(u.press(kOkF));
        EXPECT_EQ(5, Frame().zoneCoding);
        EXPECT_TRUE(u.press(kCancelF));
    });
    EXPECT_EQ(5, Frame().zoneCoding);
    EXPECT_TRUE(Restored());
}

} // namespace
} // namespace zoneforms
