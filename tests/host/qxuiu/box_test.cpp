// The dialog builder: bindings, callbacks and the scripted user's refusals.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/journal/testing.h"
#include "host/qxuiu/messages.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/host/qxuiu/dialogs.h"

namespace {

using qxtest::FullBox;
using qxtest::Rec;
using qxtest::TinyBox;
using qxuiu::testing::User;

// Each test gets a fresh FullBox over rec and bound. A scripted user acts on its controls, the
// controls write to rec, and the callbacks land in the box's log. SetUp runs the initialiser so
// that the combo and the list have their entries, then clears the log so that a test sees just the
// callbacks it caused itself.
class BoxTest : public qxuiu::testing::ScriptedUserTest {
protected:
    void SetUp() override {
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        std::memcpy(bound.get(), "WXYZ", 4); // full width, no terminator
        box = std::make_unique<FullBox>(rec, bound.get(), 4);
        box->initialiser();
        box->log.clear();
    }
    // Runs the dialog with one handler that acts, then closes it.
    void Run(std::function<void(User&)> act) {
        // The handler is registered under the dialog's short name before Show, which runs it. An
        // act such as enter may already have ended the dialog, hence the test of Running. When the
        // closing is done here, it adds callback 14 to the log, which the expected logs below
        // include.
        qxuiu::testing::expect("T1", [act](User& u) {
            act(u);
            if (u.Box().Running())
                u.close();
        });
        box->Show();
    }
    // The box keeps the addresses of rec and bound, so both are declared before it and are
    // destroyed after it.
    Rec rec;
    std::unique_ptr<char[]> bound{new char[4]};
    std::unique_ptr<FullBox> box;
};

// The callback is the number expected first in the log, and fieldHolds is evaluated at the moment
// that callback fires, not after the dialog has closed.
struct KindCase {
    const char* what;
    std::function<void(User&)> act;
    int callback;
    std::function<bool(const Rec&)> fieldHolds;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as KindCase.
void PrintTo(const KindCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "act", c.act, "callback", c.callback, "fieldHolds",
                        c.fieldHolds);
}

class UserActionTest : public BoxTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UserActionTest, FieldHoldsTheNewValueWhenTheCallbackFires) {
    const KindCase& c = GetParam();
    bool seen = false;
    // FullBox runs this hook before its own response to the number, so the field is checked while
    // the dialog is still up. The seen flag catches a callback that never comes, in which case the
    // inner check would not run at all.
    box->onAction = [&](int n) {
        if (n == c.callback) {
            seen = true;
            EXPECT_TRUE(c.fieldHolds(rec)) << c.what;
        }
    };
    Run(c.act);
    EXPECT_TRUE(seen) << c.what;
    // The user's action has to come first in the log, ahead of the 14 from closing. On an empty
    // log, at throws and the test fails.
    EXPECT_EQ(c.callback, box->log.at(0)) << c.what;
}

// Controls are addressed by name or by id, so 104 is the edit called "num". Typed "0042" is stored
// as 42 and an empty number as 0. The radio group is chosen through button id 107, which stores
// that button's value, 1. Entry "C" is third in the combo and gives index 2. Opening a list entry
// that is not current selects it first, so that case also expects 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UserActionTest,
    ::testing::Values(KindCase{"text edit", [](User& u) { u.type("name", "ABC"); }, 2,
                               [](const Rec& r) { return std::string(r.name) == "ABC"; }},
                      KindCase{"number edit", [](User& u) { u.type(104, "0042"); }, 3,
                               [](const Rec& r) { return r.num == 42; }},
                      KindCase{"empty number", [](User& u) { u.type(104, ""); }, 3,
                               [](const Rec& r) { return r.num == 0; }},
                      KindCase{"check box", [](User& u) { u.tick("check"); }, 4,
                               [](const Rec& r) { return r.check == 1; }},
                      KindCase{"radio group", [](User& u) { u.choose(107); }, 5,
                               [](const Rec& r) { return r.radio == 1; }},
                      KindCase{"combo pick", [](User& u) { u.pick("combo", std::string("C")); }, 7,
                               [](const Rec& r) { return r.combo == 2; }},
                      KindCase{"list pick", [](User& u) { u.pick("list", 1); }, 10,
                               [](const Rec& r) { return r.list == 1; }},
                      KindCase{"list open", [](User& u) { u.open("list", 2); }, 10,
                               [](const Rec& r) { return r.list == 2; }}),
    [](const auto& info) { return qxtest::CaseName(info.param.what); });

TEST_F(BoxTest, OpenSelectsThenOpensAndSkipsSelectOnTheCurrentEntry) {
    Run([](User& u) {
        u.open("list", 1);
        u.open("list", std::string("y"));
    });
    // Entry 1 was not current, so opening it sends select 10 and then open 11. Entry "y" is also
    // index 1, by now the current one, so just 11 follows. The 14 comes from closing.
    EXPECT_EQ((std::vector<int>{10, 11, 11, 14}), box->log);
    EXPECT_EQ(1, rec.list);
}

TEST_F(BoxTest, ChangesFromCodeFireNothingAndWriteNoField) {
    // Changes made by code stay in the controls. The fields keep their old values until box_to_s
    // copies them over.
    box->EDwnd(0)->SetText("QQ");
    box->COwnd(0)->ChangeCurrentIndex(1);
    box->LBwnd(0)->ChangeCurrentIndex(2);
    box->CBwnd(0)->SetChecked(1);
    box->LBwnd(0)->AddString("w", -1);
    box->COwnd(0)->Clear();
    EXPECT_TRUE(box->log.empty());
    EXPECT_STREQ("", rec.name);
    EXPECT_EQ(-1, rec.combo);
    EXPECT_EQ(-1, rec.list);
    EXPECT_EQ(0, rec.check);
    // With -1 every bound control is copied, not just one edit.
    box->box_to_s(-1);
    EXPECT_STREQ("QQ", rec.name);
    EXPECT_EQ(2, rec.list);
    EXPECT_EQ(1, rec.check);
    EXPECT_EQ(-1, rec.combo); // cleared: nothing chosen
}

TEST_F(BoxTest, BoxToSOfOneEditCopiesThatEditOnly) {
    box->EDwnd(0)->SetText("one");
    box->EDwnd(1)->SetText("77");
    // The argument is an edit's index in order of declaration: 1 is "num", so its text "77" is
    // stored as 77 while "one" stays in the first edit.
    box->box_to_s(1);
    EXPECT_STREQ("", rec.name);
    EXPECT_EQ(77, rec.num);
}

TEST_F(BoxTest, InitialiserSendsTheFillsInOrderThenOne) {
    box->initialiser();
    // 6 fills the combo and 9 the list. The final 1 belongs to none of FullBox's controls.
    EXPECT_EQ((std::vector<int>{6, 9, 1}), box->log);
    int32_t field = -1;
    TinyBox tiny(&field);
    tiny.initialiser();
    // TinyBox uses 1 for its list fill and has its switch at 0. The number is logged once, not
    // once for the fill and again at the end.
    EXPECT_EQ(std::vector<int>{1}, tiny.log);
}

TEST_F(BoxTest, InitialiserShowsTheRecordBeforeTheFills) {
    std::strcpy(rec.name, "NET1");
    rec.num = 12;
    std::string seen;
    box->onAction = [&](int n) {
        // 6 is the first fill to be sent, so texts read here were already in place before any fill
        // ran. The record was changed after the constructor had shown it, so the initialiser
        // itself must have loaded it again.
        if (n == 6)
            seen = box->EDwnd(0)->Text() + "/" + box->EDwnd(1)->Text();
    };
    box->initialiser();
    EXPECT_EQ("NET1/12", seen);
}

// One thing the user is not allowed to do. prepare puts the dialog in the state that forbids it,
// before the run, and act returns the user's own result, which has to be false.
struct Refusal {
    const char* what;
    std::function<void(FullBox&)> prepare;
    std::function<bool(User&)> act;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "prepare", c.prepare, "act", c.act);
}

class RefusalTest : public BoxTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, LeavesTheFieldsAloneAndFiresNothing) {
    const Refusal& c = GetParam();
    c.prepare(*box);
    // Copied after prepare, so that a later difference can come only from the refused action or
    // from the run.
    Rec before = rec;
    std::vector<int> callbacks;
    qxuiu::testing::expect("T1", [&](User& u) {
        // A refusal does two things: it reports a non-fatal failure containing "refused" and it
        // returns false. The outer macro wants exactly one failure, so a true result would add a
        // second and be noticed.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(c.act(u)), "refused");
        // Copied before the dialog is ended, so that only the refused action is judged.
        callbacks = box->log;
        // Undoes the disabled-dialog case, then ends the run from code, because a case may have
        // put the buttons out of the user's reach.
        box->EnableBox();
        box->EndDlg(0);
    });
    box->Show();
    EXPECT_TRUE(callbacks.empty()) << c.what;
    EXPECT_EQ(0, std::memcmp(&before, &rec, sizeof(rec))) << c.what;
}

// The indexes in prepare follow the order of declaration: EDhide(0) hides "name", and PBhide(1)
// hides 116, the default button that enter would press. The list is in group "carac", so it cannot
// be used once that group is inactive. A number of six characters is refused because "num" takes
// five, whereas an overlong name is cut instead. "ft0" names both a label and a bound text, so it
// picks out neither. "addr" has flag 2 and "name" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"hidden edit", [](FullBox& b) { b.EDhide(0); },
                [](User& u) { return u.type("name", "X"); }},
        Refusal{"disabled check box", [](FullBox& b) { b.CBdisable(0); },
                [](User& u) { return u.tick("check"); }},
        Refusal{"disabled radio group", [](FullBox& b) { b.RBdisable(0); },
                [](User& u) { return u.choose(107); }},
        Refusal{"disabled combo", [](FullBox& b) { b.COdisable(0); },
                [](User& u) { return u.pick("combo", 0); }},
        Refusal{"inactive group", [](FullBox& b) { b.AnimationGB("carac", 0); },
                [](User& u) { return u.pick("list", 0); }},
        Refusal{"hidden button", [](FullBox& b) { b.PBhide(1); },
                [](User& u) { return u.enter(); }},
        Refusal{"disabled dialog", [](FullBox& b) { b.DisableBox(); },
                [](User& u) { return u.press(116); }},
        Refusal{"letter in a number", [](FullBox&) {},
                [](User& u) { return u.type("num", "12a"); }},
        Refusal{"number too long", [](FullBox&) {},
                [](User& u) { return u.type("num", "123456"); }},
        Refusal{"control character", [](FullBox&) {},
                [](User& u) { return u.type("name", "A\tB"); }},
        Refusal{"control character in a combo", [](FullBox&) {},
                [](User& u) { return u.type("combo", "A\nB"); }},
        Refusal{"no such entry", [](FullBox&) {}, [](User& u) { return u.pick("list", 5); }},
        Refusal{"ambiguous name", [](FullBox&) {}, [](User& u) { return u.type("ft0", "x"); }},
        Refusal{"second callback without flag 2", [](FullBox&) {},
                [](User& u) { return u.activate("name"); }},
        Refusal{"hidden flag-2 edit", [](FullBox& b) { b.EDhide(3); },
                [](User& u) { return u.activate("addr"); }}),
    [](const auto& info) { return qxtest::CaseName(info.param.what); });

TEST_F(BoxTest, ActionsOnADialogThatIsNotTopmostAreRefused) {
    int32_t field = -1;
    qxuiu::testing::expect("T1", [&](User& outer) {
        // Has the outer dialog as its parent and runs inside the outer handler, so the outer one
        // is still running but no longer topmost when it is typed into.
        TinyBox nested(&field, "T0", box.get());
        qxuiu::testing::expect("T0", [&](User& inner) {
            EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(outer.type("name", "X")), "topmost");
            inner.enter();
        });
        nested.Show();
        outer.close();
    });
    box->Show();
    EXPECT_STREQ("", rec.name);
    // Just the closing of the outer dialog. The nested one keeps its own log.
    EXPECT_EQ(std::vector<int>{14}, box->log);
}

TEST_F(BoxTest, DisabledFlagTwoEditStillSendsItsSecondCallback) {
    // Edit 3 is "addr", with second callback 13. Disabling it does not stop that callback, while
    // hiding it does, as the refusal cases show.
    box->EDdisable(3);
    Run([](User& u) { EXPECT_TRUE(u.activate("addr")); });
    EXPECT_EQ((std::vector<int>{13, 14}), box->log);
}

TEST_F(BoxTest, TextsAreBoundedByTheField) {
    Run([](User& u) {
        u.type("name", "ABCDEF");
        u.type("name", "AB");
        u.type("name", "ABCDEFGHIJ"); // cut to the six characters the edit takes
    });
    EXPECT_STREQ("ABCDEF", rec.name);
    Run([](User& u) { u.type("name", "AB"); });
    // A shorter text has to wipe the rest of the longer one. After "ABCDEF", storing "AB" leaves
    // zeros up to the last of the seven bytes, which a plain string comparison would not notice.
    const char expected[7] = {'A', 'B', 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, rec.name, sizeof(rec.name)));
    EXPECT_EQ((std::vector<int>{2, 2, 2, 14, 2, 14}), box->log); // one callback per text
    // The bound text fills its field with no terminator: read without over-reading.
    EXPECT_EQ("WXYZ", box->TEwnd(0)->Text());
    // Just large enough for "AB" and its terminator.
    char small[3];
    box->EDwnd(0)->GetText(small, sizeof(small));
    EXPECT_STREQ("AB", small);
}

TEST_F(BoxTest, ComboTypingRunsTheLimitFirstAndKeepsTheIndex) {
    rec.combo = 1;
    // Index 1 shows "B", the text that the limit callback must still find in the combo.
    box->s_to_box(0);
    std::string textDuringLimit;
    box->onAction = [&](int n) {
        if (n == 8)
            textDuringLimit = box->COwnd(0)->Text();
    };
    Run([](User& u) { u.type("combo", "ABCDEF"); });
    // Callback 8 fires before the typed text goes in. FullBox answers it with a limit of 3, so
    // "ABCDEF" ends up as "ABC". The index stays at 1 and select callback 7 is not sent, because
    // typing chooses no entry.
    EXPECT_EQ("B", textDuringLimit);
    EXPECT_EQ("ABC", box->COwnd(0)->Text());
    EXPECT_EQ(1, box->COwnd(0)->GetCurrentIndex());
    EXPECT_EQ(1, rec.combo);
    EXPECT_EQ((std::vector<int>{8, 14}), box->log);
}

TEST_F(BoxTest, RefreshWithNoChosenEntryKeepsATypedName) {
    Run([](User& u) { u.type("combo", "NEW"); });
    ASSERT_EQ(-1, rec.combo);
    // The initialiser sends callback 6, which clears and refills the combo, so the typed name has
    // to survive both the reload from a field of -1 and the refill.
    box->s_to_box(0);
    box->initialiser();
    EXPECT_EQ("NEW", box->COwnd(0)->Text());
    EXPECT_EQ(-1, box->COwnd(0)->GetCurrentIndex());
}

TEST_F(BoxTest, LookUpsByFieldAddress) {
    EXPECT_EQ(0, box->GetNumED(rec.name));
    EXPECT_EQ(1, box->GetNumED(&rec.num));
    EXPECT_EQ(3, box->GetNumED(rec.addr));
    EXPECT_EQ(0, box->GetNumCB(&rec.check));
    EXPECT_EQ(0, box->GetNumRB(&rec.radio));
    EXPECT_EQ(0, box->GetNumCO(&rec.combo));
    EXPECT_EQ(0, box->GetNumLB(&rec.list));
    EXPECT_EQ(0, box->GetNumTE(bound.get()));
    // None of these may match: unbound belongs to no control, num is bound to an edit and not to a
    // check box, and a null address finds nothing.
    for (int n :
         {box->GetNumED(&rec.unbound), box->GetNumCB(&rec.unbound), box->GetNumRB(&rec.unbound),
          box->GetNumCO(&rec.unbound), box->GetNumLB(&rec.unbound), box->GetNumTE(&rec.unbound),
          box->GetNumCB(&rec.num), box->GetNumED(nullptr)})
        EXPECT_EQ(-1, n);
    // Labels are indexes into the fixed texts, counted from 0: "ft1" stands before the number edit
    // and "ft2" before the combo.
    EXPECT_EQ(1, box->EDlabel(1));
    EXPECT_EQ(2, box->COlabel(0));
    EXPECT_EQ(3, box->FTcount());
    // There are four edits, 0 to 3, so 4 is just past the end. Indexes outside the range give
    // null.
    EXPECT_EQ(nullptr, box->EDwnd(4));
    EXPECT_EQ(nullptr, box->PBwnd(-1));
}

TEST_F(BoxTest, PBhideZeroHidesTheFirstDeclaredButton) {
    box->PBhide(0);
    box->PBhide(7); // out of range: nothing
    EXPECT_FALSE(box->PBwnd(0)->Visible());
    EXPECT_EQ(115, box->PBwnd(0)->Id());
    EXPECT_TRUE(box->PBwnd(1)->Visible());
}

TEST_F(BoxTest, AnimationCoversEveryGroupBoxOfTheName) {
    // Ids 100 and 110 are both group boxes called "carac", and one call switches both. Controls
    // follow by group name: the name edit, "ft1" and the list change, while the check box and the
    // combo, whose group is empty, do not.
    box->AnimationGB("carac", 0);
    EXPECT_FALSE(box->GB(0)->wnd.Active());
    EXPECT_FALSE(box->GB(1)->wnd.Active());
    EXPECT_FALSE(box->EDwnd(0)->Active());
    EXPECT_FALSE(box->LBwnd(0)->Active());
    EXPECT_FALSE(box->FTwnd(1)->Active());
    EXPECT_TRUE(box->CBwnd(0)->Active());
    EXPECT_TRUE(box->COwnd(0)->Active());
    box->AnimationGB("carac", 1);
    EXPECT_TRUE(box->LBwnd(0)->Active());
}

TEST_F(BoxTest, EnterAndEscapeFollowTheButtons) {
    // Enter presses the default button 116, which sends 15 and ends with 1. Closing goes through
    // close button 115, sending 14 and ending with 0. Button 117 sends 16 and ends with 3.
    Run([](User& u) { u.enter(); });
    EXPECT_EQ(1, box->Result());
    Run([](User& u) { u.close(); });
    EXPECT_EQ(0, box->Result());
    Run([](User& u) { u.press(117); });
    EXPECT_EQ(3, box->Result());
    EXPECT_EQ((std::vector<int>{15, 14, 16}), box->log);
    int32_t field = -1;
    TinyBox tiny(&field);
    // TinyBox names no close button, so closing it ends with 0 and sends no callback. The empty
    // log also shows that Show does not run the initialiser.
    qxuiu::testing::expect("T0", [](User& u) { u.close(); });
    tiny.Show();
    EXPECT_EQ(0, tiny.Result());
    EXPECT_TRUE(tiny.log.empty());
}

TEST_F(BoxTest, NestedModalsTakeTheirHandlersInOrder) {
    int32_t field = -1;
    std::vector<std::string> order;
    box->onAction = [&](int n) {
        if (n != 4)
            return;
        // Shown from inside the callback, so the nested dialog runs to its end before the user's
        // tick or untick returns. Both actions send callback 4, which makes two nested runs.
        TinyBox nested(&field, "T0", box.get());
        nested.Show();
        order.push_back("nested " + std::to_string(nested.Result()));
    };
    // Two handlers wait under the same name. The first one registered serves the first run and
    // ends it with 1 through enter, and the second closes the next run with 0.
    qxuiu::testing::expect("T0", [&](User& u) {
        order.push_back("first");
        u.enter();
    });
    qxuiu::testing::expect("T0", [&](User& u) {
        order.push_back("second");
        u.close();
    });
    Run([](User& u) {
        u.tick("check");
        u.untick("check");
        u.enter();
    });
    EXPECT_EQ((std::vector<std::string>{"first", "nested 1", "second", "nested 0"}), order);
    // Runs are listed as they end, not as they start: the outer dialog opened first but comes
    // last.
    auto runs = qxuiu::testing::ModalRuns();
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ("T0", runs[0].name);
    EXPECT_EQ("T1", runs[2].name);
    EXPECT_EQ(1, runs[2].result);
    EXPECT_EQ((std::vector<std::string>{"modal T0 1", "modal T0 0", "modal T1 1"}),
              journal::testing::Texts("box"));
}

TEST_F(BoxTest, QuestionsAreAnsweredFromTheQueueInsideARun) {
    // Queued before the run, because the question is asked during it, when callback 14 fires. The
    // dialog has not ended at that point, so the journal shows the question ahead of the modal
    // line.
    qxuiu::testing::QueueAnswers({true});
    int answer = -1;
    box->onAction = [&](int n) {
        if (n == 14) {
            answer = boiteokno("Q", "Save?", box.get());
        }
    };
    Run([](User& u) { u.close(); });
    EXPECT_EQ(1, answer);
    EXPECT_EQ((std::vector<std::string>{"okno \"Q\" \"Save?\" yes", "modal T1 0"}),
              journal::testing::Texts("box"));
}

TEST_F(BoxTest, DumpShowsEveryControlAndMasksSecrets) {
    box->EDwnd(2)->SetSecret(true);
    Run([](User& u) {
        u.type("secret", "hunter2");
        u.type("name", "NET");
    });
    // Masking concerns the dump alone. The bound field receives the real text.
    EXPECT_STREQ("hunter2", rec.secret);
    std::string dump = qxuiu::testing::Dump(*box);
    EXPECT_EQ(std::string::npos, dump.find("hunter2")) << dump;
    // The mask has six stars for a text of seven characters, so it does not give away the length.
    EXPECT_NE(std::string::npos, dump.find("113 edit \"secret\" group \"\" enabled visible active "
                                           "\"******\"\n"))
        << dump;
    EXPECT_NE(std::string::npos,
              dump.find("102 edit \"name\" group \"carac\" enabled visible active \"NET\"\n"))
        << dump;
    EXPECT_NE(std::string::npos, dump.find("106 radio \"mode\"")) << dump;
}

TEST_F(BoxTest, QueriesReportTheControlsState) {
    box->EDdisable(1);
    box->CBhide(0);
    Run([](User& u) {
        u.pick("combo", 1);
        u.Box().EDwnd(0)->SetFocus();
        EXPECT_EQ("B", u.text("combo"));
        EXPECT_EQ(1, u.index("combo"));
        EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), u.entries("list"));
        EXPECT_FALSE(u.enabled("num"));
        EXPECT_FALSE(u.visible("check"));
        EXPECT_TRUE(u.groupActive("list"));
        EXPECT_TRUE(u.focused("name"));
        EXPECT_FALSE(u.checked("check"));
        u.choose(107);
        EXPECT_EQ(1, u.chosen("mode"));
        // Starts with 6, 9 and 1 from the initialiser call in SetUp. Clearing the box's own log
        // does not touch this record, so the combo pick 7 and the radio choice 5 come after them.
        EXPECT_EQ((std::vector<int>{6, 9, 1, 7, 5}), u.callbacks()); // initialiser first
    });
}

} // namespace

namespace {

// A check box with its own on and off values and a numeric bound text.
class ValuesBox : public BOX {
public:
    // Binds the caller's two integers by address, so they must outlive the dialog.
    ValuesBox(int32_t* check, int32_t* counter)
        : BOX(nullptr, uiuResID(2364), 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1) {
        SetShortName("VB");
        // Callback 2, which Action ignores, then 7 as the ticked value and 3 as the unticked one.
        doCB(100, "check", "", check, 2, 7, 3, 4, -1, -1);
        doTE(101, "ft0", "", counter, sizeof(*counter), 'n', 4, 6, -1);
        doPB(102, "", 1, 4, -1, -1, -1);
        init();
        s_to_box(0);
    }
    void Action(int n) override {
        if (n == 1)
            EndDlg(1);
    }
};

TEST_F(BoxTest, CheckBoxFieldHoldsItsOwnOnAndOffValues) {
    // The ticked value, so the box starts ticked. When the user unticks it, 3 is stored, not 0.
    int32_t check = 7;
    int32_t counter = -12;
    ValuesBox values(&check, &counter);
    EXPECT_TRUE(values.CBwnd(0)->Checked());
    EXPECT_EQ("-12", values.TEwnd(0)->Text());
    qxuiu::testing::expect("VB", [](User& u) {
        u.untick("check");
        u.enter();
    });
    values.Show();
    EXPECT_EQ(3, check);
    check = 1; // neither value: shown unticked
    values.s_to_box(0);
    EXPECT_FALSE(values.CBwnd(0)->Checked());
}

TEST_F(BoxTest, RefusalsOfASecretEditDoNotShowItsText) {
    box->EDwnd(1)->SetSecret(true);
    std::vector<std::string> failures;
    Run([&](User& u) {
        // Five characters fit the limit of "num", so it is the letters that get the text refused.
        // The macro takes the failure away from GoogleTest, and the message is then read from the
        // list that the scripted user keeps.
        EXPECT_NONFATAL_FAILURE(u.type("num", "pin4x"), "refused");
        failures = qxuiu::testing::Failures();
    });
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(std::string::npos, failures[0].find("pin4x")) << failures[0];
}

} // namespace
