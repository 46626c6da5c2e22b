#pragma once
// The KNX task: the process-wide state of the plug-in and its life cycle as the
// host drives it (Init, Start, Stop, the one-second cyclic job, posted objects).
// Everything here runs on the host thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/mgrhost/mgrhost.h"
#include "knxmanager/falconinterface.h"

namespace knx {

// The operations of the variable registry, the settings file and the value
// changes that the life cycle calls. The built-in bodies call those parts;
// the life-cycle tests install their own.
class TaskOperations {
public:
    virtual ~TaskOperations();
    virtual void ReadTaskParameters();
    virtual bool KillFalconStack();
    virtual void CreateDispatcher();
    virtual void InitializeInterfaces();
    virtual bool HasPolledVariable(const std::string& interfaceName);
    virtual void InitialReadPass();
    virtual void PollingStep();
    virtual void TimeoutAndReconnectStep();
    virtual void RemoveAllVariables();
    virtual void DeleteDispatcher();
    virtual int32_t DispatcherKeyCount();
    // Frees the posted group-data record (the posted-event handler has taken
    // the initial-read records out).
    virtual void DispatchVariable(void* record);
    // Queues the reads of an interface that has just connected: every
    // variable of its own, also those that hold a value already.
    virtual void InitialReadInterface(const std::string& interfaceName);
    // Creates the association variable; gives its cookie (null: none).
    virtual void* CreateAssociationVariable(const std::string& name);
    virtual void DeleteAssociationVariable(void* variable);
    virtual void OnConfigChange(int32_t kind, const char* name);
    virtual void OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                              const void* items, const void* timeStamps, const int32_t* qualities);
};

struct TaskState {
    IQXMgrHost* host = nullptr;
    IQXPrivateMgrHost* privateHost = nullptr;
    bool running = false;
    uint8_t active = 0;
    uint32_t tickCounter = 0;
    // Each start arms its ticks under its own timer id, so that a tick armed
    // by an earlier run (still pending after a quick Stop and Start) is dropped
    // instead of starting a second chain.
    int32_t timerId = 0;
    int32_t nextTimerId = 0;
    int64_t referenceTime = 0;
    int32_t attributeIndex = 0; // AttributeNumber - 3
    int32_t timeOutInSec = 0;
    int32_t reconnectionPeriod = 0;
    int32_t initialReadItemsNumber = 0;
    void* associationVariable = nullptr;
    std::string associationName;
    std::string settingsPath;
    std::string falconProcessName;
    // By name, compared case-sensitively; owns the interfaces.
    std::map<std::string, std::unique_ptr<CFalconInterface>> interfaces;
};

// The words of the plug-in's traces: HostTrace's level (information or error)
// with the kind word that every one passes, and HostTraceMask's mask (reads or
// writes).
constexpr int32_t kTraceInfo = mgrhost::kTraceInfo;
constexpr int32_t kTraceError = mgrhost::kTraceError;
constexpr int32_t kTraceKind = mgrhost::kTraceKind;
constexpr uint32_t kTraceRead = mgrhost::kTraceMaskRead;
constexpr uint32_t kTraceWrite = mgrhost::kTraceMaskWrite;

TaskState& Task();
IQXMgrHost* Host();
TaskOperations& Operations();
// Installs `ops` (not owned); nullptr restores the built-in operations.
void SetOperations(TaskOperations* ops);

// The life cycle, as the IQXMgr slots call it.
void TaskInit();
void TaskStart();
void TaskStop();
void TaskOnTimer(int32_t id);
void TaskOnPostedEvent(void* object);

} // namespace knx
