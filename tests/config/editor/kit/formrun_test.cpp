// The run of a form, on a small test form whose dialog is declared with the
// dialog builder and driven by the scripted user.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/host/qxuiu/dialogs.h"

namespace {

using qxuiu::testing::User;

// The counters tell a first run, which creates, fills and binds, from a re-entry, which fills
// again without creating.
class TestForm : public FBASE_COM {
public:
    TestForm() { level = 1; }
    const char* ClassName() const override { return "TestForm"; }
    // The box is given the address of field, so the form must outlive its dialog.
    void CreateBox(CWnd* parent) override {
        ++creates;
        dialog = new qxtest::TinyBox(&field, "T0", parent);
        parentWindow = parent;
    }
    // Clearing the pointer matters beyond tidiness: the tests read a null dialog after Run as
    // proof that the box was taken down.
    void DeleteBox() override {
        delete dialog;
        dialog = nullptr;
    }
    void InitRecord() override { ++inits; }
    void BindControls() override { ++binds; }

    int32_t field = -1;
    int creates = 0;
    int inits = 0;
    int binds = 0;
};

class FormRunTest : public qxuiu::testing::ScriptedUserTest {
protected:
    // Builds the smallest tree a form can run on: an environment under the root and a network
    // under that environment, both set as current. The environment is linked before the network is
    // hung below it, and a failed link stops the setup.
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        qxuiu::testing::SetMessage(7114, "Pas de formulaire");
        context = new ComContext;
        comContext = context;
        env = new Eenv;
        env->eaName = "ENV";
        ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(env, &context->arbre->arbre.GetRoot()));
        context->cfgcom->curEnv = env;
        net = new Eres;
        net->eaName = "NET1";
        // This is the key under which a form can be found; the last test overwrites it with 12 to
        // get a network that has none.
        net->protRecord.SetWord(kProtKeyWordsOffset, 240);
        ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(net, &env->GetChildren()));
        context->cfgcom->curNet = net;
    }
    // The global is cleared before the context is deleted, so it never points at freed memory
    // while the base class is torn down.
    void TearDown() override {
        comContext = nullptr;
        delete context;
        ScriptedUserTest::TearDown();
    }
    ComContext* context = nullptr;
    Eenv* env = nullptr;
    Eres* net = nullptr;
    TestForm form;
    CWnd parent;
};

TEST_F(FormRunTest, ShowsTheDialogAndReturnsTheResultOfItsCallbacks) {
    // The script is registered before Run, because Run does not return until the dialog has ended.
    qxuiu::testing::expect("T0", [&](User& u) {
        EXPECT_EQ(1, context->interactive);
        EXPECT_EQ(&parent, form.parentWindow);
        // Run hands back this member, not the value passed to EndDlg: the dialog ends with 0 here
        // and the run still yields 1.
        form.result = 1;
        u.Box().EndDlg(0);
    });
    EXPECT_EQ(1, form.Run(&parent, 2));
    EXPECT_EQ(2, form.editMode);
    EXPECT_EQ(1, form.creates);
    EXPECT_EQ(1, form.inits);
    EXPECT_EQ(1, form.binds);
    EXPECT_EQ(nullptr, form.dialog);
}

TEST_F(FormRunTest, ReentryReloadsInPlaceWithoutASecondDialog) {
    qxuiu::testing::expect("T0", [&](User& u) {
        form.result = 2;
        qxtest::TinyBox* shown = static_cast<qxtest::TinyBox*>(form.dialog);
        // Emptying the log first discards the entries of the initial fill, so the single 1 found
        // afterwards can come only from the nested Run.
        shown->log.clear();
        EXPECT_EQ(2, form.Run(&parent, 1));
        EXPECT_EQ(shown, form.dialog);
        EXPECT_EQ(std::vector<int>{1}, shown->log); // the list's fill ran again
        form.result = 1;
        u.Box().EndDlg(0);
    });
    EXPECT_EQ(1, form.Run(&parent, 0));
    EXPECT_EQ(1, form.creates);
    // Two fills against one creation and one modal run: the nested call refilled the record and
    // used the box already on screen.
    EXPECT_EQ(2, form.inits);
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
}

TEST_F(FormRunTest, EndingWithThreeOpensTheFormOfTheCurrentNetwork) {
    // An equipment-level form: protocol 309's equipment form shows its own
    // dialog, which the user closes.
    form.level = 2;
    // Together with key 240 from SetUp, this protocol number selects the form whose box is 303AC.
    // That box opens only after T0 has ended with 3, so its script is registered second.
    net->protocol = 309;
    qxuiu::testing::expect("T0", [&](User& u) {
        form.result = 1;
        u.Box().EndDlg(3);
    });
    qxuiu::testing::expect("303AC", [](User& u) { EXPECT_TRUE(u.close()); });
    EXPECT_EQ(1, form.Run(&parent, 0));
    EXPECT_EQ(nullptr, form.dialog);
}

TEST_F(FormRunTest, EndingWithThreeAndNoFormShowsNoForm) {
    net->protRecord.SetWord(kProtKeyWordsOffset, 12);
    // The script leaves form.result alone, so the 0 expected from Run reflects that nothing was
    // applied.
    qxuiu::testing::expect("T0", [&](User& u) { u.Box().EndDlg(3); });
    EXPECT_EQ(0, form.Run(&parent, 1));
    const std::vector<std::string> boxes = journal::testing::Texts("box");
    EXPECT_NE(boxes.end(), std::find(boxes.begin(), boxes.end(), "pb \"\" \"Pas de formulaire\""));
}

} // namespace
