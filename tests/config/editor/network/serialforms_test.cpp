// The serial forms beside the default one: the free protocol number of a
// protocol-13 network with its built-in line and specific attributes, kept
// through a save and reload, and reached through every path that finds a
// network's form; the two address words of protocol 288.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editor/network/fresserial.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/stationfixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B302J's, B302K's and B302D's buttons.
constexpr int kFreeParams = 142, kFreeNext = 144, kFreeApply = 146, kFreeClose = 147;
// The same number means different buttons in different dialogs: 146 is Apply in 302J but Close in
// 302K, and 142 opens the parameters in one and goes back in the other. Use each set with its own
// dialog.
constexpr int kUteApply = 145, kUteClose = 146, kUtePrevious = 142;
constexpr int kStationNext = 134;

class SerialForms : public StationFormTest {
protected:
    void SetUp() override {
        StationFormTest::SetUp();
        MakeEnvironment(StationCard());
    }
};

struct ProtocolNumber {
    const char* name;
    // Kept as text because it is typed into the field, which lets a row hold a number too large
    // for 16 bits.
    const char* typed;
    bool accepted;
};

void PrintTo(const ProtocolNumber& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typed", c.typed, "accepted", c.accepted);
}

class FreeProtocol : public SerialForms, public testing::WithParamInterface<ProtocolNumber> {};

TEST_P(FreeProtocol, IsThirteenOrTenThousandToNineteenThousandNineHundredNinetyNine) {
    const ProtocolNumber& c = GetParam();
    ChooseProtocol("LIBRE");
    Lines boxes;
    bool focused = false;
    qxuiu::testing::expect("302J", [&](User& u) {
        EXPECT_EQ("13", u.text("noprotoc"));
        EXPECT_FALSE(u.checked("usebuiltinserial"));
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type("noprotoc", c.typed));
        // Cleared after the typing, so that the boxes read below come from Apply alone.
        journal::testing::Clear();
        // True for refused numbers as well: it shows that the button was pressed, not that the
        // network was accepted.
        EXPECT_TRUE(u.press(kFreeApply));
        boxes = Boxes();
        // Focus can be read only while the dialog is open, so it is saved here and compared after
        // OpenLevelForm has returned.
        focused = u.focused("noprotoc");
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    Eres* net = Network("NET1");
    if (!c.accepted) {
        EXPECT_EQ(Lines{"pb \"M7060\" \"M10730//M10732\""}, boxes);
        EXPECT_TRUE(focused);
        // A refused number must leave no network behind, even though the name typed was valid.
        EXPECT_EQ(nullptr, net);
        return;
    }
    ASSERT_NE(nullptr, net);
    // The typed number goes to origProtocol while protocol stays 13, the value by which the form
    // is found. Typing 10000 gives 13 and 10000.
    EXPECT_EQ(13, net->protocol);
    EXPECT_EQ(std::stoi(c.typed), net->origProtocol);
}

// Both sides of each limit are tried: 9999 and 10000, 19999 and 20000. 75536 is 65536 + 10000, so
// a check made after cutting the number to 16 bits would accept it.
INSTANTIATE_TEST_SUITE_P(Edges, FreeProtocol,
                         testing::Values(ProtocolNumber{"Thirteen", "13", true},
                                         ProtocolNumber{"FirstFree", "10000", true},
                                         ProtocolNumber{"LastFree", "19999", true},
                                         ProtocolNumber{"BelowTheFree", "9999", false},
                                         ProtocolNumber{"AboveTheFree", "20000", false},
                                         // Its low 16 bits would be 10000.
                                         ProtocolNumber{"AboveAWord", "75536", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialForms, AFreeProtocolNetworkKeepsItsNumberLineAndAttributesThroughASave) {
    ChooseProtocol("LIBRE");
    qxuiu::testing::expect("302J", [](User& u) {
        EXPECT_TRUE(u.visible("Spec_Att"));
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type("noprotoc", "12345"));
        EXPECT_TRUE(u.tick("usebuiltinserial"));
        EXPECT_TRUE(u.type("Spec_Att", "A#B"));
        EXPECT_TRUE(u.press(kFreeApply));
        EXPECT_TRUE(u.press(kFreeClose));
    });
    journal::testing::Clear();
    // The result is 1 because Apply was pressed before Close; a dialog closed without Apply gives
    // 0.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    // The manager is told 13, not the 12345 typed.
    EXPECT_EQ(Lines{"RES,1.NET1,13\\r\\n"}, journal::testing::Texts("manager"));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(13, net->protocol);
    EXPECT_EQ(12345, net->origProtocol);
    // The built-in line is held in two fields with opposite values: ticked gives par_niv2 0 and
    // netOptions[0] 1, unticked gives 1 and 0. Both have to change together.
    EXPECT_EQ(0, net->par_niv2);
    EXPECT_EQ(1u, net->netOptions[0]);
    EXPECT_STREQ("A#B", net->textParam);
    char line[1024];
    ASSERT_TRUE(FormatNetworkLine(*net, 1, line, sizeof line));
    Eres read;
    // Reading takes two steps on the same record, the identity first and then the rest of the
    // line. The record starts fresh, so the values checked below can come only from the text.
    ReadNetworkIdentity(line, read);
    ParseNetworkLine(line, read);
    EXPECT_EQ(13, read.protocol) << line;
    EXPECT_EQ(12345, read.origProtocol) << line;
    EXPECT_STREQ("A#B", read.textParam) << line;
    EXPECT_EQ(1u, read.netOptions[0]) << line;
    // Modified, the form shows them again; the line's built-in port goes off.
    SelectNetwork(net);
    qxuiu::testing::expect("302J", [](User& u) {
        EXPECT_EQ("12345", u.text("noprotoc"));
        EXPECT_TRUE(u.checked("usebuiltinserial"));
        EXPECT_EQ("A#B", u.text("Spec_Att"));
        EXPECT_TRUE(u.untick("usebuiltinserial"));
        EXPECT_TRUE(u.press(kFreeApply));
        EXPECT_TRUE(u.press(kFreeClose));
    });
    // With 1 as third argument the form opens on the selected network, where 0 starts a new one.
    // The change is made in place, so net stays usable afterwards.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, CurrentNetworkKey()));
    EXPECT_EQ(1, net->par_niv2);
    EXPECT_EQ(0u, net->netOptions[0]);
    EXPECT_EQ(13, net->protocol);
}

TEST_F(SerialForms, ASeparatorInTheAttributesIsRefused) {
    ChooseProtocol("LIBRE");
    Lines errors;
    qxuiu::testing::expect("302J", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        // The comma is what is refused; the "A#B" of the test above is accepted.
        EXPECT_TRUE(u.type("Spec_Att", "A,B"));
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kFreeApply));
        errors = Errors();
        // The focus goes back to the field at fault, and this must be checked before EndDlg closes
        // the dialog.
        EXPECT_TRUE(u.focused("Spec_Att"));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_EQ(Lines{"\"M90100\""}, errors);
    EXPECT_EQ(nullptr, Network("NET1"));
}

TEST_F(SerialForms, AFreeProtocolNetworkReachesItsFormOnEveryPath) {
    Eres* station = AddNetwork("NET1", "STATION", 9);
    // 30 << 11 is 61440, so the word is 61442: 2 in the low bits and 30 in the five bits from bit
    // 11 up, which just fills 16 bits.
    station->specifiq = 2 | (30 << 11);
    station->paraspe = 4;
    Eres* free = AddNetwork("NET2", "LIBRE", 10);
    free->origProtocol = 15000;
    Eres* ute = AddNetwork("NET3", "UTE", 11);
    ute->niv2_1 = ute->niv2_2 = 1;
    // Through OpenLevelForm with the key of the network selected.
    SelectNetwork(free);
    // The key is 13 although origProtocol is 15000. A lookup by the free number would miss the
    // form.
    ASSERT_EQ(13, CurrentNetworkKey());
    EXPECT_STREQ("FRES12", GetResForm(CurrentNetworkKey())->ClassName());
    // Next from another form's dialog opens its dialog; next and previous
    // from it go on; its level parameters and its apply reach it.
    SelectNetwork(station);
    // All scripts are queued before the one OpenLevelForm call, in the order in which the dialogs
    // open: 302D, 302J, 302K, 302J again, then 310. Moving one of them would set a script against
    // the wrong dialog.
    qxuiu::testing::expect("302D", [](User& u) { EXPECT_TRUE(u.press(kStationNext)); });
    qxuiu::testing::expect("302J", [](User& u) {
        EXPECT_EQ("NET2", u.text("idnomres"));
        EXPECT_EQ("15000", u.text("noprotoc"));
        EXPECT_TRUE(u.press(kFreeNext));
    });
    qxuiu::testing::expect("302K", [](User& u) {
        EXPECT_EQ("NET3", u.text("idnomres"));
        EXPECT_TRUE(u.press(kUtePrevious));
    });
    qxuiu::testing::expect("302J", [](User& u) {
        EXPECT_EQ("NET2", u.text("idnomres"));
        // Opens dialog 310, whose script is queued last; the steps after this one go on in 302J.
        EXPECT_TRUE(u.press(kFreeParams));
        EXPECT_TRUE(u.type("noprotoc", "16000"));
        EXPECT_TRUE(u.press(kFreeApply));
        EXPECT_TRUE(u.press(kFreeClose));
    });
    qxuiu::testing::expect("310", [](User& u) {
        // Compares the first four characters alone, which are enough to tell NET2 from its
        // neighbours NET1 and NET3.
        EXPECT_EQ("NET2", std::string(CurParamRecord->objectName).substr(0, 4));
        EXPECT_TRUE(u.type("niv2_3", "7"));
        EXPECT_TRUE(u.enter());
    });
    OpenLevelForm(1, &parent, 1, CurrentNetworkKey());
    // Number and level parameter come from two dialogs but must end up in the same network, with
    // protocol still 13.
    EXPECT_EQ(16000, free->origProtocol);
    EXPECT_EQ(7, free->niv2_3);
    EXPECT_EQ(13, free->protocol);
}

TEST_F(SerialForms, TheAddressWordsDefaultToOneAndRoundTrip) {
    ChooseProtocol("UTE");
    qxuiu::testing::expect("302K", [](User& u) {
        EXPECT_EQ("1", u.text("ute_adr_pc"));
        EXPECT_EQ("1", u.text("ute_nb_adr"));
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        // The largest 16-bit value; held as a signed word it would come back as -1 and fail the
        // comparisons below.
        EXPECT_TRUE(u.type("ute_adr_pc", "65535"));
        EXPECT_TRUE(u.type("ute_nb_adr", "12"));
        EXPECT_TRUE(u.press(kUteApply));
        EXPECT_TRUE(u.press(kUteClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(65535, net->niv2_1);
    EXPECT_EQ(12, net->niv2_2);
    // Writes the network as a line and reads it back, so both words are checked in the saved form
    // too.
    Eres& read = LineRoundTrip(*net);
    EXPECT_EQ(65535, read.niv2_1);
    EXPECT_EQ(12, read.niv2_2);
    SelectNetwork(net);
    qxuiu::testing::expect("302K", [](User& u) {
        EXPECT_EQ("65535", u.text("ute_adr_pc"));
        EXPECT_EQ("12", u.text("ute_nb_adr"));
        EXPECT_TRUE(u.press(kUteClose));
    });
    // Looking at the values and closing without Apply gives 0, which tells the caller that nothing
    // was changed.
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
}

TEST_F(SerialForms, AnAddressWordAboveSixteenBitsIsRefused) {
    // One field is exceeded per pass while the other keeps its default of 1, so each is shown to
    // have its own check.
    for (const char* field : {"ute_adr_pc", "ute_nb_adr"}) {
        ChooseProtocol("UTE");
        Lines errors;
        qxuiu::testing::expect("302K", [&](User& u) {
            EXPECT_TRUE(u.type("idnomres", "NET1"));
            // One above the largest word; its low 16 bits are 0, so a cut value would be stored
            // without notice.
            EXPECT_TRUE(u.type(field, "65536"));
            journal::testing::Clear();
            EXPECT_TRUE(u.press(kUteApply));
            errors = Errors();
            EXPECT_TRUE(u.focused(field));
            u.Box().EndDlg(0);
        });
        OpenLevelForm(1, &parent, 0, ProtocolKey());
        EXPECT_EQ(Lines{"\"M90700\""}, errors) << field;
        // Also lets the second pass use the name NET1 again, since the first has created nothing.
        EXPECT_EQ(nullptr, Network("NET1"));
    }
}

} // namespace
} // namespace networkforms
