// Each frame form with its real zone forms, end to end through both
// dialogs: the zone dialog opened from the frame dialog, scripted, confirmed
// or cancelled, then the frame applied to the managers and its node words
// checked; and what the pairs of protocols 211, 16 and 284 do beyond that
// (the local zone checked silently at the apply, the overlap warning, the
// link number, the mnemonic through the frame's line).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/editor/zone/zone2_fixture.h"

namespace zoneforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B305B's OK and Cancel (the local zone of protocol 211).
constexpr int kOkB = 107, kCancelB = 108;
// B305C's OK (the station zone of protocol 16).
constexpr int kOkC = 123;
// B305F's coding buttons: coding n is 118 + n.
constexpr int kCoding3 = 121;

// The zone forms' file with the double-word and float kinds on the data
// base zone type (record 31, "DB").
std::string PairDefinitions() {
    std::string text = ZoneDefinitionsII();
    const std::string triples = "zoneTriples = 2 22 11, 0 33 1";
    text.replace(text.find(triples), triples.size(), triples + ", 3 31 1, 4 31 1");
    return text;
}

class FrameZonePairs : public ZoneFormsIITest {
protected:
    void SetUp() override {
        ZoneFormsIITest::SetUp();
        for (int n : {7066, 9116, 10236, 10324, 10348, 10710})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        qxuiu::testing::SetMessage(7106, "Trame %s creee");
        qxuiu::testing::SetMessage(10312, "Recouvre %s, %s");
        WriteZoneDefinitions(PairDefinitions());
        ReadDefinitionRecord(static_cast<uint16_t>(kZoneEqtTypeRecord), eqt->eqtDefRecord);
        // The last address of the data base, as the network form of 211
        // proposes it.
        net->niv2_2 = 31999;
    }

    // What the apply of a new frame sent, in order: the variable manager's
    // and the communication manager's lines, the announcement and the
    // confirmation box.
    static Lines Declarations() {
        Lines lines;
        for (const journal::testing::Event& e : journal::testing::Events())
            if (e.channel == "varmgr" || e.channel == "manager" || e.channel == "eqtintf" ||
                (e.channel == "box" && e.text.rfind("ok ", 0) == 0))
                lines.push_back(e.Line());
        return lines;
    }
    static Lines DeclarationsOf(const Etrame& frame) {
        const std::string link = std::to_string(frame.lienPtr->lienNumber);
        const std::string name = frame.eaName.c_str();
        return {"varmgr OBJ,1.NET1.EQ1." + name + "," + link + ",1\\r\\n",
                "manager FRAME,1.NET1.EQ1." + name + "," + link + "\\r\\n",
                "eqtintf announce 3 0 1.NET1.EQ1." + name,
                "box ok \"M7066\" \"Trame " + name + " creee\""};
    }
    // The boxes of the problems shown since the journal was cleared.
    static Lines Problems() {
        Lines problems;
        for (const std::string& b : journal::testing::Texts("box"))
            if (b.rfind("pb ", 0) == 0)
                problems.push_back(b);
        return problems;
    }
    static void RemoteFrame(User& u, const char* name, const char* count, const char* local);
};

// ---------------------------------------------------------------- the table

// One pair: the frame form of a protocol and the zone form it opens, a zone
// chosen and filled in the zone dialog, the frame record after OK and the
// node words after the apply.
struct PairCase {
    const char* name;
    uint16_t protocol;
    uint16_t eqtType;
    const char* frameForm;
    const char* zoneForm;
    const char* zoneDialog;
    int ok, cancel;
    int kind;
    // The zone list's line to pick ("": the dialog has no list to choose in).
    const char* zone;
    // The start and the count typed ("": left as proposed).
    const char* start;
    const char* count;
    // The zone dialog's own fields, typed before OK (null: none).
    void (*fill)(User&);
    // libadrdeb and libadrfin of the frame record after OK.
    std::string first, last;
    // The frame node after the apply.
    void (*stored)(const Etrame&);
    // The zone dialog of the stored frame, reopened.
    void (*reopened)(User&);
    // libadrdeb and libadrfin of the reopened frame where the frame form
    // names the zone otherwise than the zone form ("": as after OK).
    std::string reloadedFirst = {}, reloadedLast = {};
};

void PrintTo(const PairCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "eqtType", c.eqtType,
                        "frameForm", c.frameForm, "zoneForm", c.zoneForm, "zoneDialog",
                        c.zoneDialog, "kind", c.kind, "zone", c.zone, "start", c.start, "count",
                        c.count, "first", c.first, "last", c.last);
}

std::string Padded(const std::string& name) {
    return name + std::string(name.size() < 21 ? 21 - name.size() : 0, ' ');
}

class Pairs : public FrameZonePairs, public ::testing::WithParamInterface<PairCase> {
protected:
    // The zone dialog's user: the zone, the count, the start and the own
    // fields, then `button`.
    qxuiu::testing::Handler Fill(int button) {
        const PairCase& c = GetParam();
        return [&c, button](User& u) {
            if (*c.zone != 0) {
                ASSERT_TRUE(PickZone(u, c.zone)) << c.zone;
            }
            if (*c.count != 0) {
                EXPECT_TRUE(u.type("nbinfo", c.count));
            }
            if (*c.start != 0) {
                EXPECT_TRUE(u.type("adrdeb", c.start));
            }
            if (c.fill != nullptr)
                c.fill(u);
            EXPECT_TRUE(u.press(button));
        };
    }
};

TEST_P(Pairs, ConfirmedZoneIsStoredAndTheFrameDeclared) {
    const PairCase& c = GetParam();
    UseProtocol(c.protocol, c.eqtType);
    ASSERT_STREQ(c.frameForm, frameForm->ClassName());
    FBASE_ADR* zoneForm = GetAdrForm(c.protocol, c.eqtType, 2);
    ASSERT_NE(nullptr, zoneForm);
    EXPECT_STREQ(c.zoneForm, zoneForm->ClassName());
    Etrame* frame = StoredFrame(c.zoneDialog, Fill(c.ok), c.kind);
    EXPECT_EQ(Lines{}, Problems());
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(c.first, stored.after.libadrdeb);
    EXPECT_EQ(c.last, stored.after.libadrfin);
    EXPECT_EQ(DeclarationsOf(*frame), Declarations());
    EXPECT_EQ(c.kind, frame->memPtr->dataType);
    c.stored(*frame);
}

TEST_P(Pairs, AStoredZoneShowsAgainAndCancelLeavesTheFrameRecordByteForByte) {
    const PairCase& c = GetParam();
    UseProtocol(c.protocol, c.eqtType);
    // A new frame, then the same frame stored and reopened.
    ZoneRun run = Run(c.zoneDialog, Fill(c.cancel), 0, c.kind);
    EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
    EXPECT_EQ(0, frameForm->zoneEdited);
    Etrame* frame = StoredFrame(c.zoneDialog, Fill(c.ok), c.kind);
    ASSERT_NE(nullptr, frame);
    const std::vector<int> kept = {frame->zoneType, frame->zoneOffset, frame->niv2_1, frame->niv2_2,
                                   frame->memPtr->nbInfo};
    run = Run(
        c.zoneDialog,
        [&](User& u) {
            c.reopened(u);
            // Another zone type where there is one, its own fields reset.
            if (*c.zone != 0 && u.entries("idadr").size() > 1) {
                EXPECT_TRUE(u.pick("idadr", Line(u, c.zone) == 0 ? 1 : 0));
            }
            if (*c.count != 0) {
                EXPECT_TRUE(u.type("nbinfo", "1"));
            }
            EXPECT_TRUE(u.press(c.cancel));
        },
        1, c.kind);
    EXPECT_EQ(0, std::memcmp(&run.before, &run.after, sizeof run.before));
    // The frame form names the stored zone as the zone form named it.
    EXPECT_EQ(c.reloadedFirst.empty() ? c.first : c.reloadedFirst, run.before.libadrdeb);
    EXPECT_EQ(c.reloadedLast.empty() ? c.last : c.reloadedLast, run.before.libadrfin);
    // Nothing reached the node.
    EXPECT_EQ(kept, (std::vector<int>{frame->zoneType, frame->zoneOffset, frame->niv2_1,
                                      frame->niv2_2, frame->memPtr->nbInfo}));
    EXPECT_EQ(Lines{}, Declarations());
}

// A frame stored through its pair is modified again: the frame form's check
// of the stored zone through the zone form accepts it, and the words stay.
TEST_P(Pairs, AStoredFrameAppliesAgainThroughTheSilentCheck) {
    const PairCase& c = GetParam();
    UseProtocol(c.protocol, c.eqtType);
    Etrame* frame = StoredFrame(c.zoneDialog, Fill(c.ok), c.kind);
    ASSERT_NE(nullptr, frame);
    const std::vector<int> kept = {
        frame->zoneType, frame->zoneOffset,     frame->niv2_1,          frame->niv2_2,
        frame->niv2_3,   frame->memPtr->nbInfo, frame->memPtr->nbWords, frame->lienPtr->lienNumber};
    const FrameDialog d = frameDialog;
    qxuiu::testing::expect(d.name, [&](User& u) {
        EXPECT_TRUE(u.type("Frame_Comment", "autre"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 1, c.protocol);
    EXPECT_EQ(Lines{}, Problems());
    EXPECT_STREQ("autre", frame->comment);
    EXPECT_EQ(kept, (std::vector<int>{frame->zoneType, frame->zoneOffset, frame->niv2_1,
                                      frame->niv2_2, frame->niv2_3, frame->memPtr->nbInfo,
                                      frame->memPtr->nbWords, frame->lienPtr->lienNumber}));
    c.stored(*frame);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, Pairs,
    ::testing::Values(
        // 211, equipment type 2: the address coding of a float frame in the
        // frame form's coding word; the local start stays 0.
        PairCase{"P211Fadr10", 211, 2, "FTRAME1", "FADR10", "305F", 123, 124, 4, "DB", "10", "2",
                 [](User& u) {
                     EXPECT_TRUE(u.choose(kCoding3));
                     EXPECT_TRUE(u.tick("codage_inversion"));
                 },
                 Padded("DB00010"), Padded("DB00011"),
                 [](const Etrame& f) {
                     EXPECT_EQ(7, f.niv2_2);
                     EXPECT_EQ(0, f.niv2_1);
                     EXPECT_EQ(3, f.zoneType);
                     EXPECT_EQ(10, f.zoneOffset);
                 },
                 [](User& u) {
                     EXPECT_EQ(3, u.chosen("codage_addresse"));
                     EXPECT_TRUE(u.checked("codage_inversion"));
                     EXPECT_EQ("10", u.text("adrdeb"));
                 }},
        // 211, equipment type 1: the zone is the local one, and its start
        // the local start.
        PairCase{"P211Fadr9", 211, 1, "FTRAME1", "FADR9", "305E", 117, 118, 2, "DB", "31990", "10",
                 nullptr, Padded("DB31990"), Padded("DB31999"),
                 [](const Etrame& f) {
                     EXPECT_EQ(31990, f.niv2_1);
                     EXPECT_EQ(31990, f.zoneOffset);
                     EXPECT_EQ(2, f.niv2_2);
                     EXPECT_EQ(10, f.memPtr->nbInfo);
                 },
                 [](User& u) {
                     EXPECT_EQ("31990", u.text("adrdeb"));
                     EXPECT_EQ("10", u.text("nbinfo"));
                 }},
        // 16: station, automaton and items; no zone type.
        PairCase{"P16Fadr3", 16, 5, "FTRAME2", "FADR3", "305C", kOkC, 124, 2, "", "", "20",
                 [](User& u) {
                     EXPECT_TRUE(u.type("rep_station", "12"));
                     EXPECT_TRUE(u.type("rep_autom", "7"));
                 },
                 "12", "7",
                 [](const Etrame& f) {
                     EXPECT_EQ(12, f.lienPtr->lienNumber);
                     EXPECT_EQ(7, f.zoneOffset);
                     EXPECT_EQ(20, f.memPtr->nbInfo);
                     EXPECT_EQ(20, f.memPtr->nbWords);
                     EXPECT_EQ(2, f.zoneType);
                 },
                 [](User& u) {
                     EXPECT_EQ("12", u.text("rep_station"));
                     EXPECT_FALSE(u.enabled("rep_station"));
                     EXPECT_EQ("7", u.text("rep_autom"));
                     EXPECT_EQ("20", u.text("nbinfo"));
                 }},
        PairCase{"P262Fadr7", 262, 5, "FTRAME9", "FADR7", "305D", 119, 120, 2, "C", "10", "3",
                 [](User& u) { EXPECT_TRUE(u.type("datanumber", "6")); }, Padded("C6-10"),
                 Padded("C6-12"),
                 [](const Etrame& f) {
                     EXPECT_EQ(6, f.niv2_1);
                     EXPECT_EQ(5, f.zoneType);
                     EXPECT_EQ(10, f.zoneOffset);
                 },
                 [](User& u) { EXPECT_EQ("6", u.text("datanumber")); }},
        PairCase{"P263Fadr8", 263, 5, "FTRAME10", "FADR8", "305E", 117, 118, 2, "A", "10", "3",
                 nullptr, Padded("A010"), Padded("A012"),
                 [](const Etrame& f) {
                     EXPECT_EQ(1, f.zoneType);
                     EXPECT_EQ(10, f.zoneOffset);
                     // No time stamping on this equipment.
                     EXPECT_EQ(0, f.niv2_3);
                 },
                 [](User& u) { EXPECT_EQ("10", u.text("adrdeb")); }},
        PairCase{"P279Fadr11", 279, 5, "FTRAME11", "FADR11", "305G", 119, 120, 2, "A", "10", "3",
                 [](User& u) { EXPECT_TRUE(u.type("datanumber", "200")); }, Padded("A200-10"),
                 Padded("A200-12"),
                 [](const Etrame& f) {
                     EXPECT_EQ(200, f.niv2_1);
                     EXPECT_EQ(1, f.zoneType);
                 },
                 [](User& u) { EXPECT_EQ("200", u.text("datanumber")); }},
        PairCase{"P284Fadr12", 284, 5, "FTRAME12", "FADR12", "305H", 119, 120, 2, "M", "a", "3",
                 [](User& u) { EXPECT_TRUE(u.type("mnemonic", "vanne 2")); }, Padded("M00A"),
                 Padded("M00C"),
                 [](const Etrame& f) {
                     EXPECT_EQ("VANNE 2", f.trameText);
                     EXPECT_EQ(10, f.zoneType);
                     EXPECT_EQ(10, f.zoneOffset);
                 },
                 [](User& u) {
                     EXPECT_EQ("VANNE 2", u.text("mnemonic"));
                     EXPECT_EQ("a", u.text("adrdeb"));
                 }},
        PairCase{"P283Fadr13", 283, 5, "FTRAME13", "FADR13", "305I", 124, 125, 2, "P", "10", "3",
                 [](User& u) {
                     EXPECT_TRUE(u.type("ucPointType", "3"));
                     EXPECT_TRUE(u.type("ucPointOffset", "255"));
                     EXPECT_TRUE(u.choose(110));
                 },
                 Padded("P3-255 10"), Padded("P3-255 12"),
                 [](const Etrame& f) {
                     EXPECT_EQ(3, f.ucPointType);
                     EXPECT_EQ(255, f.ucPointOffset);
                     EXPECT_EQ(2, f.ucDirection);
                     EXPECT_EQ(2, f.zoneType);
                 },
                 [](User& u) {
                     EXPECT_EQ("3", u.text("ucPointType"));
                     EXPECT_EQ("255", u.text("ucPointOffset"));
                     EXPECT_EQ(2, u.chosen("ucDirection"));
                 }},
        PairCase{"P287Fadr14", 287, 5, "FTRAME14", "FADR14", "305J", 121, 122, 2, "A", "10", "3",
                 [](User& u) {
                     EXPECT_TRUE(u.type("usChannelNumber", "5"));
                     EXPECT_TRUE(u.type("usNumberOfChannel", "3"));
                     EXPECT_TRUE(u.type("usDepth", "2"));
                 },
                 Padded("A5/8-10"), Padded("A5/8-12"),
                 [](const Etrame& f) {
                     EXPECT_EQ(5, f.usChannelNumber);
                     EXPECT_EQ(3, f.usNumberOfChannel);
                     EXPECT_EQ(2, f.usDepth);
                 },
                 [](User& u) {
                     EXPECT_EQ("5", u.text("usChannelNumber"));
                     EXPECT_EQ("3", u.text("usNumberOfChannel"));
                     EXPECT_EQ("2", u.text("usDepth"));
                 }},
        // A hexadecimal zone: the addresses in lower case.
        PairCase{"P287Fadr14Hexadecimal", 287, 5, "FTRAME14", "FADR14", "305J", 121, 122, 2, "M",
                 "a", "3",
                 [](User& u) {
                     EXPECT_TRUE(u.type("usChannelNumber", "5"));
                     EXPECT_TRUE(u.type("usNumberOfChannel", "3"));
                 },
                 Padded("M5/8-a"), Padded("M5/8-c"),
                 [](const Etrame& f) { EXPECT_EQ(10, f.zoneOffset); },
                 [](User& u) { EXPECT_EQ("a", u.text("adrdeb")); }},
        PairCase{"P292Fadr16", 292, 5, "FTRAME16", "FADR16", "305L", 119, 120, 2, "A", "10", "3",
                 [](User& u) { EXPECT_TRUE(u.type("datanumber", "300")); }, Padded("A300-10"),
                 Padded("A300-12"),
                 [](const Etrame& f) {
                     EXPECT_EQ(300, f.niv2_1);
                     EXPECT_EQ(1, f.zoneType);
                 },
                 [](User& u) { EXPECT_EQ("300", u.text("datanumber")); }},
        // The default frame form with the zone forms of 289 and 306.
        PairCase{"P289Fadr15", 289, 5, "FTRAME", "FADR15", "305G", 119, 120, 2, "A", "10", "3",
                 [](User& u) { EXPECT_TRUE(u.type("datanumber", "40")); }, Padded("A40-10"),
                 Padded("A40-12"), [](const Etrame& f) { EXPECT_EQ(40, f.niv2_1); },
                 [](User& u) { EXPECT_EQ("40", u.text("datanumber")); },
                 // The default frame form puts the data number in front of
                 // the address as wide as the zone's last one.
                 Padded("A40-010"), Padded("A40-012")},
        PairCase{"P306Fadr17", 306, 5, "FTRAME", "FADR17", "305M", 125, 126, 2, "S", "10", "3",
                 [](User& u) {
                     EXPECT_TRUE(u.choose(107));
                     EXPECT_TRUE(u.type("ucBlockNumber", "9"));
                 },
                 Padded("S010"), Padded("S012"),
                 [](const Etrame& f) {
                     EXPECT_EQ(2, f.ucPointType);
                     EXPECT_EQ(9, f.ucBlockNumber);
                     EXPECT_EQ(110, f.zoneType);
                 },
                 [](User& u) {
                     EXPECT_EQ(2, u.chosen("ucPointType"));
                     EXPECT_EQ("9", u.text("ucBlockNumber"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- 211

// The frame dialog of a new remote word frame of 211 on equipment type 2:
// its name, its remote zone (FADR10: "DB", `count` items from 100) and, when
// `local` is not null, its local start typed in FADR2's dialog.
void FrameZonePairs::RemoteFrame(User& u, const char* name, const char* count, const char* local) {
    EXPECT_TRUE(u.type("idnomuser", name));
    EXPECT_TRUE(u.pick("idtype", 2));
    EXPECT_TRUE(u.untick("cyclique"));
    qxuiu::testing::expect("305F", [count](User& z) {
        ASSERT_TRUE(PickZone(z, "DB"));
        EXPECT_TRUE(z.type("nbinfo", count));
        EXPECT_TRUE(z.type("adrdeb", "100"));
        EXPECT_TRUE(z.press(123));
    });
    EXPECT_TRUE(u.activate("libadrdeb"));
    if (local == nullptr)
        return;
    qxuiu::testing::expect("305B", [local](User& z) {
        EXPECT_TRUE(z.type("adrdeb_loc", local));
        EXPECT_TRUE(z.press(kOkB));
    });
    EXPECT_TRUE(u.activate("libadrdeb_loc"));
}

TEST_F(FrameZonePairs, TheLocalStartOf211IsTypedInItsOwnDialogAndCancelledByteForByte) {
    UseProtocol(211, 2);
    const FrameDialog d = frameDialog;
    qxuiu::testing::expect(d.name, [&](User& u) {
        RemoteFrame(u, "TR1", "10", nullptr);
        // The remote zone gives the local start 0 and shows its end.
        EXPECT_EQ("0", u.text("libadrdeb_loc"));
        EXPECT_EQ("9", u.text("libadrfin_loc"));
        EXPECT_TRUE(u.visible("libadrfin_loc"));
        // Refused, then cancelled: the record as it was.
        const TrameRecord before = frameForm->record;
        qxuiu::testing::expect("305B", [](User& z) {
            EXPECT_EQ(Lines{Padded("  0") + "  a  " + Padded("   31999") + "  LectEcr"},
                      z.entries("idadr"));
            EXPECT_TRUE(z.type("adrdeb_loc", "31991"));
            EXPECT_TRUE(z.press(kOkB));
            EXPECT_EQ("0", z.text("adrdeb_loc"));
            EXPECT_TRUE(z.type("adrdeb_loc", "500"));
            EXPECT_TRUE(z.press(kCancelB));
        });
        EXPECT_TRUE(u.activate("libadrdeb_loc"));
        EXPECT_EQ(0, std::memcmp(&before, &frameForm->record, sizeof before));
        EXPECT_EQ(Lines{"M10236"}, Refused());
        // Accepted: the local texts; the remote zone is the one of FADR10.
        qxuiu::testing::expect("305B", [](User& z) {
            EXPECT_TRUE(z.type("adrdeb_loc", "31990"));
            EXPECT_TRUE(z.press(kOkB));
        });
        EXPECT_TRUE(u.activate("libadrdeb_loc"));
        EXPECT_EQ("31990", u.text("libadrdeb_loc"));
        EXPECT_EQ("31999", u.text("libadrfin_loc"));
        EXPECT_EQ(Padded("DB00100"), u.text("libadrdeb"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 0, 211);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(DeclarationsOf(*frame), Declarations());
    EXPECT_EQ(31990, frame->niv2_1);
    // A word frame has no address coding.
    EXPECT_EQ(0, frame->niv2_2);
    EXPECT_EQ(100, frame->zoneOffset);
    EXPECT_EQ(10, frame->memPtr->nbInfo);
}

// FTRAME1's validation checks the local zone through FADR2 without a
// dialog: a remote zone grown past the local range is refused at the apply,
// with the local start put back to 0 and shown so, which a second apply
// stores.
TEST_F(FrameZonePairs, TheApplyOf211ChecksTheLocalZoneSilently) {
    UseProtocol(211, 2);
    const FrameDialog d = frameDialog;
    qxuiu::testing::expect(d.name, [&](User& u) {
        RemoteFrame(u, "TR1", "10", "31990");
        EXPECT_EQ("31999", u.text("libadrfin_loc"));
        // The remote zone grows to 20 words: its dialog does not look at the
        // local range.
        qxuiu::testing::expect("305F", [](User& z) {
            EXPECT_TRUE(z.type("nbinfo", "20"));
            EXPECT_TRUE(z.press(123));
        });
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_EQ("32009", u.text("libadrfin_loc"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_EQ(nullptr, FrameNode("TR1"));
        EXPECT_EQ(Lines{"M10236"}, Refused());
        EXPECT_STREQ("0", frameForm->record.adrdeb_loc);
        // The dialog shows the start put back, and the next apply stores it.
        EXPECT_EQ("0", u.text("libadrdeb_loc"));
        EXPECT_EQ("19", u.text("libadrfin_loc"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_EQ("0", u.text("libadrdeb_loc"));
        EXPECT_TRUE(u.press(d.close));
    });
    journal::testing::Clear();
    OpenLevelForm(3, &parent, 0, 211);
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(DeclarationsOf(*frame), Declarations());
    EXPECT_EQ(0, frame->niv2_1);
    EXPECT_EQ(20, frame->memPtr->nbInfo);
}

// A local range that overlaps another frame's is shown with that frame's
// name and refuses nothing.
TEST_F(FrameZonePairs, AnOverlappingLocalRangeOf211IsShownWithoutRefusing) {
    UseProtocol(211, 2);
    const FrameDialog d = frameDialog;
    auto newFrame = [&](const char* name, const char* local) {
        SelectFrame(nullptr);
        qxuiu::testing::expect(d.name, [&](User& u) {
            RemoteFrame(u, name, "4", local);
            EXPECT_TRUE(u.press(d.apply));
            EXPECT_TRUE(u.press(d.close));
        });
        journal::testing::Clear();
        OpenLevelForm(3, &parent, 0, 211);
        return FrameNode(name);
    };
    ASSERT_NE(nullptr, newFrame("TR1", "40"));
    EXPECT_EQ(Lines{}, Problems());
    // TR1 holds 40 to 43.
    Etrame* second = newFrame("TR2", "43");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(Lines{"pb \"M9116\" \"Recouvre 1.NET1.EQ1.TR1, %s\""}, Problems());
    EXPECT_EQ(43, second->niv2_1);
    EXPECT_EQ(DeclarationsOf(*second), Declarations());
    // TR2 holds 43 to 46.
    ASSERT_NE(nullptr, newFrame("TR3", "47"));
    EXPECT_EQ(Lines{}, Problems());
}

// ---------------------------------------------------------------- 16

// The station zone's dialog proposes the smallest free link number, which
// becomes the frame's; a number another frame holds is refused at the apply.
TEST_F(FrameZonePairs, TheStationOf16IsTheFramesLinkNumber) {
    for (auto [name, number] : {std::pair{"L0", 0}, {"L1", 1}, {"L3", 3}})
        AddStoredFrame(*eqt, name, static_cast<uint16_t>(number));
    UseProtocol(16, 5);
    // A new frame whose zone dialog proposes `proposed` and is given
    // `station` (null: the proposal).
    auto newFrame = [&](const char* name, const char* proposed, const char* station) {
        SelectFrame(nullptr);
        const FrameDialog d = frameDialog;
        qxuiu::testing::expect(d.name, [&, d](User& u) {
            EXPECT_TRUE(u.type("idnomuser", name));
            EXPECT_TRUE(u.pick("idtype", 2));
            EXPECT_TRUE(u.untick("cyclique"));
            qxuiu::testing::expect("305C", [&](User& z) {
                EXPECT_EQ(proposed, z.text("rep_station"));
                if (station != nullptr) {
                    EXPECT_TRUE(z.type("rep_station", station));
                }
                EXPECT_TRUE(z.type("nbinfo", "20"));
                EXPECT_TRUE(z.press(kOkC));
            });
            EXPECT_TRUE(u.activate("libadrdeb"));
            EXPECT_EQ(station != nullptr ? station : proposed, u.text("libadrdeb"));
            EXPECT_TRUE(u.press(d.apply));
            if (FrameNode(name) == nullptr)
                qxuiu::testing::QueueAnswers({true});
            EXPECT_TRUE(u.press(d.close));
        });
        journal::testing::Clear();
        // The form of 16 answers 1 whatever its dialog ends with.
        EXPECT_EQ(1, OpenLevelForm(3, &parent, 0, 16));
        return FrameNode(name);
    };
    Etrame* frame = newFrame("TR1", "2", nullptr);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(2, frame->lienPtr->lienNumber);
    EXPECT_EQ(
        (Lines{"varmgr OBJ,1.NET1.EQ1.TR1,2,1\\r\\n", "manager FRAME,1.NET1.EQ1.TR1,2\\r\\n",
               "eqtintf announce 3 0 1.NET1.EQ1.TR1", "box ok \"M7066\" \"Trame TR1 creee\""}),
        Declarations());
    // 1 is L1's: the zone dialog accepts it, the frame's apply does not.
    EXPECT_EQ(nullptr, newFrame("TR2", "4", "1"));
    EXPECT_EQ(Lines{"M10348"}, Refused());
    EXPECT_EQ(Lines{}, Declarations());
}

// On equipment type 3 the subscriber write ticked in the frame dialog shows
// the time stamp in the zone dialog, which holds it to 32 bytes; the first
// time-stamped frame takes event number 1.
TEST_F(FrameZonePairs, ATimeStampedSubscriberWriteOf16TakesItsEventNumber) {
    UseProtocol(16, 3);
    const FrameDialog d = frameDialog;
    qxuiu::testing::expect(d.name, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "TR1"));
        EXPECT_TRUE(u.pick("idtype", 2));
        EXPECT_FALSE(u.visible("adr_abonne"));
        EXPECT_TRUE(u.tick("ecr_abonne"));
        EXPECT_TRUE(u.visible("adr_abonne"));
        EXPECT_TRUE(u.type("adr_abonne", "1"));
        qxuiu::testing::expect("305C", [this](User& z) {
            EXPECT_FALSE(z.visible("distant"));
            EXPECT_TRUE(z.visible("horodate"));
            EXPECT_TRUE(z.tick("horodate"));
            // 15 words are 30 bytes.
            EXPECT_TRUE(z.type("nbinfo", "15"));
            EXPECT_TRUE(z.press(kOkC));
            EXPECT_EQ(Lines{"M10346"}, Refused());
            EXPECT_TRUE(z.type("nbinfo", "16"));
            EXPECT_TRUE(z.press(kOkC));
        });
        EXPECT_TRUE(u.activate("libadrdeb"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(3, &parent, 0, 16));
    Etrame* frame = FrameNode("TR1");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(Lines{}, Problems());
    EXPECT_EQ(7, frame->niv2_1);
    EXPECT_EQ(1, frame->niv2_2);
    EXPECT_EQ(1, frame->lienPtr->eventFlag);
    EXPECT_EQ(1, frame->lienPtr->eventNumber);
    EXPECT_EQ(16, frame->memPtr->nbInfo);
    EXPECT_EQ(1, frame->writeAccess);
    EXPECT_EQ(0, frame->cyclic);
    const Lines sent = Declarations();
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("manager FRAME,1.NET1.EQ1.TR1," + std::to_string(frame->lienPtr->lienNumber) +
                  "\\r\\n",
              sent[1]);
}

// ---------------------------------------------------------------- 284

// The mnemonic typed in FADR12's dialog is stored by FTRAME12 trimmed and in
// upper case, goes through the frame's FRAME line and back, and shows again
// in the zone dialog of the reopened frame.
TEST_F(FrameZonePairs, TheMnemonicOf284GoesThroughTheFrameLine) {
    UseProtocol(284);
    Etrame* frame = StoredFrame("305H", [](User& u) {
        ASSERT_TRUE(PickZone(u, "M"));
        EXPECT_TRUE(u.type("mnemonic", "ab12  "));
        EXPECT_TRUE(u.press(119));
    });
    ASSERT_NE(nullptr, frame);
    EXPECT_STREQ("ab12  ", stored.after.mnemonic);
    EXPECT_EQ("AB12", frame->trameText);
    EXPECT_EQ(DeclarationsOf(*frame), Declarations());
    Etrame back;
    Elien lien;
    Emem mem;
    ASSERT_FALSE(ReadBackLine(*frame, back, lien, mem).empty());
    EXPECT_EQ("AB12", back.trameText);
    frame->trameText = back.trameText;
    const ZoneRun reopened = Run(
        "305H",
        [](User& u) {
            EXPECT_EQ("AB12", u.text("mnemonic"));
            EXPECT_TRUE(u.press(120));
        },
        1);
    EXPECT_STREQ("AB12", reopened.before.mnemonic);
}

} // namespace
} // namespace zoneforms
