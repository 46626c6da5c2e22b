// The station forms: the token network's station word and its checks over the
// network's equipment, with the station moved after a modify; the board
// cards' form with its turnaround time, stored and shown by protocol, and the
// frame period it sets after a modify.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editor/network/fresstation.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/stationfixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B302D's and B302A's apply and close buttons, and B302D's delete.
constexpr int kStationApply = 136, kStationClose = 137, kStationDelete = 135;
// The same number 135 closes B302A and deletes in B302D, so a constant of one form must not be
// pressed in the other form's script.
constexpr int kBoardApply = 134, kBoardClose = 135;

class StationForm : public StationFormTest {
protected:
    void SetUp() override {
        StationFormTest::SetUp();
        MakeEnvironment(StationCard());
    }
    // A stored station network: address 2, last subscriber 31, speaking time 4.
    Eres* AddStation() {
        Eres* net = AddNetwork("NET1", "STATION", 9);
        // The word packs the address in bits 0 to 4, the six group boxes in bits 5 to 10 and the
        // last subscriber less one in bits 11 to 15. Here 2 | (30 << 11) gives 61442: address 2,
        // no group, last subscriber 31.
        net->specifiq = 2 | (30 << 11);
        net->paraspe = 4;
        return net;
    }
};

struct Station {
    const char* name;
    const char* address;
    std::vector<const char*> groups;
    const char* last;
    const char* speaking;
    uint16_t specifiq;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// struct; without it a failing row is printed as raw bytes.
void PrintTo(const Station& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "groups", c.groups, "last",
                        c.last, "speaking", c.speaking, "specifiq", c.specifiq);
}

class StationWord : public StationForm, public testing::WithParamInterface<Station> {};

// Follows one entry into the network element, through the written and parsed NETWORK line, and
// back into the fields of a second dialog. The row's fixed word catches wrong packing; the second
// dialog catches wrong unpacking.
TEST_P(StationWord, PacksThroughTheStoreAndTheLineAndUnpacksOnLoad) {
    const Station& c = GetParam();
    ChooseProtocol("STATION");
    // The script is only registered here and runs when OpenLevelForm shows dialog 302D further
    // down, so it has to come before the opening. It captures locals by reference, which holds
    // because the dialog ends before the test does.
    qxuiu::testing::expect("302D", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type("adr_pc_res", c.address));
        for (const char* g : c.groups)
            EXPECT_TRUE(u.tick(g));
        EXPECT_TRUE(u.type("der_abonne", c.last));
        EXPECT_TRUE(u.type("tps_parole_pc", c.speaking));
        EXPECT_TRUE(u.press(kStationApply));
        EXPECT_TRUE(u.press(kStationClose));
    });
    // The third argument 0 opens the form for a new network; the 1 used after SelectNetwork opens
    // it to modify the selected one.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(c.specifiq, net->specifiq);
    EXPECT_EQ(std::stoi(c.speaking), net->paraspe);
    // The baud rate stays, the other serial values are cleared; no built-in line.
    EXPECT_EQ(9, net->idvitesse);
    EXPECT_EQ(0, net->idbitdon + net->idbitstop + net->idparite);
    EXPECT_EQ(1, net->par_niv2);
    // The reference is to the fixture's one spare network, which the next LineRoundTrip replaces,
    // so read it before another round trip.
    Eres& read = LineRoundTrip(*net);
    EXPECT_EQ(c.specifiq, read.specifiq);
    EXPECT_EQ(net->paraspe, read.paraspe);
    SelectNetwork(net);
    qxuiu::testing::expect("302D", [&](User& u) {
        EXPECT_EQ(c.address, u.text("adr_pc_res"));
        // Walks the six boxes and not just the row's list, so that a bit leaking into a neighbour
        // is seen: with gpe_reconnu_0 and gpe_reconnu_5 listed, boxes 1 to 4 must be clear.
        for (int k = 0; k < 6; ++k) {
            std::string g = "gpe_reconnu_" + std::to_string(k);
            bool ticked = false;
            for (const char* t : c.groups)
                ticked |= g == t;
            EXPECT_EQ(ticked, u.checked(g)) << g;
        }
        EXPECT_EQ(c.last, u.text("der_abonne"));
        EXPECT_EQ(c.speaking, u.text("tps_parole_pc"));
        EXPECT_EQ("9600", u.text("idvitesse"));
        EXPECT_TRUE(u.press(kStationClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
}

// The words are 61471 (31 + 30 * 2048), 39973 (5 + 32 + 1024 + 19 * 2048) and 2016 (the six group
// bits, with subscriber 1 packed as 0). The speaking times 110 and 4 are the two accepted limits.
// A row's name becomes part of the test's name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edges, StationWord,
    testing::Values(
        // The last subscriber 31 packs as 30.
        Station{"HighestAddressAndSubscriber", "31", {}, "31", "110", 31 | (30 << 11)},
        Station{"FirstAndLastGroups",
                "5",
                {"gpe_reconnu_0", "gpe_reconnu_5"},
                "20",
                "4",
                5 | (1 << 5) | (1 << 10) | (19 << 11)},
        Station{"AllGroups",
                "0",
                {"gpe_reconnu_0", "gpe_reconnu_1", "gpe_reconnu_2", "gpe_reconnu_3",
                 "gpe_reconnu_4", "gpe_reconnu_5"},
                "1",
                "50",
                0x3F << 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationForm, ANewStationGetsItsDefaults) {
    ChooseProtocol("STATION");
    qxuiu::testing::expect("302D", [](User& u) {
        EXPECT_EQ("0", u.text("adr_pc_res"));
        EXPECT_EQ("31", u.text("der_abonne"));
        EXPECT_EQ("4", u.text("tps_parole_pc"));
        EXPECT_FALSE(u.checked("gpe_reconnu_0"));
        // The fixture's protocol record gives defaultBaud = 9, shown as 9600, and baudSetting =
        // 255, with which the field stays open to the user.
        EXPECT_EQ("9600", u.text("idvitesse"));
        EXPECT_TRUE(u.enabled("idvitesse"));
        EXPECT_EQ("1", u.text("tomin"));
        EXPECT_TRUE(u.press(kStationClose));
    });
    // The run's result is always 1.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
}

struct StationCheck {
    const char* name;
    const char* address;
    const char* last;
    const char* speaking;
    Lines errors;
};

void PrintTo(const StationCheck& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "last", c.last, "speaking",
                        c.speaking, "errors", c.errors);
}

class StationChecks : public StationForm, public testing::WithParamInterface<StationCheck> {};

TEST_P(StationChecks, RefuseWithTheirMessage) {
    const StationCheck& c = GetParam();
    ChooseProtocol("STATION");
    Lines errors;
    qxuiu::testing::expect("302D", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type("adr_pc_res", c.address));
        EXPECT_TRUE(u.type("der_abonne", c.last));
        EXPECT_TRUE(u.type("tps_parole_pc", c.speaking));
        // Cleared after the typing and right before the press, so that the errors read below come
        // from the apply alone.
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kStationApply));
        errors = Errors();
        // Ends the dialog directly and not by the close button, so the script is the same for an
        // accepted and a refused entry.
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_EQ(c.errors, errors);
    EXPECT_EQ(c.errors.empty(), Network("NET1") != nullptr);
}

// The address goes up to 31, the last subscriber from 1 to 31 and not below the address, the
// speaking time from 4 to 110. AddressAbove also has its subscriber below the address, 31 against
// 32, yet expects one message: the first failing check ends the apply.
INSTANTIATE_TEST_SUITE_P(
    Edges, StationChecks,
    testing::Values(StationCheck{"SubscriberAtTheAddress", "31", "31", "4", {}},
                    StationCheck{"AddressAbove", "32", "31", "4", {"\"M10264\""}},
                    StationCheck{"SubscriberBelowTheAddress", "10", "5", "4", {"\"M10256\""}},
                    StationCheck{"SubscriberAbove", "0", "32", "4", {"\"M10252\""}},
                    StationCheck{"SubscriberZero", "0", "0", "4", {"\"M10252\""}},
                    StationCheck{"SpeakingTimeBelow", "0", "31", "3", {"\"M10254\""}},
                    StationCheck{"SpeakingTimeAbove", "0", "31", "111", {"\"M10254\""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Neighbour {
    const char* name;
    uint16_t address;
    uint16_t type;
    uint16_t isVirtual;
    const char* typedAddress;
    const char* typedLast;
    Lines errors;
    const char* corrected; // the field the check corrects, "" none
    const char* shown;
};

void PrintTo(const Neighbour& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "type", c.type, "isVirtual",
                        c.isVirtual, "typedAddress", c.typedAddress, "typedLast", c.typedLast,
                        "errors", c.errors, "corrected", c.corrected, "shown", c.shown);
}

class StationOverEquipment : public StationForm, public testing::WithParamInterface<Neighbour> {};

// The network is stored with address 2, and the row's equipment stands in the way of what is
// typed. A refused modify still corrects the field in the dialog and gives it the focus, but
// leaves the network's word alone.
TEST_P(StationOverEquipment, TheModifyChecksAndCorrections) {
    const Neighbour& c = GetParam();
    Eres* net = AddStation();
    AddEquipment(net, "EQT1", c.address, c.type, c.isVirtual);
    SelectNetwork(net);
    Lines errors;
    std::string shown;
    // True from the start, so that rows which correct no field pass the focus check.
    bool focused = true;
    qxuiu::testing::expect("302D", [&](User& u) {
        EXPECT_TRUE(u.type("adr_pc_res", c.typedAddress));
        EXPECT_TRUE(u.type("der_abonne", c.typedLast));
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kStationApply));
        errors = Errors();
        if (c.corrected[0] != '\0') {
            shown = u.text(c.corrected);
            focused = u.focused(c.corrected);
        }
        u.Box().EndDlg(0);
    });
    // The result is 1 even where the apply was refused and the dialog was ended with 0, so it
    // cannot tell whether the modify was stored.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(c.errors, errors);
    EXPECT_EQ(c.shown, shown);
    EXPECT_TRUE(focused);
    // The mask keeps the address bits: 5 when stored, 2 when refused. It is 2 in the last row too,
    // where the subscriber is corrected to 25 but no second apply follows.
    EXPECT_EQ(c.errors.empty() ? 5 : 2, net->specifiq & 0x1F);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, StationOverEquipment,
    testing::Values(
        // The computer's own station and a virtual equipment may share the address.
        Neighbour{"OwnStationAtTheAddress", 5, 3, 0, "5", "31", {}, "", ""},
        Neighbour{"VirtualAtTheAddress", 5, 1, 1, "5", "31", {}, "", ""},
        // Another equipment's address: back to the stored address.
        Neighbour{"EquipmentAtTheAddress", 5, 1, 0, "5", "31", {"\"M10260\""}, "adr_pc_res", "2"},
        // An equipment above the last subscriber: the subscriber takes its address.
        Neighbour{
            "EquipmentAboveTheLast", 25, 1, 0, "5", "20", {"\"M10258\""}, "der_abonne", "25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationForm, AModifyMovesTheOwnStationOnlyWhenItStores) {
    Eres* net = AddStation();
    Eeqt* other = AddEquipment(net, "EQT1", 9, 1);
    // PC and PC2 both have type 3 and the station's address 2; the order of linking decides which
    // is the first, so PC must be added before PC2.
    Eeqt* own = AddEquipment(net, "PC", 2, 3);
    Eeqt* second = AddEquipment(net, "PC2", 2, 3);
    // Refused: nothing moves.
    SelectNetwork(net);
    qxuiu::testing::expect("302D", [](User& u) {
        EXPECT_TRUE(u.type("adr_pc_res", "6"));
        // 200 is above the limit of 110 while address 6 is acceptable, so the refusal comes from
        // the time and the equipment must still not follow the address.
        EXPECT_TRUE(u.type("tps_parole_pc", "200"));
        EXPECT_TRUE(u.press(kStationApply));
        u.Box().EndDlg(0);
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(2, own->adresse);
    // Stored: the first equipment of type 3 takes the station address.
    qxuiu::testing::expect("302D", [](User& u) {
        EXPECT_TRUE(u.type("adr_pc_res", "6"));
        EXPECT_TRUE(u.press(kStationApply));
        EXPECT_TRUE(u.press(kStationClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(6, own->adresse);
    EXPECT_EQ(2, second->adresse);
    EXPECT_EQ(9, other->adresse);
    // A later run that applies nothing moves nothing, though the form's last
    // result was 1.
    own->adresse = 2;
    // No field is typed, so the apply has nothing to store. The network's word holds address 6 by
    // now and the equipment was put back to 2, so a wrong move would show as 6.
    qxuiu::testing::expect("302D", [](User& u) {
        EXPECT_TRUE(u.press(kStationApply));
        EXPECT_TRUE(u.press(kStationClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(2, own->adresse);
}

TEST_F(StationForm, TheRunGivesOneEvenAfterADelete) {
    Eres* net = AddStation();
    SelectNetwork(net);
    qxuiu::testing::expect("302D", [](User& u) {
        // The answer is queued before the press because the delete asks for it while the press is
        // handled. No close follows, as the delete ends the dialog.
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kStationDelete));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(nullptr, Network("NET1"));
}

// FRES1.

class TurnaroundForm : public StationFormTest {
protected:
    void SetUp() override {
        StationFormTest::SetUp();
        MakeEnvironment(TurnaroundCard());
    }
};

TEST_F(TurnaroundForm, ShowsTheTurnaroundByProtocolAndNeverTheBoardTexts) {
    // This value is shown as C800. The port has no value in the environment and falls back to 330;
    // the checks after the loop make sure that this text is not written to boardParam[3].
    env->boardParam[2] = 0xC800;
    for (const char* protocol : {"TOURNE", "AUTRE"}) {
        const bool turnaround = std::string(protocol) == "TOURNE";
        ChooseProtocol(protocol);
        qxuiu::testing::expect("302A", [&](User& u) {
            for (const char* f : {"depmin", "depsec", "depms"})
                EXPECT_EQ(turnaround, u.visible(f)) << protocol << " " << f;
            EXPECT_FALSE(u.visible("adrpram"));
            EXPECT_FALSE(u.visible("port_io"));
            // From the environment, or the usual board's.
            EXPECT_EQ("C800", u.text("adrpram"));
            EXPECT_EQ("330", u.text("port_io"));
            EXPECT_TRUE(u.type("idnomres", protocol));
            EXPECT_TRUE(u.press(kBoardApply));
            EXPECT_TRUE(u.press(kBoardClose));
        });
        EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
        context->cfgcom->curNet = nullptr;
    }
    EXPECT_EQ(0xC800, env->boardParam[2]);
    EXPECT_EQ(0, env->boardParam[3]);
}

// ticks is the expected turnaround in steps of 50 ms, 20 to the second; it is not read for a
// refused row.
struct Turnaround {
    const char* name;
    const char* min;
    const char* sec;
    const char* ms;
    Lines errors;
    uint16_t ticks;
};

void PrintTo(const Turnaround& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "min", c.min, "sec", c.sec, "ms", c.ms, "errors",
                        c.errors, "ticks", c.ticks);
}

class TurnaroundTimes : public TurnaroundForm, public testing::WithParamInterface<Turnaround> {};

TEST_P(TurnaroundTimes, AreNoTimeOut) {
    const Turnaround& c = GetParam();
    ChooseProtocol("TOURNE");
    Lines errors;
    std::vector<std::string> after;
    bool focused = false;
    qxuiu::testing::expect("302A", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type("depmin", c.min));
        EXPECT_TRUE(u.type("depsec", c.sec));
        EXPECT_TRUE(u.type("depms", c.ms));
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kBoardApply));
        errors = Errors();
        after = {u.text("depmin"), u.text("depsec"), u.text("depms")};
        focused = u.focused("depmin");
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_EQ(c.errors, errors);
    Eres* net = Network("NET1");
    if (!c.errors.empty()) {
        EXPECT_EQ(nullptr, net);
        // A new network's turnaround goes back to zero.
        EXPECT_EQ((std::vector<std::string>{"0", "0", "0"}), after);
        EXPECT_TRUE(focused);
        return;
    }
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(c.ticks, net->specifiq);
    EXPECT_EQ(c.ticks, LineRoundTrip(*net).specifiq);
    // Here the baud rate is cleared with the rest, where the station form keeps it.
    EXPECT_EQ(0, net->idvitesse + net->idbitdon + net->idbitstop + net->idparite);
    // Protocol 22 has a built-in line as the reader reads it: the form leaves
    // it on, so that what it stores is what the next load reads.
    EXPECT_EQ(0, net->par_niv2);
    EXPECT_EQ(1u, net->netOptions[0]);
    EXPECT_EQ(net->netOptions[0], LineRoundTrip(*net).netOptions[0]);
}

// The longest time is 54 * 60 + 36 = 3276 s, or 65520 ticks, and 750 ms add 15: 65535, the top of
// a 16-bit word. With 800 ms the 16 added ticks make 65536, which no longer fits and is refused.
INSTANTIATE_TEST_SUITE_P(Edges, TurnaroundTimes,
                         testing::Values(Turnaround{"Zero", "0", "0", "0", {}, 0},
                                         Turnaround{"TwoSeconds", "0", "2", "0", {}, 40},
                                         Turnaround{"Longest", "54", "36", "750", {}, 65535},
                                         Turnaround{
                                             "TooLong", "54", "36", "800", {"\"M10336\""}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// With AUTRE the turnaround fields are hidden, and the store must not write their value over
// specifiq. The comment is typed so that the apply has a change to store; without one this form
// gives 0.
TEST_F(TurnaroundForm, OtherProtocolsKeepTheLevelParameterSpecifiq) {
    Eres* net = AddNetwork("NET1", "AUTRE", 9);
    net->specifiq = 77;
    SelectNetwork(net);
    qxuiu::testing::expect("302A", [](User& u) {
        EXPECT_TRUE(u.type("Network_Comment", "x"));
        EXPECT_TRUE(u.press(kBoardApply));
        EXPECT_TRUE(u.press(kBoardClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(77, net->specifiq);
}

TEST_F(TurnaroundForm, AModifySetsTheFramePeriodOnlyWhenItStores) {
    Eres* net = AddNetwork("NET1", "TOURNE", 9);
    net->specifiq = 40;
    Eeqt* eqt = AddEquipment(net, "EQT1", 1, 1);
    // Frames start at 20 ticks. The modify sets the first frame whose niv2_5 is not 0, so T1 in
    // front of it and T3 behind it must keep their 20.
    Etrame* plain = AddFrame(eqt, "T1", 0);
    Etrame* first = AddFrame(eqt, "T2", 1);
    Etrame* second = AddFrame(eqt, "T3", 1);
    SelectNetwork(net);
    // Refused: no period changes.
    qxuiu::testing::expect("302A", [](User& u) {
        EXPECT_EQ("2", u.text("depsec"));
        EXPECT_TRUE(u.type("depmin", "54"));
        EXPECT_TRUE(u.type("depsec", "36"));
        EXPECT_TRUE(u.type("depms", "800"));
        EXPECT_TRUE(u.press(kBoardApply));
        // Back to the stored turnaround.
        EXPECT_EQ("0", u.text("depmin"));
        EXPECT_EQ("2", u.text("depsec"));
        u.Box().EndDlg(0);
    });
    // This form gives 0 after a refusal, where the station form gives 1 in the same case.
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(20, first->periodTicks);
    qxuiu::testing::expect("302A", [](User& u) {
        EXPECT_TRUE(u.type("depsec", "3"));
        EXPECT_TRUE(u.press(kBoardApply));
        EXPECT_TRUE(u.press(kBoardClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(60, net->specifiq);
    EXPECT_EQ(20, plain->periodTicks);
    EXPECT_EQ(60, first->periodTicks);
    EXPECT_EQ(20, second->periodTicks);
    // A later run that stores nothing sets nothing, though the last result was 1.
    first->periodTicks = 20;
    // Nothing is typed, so nothing is stored. The network still holds 60, so a period set without
    // a store would show as 60 and not 20.
    qxuiu::testing::expect("302A", [](User& u) {
        EXPECT_TRUE(u.press(kBoardApply));
        EXPECT_TRUE(u.press(kBoardClose));
    });
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(20, first->periodTicks);
}

} // namespace
} // namespace networkforms
