// Configuration and value changes reported by the host, against the fake host
// and the simulated Falcon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/changes.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "tests/case_names.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;
using mgrhost::DataChangeItem;
using mgrhost::testing::FakeMgrHost;
using mgrhost::testing::HostVariable;

namespace {

const char* kIf1 = "Name='If1';IpAddr='192.0.2.10';Port='3671';NAT='on'";
// Name of the variable whose truth value turns the station active or passive.
const char* kAssociation = "SYSTEM.ST1.LocalHost";

// One item of a value batch.
struct Item {
    // The address of a CVariable, which the manager gets back as its key to the variable.
    void* cookie;
    DataChangeItem value;
    // The defaults describe an item that gets through the filter.
    int32_t code = 1;
    int32_t quality = 0;
};

// Kinds 3 and 4 carry numbers, while 1 and 2 carry truth values, as in Truth below.
Item Number(void* cookie, double v, int32_t kind = 3) {
    Item i{cookie, {}};
    i.value.SetNumber(kind, v);
    return i;
}

Item Truth(void* cookie, int32_t v, int32_t kind = 1) {
    Item i{cookie, {}};
    i.value.SetTruth(kind, v);
    return i;
}

class ChangesTest : public knx::testing::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before its results are used.
        if (HasFatalFailure())
            return;
        // A passive station does not write to the bus, so the tests start from an active one.
        Task().active = 1;
        Task().attributeIndex = 13; // attribute 16
        knx::CreateDispatcher();
    }
    void TearDown() override {
        // One test deletes the dispatcher itself, so it may be null here. Its variables go first,
        // while it still exists.
        if (Dispatcher())
            Dispatcher()->RemoveAllVariables();
        knx::DeleteDispatcher();
        // Association() creates this variable outside the dispatcher, so the fixture has to delete
        // it. The cast supplies the real type; in the other tests the pointer is null and delete
        // does nothing.
        delete static_cast<CVariable*>(Task().associationVariable);
        // Checked after the deletions above, when each registration with the host must have been
        // matched by its removal.
        EXPECT_EQ(host.Registered().size(), host.Unregistered().size());
        SimTest::TearDown();
    }
    CFalconInterface& StartInterface() { return knx::testing::StartInterface(host, kIf1); }
    void SetHostVariable(const std::string& name, const std::string& attribute) {
        HostVariable v;
        v.name = name;
        // Slots count from 0, so 15 holds attribute 16, the one that SetUp selects.
        v.attributes[15] = attribute;
        host.SetVariable(v);
    }
    // A variable of the host, in the dispatcher as a start would have loaded it.
    CVariable* Load(const std::string& name, const std::string& attribute) {
        SetHostVariable(name, attribute);
        auto* v = new CVariable(name, 1, attribute);
        // Null when the dispatcher refuses the variable, so tests assert on the result before they
        // send to it.
        return Dispatcher()->AddVariable(v, false) ? v : nullptr;
    }
    void Association() {
        Task().associationName = kAssociation;
        Task().associationVariable = new CVariable(kAssociation, 1);
    }
    // Turns the items into the parallel arrays that OnDataChange takes, one entry per item in
    // each, in the order given.
    void Send(std::vector<Item> items) {
        std::vector<void*> cookies;
        std::vector<int32_t> codes, qualities;
        std::vector<const void*> values;
        std::vector<int64_t> stamps(items.size(), 0);
        // By reference on purpose: the address of i.value is stored, and a copy made for the loop
        // would be gone before the call.
        for (const Item& i : items) {
            cookies.push_back(i.cookie);
            codes.push_back(i.code);
            qualities.push_back(i.quality);
            values.push_back(&i.value);
        }
        // The call returns 1 even when items in the batch are skipped.
        EXPECT_EQ(host.Mgr()->OnDataChange(static_cast<int32_t>(items.size()), cookies.data(),
                                           codes.data(), values.data(), stamps.data(),
                                           qualities.data()),
                  1);
    }
    void Change(int32_t kind, const char* name) {
        // Cleared first, so that Traces() afterwards starts with what this change wrote.
        host.ClearTraces();
        host.Mgr()->OnConfigChange(kind, name);
    }
    std::vector<std::string> Traces() { return host.TraceTexts(); }
};

// ---- configuration changes ----

struct AddCase {
    const char* attribute;
    bool created;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "attribute", c.attribute, "created", c.created);
}

class ConfigAdd : public ChangesTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ConfigAdd, CreatesOnlyForAnAttributeStartingExactlyWithKnx) {
    SetHostVariable("ROOM.TEMP", GetParam().attribute);
    // The change names the variable in lower case; it is still found, and traced in the host's
    // spelling.
    Change(kModAdd, "room.temp");
    CVariable* v = Dispatcher()->FindVariable("ROOM.TEMP");
    EXPECT_EQ(v != nullptr, GetParam().created);
    // A lower-case knx or a blank before KNX belongs to someone else's attribute, so it is passed
    // over without a trace.
    if (!GetParam().created) {
        EXPECT_TRUE(Traces().empty());
        return;
    }
    EXPECT_EQ(Traces().front(), "FalconKNX - Configuration change modADD. ROOM.TEMP for 'If1'\n");
    // The polling check of the interface follows.
    EXPECT_TRUE(Traced("FalconKNX - No variable in polling for 'If1'. Gateway disconnection will "
                       "not be detected\n"));
    // The host must watch the new variable exactly once, or its value changes would be lost or
    // come twice.
    EXPECT_EQ(host.Advised().count(v), 1u);
}

INSTANTIATE_TEST_SUITE_P(Attributes, ConfigAdd,
                         ::testing::Values(AddCase{"KNX#If1#1/1/3#F16#W", true},
                                           AddCase{"knx#If1#1/1/3#F16#W", false},
                                           AddCase{" KNX#If1#1/1/3#F16#W", false},
                                           AddCase{"", false}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.attribute, c.created);
                         });

// The R has no period, so the awaited read comes from the add and not from polling. The interface
// is started first so that there is a connection to read through.
TEST_F(ChangesTest, AddedReadableVariableIsReadAtOnce) {
    StartInterface();
    SetHostVariable("ROOM.TEMP", "KNX#If1#1/1/3#F16#R");
    Change(kModAdd, "ROOM.TEMP");
    EXPECT_TRUE(Traced("FalconKNX - (@ROOM.TEMP) Initial read\n"));
    host.SettleIdle();
    EXPECT_TRUE(control->AwaitReads(1, 0));
}

TEST_F(ChangesTest, ModificationToAnotherTextRemovesWithoutPollingCheck) {
    // R5 puts the variable into polling group 5, which the removal has to clean up.
    ASSERT_NE(Load("ROOM.TEMP", "KNX#If1#1/1/3#F16#W,R5"), nullptr);
    // Begins with KNX but has no # after it, so the variable counts as removed and nothing is
    // added in its place.
    SetHostVariable("ROOM.TEMP", "KNX: gone");
    Change(kModMdf, "ROOM.TEMP");
    // Compares the whole list: the variable leaves its group, the emptied group goes, and no
    // polling check for If1 may follow.
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "FalconKNX - Configuration change modMDF. Remove ROOM.TEMP for 'If1'\n",
                            "FalconKNX - RemoveVariable ROOM.TEMP for Polling group 5\n",
                            "FalconKNX - Remove Polling group 5\n"}));
    EXPECT_EQ(Dispatcher()->FindVariable("ROOM.TEMP"), nullptr);
    EXPECT_EQ(Dispatcher()->KeyCount(), 0);
    EXPECT_TRUE(host.Advised().empty());
}

TEST_F(ChangesTest, ModificationMovesTheVariableAndChecksItsNewInterface) {
    ASSERT_NE(Load("ROOM.TEMP", "KNX#If1#1/1/3#F16#W"), nullptr);
    SetHostVariable("ROOM.TEMP", "KNX#If2#1/1/4#F16#W");
    Change(kModMdf, "ROOM.TEMP");
    const auto t = Traces();
    // Asserted before the entries are read by index.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "FalconKNX - Configuration change modMDF. Remove ROOM.TEMP for 'If1'\n");
    EXPECT_EQ(t[1], "FalconKNX - Configuration change modMDF. Add ROOM.TEMP for 'If2'\n");
    EXPECT_EQ(t[2], "FalconKNX - No variable in polling for 'If2'. Gateway disconnection will not "
                    "be detected\n");
    CVariable* v = Dispatcher()->FindVariable("ROOM.TEMP");
    ASSERT_NE(v, nullptr);
    // If2 and 1/1/4, which is 2048 + 256 + 4 = 2308. A key count of 1 shows that the old key
    // If1#2307 is gone.
    EXPECT_EQ(v->key, "If2#2308");
    EXPECT_EQ(Dispatcher()->KeyCount(), 1);
}

TEST_F(ChangesTest, ModificationOfAnUnknownNameStillAdds) {
    SetHostVariable("NEW", "KNX#If1#1/1/3#U8#W");
    Change(kModMdf, "NEW");
    // The first trace is the addition, as there was nothing to remove.
    EXPECT_EQ(Traces().front(), "FalconKNX - Configuration change modMDF. Add NEW for 'If1'\n");
    EXPECT_NE(Dispatcher()->FindVariable("NEW"), nullptr);
}

TEST_F(ChangesTest, DeletionTracesTheInterfaceReadBeforeRemoval) {
    ASSERT_NE(Load("ROOM.TEMP", "KNX#If1#1/1/3#F16#W"), nullptr);
    host.RemoveHostVariable("ROOM.TEMP"); // the attribute is not consulted
    Change(kModDel, "Room.Temp");
    EXPECT_EQ(Traces().front(), "FalconKNX - Configuration change modDEL. Remove ROOM.TEMP for "
                                "'If1'\n");
    // Unlike a modification that merely removes, a deletion is followed by the polling check of
    // the interface.
    EXPECT_TRUE(Traced("FalconKNX - No variable in polling for 'If1'. Gateway disconnection will "
                       "not be detected\n"));
    EXPECT_EQ(Dispatcher()->FindVariable("ROOM.TEMP"), nullptr);
    EXPECT_TRUE(host.Advised().empty());
}

TEST_F(ChangesTest, ChangesWithoutDispatcherOrOfOtherKindsDoNothing) {
    SetHostVariable("ROOM.TEMP", "KNX#If1#1/1/3#F16#W");
    Change(3, "ROOM.TEMP");
    Change(-1, "ROOM.TEMP");
    // A known kind with a name that the dispatcher does not hold is ignored just as silently as
    // the two unknown kinds.
    Change(kModDel, "NOT.THERE");
    EXPECT_TRUE(Traces().empty());
    EXPECT_EQ(Dispatcher()->KeyCount(), 0);
    knx::DeleteDispatcher();
    // Without a dispatcher an addition is dropped, and no new dispatcher is made for it.
    Change(kModAdd, "ROOM.TEMP");
    EXPECT_TRUE(Traces().empty());
    EXPECT_EQ(Dispatcher(), nullptr);
}

// ---- value changes ----

struct FilterCase {
    const char* label;
    int32_t code;
    int32_t quality;
    int32_t kind;
    bool written;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "code", c.code, "quality", c.quality, "kind", c.kind,
                        "written", c.written);
}

class ValueFilter : public ChangesTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ValueFilter, SkipsSilentlyUnlessGoodAndOfAKnownKind) {
    StartInterface();
    CVariable* v = Load("LEVEL", "KNX#If1#1/1/1#U8#W");
    ASSERT_NE(v, nullptr);
    host.ClearTraces();
    // The value stays at 50 in each case, so code, quality and kind alone decide whether it is
    // written.
    Item item = Number(v, 50, GetParam().kind);
    item.code = GetParam().code;
    item.quality = GetParam().quality;
    Send({item});
    host.SettleIdle();
    EXPECT_EQ(Writes().size(), GetParam().written ? 1u : 0u);
    if (!GetParam().written) {
        // A skipped item leaves no sign: no trace, and no state pushed back to the host.
        EXPECT_TRUE(Traces().empty());
        EXPECT_TRUE(Pushes().empty());
    }
}

// The code must be 1. Of the quality only the low byte counts: 0x1C00 has low byte 0 and passes,
// 0x01 does not. For numbers, kinds 3 and 4 are written, while 0 and 5 are skipped.
INSTANTIATE_TEST_SUITE_P(
    Items, ValueFilter,
    ::testing::Values(FilterCase{"Good", 1, 0, 3, true}, FilterCase{"Kind4", 1, 0, 4, true},
                      FilterCase{"Code0", 0, 0, 3, false}, FilterCase{"Code2", 2, 0, 3, false},
                      FilterCase{"QualityLowByte", 1, 0x01, 3, false},
                      FilterCase{"QualityHighBitsOnly", 1, 0x1C00, 3, true},
                      FilterCase{"Kind0", 1, 0, 0, false}, FilterCase{"Kind5", 1, 0, 5, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ChangesTest, AHostWriteReachesTheBusAsItsOctets) {
    StartInterface();
    CVariable* v = Load("ROOM.TEMP", "KNX#If1#1/1/3#F16#W");
    ASSERT_NE(v, nullptr);
    Send({Number(v, 21.5)});
    host.SettleIdle();
    // 2307 is 1/1/3. The octets 0x0c33 hold exponent 1 and mantissa 0x433 = 1075 in the 16-bit KNX
    // float, and 0.01 * 1075 * 2 is 21.5.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"Write 2307 3 7 0 0x0c 0x33"}));
}

TEST_F(ChangesTest, ABatchTurningThePassiveStationStopsItsLaterWrites) {
    StartInterface();
    Association();
    CVariable* v = Load("LEVEL", "KNX#If1#1/1/1#U8#W");
    ASSERT_NE(v, nullptr);
    host.ClearTraces();
    // Items take effect in order. 10 is written as 0x0a, the 0 then makes the station passive, and
    // 20 is dropped although it came in the same batch.
    Send({Number(v, 10), Truth(Task().associationVariable, 0), Number(v, 20)});
    host.SettleIdle();
    EXPECT_EQ(Task().active, 0);
    EXPECT_TRUE(Traced("FalconKNX - Station is passive. The task is forced DISABLE\n"));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"Write 2305 3 7 0 0x0a"}));

    // The reverse: 30 arrives while the station is still passive and is lost for good, and 40
    // follows the switch and is written as 0x28. Writes() keeps the earlier entry, so the list
    // below holds both.
    Send({Number(v, 30), Truth(Task().associationVariable, 1, 2), Number(v, 40)});
    host.SettleIdle();
    EXPECT_EQ(Task().active, 1);
    EXPECT_TRUE(Traced("FalconKNX - Station is active. The task is forced ENABLE\n"));
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"Write 2305 3 7 0 0x0a", "Write 2305 3 7 0 0x28"}));
}

TEST_F(ChangesTest, NumbersToTheAssociationOrADisableVariableSendNothing) {
    StartInterface();
    Association();
    CVariable* disable = Load("IF1.OFF", "KNX#If1#Disable");
    ASSERT_NE(disable, nullptr);
    host.ClearTraces();
    // Numbers of both kinds go to variables that react to truth values. The 0 must not make the
    // station passive, nor the 1 suspend If1.
    Send({Number(Task().associationVariable, 1), Number(Task().associationVariable, 0, 4),
          Number(disable, 1), Number(disable, 1, 4)});
    host.SettleIdle();
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Traces().empty());
    EXPECT_EQ(Task().active, 1);
    EXPECT_FALSE(Task().interfaces.at("If1")->IsSuspended());
}

TEST_F(ChangesTest, ADisableVariableSuspendsAndResumesEvenWhilePassive) {
    CFalconInterface& iface = StartInterface();
    CVariable* temp = Load("ROOM.TEMP", "KNX#If1#1/1/3#F16#W,R");
    CVariable* disable = Load("IF1.OFF", "KNX#If1#Disable");
    ASSERT_NE(temp, nullptr);
    ASSERT_NE(disable, nullptr);
    com::VARIANT data;
    com::VariantInit(&data);
    // The octets of 21.5 again, handed over as if they came from the bus, so that the variable has
    // a good value to lose.
    const uint8_t octets[] = {0x0c, 0x33};
    com::VariantSetOctets(&data, octets, 2);
    temp->OnGroupData(data); // a value, published with state 0
    com::VariantClear(&data);
    Task().active = 0;
    // The result is dropped on purpose: taking the pushes empties the list, so the check below
    // sees those caused by the disable alone.
    Pushes();
    host.ClearTraces();

    Send({Truth(disable, 1)});
    EXPECT_TRUE(iface.IsSuspended());
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "FalconKNX - Interface 'If1' is forced DISABLE\n",
                            "FalconKNX - Invalid all variables for disabled interface 'If1'\n"}));
    // ROOM.TEMP had state 0 and now gets 128. The disable variable belongs to the same interface
    // but is not pushed.
    EXPECT_EQ(Pushes(), (std::vector<std::pair<std::string, int32_t>>{{"ROOM.TEMP", 128}}));
    Send({Number(temp, 20, 3)}); // passive: not written, so no disabled trace either
    EXPECT_TRUE(Writes().empty());

    host.ClearTraces();
    // Kind 2 works like kind 1. The station is still passive, yet the interface reconnects and its
    // readable variable is read again.
    Send({Truth(disable, 0, 2)});
    EXPECT_FALSE(iface.IsSuspended());
    EXPECT_TRUE(iface.IsConnected());
    EXPECT_TRUE(Traced("FalconKNX - Interface 'If1' is forced ENABLE\n"));
    EXPECT_TRUE(Traced("FalconKNX - Interface 'If1' connected"));
    EXPECT_TRUE(Traced("FalconKNX - (@ROOM.TEMP) Initial read\n"));
    host.SettleIdle();
    EXPECT_TRUE(control->AwaitReads(1, 0));
}

struct UnknownInterfaceCase {
    int32_t truth;
    const char* first;
    const char* second;
};

void PrintTo(const UnknownInterfaceCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "truth", c.truth, "first", c.first, "second", c.second);
}

class DisableUnknown : public ChangesTest,
                       public ::testing::WithParamInterface<UnknownInterfaceCase> {};

// The first trace comes before the interface is looked up, so it appears even for one that does
// not exist. The second then says that nothing was done.
TEST_P(DisableUnknown, IsTracedAsNotProcessed) {
    // Loading succeeds although no interface called Ghost is defined; the name is not checked
    // until a value arrives.
    CVariable* disable = Load("GHOST.OFF", "KNX#Ghost#Disable");
    ASSERT_NE(disable, nullptr);
    host.ClearTraces();
    Send({Truth(disable, GetParam().truth)});
    EXPECT_EQ(Traces(), (std::vector<std::string>{GetParam().first, GetParam().second}));
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisableUnknown,
    ::testing::Values(
        UnknownInterfaceCase{1, "FalconKNX - Interface 'Ghost' is forced DISABLE\n",
                             "FalconKNX - Disable not processed. Interface 'Ghost' is not "
                             "defined\n"},
        UnknownInterfaceCase{0, "FalconKNX - Interface 'Ghost' is forced ENABLE\n",
                             "FalconKNX - Enable not processed. Interface 'Ghost' is not "
                             "defined\n"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.truth, c.first, c.second);
    });

TEST_F(ChangesTest, UnknownAndStaleCookiesAreIgnored) {
    StartInterface();
    CVariable* v = Load("LEVEL", "KNX#If1#1/1/1#U8#W");
    ASSERT_NE(v, nullptr);
    // From here v is a bare address. A cookie must be looked up among the known variables before
    // it is used as a pointer; the address of a local and null test the same rule.
    Dispatcher()->RemoveVariable(v); // its cookie is stale from here on
    int local = 0;
    host.ClearTraces();
    Send({Number(v, 1), Number(&local, 1), Number(nullptr, 1), Truth(nullptr, 1)});
    host.SettleIdle();
    EXPECT_TRUE(Traces().empty());
    EXPECT_TRUE(Writes().empty());
    // Null arrays with a count of 1 are tolerated, and the call still returns 1.
    EXPECT_EQ(host.Mgr()->OnDataChange(1, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

} // namespace
