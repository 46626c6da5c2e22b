// The address-zone forms: a frame with its zone from the frame dialog through
// the real default zone form and B305 to the managers, and the zone rules one
// by one (the offered zone types, the counts, the start bounds, the sizes, the
// codings and the silent check).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "config/editor/zone/fadr5.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone_fixture.h"

namespace zoneforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B304's buttons, and B305's coding buttons and its OK and Cancel.
constexpr int kApply = 144, kClose = 145;
constexpr int kCoding2 = 119, kOk = 121, kCancel = 122;

// Fills a name with blanks to the 21 characters the forms use. The name must not be longer: 21 -
// size is unsigned and would wrap to a huge count, and the string constructor would throw.
std::string Padded(const std::string& name) {
    return name + std::string(21 - name.size(), ' ');
}

// Drives B304 and, from inside it, B305. The two dialogs are nested: the handler of B304 is still
// running while that of B305 fills in the zone.
class ZoneEndToEnd : public ZoneFormTest {
protected:
    // A new read frame of words named TR1 through B304, its zone set by `zone`
    // in B305.
    int NewFrame(qxuiu::testing::Handler zone) {
        // The handlers are queued in the order the dialogs open. Activating libadrdeb opens B305,
        // so the second handler runs in the middle of the first, and the two names are read when
        // B305 has closed and given them back.
        qxuiu::testing::expect("304", [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "TR1"));
            EXPECT_TRUE(u.pick("idtype", 2));
            EXPECT_TRUE(u.untick("cyclique"));
            EXPECT_TRUE(u.activate("libadrdeb"));
            shownStart = u.text("libadrdeb");
            shownEnd = u.text("libadrfin");
            EXPECT_TRUE(u.press(kApply));
            EXPECT_TRUE(u.press(kClose));
        });
        qxuiu::testing::expect("305", std::move(zone));
        // Cleared just before the form opens, so the texts a test reads afterwards come from this
        // frame's creation and not from the fixture's preparation.
        journal::testing::Clear();
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }
    std::string shownStart;
    std::string shownEnd;
};

TEST_F(ZoneEndToEnd, ANewFrameTakesTheZoneChosenInItsDialog) {
    // The expected result 1 means that the frame was created. The handler first reads what the
    // dialog proposes, the first address 100 and the maximum count 120, and then replaces both.
    ASSERT_EQ(1, NewFrame([](User& u) {
                  // Read access: the read and read-write zone types of words.
                  EXPECT_EQ((Lines{Padded("W0100") + "  a  " + Padded("W1099") + "  LectEcr",
                                   Padded("R010") + "  a  " + Padded("RFFF") + "  Lecture"}),
                            u.entries("idadr"));
                  EXPECT_EQ("100", u.text("adrdeb"));
                  EXPECT_EQ("120", u.text("nbinfo"));
                  EXPECT_EQ("120", u.text(108));
                  EXPECT_EQ("mots", u.text("ft3"));
                  EXPECT_EQ("decimal", u.text("ft7"));
                  EXPECT_FALSE(u.visible("canal"));
                  EXPECT_FALSE(u.visible("rang"));
                  EXPECT_TRUE(u.type("nbinfo", "10"));
                  EXPECT_TRUE(u.type("adrdeb", "200"));
                  EXPECT_TRUE(u.choose(kCoding2));
                  EXPECT_TRUE(u.press(kOk));
              }));
    EXPECT_EQ(Padded("W0200"), shownStart);
    // Ten words from 200 end at 200 + 10 - 1 = 209.
    EXPECT_EQ(Padded("W0209"), shownEnd);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    // The link number is assigned while the frame is created, so the expected messages are built
    // from the frame and not written out.
    const std::string link = std::to_string(frame->lienPtr->lienNumber);
    EXPECT_EQ(Lines{"OBJ,1.NET1.EQ1.TR1," + link + ",1\\r\\n"}, journal::testing::Texts("varmgr"));
    EXPECT_EQ(Lines{"FRAME,1.NET1.EQ1.TR1," + link + "\\r\\n"},
              journal::testing::Texts("manager"));
    EXPECT_EQ(7, frame->zoneType);
    // The offset counts from the zone type's base of 5000 with a step of 2 for each address: (200
    // - 100) * 2 + 5000 = 5200.
    EXPECT_EQ(5000 + (200 - 100) * 2, frame->zoneOffset);
    // The frame holds its own zone type record. It is needed because the list that was loaded for
    // the run is empty again afterwards, as checked below.
    EXPECT_EQ(7, ZoneCode(frame->trameDefRecord));
    EXPECT_EQ(2, frame->coding);
    EXPECT_EQ(10, frame->memPtr->nbWords);
    EXPECT_EQ(0, frame->memPtr->padBits);
    EXPECT_EQ(10, frame->memPtr->nbInfo);
    EXPECT_EQ(2, frame->memPtr->dataType);
    // The run's zone types are gone.
    EXPECT_EQ(0, context->zoneTypeList->GetNb());
    EXPECT_EQ(nullptr, Zone().dialog);
    EXPECT_TRUE(Refused().empty());
}

// Stores a frame, then modifies nothing but its comment while passing through B305 with OK. The
// zone must come back from the stored frame unchanged, although the dialog is filled afresh from
// the zone types.
TEST_F(ZoneEndToEnd, ModifyShowsTheStoredZoneAndTheSilentCheckAcceptsIt) {
    ASSERT_EQ(1, NewFrame([](User& u) {
                  EXPECT_TRUE(u.type("nbinfo", "10"));
                  EXPECT_TRUE(u.type("adrdeb", "200"));
                  EXPECT_TRUE(u.choose(kCoding2));
                  EXPECT_TRUE(u.press(kOk));
              }));
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    SelectFrame(frame);
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_EQ(Padded("W0200"), u.text("libadrdeb"));
        EXPECT_EQ(Padded("W0209"), u.text("libadrfin"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    qxuiu::testing::expect("305", [](User& u) {
        EXPECT_EQ(0, u.index("idadr"));
        EXPECT_EQ("200", u.text("adrdeb"));
        EXPECT_EQ("10", u.text("nbinfo"));
        // The stored coding is kept when the dialog opens.
        EXPECT_EQ(2, u.chosen("codage_info"));
        EXPECT_TRUE(u.press(kOk));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(3, &parent, 1, net->protocol));
    EXPECT_TRUE(Refused().empty());
    EXPECT_STREQ("autre", frame->comment);
    EXPECT_EQ(5200, frame->zoneOffset);
    EXPECT_EQ(10, frame->memPtr->nbInfo);
    // A changed comment with the same zone sends nothing to the manager, unlike the creation,
    // which announces the frame.
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
}

TEST_F(ZoneEndToEnd, CancelRestoresTheFrameRecordByteForByte) {
    TrameRecord before = {};
    TrameRecord after = {};
    qxuiu::testing::expect("304", [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        // Copies the dialog's fields into the record first. Without it the typed name might enter
        // the record between the two copies and the comparison would fail for a reason that has
        // nothing to do with the zone.
        u.Box().box_to_s(0);
        before = Frame().record;
        EXPECT_TRUE(u.activate("libadrdeb"));
        after = Frame().record;
        // Ends the dialog directly instead of pressing Apply: the frame has no zone, so applying
        // would be refused and add messages the test does not want.
        u.Box().EndDlg(0);
    });
    qxuiu::testing::expect("305", [](User& u) {
        EXPECT_TRUE(u.pick("idadr", 1));
        EXPECT_TRUE(u.type("nbinfo", "5"));
        EXPECT_TRUE(u.press(kCancel));
    });
    OpenLevelForm(3, &parent, 0, net->protocol);
    // B305 had another zone type picked and a count of 5 typed before Cancel; a byte-for-byte
    // match shows that neither reached the frame's record.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    EXPECT_EQ(0, Frame().zoneEdited);
}

// A zone form that hides the first zone type of the list.
class HidingZoneForm final : public FADR {
public:
    const char* ClassName() const override { return "HidingZoneForm"; }
    // Answers 0 for zone code 7 and 1 for the others. The element's bytes are copied into a
    // ZoneTypeRecord because ZoneCode reads the code from that type.
    int IsKindAllowed(const Eadr& element) override {
        ZoneTypeRecord r;
        std::memcpy(r.bytes, element.zoneRecord.bytes, sizeof r.bytes);
        return ZoneCode(r) != 7;
    }
};

TEST_F(ZoneEndToEnd, AHiddenLineShiftsNeitherTheSelectionNorTheStoredZone) {
    // The slot's form is deleted before the pointer is replaced, or it would leak; the form put in
    // takes over the slot.
    delete context->adrForms[0];
    context->adrForms[0] = new HidingZoneForm;
    ASSERT_EQ(1, NewFrame([](User& u) {
                  ASSERT_EQ(1u, u.entries("idadr").size());
                  EXPECT_TRUE(u.pick("idadr", 0));
                  EXPECT_EQ("10", u.text("adrdeb"));
                  EXPECT_EQ("64", u.text("nbinfo"));
                  EXPECT_EQ("hexa", u.text("ft7"));
                  // One coding only: forced, and the group disabled.
                  EXPECT_EQ(2, comContext->trameForms[0]->record.codage_info);
                  EXPECT_FALSE(u.enabled("codage_info"));
                  EXPECT_TRUE(u.type("nbinfo", "4"));
                  EXPECT_TRUE(u.press(kOk));
              }));
    EXPECT_EQ(Padded("R010"), shownStart);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(8, frame->zoneType);
    EXPECT_EQ(0, frame->zoneOffset);
    SelectFrame(frame);
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_EQ(Padded("R010"), u.text("libadrdeb"));
        // The zone is hexadecimal: four items from 0x10 end at 0x13.
        EXPECT_EQ(Padded("R013"), u.text("libadrfin"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    qxuiu::testing::expect("305", [](User& u) {
        EXPECT_EQ(0, comContext->trameForms[0]->record.idadr);
        EXPECT_EQ(64, comContext->trameForms[0]->record.zoneMax);
        EXPECT_EQ("10", u.text("adrdeb"));
        EXPECT_EQ("4", u.text("nbinfo"));
        EXPECT_TRUE(u.press(kOk));
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 1, net->protocol);
    EXPECT_EQ(8, frame->zoneType);
    EXPECT_EQ(0, frame->zoneOffset);
    EXPECT_EQ(4, frame->memPtr->nbInfo);
    EXPECT_TRUE(Refused().empty());
}

// A zone form of the shared patterns: `canal` is its own field, reset to 4
// with the zone, shown on zone code 7 only, and the names are "%d-%s" of it.
class PatternZoneForm final : public FADR {
public:
    const char* ClassName() const override { return "PatternZoneForm"; }
    void HideExtraFields() override {}
    // ShowRangesWith is given the field to reset, its reset value and a callback that shows or
    // hides it. Its answer tells whether the choice was carried out, and shows counts the times it
    // was; a line without a zone type does not count.
    void ShowRanges() override {
        shows += ShowRangesWith(&record->canal, 4, [this] {
                     // The edit's number is looked up from the address of its record field, so the
                     // form does not depend on a fixed control number.
                     const int edit = dialog->GetNumED(&record->canal);
                     if (zone.zoneCode == 7)
                         dialog->EDshow(edit);
                     else
                         dialog->EDhide(edit);
                 })
                     ? 1
                     : 0;
    }
    int ApplyZone() override {
        // StoreZone does the shared work and calls back for the names; PatternNames then supplies
        // each address as text and puts the zone's letter before the result. Address 1a with canal
        // 4 gives "4-1a" here and R4-1a as the name.
        return StoreZone([this] {
            PatternNames([this](const char* address, char* text, size_t size) {
                std::snprintf(text, size, "%d-%s", static_cast<int>(record->canal), address);
            });
        });
    }
    int shows = 0;
};

TEST_F(ZoneEndToEnd, TheSharedPatternsResetShowAndNameTheFormsOwnField) {
    delete context->adrForms[0];
    context->adrForms[0] = new PatternZoneForm;
    ASSERT_EQ(1, NewFrame([](User& u) {
                  EXPECT_EQ("4", u.text("canal"));
                  EXPECT_TRUE(u.visible("canal"));
                  EXPECT_TRUE(u.type("canal", "3"));
                  // Another zone type resets the field and hides it.
                  EXPECT_TRUE(u.pick("idadr", 1));
                  // The 3 typed for the first zone is lost with the change of type: the field is
                  // hidden and its record value is back at 4, the number that the names below
                  // carry.
                  EXPECT_FALSE(u.visible("canal"));
                  EXPECT_EQ(4, comContext->trameForms[0]->record.canal);
                  EXPECT_EQ("10", u.text("adrdeb"));
                  EXPECT_TRUE(u.type("adrdeb", "1a"));
                  EXPECT_TRUE(u.type("nbinfo", "16"));
                  EXPECT_TRUE(u.press(kOk));
              }));
    // The address in lower-case hexadecimal after the pattern's number.
    EXPECT_EQ(Padded("R4-1a"), shownStart);
    // Sixteen items from 0x1a end at 0x1a + 15 = 0x29, so the end shows that the count was added
    // in hexadecimal notation too.
    EXPECT_EQ(Padded("R4-29"), shownEnd);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(8, frame->zoneType);
    EXPECT_EQ(0x1a - 0x10, frame->zoneOffset);
    EXPECT_EQ(16, frame->memPtr->nbInfo);
    EXPECT_TRUE(Refused().empty());
}

TEST_F(ZoneEndToEnd, AZoneFormWhoseDialogIsOpenRefusesASecondRun) {
    int second = -1;
    Lines shown;
    // The frame has no zone: its apply is refused, and its close asks.
    qxuiu::testing::QueueAnswers({true});
    NewFrame([&](User& u) {
        // Cleared inside the handler so that the box read two lines below comes from the refused
        // second run alone. It is read before Cancel for the same reason.
        journal::testing::Clear();
        // Calls the form again while its own dialog is still open. It must answer 0 and show a
        // message instead of starting over on the state the open dialog is using.
        second = Zone().RunZone(&parent, &Frame(), 0);
        shown = journal::testing::Texts("box");
        EXPECT_TRUE(u.press(kCancel));
    });
    EXPECT_EQ(0, second);
    EXPECT_EQ(Lines{"pb \"M7060\" \"M7400\""}, shown);
}

// Only B304 gets a handler. Without read or write access no zone type fits, so B305 must not open:
// M10104 is shown and a single modal run is counted.
TEST_F(ZoneEndToEnd, AFrameWithoutAccessOffersNoZoneType) {
    qxuiu::testing::expect("304", [](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        EXPECT_TRUE(u.untick("lec"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        u.Box().EndDlg(0);
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 0, net->protocol);
    EXPECT_EQ(Lines{"M10104"}, Refused());
    EXPECT_TRUE(qxuiu::testing::ModalRuns().size() == 1);
}

// The rules, on the default zone form made ready as a run makes it.
class ZoneRules : public ZoneFormTest {
protected:
    // Words with read access are the starting point for the rules; a test that needs another kind
    // or access sets it over these values.
    void SetUp() override {
        ZoneFormTest::SetUp();
        Frame().record.idtype = 2;
        Frame().record.lec = 1;
    }
    // The zone type `fields` made current in a form ready for `kind`.
    FBASE_ADR& With(const ZoneTypeFields& fields, int kind, int mode = 0) {
        // Makes the zone type current without loading one from the definitions. The fields are
        // assigned after ReadyZone, which prepares the form and might otherwise replace them.
        FBASE_ADR& z = ReadyZone(mode);
        Frame().record.idtype = kind;
        z.zone = fields;
        // The record is emptied and given the zone code alone, so whatever else a test finds in it
        // later was written by the form.
        element.zoneRecord = {};
        element.zoneRecord.SetWord(defoffsets::kZoneCode, fields.zoneCode);
        // Points into the fixture, so the element lives as long as the test; the form is left with
        // a pointer to it.
        z.currentZoneType = &element;
        Boxes();
        return z;
    }
    // A plain decimal zone of code 7 with offset step 1. The fields not set here are zero, such as
    // the base offset, the prefix and the codings, and a test that needs them fills them in before
    // calling With. The last address is included in the zone.
    static ZoneTypeFields Fields(float perAddress, uint16_t first, uint16_t last,
                                 uint16_t maxAddresses, uint16_t granularity = 1) {
        ZoneTypeFields f = {};
        f.itemsPerAddress = perAddress;
        f.radix = 1;
        f.firstAddress = first;
        f.lastAddress = last;
        f.maxAddresses = maxAddresses;
        f.granularity = granularity;
        f.offsetStep = 1;
        f.zoneCode = 7;
        return f;
    }
    Eadr element;
};

struct MaxItemsCase {
    const char* name;
    int kind;
    float perAddress;
    uint16_t maxAddresses;
    uint32_t items;
};

// Lets GoogleTest print a failing case by field names; the cases hold pointers, whose raw bytes
// would say nothing.
void PrintTo(const MaxItemsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "perAddress", c.perAddress,
                        "maxAddresses", c.maxAddresses, "items", c.items);
}

class ZoneMaxItems : public ZoneRules, public ::testing::WithParamInterface<MaxItemsCase> {};

// The maximum is the smaller of two limits: what a frame of 10 words can carry and what the zone's
// addresses hold. Ten words are 160 bits, 20 bytes, 10 words or 5 double words or floats; three
// addresses of one word lower the 10 to 3, and eight addresses of half a word give 4.
TEST_P(ZoneMaxItems, TakeTheFrameSizeLimitOfTheKind) {
    const MaxItemsCase& c = GetParam();
    // Every entry is set to the same limit, so the result does not depend on which one the form
    // looks up for the protocol.
    for (uint16_t& limit : context->prmOptions->frameSizeLimit)
        limit = 10;
    FBASE_ADR& z = With(Fields(c.perAddress, 0, 999, c.maxAddresses), c.kind);
    EXPECT_EQ(c.items, z.MaxItems());
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneMaxItems,
                         ::testing::Values(MaxItemsCase{"Bits", 0, 16, 1000, 160},
                                           MaxItemsCase{"Bytes", 1, 2, 1000, 20},
                                           MaxItemsCase{"Words", 2, 1, 1000, 10},
                                           MaxItemsCase{"DoubleWords", 3, 1, 1000, 5},
                                           MaxItemsCase{"Floats", 4, 1, 1000, 5},
                                           MaxItemsCase{"FewAddresses", 2, 1, 3, 3},
                                           MaxItemsCase{"FewBitAddresses", 0, 16, 5, 80},
                                           // The fixed kind of protocol 221: bits.
                                           MaxItemsCase{"FixedBitKind", 5, 16, 1000, 160},
                                           MaxItemsCase{"HalfAnItemAnAddress", 2, 0.5f, 8, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    int mode;
    int32_t typed;
    int ok;
    int32_t after;
    const char* message;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "mode", c.mode, "typed", c.typed, "ok", c.ok, "after",
                        c.after, "message", c.message);
}

class ZoneCounts : public ZoneRules, public ::testing::WithParamInterface<CountCase> {};

// The typed count is 32 bits wide and has to be checked as such: cut to 16 bits, 70000 would
// become 4464 and -1 would become 65535, and both would pass.
TEST_P(ZoneCounts, AreCheckedBeforeAny16BitCut) {
    const CountCase& c = GetParam();
    // A bit zone of 60000 addresses of 16 bits: up to 524272 items by the limit.
    FBASE_ADR& z = With(Fields(16, 0, 65535, 60000), 0, c.mode);
    Frame().record.nbinfo = 50;
    // Makes 50 the last accepted count. A refusal in a modified frame goes back to it, while one
    // in a new frame puts the maximum of 65535 in the field.
    ASSERT_EQ(1, z.CheckCount());
    Frame().record.nbinfo = c.typed;
    EXPECT_EQ(c.ok, z.CheckCount());
    EXPECT_EQ(c.after, Frame().record.nbinfo);
    EXPECT_EQ(*c.message ? Lines{c.message} : Lines{}, Refused());
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneCounts,
    ::testing::Values(CountCase{"InRange", 0, 65535, 1, 65535, ""},
                      CountCase{"ZeroInANewFrame", 0, 0, 0, 65535, "M10106"},
                      CountCase{"ZeroInAModifiedFrame", 1, 0, 0, 50, "M10106"},
                      CountCase{"Above65535", 0, 70000, 0, 65535, "M10108"},
                      CountCase{"Above65535InAModifiedFrame", 1, 70000, 0, 50, "M10108"},
                      CountCase{"Negative", 1, -1, 0, 50, "M10108"}),
    [](const auto& info) { return std::string(info.param.name); });

// The zone's 120 addresses of one word allow 120 items; 121 is refused and, in a new frame,
// replaced by that maximum.
TEST_F(ZoneRules, ACountAboveTheZoneTypesMaximumIsRefused) {
    FBASE_ADR& z = With(Fields(1, 100, 1099, 120), 2);
    Frame().record.nbinfo = 121;
    EXPECT_EQ(0, z.CheckCount());
    EXPECT_EQ(120, Frame().record.nbinfo);
    EXPECT_EQ(Lines{"M10108"}, Refused());
}

struct StartCase {
    const char* name;
    uint16_t protocol;
    uint16_t eqtType;
    const char* typed;
    int ok;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "eqtType", c.eqtType, "typed",
                        c.typed, "ok", c.ok);
}

class ZoneStarts : public ZoneRules, public ::testing::WithParamInterface<StartCase> {};

// The same zone is tried with and without an upper bound. With one, a start is valid while its
// last item still fits: 1090 + 10 - 1 = 1099 passes and 1091 does not. A refused start must leave
// the message and the first address in the field.
TEST_P(ZoneStarts, AreRefusedOutsideTheZoneType) {
    const StartCase& c = GetParam();
    net->protocol = c.protocol;
    eqt->eqtType = c.eqtType;
    // 10 items from 100 to 1099: the last valid start is 1090.
    FBASE_ADR& z = With(Fields(1, 100, 1099, 1000), 2);
    Frame().record.nbinfo = 10;
    SetField(Frame().record.adrdeb, c.typed);
    EXPECT_EQ(c.ok, z.ComputeZone());
    if (c.ok == 1) {
        EXPECT_TRUE(Refused().empty());
        // Reached for accepted cases alone, so the empty, garbage and oversized texts never get to
        // stoul, which would throw on some of them.
        EXPECT_EQ(static_cast<uint32_t>(std::stoul(c.typed)), z.start);
    } else {
        EXPECT_EQ(Lines{"M10110"}, Refused());
        // A new frame starts again at the first address.
        EXPECT_STREQ("100", Frame().record.adrdeb);
    }
}

// The unbounded cases lie around the places where a narrower number would go wrong: 2147483648 no
// longer fits a signed 32-bit integer, and 4294967296 would wrap to 0 in 32 bits. The last valid
// start is 4294967294 - 10 + 1 = 4294967285.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneStarts,
    ::testing::Values(StartCase{"Empty", 210, 5, "", 0}, StartCase{"Garbage", 210, 5, "zz", 0},
                      StartCase{"HexadecimalInADecimalZone", 210, 5, "1A", 0},
                      StartCase{"BelowTheFirst", 210, 5, "99", 0},
                      StartCase{"First", 210, 5, "100", 1},
                      StartCase{"LastValid", 210, 5, "1090", 1},
                      StartCase{"OnePast", 210, 5, "1091", 0},
                      // Protocol 211 with equipment type 9: no upper bound but 0xFFFFFFFE.
                      StartCase{"EmptyUnbounded", 211, 9, "", 0},
                      StartCase{"GarbageUnbounded", 211, 9, "x", 0},
                      StartCase{"FarUnbounded", 211, 9, "2147483647", 1},
                      StartCase{"PastTheSignedTopUnbounded", 211, 9, "2147483648", 1},
                      StartCase{"LastValidUnbounded", 211, 9, "4294967285", 1},
                      StartCase{"OnePastUnbounded", 211, 9, "4294967286", 0},
                      StartCase{"Past32BitsUnbounded", 211, 9, "4294967296", 0},
                      StartCase{"TwentyDigitsUnbounded", 211, 9, "99999999999999999999", 0},
                      StartCase{"FirstUnbounded", 211, 9, "100", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame's start is a 16-bit word: a zone whose last item's offset (the zone type's
// base offset and step applied) passes 65535 is refused with its own message.
struct TopCase {
    const char* name;
    uint16_t protocol, eqtType;
    uint16_t first, baseOffset, step;
    const char* typed;
    int ok;
};

void PrintTo(const TopCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "eqtType", c.eqtType,
                        "first", c.first, "baseOffset", c.baseOffset, "step", c.step, "typed",
                        c.typed, "ok", c.ok);
}

class ZoneEnds : public ZoneRules, public ::testing::WithParamInterface<TopCase> {};

// The offset of the last item is base + (start - first + count - 1) * step. With step 2, start
// 32758 gives 32767 * 2 = 65534 and fits, and 32759 gives 65536. With base 5000 and first 100,
// start 60626 ends exactly at 65535.
TEST_P(ZoneEnds, PastOffset65535AreRefused) {
    const TopCase& c = GetParam();
    net->protocol = c.protocol;
    eqt->eqtType = c.eqtType;
    // The zone reaches up to address 65535 so that the start bound lets every case through; a
    // refusal then comes from the offset, with M92800 and not with M10110.
    ZoneTypeFields f = Fields(1, c.first, 65535, 65535);
    f.baseOffset = c.baseOffset;
    f.offsetStep = c.step;
    FBASE_ADR& z = With(f, 2);
    Frame().record.nbinfo = 10;
    SetField(Frame().record.adrdeb, c.typed);
    EXPECT_EQ(c.ok, z.ComputeZone());
    EXPECT_EQ(c.ok == 1 ? Lines{} : Lines{"M92800"}, Refused());
}

// The last case would end at (40000 + 9) * 2 = 80018, far past 16 bits, and is still accepted,
// because that protocol and equipment type are exempt from the limit.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneEnds,
    ::testing::Values(TopCase{"StepTwoLastFitting", 210, 5, 0, 0, 2, "32758", 1},
                      TopCase{"StepTwoPastTheTop", 210, 5, 0, 0, 2, "32759", 0},
                      TopCase{"BaseOffsetLastFitting", 210, 5, 100, 5000, 1, "60626", 1},
                      TopCase{"BaseOffsetPastTheTop", 210, 5, 100, 5000, 1, "60627", 0},
                      TopCase{"PlainZoneAtTheTop", 210, 5, 0, 0, 1, "65526", 1},
                      // Protocol 211 with equipment type 9 keeps its start wide.
                      TopCase{"WideStartIsNotCut", 211, 9, 0, 0, 2, "40000", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneRules, TheLastValidStartOfAnUnboundedZoneIsComputedIn64Bits) {
    net->protocol = 211;
    eqt->eqtType = 9;
    FBASE_ADR& z = With(Fields(1, 100, 1099, 1000), 2);
    Frame().record.nbinfo = 10;
    SetField(Frame().record.adrdeb, "100");
    ASSERT_EQ(1, z.ComputeZone());
    // The zone's own last address of 1099 plays no part here; with it the result would be 1090.
    // The count is subtracted from 0xFFFFFFFE, which gives 4294967285.
    EXPECT_EQ(0xFFFFFFFEu - 10 + 1, z.lastValidStart);
}

struct SizeCase {
    const char* name;
    int kind;
    float perAddress;
    uint16_t granularity;
    int32_t items;
    uint32_t addresses, padded, covered;
    int16_t words, freeBits;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "perAddress", c.perAddress,
                        "granularity", c.granularity, "items", c.items, "addresses", c.addresses,
                        "padded", c.padded, "covered", c.covered, "words", c.words, "freeBits",
                        c.freeBits);
}

class ZoneSizes : public ZoneRules, public ::testing::WithParamInterface<SizeCase> {};

// Follows one count through the sizes: the addresses it needs, those addresses raised to a
// multiple of the granularity, the items these cover, and the words that hold them. 20 bits at 16
// per address need 2 addresses, padded to 4, which cover 64 bits in 4 words.
TEST_P(ZoneSizes, PadToTheGranularityAndFillWholeWords) {
    const SizeCase& c = GetParam();
    FBASE_ADR& z = With(Fields(c.perAddress, 0, 999, 1000, c.granularity), c.kind);
    Frame().record.nbinfo = c.items;
    SetField(Frame().record.adrdeb, "0");
    ASSERT_EQ(1, z.ApplyZone());
    EXPECT_EQ(c.addresses, z.addresses);
    EXPECT_EQ(c.padded, z.paddedAddresses);
    EXPECT_EQ(c.covered, z.coveredItems);
    EXPECT_EQ(c.words, Frame().zoneWords);
    EXPECT_EQ(c.freeBits, Frame().zoneFreeBits);
}

// Free bits are what the last word has left: 3 covered bits take one word and leave 16 - 3 = 13.
// With half a word for each address, 3 words need 6 addresses. A granularity of 0 pads nothing and
// must not lead to a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneSizes,
    ::testing::Values(SizeCase{"BitsInWordsPadded", 0, 16, 4, 20, 2, 4, 64, 4, 0},
                      SizeCase{"BitsInWords", 0, 16, 1, 17, 2, 2, 32, 2, 0},
                      SizeCase{"BytesByTwo", 1, 2, 1, 18, 9, 9, 18, 9, 0},
                      SizeCase{"ThreeBits", 0, 1, 1, 3, 3, 3, 3, 1, 13},
                      SizeCase{"WordsOverTwoAddresses", 2, 0.5f, 1, 3, 6, 6, 3, 3, 0},
                      SizeCase{"WordsOverTwoAndAHalf", 2, 0.4f, 1, 3, 7, 7, 3, 3, 0},
                      SizeCase{"GranularityZero", 2, 1, 0, 5, 5, 5, 5, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The start is 300 + (14 - 10) * 1 = 304. Taken literally, a step of 0 would give every start the
// same offset of 300.
TEST_F(ZoneRules, AnOffsetStepOfZeroCountsAsOne) {
    ZoneTypeFields f = Fields(1, 10, 999, 1000);
    f.offsetStep = 0;
    f.baseOffset = 300;
    FBASE_ADR& z = With(f, 2);
    Frame().record.nbinfo = 1;
    SetField(Frame().record.adrdeb, "14");
    ASSERT_EQ(1, z.ApplyZone());
    EXPECT_EQ(304u, Frame().zoneStart);
    // The typed address has to survive: converting the offset back to an address would divide by
    // the step.
    EXPECT_STREQ("14", Frame().record.adrdeb);
}

struct DirectionCase {
    const char* name;
    int read, write;
    std::vector<int> codes;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "read", c.read, "write", c.write, "codes", c.codes);
}

class ZoneDirections : public ZoneRules, public ::testing::WithParamInterface<DirectionCase> {};

// The access asked for has to be covered in full. Code 7 allows reading and writing and is offered
// in three cases; 8 is for reading and 9 for writing, so a frame with both accesses gets neither.
// Without a match the load answers -1 and shows M10104.
TEST_P(ZoneDirections, OfferTheZoneTypesOfTheFramesAccess) {
    const DirectionCase& c = GetParam();
    FBASE_ADR& z = ReadyZone();
    Frame().record.lec = c.read;
    Frame().record.ecr = c.write;
    Boxes();
    EXPECT_EQ(c.codes.empty() ? -1 : 0, z.LoadZoneTypes());
    EXPECT_EQ(c.codes, LoadedCodes());
    EXPECT_EQ(c.codes.empty() ? Lines{"M10104"} : Lines{}, Refused());
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneDirections,
                         ::testing::Values(DirectionCase{"Read", 1, 0, {7, 8}},
                                           DirectionCase{"Write", 0, 1, {7, 9}},
                                           DirectionCase{"Both", 1, 1, {7}},
                                           DirectionCase{"Neither", 0, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two ways to end with an empty list, told apart by the message: M10102 when the equipment type
// has nothing for the kind, M10104 when it points to zone types but none can be loaded.
TEST_F(ZoneRules, AKindWithoutZoneTypesOrPastTheFileOffersNone) {
    FBASE_ADR& z = ReadyZone();
    Frame().record.idtype = 4;
    Boxes();
    EXPECT_EQ(-1, z.LoadZoneTypes());
    EXPECT_EQ(Lines{"M10102"}, Refused());
    // Its triple designates records past the file's end: the loop stops there.
    Frame().record.idtype = 3;
    EXPECT_EQ(-1, z.LoadZoneTypes());
    EXPECT_EQ(Lines{"M10104"}, Refused());
    EXPECT_EQ(0, context->zoneTypeList->GetNb());
}

struct DensityCase {
    const char* name;
    float perAddress;
    bool kept;
};

void PrintTo(const DensityCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "perAddress", c.perAddress, "kept", c.kept);
}

class ZoneDensities : public ZoneRules, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(ZoneDensities, KeepOnlyFinitePositiveOnes) {
    const float value = GetParam().perAddress;
    // Overwrites the items-per-address value in records 24 to 27 of the definitions, each 80 bytes
    // long, so record 24 starts at byte 1920. It is done before ReadyZone so that the form works
    // with the changed file.
    WriteZoneDefinitions(kZoneDefinitions, [value](std::vector<uint8_t>& bytes) {
        for (size_t record = 24; record <= 27; ++record)
            std::memcpy(bytes.data() + record * 80 + defoffsets::kItemsPerAddress, &value,
                        sizeof value);
    });
    FBASE_ADR& z = ReadyZone();
    // Together with the read access from SetUp this asks for zone types that allow both
    // directions.
    Frame().record.ecr = 1;
    Boxes();
    EXPECT_EQ(GetParam().kept ? 0 : -1, z.LoadZoneTypes());
    EXPECT_EQ(GetParam().kept ? (std::vector<int>{7, 10}) : std::vector<int>{}, LoadedCodes());
}

// NaN has its own case because every ordered comparison with it is false: a check that merely
// rejects values of zero or less would let it through. Infinity passes such a check as well.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneDensities,
    ::testing::Values(DensityCase{"Half", 0.5f, true}, DensityCase{"Zero", 0.0f, false},
                      DensityCase{"Negative", -1.0f, false},
                      DensityCase{"NaN", std::numeric_limits<float>::quiet_NaN(), false},
                      DensityCase{"Infinite", std::numeric_limits<float>::infinity(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same word frame is loaded twice with a single change between the loads. With 0 in niv1_1 the
// filter drops codes 7 and 8 for words and nothing is left; with 2 it does not apply and both are
// offered. The word is therefore read at each load.
TEST_F(ZoneRules, TheCardTypeWordOfTheEquipmentFiltersTheZonesOf224) {
    net->protocol = 224;
    eqt->eqtType = 2;
    FBASE_ADR& z = ReadyZone();
    eqt->niv1_1 = 0;
    EXPECT_EQ(-1, z.LoadZoneTypes());
    eqt->niv1_1 = 2;
    EXPECT_EQ(0, z.LoadZoneTypes());
    EXPECT_EQ((std::vector<int>{7, 8}), LoadedCodes());
}

struct FilterCase {
    const char* name;
    uint16_t protocol, eqtType, typeCarte, kind, code;
    int accepted;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "eqtType", c.eqtType,
                        "typeCarte", c.typeCarte, "kind", c.kind, "code", c.code, "accepted",
                        c.accepted);
}

class ZoneFilter : public ZoneRules, public ::testing::WithParamInterface<FilterCase> {};

// Calls the filter directly, since its answer depends on the five arguments and needs no frame or
// loaded zone types.
TEST_P(ZoneFilter, Of215And224) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(c.accepted, Zone().IsZoneForFrameKind(c.protocol, c.eqtType, c.typeCarte, c.kind,
                                                    c.code));
}

// For each kind the filter accepts certain codes, for example 7 but not 8 for bits and 13 but not
// 7 for words. The last three cases reuse the refused bit code 8 and change the card type, the
// equipment type or the protocol, one at a time: each change alone switches the filter off.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneFilter,
    ::testing::Values(FilterCase{"BitsCode7", 224, 2, 0, 0, 7, 1},
                      FilterCase{"BitsCode8", 224, 2, 0, 0, 8, 0},
                      FilterCase{"BytesCode9", 215, 2, 1, 1, 9, 1},
                      FilterCase{"BytesCode2", 215, 2, 1, 1, 2, 1},
                      FilterCase{"BytesCode3", 215, 2, 1, 1, 3, 0},
                      FilterCase{"WordsCode13", 224, 2, 0, 2, 13, 1},
                      FilterCase{"WordsCode7", 224, 2, 0, 2, 7, 0},
                      FilterCase{"DoubleWordsCode15", 224, 2, 0, 3, 15, 1},
                      FilterCase{"FloatsCode17", 224, 2, 0, 4, 17, 1},
                      FilterCase{"FloatsCode13", 224, 2, 0, 4, 13, 0},
                      FilterCase{"OtherKind", 224, 2, 0, 5, 99, 1},
                      FilterCase{"CardType2", 224, 2, 2, 0, 8, 1},
                      FilterCase{"OtherEquipmentType", 224, 3, 0, 0, 8, 1},
                      FilterCase{"OtherProtocol", 210, 2, 0, 0, 8, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct CodingCase {
    const char* name;
    uint16_t codings;
    int32_t chosen;
    int32_t after;
    bool refused;
};

void PrintTo(const CodingCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "codings", c.codings, "chosen", c.chosen, "after",
                        c.after, "refused", c.refused);
}

class ZoneCodings : public ZoneRules, public ::testing::WithParamInterface<CodingCase> {};

// The codings are a set of bits and the choice is one of them: 3 allows 1 and 2. A choice outside
// the set is refused and replaced by the lowest bit allowed, so 6 turns a choice of 1 into 2. An
// empty set leaves 0.
TEST_P(ZoneCodings, AreThoseTheZoneTypeAllows) {
    const CodingCase& c = GetParam();
    ZoneTypeFields f = Fields(1, 0, 99, 100);
    f.codings = c.codings;
    FBASE_ADR& z = With(f, 2);
    Frame().record.codage_info = c.chosen;
    z.CheckCoding();
    EXPECT_EQ(c.after, Frame().record.codage_info);
    EXPECT_EQ(c.refused ? Lines{"M10250"} : Lines{}, Refused());
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneCodings,
                         ::testing::Values(CodingCase{"Allowed", 3, 2, 2, false},
                                           CodingCase{"AllOfThem", 7, 4, 4, false},
                                           CodingCase{"NotAllowed", 3, 4, 1, true},
                                           CodingCase{"LowestAllowedIsTwo", 6, 1, 2, true},
                                           CodingCase{"OnlyFour", 4, 1, 4, true},
                                           CodingCase{"None", 0, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZoneRules, TheSilentCheckAnswersOneWithoutAZoneForm) {
    // These protocols have no zone form to ask, so the check has to pass by itself; a refusal here
    // would keep their frames from being applied.
    for (uint16_t protocol : {12, 22, 24}) {
        net->protocol = protocol;
        EXPECT_EQ(1, Frame().CheckZone()) << protocol;
    }
}

// The first check succeeds and leaves a zone type behind. The next ones can load none, and would
// pass wrongly if they fell back on that earlier type; the pointer must be null and the list empty
// after them.
TEST_F(ZoneRules, TheSilentCheckNeverTakesTheZoneTypeOfAnEarlierRun) {
    FBASE_ADR& z = Zone();
    // The check writes the zone type it finds through this pointer, so it must be set before the
    // first call.
    Frame().zoneTypeRecord = &context->curZoneTypeRecord;
    EXPECT_EQ(1, z.SilentCheck(Frame(), 0));
    EXPECT_STREQ("100", Frame().record.adrdeb);
    // Double words: the triple points past the file, no zone type is loaded.
    Frame().record.idtype = 3;
    EXPECT_EQ(0, z.SilentCheck(Frame(), 0));
    EXPECT_EQ(nullptr, z.currentZoneType);
    // Floats: the equipment type has no zone types for them.
    Frame().record.idtype = 4;
    EXPECT_EQ(0, z.SilentCheck(Frame(), 0));
    EXPECT_EQ(0, context->zoneTypeList->GetNb());
}

TEST_F(ZoneRules, TheSilentCheckRefusesAStoredZoneThatNoLongerFits) {
    FBASE_ADR& z = Zone();
    Frame().zoneTypeRecord = &context->curZoneTypeRecord;
    Frame().zoneEdited = 1;
    Frame().zoneType = 7;
    // Start 1095 with 10 items would end at 1104, past the last address 1099. The offset, 5000 + 2
    // * 995 = 6990, is kept in step with the start text so that the two describe the same stored
    // zone.
    Frame().zoneStart = 5000 + 2 * (1095 - 100);
    SetField(Frame().record.libadrdeb, "W1095");
    SetField(Frame().record.adrdeb, "1095");
    Frame().record.nbinfo = 10;
    Boxes();
    EXPECT_EQ(0, z.SilentCheck(Frame(), 0));
    EXPECT_EQ(Lines{"M10110"}, Refused());
    SetField(Frame().record.adrdeb, "1090");
    // Start 1090 ends exactly at 1099 and is accepted; the zone type found is then copied to the
    // context's current record, as checked below.
    Frame().zoneStart = 5000 + 2 * (1090 - 100);
    EXPECT_EQ(1, z.SilentCheck(Frame(), 0));
    EXPECT_EQ(7, ZoneCode(context->curZoneTypeRecord));
}

TEST_F(ZoneRules, TheSharedChoiceLowersAKeptCountAndResetsOnlyOnTheUsersChoice) {
    // The pointer is kept beside the slot because shows belongs to this class and cannot be read
    // through the base reference. The slot owns the object, so the test must not delete it.
    auto* form = new PatternZoneForm;
    delete context->adrForms[0];
    context->adrForms[0] = form;
    FBASE_ADR& z = ReadyZone(1);
    Frame().zoneTypeRecord = &context->curZoneTypeRecord;
    Frame().zoneType = 7;
    Frame().zoneStart = 5000;
    SetField(Frame().record.libadrdeb, "W0100");
    ASSERT_EQ(0, z.LoadZoneTypes());
    z.FillZoneList();
    // The form's own selection of the stored zone: the start and the form's
    // field are kept, a count above the maximum (120) is lowered to it.
    SetField(Frame().record.adrdeb, "150");
    Frame().record.nbinfo = 500;
    Frame().record.canal = 7;
    // Tells ShowRanges that the form itself is making the selection. The flag has to be cleared
    // again before the next call, which stands for the user's choice and resets the fields.
    z.filling = 1;
    z.ShowRanges();
    z.filling = 0;
    EXPECT_EQ(120, Frame().record.nbinfo);
    EXPECT_EQ(120, Frame().record.zoneMax);
    EXPECT_STREQ("150", Frame().record.adrdeb);
    EXPECT_EQ(7, Frame().record.canal);
    // The user's choice of a line resets all three; a line without a zone
    // type changes nothing.
    Frame().record.idadr = 0;
    z.ShowRanges();
    EXPECT_EQ(120, Frame().record.nbinfo);
    EXPECT_STREQ("100", Frame().record.adrdeb);
    EXPECT_EQ(4, Frame().record.canal);
    EXPECT_EQ(2, form->shows);
    Frame().record.canal = 9;
    Frame().record.idadr = 5;
    z.ShowRanges();
    EXPECT_EQ(9, Frame().record.canal);
    EXPECT_EQ(2, form->shows);
}

// The zone forms of the protocols, each opened from the frame dialog in the
// network's zone slot.
class ZoneFormsEndToEnd : public ZoneEndToEnd {
protected:
    // Replaces the form in the network's slot by a new one of the given class. It must run before
    // NewFrame, because activating the zone field uses the form found there. The network's
    // protocol stays as it is.
    template <typename Form>
    void Install() {
        delete context->adrForms[0];
        context->adrForms[0] = new Form;
    }
};

TEST_F(ZoneFormsEndToEnd, Protocol221HidesTheCountAndFixesTheStart) {
    Install<FADR6>();
    // Kept as a lambda because it is run on opening and after each change of zone type: refreshing
    // the ranges sets captions and units again and could bring the hidden fields back.
    auto hidden = [](User& u) {
        // The count with its caption and unit, the maximum with its caption
        // and unit; the unit texts are emptied.
        for (const char* name : {"nbinfo", "ft2", "ft3", "ft4", "ft5"})
            EXPECT_FALSE(u.visible(name)) << name;
        EXPECT_FALSE(u.visible(108));
        EXPECT_EQ("", u.text("ft3"));
        EXPECT_EQ("", u.text("ft5"));
        EXPECT_TRUE(u.visible("adrdeb"));
        // Visible but disabled: the user sees the start and cannot change it, so the zone begins
        // at the type's first address, 100.
        EXPECT_FALSE(u.enabled("adrdeb"));
        EXPECT_FALSE(u.visible("canal"));
        EXPECT_FALSE(u.visible("rang"));
        EXPECT_TRUE(u.visible("idadr"));
    };
    ASSERT_EQ(1, NewFrame([&](User& u) {
                  hidden(u);
                  // Another zone type keeps them hidden.
                  EXPECT_TRUE(u.pick("idadr", 1));
                  hidden(u);
                  EXPECT_TRUE(u.pick("idadr", 0));
                  hidden(u);
                  EXPECT_TRUE(u.press(kOk));
              }));
    EXPECT_EQ(Padded("W0100"), shownStart);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    // The zone type's own start and count.
    EXPECT_EQ(7, frame->zoneType);
    EXPECT_EQ(5000, frame->zoneOffset);
    // With the count hidden, the frame takes the zone type's maximum of 120, and the offset is its
    // base of 5000 with no step added.
    EXPECT_EQ(120, frame->memPtr->nbInfo);
    EXPECT_TRUE(Refused().empty());
}

// The channel zones of protocol 219: channel, rack and card extend the
// prefix, and the rank (hexadecimal) is the start.
struct ChannelCase {
    const char* name;
    uint16_t protocol;
    const char* prefix;
    int32_t rack;
    const char* rank;
    int ok;
    const char* message;
    const char* startName;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "prefix", c.prefix, "rack",
                        c.rack, "rank", c.rank, "ok", c.ok, "message", c.message, "startName",
                        c.startName);
}

class ZoneChannels : public ZoneRules, public ::testing::WithParamInterface<ChannelCase> {};

// Channel 1, rack 2 and card 3 turn prefix B into B123-, and the rank follows as three upper-case
// hexadecimal digits: 5 gives B123-005 and 1f gives B123-01F. A refused rack or rank is put back
// to 0 with a message of its own.
TEST_P(ZoneChannels, ExtendThePrefixAndCheckRackAndRank) {
    const ChannelCase& c = GetParam();
    qxuiu::testing::SetMessage(kMsgRackInvalid, "M10364");
    qxuiu::testing::SetMessage(kMsgRankInvalid, "M10366");
    delete context->adrForms[0];
    context->adrForms[0] = new FADR5;
    net->protocol = c.protocol;
    ZoneTypeFields f = Fields(1, 0, 0xFFF, 100);
    f.radix = 2;
    f.zoneCode = 1;
    std::strcpy(f.prefix, c.prefix);
    FBASE_ADR& z = With(f, 2);
    TrameRecord& r = Frame().record;
    r.nbinfo = 1;
    r.canal = 1;
    r.rack = c.rack;
    r.carte = 3;
    SetField(r.rang, c.rank);
    // A decoy under protocol 219, where the start comes from the rank: had this field been used,
    // the name would end in 010, as it does under the other protocol.
    SetField(r.adrdeb, "10");
    EXPECT_EQ(c.ok, z.ApplyZone());
    EXPECT_EQ(*c.message ? Lines{c.message} : Lines{}, Refused());
    if (c.ok == 1) {
        EXPECT_EQ(Padded(c.startName), r.libadrdeb);
        // The list element carries the extension; the field keeps its NUL.
        ZoneTypeRecord stored;
        std::memcpy(stored.bytes, z.currentZoneType->zoneRecord.bytes, sizeof stored.bytes);
        // The prefix field has 16 bytes with its terminator. A 15-letter prefix is cut to 11 so
        // that the four characters 123- still fit: 11 + 4 = 15.
        EXPECT_LE(std::strlen(DecodeZoneType(stored).prefix), 15u);
        // The stored prefix must be the beginning of the start's name. Under the other protocol
        // nothing is extended, the record's prefix stays empty and the comparison holds for zero
        // characters.
        EXPECT_EQ(std::string(c.startName).substr(0, std::strlen(DecodeZoneType(stored).prefix)),
                  DecodeZoneType(stored).prefix);
    } else if (std::string(c.message) == "M10364") {
        EXPECT_EQ(0, r.rack);
    } else {
        EXPECT_STREQ("0", r.rang);
    }
}

// Rack 6 and rank 20, which is 32 in decimal, lie just past what is accepted, and an empty rank is
// refused rather than taken as 0. The last case has the same rack 6 and an empty rank and passes,
// because another protocol does not look at either.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneChannels,
    ::testing::Values(
        ChannelCase{"Extended", 219, "B", 2, "5", 1, "", "B123-005"},
        ChannelCase{"HighestRank", 219, "B", 2, "1f", 1, "", "B123-01F"},
        ChannelCase{"LongPrefixCut", 219, "ABCDEFGHIJKLMNO", 2, "5", 1, "", "ABCDEFGHIJK123-005"},
        ChannelCase{"Rack6", 219, "B", 6, "5", 0, "M10364", ""},
        ChannelCase{"NegativeRack", 219, "B", -1, "5", 0, "M10364", ""},
        ChannelCase{"Rank20", 219, "B", 2, "20", 0, "M10366", ""},
        ChannelCase{"EmptyRank", 219, "B", 2, "", 0, "M10366", ""},
        // Elsewhere the zone is an ordinary one: its start is adrdeb.
        ChannelCase{"OtherProtocol", 9, "B", 6, "", 1, "", "B010"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zoneforms
