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

struct TaskState {
    TaskState() = default;
    ~TaskState();
    TaskState(TaskState&&) = default;
    TaskState& operator=(TaskState&&) = default;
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

// The life cycle, as the IQXMgr slots call it.
void TaskInit();
void TaskStart();
void TaskStop();
void TaskOnTimer(int32_t id);
void TaskOnPostedEvent(void* object);

} // namespace knx
