/*
 * Checks how a dialog's fields and its controls exchange values, and how a scripted user drives a
 * modal dialog. UpdateData(false) copies fields to controls and UpdateData(true) copies them back;
 * both go through the dialog's DoDataExchange. NumberDialog serves all the tests, with a number in
 * control 10 and a check box in control 11.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/mfc/dialog.h"
#include "platform/mfc/testing.h"
#include "tests/case_names.h"

namespace plat::mfc {
namespace {

class NumberDialog : public CDialog {
public:
    NumberDialog() : CDialog(7, "Number") {}
    uint32_t value = 42;
    int flag = 1;
    // The order matters: the number is exchanged first, so a refused text stops the exchange
    // before the flag is touched.
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Text(dx, 10, value);
        DDX_Check(dx, 11, flag);
    }
};

TEST(DialogExchange, ControlsKeepTheirOwnStateUntilExchanged) {
    NumberDialog dialog;
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.GetControl(10)->text, "42");
    EXPECT_EQ(dialog.GetControl(11)->check, 1);
    // 4294967295 is the largest 32-bit unsigned value, and the spaces around it are accepted.
    dialog.GetControl(10)->text = " 4294967295 ";
    dialog.GetControl(11)->check = 0;
    EXPECT_EQ(dialog.value, 42u);
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.value, 4294967295u);
    EXPECT_EQ(dialog.flag, 0);
}

class RefusedNumber : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedNumber, IsRefusedOnceWithTheFixedTextAndTheFieldKept) {
    testing::RecordingMessageSink boxes;
    NumberDialog dialog;
    dialog.UpdateData(false);
    dialog.GetControl(10)->text = GetParam();
    dialog.GetControl(11)->check = 0;
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.value, 42u);
    EXPECT_EQ(dialog.flag, 1) << "the exchange stops at the refused field";
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, kParseUnsignedText);
}

// 4294967296 is one past the 32-bit range. A sign, an inner space, trailing letters and an empty
// text are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedNumber,
                         ::testing::Values("", "-1", "12a", "4294967296", "+3", "1 2"),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST(ScriptedUser, RunsTheScriptAndEndsTheDialog) {
    testing::ScriptedUser user;
    user.Expect(7, [](testing::DialogUser& u) {
        u.Type(10, "5");
        u.Click(11);
        // The flag starts at 1, so one click turns the check off. DoModal has therefore loaded the
        // controls before the script runs.
        EXPECT_EQ(u.At(11).check, 0);
        u.Close();
    });
    NumberDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.value, 42u) << "closing reads nothing";
}

TEST(ScriptedUser, AnUnexpectedDialogFailsTheTest) {
    // The user is built inside the statement with no dialog expected, so DoModal's failure is
    // caught here and must name dialog 7.
    EXPECT_NONFATAL_FAILURE(
        {
            testing::ScriptedUser user;
            NumberDialog dialog;
            dialog.DoModal();
        },
        "unexpected dialog 7");
}

} // namespace
} // namespace plat::mfc
