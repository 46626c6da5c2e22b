#pragma once
// The simulated Falcon library, loaded once per test program, and the binding
// of the plug-in's entries to a fake host.
#include <gtest/gtest.h>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "knxmanager/falconinterface.h"
#include "knxmanager/task.h"
#include "platform/base/dynlib.h"
#include "platform/base/testing.h"

extern "C" int qxmgr_ordinal_2(IQXMgr** out, IQXMgrHost* host);
extern "C" int qxmgr_ordinal_5(IQXPrivateMgr** out, IQXPrivateMgrHost* host);

namespace knx::testing {

// The simulation's control, null (with a test failure) if it cannot be loaded.
inline falcon::testing::Control* LoadFalconSim() {
    static plat::DynamicLibrary library;
    if (!library.IsLoaded() && !library.Load(FALCON_SIM_PATH)) {
        ADD_FAILURE() << library.Error();
        return nullptr;
    }
    return library.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol)();
}

// A clean simulation with the Falcon classes present, and the plug-in bound.
inline void ResetAndBind(falcon::testing::Control* control, mgrhost::testing::FakeMgrHost& host) {
    ASSERT_NE(control, nullptr);
    control->Reset();
    control->SetClassAbsent(false);
    ASSERT_TRUE(host.Bind(qxmgr_ordinal_2, qxmgr_ordinal_5));
}

// An interface without a worker, entered in the task's map under `name`.
inline CFalconInterface& AddIdleInterface(const std::string& name) {
    auto& slot = Task().interfaces[name];
    slot = std::make_unique<CFalconInterface>(name, CFalconInterface::NoWorker{});
    return *slot;
}

// A running interface "If1" on `connection`, returned once its worker has
// connected and its initial-read record was handed back (or it ended early).
inline CFalconInterface& StartInterface(mgrhost::testing::FakeMgrHost& host,
                                        const std::string& connection) {
    InterfaceSettings settings;
    settings.sleepInterval = 0;
    auto& slot = Task().interfaces["If1"];
    slot = std::make_unique<CFalconInterface>("If1", connection, settings);
    slot->StampCreation();
    while (!slot->HasEnded() && host.PostedCount() == 0)
        std::this_thread::yield();
    host.DeliverPosted();
    return *slot;
}

// A test of the plug-in's code over the simulation, on the manual clock, with
// the plug-in's entries bound to a fake host.
class SimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { control = LoadFalconSim(); }
    void SetUp() override { ResetAndBind(control, host); }
    // Ends every interface, hands back what was posted, checks that the
    // simulation holds no object and saw no call from a wrong thread, and
    // forgets the task's state.
    void TearDown() override {
        Task().interfaces.clear();
        host.SettleIdle();
        EXPECT_EQ(control->LiveObjects(), 0u);
        EXPECT_EQ(control->Violations(), 0u);
        Task() = TaskState{};
    }
    // The pushes since the last call, as (name, state).
    std::vector<std::pair<std::string, int32_t>> Pushes() {
        std::vector<std::pair<std::string, int32_t>> out;
        for (auto& p : host.Pushes()) {
            out.emplace_back(p.name, p.state);
            com::VariantClear(&p.value);
        }
        host.ClearPushes();
        return out;
    }
    bool Traced(const std::string& text) {
        const auto t = host.TraceTexts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // The group writes that reached the simulation, as it records them.
    std::vector<std::string> Writes() {
        std::vector<std::string> out;
        for (const auto& c : control->Calls())
            if (c.text.rfind("Write ", 0) == 0)
                out.push_back(c.text);
        return out;
    }

    static inline falcon::testing::Control* control = nullptr;
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped{clock};
    mgrhost::testing::FakeMgrHost host;
};

} // namespace knx::testing
