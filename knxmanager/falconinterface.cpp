/*
 * Runs one KNX interface on a worker thread of its own, which opens the Falcon connection and then
 * sends queued reads and writes one at a time. Other threads hand in commands through
 * QueueCommand; the worker takes the head, executes it, reports it done and pauses before the
 * next. lock_ guards the queue, its counts per key, the key in flight and the variables' raw text;
 * stateMutex_ guards the connection state. Commands point at their variable, so RemoveCommandsOf
 * must run before a variable is freed.
 */
#include "knxmanager/falconinterface.h"

#include "knxmanager/groupdatasink.h"
#include "knxmanager/lifetime.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"
#include "platform/base/clock.h"
#include "platform/com/activation.h"

namespace knx {

using namespace com;

namespace {

VARIANT AddressVariant(uint16_t address) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI2;
    v.uiVal = address;
    return v;
}

} // namespace

// Runs on the worker once TakeHead has taken the command off the queue; nobody else holds it then,
// so it frees itself, even when ReadValue sent nothing. False tells the command loop to go on.
bool CPendingReadCommand::Execute(CFalconInterface& iface) {
    iface.ReadValue(*this);
    delete this;
    return false;
}

std::string CPendingReadCommand::Key() const {
    return variable->key;
}

bool CPendingWriteCommand::Execute(CFalconInterface& iface) {
    iface.WriteValue(*this);
    delete this;
    return false;
}

std::string CPendingWriteCommand::Key() const {
    return variable->key;
}

// True ends the command loop; commands still queued behind this one are not run, and the
// destructor frees them.
bool CPendingStopCommand::Execute(CFalconInterface&) {
    delete this;
    return true;
}

CFalconInterface::CFalconInterface(const std::string& name, const std::string& connectionString,
                                   const InterfaceSettings& settings)
    : name_(name), connectionString_(connectionString), settings_(settings) {
    thread_.Start([this] { Worker(); });
    // Waits until the worker runs, not until it is connected: the event is set before the
    // connection is opened, so a slow or failing open does not hold up the caller.
    startedEvent_.Wait();
}

std::unique_ptr<CFalconInterface> CreateFalconInterface(const std::string& name,
                                                        const std::string& connectionString,
                                                        const InterfaceSettings& settings) {
    return std::make_unique<CFalconInterface>(name, connectionString, settings);
}

// Without a worker there is no connection to wait for: it counts as connected
// from its creation.
CFalconInterface::CFalconInterface(const std::string& name, NoWorker) : name_(name) {
    connectedTick_ = StampTick(plat::GetTickCount());
}

// The stop command goes to the head of the queue, so the worker does not work off the rest first.
// The join must precede the clean-up, because the worker uses the members until it ends. If it had
// ended earlier, the stop command is still queued and is freed with the others.
CFalconInterface::~CFalconInterface() {
    auto* stop = new CPendingStopCommand;
    if (!QueueCommand(stop))
        delete stop;
    thread_.Join();
    std::lock_guard<std::mutex> guard(lock_);
    for (CPendingCommand* c : queue_)
        delete c;
    queue_.clear();
    queuedPerKey_.clear();
}

void CFalconInterface::StampCreation() {
    createdTick_ = StampTick(plat::GetTickCount());
}

// A zero tick means that no creation was stamped, and the answer is 0. The 32-bit subtraction
// survives a wrap of the tick counter: from 0xFFFFFF00 to 0x00000100 it gives 0x200, which is 512
// ms.
uint32_t CFalconInterface::ElapsedSinceCreation() const {
    return createdTick_ == 0 ? 0 : plat::GetTickCount() - createdTick_;
}

// The state flags change only under stateMutex_, and each change is published
// (trace and status register) before the lock is left, so that the register
// always ends at the last state and no change goes unpublished, whichever
// thread (worker or host) makes it.
void CFalconInterface::SetConnected(bool c) {
    // The host thread confirms the state at every event it dispatches: when
    // nothing is to change it takes no lock (the two flags change under it
    // only, and the check is made again there).
    if (c == connected_.load() && !statusPending_.load())
        return;
    std::lock_guard<std::mutex> guard(stateMutex_);
    if (c == connected_ && !statusPending_)
        return;
    PublishConnected(c);
}

// The caller holds stateMutex_. The status register gets 0 for connected and 1 for disconnected;
// SetStackState writes to the same register, with 2 for a stack error. Clearing statusPending_
// lets later confirmations of the same state return early in SetConnected.
void CFalconInterface::PublishConnected(bool c) {
    statusPending_ = false;
    connected_ = c;
    if (c) {
        Host()->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - Interface '%s' connected",
                          name_.c_str());
        PublishStatus(0.0);
    } else {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX \x96 Interface '%s' disconnected",
                          name_.c_str());
        PublishStatus(1.0);
    }
}

// An empty varStatus means that no register is configured; the state is then only traced.
void CFalconInterface::PublishStatus(double value) {
    if (!settings_.varStatus.empty())
        Host()->SetRegisterValue(settings_.varStatus.c_str(), value, 0);
}

void CFalconInterface::SetStackState(bool ok) {
    std::lock_guard<std::mutex> guard(stateMutex_);
    if (ok == stackOk_)
        return;
    stackOk_ = ok;
    if (ok) {
        Host()->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - Stack OK for '%s'\n", name_.c_str());
        PublishStatus(0.0);
    } else {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Stack error for '%s'\n",
                          name_.c_str());
        PublishStatus(2.0);
    }
}

// The worker has opened the interface and advised its sink. A connection that
// the host declared lost meanwhile is published as regained; otherwise the
// first dispatched telegram publishes it (statusPending_ is still set).
void CFalconInterface::MarkRunning() {
    std::lock_guard<std::mutex> guard(stateMutex_);
    stackOk_ = true;
    if (!connected_)
        PublishConnected(true);
    connectedTick_ = StampTick(plat::GetTickCount());
}

// False while the connected tick is 0, so the time spent opening the connection does not count as
// a missing answer. Reaching the limit is enough: with 3000, an elapsed time of 2999 gives false
// and 3000 gives true.
bool CFalconInterface::AnswerTimeOver(uint64_t timeoutMs) const {
    const uint32_t tick = connectedTick_;
    return tick != 0 && plat::GetTickCount() - tick >= timeoutMs;
}

void CFalconInterface::ReadValue(CPendingReadCommand& command) {
    // A read that cannot be sent now is dropped, not put back: Execute frees the command either
    // way, and requestTick keeps its earlier value.
    if (suspended_ || !connected_ || !groupData_)
        return;
    CVariable& v = *command.variable;
    Host()->HostTraceMask(kTraceRead, "FalconKNX - ReadValue (%s) on '%s'\n", v.name.c_str(),
                          name_.c_str());
    int32_t error = 0;
    HRESULT hr = groupData_->Read(AddressVariant(v.groupAddress), 3, 7, &error);
    if (FAILED(hr)) {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Read failed 0x%x on '%s'\n",
                          static_cast<unsigned>(hr), name_.c_str());
        SetConnected(false);
        return;
    }
    if (error != 0) {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Read error %d on '%s'\n", error,
                          name_.c_str());
        SetConnected(false);
    }
    v.requestTick = StampTick(plat::GetTickCount());
}

void CFalconInterface::WriteValue(CPendingWriteCommand& command) {
    if (suspended_ || !connected_ || !groupData_)
        return;
    CVariable& v = *command.variable;
    // An element sends its container's octets as they stand now, so that the
    // writes of two elements queued together both reach the bus.
    const CVariable& source = v.container ? *v.container : v;
    // The text is copied under lock_, which SetRawText also takes, so the worker never reads a
    // string while it is being changed. The lock is left before Write, so a slow call does not
    // block threads that queue commands.
    std::string text;
    {
        std::lock_guard<std::mutex> guard(lock_);
        text = source.rawText;
    }
    VARIANT data;
    VariantInit(&data);
    VariantSetBstr(&data, text);
    int32_t error = 0;
    // -1 is COM's VARIANT_TRUE; types 1 and 2 send it, all others send 0.
    int32_t boolean = (v.type == 1 || v.type == 2) ? -1 : 0;
    HRESULT hr = groupData_->Write(AddressVariant(v.groupAddress), 3, 7, boolean, data, &error);
    VariantClear(&data);
    if (FAILED(hr)) {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Write failed 0x%x for '%s'\n",
                          static_cast<unsigned>(hr), name_.c_str());
        return;
    }
    if (error != 0)
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Write error %d for '%s'\n", error,
                          name_.c_str());
    v.requestTick = StampTick(plat::GetTickCount());
}

// True passes the command to the queue; on false the caller still owns it. A read is refused while
// a command of its key is queued, but writes are not merged: with one write queued the count is 1,
// so a read is refused, while a second write is accepted and makes it 2. A stop command is
// accepted even after the worker has ended.
bool CFalconInterface::QueueCommand(CPendingCommand* command) {
    bool accepted = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (command->IsPriority()) {
            queue_.push_front(command);
            accepted = true;
        } else if (ended_) {
            accepted = false; // nobody would run it
        } else {
            std::string key = command->Key();
            if (!command->IsWrite() && queuedPerKey_[key] > 0) {
                accepted = false;
            } else {
                // Writes overtake waiting reads and earlier writes: reads R1, R2 followed by
                // writes W1, W2 run as W2, W1, R1, R2. For two writes of one variable the reversal
                // does no harm, as WriteValue fetches the text only when it runs.
                if (command->IsWrite())
                    queue_.push_front(command);
                else
                    queue_.push_back(command);
                ++queuedPerKey_[key];
                accepted = true;
            }
        }
    }
    if (accepted)
        workEvent_.Set();
    return accepted;
}

// Frees the variable's queued commands, then waits for one the worker has already taken.
// Afterwards no command refers to the variable unless a new one is queued. The other commands keep
// their order. A command of this variable must not call it on the worker, as it would wait for
// itself.
void CFalconInterface::RemoveCommandsOf(const CVariable& variable) {
    std::unique_lock<std::mutex> lock(lock_);
    std::list<CPendingCommand*> kept;
    for (CPendingCommand* c : queue_) {
        if (!c->IsPriority() && c->Key() == variable.key)
            delete c;
        else
            kept.push_back(c);
    }
    queue_.swap(kept);
    queuedPerKey_.erase(variable.key);
    inFlightDone_.wait(lock, [&] { return inFlightKey_ != variable.key; });
}

void CFalconInterface::SetRawText(CVariable& variable, const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    variable.rawText = text;
}

CPendingCommand* CFalconInterface::TakeHead() {
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.empty())
        return nullptr;
    CPendingCommand* c = queue_.front();
    queue_.pop_front();
    if (!c->IsPriority()) {
        std::string key = c->Key();
        // The entry goes when its count falls to 0, so the map stays equal to a fresh count of the
        // queue, which CountsAgreeForTest compares.
        auto it = queuedPerKey_.find(key);
        if (it != queuedPerKey_.end() && --it->second == 0)
            queuedPerKey_.erase(it);
        // Set under the same lock as the removal from the queue, so RemoveCommandsOf finds a
        // command either queued or in flight, never in between.
        inFlightKey_ = key;
    }
    return c;
}

// Must follow Execute, as it releases a thread waiting in RemoveCommandsOf, which may then free
// the variable.
void CFalconInterface::CommandDone() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        inFlightKey_.clear();
    }
    inFlightDone_.notify_all();
}

std::list<std::string> CFalconInterface::QueuedKeysForTest() {
    std::lock_guard<std::mutex> guard(lock_);
    std::list<std::string> keys;
    for (CPendingCommand* c : queue_)
        keys.push_back(c->IsPriority() ? "<stop>" : c->Key());
    return keys;
}

bool CFalconInterface::CountsAgreeForTest() {
    std::lock_guard<std::mutex> guard(lock_);
    std::unordered_map<std::string, size_t> counted;
    for (CPendingCommand* c : queue_)
        if (!c->IsPriority())
            ++counted[c->Key()];
    return counted == queuedPerKey_;
}

// COM is entered and left around RunWorker, so the pointers held there are released before
// CoUninitialize. The thread is a single-threaded apartment, which receives calls through window
// messages; that is why the command loop also pumps messages.
void CFalconInterface::Worker() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    RunWorker();
    CoUninitialize();
}

void CFalconInterface::RunWorker() {
    startedEvent_.Set();
    bool ran = false; // the command loop was reached
    ComPtr<falcon::IFalconConnection> connection;
    VARIANT text;
    VariantInit(&text);
    // The steps sit in a lambda so that a failed one can simply return and still reach the common
    // clean-up below.
    [&] {
        HRESULT hr = falcon::CreateObject(falcon::CLSID_FalconConnection,
                                          falcon::IID_IFalconConnection, connection);
        if (FAILED(hr)) {
            Host()->HostTrace(
                kTraceError, kTraceKind,
                "FalconKNX - Unable to access Falcon component 0x%x. Check configuration\n",
                static_cast<unsigned>(hr));
            SetStackState(false);
            return;
        }
        // The Falcon library is up: a process that ends with this worker still
        // running stops it before the library goes.
        StopWorkersAtEnd();
        connection->SetMode(5);
        const GUID& type =
            settings_.useUsb == 1 ? falcon::kConnectionTypeUsb : falcon::kConnectionTypeIp;
        VariantSetBstr(&text, connectionString_);
        int32_t error = 0;
        hr = connection->Open(type, text, &error);
        if (FAILED(hr)) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Open connection failed 0x%x for '%s'. Check "
                              "configuration with ETS software\n",
                              static_cast<unsigned>(hr), name_.c_str());
            SetConnected(false);
            return;
        }
        if (error != 0) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Open connection error %d for '%s'. Check "
                              "configuration with ETS software\n",
                              error, name_.c_str());
            SetConnected(false);
            return;
        }
        Host()->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - '%s' opened OK\n", name_.c_str());
        SetStackState(true);
        connection->SetUserId(GetId());
        hr = falcon::CreateObject(falcon::CLSID_FalconGroupDataTransfer,
                                  falcon::IID_IFalconGroupDataTransfer, groupData_);
        if (FAILED(hr)) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Group data Transfer failed 0x%x for '%s'.\n",
                              static_cast<unsigned>(hr), name_.c_str());
            return;
        }
        {
            ComPtr<IUnknown> link;
            connection->QueryInterface(falcon::IID_IFalconConnectionLink, link.PutVoid());
            groupData_->Attach(link.Get());
        }
        auto* sink = new CCustomClientGroupDataEvent;
        hr = sink->Advise(groupData_.Get());
        if (FAILED(hr)) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Callback advising failed 0x%x for '%s'\n",
                              static_cast<unsigned>(hr), name_.c_str());
            sink->Drop();
            return;
        }
        MarkRunning();
        ran = true;
        // The initial reads are queued on the host thread, which owns the
        // dispatcher.
        Host()->PostObject(static_cast<CPostedRecord*>(new InitialReadRecord(GetId())));
        bool leave = false;
        while (!leave) {
            // The result is the index of the event that was set: 0 for new work, 1 for a stop
            // without a command. kWaitMessage stands for window messages, and other values lead
            // back to waiting.
            int r = WaitForEventsOrMessages({&workEvent_, &stopEvent_}, plat::kInfinite);
            if (r == 1)
                break;
            if (r == kWaitMessage) {
                PumpMessages();
                continue;
            }
            if (r != 0)
                continue;
            // Works until the queue is empty, because one wake-up can stand for several commands.
            for (;;) {
                active_ = true;
                CPendingCommand* c = TakeHead();
                if (!c)
                    break;
                bool stop = c->Execute(*this);
                CommandDone();
                if (stop) {
                    leave = true; // at once, without a pause
                    break;
                }
                // A negative interval counts as 0; the cast alone would turn -1 into 4294967295.
                plat::Sleep(static_cast<uint32_t>(
                    settings_.sleepInterval > 0 ? settings_.sleepInterval : 0));
            }
        }
        active_ = false;
        // Unadvise needs the transfer object, so it comes before the release of groupData_.
        sink->Unadvise(groupData_.Get());
        groupData_.Reset();
        sink->Drop();
    }();
    VariantClear(&text);
    // Needed for the early exits, such as a failed advise, which leave groupData_ set. As a member
    // it would otherwise be released only with the interface, after this thread has left COM.
    groupData_.Reset();
    connection.Reset();
    // An early end with both flags still set would look healthy for ever: mark
    // the interface disconnected so that the timer's reconnection applies.
    if (!ran && connected_ && stackOk_)
        SetConnected(false);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // From here on QueueCommand refuses reads and writes. Those already queued stay until
        // RemoveCommandsOf or the destructor frees them.
        ended_ = true;
    }
}

} // namespace knx
