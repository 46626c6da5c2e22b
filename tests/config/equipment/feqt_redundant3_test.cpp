// The redundant-connection forms of three paths, FEQT20 (279, B303L with
// B311 and B312A) and FEQT27 (292, B303S with B311A and B312B): the nested
// modals with OK, Escape and a refused OK, the duplicate pairs, FEQT27's
// chain of path boxes and watchdog, the equipment checks, the time-stamp
// bits and the rebuilt flag word, the options of an earlier opening applied
// on a modify, setting 14, and the 279 and 292 lines saved and read back.
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/equipment/feqt_redundant3.h"
#include "tests/case_names.h"
#include "tests/config/equipment/ipfixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr uint16_t kProtocol279 = 279, kProtocol292 = 292;

// The push buttons of the equipment dialogs (redundancy, parameters,
// options, then the row) and the OK buttons of the nested ones.
struct RedDialogs {
    DialogButtons equipment;
    int redundancy, params, options;
    const char* optionsName;
    int optionsOk;
    const char* redundancyName;
    int redundancyOk;
};
constexpr RedDialogs k279{{"303L", 149, 150}, 134, 144, 145, "311", 115, "312A", 144};
constexpr RedDialogs k292{{"303S", 154, 155}, 139, 149, 150, "311A", 103, "312B", 147};

// One connection: four address bytes, the port (the rack for 292) and the
// slot (292 only).
struct Connection {
    int tcp[4];
    int port;
    int slot;
};

// The edits of a path block by its prefix.
std::string Field(const char* path, const char* suffix) {
    return std::string("w") + path + suffix;
}

class ThreePaths : public IpFormTest {
protected:
    void SetUp() override {
        IpFormTest::SetUp();
        for (int n : {10316, 10318, 10378, 10734, 10736})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    FEQT_THREE_PATHS& Three() { return dynamic_cast<FEQT_THREE_PATHS&>(*Form()); }
    // E1 of the current network with the address 10.0.0.1, port (or rack)
    // and slot as given, and `paths` as its element's list in that order.
    Eeqt* Stored(int port, int slot, const std::vector<std::pair<int, Connection>>& paths = {}) {
        e1 = AddEqt("E1", static_cast<uint16_t>(slot));
        e1->niv2_1 = 10, e1->niv2_2 = 0, e1->niv2_3 = 0, e1->niv2_4 = 1;
        e1->niv2_5 = static_cast<uint16_t>(port);
        for (const auto& [number, c] : paths) {
            RedPath entry;
            entry.pathNumber = static_cast<uint16_t>(number);
            for (int i = 0; i < 4; ++i)
                entry.pathWords[i] = static_cast<uint16_t>(c.tcp[i]);
            entry.pathWords[4] = static_cast<uint16_t>(c.port);
            entry.pathWords[5] = static_cast<uint16_t>(c.slot);
            e1->redPaths.push_back(entry);
        }
        e1->nbRedPaths = static_cast<int16_t>(paths.size());
        return e1;
    }
    // `line` read as the loader reads it into a new equipment `name` of the
    // current network, made current.
    Eeqt* ReadInto(const std::string& line, const char* name) {
        Eeqt* e = AddEqt(name, 0);
        ReadEqtLevelFlag(line.c_str(), *e);
        ReadEqtColumns(line.c_str(), *e);
        ParseEqtLine(line.c_str(), env->cardCode, *context->cfgcom->curNet, *e);
        return e;
    }
    // Both extra records and their backups hold nothing but zeros.
    void ExpectWiped() {
        FEQT_THREE_PATHS& f = Three();
        const EqtOptRecord noOptions{};
        const EqtRedRecord noPaths{};
        EXPECT_EQ(0, std::memcmp(&noOptions, &f.optRecord, sizeof noOptions));
        EXPECT_EQ(0, std::memcmp(&noOptions, &f.optBackup, sizeof noOptions));
        EXPECT_EQ(0, std::memcmp(&noPaths, &f.redRecord, sizeof noPaths));
        EXPECT_EQ(0, std::memcmp(&noPaths, &f.redBackup, sizeof noPaths));
    }
    std::vector<std::vector<int>> Entries(const Eeqt& eqt) {
        std::vector<std::vector<int>> entries;
        for (int k = 0; k < eqt.nbRedPaths; ++k) {
            const RedPath& p = eqt.redPaths[static_cast<size_t>(k)];
            entries.push_back({p.pathNumber, p.pathWords[0], p.pathWords[1], p.pathWords[2],
                               p.pathWords[3], p.pathWords[4], p.pathWords[5], p.pathWords[6]});
        }
        return entries;
    }
};

// --- FEQT20 ---

TEST_F(ThreePaths, Feqt20CreatesThroughB303LWithItsOptionsAndRedundancyDialogs) {
    Network(kProtocol279);
    OpenOn(k279.equipment, 0, [&](User& u) {
        EXPECT_STREQ("FEQT20", Form()->ClassName());
        EXPECT_EQ("2000", u.text("noport"));
        EXPECT_FALSE(u.checked("BoolenHorodate"));
        EXPECT_FALSE(u.enabled("DBAdresseErreur"));
        EXPECT_FALSE(u.enabled("AdresseErreur"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        for (auto [field, value] : {std::pair{"adresse", "192"}, {"tcpip_2", "168"},
                                    {"tcpip_3", "1"}, {"tcpip_4", "10"}})
            EXPECT_TRUE(u.type(field, value));
        EXPECT_TRUE(u.tick("BoolenHorodate"));
        EXPECT_TRUE(u.type("DBAdresseErreur", "12"));
        EXPECT_TRUE(u.type("AdresseErreur", "300"));
        // The options: only sharing, the period and the group are kept.
        qxuiu::testing::expect(k279.optionsName, [&](User& o) {
            EXPECT_EQ(Form()->dialog, Form()->parentWindow);
            EXPECT_EQ("10", o.text("wReconnectPeriod"));
            EXPECT_TRUE(o.tick("bSharingConnection"));
            EXPECT_TRUE(o.type("wSharingGroup", "7"));
            EXPECT_TRUE(o.type("wReconnectPeriod", "25"));
            EXPECT_TRUE(o.tick("bDisConnOnPassive"));
            EXPECT_TRUE(o.type("wSharingSiteNumber", "9"));
            EXPECT_TRUE(o.press(k279.optionsOk));
        });
        EXPECT_TRUE(u.press(k279.options));
        EXPECT_EQ(&parent, Form()->parentWindow);
        qxuiu::testing::expect(k279.redundancyName, [&](User& r) {
            EXPECT_EQ("192", r.text("wM1E1_TCP1"));
            EXPECT_EQ("10", r.text("wM1E1_TCP4"));
            EXPECT_EQ("2000", r.text("wM1E1_PORT"));
            EXPECT_FALSE(r.enabled("wM1E1_TCP1"));
            EXPECT_FALSE(r.enabled("wM1E1_PORT"));
            for (const char* p : {"Med2Eqt1", "Med1Eqt2", "Med2Eqt2"}) {
                EXPECT_FALSE(r.enabled(Field(p, "_TCP1"))) << p;
                EXPECT_FALSE(r.enabled(Field(p, "_HOT_COLD"))) << p;
            }
            // A path switched on starts as the equipment's own connection.
            EXPECT_TRUE(r.tick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("192", r.text("wMed2Eqt1_TCP1"));
            EXPECT_EQ("2000", r.text("wMed2Eqt1_PORT"));
            EXPECT_EQ(1, r.chosen("wMed2Eqt1_HOT_COLD"));
            EXPECT_TRUE(r.enabled("wMed2Eqt1_TCP1"));
            EXPECT_FALSE(r.enabled("wMed2Eqt1_HOT_COLD"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP4", "11"));
            EXPECT_TRUE(r.tick("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.type("wMed2Eqt2_TCP4", "12"));
            EXPECT_TRUE(r.type("wMed2Eqt2_PORT", "2001"));
            EXPECT_TRUE(r.press(k279.redundancyOk));
        });
        EXPECT_TRUE(u.press(k279.redundancy));
        EXPECT_EQ(&parent, Form()->parentWindow);
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_TRUE(u.press(k279.equipment.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* e = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(192, e->adresse);
    EXPECT_EQ((std::vector<int>{192, 168, 1, 10, 2000}),
              (std::vector<int>{e->niv2_1, e->niv2_2, e->niv2_3, e->niv2_4, e->niv2_5}));
    EXPECT_EQ(300, e->hasConnOptions);
    EXPECT_EQ(12, e->eqtFlags);
    // The flag word holds the sharing bit alone: no type bit, no other option.
    EXPECT_EQ(1, e->extraFlags);
    EXPECT_EQ(25, e->wReconnectPeriod);
    EXPECT_EQ(7, e->wSharingGroup);
    EXPECT_EQ(0, e->wSharingSiteNumber);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 192, 168, 1, 11, 2000, 0, 0},
                                             {3, 192, 168, 1, 12, 2001, 0, 0}}),
              Entries(*e));
    EXPECT_EQ(3u, e->redPaths.size());
    ExpectWiped();
}

// A modify: an options change made in an earlier opening is still applied
// after a later opening without change; Escape in the redundancy dialog puts
// its record back; a hot/cold choice of 2 loads, shows (disabled) and stores.
TEST_F(ThreePaths, Feqt20ModifiesWithEarlierOptionsAndEscapeRestoringThePaths) {
    Network(kProtocol279);
    Stored(502, 10, {{2, {{10, 0, 0, 9}, 600, 0}}});
    e1->redPaths[0].pathWords[6] = 1;
    e1->wReconnectPeriod = 0;
    OpenOn(k279.equipment, 1, [&](User& u) {
        qxuiu::testing::expect(k279.optionsName, [&](User& o) {
            EXPECT_EQ("10", o.text("wReconnectPeriod"));
            EXPECT_TRUE(o.type("wReconnectPeriod", "40"));
            EXPECT_TRUE(o.press(k279.optionsOk));
        });
        qxuiu::testing::expect(k279.optionsName, [&](User& o) {
            EXPECT_EQ("40", o.text("wReconnectPeriod"));
            EXPECT_TRUE(o.press(k279.optionsOk));
        });
        EXPECT_TRUE(u.press(k279.options));
        EXPECT_TRUE(u.press(k279.options));
        qxuiu::testing::expect(k279.redundancyName, [&](User& r) {
            EXPECT_TRUE(r.checked("wMed1Eqt2_ENABLE_RED"));
            EXPECT_EQ("9", r.text("wMed1Eqt2_TCP4"));
            EXPECT_EQ(2, r.chosen("wMed1Eqt2_HOT_COLD"));
            EXPECT_FALSE(r.enabled("wMed1Eqt2_HOT_COLD"));
            EXPECT_TRUE(r.untick("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.tick("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.close());
        });
        EXPECT_TRUE(u.press(k279.redundancy));
        EXPECT_EQ(&parent, Form()->parentWindow);
        auto& f = Three();
        EXPECT_EQ(1, f.redRecord.wMed1Eqt2_ENABLE_RED);
        EXPECT_EQ(9, f.redRecord.wMed1Eqt2_TCP4);
        EXPECT_EQ(2, f.redRecord.wMed1Eqt2_HOT_COLD);
        EXPECT_EQ(0, f.redRecord.wMed2Eqt2_ENABLE_RED);
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_TRUE(u.press(k279.equipment.close));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(40, e1->wReconnectPeriod);
    EXPECT_EQ((std::vector<std::vector<int>>{{2, 10, 0, 0, 9, 600, 0, 1}}), Entries(*e1));
    ExpectWiped();
}

// Switching a path off and on sets its hot/cold choice back to 1; the
// options FEQT20 does not keep change nothing: the apply stores nothing.
TEST_F(ThreePaths, Feqt20SwitchingAPathResetsItsChoiceAndIgnoresTheOptionsNotKept) {
    Network(kProtocol279);
    Stored(502, 10, {{1, {{10, 0, 0, 5}, 600, 0}}});
    e1->redPaths[0].pathWords[6] = 1;
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    auto& f = Three();
    f.optRecord.bDisConnOnPassive = 1;
    f.optRecord.bRouteRedundancy = 1;
    f.optRecord.wSharingSiteMinCnx = 3;
    EXPECT_EQ(0, f.ExtraRecordsChanged());
    EXPECT_EQ(2, f.redRecord.wMed2Eqt1_HOT_COLD);
    f.redRecord.wMed2Eqt1_ENABLE_RED = 0;
    f.EnableRedundantPath(1);
    EXPECT_EQ(1, f.redRecord.wMed2Eqt1_HOT_COLD);
    EXPECT_EQ(0, f.redRecord.wMed2Eqt1_TCP1);
    f.redRecord.wMed2Eqt1_ENABLE_RED = 1;
    f.EnableRedundantPath(1);
    EXPECT_EQ(1, f.redRecord.wMed2Eqt1_HOT_COLD);
    EXPECT_EQ(10, f.redRecord.wMed2Eqt1_TCP1);
    EXPECT_EQ(502, f.redRecord.wMed2Eqt1_PORT);
    EXPECT_EQ(1, f.ExtraRecordsChanged());
    // A path switched on copies the main connection, which the apply refuses
    // as the redundancy dialog does: the path is given its own address.
    EXPECT_EQ(0, form.Validate(0));
    f.redRecord.wMed2Eqt1_TCP4 = 5;
    ASSERT_EQ(1, form.Validate(0));
    form.StoreToNode();
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 10, 0, 0, 5, 502, 0, 0}}), Entries(*e1));
    EXPECT_EQ(0, f.ExtraRecordsChanged());
}

// A refused OK shows the redundancy dialog again, focused on the faulty
// field, until the user mends it.
TEST_F(ThreePaths, Feqt20RerunsARefusedRedundancyDialogUntilMended) {
    Network(kProtocol279);
    Stored(502, 10, {{1, {{10, 0, 0, 5}, 600, 0}}, {3, {{10, 0, 0, 6}, 601, 0}}});
    OpenOn(k279.equipment, 1, [&](User& u) {
        qxuiu::testing::expect(k279.redundancyName, [&](User& r) {
            // Both paths' bytes faulty: the focus ends on the last in record order.
            EXPECT_TRUE(r.type("wMed2Eqt2_TCP2", "256"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP3", "300"));
            EXPECT_TRUE(r.press(k279.redundancyOk));
        });
        qxuiu::testing::expect(k279.redundancyName, [&](User& r) {
            EXPECT_TRUE(r.focused("wMed2Eqt2_TCP2"));
            EXPECT_EQ("256", r.text("wMed2Eqt2_TCP2"));
            EXPECT_TRUE(r.type("wMed2Eqt2_TCP2", "2"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP3", "3"));
            EXPECT_TRUE(r.type("wMed2Eqt1_PORT", "65536"));
            EXPECT_TRUE(r.press(k279.redundancyOk));
        });
        qxuiu::testing::expect(k279.redundancyName, [&](User& r) {
            EXPECT_TRUE(r.focused("wMed2Eqt1_PORT"));
            EXPECT_TRUE(r.type("wMed2Eqt1_PORT", "65535"));
            EXPECT_TRUE(r.press(k279.redundancyOk));
        });
        EXPECT_TRUE(u.press(k279.redundancy));
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_TRUE(u.press(k279.equipment.close));
    });
    EXPECT_EQ((Lines{"M10272", "M10700"}), Errors());
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 10, 0, 3, 5, 65535, 0, 0},
                                             {3, 10, 2, 0, 6, 601, 0, 0}}),
              Entries(*e1));
}

// The duplicate pairs, in order, each with the path that takes the focus.
// E1's main connection is 10.0.0.1, port 502 (rack 2, slot 10 for 292).
struct PairCase {
    const char* name;
    uint16_t protocol;
    // The paths in use, by number, with their connections.
    std::vector<std::pair<int, Connection>> paths;
    const char* focus; // null: accepted
    // The main connection's first byte (10 unless 0).
    int mainFirstByte;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

constexpr Connection kMainConnection{{10, 0, 0, 1}, 502, 10};
constexpr Connection kMainConnection292{{10, 0, 0, 1}, 2, 10};
constexpr Connection kOther{{10, 0, 0, 7}, 503, 10};
constexpr Connection kOther292{{10, 0, 0, 7}, 3, 10};
constexpr Connection kZeroMain{{0, 0, 0, 1}, 502, 10};

class DuplicatePairs : public ThreePaths, public ::testing::WithParamInterface<PairCase> {};

TEST_P(DuplicatePairs, AreRefusedWithTheFormsMessageOnTheNamedPath) {
    const PairCase& c = GetParam();
    Network(c.protocol);
    const bool is279 = c.protocol == kProtocol279;
    Stored(is279 ? 502 : 2, 10, c.paths);
    e1->niv2_1 = static_cast<uint16_t>(c.mainFirstByte);
    const RedDialogs& d = is279 ? k279 : k292;
    OpenOn(d.equipment, 1, [&](User& u) {
        qxuiu::testing::expect(d.redundancyName,
                               [&](User& r) { EXPECT_TRUE(r.press(d.redundancyOk)); });
        if (c.focus != nullptr)
            qxuiu::testing::expect(d.redundancyName, [&](User& r) {
                EXPECT_TRUE(r.focused(c.focus));
                EXPECT_TRUE(r.close());
            });
        EXPECT_TRUE(u.press(d.redundancy));
        EXPECT_TRUE(u.close());
    });
    const Lines refused = {is279 ? "M10734" : "M10136"};
    EXPECT_EQ(c.focus != nullptr ? refused : Lines{}, Errors());
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, DuplicatePairs,
    ::testing::Values(
        PairCase{"Med1Eqt2AndTheMain", kProtocol279, {{2, kMainConnection}}, "wMed1Eqt2_TCP1", 10},
        PairCase{"Med2Eqt1AndTheMain", kProtocol279, {{1, kMainConnection}}, "wMed2Eqt1_TCP1", 10},
        PairCase{"Med2Eqt2AndTheMain", kProtocol279, {{3, kMainConnection}}, "wMed2Eqt2_TCP1", 10},
        PairCase{"Med2Eqt1AndMed1Eqt2", kProtocol279, {{1, kOther}, {2, kOther}},
                 "wMed2Eqt1_TCP1", 10},
        PairCase{"Med2Eqt1AndMed2Eqt2", kProtocol279, {{1, kOther}, {3, kOther}},
                 "wMed2Eqt2_TCP1", 10},
        PairCase{"Med1Eqt2AndMed2Eqt2", kProtocol279, {{3, kOther}, {2, kOther}},
                 "wMed2Eqt2_TCP1", 10},
        // The pair with the main connection comes first.
        PairCase{"TheMainPairFirst", kProtocol279, {{1, kMainConnection}, {2, kMainConnection}},
                 "wMed1Eqt2_TCP1", 10},
        PairCase{"AFirstByteOf0DoesNotExempt", kProtocol279, {{1, kZeroMain}}, "wMed2Eqt1_TCP1",
                 0},
        PairCase{"AnotherPortDiffers", kProtocol279, {{1, {{10, 0, 0, 1}, 503, 0}}}, nullptr, 10},
        PairCase{"DistinctPathsPass", kProtocol279, {{1, kOther}, {2, kMainConnection292}},
                 nullptr, 10},
        PairCase{"P292Med2Eqt2AndTheMain", kProtocol292, {{3, kMainConnection292}},
                 "wMed2Eqt2_TCP1", 10},
        PairCase{"P292Med2Eqt1AndMed1Eqt2", kProtocol292, {{1, kOther292}, {2, kOther292}},
                 "wMed2Eqt1_TCP1", 10},
        PairCase{"P292AFirstByteOf0DoesNotExempt", kProtocol292,
                 {{2, {{0, 0, 0, 1}, 2, 10}}}, "wMed1Eqt2_TCP1", 0},
        PairCase{"P292AnotherSlotDiffers", kProtocol292, {{1, {{10, 0, 0, 1}, 2, 11}}}, nullptr,
                 10}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// The main connection typed onto a path in use is refused by the
// equipment's apply itself, with the form's pair message, and nothing is
// stored; the redundancy dialog is never opened.
struct MainOntoPathCase {
    const char* name;
    uint16_t protocol;
    const char* portEdit;
    const char* port;
    const char* message;
};

void PrintTo(const MainOntoPathCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class MainOntoPath : public ThreePaths, public ::testing::WithParamInterface<MainOntoPathCase> {};

TEST_P(MainOntoPath, IsRefusedOnApply) {
    const MainOntoPathCase& c = GetParam();
    Network(c.protocol);
    const bool is279 = c.protocol == kProtocol279;
    Stored(is279 ? 502 : 2, 10, {{2, is279 ? kOther : kOther292}});
    const RedDialogs& d = is279 ? k279 : k292;
    OpenOn(d.equipment, 1, [&](User& u) {
        EXPECT_TRUE(u.type("tcpip_4", "7"));
        EXPECT_TRUE(u.type(c.portEdit, c.port));
        EXPECT_TRUE(u.press(d.equipment.apply));
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(Lines{c.message}, Errors());
    EXPECT_EQ(1, e1->niv2_4);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, MainOntoPath,
    ::testing::Values(MainOntoPathCase{"P279", kProtocol279, "noport", "503", "M10734"},
                      MainOntoPathCase{"P292", kProtocol292, "norack", "3", "M10136"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- FEQT27 ---

TEST_F(ThreePaths, Feqt27CreatesThroughB303SWithTheChainAndTheWatchdog) {
    Network(kProtocol292);
    OpenOn(k292.equipment, 0, [&](User& u) {
        EXPECT_STREQ("FEQT27", Form()->ClassName());
        EXPECT_EQ("0", u.text("norack"));
        EXPECT_EQ("2", u.text("noslot"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        for (auto [field, value] : {std::pair{"adresse", "10"}, {"tcpip_2", "1"},
                                    {"tcpip_3", "2"}, {"tcpip_4", "3"}, {"norack", "8"}})
            EXPECT_TRUE(u.type(field, value));
        EXPECT_TRUE(u.press(k292.equipment.apply));
        EXPECT_TRUE(u.focused("norack"));
        EXPECT_EQ("", u.text("norack"));
        EXPECT_TRUE(u.type("norack", "7"));
        EXPECT_TRUE(u.type("noslot", "4"));
        EXPECT_TRUE(u.tick("BoolenHorodate"));
        EXPECT_TRUE(u.type("DBAdresseErreur", "1000"));
        EXPECT_TRUE(u.tick("bTimeStampType"));
        EXPECT_TRUE(u.type("deltaTS", "3"));
        qxuiu::testing::expect(k292.optionsName, [&](User& o) {
            EXPECT_FALSE(o.enabled("bSharingConnection"));
            EXPECT_EQ("10", o.text("wReconnectPeriod"));
            EXPECT_TRUE(o.type("wReconnectPeriod", "0"));
            EXPECT_TRUE(o.press(k292.optionsOk));
        });
        EXPECT_TRUE(u.press(k292.options));
        EXPECT_EQ(10, Three().optRecord.wReconnectPeriod);
        qxuiu::testing::expect(k292.redundancyName, [&](User& r) {
            EXPECT_EQ("7", r.text("wM1E1_PORT"));
            EXPECT_EQ("4", r.text("wM1E1_SLV_ADDRESS"));
            EXPECT_FALSE(r.enabled("wM1E1_SLV_ADDRESS"));
            // No path in use: only the first may be switched on.
            EXPECT_TRUE(r.enabled("wMed2Eqt1_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("wMed1Eqt2_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("wMed2Eqt2_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("bEnableWatchdog"));
            EXPECT_FALSE(r.enabled("wWatchdogPeriod"));
            EXPECT_EQ("2", r.text("wMed2Eqt1_SLV_ADDR"));
            EXPECT_TRUE(r.tick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("4", r.text("wMed2Eqt1_SLV_ADDR"));
            EXPECT_EQ("7", r.text("wMed2Eqt1_PORT"));
            // The watchdog comes on with a period of 5.
            EXPECT_TRUE(r.checked("bEnableWatchdog"));
            EXPECT_EQ("5", r.text("wWatchdogPeriod"));
            EXPECT_TRUE(r.enabled("wWatchdogPeriod"));
            EXPECT_TRUE(r.enabled("wMed1Eqt2_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.type("wMed2Eqt1_SLV_ADDR", "6"));
            EXPECT_TRUE(r.tick("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.enabled("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.type("wMed1Eqt2_SLV_ADDR", "5"));
            EXPECT_TRUE(r.untick("bEnableWatchdog"));
            EXPECT_EQ("0", r.text("wWatchdogPeriod"));
            EXPECT_FALSE(r.enabled("wWatchdogPeriod"));
            EXPECT_TRUE(r.tick("bEnableWatchdog"));
            EXPECT_EQ("5", r.text("wWatchdogPeriod"));
            EXPECT_TRUE(r.enabled("wWatchdogPeriod"));
            EXPECT_TRUE(r.press(k292.redundancyOk));
        });
        EXPECT_TRUE(u.press(k292.redundancy));
        EXPECT_TRUE(u.press(k292.equipment.apply));
        EXPECT_TRUE(u.press(k292.equipment.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{"M10316"}, Errors());
    Eeqt* e = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(4, e->adresse);
    EXPECT_EQ(7, e->niv2_5);
    EXPECT_EQ(10, e->niv2_1);
    EXPECT_EQ(1000, e->eqtFlags);
    EXPECT_EQ(180, e->deltaTS);
    // The watchdog (2) and the time-stamp type (8); sharing stays off.
    EXPECT_EQ(2 | 8, e->extraFlags);
    EXPECT_EQ(5, e->wSharingGroup);
    EXPECT_EQ(10, e->wReconnectPeriod);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 10, 1, 2, 3, 7, 6, 0},
                                             {2, 10, 1, 2, 3, 7, 5, 0}}),
              Entries(*e));
    ExpectWiped();
}

// The chain of path boxes as the dialog opens over the paths in use, and
// as paths are switched off from the highest down.
TEST_F(ThreePaths, Feqt27ChainsThePathBoxesAtOpeningAndAtEachSwitch) {
    Network(kProtocol292);
    Stored(2, 10, {{1, kOther292}, {2, {{10, 0, 0, 8}, 3, 10}}, {3, {{10, 0, 0, 9}, 3, 10}}});
    e1->wSharingGroup = 12;
    e1->extraFlags = 2;
    OpenOn(k292.equipment, 1, [&](User& u) {
        qxuiu::testing::expect(k292.redundancyName, [&](User& r) {
            EXPECT_TRUE(r.checked("bEnableWatchdog"));
            EXPECT_EQ("12", r.text("wWatchdogPeriod"));
            // Path 3 in use: only its own box may change.
            EXPECT_FALSE(r.enabled("wMed2Eqt1_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.enabled("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.untick("wMed2Eqt2_ENABLE_RED"));
            EXPECT_EQ("2", r.text("wMed2Eqt2_SLV_ADDR"));
            EXPECT_EQ("0", r.text("wMed2Eqt2_TCP1"));
            EXPECT_FALSE(r.enabled("wMed2Eqt2_TCP1"));
            EXPECT_TRUE(r.enabled("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.untick("wMed1Eqt2_ENABLE_RED"));
            EXPECT_FALSE(r.enabled("wMed2Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.enabled("wMed2Eqt1_ENABLE_RED"));
            EXPECT_TRUE(r.enabled("bEnableWatchdog"));
            // The first path off turns the watchdog off; with no path left the
            // watchdog controls are disabled.
            EXPECT_TRUE(r.untick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_FALSE(r.checked("bEnableWatchdog"));
            EXPECT_EQ("0", r.text("wWatchdogPeriod"));
            EXPECT_FALSE(r.enabled("bEnableWatchdog"));
            EXPECT_FALSE(r.enabled("wWatchdogPeriod"));
            EXPECT_FALSE(r.enabled("wMed1Eqt2_ENABLE_RED"));
            EXPECT_TRUE(r.press(k292.redundancyOk));
        });
        EXPECT_TRUE(u.press(k292.redundancy));
        EXPECT_TRUE(u.press(k292.equipment.apply));
        EXPECT_TRUE(u.close());
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(0, e1->nbRedPaths);
    EXPECT_EQ(0, e1->extraFlags);
    EXPECT_EQ(0, e1->wSharingGroup);
}

// In new mode the first opening of the redundancy dialog resets the paths
// and the watchdog a previous equipment left in the record; a later one
// keeps what the user set.
TEST_F(ThreePaths, Feqt27ResetsThePathsAtTheFirstOpeningOfANewEquipment) {
    Network(kProtocol292);
    OpenOn(k292.equipment, 0, [&](User& u) {
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "10"));
        auto& f = Three();
        f.redRecord.wMed2Eqt1_ENABLE_RED = 1;
        f.redRecord.wMed2Eqt1_TCP1 = 9;
        f.redRecord.wWatchdogPeriod = 9;
        qxuiu::testing::expect(k292.redundancyName, [&](User& r) {
            EXPECT_FALSE(r.checked("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("0", r.text("wWatchdogPeriod"));
            EXPECT_TRUE(r.tick("wMed2Eqt1_ENABLE_RED"));
            EXPECT_TRUE(r.type("wMed2Eqt1_TCP4", "1"));
            EXPECT_TRUE(r.press(k292.redundancyOk));
        });
        qxuiu::testing::expect(k292.redundancyName, [&](User& r) {
            EXPECT_TRUE(r.checked("wMed2Eqt1_ENABLE_RED"));
            EXPECT_EQ("5", r.text("wWatchdogPeriod"));
            EXPECT_TRUE(r.press(k292.redundancyOk));
        });
        EXPECT_TRUE(u.press(k292.redundancy));
        EXPECT_TRUE(u.press(k292.redundancy));
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.close());
    });
}

// --- the equipment checks ---

struct FieldCheck {
    const char* name;
    uint16_t protocol;
    int32_t EqtRecord::*field;
    int32_t value;
    int32_t stamping;
    int32_t virtualEqt;
    std::vector<std::string> errors;
    // The refused field's value afterwards (emptied 0, or the row's text).
    int32_t after;
};

void PrintTo(const FieldCheck& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "value", c.value, "errors",
                        c.errors);
}

class EquipmentChecks : public ThreePaths, public ::testing::WithParamInterface<FieldCheck> {};

// E1 modified from valid bytes, port or rack and slot, and with time
// stamping on, error addresses 5 and 6, with the case's field changed.
TEST_P(EquipmentChecks, RefuseEachFieldWithItsMessage) {
    const FieldCheck& c = GetParam();
    Network(c.protocol);
    FBASE_EQT& form = Modify();
    EqtRecord& r = form.record;
    r.adresse = 10, r.tcpip_2 = 0, r.tcpip_3 = 0, r.tcpip_4 = 1;
    r.noport = 502, r.norack = 7, r.noslot = 255;
    r.BoolenHorodate = c.stamping;
    r.AdresseErreur = 5, r.DBAdresseErreur = 6;
    r.eqt_virtuel = c.virtualEqt;
    r.*c.field = c.value;
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.Validate(0));
    EXPECT_EQ(c.errors, Errors());
    EXPECT_EQ(c.errors.empty() ? c.value : c.after, r.*c.field);
}

using R = EqtRecord;
const Lines kNone = {};

INSTANTIATE_TEST_SUITE_P(
    Equipment, EquipmentChecks,
    ::testing::Values(
        FieldCheck{"P279Valid", kProtocol279, &R::noport, 65535, 1, 0, kNone, 0},
        FieldCheck{"P279FirstByte0", kProtocol279, &R::adresse, 0, 0, 0, kNone, 0},
        FieldCheck{"P279FirstByte256", kProtocol279, &R::adresse, 256, 0, 0, {"M10272"}, 0},
        FieldCheck{"P279FourthByte256", kProtocol279, &R::tcpip_4, 256, 0, 0, {"M10272"}, 0},
        FieldCheck{"P279Port65536", kProtocol279, &R::noport, 65536, 0, 0, {"M10700"}, 0},
        FieldCheck{"P279ErrorAddress0", kProtocol279, &R::AdresseErreur, 0, 1, 0, kNone, 0},
        FieldCheck{"P279ErrorAddressAboveWord", kProtocol279, &R::AdresseErreur, 65536, 1, 0,
                   {"M10736"}, 0},
        FieldCheck{"P279DbErrorAddress255", kProtocol279, &R::DBAdresseErreur, 255, 1, 0, kNone,
                   0},
        FieldCheck{"P279DbErrorAddress256", kProtocol279, &R::DBAdresseErreur, 256, 1, 0,
                   {"M10378"}, 1},
        FieldCheck{"P279DbErrorAddress0", kProtocol279, &R::DBAdresseErreur, 0, 1, 0, {"M10378"},
                   1},
        FieldCheck{"P279StampOffIgnoresTheErrorAddresses", kProtocol279, &R::DBAdresseErreur,
                   70000, 0, 0, kNone, 0},
        // A virtual equipment skips the ranges but not the cut of a word.
        FieldCheck{"P279VirtualSkipsTheRanges", kProtocol279, &R::tcpip_2, 300, 1, 1, kNone, 0},
        FieldCheck{"P279VirtualErrorAddressAboveWord", kProtocol279, &R::AdresseErreur, 70000, 1,
                   1, {"M10736"}, 0},
        FieldCheck{"P292Rack8", kProtocol292, &R::norack, 8, 0, 0, {"M10316"}, 0},
        FieldCheck{"P292Slot256", kProtocol292, &R::noslot, 256, 0, 0, {"M10316"}, 0},
        FieldCheck{"P292SlotAboveWord", kProtocol292, &R::noslot, 65536, 0, 0, {"M10316"}, 0},
        FieldCheck{"P292ThirdByte256", kProtocol292, &R::tcpip_3, 256, 0, 0, {"M10272"}, 0},
        FieldCheck{"P292DbErrorAddress256", kProtocol292, &R::DBAdresseErreur, 256, 1, 0, kNone,
                   0},
        FieldCheck{"P292DbErrorAddressAboveWord", kProtocol292, &R::DBAdresseErreur, 65536, 1, 0,
                   {"M10318"}, 1},
        FieldCheck{"P292ErrorAddressAboveWord", kProtocol292, &R::AdresseErreur, 65536, 1, 0,
                   {"M10736"}, 0}),
    [](const ::testing::TestParamInfo<FieldCheck>& info) { return std::string(info.param.name); });

// Through the dialog, a refused error address shows the row's text.
TEST_F(ThreePaths, Feqt20SetsTheRefusedErrorAddressesToTheirTexts) {
    Network(kProtocol279);
    Stored(502, 10);
    e1->eqtFlags = 4;
    OpenOn(k279.equipment, 1, [&](User& u) {
        EXPECT_TRUE(u.checked("BoolenHorodate"));
        EXPECT_TRUE(u.type("DBAdresseErreur", "256"));
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_EQ("1", u.text("DBAdresseErreur"));
        EXPECT_TRUE(u.focused("DBAdresseErreur"));
        EXPECT_TRUE(u.type("AdresseErreur", "99999"));
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_EQ("0", u.text("AdresseErreur"));
        EXPECT_TRUE(u.focused("AdresseErreur"));
        // Unticking keeps the values in the record; the store writes 0.
        EXPECT_TRUE(u.type("AdresseErreur", "8"));
        EXPECT_TRUE(u.untick("BoolenHorodate"));
        EXPECT_EQ("8", u.text("AdresseErreur"));
        EXPECT_FALSE(u.enabled("AdresseErreur"));
        EXPECT_TRUE(u.press(k279.equipment.apply));
        EXPECT_TRUE(u.press(k279.equipment.close));
    });
    EXPECT_EQ((Lines{"M10378", "M10736"}), Errors());
    EXPECT_EQ(0, e1->hasConnOptions);
    EXPECT_EQ(0, e1->eqtFlags);
}

// --- the flag word ---

struct FlagCase {
    const char* name;
    uint16_t protocol;
    int32_t stamping, type, sharing, watchdog;
    uint16_t extraFlags, errorWord, dbErrorWord, delta;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class FlagWord : public ThreePaths, public ::testing::WithParamInterface<FlagCase> {};

// The flag word is rebuilt from 0 at each store: the bits the element held
// before are gone.
TEST_P(FlagWord, IsRebuiltWithTheFormsBits) {
    const FlagCase& c = GetParam();
    Network(c.protocol);
    FBASE_EQT& form = Modify();
    e1->extraFlags = 0xFFFF;
    auto& f = Three();
    EqtRecord& r = form.record;
    r.adresse = 10, r.noport = 502, r.norack = 1, r.noslot = 2;
    r.BoolenHorodate = c.stamping, r.bTimeStampType = c.type;
    r.AdresseErreur = 77, r.DBAdresseErreur = 66, r.deltaTS = 2;
    f.optRecord.bSharingConnection = c.sharing;
    f.redRecord.bEnableWatchdog = c.watchdog;
    ASSERT_EQ(1, form.Validate(0)) << ::testing::PrintToString(Errors());
    form.StoreToNode();
    EXPECT_EQ(c.extraFlags, e1->extraFlags);
    EXPECT_EQ(c.errorWord, e1->hasConnOptions);
    EXPECT_EQ(c.dbErrorWord, e1->eqtFlags);
    EXPECT_EQ(c.delta, e1->deltaTS);
    // Reloaded, time stamping follows the second error word.
    form.LoadFromNode();
    EXPECT_EQ(c.stamping, r.BoolenHorodate);
    EXPECT_EQ(c.sharing, f.optRecord.bSharingConnection);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, FlagWord,
    ::testing::Values(
        // FEQT20 has no type bit; its delta is the base's copy.
        FlagCase{"P279StampedTypeAndSharing", kProtocol279, 1, 1, 1, 1, 1, 77, 66, 120},
        FlagCase{"P279Stamped", kProtocol279, 1, 0, 0, 0, 0, 77, 66, 120},
        FlagCase{"P279Off", kProtocol279, 0, 1, 1, 0, 1, 0, 0, 120},
        FlagCase{"P292Everything", kProtocol292, 1, 1, 1, 1, 1 | 2 | 8, 77, 66, 120},
        FlagCase{"P292StampedNoType", kProtocol292, 1, 0, 0, 1, 2, 77, 66, 120},
        FlagCase{"P292OffKeepsNoTypeBitNorDelta", kProtocol292, 0, 1, 1, 0, 1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// --- setting 14 ---

TEST_F(ThreePaths, Setting14At0HidesTheRedundancyAndParameterButtons) {
    kernel::testing::SetGblInt(14, 0);
    for (const RedDialogs* d : {&k279, &k292}) {
        Network(d == &k279 ? kProtocol279 : kProtocol292, d == &k279 ? "N1" : "N2");
        OpenOn(d->equipment, 0, [&](User& u) {
            EXPECT_FALSE(u.visible(d->redundancy));
            EXPECT_FALSE(u.visible(d->params));
            EXPECT_TRUE(u.visible(d->options));
            // Untouched, the dialog closes without asking.
            EXPECT_TRUE(u.close());
        });
    }
    kernel::testing::SetGblInt(14, 1);
    OpenOn(k292.equipment, 0, [&](User& u) {
        EXPECT_TRUE(u.visible(k292.redundancy));
        EXPECT_TRUE(u.visible(k292.params));
        EXPECT_TRUE(u.close());
    });
}

// --- the 279 and 292 lines ---

struct LineCase {
    const char* name;
    uint16_t protocol;
    int paths;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "paths", c.paths);
}

class Lines279And292 : public ThreePaths, public ::testing::WithParamInterface<LineCase> {};

// Stored by the form, saved as the line and read back, then loaded into the
// form again: every kept field comes back.
TEST_P(Lines279And292, RoundTripOneToThreePaths) {
    const LineCase& c = GetParam();
    Network(c.protocol);
    FBASE_EQT& form = Modify();
    auto& f = Three();
    EqtRecord& r = form.record;
    r.adresse = 172, r.tcpip_2 = 16, r.tcpip_3 = 5, r.tcpip_4 = 9;
    r.noport = 4000, r.norack = 3, r.noslot = 6;
    r.BoolenHorodate = 1, r.AdresseErreur = 44, r.DBAdresseErreur = 55;
    f.optRecord.bSharingConnection = 1;
    f.optRecord.wReconnectPeriod = 33;
    f.optRecord.wSharingGroup = 8;
    f.redRecord.bEnableWatchdog = 1;
    f.redRecord.wWatchdogPeriod = 21;
    ASSERT_EQ(1, form.Validate(0)) << ::testing::PrintToString(Errors());
    // Switched on and stored one by one in the order 3, 1, 2: the list keeps
    // the order of the first stores.
    const int order[] = {3, 1, 2};
    for (int k = 0; k < c.paths; ++k) {
        const int p = order[k];
        const redundancy::PathFields& block = redundancy::PathOf(p);
        f.redRecord.*block.enable = 1;
        f.EnableRedundantPath(p);
        f.redRecord.*block.numbers[redundancy::kTcp4] = 100 + p;
        f.redRecord.*block.numbers[redundancy::kPort] = c.protocol == kProtocol279 ? 5000 + p : p;
        if (c.protocol == kProtocol279)
            f.redRecord.*block.numbers[redundancy::kHotCold] = p == 1 ? 2 : 1;
        else
            f.redRecord.*block.numbers[redundancy::kSlave] = 200 + p;
        ASSERT_EQ(1, f.ValidateRedundancy(nullptr)) << ::testing::PrintToString(Errors());
        form.StoreToNode();
    }
    const EqtOptRecord options = f.optRecord;
    const EqtRedRecord paths = f.redRecord;
    std::string line;
    Eeqt back;
    SavedAndRead(*e1, back, &line);
    EXPECT_EQ(Entries(*e1), Entries(back)) << line;
    ASSERT_EQ(c.paths, back.nbRedPaths) << line;
    for (int k = 0; k < c.paths; ++k)
        EXPECT_EQ(order[k], back.redPaths[static_cast<size_t>(k)].pathNumber) << line;
    for (uint16_t Eeqt::*w : {&Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3, &Eeqt::niv2_4,
                              &Eeqt::niv2_5, &Eeqt::hasConnOptions, &Eeqt::eqtFlags,
                              &Eeqt::extraFlags, &Eeqt::wReconnectPeriod, &Eeqt::wSharingGroup})
        EXPECT_EQ(e1->*w, back.*w) << line;
    // The line read into a second equipment, loaded into the form.
    ReadInto(line, "E2");
    form.LoadFromNode();
    EXPECT_EQ(0, std::memcmp(&options, &f.optRecord, sizeof options)) << line;
    EXPECT_EQ(0, std::memcmp(&paths.wMed1Eqt2_ENABLE_RED, &f.redRecord.wMed1Eqt2_ENABLE_RED,
                             sizeof(EqtRedRecord) - offsetof(EqtRedRecord, wMed1Eqt2_ENABLE_RED)))
        << line;
    if (c.protocol == kProtocol292) {
        EXPECT_EQ(paths.bEnableWatchdog, f.redRecord.bEnableWatchdog);
        EXPECT_EQ(paths.wWatchdogPeriod, f.redRecord.wWatchdogPeriod);
        EXPECT_EQ(6, form.record.noslot);
    }
}

INSTANTIATE_TEST_SUITE_P(Equipment, Lines279And292,
                         ::testing::Values(LineCase{"P279OnePath", kProtocol279, 1},
                                           LineCase{"P279TwoPaths", kProtocol279, 2},
                                           LineCase{"P279ThreePaths", kProtocol279, 3},
                                           LineCase{"P292OnePath", kProtocol292, 1},
                                           LineCase{"P292TwoPaths", kProtocol292, 2},
                                           LineCase{"P292ThreePaths", kProtocol292, 3}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace equipmentforms
