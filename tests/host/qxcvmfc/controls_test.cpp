// Dialog windows and control wrappers, driven from code.
#include <gtest/gtest.h>

#include <cstring>

#include "host/qxcvmfc/dialog.h"

namespace {

// Drives edits, lists, combos and dialogs by direct calls, without a user. The tests pin down how
// text is cut to the caller's buffer, how entries, current index and edit text affect each other,
// and what state a dialog keeps.
TEST(ControlsTest, CopiesIntoCallerBuffersAreBounded) {
    Edit edit;
    edit.SetText("ABCDEFGH");
    char buffer[8];
    std::memset(buffer, 'Z', sizeof(buffer));
    edit.GetText(buffer, 4);
    EXPECT_STREQ("ABC", buffer);
    // A size of 4 covers three characters and the terminator, so the byte after them keeps its
    // fill.
    EXPECT_EQ('Z', buffer[4]);
    edit.GetText(buffer, 1);
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(nullptr, edit.GetText(nullptr, 8));
    ListBox list;
    list.AddString("first entry", -1);
    list.ChangeCurrentIndex(0);
    list.GetCurrentString(buffer, 6);
    EXPECT_STREQ("first", buffer);
}

TEST(ControlsTest, ComboKeepsItsEditTextApartFromTheIndex) {
    ComboBox combo;
    combo.SetText("typed");
    combo.AddString("B", -1);
    combo.AddString("A", 0); // inserted before
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), combo.Entries());
    // Adding entries selects none and leaves the typed text alone.
    EXPECT_EQ(-1, combo.GetCurrentIndex());
    EXPECT_EQ("typed", combo.Text());
    combo.ChangeCurrentIndex(1);
    EXPECT_EQ("B", combo.Text());
    // Dropping the selection resets the index but not the edit text; index 9, past the two
    // entries, does the same.
    combo.ChangeCurrentIndex(-1);
    EXPECT_EQ(-1, combo.GetCurrentIndex());
    EXPECT_EQ("B", combo.Text());
    combo.ChangeCurrentIndex(9);
    EXPECT_EQ(-1, combo.GetCurrentIndex());
    char buffer[4];
    EXPECT_STREQ("", combo.GetCurrentString(buffer, sizeof(buffer)));
    EXPECT_EQ(1, combo.FindString("B", 1));
    EXPECT_EQ(1, combo.FindString("B", 5)); // every entry is searched
    // The search minds case, and an empty string matches no entry.
    EXPECT_EQ(-1, combo.FindString("b", -1));
    EXPECT_EQ(-1, combo.FindString("", -1));
    combo.Clear();
    EXPECT_EQ(0, combo.Count());
    EXPECT_EQ("B", combo.Text());
}

TEST(ControlsTest, InsertingBeforeTheCurrentEntryKeepsItCurrent) {
    ListBox list;
    list.AddString("x", -1);
    list.AddString("y", -1);
    list.ChangeCurrentIndex(1);
    list.AddString("w", 0);
    // The entry y moved from index 1 to 2, and the selection moved with it.
    EXPECT_EQ(2, list.GetCurrentIndex());
}

TEST(DialogWindowTest, RunWithoutADriverEndsClosed) {
    Window main;
    DialogWindow dialog(&main);
    dialog.EndDlg(3);
    EXPECT_EQ(3, dialog.Result());
    dialog.Show();
    // Show starts from a result of 0, so the 3 set before it is lost.
    EXPECT_EQ(0, dialog.Result());
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(nullptr, DialogWindow::TopModal());
    EXPECT_EQ(&main, dialog.GetParent());
}

TEST(DialogWindowTest, StateOfTheWindowItself) {
    DialogWindow dialog;
    Window parent;
    EXPECT_NE(0, dialog.Create(2400, &parent));
    EXPECT_EQ(2400, dialog.CreatedTemplate());
    EXPECT_EQ(&parent, dialog.GetParent());
    dialog.ToTop();
    EXPECT_EQ(1, dialog.ToTopCount());
    EXPECT_EQ(0, dialog.DisableBox());
    EXPECT_FALSE(dialog.BoxEnabled());
    EXPECT_NE(0, dialog.EnableBox());
    EXPECT_TRUE(dialog.BoxEnabled());
    Edit edit;
    edit.Attach(&dialog, 100);
    edit.SetFocus();
    EXPECT_TRUE(edit.HasFocus());
    EXPECT_EQ(&edit, dialog.Focus());
    EXPECT_EQ(&dialog, Window::FromHandle(dialog.GetSafeHwnd()));
}

} // namespace
