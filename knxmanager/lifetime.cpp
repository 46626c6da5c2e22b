#include "knxmanager/lifetime.h"

#include <mutex>

#include "knxmanager/task.h"
#include "platform/base/dynlib.h"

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
    // Falcon may still hold (and later release) our event sinks after the
    // host unloads us: our code stays mapped for them.
    std::call_once(once, [] { plat::KeepLoaded(reinterpret_cast<const void*>(&StayLoaded)); });
}

void StopWorkersAtEnd() {
    static WorkerStop stop;
    (void)stop;
}

} // namespace knx
