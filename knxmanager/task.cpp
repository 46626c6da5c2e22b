#include "knxmanager/task.h"

#include <cstring>

#include "host/mgrhost/records.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/posted.h"
#include "knxmanager/settings.h"
#include "knxmanager/variable.h"
#include "platform/base/clock.h"
#include "platform/base/filetime.h"

namespace knx {
namespace {

// GetPath's buffer is read with its bound: a folder that fills it without a
// terminator is taken up to the bound.
std::string SettingsPath() {
    char buffer[mgrhost::kPathBufferSize] = {};
    Host()->GetPath(2, buffer, sizeof buffer);
    std::string folder(buffer, strnlen(buffer, sizeof buffer));
    return folder + "/KNXInterfaces.ini";
}

} // namespace

// The end of a task that was never stopped: the interfaces' workers are
// stopped (if they still run) as the map goes, and the association variable
// is freed.
TaskState::~TaskState() {
    delete static_cast<CVariable*>(associationVariable);
}

TaskState& Task() {
    // On lines of its own: every thread reads the host pointer for each event,
    // and a line shared with data that some thread writes would be taken from
    // all of them at each write.
    alignas(64) static TaskState state;
    return state;
}

IQXMgrHost* Host() {
    return Task().host;
}

void TaskInit() {
    mgrhost::TaskInfo record;
    Host()->InitTaskInfo(mgrhost::TaskInfo::kSize, &record);
    record.SetWord(1, 1);
    record.SetWord(2, 1);
    Host()->SetTaskInfo(&record);
    Host()->ReleaseTaskInfo(&record);
}

void TaskStart() {
    TaskState& task = Task();
    // A start while running stops first, so that the running interfaces and the
    // old dispatcher are released rather than dropped.
    if (task.running)
        TaskStop();
    task.interfaces.clear();
    task.running = true;
    task.settingsPath = SettingsPath();
    if (auto time = plat::FileModificationTime(task.settingsPath))
        task.referenceTime = *time;
    ReadTaskParameters();
    if (!KillFalconStack()) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - Failed to kill %s. Try againg in 2 seconds",
                          task.falconProcessName.c_str());
        plat::Sleep(2000);
        if (!KillFalconStack())
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Failed to kill %s. PLease try manually",
                              task.falconProcessName.c_str());
    }
    if (task.attributeIndex < 0 || task.attributeIndex > 13) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - Task disable. Invalid attribute number specified (%d)",
                          task.attributeIndex + 3);
        return;
    }
    CreateDispatcher();
    InitializeInterfaces();
    CVariableDispatcher* dispatcher = Dispatcher();
    for (const auto& entry : task.interfaces)
        dispatcher->HasPolledVariable(entry.first);
    if (!task.associationName.empty()) {
        task.associationVariable = new CVariable(task.associationName, 1);
        Host()->AdviseVariable(task.associationName.c_str(), task.associationVariable);
    }
    Host()->NotifyStarted();
    Host()->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - Number of KNX variable: %d\n",
                      dispatcher->KeyCount());
    task.tickCounter = 0;
    task.timerId = task.nextTimerId;
    task.nextTimerId = (task.nextTimerId + 1) & 0x7FFFFFFF;
    uint64_t firstTick = static_cast<uint64_t>(static_cast<int64_t>(task.timeOutInSec)) * 2000;
    Host()->SetTaskTimer(static_cast<uint32_t>(firstTick), task.timerId);
}

void TaskStop() {
    TaskState& task = Task();
    Host()->NotifyStopping();
    if (task.associationVariable) {
        if (Host()->UnadviseVariable(task.associationName.c_str(), task.associationVariable) == 0)
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Unadvise failed with variable %s\n",
                              task.associationName.c_str());
        delete static_cast<CVariable*>(task.associationVariable);
        task.associationVariable = nullptr;
    }
    if (CVariableDispatcher* dispatcher = Dispatcher())
        dispatcher->RemoveAllVariables();
    // Each deletion stops the interface's worker thread.
    while (!task.interfaces.empty())
        task.interfaces.erase(task.interfaces.begin());
    DeleteDispatcher();
    task.running = false;
}

void TaskOnTimer(int32_t id) {
    TaskState& task = Task();
    if (!task.running || id != task.timerId)
        return;
    CVariableDispatcher* dispatcher = Dispatcher();
    if (task.active && dispatcher != nullptr) {
        uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(task.timeOutInSec)) * 30;
        if (task.tickCounter > limit) {
            task.tickCounter = 0;
            dispatcher->InitialReadPass();
        } else {
            ++task.tickCounter;
        }
        dispatcher->PollingStep();
        auto time = plat::FileModificationTime(task.settingsPath);
        if (time && *time != task.referenceTime) {
            Host()->HostTrace(kTraceInfo, kTraceKind,
                              "FalconKNX - %s has been modified. Automatic reload\n",
                              task.settingsPath.c_str());
            task.referenceTime = *time;
            InitializeInterfaces();
        }
        dispatcher->TimeoutAndReconnectStep();
    }
    Host()->SetTaskTimer(1000, task.timerId);
}

void TaskOnPostedEvent(void* object) {
    auto* record = static_cast<CPostedRecord*>(object);
    if (!record)
        return;
    if (record->postedKind == CPostedRecord::Kind::InitialRead) {
        // The interface may have been deleted or re-created meanwhile.
        uint32_t id = static_cast<InitialReadRecord*>(record)->interfaceId;
        delete record;
        // Every variable of the interface is read, also those that got a value
        // through an earlier interface of that name.
        CFalconInterface* iface = CFalconInterface::FromId(id);
        if (iface != nullptr && Dispatcher() != nullptr)
            Dispatcher()->InitialReadInterface(iface->GetName(), true);
        return;
    }
    DispatchRecord(static_cast<GroupDataEventRecord*>(record));
}

} // namespace knx
