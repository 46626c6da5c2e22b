// An equipment of the example project, loaded from its COMM.DAT, in the
// default equipment form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/editor/equipment/fbase_eqt.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/config/model/loader/fixture.h"

namespace {

using qxuiu::testing::User;

class ExampleEquipment : public ProjectFixture {
protected:
    // The script is reset and the failure sink set before the project is set up, so that a dialog
    // problem during setup already fails the test.
    void SetUp() override {
        qxuiu::testing::ResetScript();
        qxuiu::testing::SetFailureSink([](const std::string& m) { ADD_FAILURE() << m; });
        ProjectFixture::SetUp();
    }
    // The script is verified after the project is gone but before the sink is removed, so that a
    // step left over can still be reported.
    void TearDown() override {
        ProjectFixture::TearDown();
        qxuiu::testing::VerifyScript();
        qxuiu::testing::SetFailureSink(nullptr);
        qxuiu::testing::ResetScript();
    }
};

TEST_F(ExampleEquipment, AnEquipmentOfTheDefaultFormOpensInModifyModeAndStaysValid) {
    Start(ExampleCommDat());
    auto* net = Get<Eres>("1.JBUS1");
    auto* eqt = Get<Eeqt>("1.JBUS1.AUTO1");
    ASSERT_NE(nullptr, net);
    ASSERT_NE(nullptr, eqt);
    ComWindow& sel = Selection();
    // The form works on the current selection, so environment, network, equipment list and
    // equipment are all filled in before it opens.
    sel.curEnv = Get<Eenv>("1");
    sel.curNet = net;
    sel.eqtList = &net->GetChildren();
    sel.curEqt = eqt;
    ASSERT_STREQ("FEQT", GetEqtForm(net->protocol)->ClassName());
    journal::testing::Clear();
    // Registered ahead of OpenLevelForm, which runs the dialog to its end before it returns.
    qxuiu::testing::expect("303", [](User& u) {
        EXPECT_EQ("AUTO1", u.text("idnomuser"));
        EXPECT_EQ("Automate JBUS", u.text("idnomeqt"));
        EXPECT_EQ("1", u.text("adresse"));
        EXPECT_EQ("1", u.text("tosec"));
        // A changed comment is applied: the loaded equipment passes every check.
        EXPECT_TRUE(u.type("Eqt_Comment", "Automate du poste 1, revu"));
        EXPECT_TRUE(u.press(148));
        EXPECT_TRUE(u.press(149));
    });
    EXPECT_EQ(1, OpenLevelForm(2, nullptr, 1, LevelFormKey(2)));
    EXPECT_STREQ("Automate du poste 1, revu", eqt->comment);
    EXPECT_EQ(1, eqt->adresse);
    // The 1 second shown in tosec, at 50 ms a tick, must survive the store unchanged.
    EXPECT_EQ(20, eqt->timeoutTicks);
    // Changing the comment sends nothing to the manager.
    EXPECT_TRUE(Channel("manager").empty());
}

TEST_F(ExampleEquipment, AProjectLoadTouchesNoFormRecord) {
    Start(ExampleCommDat());
    ASSERT_NE(nullptr, Get<Eeqt>("1.JBUS1.AUTO1"));
    const EqtRecord empty = {};
    for (uint16_t protocol : {210, 211, 259, 214, 231}) {
        const FBASE_EQT* form = GetEqtForm(protocol);
        ASSERT_NE(nullptr, form);
        // Comparing whole records as bytes covers fields added later as well.
        EXPECT_EQ(0, std::memcmp(&empty, &form->record, sizeof empty)) << protocol;
        EXPECT_EQ(0, std::memcmp(&empty, &form->backupRecord, sizeof empty)) << protocol;
    }
}

} // namespace
