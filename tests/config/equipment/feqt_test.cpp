// The default equipment form on its dialog, found through the registry and
// driven by the scripted user.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/declarations/declarations.h"
#include "config/model/tree/elements.h"
#include "config/model/context/comwindow.h"
#include "config/views/equipment/eqtops.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"

namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B303's buttons.
constexpr int kParams = 144, kPrevious = 145, kNext = 146, kDelete = 147, kClose = 149;
// A protocol the default equipment form edits, and a record key that would
// give another form.
constexpr uint16_t kDefaultProtocol = 10;
constexpr uint16_t kOtherFormKey = 26;

// Each test starts from one environment ENV holding one network N1 with two equipments, E1 at
// address 3 and E2 at address 4, and with E1 selected. The tests change this state and then open
// the form with OpenLevelForm, which runs the scripted dialog before it returns.
class DefaultEquipmentForm : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        kernel::testing::Reset();
        // Set to 1 before each test so that the parameters button shows; the test that hides it
        // overrides the value after SetUp and before the dialog opens.
        kernel::testing::SetGblInt(14, 1);
        qxuiu::testing::ClearMessages();
        // Each message's text becomes its own number, 7114 giving "M7114", so the tests can
        // recognise a message inside a recorded box.
        for (int n : {7114, 7120, 7122, 7124, 7126, 7128, 7138, 7140, 7146})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        context = new ComContext;
        comContext = context;
        Arbre& tree = context->arbre->arbre;
        env = new Eenv;
        env->eaName = "ENV";
        // Parents are linked before their children: each later link goes into the GetChildren()
        // list of a node already in the tree.
        ASSERT_EQ(1, tree.LinkEltEnd(env, &tree.GetRoot()));
        net = new Eres;
        net->eaName = "N1";
        net->protocol = kDefaultProtocol;
        net->protRecord.SetWord(kProtKeyWordsOffset, kOtherFormKey);
        ASSERT_EQ(1, tree.LinkEltEnd(net, &env->GetChildren()));
        for (int i = 0; i < 2; ++i) {
            eqts[i] = new Eeqt;
            eqts[i]->eaName = ("E" + std::to_string(i + 1)).c_str();
            eqts[i]->adresse = static_cast<uint16_t>(3 + i);
            // A type of code 0 would take the network's station address.
            eqts[i]->eqtDefRecord.SetWord(kDefCodeOffset, 1);
            ASSERT_EQ(1, tree.LinkEltEnd(eqts[i], &net->GetChildren()));
        }
        std::strcpy(eqts[0]->comment, "premier");
        ComWindow* sel = context->cfgcom;
        // The selection points into the tree's own child lists, so a deletion in the tree shows
        // through eqtList without a refresh.
        sel->curEnv = env;
        sel->netList = &env->GetChildren();
        sel->curNet = net;
        sel->eqtList = &net->GetChildren();
        sel->curEqt = eqts[0];
    }
    void TearDown() override {
        // The global is cleared before the context it points to is deleted, so that it never
        // refers to a freed object.
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }
    // The "box" journal also records the dialogs themselves, on lines beginning with "modal ".
    // rfind with position 0 is a prefix test, so those are dropped and only the message boxes
    // remain, in journal order.
    Lines Questions() {
        Lines shown;
        for (const std::string& b : journal::testing::Texts("box"))
            if (b.rfind("modal ", 0) != 0)
                shown.push_back(b);
        return shown;
    }

    CWnd parent;
    ComContext* context = nullptr;
    Eenv* env = nullptr;
    Eres* net = nullptr;
    Eeqt* eqts[2] = {};
};

TEST_F(DefaultEquipmentForm, OpensAnEquipmentInModifyModeAndClosesWithoutAsking) {
    ASSERT_NE(nullptr, GetEqtForm(kDefaultProtocol));
    EXPECT_STREQ("FEQT", GetEqtForm(kDefaultProtocol)->ClassName());
    // The script has to be registered before OpenLevelForm, which plays it while the dialog is up.
    qxuiu::testing::expect("303", [](User& u) {
        EXPECT_EQ("premier", u.text("Eqt_Comment"));
        EXPECT_EQ("3", u.text("adresse"));
        // The callbacks reach the form through the network's protocol, not
        // its record key, which would give another form.
        EXPECT_EQ((Lines{"E1", "E2"}), u.entries("idnomuser"));
        EXPECT_EQ("E1", u.text("idnomuser"));
        EXPECT_TRUE(u.visible(kParams));
        EXPECT_TRUE(u.press(kClose));
    });
    // Mode 1 opens the current equipment, mode 0 a new record. The result is 0 here, where nothing
    // was deleted, and 2 in the tests that delete.
    EXPECT_EQ(0, OpenLevelForm(2, &parent, 1, LevelFormKey(2)));
    EXPECT_EQ(Lines{}, Questions());
}

TEST_F(DefaultEquipmentForm, NextAndPreviousReloadInPlaceWithoutWrapAround) {
    qxuiu::testing::expect("303", [&](User& u) {
        // E1 is first in the list, so Previous leaves it current. Next then moves to E2, and a
        // second Next stays there.
        EXPECT_TRUE(u.press(kPrevious));
        EXPECT_EQ(eqts[0], context->cfgcom->curEqt);
        EXPECT_TRUE(u.press(kNext));
        EXPECT_EQ(eqts[1], context->cfgcom->curEqt);
        EXPECT_EQ("E2", u.text("idnomuser"));
        EXPECT_EQ("4", u.text("adresse"));
        EXPECT_TRUE(u.press(kNext));
        EXPECT_EQ(eqts[1], context->cfgcom->curEqt);
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(0, OpenLevelForm(2, &parent, 1, LevelFormKey(2)));
    // A single modal run shows that the steps reloaded the open dialog instead of closing it and
    // opening another.
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
}

TEST_F(DefaultEquipmentForm, CloseAsksWhenTheRecordChanged) {
    qxuiu::testing::expect("303", [](User& u) {
        EXPECT_TRUE(u.type("Eqt_Comment", "autre"));
        EXPECT_TRUE(u.press(kClose));
    });
    // The answer is queued ahead of time because the question comes up inside the modal run, when
    // Close is pressed on the changed comment.
    qxuiu::testing::QueueAnswers({true});
    OpenLevelForm(2, &parent, 1, LevelFormKey(2));
    EXPECT_FALSE(Questions().empty());
}

TEST_F(DefaultEquipmentForm, Setting14At0HidesTheParametersButton) {
    kernel::testing::SetGblInt(14, 0);
    qxuiu::testing::expect("303", [](User& u) {
        EXPECT_FALSE(u.visible(kParams));
        EXPECT_TRUE(u.press(kClose));
    });
    OpenLevelForm(2, &parent, 1, LevelFormKey(2));
}

TEST_F(DefaultEquipmentForm, ANewRecordHoldsTheDefaultsAndClosesWithoutAsking) {
    // The card name and protocol label are set before opening, since the new record is expected to
    // carry them in ft0 and ft1, next to the network name in ft2.
    std::strcpy(context->cardNames[0], "CARTE");
    net->protLabel.Set("PROTO");
    qxuiu::testing::expect("303", [&](User& u) {
        // E1 is still the selected equipment and its comment is "premier", so an empty field shows
        // that nothing was loaded from it.
        EXPECT_EQ("", u.text("Eqt_Comment"));
        EXPECT_EQ("", u.text("idnomuser"));
        EXPECT_TRUE(u.checked("activeqt"));
        EXPECT_FALSE(u.checked("eqt_virtuel"));
        EXPECT_EQ("0#0#0#0#0", u.text("Spec_Att"));
        const FBASE_EQT* form = GetEqtForm(kDefaultProtocol);
        EXPECT_STREQ("N1", form->record.ft2);
        EXPECT_STREQ("PROTO", form->record.ft1);
        EXPECT_STREQ("CARTE", form->record.ft0);
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(0, OpenLevelForm(2, &parent, 0, LevelFormKey(2)));
    EXPECT_EQ(Lines{}, Questions());
}

// Looks for the text anywhere in a "manager" journal line, so a caller can give just the command
// word.
bool Sent(const char* what) {
    for (const std::string& line : journal::testing::Texts("manager"))
        if (line.find(what) != std::string::npos)
            return true;
    return false;
}

TEST_F(DefaultEquipmentForm, DeleteAsksSendsAndMakesTheNeighbourCurrent) {
    qxuiu::testing::QueueAnswers({true});
    qxuiu::testing::expect("303", [&](User& u) {
        EXPECT_TRUE(u.press(kDelete));
        // A failed ASSERT here leaves only the lambda, not the test, and the lines after it, the
        // Close press included, are then skipped.
        ASSERT_EQ(1u, context->cfgcom->eqtList->GetNb());
        EXPECT_EQ(eqts[1], context->cfgcom->curEqt);
        EXPECT_EQ("E2", u.text("idnomuser"));
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(2, OpenLevelForm(2, &parent, 1, LevelFormKey(2)));
    EXPECT_TRUE(Sent("DEQT"));
    bool asked = false;
    // The question joins message 7138, the equipment's name and message 7140. Searching all the
    // boxes for that text lets others appear beside it.
    for (const std::string& q : Questions())
        asked |= q.find("M7138 E1//M7140") != std::string::npos;
    EXPECT_TRUE(asked);
}

TEST_F(DefaultEquipmentForm, DeletingTheOnlyEquipmentEndsTheDialogAndClearsTheLastOne) {
    ASSERT_EQ(1, DeleteEqtNode(eqts[1]));
    eqts[1] = nullptr;
    // The deletion moved the selection; E1 alone is left, current.
    context->cfgcom->eqtList = &net->GetChildren();
    context->cfgcom->curEqt = eqts[0];
    context->cfgcom->frameList = nullptr;
    context->cfgcom->curFrame = nullptr;
    context->cfgcom->lastFrame = nullptr;
    // Set on purpose, so that the null expected at the end proves the deletion cleared it.
    context->cfgcom->lastEqt = eqts[0];
    qxuiu::testing::QueueAnswers({true});
    // No Close press follows: with no equipment left to show, the deletion itself ends the dialog.
    qxuiu::testing::expect("303", [](User& u) { EXPECT_TRUE(u.press(kDelete)); });
    EXPECT_EQ(2, OpenLevelForm(2, &parent, 1, LevelFormKey(2)));
    // Must hold before the next line indexes the first run. The dialog's own result is 0 even
    // though OpenLevelForm returns 2.
    ASSERT_EQ(1u, qxuiu::testing::ModalRuns().size());
    EXPECT_EQ(0, qxuiu::testing::ModalRuns()[0].result);
    EXPECT_EQ(nullptr, context->cfgcom->curEqt);
    EXPECT_EQ(nullptr, context->cfgcom->lastEqt);
}

TEST_F(DefaultEquipmentForm, ANetworkWithoutAFormGives7114AndItsCallbacksReachNothing) {
    // The cast converts the form to the interface type that Find returns, so both sides compare as
    // the same kind of pointer.
    EXPECT_EQ(static_cast<views::IEqtViewOps*>(GetEqtForm(kDefaultProtocol)),
              views::Controller<views::IEqtViewOps>::Find(0));
    net->protocol = 12;
    EXPECT_EQ(nullptr, views::Controller<views::IEqtViewOps>::Find(0));
    // No script is registered, as no dialog should open. A result of 0 also follows a plain close,
    // so the recorded M7114 box is what tells the two apart.
    EXPECT_EQ(0, OpenLevelForm(2, &parent, 1, LevelFormKey(2)));
    EXPECT_EQ(Lines{"pb \"\" \"M7114\""}, Questions());
}

} // namespace
