// The scripted user's own faults fail the test instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "host/qxcvmfc/filedialog.h"
#include "host/qxuiu/messages.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/host/qxuiu/dialogs.h"

namespace {

using qxtest::TinyBox;
using qxuiu::testing::User;

class HarnessTest : public qxuiu::testing::ScriptedUserTest {
protected:
    // Tests hand its address to the dialogs they build. As a fixture member it outlives each box
    // declared in a test body.
    int32_t field = -1;
};

TEST_F(HarnessTest, UnscriptedModalFailsAndEndsClosed) {
    TinyBox box(&field);
    // EndDlg(1) comes before Show, so the 0 expected below shows that the unscripted run replaces
    // an earlier result.
    box.EndDlg(1);
    EXPECT_NONFATAL_FAILURE(box.Show(), "no handler scripted");
    EXPECT_EQ(0, box.Result());
}

TEST_F(HarnessTest, HandlerThatLeavesItsDialogOpenFails) {
    TinyBox box(&field);
    // The handler returns without ending the box. The harness then has to report it and close the
    // dialog itself with 0, or the test would hang in Show.
    qxuiu::testing::expect("T0", [](User&) {});
    EXPECT_NONFATAL_FAILURE(box.Show(), "without ending it");
    EXPECT_EQ(0, box.Result());
    EXPECT_FALSE(box.Running());
}

TEST_F(HarnessTest, UnansweredQuestionFails) {
    int answer = 1;
    // The macro runs its statement in place and wants exactly one non-fatal failure, so the
    // assignment reaches the local. Starting at 1 makes the returned 0 visible.
    EXPECT_NONFATAL_FAILURE(answer = boiteokno("T", "Sure?", nullptr), "no answer scripted");
    EXPECT_EQ(0, answer);
}

TEST_F(HarnessTest, LeftOverAnswersAndHandlersFail) {
    qxuiu::testing::QueueAnswers({true});
    EXPECT_NONFATAL_FAILURE(qxuiu::testing::VerifyScript(), "answer(s) to questions left unused");
    // Drops the unused answer before the handler is tried. Otherwise the next VerifyScript would
    // have both leftovers to report, and the macro accepts a single failure.
    qxuiu::testing::ResetScript();
    qxuiu::testing::expect("T0", [](User& u) { u.enter(); });
    EXPECT_NONFATAL_FAILURE(qxuiu::testing::VerifyScript(), "handler(s) for dialog T0");
    qxuiu::testing::ResetScript();
}

TEST_F(HarnessTest, FileDialogsTakeTheirScriptedAnswersInOrder) {
    qxuiu::testing::expectFile("/data/A.DAT");
    qxuiu::testing::expectFileCancel();
    CFileDialog open(true, "*.dat", nullptr, 0, "Data File (*.dat)|*.dat|", nullptr);
    EXPECT_EQ(IDOK, open.DoModal());
    EXPECT_EQ("/data/A.DAT", open.GetPathName());
    // The same object runs again and takes the cancel. The path of the first run must not linger
    // after it.
    EXPECT_EQ(IDCANCEL, open.DoModal());
    EXPECT_EQ("", open.GetPathName());
    // OK without a path is a cancel.
    open.Answer(IDOK, "");
    EXPECT_EQ("", open.GetPathName());
    // Two DoModal calls give two records. The direct Answer call above is not a run and adds none.
    const auto runs = qxuiu::testing::FileDialogRuns();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("Data File (*.dat)|*.dat|", runs[0].filter);
    EXPECT_EQ(IDOK, runs[0].result);
    EXPECT_EQ(IDCANCEL, runs[1].result);
}

TEST_F(HarnessTest, UnscriptedOrLeftOverFileDialogsFail) {
    CFileDialog open(true);
    int result = IDOK;
    EXPECT_NONFATAL_FAILURE(result = open.DoModal(), "file dialog shown with no answer scripted");
    EXPECT_EQ(IDCANCEL, result);
    qxuiu::testing::expectFileCancel();
    EXPECT_NONFATAL_FAILURE(qxuiu::testing::VerifyScript(), "file dialog answer(s) left unused");
    qxuiu::testing::ResetScript();
}

// A dialog re-run for ever is stopped at the bound: the run past it and every
// one after it end with 0, questions are answered no whatever is queued, and
// after ResetScript the user answers again.
TEST_F(HarnessTest, DialogReRunForeverStopsAtTheBound) {
    // The <= queues one handler more than the bound, so the run past it still has a handler
    // waiting and its failure can come from the bound alone.
    for (int i = 0; i <= qxuiu::testing::kMaxModalRuns; ++i)
        qxuiu::testing::expect("T0", [](User& u) { u.Box().EndDialogue(3); });
    int runs = 0;
    // Builds a new box on each pass and leaves when the result is not 3. The runs up to the bound
    // end with 3 and the next one with 0, hence kMaxModalRuns + 1 passes.
    auto rerun = [&] {
        do {
            TinyBox box(&field);
            ++runs;
            box.Show();
            if (box.Result() != 3)
                break;
        } while (true);
    };
    EXPECT_NONFATAL_FAILURE(rerun(), "modal runs in one test; stopped");
    EXPECT_EQ(qxuiu::testing::kMaxModalRuns + 1, runs);
    EXPECT_EQ(nullptr, DialogWindow::TopModal());
    EXPECT_TRUE(qxuiu::testing::StoppedAtTheLimit());
    // Runs outside the failure macro: once stopped, a further dialog ends with 0 and reports
    // nothing more, although no handler is left for it.
    TinyBox after(&field);
    after.Show();
    EXPECT_EQ(0, after.Result());
    qxuiu::testing::QueueAnswers({true});
    EXPECT_EQ(0, boiteokno("Save", "Save the edits?", nullptr));
    qxuiu::testing::ResetScript();
    EXPECT_FALSE(qxuiu::testing::StoppedAtTheLimit());
    qxuiu::testing::expect("T0", [](User& u) { u.Box().EndDialogue(3); });
    TinyBox again(&field);
    again.Show();
    EXPECT_EQ(3, again.Result());
}

// Without a limit (a person, or a host's script, answers) the runs go on.
TEST_F(HarnessTest, NoLimitLetsADialogRunPastTheBound) {
    // 0 switches the bound off. It is set back after the loop, before the checks.
    qxuiu::testing::SetModalRunLimit(0);
    const int count = qxuiu::testing::kMaxModalRuns + 50;
    for (int i = 0; i < count; ++i)
        qxuiu::testing::expect("T0", [](User& u) { u.Box().EndDialogue(3); });
    int threes = 0;
    for (int i = 0; i < count; ++i) {
        TinyBox box(&field);
        box.Show();
        threes += box.Result() == 3;
    }
    qxuiu::testing::SetModalRunLimit(qxuiu::testing::kMaxModalRuns);
    EXPECT_EQ(count, threes);
    EXPECT_TRUE(qxuiu::testing::Failures().empty());
    qxuiu::testing::ResetScript();
}

TEST_F(HarnessTest, DeclaringBeyondAKindsCountFails) {
    class Over : public BOX {
    public:
        // The eleventh argument allows one push button, so the second doPB goes past it. Slot 0
        // keeps its window and slot 1 stays null.
        Over() : BOX(nullptr, uiuResID(1), 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0) {
            doPB(100, "", 1, 4, -1, -1, -1);
            doPB(101, "", 2, 0, -1, -1, -1);
        }
    };
    // Declared outside the macro so that the box is still there for the checks that follow its
    // failing constructor.
    std::unique_ptr<Over> over;
    EXPECT_NONFATAL_FAILURE(over = std::make_unique<Over>(), "more push buttons");
    EXPECT_EQ(nullptr, over->PBwnd(1));
    EXPECT_NE(nullptr, over->PBwnd(0));
}

TEST_F(HarnessTest, RadioGroupBeyondSeventeenButtonsFails) {
    class Radio : public BOX {
    public:
        explicit Radio(int32_t* f)
            : BOX(nullptr, uiuResID(1), 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0) {
            BLOCRB* rb = doRB();
            rb->field = f;
            // The name is cut to its first 20 characters, as the check on RB(0)->name shows.
            rb->SetName("a_name_longer_than_twenty");
            // One more than a group may hold. Construction accepts it; init reports it and sets
            // the count to 0.
            rb->count = 18;
        }
    };
    std::unique_ptr<Radio> radio;
    radio = std::make_unique<Radio>(&field);
    EXPECT_STREQ("a_name_longer_than_t", radio->RB(0)->name);
    EXPECT_NONFATAL_FAILURE(radio->init(), "18 buttons");
    EXPECT_EQ(0, radio->RB(0)->count);
}

} // namespace
