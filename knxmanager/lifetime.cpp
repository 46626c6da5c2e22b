#include "knxmanager/lifetime.h"

#include <dlfcn.h>

#include <mutex>

#include "knxmanager/task.h"

namespace knx {
namespace {

// Its end runs on the thread that ends the process or unloads the plug-in,
// in the reverse order of the making of the process's static objects: made by
// the first worker that reached the Falcon library, it ends before that
// library's state. As a static object of the plug-in's own module, an unload
// ends it before the code goes.
struct WorkerStop {
    ~WorkerStop() {
        TaskState& task = Task();
        // Each deletion stops the interface's worker and waits for it.
        while (!task.interfaces.empty())
            task.interfaces.erase(task.interfaces.begin());
    }
};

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
    static WorkerStop stop;
    (void)stop;
}

} // namespace knx
