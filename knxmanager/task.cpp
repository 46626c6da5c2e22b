#include "knxmanager/task.h"

#include <cstring>

#include "host/mgrhost/records.h"
#include "knxmanager/changes.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/posted.h"
#include "knxmanager/settings.h"
#include "knxmanager/variable.h"
#include "platform/base/clock.h"
#include "platform/base/filetime.h"

namespace knx {
namespace {

TaskOperations builtIn;
TaskOperations* current = &builtIn;

// GetPath's buffer is read with its bound: a folder that fills it without a
// terminator is taken up to the bound.
std::string SettingsPath() {
    char buffer[mgrhost::kPathBufferSize] = {};
    Host()->GetPath(2, buffer, sizeof buffer);
    std::string folder(buffer, strnlen(buffer, sizeof buffer));
    return folder + "/KNXInterfaces.ini";
}

} // namespace

TaskOperations::~TaskOperations() = default;
void TaskOperations::ReadTaskParameters() {
    knx::ReadTaskParameters();
}
bool TaskOperations::KillFalconStack() {
    return knx::KillFalconStack();
}
void TaskOperations::CreateDispatcher() {
    knx::CreateDispatcher();
}
void TaskOperations::InitializeInterfaces() {
    knx::InitializeInterfaces();
}
bool TaskOperations::HasPolledVariable(const std::string& interfaceName) {
    CVariableDispatcher* d = Dispatcher();
    return d ? d->HasPolledVariable(interfaceName) : true;
}
void TaskOperations::InitialReadPass() {
    if (CVariableDispatcher* d = Dispatcher())
        d->InitialReadPass();
}
void TaskOperations::PollingStep() {
    if (CVariableDispatcher* d = Dispatcher())
        d->PollingStep();
}
void TaskOperations::TimeoutAndReconnectStep() {
    if (CVariableDispatcher* d = Dispatcher())
        d->TimeoutAndReconnectStep();
}
void TaskOperations::RemoveAllVariables() {
    if (CVariableDispatcher* d = Dispatcher())
        d->RemoveAllVariables();
}
void TaskOperations::DeleteDispatcher() {
    knx::DeleteDispatcher();
}
int32_t TaskOperations::DispatcherKeyCount() {
    CVariableDispatcher* d = Dispatcher();
    return d ? d->KeyCount() : 0;
}
void TaskOperations::DispatchVariable(void* record) {
    DispatchRecord(static_cast<GroupDataEventRecord*>(static_cast<CPostedRecord*>(record)));
}
// An interface that has just connected reads every variable of its own, those
// that got a value through an earlier interface of that name included.
void TaskOperations::InitialReadInterface(const std::string& interfaceName) {
    if (CVariableDispatcher* d = Dispatcher())
        d->InitialReadInterface(interfaceName, true);
}
void* TaskOperations::CreateAssociationVariable(const std::string& name) {
    return new CVariable(name, 1);
}
void TaskOperations::DeleteAssociationVariable(void* variable) {
    delete static_cast<CVariable*>(variable);
}
void TaskOperations::OnConfigChange(int32_t kind, const char* name) {
    knx::OnConfigChange(kind, name);
}
void TaskOperations::OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                                  const void* items, const void*, const int32_t* qualities) {
    knx::OnDataChange(count, cookies, codes, static_cast<const void* const*>(items), qualities);
}

TaskState& Task() {
    static TaskState state;
    return state;
}

IQXMgrHost* Host() {
    return Task().host;
}

TaskOperations& Operations() {
    return *current;
}

void SetOperations(TaskOperations* ops) {
    current = ops ? ops : &builtIn;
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
    Operations().ReadTaskParameters();
    if (!Operations().KillFalconStack()) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX - Failed to kill %s. Try againg in 2 seconds",
                          task.falconProcessName.c_str());
        plat::Sleep(2000);
        if (!Operations().KillFalconStack())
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
    Operations().CreateDispatcher();
    Operations().InitializeInterfaces();
    for (const auto& entry : task.interfaces)
        Operations().HasPolledVariable(entry.first);
    if (!task.associationName.empty()) {
        task.associationVariable = Operations().CreateAssociationVariable(task.associationName);
        if (task.associationVariable)
            Host()->AdviseVariable(task.associationName.c_str(), task.associationVariable);
    }
    Host()->NotifyStarted();
    Host()->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - Number of KNX variable: %d\n",
                      Operations().DispatcherKeyCount());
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
        Operations().DeleteAssociationVariable(task.associationVariable);
        task.associationVariable = nullptr;
    }
    Operations().RemoveAllVariables();
    // Each deletion stops the interface's worker thread.
    while (!task.interfaces.empty())
        task.interfaces.erase(task.interfaces.begin());
    Operations().DeleteDispatcher();
    task.running = false;
}

void TaskOnTimer(int32_t id) {
    TaskState& task = Task();
    if (!task.running || id != task.timerId)
        return;
    if (task.active) {
        uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(task.timeOutInSec)) * 30;
        if (task.tickCounter > limit) {
            task.tickCounter = 0;
            Operations().InitialReadPass();
        } else {
            ++task.tickCounter;
        }
        Operations().PollingStep();
        auto time = plat::FileModificationTime(task.settingsPath);
        if (time && *time != task.referenceTime) {
            Host()->HostTrace(kTraceInfo, kTraceKind,
                              "FalconKNX - %s has been modified. Automatic reload\n",
                              task.settingsPath.c_str());
            task.referenceTime = *time;
            Operations().InitializeInterfaces();
        }
        Operations().TimeoutAndReconnectStep();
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
        if (CFalconInterface* iface = CFalconInterface::FromId(id))
            Operations().InitialReadInterface(iface->GetName());
        return;
    }
    Operations().DispatchVariable(record);
}

} // namespace knx
