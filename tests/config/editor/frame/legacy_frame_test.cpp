// The frame forms of the older protocols, run through the registry by the
// scripted user: the remote frames of 211 with their local zone (B304A), the
// subscriber writes and event numbers of 16 (B304B), the loss value of 26
// (B304C), the event frames and channel zones of 219 and 222 and the six
// kinds of 221 (B304).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/library/allforms.h"
#include "config/model/definitions/defrecords.h"
#include "config/views/frame/tramedialogs.h"
#include "tests/case_names.h"
#include "tests/config/editor/zone/zone_fixture.h"

namespace frameforms {

using namespace zoneforms;

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// A frame dialog's scripted name and its apply and close buttons.
struct FrameDialog {
    const char* name;
    int apply;
    int close;
};
// The button ids move by one from dialog to dialog, so the same id can mean opposite things: 144
// applies in 304 but closes in 304A. Steps should press the button through the constant of the
// dialog they run in.
constexpr FrameDialog kB304{"304", 144, 145};
constexpr FrameDialog kB304A{"304A", 143, 144};
constexpr FrameDialog kB304B{"304B", 141, 142};
constexpr FrameDialog kB304C{"304C", 142, 143};
// B304C's bound text beside perte_info; B304's level-parameter button.
constexpr int kLossUnit = 127;
constexpr int kParams = 122;

// Writes the low byte first: 300 (0x012C) is stored as 2C, then 01. Two bytes are touched, so
// offset + 1 must still lie inside the record.
void SetZoneWord(ZoneTypeRecord& record, size_t offset, uint16_t value) {
    record.bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    record.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The fixture of all the tests below. Open comes first, as the other helpers go through net; a
// test then adjusts zone, eqt or net, runs NewFrame or Reopen, and reads the stored node through
// Frame and the messages through Shown. Dialog checks belong in the steps, since the dialog is
// closed by the time either helper returns.
class LegacyFrames : public FrameFormTest {
protected:
    // A network of `protocol` with equipment EQ1 of type `eqtType`, and a
    // scripted zone form in the slot the frame's zone edit takes.
    void Open(uint16_t protocol, uint16_t eqtType, uint16_t zoneEqtType, uint16_t zoneFlag) {
        // Each message gets a text made from its own number, so a test can recognise it without
        // the real wording. A message that a new test looks for with Shown has to be in this list.
        for (int n : {7106, 7108, 9116, 10178, 10180, 10182, 10186, 10188, 10266, 10274, 10276,
                      10278, 10280, 10282, 10284, 10286, 10298, 10300, 10322, 10332, 10334,
                      10348, 7154, 7156})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        // This text keeps two places to fill, because the overlap test checks which of them
        // receives the path of the other frame.
        qxuiu::testing::SetMessage(10312, "Recouvre %s, %s");
        // The six kind names sit on every second message: K0 is 7046 and K5 is 7056. A test can
        // then tell the picked position from the text alone.
        for (int i = 0; i < 6; ++i)
            qxuiu::testing::SetMessage(7046 + 2 * i, "K" + std::to_string(i));
        MakeEnvironment(kSerialCard);
        net = AddNetwork("NET1", "JBUS", 9);
        // NewFrame, Reopen and Form all read the protocol back from the network, so this one
        // assignment decides which frame form a test runs.
        net->protocol = protocol;
        eqt = AddSelectedEquipment(*net, 0);
        // The fatal assertions are possible here because Open returns void; a helper that answers
        // a value, such as NewFrame, cannot use them.
        ASSERT_NE(nullptr, eqt);
        eqt->eqtType = eqtType;
        // The scripted form is found by protocol, equipment type and flag together. These must
        // match the slot the frame form asks for, which is why callers pass the zone's type apart
        // from the equipment's: protocol 16 takes 65535 for equipment types 0 and 3 alike.
        zone = PutZoneForm(protocol, zoneEqtType, zoneFlag);
        ASSERT_NE(nullptr, zone);
    }
    // Runs the dialog of a new frame named `name`: `steps`, then the zone and
    // the apply when `apply`, then the close. Answers the form's Run.
    int NewFrame(const FrameDialog& d, const qxuiu::testing::Handler& steps, bool apply = true,
                 const char* name = "TR1") {
        // Forgets the frame an earlier NewFrame or Reopen may have left as current, since several
        // tests create two or three frames in a row.
        context->cfgcom->curFrame = nullptr;
        context->cfgcom->lastFrame = nullptr;
        // The handler is registered before OpenLevelForm opens the dialog that it answers. It
        // captures by reference, which holds because the dialog runs inside this same call.
        qxuiu::testing::expect(d.name, [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", name));
            steps(u);
            if (apply) {
                // The zone is edited after the steps, so whatever zone->onRun writes into the
                // record comes later than what the steps typed. Tests that need another order, or
                // that check the dialog after the apply, pass false and press the button
                // themselves.
                EXPECT_TRUE(u.activate("libadrdeb"));
                EXPECT_TRUE(u.press(d.apply));
            }
            // Must follow the apply: whether the close will ask depends on the record as the apply
            // left it. A refused apply leaves the changes pending and the question still comes.
            AnswerTheClose();
            EXPECT_TRUE(u.press(d.close));
        });
        // Cleared just before the run, so Shown and Texts tell of the latest NewFrame or Reopen
        // and not of the ones before it.
        journal::testing::Clear();
        // The third argument tells the two helpers apart: 0 opens the form on a new frame, 1 in
        // Reopen opens it on the selected one.
        return OpenLevelForm(3, &parent, 0, net->protocol);
    }
    // Reopens the stored frame `name` in its dialog for `steps`.
    int Reopen(const FrameDialog& d, const char* name, const qxuiu::testing::Handler& steps) {
        // The frame must already be stored under EQ1, as the form opens on the selected node.
        SelectFrame(Frame(name));
        qxuiu::testing::expect(d.name, [&](User& u) {
            steps(u);
            AnswerTheClose();
            EXPECT_TRUE(u.press(d.close));
        });
        journal::testing::Clear();
        return OpenLevelForm(3, &parent, 1, net->protocol);
    }
    // Closing on changes not stored asks whether to leave them: yes.
    void AnswerTheClose() {
        // The answer is queued only when the record differs from its backup. An answer that no
        // question takes would stay in the queue and could be given to a later one;
        // RunAnswersOneAfterAClose checks that none is left.
        if (std::memcmp(&Form().record, &Form().recordBackup, sizeof(TrameRecord)) != 0)
            qxuiu::testing::QueueAnswers({true});
    }
    // Looks the frame up by its full path, such as 1.NET1.EQ1.TR1. Null is how the tests see that
    // a refused or abandoned frame was not stored.
    Etrame* Frame(const char* name = "TR1") {
        return dynamic_cast<Etrame*>(
            context->arbre->arbre.Get((std::string("1.NET1.EQ1.") + name).c_str()));
    }
    // Whether an error box showed message `n` since the last clear.
    bool Shown(int n) {
        // Searches inside the box text instead of comparing it whole, because a box line also
        // carries its kind and other arguments, as the overlap test shows.
        const std::string text = "M" + std::to_string(n);
        for (const std::string& b : journal::testing::Texts("box"))
            if (b.find(text) != std::string::npos)
                return true;
        return false;
    }
    // AnswerTheClose calls this while the dialog is open and relies on the registry handing back
    // the very form that is running.
    FBASE_TRAME& Form() { return *GetTrameForm(net->protocol); }

    Eres* net = nullptr;
    Eeqt* eqt = nullptr;
    // The zone form that Open installs. Tests set its onRun, check and zoneCode before the dialog
    // runs and read its counts afterwards.
    ScriptedZoneForm* zone = nullptr;
};

TEST_F(LegacyFrames, TheRegistryGivesEachProtocolItsForm) {
    // The loop asks the registry by number and not through net, so the protocol given here does
    // not affect what is checked.
    Open(16, 0, 65535, 0);
    // The first pair fixes the element type as int and text, and the braces after it convert to
    // that type; hence the cast to the registry's 16-bit number. 219 and 222 share one class, so
    // their differences have to come from inside it.
    for (auto [protocol, name] : {std::pair{211, "FTRAME1"}, {16, "FTRAME2"}, {219, "FTRAME5"},
                                  {222, "FTRAME5"}, {221, "FTRAME7"}, {26, "FTRAME8"}}) {
        FBASE_TRAME* form = GetTrameForm(static_cast<uint16_t>(protocol));
        ASSERT_NE(nullptr, form) << protocol;
        EXPECT_STREQ(name, form->ClassName()) << protocol;
    }
}

// ---------------------------------------------------------------- 211

// The local zone's end, from the local start and the item count, by kind.
struct LocalEndCase {
    const char* name;
    // The position in the idtype list, counted from 0.
    int kind;
    const char* end;
};

// Googletest finds this by the namespace of its argument and uses it to print the case when a test
// fails, so it has to stay beside the struct. The other PrintTo functions below work the same way.
void PrintTo(const LocalEndCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "end", c.end);
}

// LegacyFrames is already a test fixture, so the second base only has to add GetParam.
class LocalZones : public LegacyFrames, public ::testing::WithParamInterface<LocalEndCase> {};

TEST_P(LocalZones, GiveTheLocalStartAndEndAndKeepTheCoding) {
    const LocalEndCase& c = GetParam();
    Open(211, 2, 2, 2);
    // A second scripted form for the same equipment type: flag 1 is the slot of the local zone,
    // flag 2 in Open that of the equipment zone. Both have to be there, since one apply checks
    // both.
    ScriptedZoneForm* local = PutZoneForm(211, 2, 1);
    ASSERT_NE(nullptr, local);
    local->onRun = [](FBASE_TRAME& f) {
        SetField(f.record.adrdeb_loc, "40");
        SetField(f.record.libadrdeb_loc, "40");
    };
    EXPECT_EQ(1, NewFrame(kB304A, [&](User& u) {
        EXPECT_TRUE(u.pick("idtype", c.kind));
        // Until the equipment zone has been edited the local start cannot be used and its end is
        // hidden.
        EXPECT_FALSE(u.enabled("libadrdeb_loc"));
        EXPECT_FALSE(u.visible("libadrfin_loc"));
        // The zone first: the local start becomes 0, and the end shows.
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_EQ("0", u.text("libadrdeb_loc"));
        EXPECT_TRUE(u.visible("libadrfin_loc"));
        // Runs the local form, whose onRun puts 40 in place of the 0. NewFrame edits the equipment
        // zone once more after these steps, and the 40 must survive that to reach niv2_1.
        EXPECT_TRUE(u.activate("libadrdeb_loc"));
        EXPECT_EQ("40", u.text("libadrdeb_loc"));
    }));
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(40, frame->niv2_1);
    EXPECT_EQ(2, frame->niv2_2);
    // One apply validates the local zone once and checks the equipment zone once.
    EXPECT_EQ(1, local->validations);
    EXPECT_EQ(1, zone->checks);
    // Reopened, a stored coding stays through a change of the comment.
    frame->niv2_2 = 5;
    // The node now holds coding 5, which differs from the 2 a new frame receives. A form that
    // wrote its starting value again on apply would be caught by the check on niv2_2 below.
    Reopen(kB304A, "TR1", [&](User& u) {
        EXPECT_EQ("40", u.text("libadrdeb_loc"));
        // The end is worked out again from the stored start and the kind, and must match the case
        // as it did for a new frame.
        EXPECT_EQ(c.end, u.text("libadrfin_loc"));
        EXPECT_TRUE(u.visible("libadrfin_loc"));
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(kB304A.apply));
    });
    EXPECT_EQ(5, frame->niv2_2);
    EXPECT_EQ(40, frame->niv2_1);
}

// The ends fit four items from 40, the end being the last unit used. Four words give 40 + 4 - 1 =
// 43, four half-words fill two units and end at 41, and four double words or floats take eight and
// end at 47. Bits count one unit each, hence 43.
INSTANTIATE_TEST_SUITE_P(Protocol211, LocalZones,
                         ::testing::Values(LocalEndCase{"Bits", 0, "43"},
                                           LocalEndCase{"HalfWords", 1, "41"},
                                           LocalEndCase{"Words", 2, "43"},
                                           LocalEndCase{"DoubleWords", 3, "47"},
                                           LocalEndCase{"Floats", 4, "47"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyFrames, OnEquipmentType1TheZoneIsTheLocalOne) {
    // The only scripted form here is the one from Open, with flag 2; on this equipment type it
    // serves the local field.
    Open(211, 1, 1, 2);
    zone->check = 1;
    EXPECT_EQ(1, NewFrame(
                     kB304A,
                     [](User& u) {
                         EXPECT_TRUE(u.pick("idtype", 2));
                         // With the equipment zone hidden, NewFrame's own activation of libadrdeb
                         // would fail. The steps therefore edit the local field and apply
                         // themselves, and the call passes false.
                         EXPECT_FALSE(u.visible("libadrdeb"));
                         EXPECT_FALSE(u.visible("libadrfin"));
                         EXPECT_TRUE(u.activate("libadrdeb_loc"));
                         EXPECT_EQ("W100", u.text("libadrdeb_loc"));
                         // Four words from 100 end at 103. The letter belongs to the shown text;
                         // the node keeps the bare 100.
                         EXPECT_EQ("W103", u.text("libadrfin_loc"));
                         EXPECT_TRUE(u.press(kB304A.apply));
                     },
                     false));
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(100, frame->niv2_1);
    EXPECT_EQ(1, zone->runs);
    EXPECT_EQ(1, zone->checks);
}

TEST_F(LegacyFrames, ARefusedLocalZoneCreatesNothing) {
    Open(211, 2, 2, 2);
    ScriptedZoneForm* local = PutZoneForm(211, 2, 1);
    ASSERT_NE(nullptr, local);
    // With check at 0 the scripted form refuses. The local field is never activated in this test,
    // yet the apply still validates it, as the count of 1 shows.
    local->check = 0;
    NewFrame(kB304A, [](User&) {});
    EXPECT_EQ(nullptr, Frame());
    EXPECT_EQ(1, local->validations);
}

TEST_F(LegacyFrames, AnOverlappingLocalRangeIsShownWithoutRefusing) {
    Open(211, 2, 2, 2);
    ScriptedZoneForm* local = PutZoneForm(211, 2, 1);
    ASSERT_NE(nullptr, local);
    // The handler below captures this variable by reference, so giving it a new value moves the
    // local start of the next frame without another handler.
    const char* start = "40";
    local->onRun = [&](FBASE_TRAME& f) {
        SetField(f.record.adrdeb_loc, start);
        SetField(f.record.libadrdeb_loc, start);
    };
    auto localFrame = [](User& u) {
        EXPECT_TRUE(u.pick("idtype", 2));
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.activate("libadrdeb_loc"));
    };
    NewFrame(kB304A, localFrame, true, "TR1");
    ASSERT_NE(nullptr, Frame("TR1"));
    // TR1 holds 40 to 43.
    start = "43";
    // 43 is the last word TR1 holds, so the two ranges share exactly one address, the smallest
    // overlap possible. TR2 must be stored all the same.
    NewFrame(kB304A, localFrame, true, "TR2");
    ASSERT_NE(nullptr, Frame("TR2"));
    Lines problems;
    for (const std::string& b : journal::testing::Texts("box"))
        if (b.rfind("pb ", 0) == 0)
            problems.push_back(b);
    EXPECT_EQ(Lines{"pb \"M9116\" \"Recouvre 1.NET1.EQ1.TR1, %s\""}, problems);
    // TR2 holds 43 to 46.
    start = "47";
    // 47 is the first address past TR2, so touching ranges must not count as overlapping. The
    // journal was cleared for this run, and the message about TR2 cannot be mistaken for a new
    // one.
    NewFrame(kB304A, localFrame, true, "TR3");
    ASSERT_NE(nullptr, Frame("TR3"));
    EXPECT_FALSE(Shown(9116));
}

// ---------------------------------------------------------------- 16

TEST_F(LegacyFrames, ANewFrameOf16ProposesTheSmallestFreeLinkNumber) {
    Open(16, 0, 65535, 0);
    // The numbers 0, 1 and 3 leave a gap at 2. Taking the highest plus one would give 4, and
    // counting the frames would give 3.
    for (auto [name, link] : {std::pair{"A0", 0}, {"A1", 1}, {"A3", 3}})
        AddStoredFrame(*eqt, name, static_cast<uint16_t>(link));
    EXPECT_EQ(1, NewFrame(kB304B, [](User& u) {
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_EQ("2", u.text("libadrdeb"));
    }));
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(2, Frame()->lienPtr->lienNumber);
    // The journal writes the line end as backslash escapes, so the text sought is a comma, the
    // link number and those escapes as plain characters.
    EXPECT_TRUE(journal::testing::Texts("manager").front().find(",2\\r\\n") != std::string::npos);
}

// A station number the zone gives: a taken one is refused, compared in 32
// bits.
struct StationCase {
    const char* name;
    // Wider than the 16-bit link number it is compared with, so that a case can go past 65535.
    int32_t station;
    bool refused;
};

void PrintTo(const StationCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "station", c.station, "refused", c.refused);
}

class StationNumbers : public LegacyFrames, public ::testing::WithParamInterface<StationCase> {};

TEST_P(StationNumbers, AreRefusedWhenTaken) {
    Open(16, 0, 65535, 0);
    AddStoredFrame(*eqt, "A2", 2);
    AddStoredFrame(*eqt, "A1", 1);
    // Runs when NewFrame edits the zone, just before the apply, so the station number is in the
    // record when it is compared with the stored frames.
    zone->onRun = [&](FBASE_TRAME& f) { f.record.rep_station = GetParam().station; };
    EXPECT_EQ(1, NewFrame(kB304B, [](User&) {}));
    EXPECT_EQ(GetParam().refused, Shown(10348));
    if (GetParam().refused) {
        EXPECT_EQ(nullptr, Frame());
    }
}

// 65538 is 65536 + 2, so its low 16 bits equal the number of the stored frame A2. Cutting it to 16
// bits before comparing would refuse it by mistake.
INSTANTIATE_TEST_SUITE_P(Protocol16, StationNumbers,
                         ::testing::Values(StationCase{"Taken", 1, true},
                                           StationCase{"Free", 5, false},
                                           StationCase{"PastSixteenBits", 65538, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A changed station number goes into the frame's link and memory
// descriptors alike.
TEST_F(LegacyFrames, AChangedStationNumberReachesTheMemoryDescriptorToo) {
    Open(16, 0, 65535, 0);
    EXPECT_EQ(1, NewFrame(kB304B, [](User&) {}));
    Etrame* frame = Frame();
    ASSERT_NE(nullptr, frame);
    // Set after the first frame is stored, so the 7 arrives as a change to an existing frame. The
    // steps must edit the zone before applying, because Reopen does neither for them.
    zone->onRun = [&](FBASE_TRAME& f) { f.record.rep_station = 7; };
    Reopen(kB304B, "TR1", [](User& u) {
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.press(kB304B.apply));
    });
    EXPECT_EQ(7, frame->lienPtr->lienNumber);
    EXPECT_EQ(7, frame->memPtr->memLienNumber);
}

TEST_F(LegacyFrames, RunAnswersOneAfterAClose) {
    Open(16, 0, 65535, 0);
    // The typed comment makes the record differ from its backup, so the close asks its question
    // and takes the one queued answer. Run answers 1 although nothing was stored, so its result
    // does not tell whether a frame exists.
    EXPECT_EQ(1, NewFrame(kB304B, [](User& u) { EXPECT_TRUE(u.type("Frame_Comment", "x")); },
                          false));
    EXPECT_EQ(nullptr, Frame());
    EXPECT_EQ(0u, qxuiu::testing::PendingAnswers());
}

TEST_F(LegacyFrames, Equipment0WritesOnlyAndHidesTheSubscriber) {
    Open(16, 0, 65535, 0);
    NewFrame(kB304B, [](User& u) {
        // No step ticks anything, so the access stored below comes from the marks the form sets
        // itself: lec off and locked, ecr on.
        EXPECT_FALSE(u.checked("lec"));
        EXPECT_FALSE(u.enabled("lec"));
        EXPECT_TRUE(u.checked("ecr"));
        EXPECT_FALSE(u.visible("cyclique"));
        EXPECT_FALSE(u.visible("pmin"));
        EXPECT_FALSE(u.visible("ecr_abonne"));
        EXPECT_FALSE(u.visible("adr_abonne"));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(0, Frame()->readAccess);
    EXPECT_EQ(1, Frame()->writeAccess);
    EXPECT_EQ(2, Frame()->zoneType);
}

// Equipment type 3: a subscriber write's address, against 32 and against the
// network's word (6144: addresses up to 4).
struct SubscriberCase {
    const char* name;
    const char* address;
    // The message expected when the apply is refused.
    int refusal; // 0: accepted
};

void PrintTo(const SubscriberCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "refusal", c.refusal);
}

class SubscriberWrites : public LegacyFrames,
                         public ::testing::WithParamInterface<SubscriberCase> {};

TEST_P(SubscriberWrites, AreBoundedByTheNetwork) {
    const SubscriberCase& c = GetParam();
    Open(16, 3, 65535, 0);
    // 6144 holds 3 in the bits from 11 up, and the cases accept address 4 and refuse 5, which fits
    // a limit of one more than that field. It must be set before the dialog runs.
    net->specifiq = 3 * 2048;
    NewFrame(kB304B, [&](User& u) {
        EXPECT_FALSE(u.visible("lec"));
        EXPECT_FALSE(u.visible("ecr"));
        EXPECT_FALSE(u.visible("cyclique"));
        // The address field appears only once the subscriber write is ticked, so the steps tick
        // before they type.
        EXPECT_FALSE(u.visible("adr_abonne"));
        EXPECT_TRUE(u.tick("ecr_abonne"));
        EXPECT_TRUE(u.visible("adr_abonne"));
        EXPECT_TRUE(u.type("adr_abonne", c.address));
    });
    if (c.refusal != 0) {
        EXPECT_TRUE(Shown(c.refusal));
        EXPECT_EQ(nullptr, Frame());
        return;
    }
    ASSERT_NE(nullptr, Frame());
    // The lowest bit of niv2_1 marks the subscriber write and niv2_2 holds its address. The frame
    // gets both accesses although lec and ecr were hidden.
    EXPECT_EQ(1, Frame()->niv2_1 & 1);
    EXPECT_EQ(std::stoi(c.address), Frame()->niv2_2);
    EXPECT_EQ(1, Frame()->readAccess);
    EXPECT_EQ(1, Frame()->writeAccess);
}

// 32 is beyond the network's limit as well, but the message expected is 10322, that of the fixed
// bound, and not 10266.
INSTANTIATE_TEST_SUITE_P(Protocol16, SubscriberWrites,
                         ::testing::Values(SubscriberCase{"WithinTheNetwork", "4", 0},
                                           SubscriberCase{"BeyondTheNetwork", "5", 10266},
                                           SubscriberCase{"From32", "32", 10322}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyFrames, TimeStampedFramesTakeTheSmallestFreeEventNumber) {
    Open(16, 3, 65535, 0);
    // Stays set for all three frames, so the missing tick on TR3 is the only difference between it
    // and the others. The period of 2 seconds is stored as 40 ticks, 20 to the second.
    zone->onRun = [](FBASE_TRAME& f) {
        f.record.horodate = 1;
        f.record.emis_period = 1;
        f.record.per_sec = 2;
    };
    auto stamped = [](User& u) { EXPECT_TRUE(u.tick("ecr_abonne")); };
    NewFrame(kB304B, stamped, true, "TR1");
    NewFrame(kB304B, stamped, true, "TR2");
    // Without a subscriber write the frame is not time-stamped.
    NewFrame(kB304B, [](User&) {}, true, "TR3");
    Etrame* first = Frame("TR1");
    Etrame* second = Frame("TR2");
    Etrame* plain = Frame("TR3");
    ASSERT_TRUE(first != nullptr && second != nullptr && plain != nullptr);
    EXPECT_EQ(1, first->lienPtr->eventFlag);
    EXPECT_EQ(1, first->lienPtr->eventNumber);
    EXPECT_EQ(2, second->lienPtr->eventNumber);
    // 7 sets the three low bits, the lowest being the subscriber write. TR3 had the same zone
    // values and keeps 0.
    EXPECT_EQ(7, first->niv2_1);
    EXPECT_EQ(0, plain->lienPtr->eventFlag);
    EXPECT_EQ(0, plain->lienPtr->eventNumber);
    EXPECT_EQ(0, plain->niv2_1);
    // The emission period in ticks, with its bit in paraspe.
    EXPECT_EQ(40, first->specifiq);
    EXPECT_EQ(8, first->paraspe);
    // Reopened, the stored marks show and the number stays.
    Reopen(kB304B, "TR2", [](User& u) {
        EXPECT_TRUE(u.checked("ecr_abonne"));
        EXPECT_TRUE(u.visible("adr_abonne"));
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(kB304B.apply));
    });
    // TR2 must keep its own 2. Searching again for a free number on a reopened frame would find 1
    // and 2 both taken and move it to 3.
    EXPECT_EQ(2, second->lienPtr->eventNumber);
}

// ---------------------------------------------------------------- 26

// The information-loss value of a time-stamped frame.
struct LossCase {
    const char* name;
    // Decides the radix: type 3 reads the value as hexadecimal, type 0 as decimal.
    uint16_t eqtType;
    const char* typed;
    int refusal;     // 0: accepted
    uint16_t stored; // niv2_3 when accepted
};

void PrintTo(const LossCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "eqtType", c.eqtType, "typed", c.typed, "refusal",
                        c.refusal, "stored", c.stored);
}

class LossValues : public LegacyFrames, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossValues, NeedDigitsOfTheirRadixThenARange) {
    const LossCase& c = GetParam();
    Open(26, c.eqtType, c.eqtType, 2);
    NewFrame(kB304C, [&](User& u) {
        EXPECT_TRUE(u.visible("mbphoro"));
        // The value can be typed only after the time stamp is ticked.
        EXPECT_FALSE(u.enabled("perte_info"));
        EXPECT_TRUE(u.tick("mbphoro"));
        EXPECT_TRUE(u.enabled("perte_info"));
        EXPECT_TRUE(u.type("perte_info", c.typed));
    });
    if (c.refusal != 0) {
        EXPECT_TRUE(Shown(c.refusal)) << c.refusal;
        EXPECT_EQ(nullptr, Frame());
        return;
    }
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(c.stored, Frame()->niv2_3);
}

// Each radix has two messages: a wrong digit gives 10282 in hexadecimal and 10280 in decimal,
// while a value out of range gives 10278 and 10276. Empty text counts as out of range, and so does
// a hexadecimal 0. Hexadecimal 10000 is 65536, one past the limit. The twelve digits do not fit in
// 32 bits, so they must be refused and not wrap round to a small number.
INSTANTIATE_TEST_SUITE_P(
    Protocol26, LossValues,
    ::testing::Values(LossCase{"HexFFFF", 3, "FFFF", 0, 65535},
                      LossCase{"HexLowerCase", 3, "1a", 0, 26},
                      LossCase{"HexNotADigit", 3, "12G", 10282, 0},
                      LossCase{"HexZero", 3, "0", 10278, 0},
                      LossCase{"HexEmpty", 3, "", 10278, 0},
                      LossCase{"HexPastSixteenBits", 3, "10000", 10278, 0},
                      LossCase{"Decimal65535", 0, "65535", 0, 65535},
                      LossCase{"DecimalHexDigit", 0, "1a", 10280, 0},
                      LossCase{"DecimalEmpty", 0, "", 10276, 0},
                      LossCase{"Decimal65536", 0, "65536", 10276, 0},
                      LossCase{"DecimalTwelveDigits", 0, "999999999999", 10276, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyFrames, AStoredLossValueReopensInTheRadixOfItsEquipment) {
    Open(26, 3, 3, 2);
    NewFrame(kB304C, [](User& u) {
        // The text beside the field changes with the equipment type: M7156 for type 3, and M7154
        // for type 0 in a later test.
        EXPECT_EQ("M7156", u.text(kLossUnit));
        EXPECT_TRUE(u.tick("mbphoro"));
        EXPECT_TRUE(u.type("perte_info", "ABC"));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(0xABC, Frame()->niv2_3);
    Reopen(kB304C, "TR1", [](User& u) {
        EXPECT_TRUE(u.checked("mbphoro"));
        // The node keeps the number 0xABC and not the typed text, so it comes back in lower case.
        EXPECT_EQ("abc", u.text("perte_info"));
        EXPECT_TRUE(u.enabled("perte_info"));
        // Taking the stamp off empties the field and locks it; ticking it again only has to unlock
        // it here. No apply follows, so the stored frame is left alone.
        EXPECT_TRUE(u.untick("mbphoro"));
        EXPECT_EQ("", u.text("perte_info"));
        EXPECT_FALSE(u.enabled("perte_info"));
        EXPECT_TRUE(u.tick("mbphoro"));
        EXPECT_TRUE(u.enabled("perte_info"));
    });
}

// Reopened, a stored loss value comes back with its time stamp and stays
// through an apply that changes only the comment.
TEST_F(LegacyFrames, AStoredLossValueStaysThroughACommentOnlyApply) {
    Open(26, 3, 3, 2);
    NewFrame(kB304C, [](User& u) {
        EXPECT_TRUE(u.tick("mbphoro"));
        EXPECT_TRUE(u.type("perte_info", "12C"));
    });
    ASSERT_NE(nullptr, Frame());
    // Hexadecimal 12C is 256 + 2 * 16 + 12 = 300. A fatal check, because the rest of the test
    // starts from this stored value.
    ASSERT_EQ(300, Frame()->niv2_3);
    Reopen(kB304C, "TR1", [](User& u) {
        EXPECT_EQ("12c", u.text("perte_info"));
        // Unticking empties the field, and ticking must bring the stored value back. Otherwise the
        // apply below would meet an empty field, which is refused as out of range.
        EXPECT_TRUE(u.untick("mbphoro"));
        EXPECT_TRUE(u.tick("mbphoro"));
        EXPECT_EQ("12c", u.text("perte_info"));
        EXPECT_TRUE(u.type("Frame_Comment", "revu"));
        EXPECT_TRUE(u.press(kB304C.apply));
    });
    EXPECT_STREQ("revu", Frame()->comment);
    EXPECT_EQ(300, Frame()->niv2_3);
}

// A time stamp the zone or the access cannot carry is refused and cleared.
struct StampCase {
    const char* name;
    uint16_t zoneCode;
    bool read;
    int refusal;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "zoneCode", c.zoneCode, "read", c.read, "refusal",
                        c.refusal);
}

class RefusedStamps : public LegacyFrames, public ::testing::WithParamInterface<StampCase> {};

TEST_P(RefusedStamps, ClearTheTimeStamp) {
    const StampCase& c = GetParam();
    Open(26, 0, 0, 2);
    zone->zoneCode = c.zoneCode;
    NewFrame(kB304C, [&](User& u) {
        // The write access is ticked first, so the case that takes off lec still leaves the frame
        // one access and is refused for the time stamp.
        EXPECT_TRUE(u.tick("ecr"));
        if (!c.read) {
            EXPECT_TRUE(u.untick("lec"));
        }
        EXPECT_TRUE(u.tick("mbphoro"));
        // 12 is a valid decimal value, so the loss value gives the apply no reason to refuse.
        EXPECT_TRUE(u.type("perte_info", "12"));
        EXPECT_TRUE(u.activate("libadrdeb"));
        // Pressed inside the steps, because the marks have to be looked at after the refusal while
        // the dialog is still open. The stamp is cleared but stays on show, ready to be ticked
        // again.
        EXPECT_TRUE(u.press(kB304C.apply));
        EXPECT_FALSE(u.checked("mbphoro"));
        EXPECT_TRUE(u.visible("mbphoro"));
        EXPECT_EQ("", u.text("perte_info"));
        EXPECT_FALSE(u.enabled("perte_info"));
    }, false);
    EXPECT_TRUE(Shown(c.refusal)) << c.refusal;
    EXPECT_EQ(nullptr, Frame());
}

// Zones 12 and 5 share a message. The case without read access uses zone code 7, which is none of
// the refused codes, so only the missing access can be at fault.
INSTANTIATE_TEST_SUITE_P(Protocol26, RefusedStamps,
                         ::testing::Values(StampCase{"Zone20", 20, true, 10284},
                                           StampCase{"Zone4", 4, true, 10298},
                                           StampCase{"Zone12", 12, true, 10300},
                                           StampCase{"Zone5", 5, true, 10300},
                                           StampCase{"WithoutRead", 7, false, 10286}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyFrames, TheWriteAccessGovernsEcrNAndTheReadAccessDoesNot) {
    Open(26, 0, 0, 2);
    NewFrame(kB304C, [](User& u) {
        EXPECT_EQ("M7154", u.text(kLossUnit));
        EXPECT_FALSE(u.enabled("ecr_n"));
        EXPECT_TRUE(u.tick("ecr"));
        EXPECT_TRUE(u.enabled("ecr_n"));
        EXPECT_TRUE(u.tick("ecr_n"));
        // Taking the read access off and putting it back must leave ecr_n both enabled and ticked.
        EXPECT_TRUE(u.untick("lec"));
        EXPECT_TRUE(u.tick("lec"));
        EXPECT_TRUE(u.enabled("ecr_n"));
        EXPECT_TRUE(u.checked("ecr_n"));
        // Taking the write access off unticks ecr_n as well as locking it, so the steps tick it
        // again before the apply.
        EXPECT_TRUE(u.untick("ecr"));
        EXPECT_FALSE(u.enabled("ecr_n"));
        EXPECT_FALSE(u.checked("ecr_n"));
        EXPECT_TRUE(u.tick("ecr"));
        EXPECT_TRUE(u.tick("ecr_n"));
    });
    ASSERT_NE(nullptr, Frame());
    // niv2_2 carries the ecr_n mark, and niv2_3 stays 0 because no time stamp was ticked.
    EXPECT_EQ(1, Frame()->niv2_2);
    EXPECT_EQ(0, Frame()->niv2_3);
    Reopen(kB304C, "TR1", [](User& u) {
        EXPECT_TRUE(u.enabled("ecr_n"));
        EXPECT_TRUE(u.checked("ecr_n"));
    });
}

TEST_F(LegacyFrames, Equipment2HasNoTimeStamp) {
    Open(26, 2, 2, 2);
    NewFrame(kB304C, [](User& u) {
        for (const char* hidden : {"ecr_n", "mbphoro", "perte_info"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        // The unit text is bound by number and not by name, so it needs a check apart from the
        // loop.
        EXPECT_FALSE(u.visible(kLossUnit));
    }, false);
}

// ---------------------------------------------------------------- 219, 222

// The channel word: packed for the channel zones of variant 0 only.
struct ChannelCase {
    const char* name;
    uint16_t protocol;
    uint16_t zoneCode;
    uint16_t variant;
    // Either the packed 675 or the 77 typed in the level parameters, so the result shows which of
    // the two had the last word.
    uint16_t stored;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "zoneCode", c.zoneCode,
                        "variant", c.variant, "stored", c.stored);
}

class ChannelWords : public LegacyFrames, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelWords, ArePackedForChannelZones) {
    const ChannelCase& c = GetParam();
    Open(c.protocol, 4, 4, 2);
    // Runs when NewFrame edits the zone, after the level parameters have been entered. The zone
    // code and variant are written into the zone's type record, and together with the protocol
    // they decide whether the channel is packed.
    zone->onRun = [&](FBASE_TRAME& f) {
        f.record.canal = 3;
        f.record.rack = 2;
        f.record.carte = 5;
        SetZoneWord(*f.zoneTypeRecord, defoffsets::kVariant, c.variant);
        SetZoneWord(*f.zoneTypeRecord, defoffsets::kZoneCode, c.zoneCode);
    };
    // The level parameters set the word first.
    NewFrame(kB304, [](User& u) {
        // The handler for dialog 310 must be registered before the button is pressed, because the
        // press opens that dialog at once, inside the running one.
        qxuiu::testing::expect("310", [](User& p) {
            EXPECT_TRUE(p.type("niv2_5", "77"));
            EXPECT_TRUE(p.enter());
        });
        EXPECT_TRUE(u.press(kParams));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(c.stored, Frame()->niv2_5);
}

// canal 3, rack 2, card 5: 3 + 2 * 16 + 5 * 128.
INSTANTIATE_TEST_SUITE_P(
    Protocols, ChannelWords,
    ::testing::Values(ChannelCase{"P219Zone0", 219, 0, 0, 675},
                      ChannelCase{"P219Zone1", 219, 1, 0, 675},
                      ChannelCase{"P219OtherZone", 219, 7, 0, 77},
                      ChannelCase{"P219Variant1", 219, 0, 1, 77},
                      ChannelCase{"P222Zone20", 222, 20, 0, 675},
                      ChannelCase{"P222Zone21", 222, 21, 0, 675},
                      ChannelCase{"P222Zone0", 222, 0, 0, 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyFrames, AnEventFrameIsNotCyclicAndShowsItsThresholdForWideKinds) {
    Open(219, 4, 4, 2);
    // On protocol 219 the event mark is offered only when the equipment has no address, so this
    // must be 0 before the form opens.
    eqt->adresse = 0;
    NewFrame(kB304, [](User& u) {
        EXPECT_TRUE(u.pick("idtype", 2));
        EXPECT_TRUE(u.visible("evenement"));
        EXPECT_TRUE(u.visible("cyclique"));
        EXPECT_FALSE(u.visible("seuil_evt"));
        EXPECT_TRUE(u.tick("evenement"));
        // Ticking the event takes the cyclic mark off as well as hiding it, and the frame is
        // stored with cyclic at 0.
        EXPECT_FALSE(u.visible("cyclique"));
        EXPECT_FALSE(u.checked("cyclique"));
        EXPECT_FALSE(u.visible("pmin"));
        EXPECT_TRUE(u.visible("seuil_evt"));
        EXPECT_TRUE(u.type("seuil_evt", "12"));
        // Bits and bytes have no threshold.
        EXPECT_TRUE(u.pick("idtype", 1));
        EXPECT_FALSE(u.visible("seuil_evt"));
        // Going back to a wide kind must not lose the threshold typed before: 12 is what the apply
        // stores in niv2_4, beside the event mark in niv2_3.
        EXPECT_TRUE(u.pick("idtype", 2));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(1, Frame()->niv2_3);
    EXPECT_EQ(12, Frame()->niv2_4);
    EXPECT_EQ(0, Frame()->cyclic);
    Reopen(kB304, "TR1", [](User& u) {
        EXPECT_TRUE(u.checked("evenement"));
        EXPECT_EQ("12", u.text("seuil_evt"));
        EXPECT_TRUE(u.visible("seuil_evt"));
    });
}

struct EventShownCase {
    const char* name;
    uint16_t protocol;
    uint16_t address;
    bool shown;
};

void PrintTo(const EventShownCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "address", c.address,
                        "shown", c.shown);
}

class EventMarks : public LegacyFrames, public ::testing::WithParamInterface<EventShownCase> {};

TEST_P(EventMarks, AreOfferedOnlyWithoutAnEquipmentAddress) {
    const EventShownCase& c = GetParam();
    Open(c.protocol, 4, 4, 2);
    // Set after Open, which creates the equipment, and before the dialog, which decides from it
    // what to show.
    eqt->adresse = c.address;
    NewFrame(kB304, [&](User& u) {
        EXPECT_EQ(c.shown, u.visible("evenement"));
        EXPECT_TRUE(u.visible("cyclique"));
    }, false);
}

// The last case has no address either, yet the mark stays hidden: 222 runs the same form class as
// 219 but does not offer events.
INSTANTIATE_TEST_SUITE_P(Protocols, EventMarks,
                         ::testing::Values(EventShownCase{"P219NoAddress", 219, 0, true},
                                           EventShownCase{"P219Address", 219, 3, false},
                                           EventShownCase{"P222NoAddress", 222, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- 221

TEST_F(LegacyFrames, Equipment3ChoosesAmongSixKinds) {
    Open(221, 3, 3, 2);
    NewFrame(kB304, [](User& u) {
        EXPECT_TRUE(u.enabled("idtype"));
        EXPECT_TRUE(u.pick("idtype", 5));
        // The last of the six kinds, at index 5, whose text comes from message 7056.
        EXPECT_EQ("K5", u.text("idtype"));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(5, Frame()->memPtr->dataType);
    // A kind past the six read from a node picks no text.
    Frame()->memPtr->dataType = 6;
    // The node now holds 6, one past the last index. The list must come up with nothing picked,
    // which is index -1 and an empty text.
    Reopen(kB304, "TR1", [](User& u) {
        EXPECT_EQ("", u.text("idtype"));
        EXPECT_EQ(-1, u.index("idtype"));
    });
}

TEST_F(LegacyFrames, OffEquipment3TheKindIsFixedAndTraced) {
    Open(221, 1, 1, 2);
    NewFrame(kB304, [](User& u) {
        EXPECT_FALSE(u.enabled("idtype"));
        // The kind shown and the kind stored differ here: the list is locked on K5 while the node
        // gets 0.
        EXPECT_EQ("K5", u.text("idtype"));
    });
    ASSERT_NE(nullptr, Frame());
    EXPECT_EQ(0, Frame()->memPtr->dataType);
    // The whole list of traces is compared, so the line must appear exactly once. It names the
    // frame and gives 4 as the number of words.
    EXPECT_EQ(Lines{"0x100 trame TR1, nb mot = 4"}, journal::testing::Texts("trace"));
    EXPECT_EQ(1u, context->itemBits[5]);
}

} // namespace
} // namespace frameforms
