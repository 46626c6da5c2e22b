#pragma once
// The fake manager host: the stand-in for the product process that loads the
// KNX plug-in. It binds libqxmgrFalconKNX.so with dlopen through its two entries
// and implements both host interfaces, recording what the plug-in does. The test
// thread plays the host thread: it calls the plug-in, runs due timers and hands
// posted objects back. Worker threads may trace, set registers, push and post at
// any time; every log has its own short lock, never held across a plug-in call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/mgrhost/mgrhost.h"
#include "host/mgrhost/postqueue.h"
#include "host/mgrhost/records.h"
#include "platform/base/dynlib.h"
#include "platform/base/export.h"
#include "platform/com/variant.h"

namespace mgrhost::testing {

struct HostVariable {
    std::string name;
    int32_t type = 1;
    std::string attributes[16]; // attribute n at index n - 1
    double low = 0;
    double high = 0;
};

struct TraceEntry {
    bool masked = false; // HostTraceMask rather than HostTrace
    uint32_t levelOrMask = 0;
    std::string text; // the formatted bytes, as they are
};

struct PushEntry {
    std::string name;
    int32_t state = 0;
    com::VARIANT value; // an independent copy
};

// One SetRegisterValue call, in the order the host received them.
struct RegisterWrite {
    std::string name;
    double value = 0;
};

struct TimerArm {
    uint32_t milliseconds;
    int32_t id;
};

class QX_EXPORT FakeMgrHost : public IQXMgrHost, public IQXPrivateMgrHost {
public:
    FakeMgrHost();
    ~FakeMgrHost();
    FakeMgrHost(const FakeMgrHost&) = delete;
    FakeMgrHost& operator=(const FakeMgrHost&) = delete;

    // dlopen's the plug-in and calls both entries; false with Error() on failure.
    bool Load(const std::string& libraryPath);
    // Binds a plug-in whose entries the test has at hand (linked in).
    bool Bind(QXMgrOrdinal2 entry2, QXMgrOrdinal5 entry5);
    void Unload();
    const std::string& Error() const { return error_; }
    IQXMgr* Mgr() const { return mgr_; }
    IQXPrivateMgr* PrivateMgr() const { return privateMgr_; }
    void* Symbol(const char* name) { return library_.Symbol(name); }

    // ---- the host's state, set by the test ----
    void AddVariable(const HostVariable& variable);
    // Replaces the variable of that name, or adds it.
    void SetVariable(const HostVariable& variable);
    // False when the host has no variable of that name.
    bool RemoveHostVariable(const std::string& name);
    // Whether a HostTraceMask line of `mask` is traced now.
    bool TraceMaskOn(uint32_t mask) const;
    void SetPath(const std::string& folder);
    void FailBeginEnum(bool fail);
    void FailUnadvise(bool fail);
    // The masks whose HostTraceMask lines are traced (every one by default): a
    // line whose mask has no bit here is neither formatted nor kept.
    void SetTraceMask(uint32_t mask);
    double RegisterValue(const std::string& name, bool* found = nullptr) const;
    // Every register write since the last ClearRegisterWrites, in order.
    std::vector<RegisterWrite> RegisterWrites() const;
    void ClearRegisterWrites();

    // ---- timers and posted objects, run on the calling (host) thread ----
    // Calls OnTimer for every armed timer that is due by the clock, in due order.
    int RunDueTimers();
    size_t ArmedTimers() const;
    // The tick count at which the earliest armed timer is due; false when none is.
    bool NextTimerDue(uint32_t& due) const;
    std::vector<TimerArm> TimerArms() const;
    // Hands every posted object back through OnPostedEvent, in posting order.
    int DeliverPosted();
    size_t PostedCount() const;
    // The objects waiting to be handed back, in posting order (still owned by
    // the queue: DeliverPosted hands them over).
    std::vector<void*> Posted() const;
    // Waits until at least `count` objects are waiting to be handed back.
    void AwaitPosted(size_t count);
    // Hands posted objects back until the plug-in is idle: every apartment is
    // blocked in its wait with nothing to do, and nothing is left to hand back.
    // Gives the number of objects handed back.
    int SettleIdle();

    // ---- logs ----
    std::vector<TraceEntry> Traces() const;
    std::vector<std::string> TraceTexts() const;
    void ClearTraces();
    std::vector<PushEntry> Pushes() const; // copies; the caller clears their VARIANTs
    size_t PushCount() const;
    void ClearPushes();
    // When set, pushes are only counted, not logged (for benchmarks).
    void CountPushesOnly(bool on);
    std::vector<std::string> Registered() const;
    std::vector<std::string> Unregistered() const;
    std::map<void*, std::string> Advised() const;
    int NotifyStartedCount() const;
    int NotifyStoppingCount() const;
    int TaskInfoCalls() const; // Init + Set + Release, each counted
    TaskInfo LastTaskInfo() const;
    int EndEnumCount() const;
    std::vector<int32_t> FreedBatches() const;

    // ---- IQXMgrHost ----
    int32_t VariableExists(const char* name) override;
    int32_t GetVariableType(const char* name, int32_t* type) override;
    int32_t BeginVariableEnum(void** handle) override;
    int32_t EndVariableEnum(void* handle) override;
    int32_t NextVariables(void* handle, int32_t max, void* descriptors, int32_t* count) override;
    int32_t FreeVariables(int32_t count, void* descriptors) override;
    int32_t AdviseVariable(const char* name, void* cookie) override;
    int32_t UnadviseVariable(const char* name, void* cookie) override;
    int32_t SetRegisterValue(const char* name, double value, int32_t zero) override;
    int32_t SetTaskTimer(uint32_t milliseconds, int32_t id) override;
    int32_t PostObject(void* object) override;
    int32_t HostTrace(int32_t level, int32_t kind, const char* format, ...) override
        QX_PRINTF(4, 5);
    int32_t HostTraceMask(uint32_t mask, const char* format, ...) override QX_PRINTF(3, 4);
    int32_t InitVarDescription(int32_t size, void* record) override;
    int32_t ReleaseVarDescription(void* record) override;
    int32_t GetVarDescription(const char* name, void* record) override;
    int32_t InitVarInfo(int32_t size, void* record) override;
    int32_t ReleaseVarInfo(void* record) override;
    int32_t GetVarInfo(const char* name, void* record) override;
    int32_t PushValue(int32_t count, void* items, int32_t zero) override;
    int32_t GetPath(int32_t which, char* buffer, int32_t size) override;
    int32_t NotifyStarted() override;
    int32_t NotifyStopping() override;
    int32_t InitTaskInfo(int32_t size, void* record) override;
    int32_t ReleaseTaskInfo(void* record) override;
    int32_t SetTaskInfo(void* record) override;

    // ---- IQXPrivateMgrHost ----
    int32_t RegisterVariable(const char* name) override;
    int32_t UnregisterVariable(const char* name) override;

private:
    const HostVariable* FindLocked(const char* name) const;

    plat::DynamicLibrary library_;
    std::string error_;
    IQXMgr* mgr_ = nullptr;
    IQXPrivateMgr* privateMgr_ = nullptr;

    mutable std::mutex varMutex_;
    std::vector<HostVariable> variables_;
    std::string path_;
    bool failBeginEnum_ = false;
    bool failUnadvise_ = false;
    std::map<void*, size_t> enums_; // handle -> next index
    uintptr_t enumTokens_ = 0;      // the last handle given
    int endEnums_ = 0;
    std::vector<int32_t> freed_;
    std::map<void*, std::string> advised_;
    std::map<std::string, double> registers_;
    std::vector<RegisterWrite> registerWrites_;
    int started_ = 0;
    int stopping_ = 0;
    int taskInfoCalls_ = 0;
    TaskInfo lastTaskInfo_;

    mutable std::mutex traceMutex_;
    std::vector<TraceEntry> traces_;
    std::atomic<uint32_t> traceMask_{0xFFFFFFFFu}; // read without the lock

    mutable std::mutex pushMutex_;
    std::vector<PushEntry> pushes_;
    // Counted without the lock when only counted (a benchmark's host thread
    // pushes for every event).
    std::atomic<size_t> pushCount_{0};
    std::atomic<bool> countOnly_{false};

    mutable std::mutex registerMutex_;
    std::vector<std::string> registered_;
    std::vector<std::string> unregistered_;

    mutable std::mutex timerMutex_;
    struct Timer {
        uint32_t due;
        uint64_t order;
        int32_t id;
    };
    std::vector<Timer> timers_;
    std::vector<TimerArm> arms_;
    uint64_t timerOrder_ = 0;

    mutable PostQueue posted_; // Posted() and PostedCount() only read it
    std::mutex postMutex_;     // for the threads in AwaitPosted
    std::condition_variable postChanged_;
    std::atomic<int> postWaiters_{0}; // threads in AwaitPosted: only they need a wake-up
    // Set by the post that wakes them, cleared by each look they take: the
    // posts that come before they look again need not wake them.
    std::atomic<bool> postWoken_{false};
};

} // namespace mgrhost::testing
