#pragma once
// The simulated Falcon library, loaded once per test program, and the binding
// of the plug-in's entries to a fake host.
#include <gtest/gtest.h>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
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

} // namespace knx::testing
