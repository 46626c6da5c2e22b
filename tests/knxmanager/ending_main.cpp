// A host process that ends in one of the ways a real host may: it loads the
// plug-in and the simulated Falcon library, starts the task and then ends
// without the usual order. The test beside it runs this program and reads its
// exit status and its sanitizer output.
//   ending MODE FOLDER   FOLDER holds KNXInterfaces.ini and the host variables'
//                        settings; MODE is one of the names in kModes below.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "platform/base/dynlib.h"

using mgrhost::testing::FakeMgrHost;

namespace {

enum class Mode { ExitStarted, ReturnStarted, HeldSinkReturn, HeldSinkExit };

struct ModeName {
    const char* name;
    Mode mode;
};

constexpr ModeName kModes[] = {
    {"exit-started", Mode::ExitStarted},       // exit() with the workers running
    {"return-started", Mode::ReturnStarted},   // main returns, the host unloads
    {"held-sink-return", Mode::HeldSinkReturn}, // failed Unadvise, sink held, return
    {"held-sink-exit", Mode::HeldSinkExit},    // the same, ended by exit()
};

int Fail(const char* why) {
    std::fprintf(stderr, "ending: %s\n", why);
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Fail("usage: ending MODE FOLDER");
    const ModeName* found = nullptr;
    for (const ModeName& m : kModes)
        if (std::strcmp(argv[1], m.name) == 0)
            found = &m;
    if (!found)
        return Fail("unknown mode");
    const Mode mode = found->mode;

    // The simulation first, so that it is unloaded last when main returns.
    plat::DynamicLibrary sim;
    if (!sim.Load(FALCON_SIM_PATH))
        return Fail(sim.Error().c_str());
    auto install = sim.Function<falcon::testing::InstallFunction>(falcon::testing::kInstallSymbol);
    falcon::testing::Control* control = install ? install() : nullptr;
    if (!control)
        return Fail("no install entry");
    control->Reset();
    const bool held = mode == Mode::HeldSinkReturn || mode == Mode::HeldSinkExit;
    if (held) {
        control->HoldGroupData(true);
        control->Fail(falcon::testing::Step::Unadvise, com::E_FAIL);
    }
    control->SetBusValue("192.0.2.10:3671", 0x0903, {0x0c, 0x1a});

    FakeMgrHost host;
    host.SetPath(argv[2]);
    mgrhost::testing::HostVariable temp;
    temp.name = "ROOM.TEMP";
    temp.type = 3;
    temp.attributes[15] = "KNX#If1#1/1/3#F16#W,R5";
    host.AddVariable(temp);
    if (!host.Load(KNX_PLUGIN_PATH))
        return Fail(host.Error().c_str());
    host.Mgr()->Init();
    host.Mgr()->Start();
    host.SettleIdle();
    if (control->LiveObjects() == 0)
        return Fail("no worker holds a Falcon object");

    switch (mode) {
    case Mode::ExitStarted:
        std::exit(0);
    case Mode::ReturnStarted:
        return 0;
    case Mode::HeldSinkReturn:
    case Mode::HeldSinkExit:
        host.Mgr()->Stop();
        host.SettleIdle();
        host.Unload();
        if (control->LiveObjects() == 0)
            return Fail("the server holds nothing");
        if (mode == Mode::HeldSinkExit)
            std::exit(0);
        return 0;
    }
    return 0;
}
