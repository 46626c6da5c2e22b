// The variable registry against the fake host and the simulated Falcon: loading,
// polling groups, initial reads, time-outs, re-creation of interfaces, dispatch
// of group data and the removal of variables, elements and containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/groupdatasink.h"
#include "knxmanager/posted.h"
#include "knxmanager/settings.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"
#include "platform/base/proctable.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "tests/case_names.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;
using mgrhost::testing::FakeMgrHost;

namespace {

// The re-creation test compares this text character by character with the new interface's
// connection string, so it must pass through an interface's whole life unchanged.
const char* kIf1 = "Name='If1';IpAddr='192.0.2.10';Port='3671';NAT='0'";

// Builds the byte-array VARIANT in which group data travels. The result holds an allocated array,
// so whoever receives it has to clear it or hand it to a record. VariantInit comes first because
// the setter must not meet an indeterminate type field.
com::VARIANT Octets(std::vector<uint8_t> octets) {
    com::VARIANT v;
    com::VariantInit(&v);
    com::VariantSetOctets(&v, octets.data(), static_cast<uint32_t>(octets.size()));
    return v;
}

class DispatcherTest : public knx::testing::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // A fatal failure inside SimTest::SetUp only returns from that function, so it has to be
        // tested here before the dispatcher is created on a half-built host.
        if (HasFatalFailure())
            return;
        Task().active = 1;
        knx::CreateDispatcher();
    }
    void TearDown() override {
        // Some tests end with the dispatcher already deleted, hence the guard. Variables are
        // removed before the dispatcher goes, so that their host registrations have been given
        // back when the next check runs.
        if (Dispatcher())
            Dispatcher()->RemoveAllVariables();
        knx::DeleteDispatcher();
        // A leak check for each test in this fixture: every registration made with the host must
        // have been undone, including those of variables that were refused or removed.
        EXPECT_EQ(host.Registered().size(), host.Unregistered().size());
        SimTest::TearDown();
    }
    // An idle interface is known to the dispatcher but does not work off its queue, so tests can
    // count the keys that polling or initial reads put there.
    CFalconInterface& AddIdleInterface(const std::string& name) {
        return knx::testing::AddIdleInterface(name);
    }
    // Unlike the idle kind, this interface is connected and performs reads against the simulated
    // bus, so tests using it must wait for its worker's results.
    CFalconInterface& StartInterface() { return knx::testing::StartInterface(host, kIf1); }
    // Puts the name into the fake host before building the variable, then offers the variable to
    // the dispatcher. The attribute is passed directly and not stored in the host. AddVariable
    // takes the object over; a refusal comes back as nullptr so that no caller touches the refused
    // object.
    CVariable* Add(const std::string& name, const std::string& attribute, bool initial = false) {
        mgrhost::testing::HostVariable hv;
        hv.name = name;
        host.AddVariable(hv);
        auto* v = new CVariable(name, 1, attribute);
        return Dispatcher()->AddVariable(v, initial) ? v : nullptr;
    }
    size_t CountTraces(const std::string& text) {
        auto texts = host.TraceTexts();
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }
    // Serves traces whose tail varies. rfind with position 0 can match at the very start only, and
    // each comparison adds 0 or 1 to the count.
    size_t CountTracesStarting(const std::string& prefix) {
        size_t n = 0;
        for (const auto& t : host.TraceTexts())
            n += t.rfind(prefix, 0) == 0;
        return n;
    }
};

} // namespace

TEST_F(DispatcherTest, CreationLoadsOnlyTheKnxAttributesOfTheChosenNumberInBatches) {
    // SetUp has already created a dispatcher, and loading happens during creation, so that one
    // must go before the host is filled. The counts taken next exclude its own enumeration.
    knx::DeleteDispatcher();
    const auto freedBefore = host.FreedBatches().size();
    const int endsBefore = host.EndEnumCount();
    Task().attributeIndex = 1; // attribute number 4
    // The cases repeat every five variables and two of the five qualify, so 300 variables give 300
    // / 5 * 2 = 120 loaded keys. Group address i + 1 differs for each one, so none is lost as a
    // duplicate.
    for (int i = 0; i < 300; ++i) {
        mgrhost::testing::HostVariable hv;
        hv.name = "V" + std::to_string(i);
        const std::string attribute = "KNX#If1#" + std::to_string(i + 1) + "#U8#R";
        switch (i % 5) {
        case 0:
        case 1:
            hv.attributes[3] = attribute; // loaded
            break;
        case 2:
            hv.attributes[2] = attribute; // another attribute number
            break;
        case 3:
            hv.attributes[3] = "knx" + attribute.substr(3); // case differs
            break;
        case 4:
            hv.attributes[3] = " " + attribute; // not at the first character
            break;
        }
        host.AddVariable(hv);
    }
    knx::CreateDispatcher();
    ASSERT_NE(Dispatcher(), nullptr);
    EXPECT_EQ(Dispatcher()->KeyCount(), 120);
    EXPECT_NE(Dispatcher()->FindVariable("V0"), nullptr);
    EXPECT_NE(Dispatcher()->FindVariable("V1"), nullptr);
    EXPECT_EQ(Dispatcher()->FindVariable("V2"), nullptr);
    // The 300 host variables arrive as 128 + 128 + 44. Each batch must be handed back to the host,
    // the last partial one too, and whether its variables were chosen makes no difference.
    const auto freed = host.FreedBatches();
    EXPECT_EQ(std::vector<int32_t>(freed.begin() + static_cast<long>(freedBefore), freed.end()),
              (std::vector<int32_t>{128, 128, 44}));
    EXPECT_EQ(host.EndEnumCount(), endsBefore + 1);

    Dispatcher()->RemoveAllVariables();
    knx::DeleteDispatcher();
    // A failing enumeration still leaves a usable, empty dispatcher. Ending an enumeration that
    // never began would be an error, so the end count must not move.
    host.FailBeginEnum(true);
    knx::CreateDispatcher();
    ASSERT_NE(Dispatcher(), nullptr);
    EXPECT_EQ(Dispatcher()->KeyCount(), 0);
    EXPECT_EQ(host.EndEnumCount(), endsBefore + 1); // none after a failed begin
}

// Periods in the order they are registered, and the value at which the polling counter must wrap
// afterwards.
struct WrapCase {
    std::vector<int> periods;
    uint64_t wrap;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "periods", c.periods, "wrap", c.wrap);
}

// DispatcherTest is already a test fixture, so just the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class WrapPeriodTest : public DispatcherTest, public ::testing::WithParamInterface<WrapCase> {};

// The wrap value must be a multiple of each non-zero period, or a group would skip or shift at the
// wrap. When one value divides the other the larger stands (2 then 4 gives 4); otherwise they are
// multiplied, even with a common factor: 4 and 6 give 24, not 12, then 10 gives 240, and 5 changes
// nothing.
TEST_P(WrapPeriodTest, GrowsByTheRegisteredPeriods) {
    int address = 1;
    for (int p : GetParam().periods) {
        const std::string n = std::to_string(address++);
        ASSERT_NE(Add("P" + n, "KNX#If1#" + n + "#U8#R" + std::to_string(p)), nullptr);
    }
    EXPECT_EQ(Dispatcher()->WrapPeriod(), GetParam().wrap);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, WrapPeriodTest,
    ::testing::Values(WrapCase{{4, 6}, 24}, WrapCase{{4, 6, 10}, 240}, WrapCase{{4, 6, 10, 5}, 240},
                      WrapCase{{2, 4}, 4}, WrapCase{{6, 4}, 24}, WrapCase{{4, 2}, 4},
                      WrapCase{{0, 0}, 0}, WrapCase{{3, 3}, 3},
                      // Past 32 bits the counter runs in 64 bits, every period exact.
                      WrapCase{{65521, 65519, 65497}, 65521ull * 65519ull * 65497ull},
                      // Beyond 64 bits the product saturates, never cut to 0.
                      WrapCase{{3, 16384, 40960, 57344, 36864, 45056}, UINT64_MAX},
                      WrapCase{{3, 16384, 40960, 57344, 36864, 45056, 53248}, UINT64_MAX}),
    [](const auto& info) {
        // Test names must be unique within a suite, and several cases share a wrap value, such as
        // 24 and 240. The static object keeps its memory across calls and tells the repeated ones
        // apart.
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.wrap));
    });

TEST_F(DispatcherTest, PeriodsWhoseProductPassesSixtyFourBitsKeepPolling) {
    AddIdleInterface("If1");
    // The powers of two in these periods add up to 14 + 13 + 13 + 12 + 12 = 64, so the low 64 bits
    // of the product are all zero. A plain multiplication would yield a wrap of 0, the worst case
    // for the counter.
    const int periods[] = {3, 16384, 40960, 57344, 36864, 45056};
    CVariable* three = nullptr;
    int address = 1;
    for (int p : periods) {
        const std::string n = std::to_string(address++);
        CVariable* v = Add("P" + n, "KNX#If1#" + n + "#U8#R" + std::to_string(p));
        ASSERT_NE(v, nullptr);
        if (p == 3)
            three = v;
    }
    // Groups skip variables that have not yet answered. Marking just this one leaves the variable
    // with period 3 as the one whose polls are counted.
    three->received = true;
    std::vector<size_t> polls;
    for (int tick = 1; tick <= 6; ++tick) {
        // Clearing before each step makes the count belong to a single tick.
        host.ClearTraces();
        Dispatcher()->PollingStep();
        polls.push_back(CountTraces("FalconKNX - (@P1) SendReadValue every 3\n"));
    }
    // The saturated wrap value must not disturb short periods: the counter starts at 1, so period
    // 3 is due on ticks 3 and 6.
    EXPECT_EQ(polls, (std::vector<size_t>{0, 0, 1, 0, 0, 1}));
}

TEST_F(DispatcherTest, GroupsAreReadOnTheirTicksOnlyAfterAnAnswer) {
    AddIdleInterface("If1");
    CVariable* three = Add("THREE", "KNX#If1#1#U8#R3");
    CVariable* zero = Add("ZERO", "KNX#If1#2#U8#R0");
    CVariable* silent = Add("SILENT", "KNX#If1#3#U8#R3");
    ASSERT_TRUE(three && zero && silent);
    // ZERO is marked as answered as well, so that its period of 0 is the sole reason it is not
    // polled. SILENT has a valid period and is held back just by its missing answer.
    three->received = true;
    zero->received = true;
    EXPECT_EQ(Dispatcher()->WrapPeriod(), 3u);
    std::vector<uint64_t> counters;
    std::vector<size_t> polls;
    for (int tick = 1; tick <= 9; ++tick) {
        // The counter is read before the step, which uses this value and then advances it. With a
        // wrap of 3 it goes 1, 2, 3 and back to 1, never through 0.
        counters.push_back(Dispatcher()->PollingCounter());
        host.ClearTraces();
        Dispatcher()->PollingStep();
        polls.push_back(CountTraces("FalconKNX - (@THREE) SendReadValue every 3\n"));
        EXPECT_EQ(CountTracesStarting("FalconKNX - (@ZERO)"), 0u);
        EXPECT_EQ(CountTracesStarting("FalconKNX - (@SILENT)"), 0u);
    }
    EXPECT_EQ(counters, (std::vector<uint64_t>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(polls, (std::vector<size_t>{0, 0, 1, 0, 0, 1, 0, 0, 1}));

    // The one that never answered is read by the initial reads.
    EXPECT_EQ(Dispatcher()->InitialReadInterface("If1"), 1);
    EXPECT_EQ(Task().interfaces["If1"]->QueuedKeysForTest().back(), silent->key);
}

TEST_F(DispatcherTest, InitialReadPassStopsAtTheLimitInInterfaceOrder) {
    for (const char* name : {"A", "B", "C"}) {
        AddIdleInterface(name);
        for (int i = 1; i <= 150; ++i)
            ASSERT_NE(Add(std::string(name) + std::to_string(i),
                          std::string("KNX#") + name + "#" + std::to_string(i) + "#U8#R"),
                      nullptr);
    }
    // The limit works at two levels. A single interface queues at most that many keys, and the
    // pass starts no further interface once its total has reached the limit. A gives 150, below
    // 200, so B is still served in full; at 300 the pass ends and C gets nothing.
    Task().initialReadItemsNumber = 200;
    Dispatcher()->InitialReadPass();
    EXPECT_EQ(Task().interfaces["A"]->QueuedKeysForTest().size(), 150u);
    EXPECT_EQ(Task().interfaces["B"]->QueuedKeysForTest().size(), 150u);
    EXPECT_EQ(Task().interfaces["C"]->QueuedKeysForTest().size(), 0u);

    Task().initialReadItemsNumber = 0; // no limit
    Dispatcher()->InitialReadPass();
    EXPECT_EQ(Task().interfaces["C"]->QueuedKeysForTest().size(), 150u);
    Task().initialReadItemsNumber = 100; // one interface stops at the limit too
    // These belong to interface A despite their names and take addresses 151 to 300, which are
    // free there. With far more than 100 unanswered variables the limit alone decides the result.
    for (int i = 151; i <= 300; ++i)
        ASSERT_NE(Add("D" + std::to_string(i), "KNX#A#" + std::to_string(i) + "#U8#R"), nullptr);
    EXPECT_EQ(Dispatcher()->InitialReadInterface("A"), 100);
}

TEST_F(DispatcherTest, DuplicatesAndTakenSlotsAreRefusedAndFreed) {
    // 1/1/1 is 1 * 2048 + 1 * 256 + 1 = 2305. The key joins interface name and that number,
    // without the type or flags, so SECOND collides although it is a one-bit write variable.
    ASSERT_NE(Add("FIRST", "KNX#If1#1/1/1#U8#W,R"), nullptr);
    EXPECT_EQ(Add("SECOND", "KNX#If1#1/1/1#B1#W"), nullptr);
    EXPECT_EQ(CountTraces("FalconKNX - Error SECOND Key [If1#2305] already used by (@FIRST)\n"),
              1u);
    // The refused variable had already been registered with the host, so refusing it has to undo
    // that. The advise count stays at 1 because SECOND never gets that far.
    auto unregistered = host.Unregistered();
    EXPECT_NE(std::find(unregistered.begin(), unregistered.end(), "SECOND"), unregistered.end());
    EXPECT_EQ(host.Advised().size(), 1u);

    // Two elements of one value share one container; a taken slot is refused.
    ASSERT_NE(Add("E0", "KNX#If1#2/0/1#4V16_0#W,R5"), nullptr);
    ASSERT_NE(Add("E1", "KNX#If1#2/0/1#4V16_1#W"), nullptr);
    EXPECT_EQ(Add("E1BIS", "KNX#If1#2/0/1#4V16_1#W"), nullptr);
    // Keys count group addresses and advises count host variables: FIRST and the container give
    // two keys, while FIRST, E0 and E1 give three advises. The refused E1BIS adds to neither.
    EXPECT_EQ(Dispatcher()->KeyCount(), 2);
    EXPECT_EQ(host.Advised().size(), 3u);
    // 2/0/1 is 2 * 2048 + 1 = 4097. The key leads to the container, and its elements are reached
    // by name; the container itself is not found by name because it has no host variable.
    CVariable* container = Dispatcher()->FindKey("If1#4097");
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsContainer());
    EXPECT_EQ(Dispatcher()->FindVariable("E1")->container, container);
    EXPECT_EQ(Dispatcher()->FindVariable(kContainerName), nullptr);

    // A failed parse is not added.
    EXPECT_EQ(Add("BAD", "KNX#If1#1/2/3#4V16_5#W"), nullptr);
}

TEST_F(DispatcherTest, RemovingElementsAndContainersReleasesEverything) {
    ASSERT_NE(Add("E0", "KNX#If1#2/0/1#4V16_0#W,R5"), nullptr);
    ASSERT_NE(Add("E1", "KNX#If1#2/0/1#4V16_1#W"), nullptr);
    CVariable* container = Dispatcher()->FindKey("If1#4097");
    ASSERT_NE(container, nullptr);

    // An element leaves its container, which keeps a placeholder in the slot.
    Dispatcher()->RemoveVariable(Dispatcher()->FindVariable("E1"));
    EXPECT_EQ(Dispatcher()->FindVariable("E1"), nullptr);
    // The slot must not be left pointing at the removed element. The placeholder keeps it filled
    // while E0 still needs the container, so the container's key remains and the host advise of E1
    // alone is dropped.
    EXPECT_EQ(container->elements[1]->name, kPlaceholderName);
    EXPECT_EQ(Dispatcher()->FindKey("If1#4097"), container);
    EXPECT_EQ(host.Advised().size(), 1u);
    // The slot can be filled again.
    ASSERT_NE(Add("E1", "KNX#If1#2/0/1#4V16_1#W"), nullptr);

    ASSERT_NE(Add("PLAIN", "KNX#If1#1#U8#W,R7"), nullptr);
    // Empties the list of pushes gathered so far, so that the next call returns just those caused
    // by the removal.
    Pushes();
    Dispatcher()->RemoveAllVariables();
    auto pushes = Pushes();
    // The order of removal is not part of the contract, so both lists are compared sorted. The
    // container is reported once as well, beside its two elements and the plain variable.
    std::sort(pushes.begin(), pushes.end());
    EXPECT_EQ(pushes, (std::vector<std::pair<std::string, int32_t>>{
                          {kContainerName, 129}, {"E0", 129}, {"E1", 129}, {"PLAIN", 129}}));
    EXPECT_EQ(Dispatcher()->KeyCount(), 0);
    EXPECT_TRUE(host.Advised().empty());
    EXPECT_EQ(Dispatcher()->FindVariable("E0"), nullptr);
    EXPECT_EQ(Dispatcher()->AdvisedVariable(nullptr), nullptr);
    // Group 0 stays, emptied; the others go.
    ASSERT_EQ(Dispatcher()->Groups().size(), 1u);
    EXPECT_TRUE(Dispatcher()->Groups().at(0)->members.empty());
}

TEST_F(DispatcherTest, InvalidationReachesElementsButNotDisable) {
    ASSERT_NE(Add("E0", "KNX#If1#2/0/1#4V16_0#W,R5"), nullptr);
    ASSERT_NE(Add("PLAIN", "KNX#If1#1#U8#W,R7"), nullptr);
    ASSERT_NE(Add("DIS", "KNX#If1#Disable"), nullptr);
    ASSERT_NE(Add("OTHER", "KNX#If2#1#U8#R"), nullptr);
    // All four start out good and answered, so any change below comes from the invalidation and an
    // untouched variable is recognisable.
    for (const char* name : {"E0", "PLAIN", "DIS", "OTHER"}) {
        Dispatcher()->FindVariable(name)->state = kStateGood;
        Dispatcher()->FindVariable(name)->received = true;
    }
    Dispatcher()->InvalidateInterface("If1");
    EXPECT_EQ(Dispatcher()->FindVariable("E0")->state, kStateDisabled);
    // Clearing the answered mark matters as much as the state: it stops polling and makes the
    // variable a candidate for the initial reads again.
    EXPECT_FALSE(Dispatcher()->FindVariable("E0")->received);
    EXPECT_EQ(Dispatcher()->FindVariable("PLAIN")->state, kStateDisabled);
    EXPECT_EQ(Dispatcher()->FindVariable("DIS")->state, kStateGood);
    EXPECT_TRUE(Dispatcher()->FindVariable("OTHER")->received);
    EXPECT_EQ(CountTraces("FalconKNX - Invalid all variables for disabled interface 'If1'\n"), 1u);
}

TEST_F(DispatcherTest, DispatchTracesAndDecodesOnlyTheDataKinds) {
    CFalconInterface& iface = AddIdleInterface("If1");
    CVariable* v = Add("LEVEL", "KNX#If1#1/1/1#U8#R");
    ASSERT_NE(v, nullptr);
    // Set by hand so that the test can see which kinds of event count as a sign of life from the
    // gateway.
    iface.SetConnected(false);
    uint32_t id = iface.GetId();
    // Each call makes a new record because DispatchVariable takes it over. The id is captured by
    // reference, so a record made after the re-creation further down carries the new interface's
    // id.
    auto record = [&](int32_t kind, uint16_t address) {
        auto* r = new GroupDataEventRecord;
        r->interfaceId = id;
        r->kind = kind;
        r->groupAddress = address;
        r->routing = 6;
        r->priority = 3;
        r->data = Octets({0x2a});
        return r;
    };
    // These kinds are traced but carry no value for a variable: the variable stays empty and the
    // interface stays disconnected, although the address matches and the record holds an octet.
    for (int32_t kind : {1, 4, 6}) {
        host.ClearTraces();
        Dispatcher()->DispatchVariable(record(kind, 2305));
        EXPECT_FALSE(iface.IsConnected());
        EXPECT_EQ(v->value.vt, com::VT_EMPTY);
        ASSERT_EQ(host.Traces().size(), 1u);
        EXPECT_EQ(host.Traces()[0].text, std::string("FalconKNX - 'If1' Group: 1/1/1, Type: ") +
                                             GroupDataKindText(kind) +
                                             ", Prio: Low, Rout: 6, Info: 2A ");
    }
    Pushes();
    // The same address with a data kind both decodes the value and marks the interface connected.
    Dispatcher()->DispatchVariable(record(2, 2305));
    EXPECT_TRUE(iface.IsConnected());
    auto pushes = Pushes();
    ASSERT_FALSE(pushes.empty());
    EXPECT_EQ(pushes.back(), (std::pair<std::string, int32_t>{"LEVEL", 0}));

    host.ClearTraces();
    // 0x1234 is 4660. The top five bits give 2 and the lower eleven 564; those eleven split into
    // 564 = 2 * 256 + 52, hence the two notations in the trace.
    Dispatcher()->DispatchVariable(record(3, 0x1234));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX \x96 Dispatch key not found If1#4660 (2/564 or 2/2/52)");

    // A record of an interface re-created meanwhile finds no interface.
    auto* stale = record(2, 2305);
    Task().interfaces.erase("If1");
    id = AddIdleInterface("If1").GetId();
    host.ClearTraces();
    Dispatcher()->DispatchVariable(stale);
    EXPECT_EQ(host.TraceTexts(),
              std::vector<std::string>{
                  "FalconKNX \x96 CVariableDispatcher::DispatchVariable Invalid interface id"});

    // After the stop the record is freed with the same trace.
    Dispatcher()->RemoveAllVariables();
    knx::DeleteDispatcher();
    host.ClearTraces();
    // The id in this record belongs to a living interface, so the trace results from the absent
    // dispatcher alone. An event still posted when the task stops must not reach freed variables.
    TaskOnPostedEvent(record(2, 2305));
    EXPECT_EQ(host.TraceTexts(),
              std::vector<std::string>{
                  "FalconKNX \x96 CVariableDispatcher::DispatchVariable Invalid interface id"});
}

// An event finds the variable that holds its interface's name and group
// address now: not one of another interface at the same address, not one
// removed, and the one added in its place; a container takes the events of
// its elements' address.
TEST_F(DispatcherTest, EventsReachTheVariableHoldingTheirKeyNow) {
    const uint32_t id1 = AddIdleInterface("If1").GetId();
    const uint32_t id2 = AddIdleInterface("If2").GetId();
    // Sends one write event and returns the names pushed because of it. Adding and removing
    // variables also pushes, so those leftovers are dropped first.
    auto dispatch = [&](uint32_t id, uint16_t address,
                        std::vector<uint8_t> value = std::vector<uint8_t>{0x2a}) {
        auto* r = new GroupDataEventRecord;
        r->interfaceId = id;
        r->kind = kIndicationWrite;
        r->groupAddress = address;
        r->data = Octets(value);
        Pushes();
        host.ClearTraces();
        Dispatcher()->DispatchVariable(r);
        std::vector<std::string> names;
        for (const auto& [name, state] : Pushes())
            names.push_back(name);
        return names;
    };
    const auto none = std::vector<std::string>{};
    CVariable* first = Add("FIRST", "KNX#If1#1/1/1#U8#R");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Add("OTHER", "KNX#If2#1/1/1#U8#R"), nullptr);
    // 31/7/255 is 31 * 2048 + 7 * 256 + 255 = 65535, the highest 16-bit address, which checks the
    // upper end of the lookup.
    ASSERT_NE(Add("HIGH", "KNX#If1#31/7/255#U8#R"), nullptr);
    EXPECT_EQ(dispatch(id1, 2305), std::vector<std::string>{"FIRST"});
    EXPECT_EQ(dispatch(id2, 2305), std::vector<std::string>{"OTHER"});
    EXPECT_EQ(dispatch(id1, 0xFFFF), std::vector<std::string>{"HIGH"});
    EXPECT_EQ(dispatch(id1, 2306), none);
    EXPECT_EQ(CountTracesStarting("FalconKNX \x96 Dispatch key not found If1#2306"), 1u);

    Dispatcher()->RemoveVariable(first);
    // The key is gone for If1, while the same address on If2 still resolves, so removal must touch
    // one interface's entry and not the address as such.
    EXPECT_EQ(dispatch(id1, 2305), none);
    EXPECT_EQ(dispatch(id2, 2305), std::vector<std::string>{"OTHER"});
    ASSERT_NE(Add("SECOND", "KNX#If1#1/1/1#U8#R"), nullptr);
    EXPECT_EQ(dispatch(id1, 2305), std::vector<std::string>{"SECOND"});

    ASSERT_NE(Add("E0", "KNX#If1#2/0/1#4V16_0#R"), nullptr);
    // Eight octets are four 16-bit values, one for each slot. The event goes to the container,
    // which hands slot 0 to E0. Other names may be pushed too, so the check counts E0 instead of
    // comparing the whole list.
    const auto toContainer = dispatch(id1, 4097, std::vector<uint8_t>(8, 0x01));
    EXPECT_EQ(std::count(toContainer.begin(), toContainer.end(), std::string("E0")), 1)
        << ::testing::PrintToString(toContainer);
}

// With the host's read mask off the event is dispatched as before, without its
// trace line; the line comes back with the mask.
TEST_F(DispatcherTest, EventTraceFollowsTheHostsReadMask) {
    CFalconInterface& iface = AddIdleInterface("If1");
    CVariable* v = Add("LEVEL", "KNX#If1#1/1/1#U8#R");
    ASSERT_NE(v, nullptr);
    auto record = [&] {
        auto* r = new GroupDataEventRecord;
        r->interfaceId = iface.GetId();
        r->kind = kIndicationWrite;
        r->groupAddress = 2305;
        r->data = Octets({0x2a});
        return r;
    };
    // A data event on a disconnected interface marks it connected, which may add a trace line of
    // its own. Connecting it beforehand leaves the event line as the one under test.
    iface.SetConnected(true);
    Pushes();
    host.ClearTraces();
    host.SetTraceMask(mgrhost::kTraceMaskWrite);
    Dispatcher()->DispatchVariable(record());
    EXPECT_TRUE(host.Traces().empty());
    // The mask governs the trace alone; the value still reaches the host.
    EXPECT_EQ(Pushes(), (std::vector<std::pair<std::string, int32_t>>{{"LEVEL", 0}}));

    host.SetTraceMask(mgrhost::kTraceMaskRead);
    Dispatcher()->DispatchVariable(record());
    ASSERT_EQ(host.Traces().size(), 1u);
    EXPECT_EQ(host.Traces()[0].levelOrMask, mgrhost::kTraceMaskRead);
    EXPECT_EQ(Pushes().size(), 1u);
}

// The records a worker posts come back to it once dispatched and are filled
// again: each one carries its own event's value, whatever the length of the
// value the record held before (one, two and twenty octets in turn).
TEST_F(DispatcherTest, RecordsUsedAgainCarryEachEventsOwnValue) {
    // Returns an empty vector for anything but a byte array, so a wrong type shows up as a
    // mismatch with the expected value and is not read as memory.
    auto octetsOf = [](const com::VARIANT& v) {
        std::vector<uint8_t> out;
        if (v.vt != (com::VT_ARRAY | com::VT_UI1) || !v.parray)
            return out;
        const auto* p = static_cast<const uint8_t*>(v.parray->pvData);
        out.assign(p, p + com::SafeArrayElementCount(v.parray));
        return out;
    };
    // The sink counts its owners and is released through Drop at the end, not with delete.
    auto* sink = new CCustomClientGroupDataEvent;
    std::set<const void*> records;
    com::VARIANT scratch;
    com::VariantInit(&scratch);
    const int kEvents = 200;
    for (int i = 0; i < kEvents; ++i) {
        const size_t lengths[] = {1, 2, 20};
        // The fill is i and the last octet 255 - i, so consecutive events differ in content as
        // well as length. The lengths both grow and shrink, as from 20 back to 1, which would
        // reveal old octets or an old length left in the record.
        std::vector<uint8_t> value(lengths[i % 3], static_cast<uint8_t>(i));
        value.back() = static_cast<uint8_t>(0xFF - i);
        com::VARIANT data = Octets(value);
        sink->IndicationWrite(0x0901, 6, 3, data);
        // Clearing the source before looking at the record proves that the record keeps its own
        // copy of the octets.
        com::VariantClear(&data);
        const std::vector<void*> posted = host.Posted();
        ASSERT_EQ(posted.size(), 1u) << i;
        // The posted pointer was stored as a CPostedRecord pointer. It must return to that type
        // before the downcast, since going straight from void to the derived type could give a
        // wrong address.
        const auto* record =
            static_cast<const GroupDataEventRecord*>(static_cast<CPostedRecord*>(posted[0]));
        EXPECT_EQ(record->kind, kIndicationWrite);
        EXPECT_EQ(record->groupAddress, 0x0901);
        EXPECT_EQ(octetsOf(record->Value(scratch)), value) << i;
        records.insert(record);
        // Delivering in each round gives the record back before the next event, and keeps exactly
        // one posted record for the check above.
        EXPECT_EQ(host.DeliverPosted(), 1); // dispatched (no such interface) and given back
    }
    // Fewer distinct addresses than events means that records were used again. How many are in
    // circulation is left open.
    EXPECT_LT(records.size(), static_cast<size_t>(kEvents));
    com::VariantClear(&scratch);
    sink->Drop();
}

// Values just outside the known ones must give a question mark and not read past a table: kinds 0
// and 7 lie on either side of the valid 1 to 6, and priority 4 follows the last regular one while
// 255 has its own text.
TEST(KnxTraceTexts, PriorityAndKindTexts) {
    EXPECT_STREQ(PriorityText(0), "System");
    EXPECT_STREQ(PriorityText(1), "High");
    EXPECT_STREQ(PriorityText(2), "Alarm");
    EXPECT_STREQ(PriorityText(255), "Default");
    EXPECT_STREQ(PriorityText(4), "?");
    EXPECT_STREQ(GroupDataKindText(5), "Confirmation WRITE");
    EXPECT_STREQ(GroupDataKindText(0), "?");
    EXPECT_STREQ(GroupDataKindText(7), "?");
}

struct TypeTextCase {
    com::VARTYPE vt;
    const char* text;
};

void PrintTo(const TypeTextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "vt", c.vt, "text", c.text);
}

class VarTypeTextTest : public ::testing::TestWithParam<TypeTextCase> {};

TEST_P(VarTypeTextTest, NamesTheTypeAndItsFlags) {
    EXPECT_EQ(VarTypeText(GetParam().vt), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Types, VarTypeTextTest,
    ::testing::Values(TypeTextCase{com::VT_EMPTY, "VT_EMPTY"},
                      TypeTextCase{com::VT_UINT, "VT_UINT"},
                      TypeTextCase{com::VT_DECIMAL, "VT_DECIMAL"}, TypeTextCase{15, "VT_???"},
                      TypeTextCase{36, "VT_RECORD"}, TypeTextCase{24, "VT_???"},
                      TypeTextCase{com::VT_ARRAY | com::VT_UI1, "VT_ARRAY|VT_UI1"},
                      TypeTextCase{com::VT_BYREF | com::VT_I4, "VT_BYREF|VT_I4"},
                      TypeTextCase{com::VT_ARRAY | com::VT_BYREF | com::VT_VARIANT,
                                   "VT_ARRAY|VT_BYREF|VT_VARIANT"}),
    [](const auto& info) {
        const auto& c = info.param;
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.text));
    });

TEST(KnxVariantText, FormsOfEveryKind) {
    com::VARIANT v;
    com::VariantInit(&v);
    v.vt = com::VT_BOOL;
    // In COM automation true is -1, all bits set. The value 5 is neither true nor false and must
    // be shown as such, not rounded to true.
    v.boolVal = -1;
    EXPECT_EQ(VariantText(v), "VARIANT_TRUE (VT_BOOL)");
    v.boolVal = 0;
    EXPECT_EQ(VariantText(v), "VARIANT_FALSE (VT_BOOL)");
    v.boolVal = 5;
    const std::string odd = VariantText(v);
    EXPECT_NE(odd.find("??? (VT_BOOL)"), std::string::npos);
    v.vt = com::VT_I4;
    v.lVal = -12;
    EXPECT_EQ(VariantText(v), "-12 (VT_I4)");
    // From here the variant owns a string, so it has to be cleared; the numbers before it could
    // simply be overwritten.
    com::VariantSetBstr(&v, "abc");
    EXPECT_EQ(VariantText(v), "\"abc\" (VT_BSTR)");
    com::VariantClear(&v);

    com::VARIANT octets = Octets({0x0a, 0xff});
    // Octets print as two upper-case hex digits and a blank each, so a trailing blank remains. It
    // is also why the joined list below reads "0A FF , " with a blank before the comma.
    EXPECT_EQ(VariantText(octets), "0A FF ");
    // An array of variants: each element's text, joined.
    com::VARIANT list;
    com::VariantInit(&list);
    list.vt = com::VT_ARRAY | com::VT_VARIANT;
    list.parray = com::SafeArrayCreateVector(com::VT_VARIANT, 0, 2);
    void* data = nullptr;
    ASSERT_GE(com::SafeArrayAccessData(list.parray, &data), 0);
    auto* items = static_cast<com::VARIANT*>(data);
    // VariantCopy duplicates the octet array, so the list and the source own separate arrays and
    // both are cleared at the end.
    com::VariantCopy(&items[0], &octets);
    items[1].vt = com::VT_BOOL;
    items[1].boolVal = -1;
    // The access locks the array, and a locked array cannot be destroyed, so it has to end before
    // the list is cleared.
    com::SafeArrayUnaccessData(list.parray);
    EXPECT_EQ(VariantText(list), "0A FF , VARIANT_TRUE (VT_BOOL)");
    com::VariantClear(&list);
    com::VariantClear(&octets);

    // An array whose data cannot be reached.
    com::VARIANT broken;
    com::VariantInit(&broken);
    broken.vt = com::VT_ARRAY | com::VT_UI1;
    broken.parray = nullptr;
    EXPECT_EQ(VariantText(broken), "??? (VT_ARRAY|VT_UI1)");
    broken.vt = com::VT_UNKNOWN;
    broken.punkVal = nullptr;
    EXPECT_EQ(VariantText(broken), "??? (VT_UNKNOWN)");
}

TEST_F(DispatcherTest, UnansweredReadTimesOutOnce) {
    AddIdleInterface("If1");
    Task().timeOutInSec = 2;
    // Large enough that re-creating the idle interface cannot interfere while the clock moves by
    // two seconds.
    Task().reconnectionPeriod = 1000000;
    CVariable* v = Add("SLOW", "KNX#If1#1/1/1#U8#R5");
    ASSERT_NE(v, nullptr);
    v->state = kStateGood;
    // Stamped by hand because the idle interface sends nothing, so no real request would set the
    // start of the wait.
    v->requestTick = StampTick(plat::GetTickCount());
    const std::string line =
        "FalconKNX \x96 Error reading group 1/1/1 for (@SLOW) on interface 'If1'";
    // The limit is inclusive: 1999 ms is still in time, and exactly 2000 ms is too late. The third
    // step must add no second trace, since the state has already changed.
    clock.Advance(1999);
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(v->state, kStateGood);
    clock.Advance(1);
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(v->state, kStateNotAvailable);
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(CountTraces(line), 1u);

    // With no time-out every readable variable times out on every step.
    Task().timeOutInSec = 0;
    CVariable* other = Add("OTHER", "KNX#If1#2#U8#R");
    CVariable* writeOnly = Add("WO", "KNX#If1#3#U8#W");
    ASSERT_TRUE(other && writeOnly);
    other->state = kStateGood;
    writeOnly->state = kStateGood;
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(other->state, kStateNotAvailable);
    EXPECT_EQ(writeOnly->state, kStateGood);
}

TEST_F(DispatcherTest, IdleInterfaceIsDeclaredDisconnectedAndRecreated) {
    Task().reconnectionPeriod = 10;
    CFalconInterface& first = StartInterface();
    ASSERT_TRUE(first.IsConnected());
    // Copied because the reference to the first interface must not be used once the re-creation
    // has replaced it.
    const uint32_t oldId = first.GetId();
    host.ClearTraces();
    // With no polled variable the condition "all are in error" holds trivially, so an otherwise
    // healthy interface is declared disconnected on the first step.
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(CountTraces("FalconKNX - No variable in polling for 'If1'. Gateway disconnection "
                          "will not be detected\n"),
              1u);
    EXPECT_EQ(CountTraces("FalconKNX - All variables in polling for 'If1' are in error.\n"), 1u);
    EXPECT_FALSE(first.IsConnected());

    // The period counts from the creation of the interface: nothing happens at 9999 ms, and the
    // attempt comes at 10000 ms.
    clock.Advance(9999);
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(CountTracesStarting("FalconKNX \x96 Try to connect"), 0u);
    clock.Advance(1);
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(CountTraces("FalconKNX \x96 Try to connect to 'If1'"), 1u);
    ASSERT_EQ(Task().interfaces.count("If1"), 1u);
    CFalconInterface& second = *Task().interfaces["If1"];
    EXPECT_NE(second.GetId(), oldId);
    EXPECT_EQ(second.GetConnectionString(), kIf1);
    // The new interface is stamped at once, which gives it a full period before the next attempt.
    EXPECT_EQ(second.ElapsedSinceCreation(), 0u);
}

TEST_F(DispatcherTest, RunningInterfaceDisconnectedByAFailedReadIsRecreated) {
    Task().reconnectionPeriod = 5;
    // Well above the five seconds that pass below, so the failed read and not a time-out is what
    // leads to the re-creation.
    Task().timeOutInSec = 100;
    CFalconInterface& iface = StartInterface();
    CVariable* v = Add("POLLED", "KNX#If1#1/1/1#U8#R5");
    ASSERT_NE(v, nullptr);
    control->RefuseReads(-1);
    ASSERT_TRUE(v->RequestRead());
    // The read fails on the interface's own thread, so the test has to wait for the flag. The
    // interface stays active afterwards: disconnected does not mean stopped, and both kinds must
    // be re-created.
    while (iface.IsConnected())
        std::this_thread::yield();
    ASSERT_TRUE(iface.IsActive());
    const uint32_t oldId = iface.GetId();
    clock.Advance(5000);
    host.ClearTraces();
    Dispatcher()->TimeoutAndReconnectStep();
    EXPECT_EQ(CountTraces("FalconKNX \x96 Try to connect to 'If1'"), 1u);
    EXPECT_NE(Task().interfaces["If1"]->GetId(), oldId);
}

TEST_F(DispatcherTest, RemovalWaitsForTheReadInFlight) {
    CFalconInterface& iface = StartInterface();
    CVariable* v = Add("HELD", "KNX#If1#1/1/1#U8#R");
    ASSERT_NE(v, nullptr);
    control->BlockReads(true);
    ASSERT_TRUE(v->RequestRead());
    // Waits until the worker is really inside the read; a removal begun earlier could find nothing
    // in flight.
    while (control->BlockedReads() == 0)
        std::this_thread::yield();
    std::atomic<bool> removed{false};
    // Removal blocks until the read has ended, and it is this thread that ends the read. Calling
    // it here would therefore deadlock.
    std::thread remover([&] {
        Dispatcher()->RemoveVariable(v);
        removed = true;
    });
    EXPECT_FALSE(removed.load());
    // Blocking is switched off before the held read is let go, so that no later read gets stuck.
    control->BlockReads(false);
    control->ReleaseReads();
    remover.join();
    EXPECT_TRUE(removed.load());
    EXPECT_EQ(Dispatcher()->FindVariable("HELD"), nullptr);
    // No key of the removed variable may stay queued, or the worker would later look for a
    // variable that is gone.
    EXPECT_TRUE(iface.QueuedKeysForTest().empty());
}

TEST_F(DispatcherTest, StopReachesEveryVariableAndElementLoadedAtStart) {
    // TaskStart creates its own dispatcher, so the one from SetUp has to go first.
    knx::DeleteDispatcher();
    // DUP has the same key as PLAIN and must lose to it. E2 takes slot 2 while slot 1 stays free,
    // so slots need not be filled in sequence.
    const char* attributes[][2] = {{"PLAIN", "KNX#If1#1#U8#W,R5"},
                                   {"E0", "KNX#If1#2/0/1#4V16_0#W,R5"},
                                   {"E2", "KNX#If1#2/0/1#4V16_2#W"},
                                   {"DUP", "KNX#If1#1#U8#R"}};
    for (const auto& [name, attribute] : attributes) {
        mgrhost::testing::HostVariable hv;
        hv.name = name;
        hv.attributes[15] = attribute; // the default AttributeNumber, 16
        host.AddVariable(hv);
    }
    plat::testing::FakeProcessTable processes; // the start's kill walks this one
    SetProcessTable(&processes);
    TaskStart();
    // Reset before the local table goes out of scope, so that nothing keeps a pointer to it.
    SetProcessTable(nullptr);
    ASSERT_NE(Dispatcher(), nullptr);
    EXPECT_EQ(Dispatcher()->KeyCount(), 2);
    EXPECT_EQ(host.Advised().size(), 3u);
    Pushes();
    TaskStop();
    EXPECT_EQ(Dispatcher(), nullptr);
    EXPECT_TRUE(host.Advised().empty());
    auto pushes = Pushes();
    std::sort(pushes.begin(), pushes.end());
    // The container is pushed but absent from the unregistered list, because it has no host
    // variable. DUP is the reverse: unregistered after its refusal, yet never pushed.
    EXPECT_EQ(pushes, (std::vector<std::pair<std::string, int32_t>>{
                          {kContainerName, 129}, {"E0", 129}, {"E2", 129}, {"PLAIN", 129}}));
    auto unregistered = host.Unregistered();
    std::sort(unregistered.begin(), unregistered.end());
    EXPECT_EQ(unregistered, (std::vector<std::string>{"DUP", "E0", "E2", "PLAIN"}));
}

// A gateway that stops answering and comes back: its interface is declared
// disconnected, re-created, reads its variables as it connects (the variable
// is polled only every 60 s, so no poll does it) and publishes "connected"
// within one reconnection period plus the time-out, in every run, and then
// stays connected.
TEST_F(DispatcherTest, GatewayThatComesBackIsRecreatedReadAndConnectedInEveryRun) {
    constexpr int kTimeOut = 2;
    constexpr int kReconnection = 5;
    Task().timeOutInSec = kTimeOut;
    Task().reconnectionPeriod = kReconnection;
    const std::string gateway = "192.0.2.10:3671";
    control->SetBusValue(gateway, 2305, {0x2A});
    InterfaceSettings settings;
    settings.sleepInterval = 0;
    settings.varStatus = "IF1.STATUS";
    // Built directly and not through StartInterface, because this test needs its own settings with
    // a status variable. The creation stamp is what the reconnection period is measured from.
    auto& slot = Task().interfaces["If1"];
    slot = std::make_unique<CFalconInterface>("If1", kIf1, settings);
    slot->StampCreation();
    CVariable* v = Add("POLLED", "KNX#If1#1/1/1#U8#R60");
    ASSERT_NE(v, nullptr);
    host.SettleIdle();
    // One simulated second. Waiting for the workers to settle after each step makes the outcome
    // depend on the simulated clock and not on thread timing.
    auto tick = [&] {
        clock.Advance(1000);
        Dispatcher()->PollingStep();
        Dispatcher()->TimeoutAndReconnectStep();
        host.SettleIdle();
    };
    // The blank after the number keeps longer addresses that begin with the same digits out of the
    // count.
    auto reads = [&] {
        size_t n = 0;
        for (const auto& c : control->Calls())
            n += c.text.rfind("Read 2305 ", 0) == 0;
        return n;
    };
    ASSERT_EQ(v->state, kStateGood);
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The gateway refuses: the next read disconnects the interface.
        control->RefuseReads(7);
        ASSERT_TRUE(v->RequestRead());
        host.SettleIdle();
        // The status variable is inverted: 1 means disconnected and 0 connected.
        ASSERT_EQ(host.RegisterValue("IF1.STATUS"), 1.0);
        const uint32_t oldId = Task().interfaces["If1"]->GetId();
        v->SetState(kStateNotAvailable); // as its time-out would
        // It comes back.
        control->RefuseReads(0);
        const size_t readsBefore = reads();
        host.ClearTraces();
        int ticks = 0;
        // At most 5 + 2 = 7 simulated seconds are allowed. Both conditions are needed, since the
        // connected trace alone would not show that the variable has been read again.
        while (ticks < kReconnection + kTimeOut &&
               !(Traced("FalconKNX - Interface 'If1' connected") && v->state == kStateGood)) {
            tick();
            ++ticks;
        }
        EXPECT_TRUE(Traced("FalconKNX - Interface 'If1' connected")) << ticks;
        EXPECT_EQ(v->state, kStateGood);
        // Together with the state set to not available above, this proves that the good state
        // comes from a new read on the new interface.
        EXPECT_GT(reads(), readsBefore);
        EXPECT_NE(Task().interfaces["If1"]->GetId(), oldId);
        EXPECT_EQ(host.RegisterValue("IF1.STATUS"), 0.0);
        // Judged by its own states from now on: it stays connected.
        for (int i = 0; i < 2 * (kReconnection + kTimeOut); ++i)
            tick();
        EXPECT_TRUE(Task().interfaces["If1"]->IsConnected());
        EXPECT_EQ(host.RegisterValue("IF1.STATUS"), 0.0);
        // Traces were last cleared before the recovery, so this covers the recovery and the 14
        // quiet seconds after it.
        EXPECT_FALSE(Traced("FalconKNX - All variables in polling for 'If1' are in error.\n"));
    }
}

TEST_F(DispatcherTest, UnknownTypeIsRefusedAtLoadWithATrace) {
    AddIdleInterface("If1");
    EXPECT_EQ(Add("ODD", "KNX#If1#1/1/1#U9#W,R"), nullptr);
    EXPECT_TRUE(Traced(
        "FalconKNX - (@ODD) Unknown value type in KNX#If1#1/1/1#U9#W,R. Variable ignored\n"));
    EXPECT_EQ(Dispatcher()->FindVariable("ODD"), nullptr);
    EXPECT_EQ(Dispatcher()->KeyCount(), 0);
    const auto registered = host.Registered();
    // The type is rejected before the host registration, unlike a duplicate key, which is
    // registered first and then unregistered.
    EXPECT_EQ(std::count(registered.begin(), registered.end(), "ODD"), 0);
    EXPECT_TRUE(host.Advised().empty());
    // A Disable variable has no type and still loads.
    EXPECT_NE(Add("OFF", "KNX#If1#Disable"), nullptr);
}
