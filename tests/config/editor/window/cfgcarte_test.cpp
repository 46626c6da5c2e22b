// The new-network dialog on a started library: the first network of an empty
// project, a network added to an environment, the refusals, and the change of
// card, each ending in the network form the chosen protocol opens.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "config/editor/window/cfgcarte.h"
#include "tests/case_names.h"
#include "tests/config/editor/window/mainwindow_fixture.h"

namespace windowforms {
namespace {

// B301A's buttons.
constexpr int kOk = 104;

// The handlers play the user while the box they are queued for is open. The form that follows the
// chooser opens inside the same Run call, so a test must queue its handler before calling Run. The
// order of queuing does not matter: "302" is often queued first although "301A" opens first,
// because each handler belongs to a box name.
class NewNetworkTest : public MainWindowTest {
protected:
    CFGCARTE& Chooser() { return *comContext->cfgcarte; }
    // Mode 0 adds a network to the environment, mode 1 changes the card and protocol of the main
    // window's curNet. The value returned is 1 when the network form was applied and 0 when the
    // chooser or the form was closed.
    int Run(int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect("301A", std::move(handler));
        return Chooser().Run(&parent, mode);
    }
    // Null until the environment numbered 1 exists. A rebuilt environment is a new object to fetch
    // again, so tests call this anew after each run instead of keeping the pointer.
    Eenv* Environment() { return Element<Eenv>("1"); }
    // The error boxes shown, by their texts.
    Lines Errors() {
        Lines errors;
        // rfind with position 0 is a prefix test, which skips confirmations and other boxes. The
        // text after the last space is kept with its quotes: pb "M10294" "M7400" gives "M7400",
        // quotes included.
        for (const std::string& b : Shown())
            if (b.rfind("pb ", 0) == 0)
                errors.push_back(b.substr(b.rfind(' ') + 1));
        return errors;
    }
    // Returns the list's own element, so a change made through the pointer is what the dialog then
    // reads. Null when no protocol has the name.
    Eprot* Protocol(const char* name) {
        for (EltList* e = comContext->protList->GetFirst(); e; e = comContext->protList->GetNext(e))
            if (std::strcmp(static_cast<Eprot*>(e)->protoName, name) == 0)
                return static_cast<Eprot*>(e);
        return nullptr;
    }
    // Builds the definition file again from the example's text with each
    // `from` line replaced by its `to`.
    void RebuildDefinitions(const std::vector<std::pair<std::string, std::string>>& edits) {
        std::ifstream in(std::string(QX_EXAMPLE_PROJECT) + "/conflyn.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::string defs = text.str();
        for (const auto& [from, to] : edits) {
            // The newline in the search makes `from` match only at the end of a line, so a value
            // cannot match as the start of a longer one. Only the first match is replaced, and
            // since from.size() leaves the newline out, the line break stays. An edit that matches
            // nothing fails the test instead of passing unnoticed.
            const size_t at = defs.find(from + "\n");
            ASSERT_NE(std::string::npos, at) << from;
            defs.replace(at, from.size(), to);
        }
        const std::string source = project.File("edited.txt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before BuildFile reads it.
        std::ofstream(source) << defs;
        std::string error;
        // The callers rebuild before Start, so that the library starts on the edited definitions.
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(defbuilder::BuildFile(source, project.File("CONFLYN.DAT"), error)) << error;
    }
    Ecarte* Card(const char* name) {
        for (EltList* e = comContext->cardList->GetFirst(); e; e = comContext->cardList->GetNext(e))
            if (std::strcmp(static_cast<Ecarte*>(e)->cardName, name) == 0)
                return static_cast<Ecarte*>(e);
        return nullptr;
    }
};

TEST_F(NewNetworkTest, TheFirstNetworkBuildsEnvironmentOneWithTheChosenCard) {
    // Set before Start; the 5 comes back as the environment's levelFlag below.
    kernel::testing::SetGblInt(166, 5);
    Start(false);
    EXPECT_EQ(nullptr, Environment());
    // The network form is filled in and ended with buttons 143 and 144, and Run then returns 1.
    // Tests that close the form instead get 0.
    qxuiu::testing::expect("302", [](User& form) {
        EXPECT_TRUE(form.type("idnomres", "NET1"));
        EXPECT_TRUE(form.type("tosec", "5"));
        EXPECT_TRUE(form.press(143));
        EXPECT_TRUE(form.press(144));
    });
    const int result = Run(0, [](User& u) {
        EXPECT_EQ((Lines{"Serie", "Ethernet", "Bus"}), u.entries("idcarte"));
        EXPECT_TRUE(u.enabled("idcarte"));
        // The protocols listed are those of the card selected when the dialog opens, here Serie;
        // another card brings another list.
        EXPECT_EQ((Lines{"JBUS", "MODBUS", "SERIE16", "UNITE"}), u.entries("idprot"));
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_TRUE(u.press(kOk));
    });
    EXPECT_EQ(1, result);
    Eenv* env = Environment();
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(5, env->levelFlag);
    // Serie has code 1, and record 1 of the definition file must have been copied whole into the
    // environment, as the comparison below checks.
    EXPECT_EQ(1, env->cardCode);
    EXPECT_EQ(0, env->boardParam[0]);
    EXPECT_STREQ("1", env->envName.text);
    DefinitionRecord card;
    ReadDefinitionRecord(1, card);
    EXPECT_EQ(0, std::memcmp(card.bytes, env->cardRecord.bytes, sizeof card.bytes));
    Eres* net = Element<Eres>("1.NET1");
    ASSERT_NE(nullptr, net);
    // 210 is the code of JBUS, the protocol picked in the chooser.
    EXPECT_EQ(210, net->protocol);
}

TEST_F(NewNetworkTest, WithNetworksTheCardStaysTheEnvironments) {
    Start(true);
    Eenv* env = Environment();
    qxuiu::testing::expect("302", [](User& form) { EXPECT_TRUE(form.close()); });
    EXPECT_EQ(0, Run(0, [](User& u) {
        // The environment already holds networks that depend on its card, so in mode 0 the card is
        // shown but cannot be changed, and the focus goes to the protocol list.
        EXPECT_FALSE(u.enabled("idcarte"));
        EXPECT_TRUE(u.focused("idprot"));
        EXPECT_EQ("Serie", u.entries("idcarte")[static_cast<size_t>(u.index("idcarte"))]);
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_TRUE(u.press(kOk));
    }));
    EXPECT_EQ(env, Environment());
    // The code 40 comes from the loaded project. Had the environment been built again for Serie,
    // it would be 1, as in the test of the first network.
    EXPECT_EQ(40, env->cardCode);
    // The form was closed without applying, so the project's three networks are not joined by a
    // fourth.
    EXPECT_EQ(3, env->GetChildren().GetNb());
}

TEST_F(NewNetworkTest, AnEnvironmentLeftWithoutNetworksIsBuiltAgainWithTheNextCard) {
    Start(false);
    // The form is abandoned, yet the environment was built when the chooser was accepted, before
    // the form opened. That leaves an environment with no network, the starting point of the
    // second run.
    qxuiu::testing::expect("302", [](User& form) { EXPECT_TRUE(form.close()); });
    EXPECT_EQ(0, Run(0, [](User& u) {
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_TRUE(u.press(kOk));
    }));
    ASSERT_NE(nullptr, Environment());
    EXPECT_EQ(0, Environment()->GetChildren().GetNb());
    qxuiu::testing::expect("302B", [](User& form) { EXPECT_TRUE(form.close()); });
    EXPECT_EQ(0, Run(0, [](User& u) {
        // With no network left to depend on it, the card can be chosen again even though the
        // environment exists.
        EXPECT_TRUE(u.enabled("idcarte"));
        EXPECT_TRUE(u.pick("idcarte", "Ethernet"));
        EXPECT_EQ((Lines{"ISOTCP", "PASSERELLE", "TCPIP"}), u.entries("idprot"));
        EXPECT_TRUE(u.pick("idprot", "TCPIP"));
        EXPECT_TRUE(u.press(kOk));
    }));
    ASSERT_NE(nullptr, Environment());
    EXPECT_EQ(2, Environment()->cardCode);
    // The root still has one child: the new environment took the place of the empty one instead of
    // being added beside it.
    EXPECT_EQ(1, comContext->arbre->arbre.GetRoot().GetNb());
}

// The highlighted protocol is the choice: OK and a double-click take it
// without a click on it first.
TEST_F(NewNetworkTest, TheHighlightedProtocolIsTakenByOkAndByADoubleClick) {
    Start(true);
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click" : "OK");
        std::string chosen;
        // Queued anew for each pass, since each pass opens the form once.
        qxuiu::testing::expect("302", [](User& form) { EXPECT_TRUE(form.close()); });
        Run(0, [&](User& u) {
            const int highlighted = u.index("idprot");
            ASSERT_LE(0, highlighted);
            // The name is read before the choice is made, because the list is gone once the dialog
            // has closed.
            chosen = u.entries("idprot")[static_cast<size_t>(highlighted)];
            if (doubleClick) {
                EXPECT_TRUE(u.open("idprot", highlighted));
            } else {
                EXPECT_TRUE(u.press(kOk));
            }
        });
        EXPECT_EQ(Lines{}, Errors());
        EXPECT_EQ("JBUS", chosen);
        // Checked inside the loop, so that a form left unopened by the OK pass is reported there
        // and not used up by the double-click pass.
        qxuiu::testing::VerifyScript();
    }
}

TEST_F(NewNetworkTest, NothingChosenShowsBothMessagesAndKeepsTheDialog) {
    Start(false);
    // Without cards there is nothing to select, and without a card no protocol is listed. Both
    // choices are therefore missing when OK is pressed, and each one has its message.
    comContext->cardList->Purge();
    EXPECT_EQ(0, Run(0, [&](User& u) {
        EXPECT_TRUE(u.press(kOk));
        EXPECT_TRUE(u.Box().Running());
        EXPECT_EQ((Lines{"\"M10196\"", "\"M10198\""}), Errors());
        EXPECT_TRUE(u.close());
    }));
    EXPECT_EQ(nullptr, Environment());
}

TEST_F(NewNetworkTest, ASecondRunIsRefusedAndEscapeOpensNoForm) {
    Start(true);
    EXPECT_EQ(0, Run(0, [&](User& u) {
        journal::testing::Clear();
        // Called directly and not through the helper, which would queue a second "301A" handler
        // that no box would use up: the refused run opens nothing.
        EXPECT_EQ(0, Chooser().Run(&parent, 0));
        EXPECT_EQ(Lines{"pb \"M10294\" \"M7400\""}, Shown());
        // A valid choice is made first, so that the close is shown to discard it. No "302" handler
        // is queued, and the count of modal runs below confirms that the chooser was the only box.
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_TRUE(u.close());
    }));
    EXPECT_EQ(0, qxuiu::testing::ModalRuns().back().result);
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
}

TEST_F(NewNetworkTest, AProtocolTheCardAllowsOnlyByItsLowBitsIsListedButRefused) {
    Start(true);
    // JBUS names card 1 only in its low 16 bits.
    Eprot* jbus = Protocol("JBUS");
    ASSERT_NE(nullptr, jbus);
    // 0x10001 is 65537: its low 16 bits are 1, so the list, which compares those bits, still shows
    // JBUS for card 1. The choice is checked against the full value, which differs from 1, and is
    // refused.
    for (uint32_t& id : jbus->cardIds)
        if (id == 1)
            id = 0x10001;
    EXPECT_EQ(0, Run(0, [&](User& u) {
        EXPECT_EQ("JBUS", u.entries("idprot")[0]);
        journal::testing::Clear();
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_EQ(Lines{"\"M10296\""}, Errors());
        // A double click applies nothing.
        journal::testing::Clear();
        // The double click neither shows the message again nor closes the dialog, whereas OK below
        // repeats the message.
        EXPECT_TRUE(u.open("idprot", "JBUS"));
        EXPECT_TRUE(u.Box().Running());
        EXPECT_TRUE(Errors().empty());
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kOk));
        EXPECT_TRUE(u.Box().Running());
        EXPECT_EQ(Lines{"\"M10296\""}, Errors());
        EXPECT_TRUE(u.close());
    }));
}

TEST_F(NewNetworkTest, CardIdAnyListsEveryProtocol) {
    Start(false);
    Ecarte* serie = Card("Serie");
    ASSERT_NE(nullptr, serie);
    // 65535 stands for any card. It is set before the run because the list is filled for the
    // preselected card, Serie, as the dialog opens.
    serie->cardId = 65535;
    EXPECT_EQ(0, Run(0, [&](User& u) {
        EXPECT_EQ(static_cast<size_t>(comContext->protList->GetNb()), u.entries("idprot").size());
        EXPECT_TRUE(u.close());
    }));
}

TEST_F(NewNetworkTest, ACardWhoseRecordsLieBeyondTheFileIsRefused) {
    Start(false);
    // The card's own record lies past the file's end: its ranges hold nothing.
    Card("Serie")->recIndex = 60000;
    EXPECT_EQ(0, Run(0, [&](User& u) {
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        // Cleared after the pick, so that the message found below can only come from OK.
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kOk));
        EXPECT_TRUE(u.Box().Running());
        EXPECT_EQ(Lines{"\"M90900\""}, Errors());
        EXPECT_TRUE(u.close());
    }));
    EXPECT_EQ(nullptr, Environment());
}

TEST_F(NewNetworkTest, AChangeOfCardCopiesTheRecordsAndOpensTheNetworkForm) {
    Start(true);
    Eres* jbus = Element<Eres>("1.JBUS1");
    // Mode 1 works on the main window's current network, so it must be set before the run.
    Window().curNet = jbus;
    qxuiu::testing::expect("302B", [](User& form) {
        EXPECT_EQ("JBUS1", form.text("idnomres"));
        EXPECT_TRUE(form.close());
    });
    EXPECT_EQ(0, Run(1, [&](User& u) {
        // Unlike mode 0, a change of card leaves the card list enabled although the environment
        // has networks. The protocol of the current network is preselected.
        EXPECT_TRUE(u.enabled("idcarte"));
        EXPECT_EQ("JBUS", u.entries("idprot")[static_cast<size_t>(u.index("idprot"))]);
        EXPECT_TRUE(u.pick("idcarte", "Ethernet"));
        EXPECT_TRUE(u.pick("idprot", "TCPIP"));
        EXPECT_TRUE(u.press(kOk));
    }));
    // The change was made before the form opened, so the configuration counts as modified even
    // though the form was closed and Run returned 0.
    EXPECT_EQ(1, comContext->modified);
    EXPECT_EQ(2, Environment()->cardCode);
    EXPECT_EQ(263, jbus->protocol);
    EXPECT_STREQ("TCPIP", jbus->protLabel.text);
    EXPECT_EQ(0, Environment()->boardParam[0]);
    // Card 2 has one network type: every network takes it.
    for (const char* name : {"1.JBUS1", "1.MODBUS1", "1.TCP1"}) {
        EXPECT_STREQ("ETH0", Element<Eres>(name)->protName.text) << name;
        EXPECT_EQ(10, Element<Eres>(name)->protClass) << name;
    }
}

TEST_F(NewNetworkTest, AChangeOfCardWithNoIndexChangedTouchesNothing) {
    Start(true);
    Eres* jbus = Element<Eres>("1.JBUS1");
    Window().curNet = jbus;
    // A copy, not a reference: it must keep the bytes from before the run for the comparison at
    // the end.
    const DefinitionRecord before = jbus->protRecord;
    qxuiu::testing::expect("302", [](User& form) { EXPECT_TRUE(form.close()); });
    EXPECT_EQ(0, Run(1, [&](User& u) {
        // The entry picked is the one already selected, and the card is left alone, so the dialog
        // has no new index to apply: nothing is copied and modified stays 0.
        EXPECT_TRUE(u.pick("idprot", "JBUS"));
        EXPECT_TRUE(u.press(kOk));
    }));
    EXPECT_EQ(0, comContext->modified);
    EXPECT_EQ(0, std::memcmp(before.bytes, jbus->protRecord.bytes, sizeof before.bytes));
    EXPECT_STREQ("RS232", jbus->protName.text);
}

// The first board's parameter word follows the protocol the first network is
// made with.
struct FirstBoardCase {
    const char* protocol;
    // The box that the protocol opens; the handler is queued under this name, so a wrong form
    // fails the case.
    const char* form;
    int boardParam;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter of
// a failing case.
void PrintTo(const FirstBoardCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "form", c.form, "boardParam", c.boardParam);
}

class FirstBoardTest : public NewNetworkTest,
                       public ::testing::WithParamInterface<FirstBoardCase> {};

TEST_P(FirstBoardTest, TakesTheBoardParameterOfTheProtocol) {
    // Puts a protocol of this name on the serial card in the place of SERIE16, so that it can be
    // picked without changing the card.
    RebuildDefinitions({{"defName = SERIE16", "defName = SINEC L1 SOFT"}});
    Start(false);
    const FirstBoardCase& c = GetParam();
    qxuiu::testing::expect(c.form, [](User& form) { EXPECT_TRUE(form.close()); });
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.pick("idprot", c.protocol));
        EXPECT_TRUE(u.press(kOk));
    });
    ASSERT_NE(nullptr, Environment());
    EXPECT_EQ(c.boardParam, Environment()->boardParam[0]);
}

// The name generator is needed because GoogleTest accepts only letters, digits and underscores in
// test names, and "SINEC L1 SOFT" has spaces.
INSTANTIATE_TEST_SUITE_P(Protocols, FirstBoardTest,
                         ::testing::Values(FirstBoardCase{"SINEC L1 SOFT", "302D", 1},
                                           FirstBoardCase{"JBUS", "302", 0}),
                         [](const auto& info) { return qxtest::CaseName(info.param.protocol); });

TEST_F(NewNetworkTest, ASecondDhKtNetworkIsRefused) {
    RebuildDefinitions({{"defName = UNITE", "defName = DH+_KT"}});
    Start(true);
    // The first one is made (B302E: apply 120, close 121).
    qxuiu::testing::expect("302E", [](User& form) {
        EXPECT_TRUE(form.type("idnomres", "DH1"));
        EXPECT_TRUE(form.press(120));
        EXPECT_TRUE(form.press(121));
    });
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.pick("idprot", "DH+_KT"));
        EXPECT_TRUE(u.press(kOk));
    });
    // An ASSERT, because the refusal that follows means something only if the first network
    // exists.
    ASSERT_NE(nullptr, Element<Eres>("1.DH1"));
    // The second is refused with its message, and no form opens.
    journal::testing::Clear();
    EXPECT_EQ(0, Run(0, [&](User& u) {
                  EXPECT_TRUE(u.pick("idprot", "DH+_KT"));
                  EXPECT_TRUE(u.press(kOk));
                  // One message in all for the pick and the OK together. The dialog stays open and
                  // has to be closed by hand.
                  EXPECT_EQ(Lines{"\"M10304\""}, Errors());
                  EXPECT_TRUE(u.close());
              }));
}

// A change of card sets the board parameter word from the new protocol's
// code: 1 for code 7, else 0.
TEST_F(NewNetworkTest, AChangeOfCardSetsTheBoardParameterFromProtocolCodeSeven) {
    // 218 is the code of UNITE. Giving it 7 lets an ordinary change of protocol on the same card
    // reach the case that sets the word to 1.
    RebuildDefinitions({{"protKeyWord0 = 218", "protKeyWord0 = 7"}});
    Start(true);
    Eres* jbus = Element<Eres>("1.JBUS1");
    Window().curNet = jbus;
    qxuiu::testing::expect("302", [](User& form) { EXPECT_TRUE(form.close()); });
    EXPECT_EQ(0, Run(1, [&](User& u) {
                  EXPECT_TRUE(u.pick("idprot", "UNITE"));
                  EXPECT_TRUE(u.press(kOk));
              }));
    EXPECT_EQ(7, jbus->protocol);
    EXPECT_EQ(1, Environment()->boardParam[0]);
}

TEST_F(NewNetworkTest, TheMainWindowsNewEntryRunsTheChooserBeforeTheForm) {
    Start(false);
    // Both handlers are queued inside the main window's own handler, before the entry is opened,
    // since the chooser and the form run one after the other within u.open.
    Open([&](User& u) {
        qxuiu::testing::expect("301A", [](User& chooser) {
            EXPECT_TRUE(chooser.pick("idprot", "JBUS"));
            // Enter does the work of the OK button here.
            EXPECT_TRUE(chooser.enter());
        });
        qxuiu::testing::expect("302", [](User& form) {
            EXPECT_TRUE(form.type("idnomres", "NET1"));
            EXPECT_TRUE(form.type("tosec", "5"));
            EXPECT_TRUE(form.press(143));
            EXPECT_TRUE(form.press(144));
        });
        EXPECT_TRUE(u.open("idres", 0));
        EXPECT_EQ((Lines{kNew, "NET1"}), u.entries("idres"));
        EXPECT_EQ("NET1.<Aucun>.<Aucun>", u.text(kPath));
        EXPECT_EQ(1, comContext->modified);
        // Closing a modified configuration asks for confirmation. Resetting the flag lets the
        // window close without a question.
        comContext->modified = 0;
        EXPECT_TRUE(u.close());
    });
}

} // namespace
} // namespace windowforms
