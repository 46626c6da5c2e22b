// A network from its dialog to the communication manager: the network forms
// run through the registry, their dialogs driven by the scripted user, and
// the journal of what went out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/views/network/resdialogs.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B302's buttons.
constexpr int kParams = 139, kNext = 141, kDelete = 142, kApply = 143, kClose = 144;
// B302B's.
constexpr int kShortApply = 120, kShortClose = 121;
// B310's.
constexpr int kHex = 124, kStart = 125, kStop = 126;

// Each test keeps one order: build the environment, queue the dialog scripts with expect, clear
// the journal, run OpenLevelForm, then check the journal and the network tree. The scripts only
// run inside OpenLevelForm, so a check placed in a lambda sees the state in the middle of the
// dialog, and one placed after the call sees the final state.
class NetworkEndToEnd : public ResFormTest {
protected:
    Lines Channel(const char* channel) { return journal::testing::Texts(channel); }
    // Drops the entries that record a dialog run and keeps the message boxes. rfind with position
    // 0 can only match at the start, so it works as a prefix test: "modal ..." goes, while a text
    // with "modal " further in stays.
    Lines Shown() {
        Lines shown;
        for (const std::string& b : Channel("box"))
            if (b.rfind("modal ", 0) != 0)
                shown.push_back(b);
        return shown;
    }
    // Looks the network up by its path under card 1, so "NET1" becomes "1.NET1". The result is
    // null when the cast fails or nothing is found, hence the ASSERT_NE before a test reads its
    // fields.
    Eres* Network(const char* name) {
        return dynamic_cast<Eres*>(context->arbre->arbre.Get((std::string("1.") + name).c_str()));
    }
};

TEST_F(NetworkEndToEnd, ANewNetworkIsDeclaredWithItsSystemVariablesAndConfirmed) {
    MakeEnvironment(kSerialCard);
    ChooseProtocol("JBUS");
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_EQ((Lines{"RS232", "RS485", "PAIRE"}), u.entries("idport"));
        EXPECT_EQ("RS232", u.text("idport"));
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    // Cleared after the setup, so that entries journalled while the environment was built cannot
    // upset the exact comparisons below.
    journal::testing::Clear();
    // The third argument is 0 here, with a protocol chosen, and 1 in the tests that select an
    // existing network first. The result is 1 when something was stored, 0 when nothing was, and 2
    // after a delete.
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    // The doubled backslashes mean the journal holds the line ending as visible characters, not as
    // control characters. The number after the name is the protocol, the same 210 checked on the
    // network below.
    EXPECT_EQ(Lines{"RES,1.NET1,210\\r\\n"}, Channel("manager"));
    EXPECT_EQ(Lines{"announce 1 0 1.NET1"}, Channel("eqtintf"));
    Lines vars = Channel("sysvar");
    ASSERT_EQ(3u, vars.size());
    // Finding the text at index 0 makes this a prefix check; the rest of the declaration is left
    // free, and the other two variables are only counted.
    EXPECT_EQ(0u, vars[0].find("digital \"@System.NET1\""));
    EXPECT_EQ((Lines{"ok \"M7066\" \"Reseau NET1 cree\""}), Shown());
    EXPECT_EQ(1, context->modified);
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(210, net->protocol);
    EXPECT_STREQ("RS232", net->protName.text);
    // The type's number follows the order of the port list: RS232 gives 1 here, and RS485 gives 2
    // in the New button's test.
    EXPECT_EQ(1, net->protClass);
    EXPECT_EQ(9, net->idvitesse);
    EXPECT_EQ(8, net->idbitdon);
    EXPECT_EQ(1, net->idbitstop);
    EXPECT_EQ(1, net->idparite);
    EXPECT_EQ(1200, net->timeoutTicks);
    EXPECT_EQ(1, net->activeres);
    EXPECT_EQ(1, net->hasStateVar);
}

// A new network's name of blanks, or with a blank at an end, is refused and
// nothing reaches the manager.
struct BlankNameCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    const char* typed;
    const char* refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BlankNameCase& c, std::ostream* os) {
    *os << c.name;
}

class BlankNetworkName : public NetworkEndToEnd,
                         public ::testing::WithParamInterface<BlankNameCase> {};

TEST_P(BlankNetworkName, IsRefusedAndNothingIsCreated) {
    const BlankNameCase& c = GetParam();
    MakeEnvironment(kSerialCard);
    // With NET1 already present, the case typed as "NET1  " gets the same message as " net2",
    // which resembles no existing name: the refusal is about the blank, not about a duplicate.
    AddNetwork("NET1", "JBUS", 9);
    ChooseProtocol("JBUS");
    qxuiu::testing::expect("302", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", c.typed));
        EXPECT_TRUE(u.press(kApply));
        // Read inside the script, while the dialog is still open, to show that the refusal comes
        // from the press on apply and that the focus goes back to the name.
        EXPECT_EQ((Lines{std::string("pb \"M7060\" \"") + c.refusal + "\""}), Shown());
        EXPECT_TRUE(u.focused("idnomres"));
        // Ends the dialog directly. Closing it with unsaved text could raise a question, which
        // would need a queued answer.
        u.Box().EndDlg(0);
    });
    journal::testing::Clear();
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_EQ(Lines{}, Channel("manager"));
    // The one child is the NET1 added above; a network created by mistake would make it two.
    EXPECT_EQ(1, env->GetChildren().GetNb());
}

INSTANTIATE_TEST_SUITE_P(
    Networks, BlankNetworkName,
    ::testing::Values(BlankNameCase{"ThreeBlanks", "   ", "M10270"},
                      BlankNameCase{"TrailingBlanksBesideTheName", "NET1  ", "M93400"},
                      BlankNameCase{"LeadingBlank", " net2", "M93400"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkEndToEnd, AModifyWithoutAChangeSendsAndShowsNothing) {
    MakeEnvironment(kSerialCard);
    SelectNetwork(AddNetwork("NET1", "JBUS", 9));
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_EQ("NET1", u.text("idnomres"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_TRUE(Channel("manager").empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(0, context->modified);
}

TEST_F(NetworkEndToEnd, AModifyWithAChangeStoresWithoutALine) {
    MakeEnvironment(kSerialCard);
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    SelectNetwork(net);
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_TRUE(u.type("Network_Comment", "ligne 2"));
        EXPECT_TRUE(u.type("tosec", "5"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_TRUE(Channel("manager").empty());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Reseau NET1 modifie\""}), Shown());
    EXPECT_STREQ("ligne 2", net->comment);
    // The timeout is kept in ticks, 20 to the second: 5 seconds typed gives 5 x 20 = 100, and the
    // default of 1 minute gives 60 x 20 = 1200.
    EXPECT_EQ(100, net->timeoutTicks);
    EXPECT_EQ(1, context->modified);
}

TEST_F(NetworkEndToEnd, ADeleteAnsweredYesSendsItsLineAndTheRunReturnsTwo) {
    MakeEnvironment(kSerialCard);
    Eres* first = AddNetwork("NET1", "JBUS", 9);
    Eres* second = AddNetwork("NET2", "JBUS", 10);
    SelectNetwork(first);
    qxuiu::testing::expect("302", [&](User& u) {
        // The answer must be queued before the press, because the question is asked and answered
        // while the press is being handled.
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kDelete));
        // The next network is shown in the same dialog.
        EXPECT_EQ("NET2", u.text("idnomres"));
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(2, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(Lines{"DRES,1.NET1\\r\\n"}, Channel("manager"));
    EXPECT_EQ(nullptr, Network("NET1"));
    // Comparing pointers shows that NET2 is still the same object, not one rebuilt after the
    // delete.
    EXPECT_EQ(second, Network("NET2"));
    EXPECT_EQ(1, context->modified);
}

TEST_F(NetworkEndToEnd, EscapeAsksBeforeLosingChanges) {
    MakeEnvironment(kSerialCard);
    SelectNetwork(AddNetwork("NET1", "JBUS", 9));
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_TRUE(u.type("Network_Comment", "perdu"));
        qxuiu::testing::QueueAnswers({false});
        EXPECT_TRUE(u.close());
        // Answering no leaves the dialog open with its changes, so the second close asks again.
        EXPECT_TRUE(u.Box().Running());
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.close());
    });
    journal::testing::Clear();
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ((Lines{"okno \"M7124\" \"M7146//M7126\" no", "okno \"M7124\" \"M7146//M7126\" yes"}),
              Shown());
    EXPECT_TRUE(Channel("manager").empty());
}

TEST_F(NetworkEndToEnd, TheShortNetworkDialogCreatesANetworkToo) {
    MakeEnvironment(kNetworkCard);
    ChooseProtocol("ETHER");
    qxuiu::testing::expect("302B", [](User& u) {
        EXPECT_EQ("1", u.text("tomin"));
        EXPECT_TRUE(u.type("idnomres", "ETH1"));
        EXPECT_TRUE(u.press(kShortApply));
        EXPECT_TRUE(u.press(kShortClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(Lines{"RES,1.ETH1,263\\r\\n"}, Channel("manager"));
    EXPECT_EQ(Lines{"announce 1 0 1.ETH1"}, Channel("eqtintf"));
    EXPECT_EQ((Lines{"ok \"M7066\" \"Reseau ETH1 cree\""}), Shown());
    Eres* net = Network("ETH1");
    ASSERT_NE(nullptr, net);
    // No built-in line and no network type.
    EXPECT_EQ(1, net->par_niv2);
    EXPECT_EQ(0u, net->netOptions[0]);
    // 0xFFFF marks a network without a type, where the serial networks hold 1 or 2.
    EXPECT_EQ(0xFFFF, net->protClass);
    EXPECT_STREQ("", net->protName.text);
    EXPECT_EQ(1200, net->timeoutTicks);
}

TEST_F(NetworkEndToEnd, TheLevelParameterDialogStartsStopsAndSwitchesTheRadix) {
    MakeEnvironment(kSerialCard);
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    net->routage = 255;
    SelectNetwork(net);
    qxuiu::testing::expect("302", [](User& u) {
        // Each press runs a whole 310 dialog before returning, and the two scripts queued below
        // are used in order: the first leaves with Enter, the second by closing.
        EXPECT_TRUE(u.press(kParams));
        EXPECT_TRUE(u.press(kParams));
        // The edited level parameters count as a change.
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kClose));
    });
    qxuiu::testing::expect("310", [](User& u) {
        EXPECT_EQ("255", u.text("routage"));
        EXPECT_TRUE(u.focused("niv1_1"));
        EXPECT_TRUE(u.choose(kHex));
        // Switching the radix rewrites the text, not the value: 255 becomes ff, in lower case and
        // without a prefix.
        EXPECT_EQ("ff", u.text("routage"));
        EXPECT_TRUE(u.press(kStart));
        EXPECT_TRUE(u.press(kStop));
        EXPECT_TRUE(u.enter());
    });
    qxuiu::testing::expect("310", [](User& u) { EXPECT_TRUE(u.close()); });
    journal::testing::Clear();
    OpenLevelForm(1, &parent, 1, ProtocolKey());
    Lines manager = Channel("manager");
    // Start and stop send one line each. Both must name the network and must differ, but their
    // exact text is not fixed here.
    ASSERT_EQ(2u, manager.size());
    EXPECT_NE(std::string::npos, manager[0].find("1.NET1"));
    EXPECT_NE(std::string::npos, manager[1].find("1.NET1"));
    EXPECT_NE(manager[0], manager[1]);
    std::vector<qxuiu::testing::ModalRun> runs = qxuiu::testing::ModalRuns();
    // A run is recorded when it ends, so the two inner 310 dialogs come before the 302 that opened
    // them. Their results are 1 for Enter and 0 for a close.
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ("310", runs[0].name);
    EXPECT_EQ(1, runs[0].result);
    EXPECT_EQ("310", runs[1].name);
    EXPECT_EQ(0, runs[1].result);
    EXPECT_EQ(nullptr, CurParamRecord);
}

TEST_F(NetworkEndToEnd, ALevelParameterAloneIsAChangeAndIsStored) {
    MakeEnvironment(kSerialCard);
    Eres* net = AddNetwork("NET1", "JBUS", 9);
    net->routage = 7;
    SelectNetwork(net);
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_TRUE(u.press(kParams));
        // No field of the 302 dialog itself was touched, so apply has to notice the change made in
        // the 310 dialog.
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    qxuiu::testing::expect("310", [](User& u) {
        EXPECT_TRUE(u.type("niv2_1", "5"));
        EXPECT_TRUE(u.type("routage", ""));
        EXPECT_TRUE(u.enter());
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ((Lines{"ok \"M7066\" \"Reseau NET1 modifie\""}), Shown());
    EXPECT_TRUE(Channel("manager").empty());
    EXPECT_EQ(5, net->niv2_1);
    EXPECT_EQ(7, net->routage); // an empty text keeps the word
}

TEST_F(NetworkEndToEnd, NextShowsTheFollowingNetworkInPlace) {
    MakeEnvironment(kSerialCard);
    Eres* first = AddNetwork("NET1", "JBUS", 9);
    Eres* second = AddNetwork("NET2", "JBUS", 10);
    // Gives the second network a timeout unlike the first one's 2 seconds, so the fields show
    // which network is displayed: 1200 / 20 = 60 seconds, shown as 1 minute.
    second->timeoutTicks = 1200;
    SelectNetwork(first);
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_EQ("2", u.text("tosec"));
        EXPECT_TRUE(u.press(kNext));
        EXPECT_EQ("NET2", u.text("idnomres"));
        EXPECT_EQ("1", u.text("tomin"));
        EXPECT_EQ("RS485", u.text("idport"));
        // Each network offers its own type, not the other's.
        EXPECT_EQ((Lines{"RS485", "PAIRE"}), u.entries("idport"));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    // Moving on changes the current network even though the run returns 0 for nothing stored.
    EXPECT_EQ(second, context->cfgcom->curNet);
}

TEST_F(NetworkEndToEnd, NewStartsAFreshNetworkOfTheSameProtocol) {
    MakeEnvironment(kSerialCard);
    SelectNetwork(AddNetwork("NET1", "JBUS", 9));
    qxuiu::testing::expect("302", [](User& u) {
        // Button 145 empties the form for a new network, so the apply below creates NET2 although
        // the form was opened on NET1.
        EXPECT_TRUE(u.press(145));
        EXPECT_EQ("", u.text("idnomres"));
        EXPECT_EQ("", u.text("Network_Comment"));
        // The first type no other network uses.
        EXPECT_EQ("RS485", u.text("idport"));
        EXPECT_EQ("1", u.text("tomin"));
        EXPECT_TRUE(u.type("idnomres", "NET2"));
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(Lines{"RES,1.NET2,210\\r\\n"}, Channel("manager"));
    Eres* net = Network("NET2");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(2, net->protClass);
}

} // namespace
} // namespace networkforms
