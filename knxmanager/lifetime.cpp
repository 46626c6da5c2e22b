#include "knxmanager/lifetime.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "knxmanager/task.h"

namespace knx {
namespace {

// Runs on the thread that ends the process or unloads the plug-in. The handler
// belongs to the plug-in's own module, so an unload runs it before the code goes.
void StopWorkers() {
    TaskState& task = Task();
    // Each deletion stops the interface's worker and waits for it.
    while (!task.interfaces.empty())
        task.interfaces.erase(task.interfaces.begin());
}

} // namespace

void StayLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&StayLoaded), &info) == 0 || !info.dli_fname)
            return;
        // A reference of our own that is never given back, on a module that
        // is not to be unloaded: a later dlclose of the host's leaves it mapped.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

void StopWorkersAtEnd() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(StopWorkers); });
}

} // namespace knx
