// KNX interfaces against the simulated Falcon, with the fake host playing the
// host thread.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/groupdatasink.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"
#include "platform/base/dynlib.h"
#include "platform/base/testing.h"
#include "platform/com/activation.h"
#include "platform/com/testing.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;
using falcon::testing::Step;
using mgrhost::testing::FakeMgrHost;

namespace {

const char* kIf1 = "Name='If1';IpAddr='192.0.2.10';Port='3671';NAT='0'";
const char* kGateway = "192.0.2.10:3671";

// A host that can stop the next status-register write where it stands: the
// publishing thread then waits inside its state change, under the interface's
// state lock, until the test lets it go. It keeps every value written, in order.
class HoldingHost : public FakeMgrHost {
public:
    int32_t SetRegisterValue(const char* name, double value, int32_t zero) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            written_.push_back(value);
            if (holdNext_) {
                holdNext_ = false;
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return !held_; });
            }
        }
        return FakeMgrHost::SetRegisterValue(name, value, zero);
    }
    void HoldNextWrite() {
        std::lock_guard<std::mutex> guard(mutex_);
        holdNext_ = true;
    }
    void AwaitHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    std::vector<double> Written() {
        std::lock_guard<std::mutex> guard(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holdNext_ = false;
    bool held_ = false;
    std::vector<double> written_;
};

// True when the thread of the process is asleep in the kernel (blocked on a
// lock), from its state letter in /proc.
bool Blocked(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

std::unique_ptr<CVariable> Variable(const std::string& name, uint16_t address, int32_t type = 9) {
    auto v = std::make_unique<CVariable>();
    v->name = name;
    v->groupAddress = address;
    v->key = "If1#" + std::to_string(address);
    v->type = type;
    return v;
}

class InterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { control = knx::testing::LoadFalconSim(); }
    void SetUp() override {
        knx::testing::ResetAndBind(control, host);
        if (HasFatalFailure())
            return;
        settings.varStatus = "KNX.Status";
        settings.sleepInterval = 100;
    }
    void TearDown() override {
        iface.reset();
        EXPECT_EQ(control->LiveObjects(), 0u);
        EXPECT_EQ(control->OverReleases(), 0u);
        EXPECT_EQ(control->Violations(), 0u);
        host.DeliverPosted();
        Task() = TaskState{};
    }
    // Creates the interface and waits until its start is over: ended early, or
    // running (its initial-read record posted).
    void StartInterface(const std::string& text = kIf1) {
        iface = std::make_unique<CFalconInterface>("If1", text, settings);
        while (!iface->HasEnded() && host.PostedCount() == 0)
            std::this_thread::yield();
    }
    bool Running() { return !iface->HasEnded(); }
    void AwaitIdle() {
        while (!com::testing::AllApartmentsIdle())
            std::this_thread::yield();
    }

    static falcon::testing::Control* control;
    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped{clock};
    HoldingHost host;
    InterfaceSettings settings;
    std::unique_ptr<CFalconInterface> iface;
};

falcon::testing::Control* InterfaceTest::control = nullptr;

} // namespace

TEST_F(InterfaceTest, FalconAbsent) {
    control->SetClassAbsent(true);
    StartInterface();
    EXPECT_FALSE(Running());
    EXPECT_EQ(host.TraceTexts(),
              (std::vector<std::string>{
                  "FalconKNX - Unable to access Falcon component 0x80040154. Check configuration\n",
                  "FalconKNX - Stack error for 'If1'\n"}));
    EXPECT_EQ(host.RegisterValue("KNX.Status"), 2.0);
    EXPECT_FALSE(iface->IsStackOk());
    EXPECT_TRUE(iface->IsConnected());
}

TEST_F(InterfaceTest, OpenFailedAndOpenRefused) {
    control->ScriptOpen(kIf1, com::E_FAIL, 0);
    StartInterface();
    EXPECT_FALSE(Running());
    ASSERT_EQ(host.TraceTexts().size(), 2u);
    EXPECT_EQ(host.TraceTexts()[0], "FalconKNX - Open connection failed 0x80004005 for 'If1'. "
                                    "Check configuration with ETS software\n");
    EXPECT_EQ(host.TraceTexts()[1], "FalconKNX \x96 Interface 'If1' disconnected");
    EXPECT_EQ(host.RegisterValue("KNX.Status"), 1.0);
    iface.reset();
    host.ClearTraces();

    control->ScriptOpen(kIf1, com::S_OK, 12);
    StartInterface();
    EXPECT_EQ(host.TraceTexts()[0], "FalconKNX - Open connection error 12 for 'If1'. "
                                    "Check configuration with ETS software\n");
    EXPECT_FALSE(iface->IsConnected());
}

TEST_F(InterfaceTest, EarlyEndAfterOpeningIsReportedDisconnected) {
    for (Step step : {Step::CreateGroupData, Step::Advise}) {
        control->Reset();
        host.ClearTraces();
        control->Fail(step, com::MakeResult(0x80041111));
        StartInterface();
        EXPECT_FALSE(Running());
        auto texts = host.TraceTexts();
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "FalconKNX - 'If1' opened OK\n");
        EXPECT_EQ(texts[1], step == Step::CreateGroupData
                                ? "FalconKNX - Group data Transfer failed 0x80041111 for 'If1'.\n"
                                : "FalconKNX - Callback advising failed 0x80041111 for 'If1'\n");
        EXPECT_EQ(texts[2], "FalconKNX \x96 Interface 'If1' disconnected");
        EXPECT_EQ(host.RegisterValue("KNX.Status"), 1.0);
        // Once ended, reads are refused; the caller keeps them.
        auto v = Variable("V", 1);
        CPendingReadCommand read(v.get());
        EXPECT_FALSE(iface->QueueCommand(&read));
        iface.reset();
        EXPECT_EQ(control->LiveObjects(), 0u);
    }
}

TEST_F(InterfaceTest, GoodOpenRunsAndPostsTheInitialRead) {
    StartInterface();
    ASSERT_TRUE(Running());
    EXPECT_EQ(host.TraceTexts(), std::vector<std::string>{"FalconKNX - 'If1' opened OK\n"});
    bool found = true;
    host.RegisterValue("KNX.Status", &found);
    EXPECT_FALSE(found); // nothing published when all is good
    auto calls = control->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, "SetMode 5");
    EXPECT_EQ(calls[1].text, "Open {13BEC8E3-969D-4604-83F4-5EBF418E54F6} " + std::string(kIf1));
    EXPECT_EQ(calls[2].text, "SetUserId " + std::to_string(iface->GetId()));
    const std::vector<void*> posted = host.Posted();
    ASSERT_EQ(posted.size(), 1u);
    const auto* record = static_cast<CPostedRecord*>(posted[0]);
    ASSERT_EQ(record->postedKind, CPostedRecord::Kind::InitialRead);
    EXPECT_EQ(static_cast<const InitialReadRecord*>(record)->interfaceId, iface->GetId());
    EXPECT_EQ(host.DeliverPosted(), 1);

    // The first SetConnected(true) publishes, the second does not.
    iface->SetConnected(true);
    iface->SetConnected(true);
    EXPECT_EQ(host.TraceTexts().back(), "FalconKNX - Interface 'If1' connected");
    EXPECT_EQ(host.TraceTexts().size(), 2u);
    EXPECT_EQ(host.RegisterValue("KNX.Status"), 0.0);
    iface->SetStackState(true); // unchanged: nothing
    EXPECT_EQ(host.TraceTexts().size(), 2u);
}

// The worker disconnects after a refused read and is stopped while it
// publishes; the host thread then sees a telegram and reconnects. The host's
// change waits for the worker's to be published, so the register and the
// trace show both changes once, in the order they were made, and the register
// ends at the state the interface is in.
TEST_F(InterfaceTest, StateChangesOfWorkerAndHostArePublishedOnceInOrder) {
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    iface->SetConnected(true); // the first telegram publishes "connected"
    auto v = Variable("V", 0x0903);
    control->RefuseReads(7);
    host.HoldNextWrite();
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(v.get())));
    host.AwaitHeld(); // the worker is inside SetConnected(false)

    std::atomic<pid_t> hostTid{0};
    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        hostTid = static_cast<pid_t>(syscall(SYS_gettid));
        iface->SetConnected(true);
        done = true;
    });
    // Until the host thread has either made its change (which the lock should
    // deny) or is blocked, waiting for the worker's change to end.
    while (hostTid == 0)
        std::this_thread::yield();
    while (!done && !Blocked(hostTid))
        std::this_thread::yield();
    EXPECT_FALSE(done);
    EXPECT_EQ(host.Written(), (std::vector<double>{0.0, 1.0}));
    host.Release();
    hostThread.join();
    AwaitIdle();

    EXPECT_EQ(host.Written(), (std::vector<double>{0.0, 1.0, 0.0}));
    EXPECT_EQ(host.RegisterValue("KNX.Status"), 0.0);
    EXPECT_TRUE(iface->IsConnected());
    EXPECT_EQ(host.TraceTexts(),
              (std::vector<std::string>{
                  "FalconKNX - 'If1' opened OK\n", "FalconKNX - Interface 'If1' connected",
                  "FalconKNX - ReadValue (V) on 'If1'\n", "FalconKNX - Read error 7 on 'If1'\n",
                  "FalconKNX \x96 Interface 'If1' disconnected",
                  "FalconKNX - Interface 'If1' connected"}));
}

TEST_F(InterfaceTest, UsbTypeWhenUseUsbIsOne) {
    settings.useUsb = 1;
    StartInterface("USB-1");
    ASSERT_TRUE(Running());
    EXPECT_EQ(control->Calls()[1].text, "Open {273A2B65-F373-417D-8AB9-CC4399D6CC12} USB-1");
}

TEST_F(InterfaceTest, InitialReadOfADeletedInterfaceDoesNothing) {
    StartInterface();
    ASSERT_TRUE(Running());
    iface.reset();
    const size_t traces = host.TraceTexts().size();
    // The record names the interface by id: the deleted one is not found, and
    // the record is freed without a trace.
    EXPECT_EQ(host.DeliverPosted(), 1);
    EXPECT_EQ(host.TraceTexts().size(), traces);
}

TEST_F(InterfaceTest, ReadsWritesAndPacing) {
    settings.varStatus.clear();
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    auto v = Variable("V", 0x0903, 1);
    iface->SetRawText(*v, "0x01");
    uint64_t slept = clock.SleptMilliseconds();
    ASSERT_TRUE(iface->QueueCommand(new CPendingWriteCommand(v.get())));
    ASSERT_TRUE(control->AwaitWrites(1, 5000));
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(v.get())));
    ASSERT_TRUE(control->AwaitReads(1, 5000));
    AwaitIdle();
    EXPECT_EQ(clock.SleptMilliseconds() - slept, 200u); // one pause per command
    bool sawWrite = false;
    for (const auto& c : control->Calls())
        if (c.text == "Write 2307 3 7 -1 0x01")
            sawWrite = true;
    EXPECT_TRUE(sawWrite);
    EXPECT_NE(v->requestTick.load(), 0u);

    // A refused read marks the interface disconnected once and still stamps.
    control->RefuseReads(9);
    v->requestTick = 0;
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(v.get())));
    ASSERT_TRUE(control->AwaitReads(2, 5000));
    AwaitIdle();
    EXPECT_FALSE(iface->IsConnected());
    EXPECT_NE(v->requestTick.load(), 0u);
    auto texts = host.TraceTexts();
    EXPECT_EQ(texts[texts.size() - 2], "FalconKNX - Read error 9 on 'If1'\n");
    EXPECT_EQ(texts.back(), "FalconKNX \x96 Interface 'If1' disconnected");
    bool found = true;
    host.RegisterValue("KNX.Status", &found);
    EXPECT_FALSE(found); // no status variable: traced, not written

    // Disconnected: skipped without a Falcon call, still paced.
    size_t calls = control->Calls().size();
    slept = clock.SleptMilliseconds();
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(v.get())));
    while (clock.SleptMilliseconds() == slept)
        std::this_thread::yield();
    AwaitIdle();
    EXPECT_EQ(control->Calls().size(), calls);
    EXPECT_EQ(clock.SleptMilliseconds() - slept, 100u);
}

TEST_F(InterfaceTest, QueueRulesWhileTheWorkerIsHeld) {
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    control->BlockReads(true);
    auto held = Variable("H", 1);
    auto a = Variable("A", 2);
    auto b = Variable("B", 3);
    auto b2 = Variable("B2", 3); // same key as B
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(held.get())));
    while (control->BlockedReads() == 0)
        std::this_thread::yield();

    auto* readA = new CPendingReadCommand(a.get());
    EXPECT_TRUE(iface->QueueCommand(readA));
    auto* readA2 = new CPendingReadCommand(a.get());
    EXPECT_FALSE(iface->QueueCommand(readA2)); // a read of the key is queued
    delete readA2;
    EXPECT_TRUE(iface->QueueCommand(new CPendingWriteCommand(b.get())));
    auto* readB2 = new CPendingReadCommand(b2.get());
    EXPECT_FALSE(iface->QueueCommand(readB2)); // a write of the key is queued
    delete readB2;
    EXPECT_TRUE(iface->QueueCommand(new CPendingWriteCommand(a.get())));
    auto lower = Variable("a", 2);
    lower->key = "if1#2"; // keys differ in case: different keys
    EXPECT_TRUE(iface->QueueCommand(new CPendingReadCommand(lower.get())));
    EXPECT_EQ(iface->QueuedKeysForTest(),
              (std::list<std::string>{"If1#2", "If1#3", "If1#2", "if1#2"}));
    EXPECT_TRUE(iface->CountsAgreeForTest());

    // Removal keeps the order of the rest and waits for nothing queued.
    iface->RemoveCommandsOf(*b);
    EXPECT_EQ(iface->QueuedKeysForTest(), (std::list<std::string>{"If1#2", "If1#2", "if1#2"}));
    EXPECT_TRUE(iface->CountsAgreeForTest());

    // Removing the held variable waits until its read has returned.
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        iface->RemoveCommandsOf(*held);
        removed = true;
    });
    EXPECT_FALSE(removed.load());
    control->BlockReads(false); // later reads pass
    control->ReleaseReads();
    remover.join();
    EXPECT_TRUE(removed.load());
    iface->RemoveCommandsOf(*a);
    iface->RemoveCommandsOf(*lower);
}

TEST_F(InterfaceTest, SinkPostsOneRecordPerEventWithTheInterfaceId) {
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    com::VARIANT data;
    com::VariantInit(&data);
    const uint8_t octets[] = {0x0C, 0x33};
    com::VariantSetOctets(&data, octets, 2);
    for (int kind = 1; kind <= 6; ++kind)
        control->Inject(kind, kGateway, 0x0903, 6, kind - 1, data);
    com::VariantClear(&data); // the records hold their own copies
    host.AwaitPosted(6);
    const std::vector<void*> posted = host.Posted();
    ASSERT_EQ(posted.size(), 6u);
    com::VARIANT scratch;
    com::VariantInit(&scratch);
    for (int kind = 1; kind <= 6; ++kind) {
        const auto& r = *static_cast<GroupDataEventRecord*>(
            static_cast<CPostedRecord*>(posted[static_cast<size_t>(kind - 1)]));
        EXPECT_EQ(r.kind, kind);
        EXPECT_EQ(r.interfaceId, iface->GetId());
        EXPECT_EQ(r.groupAddress, 0x0903);
        EXPECT_EQ(r.routing, 6);
        EXPECT_EQ(r.priority, kind - 1);
        const com::VARIANT& value = r.Value(scratch);
        ASSERT_EQ(value.vt, com::VT_ARRAY | com::VT_UI1);
        EXPECT_EQ(static_cast<uint8_t*>(value.parray->pvData)[1], 0x33);
    }
    com::VariantClear(&scratch);
    EXPECT_EQ(host.DeliverPosted(), 6);
}

TEST_F(InterfaceTest, DestroyingAfterAnEarlyEndFreesQueuedCommands) {
    control->SetClassAbsent(true);
    StartInterface();
    EXPECT_FALSE(Running());
    iface.reset(); // returns at once; ASan checks that nothing leaks
}

TEST_F(InterfaceTest, QueueAgreesWithAModelAfterRandomOperations) {
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    control->BlockReads(true);
    auto held = Variable("H", 999);
    ASSERT_TRUE(iface->QueueCommand(new CPendingReadCommand(held.get())));
    while (control->BlockedReads() == 0)
        std::this_thread::yield();

    std::vector<std::unique_ptr<CVariable>> vars;
    for (int i = 0; i < 6; ++i)
        vars.push_back(Variable("V" + std::to_string(i), static_cast<uint16_t>(i % 4)));
    std::list<std::string> model; // keys, head first
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int step = 0; step < 400; ++step) {
        CVariable* v = vars[next() % vars.size()].get();
        switch (next() % 3) {
        case 0: { // read: tail, unless the key is queued
            bool queued = std::find(model.begin(), model.end(), v->key) != model.end();
            auto* c = new CPendingReadCommand(v);
            bool accepted = iface->QueueCommand(c);
            EXPECT_EQ(accepted, !queued);
            if (accepted)
                model.push_back(v->key);
            else
                delete c;
            break;
        }
        case 1: // write: head, never refused
            ASSERT_TRUE(iface->QueueCommand(new CPendingWriteCommand(v)));
            model.push_front(v->key);
            break;
        default:
            iface->RemoveCommandsOf(*v);
            model.remove(v->key);
            break;
        }
        ASSERT_EQ(iface->QueuedKeysForTest(), model) << "step " << step;
        ASSERT_TRUE(iface->CountsAgreeForTest()) << "step " << step;
    }
    for (auto& v : vars)
        iface->RemoveCommandsOf(*v);
    control->BlockReads(false);
    control->ReleaseReads();
    iface->RemoveCommandsOf(*held);
}

TEST_F(InterfaceTest, SinkUnadviseRules) {
    // Driven directly on this thread's own apartment, outside an interface.
    ASSERT_EQ(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED), com::S_OK);
    {
        com::ComPtr<falcon::IFalconGroupDataTransfer> group;
        com::ComPtr<com::IUnknown> unknown;
        ASSERT_EQ(com::CoCreateInstance(falcon::CLSID_FalconGroupDataTransfer, nullptr,
                                        falcon::kCreationContext, com::IID_IUnknown,
                                        unknown.PutVoid()),
                  com::S_OK);
        ASSERT_EQ(unknown->QueryInterface(falcon::IID_IFalconGroupDataTransfer, group.PutVoid()),
                  com::S_OK);
        unknown.Reset();
        CCustomClientGroupDataEvent sink;
        size_t calls = control->Calls().size();
        sink.Unadvise(group.Get()); // cookie 0: no Falcon call
        EXPECT_EQ(control->Calls().size(), calls);
        // Not attached: slot 7 fails, so advising fails with that code.
        EXPECT_EQ(sink.Advise(group.Get()), com::E_FAIL);
        EXPECT_EQ(sink.Unnamed9(1, 2), com::S_OK);
        EXPECT_EQ(host.PostedCount(), 0u); // slot 9 posts nothing
    }
    com::CoUninitialize();
}

// Falcon keeps the sink when Unadvise fails and releases it later, after the
// worker has ended: the sink must still be there for that release, and go
// with it.
TEST_F(InterfaceTest, FailedUnadviseLeavesTheSinkToFalconsLastRelease) {
    control->HoldGroupData(true);
    control->Fail(falcon::testing::Step::Unadvise, com::E_FAIL);
    StartInterface();
    ASSERT_TRUE(Running());
    host.DeliverPosted();
    iface.reset(); // the stop: Unadvise fails, the worker ends
    bool unadvised = false;
    for (const auto& c : control->Calls())
        unadvised |= c.text.rfind("Unadvise ", 0) == 0;
    EXPECT_TRUE(unadvised);
    EXPECT_GT(control->LiveObjects(), 0u); // the group-data object, held by Falcon
    // An event still reaches the held object; the ended apartment refuses it.
    com::VARIANT data;
    com::VariantInit(&data);
    const uint8_t octet = 1;
    com::VariantSetOctets(&data, &octet, 1);
    control->Inject(2, "192.0.2.10:3671", 2305, 6, 3, data);
    com::VariantClear(&data);
    EXPECT_EQ(host.PostedCount(), 0u);
    control->DropHeld(); // Falcon's last release of the sink
    EXPECT_EQ(control->LiveObjects(), 0u);
}
