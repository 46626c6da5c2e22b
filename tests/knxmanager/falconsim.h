#pragma once
// The simulated Falcon library, loaded once per test program, and the binding
// of the plug-in's entries to a fake host.
#include <gtest/gtest.h>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include <memory>
#include <string>
#include <thread>

#include "knxmanager/falconinterface.h"
#include "knxmanager/task.h"
#include "platform/base/dynlib.h"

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

} // namespace knx::testing
