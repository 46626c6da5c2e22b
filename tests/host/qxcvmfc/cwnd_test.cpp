// Windows are found by handle while they live.
#include <gtest/gtest.h>

#include "host/qxcvmfc/cwnd.h"

namespace {

// Checks that a handle leads to its window while that window lives and to null afterwards.
TEST(WindowTest, FromHandleFindsLiveWindowsOnly) {
    HWND stale;
    {
        CWnd parent;
        CWnd child(&parent);
        EXPECT_NE(parent.GetSafeHwnd(), child.GetSafeHwnd());
        EXPECT_EQ(&parent, CWnd::FromHandle(parent.GetSafeHwnd()));
        EXPECT_EQ(&child, CWnd::FromHandle(child.m_hWnd));
        EXPECT_EQ(&parent, child.GetParent());
        stale = child.GetSafeHwnd();
    }
    EXPECT_EQ(nullptr, CWnd::FromHandle(stale));
    CWnd later;
    // The old handle is not given out again, so a stale one cannot reach a later window.
    EXPECT_NE(stale, later.GetSafeHwnd());
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
}

} // namespace
