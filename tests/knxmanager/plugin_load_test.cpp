// The plug-in as the host sees it: loaded with dlopen, bound through its two
// entries, started, stopped and unloaded.
#include <gtest/gtest.h>

#include "host/mgrhost/testing.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"

using mgrhost::testing::FakeMgrHost;

TEST(PluginLoad, BindsThroughItsTwoEntriesAndExportsNothingElse) {
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped(clock);
    plat::testing::TempDir dir;
    // An empty process name: the start terminates nothing on this machine.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("KNXInterfaces.ini"),
                                   "[TaskParameters]\nFalconProcessName=\n"));
    FakeMgrHost host;
    host.SetPath(dir.Path());
    ASSERT_TRUE(host.Load(KNX_PLUGIN_PATH)) << host.Error();
    EXPECT_EQ(host.Mgr()->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
    for (const char* hidden : {"_ZN3knx4TaskEv", "_ZN3knx9TaskStartEv", "TaskStart"})
        EXPECT_EQ(host.Symbol(hidden), nullptr) << hidden;
    host.Mgr()->Init();
    host.Mgr()->Start();
    host.Mgr()->Stop();
    host.Unload();
}
