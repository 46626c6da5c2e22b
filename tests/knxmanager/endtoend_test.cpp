// The plug-in as the product runs it: loaded with dlopen and bound through its
// two entries by the fake host, over the simulated Falcon library, on the
// manual clock. A host write goes out on the bus, its confirmation comes back as
// a value, an edit of the settings file is reloaded at the next tick, and the
// stop leaves no Falcon object and no worker behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "platform/base/dynlib.h"
#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"

using mgrhost::testing::FakeMgrHost;

namespace {

// No Falcon server is stopped here: an empty process name terminates nothing.
std::string Settings(const char* port) {
    return std::string("[TaskParameters]\nNbInterfaces=1\nFalconProcessName=\n"
                       "[Interface1]\nName=If1\nIpAddress=192.0.2.10\nSleepInterval=0\nPort=") +
           port + "\n";
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(KnxEndToEnd, WriteConfirmationReloadAndStopThroughTheExportedEntries) {
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped(clock);
    plat::testing::TempDir dir;
    const std::string ini = dir.File("KNXInterfaces.ini");
    ASSERT_TRUE(plat::ReplaceWhole(ini, Settings("3671")));

    plat::DynamicLibrary sim;
    ASSERT_TRUE(sim.Load(FALCON_SIM_PATH)) << sim.Error();
    auto* control =
        sim.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol)();
    ASSERT_NE(control, nullptr);
    control->Reset();

    FakeMgrHost host;
    host.SetPath(dir.Path());
    mgrhost::testing::HostVariable temp;
    temp.name = "ROOM.TEMP";
    temp.attributes[15] = "KNX#If1#1/1/3#F16#W";
    host.AddVariable(temp);
    ASSERT_TRUE(host.Load(KNX_PLUGIN_PATH)) << host.Error();
    IQXMgr* mgr = host.Mgr();

    mgr->Init();
    mgr->Start();
    host.SettleIdle();
    auto traces = host.TraceTexts();
    EXPECT_TRUE(Contains(traces, "FalconKNX - 'If1' opened OK\n"));
    EXPECT_TRUE(Contains(traces, "FalconKNX - Number of KNX variable: 1\n"));
    ASSERT_EQ(host.TimerArms().size(), 1u);
    EXPECT_EQ(host.TimerArms()[0].milliseconds, 10000u);

    void* cookie = nullptr;
    for (const auto& [c, name] : host.Advised())
        if (name == "ROOM.TEMP")
            cookie = c;
    ASSERT_NE(cookie, nullptr);
    mgrhost::DataChangeItem item;
    item.SetNumber(3, 21.5);
    const void* items[] = {&item};
    int32_t code = 1, quality = 0;
    int64_t stamp = 0;
    host.ClearPushes();
    EXPECT_EQ(mgr->OnDataChange(1, &cookie, &code, items, &stamp, &quality), 1);
    host.SettleIdle();

    const auto telegrams = control->Telegrams();
    ASSERT_EQ(telegrams.size(), 1u);
    EXPECT_EQ(telegrams[0].kind, 5);
    EXPECT_EQ(telegrams[0].gateway, "192.0.2.10:3671");
    EXPECT_EQ(telegrams[0].address, 2307); // 1/1/3
    EXPECT_EQ(telegrams[0].data, "0x0c 0x33");
    auto pushes = host.Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].name, "ROOM.TEMP");
    EXPECT_EQ(pushes[0].state, 0);
    EXPECT_EQ(pushes[0].value.vt, com::VT_R8);
    EXPECT_EQ(pushes[0].value.dblVal, 21.5);
    for (auto& p : pushes)
        com::VariantClear(&p.value);
    EXPECT_TRUE(Contains(host.TraceTexts(), "FalconKNX - Interface 'If1' connected"));

    // The edit moves the file's time forward; the first tick reloads it.
    const int64_t before = plat::FileModificationTime(ini).value_or(0);
    ASSERT_TRUE(plat::ReplaceWhole(ini, Settings("3672")));
    ASSERT_TRUE(plat::SetFileModificationTime(ini, before + 1000000000));
    host.ClearTraces();
    clock.Advance(9999);
    EXPECT_EQ(host.RunDueTimers(), 0);
    clock.Advance(1);
    EXPECT_EQ(host.RunDueTimers(), 1);
    host.SettleIdle();
    traces = host.TraceTexts();
    EXPECT_TRUE(Contains(traces, "FalconKNX - " + ini + " has been modified. Automatic reload\n"));
    std::vector<std::string> opens;
    for (const auto& c : control->Calls())
        if (c.text.rfind("Open ", 0) == 0)
            opens.push_back(c.text);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_NE(opens[1].find("Port='3672'"), std::string::npos);

    mgr->Stop();
    host.SettleIdle();
    EXPECT_EQ(control->LiveObjects(), 0u);
    EXPECT_EQ(control->Violations(), 0u);
    EXPECT_EQ(control->OverReleases(), 0u);
    EXPECT_EQ(com::testing::LiveApartments(), 0u);
    EXPECT_EQ(host.Registered(), host.Unregistered());
    // A tick after the stop does no work and arms nothing.
    const size_t arms = host.TimerArms().size();
    clock.Advance(1000);
    host.RunDueTimers();
    EXPECT_EQ(host.TimerArms().size(), arms);
    host.Unload();
}

} // namespace
