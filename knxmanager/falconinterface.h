#pragma once
// One configured KNX interface: an IP gateway or the USB interface. Its worker
// thread, in its own single-threaded apartment, opens the interface through
// Falcon, receives the group-data events and runs the queued commands one at a
// time. The host thread creates and destroys it, queues commands and reads and
// sets its status.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "host/falcon/falcon.h"
#include "knxmanager/commands.h"
#include "knxmanager/uniqueid.h"
#include "platform/base/thread.h"
#include "platform/com/apartment.h"

namespace knx {

class CVariable;

struct InterfaceSettings {
    int32_t sleepInterval = 100;
    int32_t maxQueueWrite = 5; // kept, limits nothing
    int32_t useUsb = 0;        // 1: the USB connection type
    std::string varStatus;     // host register that receives the status; empty: none
};

class CFalconInterface : public CUniqueId<CFalconInterface> {
public:
    // Starts the worker and returns once it has started (not once connected).
    CFalconInterface(const std::string& name, const std::string& connectionString,
                     const InterfaceSettings& settings);
    // For tests and benchmarks: an interface without a worker thread. Its queue
    // accepts commands that nobody runs; the destructor frees them.
    struct NoWorker {};
    CFalconInterface(const std::string& name, NoWorker);
    // Queues the stop command, waits for the worker to end, frees what is still
    // queued, unrun.
    ~CFalconInterface() override;

    const std::string& GetName() const { return name_; }
    std::string GetConnectionString() const { return connectionString_; }
    InterfaceSettings GetSettings() const { return settings_; }
    bool IsConnected() const { return connected_; }
    bool IsStackOk() const { return stackOk_; }
    bool IsSuspended() const { return suspended_; }
    bool IsActive() const { return active_; }
    // True once the worker has ended (early or after the stop command).
    bool HasEnded() const { return ended_; }
    void Suspend() { suspended_ = true; }
    void Resume() { suspended_ = false; }
    void StampCreation();
    uint32_t ElapsedSinceCreation() const;

    void SetConnected(bool c);
    void SetStackState(bool ok);
    // True once the interface has been connected for `timeoutMs`: its reads
    // have had their time to answer, so its variables' states are its own.
    bool AnswerTimeOver(uint64_t timeoutMs) const;
    void ReadValue(CPendingReadCommand& command);
    void WriteValue(CPendingWriteCommand& command);

    // The queue. A refused command still belongs to the caller.
    bool QueueCommand(CPendingCommand* command);
    // Drops the queued commands of the variable's key, then waits until no
    // command of that key is in flight on the worker.
    void RemoveCommandsOf(const CVariable& variable);
    // Sets a variable's raw text under the lock that the worker reads it under.
    void SetRawText(CVariable& variable, const std::string& text);

    // For tests: the queue's keys from head to tail, and the per-key counts.
    std::list<std::string> QueuedKeysForTest();
    bool CountsAgreeForTest();

private:
    void Worker();
    void RunWorker();
    CPendingCommand* TakeHead();
    void CommandDone();
    void MarkRunning();
    void PublishConnected(bool c); // under stateMutex_
    void PublishStatus(double value);

    plat::Thread thread_;
    com::WaitableEvent startedEvent_;
    com::WaitableEvent stopEvent_;
    com::WaitableEvent workEvent_;
    std::string name_;
    std::string connectionString_;
    std::atomic<bool> stackOk_{true};
    std::atomic<bool> connected_{true};
    std::atomic<bool> statusPending_{true};
    std::atomic<bool> active_{false};
    std::atomic<bool> suspended_{false};
    std::atomic<bool> ended_{false};
    std::mutex stateMutex_; // serialises the changes of the flags above and their publication
    std::atomic<uint32_t> connectedTick_{0}; // when the worker connected; 0: not yet
    InterfaceSettings settings_;
    std::mutex lock_;
    std::condition_variable inFlightDone_;
    std::list<CPendingCommand*> queue_;
    std::unordered_map<std::string, size_t> queuedPerKey_; // queued commands per key
    std::string inFlightKey_; // the key of the command the worker runs; empty: none
    com::ComPtr<falcon::IFalconGroupDataTransfer> groupData_;
    uint32_t createdTick_ = 0;
};

// A new interface with its worker started (not yet connected). The creator
// stamps its creation.
std::unique_ptr<CFalconInterface> CreateFalconInterface(const std::string& name,
                                                        const std::string& connectionString,
                                                        const InterfaceSettings& settings);

} // namespace knx
