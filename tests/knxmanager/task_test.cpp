// The task's life cycle as the host drives it, over its real parts: the
// settings file in the host's folder, the variable registry, the interfaces on
// the simulated Falcon library and a fake process table, on the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/mgrhost/testing.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/posted.h"
#include "knxmanager/settings.h"
#include "knxmanager/task.h"
#include "knxmanager/uniqueid.h"
#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "tests/case_names.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;

namespace {

// The settings file's task section and its interfaces (one gateway each).
struct Settings {
    // Counted from 1: the default 16 selects the attribute at index 15, the one AddKnxVariable
    // fills. It is text so that a test can also write something that is no number.
    std::string attributeNumber = "16";
    int timeOutInSec = 5;
    std::string association;
    std::string process = "Falcon.exe";
    std::vector<std::string> interfaces;

    // NbInterfaces comes from the vector's size and the sections are numbered from 1, so the count
    // and the sections agree. Without interfaces the text ends after the task section.
    std::string Text() const {
        std::string text = "[TaskParameters]\nAttributeNumber=" + attributeNumber +
                           "\nTimeOutInSec=" + std::to_string(timeOutInSec) +
                           "\nFalconProcessName=" + process + "\nAssociationName=" + association +
                           "\nNbInterfaces=" + std::to_string(interfaces.size()) + "\n";
        for (size_t n = 0; n < interfaces.size(); ++n)
            text += "[Interface" + std::to_string(n + 1) + "]\nName=" + interfaces[n] +
                    "\nIpAddress=192.0.2." + std::to_string(10 + n) + "\nSleepInterval=0\n";
        return text;
    }
};

// A table whose terminations fail a given number of times before they pass.
class FlakyProcessTable : public plat::testing::FakeProcessTable {
public:
    // Uses up one failure per call and reaches the base class only at zero, so a refused call
    // leaves no entry in Terminated().
    bool Terminate(int pid) override {
        if (failures > 0) {
            --failures;
            return false;
        }
        return FakeProcessTable::Terminate(pid);
    }
    int failures = 0;
};

// Lets a test act as the host: settings go to a temporary folder, the process table is a fake, and
// time moves only when the test moves it, mostly through Tick. TearDown stops a run that the test
// leaves behind; a task disabled by a bad attribute number still counts as running and is stopped
// too.
class TaskTest : public knx::testing::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // for here before the set-up goes on.
        if (HasFatalFailure())
            return;
        host.SetPath(dir.Path());
        SetProcessTable(&table);
        mgr = host.Mgr();
    }
    void TearDown() override {
        if (Task().running)
            mgr->Stop();
        // The table is a member of this fixture, so the pointer to it must be withdrawn before the
        // fixture is destroyed, but only after Stop has run.
        SetProcessTable(nullptr);
        SimTest::TearDown();
        EXPECT_EQ(com::testing::LiveApartments(), 0u);
    }
    void Write(const Settings& s) { ASSERT_TRUE(plat::ReplaceWhole(SettingsFile(), s.Text())); }
    std::string SettingsFile() { return dir.File("KNXInterfaces.ini"); }
    void Start() {
        mgr->Start();
        host.SettleIdle();
    }
    // Advances to the next due timer, runs it and lets the workers settle.
    void Tick(uint32_t ms = 1000) {
        // The clock moves first, so that the timer is due when RunDueTimers looks. The default
        // matches a re-armed tick; the first tick after a start comes after twice TimeOutInSec,
        // 10000 ms for the default 5.
        clock.Advance(ms);
        host.RunDueTimers();
        host.SettleIdle();
    }
    std::vector<std::string> Texts() { return host.TraceTexts(); }
    int Count(const std::string& text) {
        const auto t = Texts();
        return static_cast<int>(std::count(t.begin(), t.end(), text));
    }
    // The traces among `wanted`, in the order they were made.
    std::vector<std::string> Among(const std::vector<std::string>& wanted) {
        // Repeats are kept and missing texts are left out, so comparing the result with the wanted
        // list checks presence, order and that each text came once.
        std::vector<std::string> out;
        for (const std::string& t : Texts())
            if (std::find(wanted.begin(), wanted.end(), t) != wanted.end())
                out.push_back(t);
        return out;
    }
    std::set<std::string> InterfaceNames() {
        std::set<std::string> names;
        for (const auto& entry : Task().interfaces)
            names.insert(entry.first);
        return names;
    }
    // A host variable on group 1/1/3 of `interfaceName`.
    void AddKnxVariable(const std::string& name, const std::string& interfaceName) {
        mgrhost::testing::HostVariable v;
        v.name = name;
        v.attributes[15] = "KNX#" + interfaceName + "#1/1/3#F16#W";
        host.AddVariable(v);
    }

    static constexpr const char* kInitialize = "FalconKNX - InitializeInterfaces";
    plat::testing::TempDir dir;
    FlakyProcessTable table;
    IQXMgr* mgr = nullptr;
};

} // namespace

// Asks the same questions before Start, during the run and after Stop. No settings file is
// written, so this is also a start without one.
TEST_F(TaskTest, FixedAnswersInEveryState) {
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
    mgr->Init();
    EXPECT_EQ(host.TaskInfoCalls(), 3);
    EXPECT_EQ(host.LastTaskInfo().Word(0), 0);
    EXPECT_EQ(host.LastTaskInfo().Word(1), 1);
    EXPECT_EQ(host.LastTaskInfo().Word(2), 1);
    EXPECT_EQ(host.LastTaskInfo().Word(3), 0);
    Start();
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
    EXPECT_EQ(mgr->OnDataChange(0, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(mgr->Slot29(0, 0, 0, 0, 0, 0), 0);
    mgr->Stop();
    EXPECT_EQ(mgr->Version(), 120000);
    EXPECT_EQ(host.PrivateMgr()->PrivateVersion(), 110);
}

struct AttributeCase {
    const char* text; // as the settings file holds it
    int shown;        // as the trace gives it back
};

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay in the namespace of
// AttributeCase; otherwise a failure shows the struct as raw bytes.
void PrintTo(const AttributeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "shown", c.shown);
}

// TaskTest already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class InvalidAttribute : public TaskTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(InvalidAttribute, IsTracedAndDisablesTheTask) {
    Settings s;
    s.attributeNumber = GetParam().text;
    s.interfaces = {"If1"};
    Write(s);
    Start();
    // The refusal has to be the last trace: none of the later start steps may run. Text that is no
    // number, such as abc, is reported as 0.
    EXPECT_EQ(Texts().back(), "FalconKNX - Task disable. Invalid attribute number specified (" +
                                  std::to_string(GetParam().shown) + ")");
    EXPECT_EQ(host.NotifyStartedCount(), 0);
    EXPECT_EQ(host.ArmedTimers(), 0u);
    EXPECT_EQ(Dispatcher(), nullptr);
    EXPECT_TRUE(Task().interfaces.empty());
    EXPECT_TRUE(Task().running);
}

INSTANTIATE_TEST_SUITE_P(Numbers, InvalidAttribute,
                         ::testing::Values(AttributeCase{"2", 2}, AttributeCase{"17", 17},
                                           AttributeCase{"abc", 0}),
                         [](const auto& info) { return qxtest::CaseName(info.param.text); });

TEST_F(TaskTest, ValidStartRunsItsStepsAndArmsTheFirstTick) {
    Settings s;
    s.association = "ST1";
    s.interfaces = {"IfB", "IfA"};
    Write(s);
    AddKnxVariable("ROOM.TEMP", "IfA");
    Start();
    EXPECT_EQ(Among({"FalconKNX - AssociationName = SYSTEM.ST1.LocalHost; Unknown association "
                     "name, the task is forced active",
                     "FalconKNX - KillFalconStack Falcon.exe\n", kInitialize,
                     "FalconKNX - Number of KNX variable: 1\n"}),
              (std::vector<std::string>{"FalconKNX - AssociationName = SYSTEM.ST1.LocalHost; "
                                        "Unknown association name, the task is forced active",
                                        "FalconKNX - KillFalconStack Falcon.exe\n", kInitialize,
                                        "FalconKNX - Number of KNX variable: 1\n"}));
    ASSERT_NE(Dispatcher(), nullptr);
    EXPECT_EQ(InterfaceNames(), (std::set<std::string>{"IfA", "IfB"}));
    EXPECT_EQ(Task().associationName, "SYSTEM.ST1.LocalHost");
    // An unknown association still gets its variable object, but it is not advised and the task
    // turns active at once. With a known one the task starts passive, as
    // StopReleasesEverythingAndStartStopsFirst expects.
    EXPECT_NE(Task().associationVariable, nullptr);
    // The host knows no such variable: only the KNX variable is advised.
    EXPECT_EQ(host.Advised().count(Task().associationVariable), 0u);
    EXPECT_EQ(host.Advised().size(), 1u);
    EXPECT_EQ(host.NotifyStartedCount(), 1);
    EXPECT_EQ(Task().active, 1);
    ASSERT_EQ(host.TimerArms().size(), 1u);
    EXPECT_EQ(host.TimerArms()[0].milliseconds, 10000u);
    EXPECT_EQ(Task().settingsPath, SettingsFile());
}

TEST_F(TaskTest, EachTickRearmsOneSecondActiveOrPassiveAndNotAfterStop) {
    Settings s;
    s.interfaces = {"If1"};
    Write(s);
    Start();
    Tick(10000);
    EXPECT_EQ(Task().tickCounter, 1u);
    Task().active = 0;
    Tick();
    EXPECT_EQ(Task().tickCounter, 1u); // passive: nothing but the re-arm
    // Three arms so far: 10000 ms from the start and 1000 ms from each of the two ticks.
    auto arms = host.TimerArms();
    ASSERT_EQ(arms.size(), 3u);
    EXPECT_EQ(arms[1].milliseconds, 1000u);
    EXPECT_EQ(arms[2].milliseconds, 1000u);
    mgr->Stop();
    // The timer armed by the second tick outlives Stop; when it comes due it must not arm a
    // fourth.
    Tick();
    EXPECT_EQ(host.TimerArms().size(), 3u);
    EXPECT_EQ(host.ArmedTimers(), 0u);
}

// Both cases below fit a period of 30 x timeOutInSec + 2 ticks: 152 for 5 seconds and 2 for 0.
// Each runs past at least two passes, so a count that fails to start again shows up.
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

// A pass starts the tick count again, so the ticks that leave it at 0 are the
// ticks that ran one.
TEST_P(InitialReadSchedule, RunsOnTheExpectedTicks) {
    Settings s;
    s.timeOutInSec = GetParam().timeOutInSec;
    s.interfaces = {"If1"};
    Write(s);
    Start();
    std::vector<int> passes;
    // Brings the first tick due: 5 seconds give 10000 ms, 0 gives no wait. From then on the
    // advance at the end of the loop makes one re-armed tick due per round.
    clock.Advance(static_cast<uint32_t>(GetParam().timeOutInSec) * 2000);
    for (int t = 1; t <= GetParam().ticks; ++t) {
        host.RunDueTimers();
        host.SettleIdle();
        if (Task().tickCounter == 0)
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
    const std::vector<std::string> kill = {
        "FalconKNX - Failed to kill Falcon.exe. Try againg in 2 seconds",
        "FalconKNX - Failed to kill Falcon.exe. PLease try manually",
        "FalconKNX - Number of KNX variable: 0\n"};
    Write(Settings{}); // no interface: no worker sleeps on the clock
    table.Add(100, 1, static_cast<uint32_t>(getuid()), "Falcon.exe");
    // One failure for the first try and one for the retry, so the kill is given up. With a single
    // failure in the second run, the retry passes and pid 100 is recorded.
    table.failures = 2;
    Start();
    EXPECT_EQ(Among(kill), kill);
    EXPECT_EQ(clock.SleptMilliseconds(), 2000u);
    EXPECT_EQ(host.NotifyStartedCount(), 1); // the start goes on
    EXPECT_TRUE(table.Terminated().empty());

    mgr->Stop();
    // Drops the first run's traces, which Among would otherwise return as well.
    host.ClearTraces();
    table.failures = 1;
    Start();
    EXPECT_EQ(Among(kill), (std::vector<std::string>{kill[0], kill[2]}));
    EXPECT_EQ(table.Terminated(), std::vector<int>{100});
}

TEST_F(TaskTest, ModifiedSettingsFileIsReloadedWhileActive) {
    const std::string path = SettingsFile();
    Start(); // no file yet: reference time stays 0
    Tick(10000);
    EXPECT_EQ(Count(kInitialize), 1);

    Settings s;
    s.interfaces = {"If1"};
    Write(s);
    // Set by hand, because the reload depends on the file's time: two writes in quick succession
    // might otherwise carry the same one. The write comes first, as it gives the file a new time.
    ASSERT_TRUE(plat::SetFileModificationTime(path, 1000000000LL));
    Tick();
    EXPECT_EQ(Count(kInitialize), 2); // created after the start: loaded
    EXPECT_EQ(Count("FalconKNX - " + path + " has been modified. Automatic reload\n"), 1);
    EXPECT_EQ(InterfaceNames(), std::set<std::string>{"If1"});
    Tick();
    EXPECT_EQ(Count(kInitialize), 2);

    s.interfaces = {"If1", "If2"};
    Write(s);
    Task().active = 0;
    ASSERT_TRUE(plat::SetFileModificationTime(path, 2000000000LL));
    Tick();
    EXPECT_EQ(Count(kInitialize), 2); // passive: nothing
    // A change seen by no active tick is not lost: the passive tick leaves the reference time
    // alone, so the next active tick still finds the difference.
    Task().active = 1;
    Tick();
    EXPECT_EQ(Count(kInitialize), 3);
    EXPECT_EQ(InterfaceNames(), (std::set<std::string>{"If1", "If2"}));
    // The task parameters are read at the start only.
    EXPECT_EQ(Count("FalconKNX - AssociationName = [empty]; The task is forced active"), 1);
}

TEST_F(TaskTest, StopReleasesEverythingAndStartStopsFirst) {
    mgrhost::testing::HostVariable association;
    association.name = "SYSTEM.ST1.LocalHost";
    host.AddVariable(association);
    AddKnxVariable("ROOM.TEMP", "If1");
    Settings s;
    s.association = "ST1";
    s.interfaces = {"If1"};
    Write(s);
    Start();
    EXPECT_EQ(Task().active, 0); // the association is known: a multistation set-up
    EXPECT_EQ(host.Advised().size(), 2u);
    // A failing unadvise must not cut the clean-up short: it is traced, and the interfaces, the
    // dispatcher, the registry entries and the library's objects must still be gone afterwards.
    host.FailUnadvise(true);
    mgr->Stop();
    host.SettleIdle();
    EXPECT_EQ(host.NotifyStoppingCount(), 1);
    EXPECT_EQ(Count("FalconKNX - Unadvise failed with variable SYSTEM.ST1.LocalHost\n"), 1);
    EXPECT_FALSE(Task().running);
    EXPECT_EQ(Task().associationVariable, nullptr);
    EXPECT_EQ(Dispatcher(), nullptr);
    EXPECT_TRUE(Task().interfaces.empty());
    EXPECT_EQ(InterfaceRegistry().Count(), 0);
    EXPECT_EQ(control->LiveObjects(), 0u);

    host.FailUnadvise(false);
    Start();
    s.interfaces = {"If2"};
    Write(s);
    Start(); // running: stops first
    // One stop from the explicit call and one from starting a running task. If2 alone remains, so
    // the new settings replace the old interfaces and are not added to them.
    EXPECT_EQ(host.NotifyStoppingCount(), 2);
    EXPECT_EQ(InterfaceNames(), std::set<std::string>{"If2"});
    EXPECT_NE(Dispatcher(), nullptr);
}

TEST_F(TaskTest, PostedGroupDataReachesTheVariableOfItsAddress) {
    Settings s;
    s.interfaces = {"If1"};
    Write(s);
    AddKnxVariable("ROOM.TEMP", "If1");
    Start();
    ASSERT_EQ(Task().interfaces.count("If1"), 1u);
    // The result is dropped on purpose: the call clears away earlier pushes, so that the later one
    // returns just the push caused by the posted record.
    Pushes();
    const uint8_t octets[] = {0x0C, 0x33};
    auto* record = new GroupDataEventRecord;
    record->interfaceId = Task().interfaces["If1"]->GetId();
    record->kind = kIndicationWrite;
    // Main group x 2048 + middle group x 256 + subgroup: 2048 + 256 + 3 = 2307.
    record->groupAddress = 2307; // 1/1/3
    com::VariantSetOctets(&record->data, octets, 2);
    static_cast<IQXMgrHost&>(host).PostObject(static_cast<CPostedRecord*>(record));
    auto* stray = new GroupDataEventRecord;
    stray->interfaceId = 0xFFFFu; // no such interface
    static_cast<IQXMgrHost&>(host).PostObject(static_cast<CPostedRecord*>(stray));
    // Both records count as delivered, though the stray one reaches no variable and leaves only a
    // trace.
    EXPECT_EQ(host.DeliverPosted(), 2);
    const auto pushes = Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, "ROOM.TEMP");
    // The space after \x96 ends the hex escape; without it the C of the class name would be read
    // as one more hex digit.
    EXPECT_EQ(Count("FalconKNX \x96 CVariableDispatcher::DispatchVariable Invalid interface id"),
              1);
}

// A quick Stop and Start leaves the previous run's tick armed; it must not
// start a second chain beside the new run's.
TEST_F(TaskTest, QuickStopStartCyclesKeepOneTickPerSecond) {
    Settings s;
    s.timeOutInSec = 0; // the first tick of a run comes at once
    s.interfaces = {"If1"};
    Write(s);
    Start();
    Tick(0);
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Leaves a timer due in 1000 ms, which outlives the Stop below. The new run's first tick
        // is due at once, so Tick(0) runs it while the old timer waits for the next round.
        Tick(); // the chain runs and re-arms a 1000 ms tick
        mgr->Stop();
        Start(); // the old tick is still armed
        Tick(0);
    }
    // Ten seconds must add ten arms. If the first run and the three restarts each kept a chain, it
    // would be 40.
    const size_t before = host.TimerArms().size();
    for (int second = 0; second < 10; ++second)
        Tick();
    EXPECT_EQ(host.TimerArms().size() - before, 10u);
    EXPECT_EQ(host.ArmedTimers(), 1u);
}
