// KNX variables against the fake host, and their reads and writes through the
// simulated Falcon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/attribute.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"
#include "platform/base/dynlib.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;
using mgrhost::testing::FakeMgrHost;

namespace {

const char* kIf1 = "Name='If1';IpAddr='192.0.2.10';Port='3671';NAT='0'";

// A plain copy of one push to the host, with no VARIANT left to free. `number` means something
// only for the types that `vt` names as a number or a boolean; a true boolean reads as -1.
struct Push {
    std::string name;
    int32_t state;
    com::VARTYPE vt;
    double number;
};

// The caller owns the result and has to release it with VariantClear.
com::VARIANT Octets(std::vector<uint8_t> octets) {
    com::VARIANT v;
    com::VariantInit(&v);
    com::VariantSetOctets(&v, octets.data(), static_cast<uint32_t>(octets.size()));
    return v;
}

mgrhost::DataChangeItem Number(double v) {
    mgrhost::DataChangeItem item;
    item.SetNumber(5, v);
    return item;
}

class VariableTest : public knx::testing::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked for here before the task is touched.
        if (HasFatalFailure())
            return;
        // Group data is published only while the station is active; a test that needs a passive
        // one sets this to 0.
        Task().active = 1;
    }
    // Commands given to this interface stay in its queue, so a test can read the waiting keys with
    // QueuedKeysForTest.
    CFalconInterface& AddIdleInterface(const std::string& name) {
        return knx::testing::AddIdleInterface(name);
    }
    CFalconInterface& StartInterface() { return knx::testing::StartInterface(host, kIf1); }
    // Hands out the pushes since the last call and empties the host's list. Tests also call it
    // without using the result, to drop what an earlier step has pushed.
    std::vector<Push> Pushes() {
        std::vector<Push> out;
        for (auto& p : host.Pushes()) {
            // The number has to be read before the VARIANT is cleared below.
            out.push_back({p.name, p.state, p.value.vt,
                           p.value.vt == com::VT_BOOL ? p.value.boolVal : p.value.dblVal});
            com::VariantClear(&p.value);
        }
        host.ClearPushes();
        return out;
    }
};

} // namespace

TEST_F(VariableTest, ParseTakesLimitsAndRegistersOnlyWhatItShould) {
    mgrhost::testing::HostVariable hv;
    hv.name = "TEMP";
    hv.low = -100;
    hv.high = 100;
    host.AddVariable(hv);
    {
        // The variables live in this block so that their destructors have run before the withdrawn
        // names are compared.
        mgrhost::VariableDescriptor d;
        const char* name = "temp";
        const char* attr = "KNX#If1#1/1/1#V16#W,R10";
        d.SetName(name);
        d.SetAttribute(3, attr);
        d.SetHostType(4);
        CVariable v(d, 3);
        // The descriptor says "temp", but the variable takes the spelling under which the host
        // knows it.
        EXPECT_EQ(v.name, "TEMP");
        EXPECT_EQ(v.hostType, 4);
        EXPECT_EQ(v.attribute, attr);
        // The key joins the interface name and the group address as one number: 1/1/1 is 1 * 2048
        // + 1 * 256 + 1 = 2305.
        EXPECT_EQ(v.key, "If1#2305");
        EXPECT_EQ(v.hostLow, -100);
        EXPECT_EQ(v.hostHigh, 100);
        EXPECT_EQ(v.rawLow, -32768);
        EXPECT_EQ(v.state, kStateDisabled);
        EXPECT_TRUE(v.registered);

        CVariable disable("D", 1, "KNX#If1#Disable");
        EXPECT_TRUE(disable.writable);
        EXPECT_FALSE(disable.registered);
        // 4V16_5 asks for index 5 among 4 elements, while valid indexes run from 0 to 3. The
        // variable is marked as failed and keeps neither key nor interface name.
        CVariable bad("BAD", 1, "KNX#If1#1/2/3#4V16_5#W");
        EXPECT_TRUE(bad.failed);
        EXPECT_TRUE(bad.key.empty());
        EXPECT_TRUE(bad.interfaceName.empty());
        EXPECT_EQ(host.TraceTexts().back(),
                  "FalconKNX - (@BAD) Invalid index : 5 should be < at 4\n");
        // A group address that does not fit its levels binds nothing either.
        CVariable wide("WIDE", 1, "KNX#If1#3/8/257#B1#W");
        // Three-level addresses allow 0 to 7 in the middle and 0 to 255 at the end, so both 8 and
        // 257 are too large. The type and the W behind the address are dropped as well.
        EXPECT_TRUE(wide.failed);
        EXPECT_TRUE(wide.key.empty());
        EXPECT_TRUE(wide.interfaceName.empty());
        EXPECT_FALSE(wide.writable);
        EXPECT_EQ(wide.type, kTypeNone);
        EXPECT_EQ(host.TraceTexts().back(),
                  "FalconKNX - (@WIDE) Invalid group address : 3/8/257. Variable ignored\n");
        CVariable association("ASSOC", 1);
        EXPECT_TRUE(association.writable);

        // The container only points to its elements and does not delete them. The inner block ends
        // the container first, and the element is deleted after it.
        auto* element = new CVariable("E1", 1, "KNX#If1#1/1/2#3V16_1#W");
        {
            CVariable container(CVariable::ContainerOf{element});
            EXPECT_EQ(container.name, "Contenant pour les MultiVar");
            // 3V16_1 makes a container of three slots with the element in slot 1; the free slots
            // get placeholders.
            EXPECT_EQ(container.elements[1], element);
            EXPECT_EQ(container.elements[0]->name, "#dummy");
            EXPECT_EQ(container.elements[0]->key, "Undefined");
            // A taken slot, and an index beyond the count, are refused.
            CVariable twin("E2", 1, "KNX#If1#1/1/2#3V16_1#W");
            EXPECT_FALSE(container.AddElement(&twin));
            EXPECT_EQ(host.TraceTexts().back(),
                      "FalconKNX - Error : 'E2' index 1 already used by 'E1'\n");
            CVariable placeholder(7, kTypeXV16);
            EXPECT_FALSE(container.AddElement(&placeholder));
        }
        delete element;
    }
    // Every registered name is withdrawn once; nothing else is.
    std::vector<std::string> registered = host.Registered();
    std::vector<std::string> unregistered = host.Unregistered();
    // Sorted because destructors do not run in the order of registration. E2 is in both lists
    // although the container refused it: a variable registers itself, whether or not it finds a
    // slot.
    std::sort(registered.begin(), registered.end());
    std::sort(unregistered.begin(), unregistered.end());
    EXPECT_EQ(registered, (std::vector<std::string>{"E1", "E2", "TEMP"}));
    EXPECT_EQ(unregistered, registered);
}

// Takes one variable through the states of its interface: undefined, suspended, connected and
// disconnected. The steps depend on their order, since each starts with the state that the one
// before left in the variable.
TEST_F(VariableTest, ReadsAndWritesByInterfaceState) {
    CVariable v("V", 1, "KNX#If1#1/1/1#U8#W,R");
    host.ClearTraces();
    // Not defined.
    EXPECT_FALSE(v.RequestRead());
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@V) Read not processed. Interface 'If1' is not defined\n");
    auto pushes = Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].state, kStateNotAvailable);
    v.SendWriteValue(Number(3));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@V) Write not processed. Interface 'If1' is not defined\n");
    EXPECT_EQ(v.state, kStateNotAvailable);

    // Suspended: every write reports 128 again.
    CFalconInterface& iface = AddIdleInterface("If1");
    iface.Suspend();
    // Drops the pushes of the write above and of Suspend, so that the loop counts only its own.
    Pushes();
    for (int i = 0; i < 2; ++i) {
        v.SendWriteValue(Number(3));
        // Write traces carry 2048 here and the read trace below 1024, so the two kinds can be told
        // apart by this field.
        EXPECT_EQ(host.Traces().back().levelOrMask, 2048u);
        EXPECT_EQ(host.Traces().back().text,
                  "FalconKNX - (@V) Write not process 0x03. Interface 'If1' is disabled\n");
        pushes = Pushes();
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].state, kStateDisabled);
    }
    EXPECT_FALSE(v.RequestRead());
    EXPECT_EQ(host.Traces().back().levelOrMask, 1024u);

    // Connected: a read is queued once.
    iface.Resume();
    EXPECT_TRUE(v.RequestRead());
    // The first read is still waiting, so a second one is refused. Queueing changes no state
    // either: the variable keeps kStateDisabled from the suspended step and pushes nothing.
    EXPECT_FALSE(v.RequestRead());
    EXPECT_EQ(v.state, kStateDisabled);
    EXPECT_TRUE(Pushes().empty());
    v.SendWriteValue(Number(7));
    EXPECT_EQ(host.TraceTexts().back(), "FalconKNX - (@V) Write raw value 0x07\n");
    // One key is the read and the other the write; they are equal because both commands belong to
    // the same variable.
    EXPECT_EQ(iface.QueuedKeysForTest(), (std::list<std::string>{"If1#2305", "If1#2305"}));
    // The commands refer to a local variable that is gone before the interface, so they are taken
    // out of the queue.
    iface.RemoveCommandsOf(v);

    // Disconnected.
    iface.SetConnected(false);
    Pushes();
    EXPECT_FALSE(v.RequestRead());
    EXPECT_EQ(v.state, kStateNotAvailable);
    // The write first sets the state back to good, so kStateNotAvailable is a change again and is
    // pushed once more, although the read has just reported it.
    v.SendWriteValue(Number(8));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@V) Write not process 0x08. Interface 'If1' not connected\n");
    EXPECT_EQ(Pushes().size(), 2u); // the read's 129, then the write's 0 -> 129
}

TEST_F(VariableTest, RefusedWritesReportInvalidAndQueueNothing) {
    CFalconInterface& iface = AddIdleInterface("If1");
    CVariable u8("U", 1, "KNX#If1#1/1/1#U8#W");
    CVariable f16("F", 1, "KNX#If1#1/1/2#F16#W");
    CVariable none("N", 1, "KNX#If1#1/1/3#U9#W");
    CVariable disable("D", 1, "KNX#If1#Disable");
    host.ClearTraces();
    // U8 ends at 255. The value is refused, not cut to fit.
    u8.SendWriteValue(Number(300));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@U) Write not processed. Value out of range for U8\n");
    u8.SendWriteValue(Number(std::nan("")));
    f16.SendWriteValue(Number(670760.97));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@F) Write not processed. Invalid value for 16bit float\n");
    // The largest word would be 0x7FFF, which every receiver reads as invalid.
    host.ClearTraces();
    f16.SendWriteValue(Number(670760.96));
    EXPECT_EQ(host.TraceTexts(), std::vector<std::string>{"FalconKNX - (@F) Write not processed. "
                                                          "Invalid value for 16bit float\n"});
    auto pushes = Pushes();
    // Two refusals of U (300 and not a number) and two of F (670760.97 and 670760.96).
    ASSERT_EQ(pushes.size(), 4u);
    for (const auto& p : pushes) {
        EXPECT_EQ(p.state, kStateInvalid);
        // The report carries the state alone; the refused number does not go back to the host.
        EXPECT_EQ(p.vt, com::VT_EMPTY);
    }
    EXPECT_EQ(u8.state, kStateGood); // reset silently, not changed by the report
    // A variable of type U9 and a Disable variable ignore a write altogether, so the count of
    // traces must stand still.
    const size_t traces = host.Traces().size();
    none.SendWriteValue(Number(1));
    disable.SendWriteValue(Number(1));
    EXPECT_EQ(host.Traces().size(), traces);
    EXPECT_TRUE(Pushes().empty());
    EXPECT_EQ(none.state, kStateDisabled);
    EXPECT_TRUE(iface.QueuedKeysForTest().empty());
}

TEST_F(VariableTest, GroupDataDecodesAndPublishes) {
    CVariable f16("F", 1, "KNX#If1#1/1/2#F16#W");
    com::VARIANT text;
    com::VariantInit(&text);
    com::VariantSetBstr(&text, "0x0c");
    // Stands for a read request under way. Even data that cannot be decoded ends the request and
    // counts as an answer, as the checks below show.
    f16.requestTick = 5;
    f16.OnGroupData(text); // not an octet array: nothing published
    com::VariantClear(&text);
    EXPECT_TRUE(f16.received);
    EXPECT_EQ(f16.requestTick.load(), 0u);
    EXPECT_TRUE(Pushes().empty());

    com::VARIANT good = Octets({0x0C, 0x33});
    f16.OnGroupData(good);
    com::VARIANT shortData = Octets({0x0C});
    // F16 needs two octets. With one, the stored 21.5 stays and is pushed again as good.
    f16.OnGroupData(shortData); // wrong length: the old value again
    com::VARIANT invalid = Octets({0x7F, 0xFF});
    f16.OnGroupData(invalid);
    auto pushes = Pushes();
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0].state, kStateGood);
    EXPECT_DOUBLE_EQ(pushes[0].number, 21.5);
    EXPECT_EQ(pushes[1].state, kStateGood);
    EXPECT_DOUBLE_EQ(pushes[1].number, 21.5);
    EXPECT_EQ(pushes[2].state, kStateInvalid);
    // 0x7FFF pushes the last good number with the invalid state. The variable's own state stays
    // good, so the mark applies to this one push.
    EXPECT_DOUBLE_EQ(pushes[2].number, 21.5);
    EXPECT_EQ(f16.state, kStateGood);

    CVariable b1("B", 1, "KNX#If1#1/1/3#B1");
    com::VARIANT three = Octets({0x03});
    b1.OnGroupData(three);
    pushes = Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].vt, com::VT_BOOL);
    // The true value of a VT_BOOL is -1, not 1.
    EXPECT_EQ(pushes[0].number, -1);

    // A passive station publishes nothing.
    Task().active = 0;
    b1.OnGroupData(three);
    EXPECT_TRUE(Pushes().empty());
    for (com::VARIANT* v : {&good, &shortData, &invalid, &three})
        com::VariantClear(v);
}

TEST_F(VariableTest, ContainerDecodesEachOccupant) {
    auto* e0 = new CVariable("E0", 1, "KNX#If1#1/1/1#3V16_0");
    auto* e2 = new CVariable("E2", 1, "KNX#If1#1/1/1#3V16_2");
    {
        CVariable container(CVariable::ContainerOf{e0});
        ASSERT_TRUE(container.AddElement(e2));
        // Each slot takes two octets, high octet first and signed: 0x0005 is 5, 0xFFFF is -1 and
        // 0x0007 is 7. The placeholder in slot 1 is decoded and pushed like the others.
        com::VARIANT six = Octets({0x00, 0x05, 0xFF, 0xFF, 0x00, 0x07});
        container.OnGroupData(six);
        auto pushes = Pushes();
        ASSERT_EQ(pushes.size(), 3u);
        EXPECT_EQ(pushes[0].name, "E0");
        EXPECT_EQ(pushes[0].number, 5);
        EXPECT_EQ(pushes[1].name, "#dummy");
        EXPECT_EQ(pushes[1].number, -1);
        EXPECT_EQ(pushes[2].name, "E2");
        EXPECT_EQ(pushes[2].number, 7);
        com::VARIANT four = Octets({0, 1, 0, 2});
        // Three slots need six octets. With four, nothing is decoded, not even the slots that the
        // data would cover, and E0 keeps its 5.
        container.OnGroupData(four);
        EXPECT_TRUE(Pushes().empty());
        EXPECT_EQ(e0->value.dblVal, 5);
        com::VariantClear(&six);
        com::VariantClear(&four);
    }
    delete e0;
    delete e2;
}

// The elements share one group address and go out as one telegram. An element alone does not know
// its neighbours' values, so without a container its write is refused before it reaches the queue.
TEST_F(VariableTest, ElementWriteWithoutContainerIsRefused) {
    AddIdleInterface("If1");
    CVariable e("E", 1, "KNX#If1#1/1/1#3V16_1#W");
    e.SendWriteValue(Number(1));
    EXPECT_EQ(host.TraceTexts().back(),
              "FalconKNX - (@E) Write not processed. No parent variable found for variable 'E'\n");
    EXPECT_TRUE(Task().interfaces["If1"]->QueuedKeysForTest().empty());
}

TEST_F(VariableTest, ElementWritesReachTheBus) {
    CFalconInterface& iface = StartInterface();
    ASSERT_FALSE(iface.HasEnded());
    auto* e0 = new CVariable("E0", 1, "KNX#If1#1/1/1#3V16_0#W");
    auto* e1 = new CVariable("E1", 1, "KNX#If1#1/1/1#3V16_1#W");
    auto* e2 = new CVariable("E2", 1, "KNX#If1#1/1/1#3V16_2#W");
    // Serves only to keep the worker busy: its read is the one that gets blocked further down.
    auto held = std::make_unique<CVariable>("H", 1, "KNX#If1#1/1/9#U8#R");
    {
        CVariable container(CVariable::ContainerOf{e0});
        ASSERT_TRUE(container.AddElement(e1));
        ASSERT_TRUE(container.AddElement(e2));
        com::VARIANT six = Octets({0x00, 0x05, 0x00, 0x00, 0x00, 0x07});
        // Gives the container the values 5, 0 and 7. The write of 1 to E1 then sends 5, 1 and 7,
        // so the neighbours keep what the bus last reported.
        container.OnGroupData(six);
        com::VariantClear(&six);

        e1->SendWriteValue(Number(1));
        ASSERT_TRUE(control->AwaitWrites(1, 5000));
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(Writes()[0], "Write 2305 3 7 0 0x00 0x05 0x00 0x01 0x00 0x07");

        // Two element writes queued while the worker is held: both send the
        // newer combined text.
        control->BlockReads(true);
        ASSERT_TRUE(held->RequestRead());
        // Waits until the worker really sits in the blocked read; otherwise it could send the
        // first write before the second is queued.
        while (control->BlockedReads() == 0)
            std::this_thread::yield();
        e0->SendWriteValue(Number(9));
        e2->SendWriteValue(Number(-1));
        // Blocking is switched off before the held read is let go, so that no later read gets
        // stuck.
        control->BlockReads(false);
        control->ReleaseReads();
        ASSERT_TRUE(control->AwaitWrites(3, 5000));
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 3u);
        // The octets are put together when a command is sent, not when it is queued. Both commands
        // therefore carry 9, 1 and -1, the last as 0xff 0xff.
        EXPECT_EQ(writes[1], "Write 2305 3 7 0 0x00 0x09 0x00 0x01 0xff 0xff");
        EXPECT_EQ(writes[2], writes[1]);
        Task().interfaces.clear(); // the worker ends before the variables go
    }
    delete e0;
    delete e1;
    delete e2;
}

TEST_F(VariableTest, PollingAndInitialReadConditions) {
    CFalconInterface& iface = AddIdleInterface("If1");
    CVariable v("V", 1, "KNX#If1#1/1/1#U8#R5");
    host.ClearTraces();
    v.SendReadValue(); // never answered: not polled
    EXPECT_TRUE(iface.QueuedKeysForTest().empty());
    EXPECT_FALSE(v.InitialRead("if1")); // names compare case-sensitively
    // Allowed because no value has arrived yet; after the group data below the same call is
    // refused.
    EXPECT_TRUE(v.InitialRead("If1"));
    EXPECT_EQ(host.TraceTexts().back(), "FalconKNX - (@V) Initial read\n");
    iface.RemoveCommandsOf(v);

    com::VARIANT one = Octets({0x01});
    v.OnGroupData(one);
    com::VariantClear(&one);
    EXPECT_FALSE(v.InitialRead("If1")); // has a value
    v.SendReadValue();
    EXPECT_EQ(host.TraceTexts().back(), "FalconKNX - (@V) SendReadValue every 5\n");
    EXPECT_EQ(iface.QueuedKeysForTest(), (std::list<std::string>{"If1#2305"}));
    iface.RemoveCommandsOf(v);

    // 0 means that no request is under way.
    EXPECT_EQ(v.ElapsedSinceRequest(), 0u);
    v.requestTick = StampTick(plat::GetTickCount());
    // Moves the simulated clock that GetTickCount reads, so no real time passes.
    clock.Advance(1500);
    EXPECT_EQ(v.ElapsedSinceRequest(), 1500u);
    v.SetState(kStateNotAvailable); // a state change clears the request
    EXPECT_EQ(v.ElapsedSinceRequest(), 0u);
}
