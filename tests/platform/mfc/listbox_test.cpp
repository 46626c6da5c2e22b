/*
 * Checks that a list box refuses lines until its window exists, then keeps them in insertion order
 * and tracks one selection.
 */
#include <gtest/gtest.h>

#include "platform/mfc/listbox.h"

namespace plat::mfc {
namespace {

TEST(ListBox, AddsInOrderOnlyWithAWindow) {
    CListBox list;
    EXPECT_EQ(list.AddString("early"), LB_ERR);
    list.CreateWindow();
    EXPECT_EQ(list.InitStorage(100, 15000), 100);
    EXPECT_EQ(list.AddString("b"), 0);
    EXPECT_EQ(list.AddString("a"), 1);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list.SetCurSel(1), 1);
    // Two lines give indexes 0 and 1, so 2 is refused and the selection stays at 1.
    EXPECT_EQ(list.SetCurSel(2), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), 1);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    list.SetFont("Courier New", 12, false);
    EXPECT_EQ(list.FontFace(), "Courier New");
    list.DestroyWindow();
    EXPECT_FALSE(list.HasWindow());
}

} // namespace
} // namespace plat::mfc
