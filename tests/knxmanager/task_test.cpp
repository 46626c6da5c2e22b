// The task's life cycle with its operations replaced by a recording stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mgrhost/testing.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

extern "C" int qxmgr_ordinal_2(IQXMgr** out, IQXMgrHost* host);
extern "C" int qxmgr_ordinal_5(IQXPrivateMgr** out, IQXPrivateMgrHost* host);

using namespace knx;
using mgrhost::testing::FakeMgrHost;

namespace {

class RecordingOperations : public TaskOperations {
public:
    void ReadTaskParameters() override {
        calls.push_back("ReadTaskParameters");
        Task().attributeIndex = attributeNumber - 3;
        Task().timeOutInSec = timeOutInSec;
        Task().active = active;
        Task().falconProcessName = "Falcon.exe";
        Task().associationName = association;
    }
    bool KillFalconStack() override {
        calls.push_back("KillFalconStack");
        return killResults.empty() ? true : Take(killResults);
    }
    void CreateDispatcher() override { calls.push_back("CreateDispatcher"); }
    void InitializeInterfaces() override {
        calls.push_back("InitializeInterfaces");
        for (const std::string& name : interfacesToCreate)
            Task().interfaces[name] =
                std::make_unique<CFalconInterface>(name, CFalconInterface::NoWorker{});
        interfacesToCreate.clear();
    }
    bool HasPolledVariable(const std::string& name) override {
        calls.push_back("HasPolledVariable " + name);
        return false;
    }
    void InitialReadPass() override { calls.push_back("InitialReadPass"); }
    void PollingStep() override { calls.push_back("PollingStep"); }
    void TimeoutAndReconnectStep() override { calls.push_back("TimeoutAndReconnectStep"); }
    void RemoveAllVariables() override {
        calls.push_back("RemoveAllVariables interfaces=" +
                        std::to_string(Task().interfaces.size()));
    }
    void DeleteDispatcher() override {
        calls.push_back("DeleteDispatcher interfaces=" + std::to_string(Task().interfaces.size()));
    }
    int32_t DispatcherKeyCount() override { return 7; }
    void DispatchVariable(void* record) override {
        calls.push_back("DispatchVariable");
        delete static_cast<CPostedRecord*>(record);
    }
    void* CreateAssociationVariable(const std::string& name) override {
        calls.push_back("CreateAssociationVariable " + name);
        return &associationCookie;
    }
    void DeleteAssociationVariable(void*) override { calls.push_back("DeleteAssociationVariable"); }

    static bool Take(std::vector<bool>& list) {
        bool v = list.front();
        list.erase(list.begin());
        return v;
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<bool> killResults;
    std::vector<std::string> interfacesToCreate;
    int attributeNumber = 4;
    int32_t timeOutInSec = 5;
    uint8_t active = 1;
    std::string association;
    int associationCookie = 0;
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetOperations(&ops);
        host.SetPath(dir.Path());
        ASSERT_TRUE(host.Bind(qxmgr_ordinal_2, qxmgr_ordinal_5));
        mgr = host.Mgr();
    }
    void TearDown() override {
        if (Task().running)
            mgr->Stop();
        SetOperations(nullptr);
        Task() = TaskState{};
    }
    // Advances to the next due timer and runs it.
    void Tick(uint32_t ms = 1000) {
        clock.Advance(ms);
        host.RunDueTimers();
    }
    std::vector<std::string> Texts() { return host.TraceTexts(); }

    plat::testing::ManualClock clock;
    plat::testing::ScopedClock scoped{clock};
    plat::testing::TempDir dir;
    FakeMgrHost host;
    RecordingOperations ops;
    IQXMgr* mgr = nullptr;
};

} // namespace

TEST_F(TaskTest, FixedAnswersInEveryState) {
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
    mgr->Init();
    EXPECT_EQ(host.TaskInfoCalls(), 3);
    EXPECT_EQ(host.LastTaskInfo().Word(0), 0);
    EXPECT_EQ(host.LastTaskInfo().Word(1), 1);
    EXPECT_EQ(host.LastTaskInfo().Word(2), 1);
    EXPECT_EQ(host.LastTaskInfo().Word(3), 0);
    mgr->Start();
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
    EXPECT_EQ(mgr->OnDataChange(0, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(mgr->Slot29(0, 0, 0, 0, 0, 0), 0);
    mgr->Stop();
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
}

class InvalidAttribute : public TaskTest, public ::testing::WithParamInterface<int> {};

TEST_P(InvalidAttribute, IsTracedAndDisablesTheTask) {
    ops.attributeNumber = GetParam();
    mgr->Start();
    EXPECT_EQ(Texts().back(), "FalconKNX - Task disable. Invalid attribute number specified (" +
                                  std::to_string(GetParam()) + ")");
    EXPECT_EQ(host.NotifyStartedCount(), 0);
    EXPECT_EQ(host.ArmedTimers(), 0u);
    EXPECT_EQ(ops.Count("CreateDispatcher"), 0);
    EXPECT_TRUE(Task().running);
}

// 0 stands for an attribute number text that is not a number.
INSTANTIATE_TEST_SUITE_P(Numbers, InvalidAttribute, ::testing::Values(2, 17, 0),
                         [](const auto& info) { return qxtest::CaseName(info.param); });

TEST_F(TaskTest, ValidStartRunsItsStepsAndArmsTheFirstTick) {
    ops.interfacesToCreate = {"IfB", "IfA"};
    ops.association = "SYSTEM.ST1.LocalHost";
    mgr->Start();
    EXPECT_EQ(ops.calls,
              (std::vector<std::string>{"ReadTaskParameters", "KillFalconStack", "CreateDispatcher",
                                        "InitializeInterfaces", "HasPolledVariable IfA",
                                        "HasPolledVariable IfB",
                                        "CreateAssociationVariable SYSTEM.ST1.LocalHost"}));
    EXPECT_EQ(host.Advised().count(&ops.associationCookie), 0u); // the host knows no such variable
    EXPECT_EQ(host.NotifyStartedCount(), 1);
    EXPECT_EQ(Texts().back(), "FalconKNX - Number of KNX variable: 7\n");
    ASSERT_EQ(host.TimerArms().size(), 1u);
    EXPECT_EQ(host.TimerArms()[0].milliseconds, 10000u);
    EXPECT_EQ(Task().settingsPath, dir.Path() + "/KNXInterfaces.ini");
}

TEST_F(TaskTest, EachTickRearmsOneSecondActiveOrPassiveAndNotAfterStop) {
    mgr->Start();
    Tick(10000);
    EXPECT_EQ(ops.Count("PollingStep"), 1);
    Task().active = 0;
    Tick();
    EXPECT_EQ(ops.Count("PollingStep"), 1); // passive: nothing but the re-arm
    auto arms = host.TimerArms();
    ASSERT_EQ(arms.size(), 3u);
    EXPECT_EQ(arms[1].milliseconds, 1000u);
    EXPECT_EQ(arms[2].milliseconds, 1000u);
    mgr->Stop();
    Tick();
    EXPECT_EQ(host.TimerArms().size(), 3u);
    EXPECT_EQ(host.ArmedTimers(), 0u);
}

struct ScheduleCase {
    int32_t timeOutInSec;
    std::vector<int> passTicks; // ticks (1-based) that run the initial-read pass
    int ticks;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "timeOutInSec", c.timeOutInSec, "passTicks", c.passTicks, "ticks",
                        c.ticks);
}

class InitialReadSchedule : public TaskTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(InitialReadSchedule, RunsOnTheExpectedTicks) {
    ops.timeOutInSec = GetParam().timeOutInSec;
    mgr->Start();
    std::vector<int> passes;
    clock.Advance(static_cast<uint32_t>(GetParam().timeOutInSec) * 2000);
    for (int t = 1; t <= GetParam().ticks; ++t) {
        int before = ops.Count("InitialReadPass");
        host.RunDueTimers();
        if (ops.Count("InitialReadPass") > before)
            passes.push_back(t);
        clock.Advance(1000);
    }
    EXPECT_EQ(passes, GetParam().passTicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitialReadSchedule,
                         ::testing::Values(ScheduleCase{5, {152, 304}, 310},
                                           ScheduleCase{0, {2, 4, 6}, 7}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.timeOutInSec, c.ticks);
                         });

TEST_F(TaskTest, FailedKillIsRetriedOnceAfterTwoSeconds) {
    ops.killResults = {false, false};
    mgr->Start();
    auto texts = Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "FalconKNX - Failed to kill Falcon.exe. Try againg in 2 seconds");
    EXPECT_EQ(texts[1], "FalconKNX - Failed to kill Falcon.exe. PLease try manually");
    EXPECT_EQ(clock.SleptMilliseconds(), 2000u);
    EXPECT_EQ(host.NotifyStartedCount(), 1); // the start goes on

    mgr->Stop();
    host.ClearTraces();
    ops.killResults = {false, true};
    mgr->Start();
    EXPECT_EQ(Texts()[0], "FalconKNX - Failed to kill Falcon.exe. Try againg in 2 seconds");
    EXPECT_EQ(Texts()[1], "FalconKNX - Number of KNX variable: 7\n");
}

TEST_F(TaskTest, ModifiedSettingsFileIsReloadedWhileActive) {
    std::string path = dir.File("KNXInterfaces.ini");
    mgr->Start(); // no file yet: reference time stays 0
    Tick(10000);
    EXPECT_EQ(ops.Count("InitializeInterfaces"), 1);

    ASSERT_TRUE(plat::ReplaceWhole(path, "[General]\n"));
    ASSERT_TRUE(plat::SetFileModificationTime(path, 1000000000LL));
    Tick();
    EXPECT_EQ(ops.Count("InitializeInterfaces"), 2); // created after the start: loaded
    EXPECT_EQ(Texts().back(), "FalconKNX - " + path + " has been modified. Automatic reload\n");
    Tick();
    EXPECT_EQ(ops.Count("InitializeInterfaces"), 2);

    Task().active = 0;
    ASSERT_TRUE(plat::SetFileModificationTime(path, 2000000000LL));
    Tick();
    EXPECT_EQ(ops.Count("InitializeInterfaces"), 2); // passive: nothing
    Task().active = 1;
    Tick();
    EXPECT_EQ(ops.Count("InitializeInterfaces"), 3);
    EXPECT_EQ(ops.Count("ReadTaskParameters"), 1);
}

TEST_F(TaskTest, StopRunsItsStepsInOrderAndStartStopsFirst) {
    host.AddVariable({"SYSTEM.ST1.LocalHost", 1, {}, 0, 0});
    ops.association = "SYSTEM.ST1.LocalHost";
    ops.interfacesToCreate = {"If1"};
    mgr->Start();
    EXPECT_EQ(host.Advised().size(), 1u);
    host.FailUnadvise(true);
    ops.calls.clear();
    mgr->Stop();
    EXPECT_EQ(host.NotifyStoppingCount(), 1);
    EXPECT_EQ(Texts().back(), "FalconKNX - Unadvise failed with variable SYSTEM.ST1.LocalHost\n");
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"DeleteAssociationVariable",
                                                   "RemoveAllVariables interfaces=1",
                                                   "DeleteDispatcher interfaces=0"}));
    EXPECT_FALSE(Task().running);
    EXPECT_EQ(InterfaceRegistry().Count(), 0);

    host.FailUnadvise(false);
    ops.interfacesToCreate = {"If1"};
    mgr->Start();
    ops.calls.clear();
    ops.interfacesToCreate = {"If2"};
    mgr->Start(); // running: stops first
    EXPECT_EQ(host.NotifyStoppingCount(), 2);
    EXPECT_EQ(ops.calls[0], "DeleteAssociationVariable");
    EXPECT_EQ(ops.calls[1], "RemoveAllVariables interfaces=1");
    EXPECT_EQ(Task().interfaces.size(), 1u);
    EXPECT_EQ(Task().interfaces.count("If2"), 1u);
}

TEST_F(TaskTest, PostedObjectsGoToTheDispatcher) {
    mgr->Start();
    static_cast<IQXMgrHost&>(host).PostObject(
        static_cast<CPostedRecord*>(new GroupDataEventRecord));
    EXPECT_EQ(host.DeliverPosted(), 1);
    EXPECT_EQ(ops.Count("DispatchVariable"), 1);
}

// A quick Stop and Start leaves the previous run's tick armed; it must not
// start a second chain beside the new run's.
TEST_F(TaskTest, QuickStopStartCyclesKeepOnePollPerSecond) {
    ops.timeOutInSec = 0; // the first tick of a run comes at once
    mgr->Start();
    Tick(0);
    for (int cycle = 0; cycle < 3; ++cycle) {
        Tick(); // the chain runs and re-arms a 1000 ms tick
        mgr->Stop();
        mgr->Start(); // the old tick is still armed
        Tick(0);
    }
    const int before = ops.Count("PollingStep");
    for (int second = 0; second < 10; ++second)
        Tick();
    EXPECT_EQ(ops.Count("PollingStep") - before, 10);
    EXPECT_EQ(host.ArmedTimers(), 1u);
}
