// The settings file against the fake host and the simulated Falcon: the task
// parameters, the interface list and its reloads, and the termination of the
// Falcon server process on a fake process table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "host/falcon/testing.h"
#include "host/mgrhost/testing.h"
#include "knxmanager/settings.h"
#include "knxmanager/task.h"
#include "platform/base/file.h"
#include "platform/base/profilenum.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"
#include "tests/case_names.h"
#include "tests/knxmanager/falconsim.h"

using namespace knx;
using mgrhost::testing::FakeMgrHost;
using mgrhost::testing::HostVariable;

namespace {

const std::string kIpType = com::GuidToString(falcon::kConnectionTypeIp);
const std::string kUsbType = com::GuidToString(falcon::kConnectionTypeUsb);

// Spells out the expected IP form without calling IpConnectionString, so the two check each other.
// The default port and NAT mode are the ones expected when the section has no Port or NATmode key.
std::string Ip(const std::string& name, const std::string& ip, const std::string& port = "3671",
               const std::string& nat = "on") {
    return "Name='" + name + "';IpAddr='" + ip + "';Port='" + port + "';NAT='" + nat + "'";
}

// Adds a settings file in a temporary directory and a fake process table to the simulated Falcon.
// The usual course of a test is WriteSettings, then Initialize, then checks on the traces, the
// interfaces and the open calls.
class SettingsTest : public knx::testing::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here before the task is touched.
        if (HasFatalFailure())
            return;
        host.SetPath(dir.Path());
        Task().settingsPath = dir.File("KNXInterfaces.ini");
        SetProcessTable(&table); // no test walks the system's processes
    }
    void TearDown() override {
        // The table is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed. The apartments are counted after the base has torn down, when
        // no worker may still hold one.
        SetProcessTable(nullptr);
        SimTest::TearDown();
        EXPECT_EQ(com::testing::LiveApartments(), 0u);
    }
    // Each call replaces the whole file, so a key that a later text leaves out is absent on the
    // next load. A failed assertion here ends this helper only, not the calling test.
    void WriteSettings(const std::string& text) {
        ASSERT_TRUE(plat::ReplaceWhole(Task().settingsPath, text));
    }
    // Reads the interface list and waits until the new workers have settled.
    void Initialize() {
        // Clearing first lets Traces() show this load alone. The recorded control calls are not
        // cleared, so Opens() adds up over reloads.
        host.ClearTraces();
        InitializeInterfaces();
        host.SettleIdle();
    }
    void AddHostVariable(const std::string& name, int32_t type) {
        HostVariable v;
        v.name = name;
        v.type = type;
        host.AddVariable(v);
    }
    std::vector<std::string> Traces() { return host.TraceTexts(); }
    // Keeps the calls that begin with "Open " and cuts those five characters, which leaves the
    // connection type, a space and the connection string.
    std::vector<std::string> Opens() {
        std::vector<std::string> opens;
        for (const auto& c : control->Calls())
            if (c.text.rfind("Open ", 0) == 0)
                opens.push_back(c.text.substr(5));
        return opens;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& [name, iface] : Task().interfaces)
            names.push_back(name);
        return names;
    }
    // A missing name throws and so fails the test instead of adding an entry. Don't hold the
    // reference across Initialize: a reload may replace the interface, which is why the tests call
    // At again.
    CFalconInterface& At(const std::string& name) { return *Task().interfaces.at(name); }

    plat::testing::TempDir dir;
    plat::testing::FakeProcessTable table;
};

// ---- the interface list ----

struct NoInterfaceCase {
    const char* label;
    const char* file; // null: no file at all
};

// GoogleTest finds this by argument-dependent lookup and prints the named fields of a failing case
// instead of its raw bytes.
void PrintTo(const NoInterfaceCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "file", c.file);
}

class NoInterface : public SettingsTest, public ::testing::WithParamInterface<NoInterfaceCase> {};

TEST_P(NoInterface, OnlyTracesAndKeepsTheEarlierSettings) {
    if (GetParam().file)
        WriteSettings(GetParam().file);
    // 7, 8 and 9 differ from the defaults 5, 30 and 200, and from the TimeOutInSec=1 in the
    // KeyMissing file. Both a reset to the defaults and a read of the file would therefore show.
    Task().timeOutInSec = 7;
    Task().reconnectionPeriod = 8;
    Task().initialReadItemsNumber = 9;
    Initialize();
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "FalconKNX - InitializeInterfaces",
                            "FalconKNX - No interface defined. Please check KNXInterfaces.ini in "
                            "PER"}));
    EXPECT_TRUE(Task().interfaces.empty());
    EXPECT_EQ(Task().timeOutInSec, 7);
    EXPECT_EQ(Task().reconnectionPeriod, 8);
    EXPECT_EQ(Task().initialReadItemsNumber, 9);
}

// KeyMissing and Zero hold a complete [Interface1], which shows that the count alone decides
// whether sections are looked at. A count that is not a number ends the same way as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, NoInterface,
    ::testing::Values(NoInterfaceCase{"NoFile", nullptr},
                      NoInterfaceCase{"KeyMissing",
                                      "[TaskParameters]\nTimeOutInSec=1\n[Interface1]\n"
                                      "IpAddress=192.0.2.10\n"},
                      NoInterfaceCase{"Zero", "[TaskParameters]\nNbInterfaces=0\n[Interface1]\n"
                                              "IpAddress=192.0.2.10\n"},
                      NoInterfaceCase{"NotANumber", "[TaskParameters]\nNbInterfaces=none\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The count promises three sections but only the first is there. The other two go by their section
// names in the traces, take the default address and so create nothing. The values expected below
// are the defaults, since the file sets none of them.
TEST_F(SettingsTest, MissingSectionsTakeTheDefaultAddressAndCreateNothing) {
    WriteSettings("[TaskParameters]\nNbInterfaces=3\n[Interface1]\nName=Gw\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gw"}));
    EXPECT_EQ(At("Gw").GetConnectionString(), Ip("Gw", "192.0.2.10"));
    const InterfaceSettings s = At("Gw").GetSettings();
    EXPECT_EQ(s.sleepInterval, 100);
    EXPECT_EQ(s.maxQueueWrite, 5);
    EXPECT_EQ(s.useUsb, 0);
    EXPECT_EQ(s.varStatus, "");
    EXPECT_EQ(Task().timeOutInSec, 5);
    EXPECT_EQ(Task().reconnectionPeriod, 30);
    EXPECT_EQ(Task().initialReadItemsNumber, 200);
    // The empty default VarStatus is looked up too, and so traced with its doubled space.
    for (const char* name : {"Gw", "Interface2", "Interface3"})
        EXPECT_TRUE(Traced(std::string("FalconKNX - VarStatus  for '") + name +
                           "' does not exist in the application"))
            << name;
    EXPECT_EQ(Opens(), (std::vector<std::string>{kIpType + " " + Ip("Gw", "192.0.2.10")}));
}

// Unlike 0, a count of -2 does not end the load as "no interface": TimeOutInSec is taken over as
// 3. No section is reached, though, so [Interface1] creates nothing and the opening trace stands
// alone.
TEST_F(SettingsTest, ANegativeCountReadsTheParametersButNoSection) {
    WriteSettings("[TaskParameters]\nNbInterfaces=-2\nTimeOutInSec=3\n[Interface1]\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    EXPECT_TRUE(Task().interfaces.empty());
    EXPECT_EQ(Task().timeOutInSec, 3);
    EXPECT_EQ(Traces(), (std::vector<std::string>{"FalconKNX - InitializeInterfaces"}));
}

TEST_F(SettingsTest, TheFirstUsbClaimantOwnsUsbAndTheSecondUsesIp) {
    // UseUSB=2 still takes the USB form, and so opens with the USB type.
    WriteSettings("[TaskParameters]\nNbInterfaces=2\n[InterfaceUSB]\nConnectionString=usb:0\n"
                  "[Interface1]\nName=A\nIpAddress=192.0.2.10\nUseUSB=2\n"
                  "[Interface2]\nName=B\nIpAddress=192.0.2.11\nUseUSB=1\n");
    Initialize();
    EXPECT_TRUE(Traced("FalconKNX - 'A' uses the USB connection.\n"));
    EXPECT_TRUE(Traced("FalconKNX - 'A' is already configured to use the USB connection. The USB "
                       "flag is ignored for B\n"));
    EXPECT_EQ(At("A").GetConnectionString(), "usb:0");
    // The flag is kept as 1 although the file says 2, while the refused flag of B is kept as 0.
    EXPECT_EQ(At("A").GetSettings().useUsb, 1);
    EXPECT_EQ(At("B").GetConnectionString(), Ip("B", "192.0.2.11"));
    EXPECT_EQ(At("B").GetSettings().useUsb, 0);
    // The two interfaces open on their own workers, so the order of the calls is not fixed. Both
    // lists are sorted before they are compared.
    auto opens = Opens();
    std::sort(opens.begin(), opens.end());
    std::vector<std::string> expected{kUsbType + " usb:0", kIpType + " " + Ip("B", "192.0.2.11")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opens, expected);
}

// The file has no [InterfaceUSB] section, so there is nothing to open over USB. The flag is
// dropped to 0 and the address of the section is used.
TEST_F(SettingsTest, UsbWithoutAConnectionStringFallsBackToIp) {
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=A\n"
                  "IpAddress=192.0.2.10\nUseUSB=1\n");
    Initialize();
    EXPECT_TRUE(Traced("FalconKNX - No Connection string defined for [InterfaceUSB] in "
                       "KNXInterfaces.ini file. The USB flag is ignored for A\n"));
    EXPECT_EQ(At("A").GetConnectionString(), Ip("A", "192.0.2.10"));
    EXPECT_EQ(At("A").GetSettings().useUsb, 0);
}

TEST_F(SettingsTest, TheDefaultAddressIsNeverCreatedButAnExistingInterfaceTakesUsb) {
    const std::string usbOnLocal = "[TaskParameters]\nNbInterfaces=1\n[InterfaceUSB]\n"
                                   "ConnectionString=usb:0\n[Interface1]\nName=A\nUseUSB=1\n";
    // Without an IpAddress the section has the default address. The USB claim is traced all the
    // same, but no interface comes of it.
    WriteSettings(usbOnLocal);
    Initialize();
    EXPECT_TRUE(Traced("FalconKNX - 'A' uses the USB connection.\n"));
    EXPECT_TRUE(Task().interfaces.empty());

    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=A\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    ASSERT_EQ(Names(), (std::vector<std::string>{"A"}));
    // The same text as in the first load now meets an existing A, whose connection string changes
    // from the IP form to usb:0.
    WriteSettings(usbOnLocal);
    Initialize();
    EXPECT_EQ(At("A").GetConnectionString(), "usb:0");
}

struct VarStatusCase {
    const char* label;
    int32_t hostType;  // 0: the host has no such variable
    const char* trace; // null: none
    // The varStatus expected in the interface's settings: empty when the variable is refused.
    const char* kept;
};

void PrintTo(const VarStatusCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "hostType", c.hostType, "trace", c.trace, "kept",
                        c.kept);
}

class VarStatus : public SettingsTest, public ::testing::WithParamInterface<VarStatusCase> {};

TEST_P(VarStatus, IsKeptOnlyForAnExistingRegister) {
    if (GetParam().hostType != 0)
        AddHostVariable("GW.STATUS", GetParam().hostType);
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=Gw\n"
                  "IpAddress=192.0.2.10\nVarStatus=GW.STATUS\n");
    Initialize();
    auto t = Traces();
    // Looks for any mention of VarStatus, so a case that expects no trace also fails on one with
    // another wording.
    const bool traced = std::any_of(t.begin(), t.end(), [](const std::string& s) {
        return s.find("VarStatus") != std::string::npos;
    });
    if (GetParam().trace)
        EXPECT_TRUE(Traced(GetParam().trace));
    else
        EXPECT_FALSE(traced);
    EXPECT_EQ(At("Gw").GetSettings().varStatus, GetParam().kept);
}

// The first two cases are traced and lose the name, but the interface is still created: the test
// reads the empty varStatus from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VarStatus,
    ::testing::Values(
        VarStatusCase{"Missing", 0,
                      "FalconKNX - VarStatus GW.STATUS for 'Gw' does not exist in the application",
                      ""},
        VarStatusCase{"NotARegister", 1,
                      "FalconKNX - VarStatus GW.STATUS for 'Gw' must be a register", ""},
        VarStatusCase{"Register", mgrhost::kHostTypeRegister, nullptr, "GW.STATUS"}),
    [](const auto& info) { return std::string(info.param.label); });

// The connection string decides whether an interface survives a reload. SleepInterval is not part
// of it, so A keeps its id and its old settings. Port is, so B is destroyed and built anew under
// another id.
TEST_F(SettingsTest, ReloadRecreatesOnlyTheInterfaceWhoseConnectionStringChanged) {
    WriteSettings("[TaskParameters]\nNbInterfaces=2\n"
                  "[Interface1]\nName=A\nIpAddress=192.0.2.10\n"
                  "[Interface2]\nName=B\nIpAddress=192.0.2.11\n");
    Initialize();
    const uint32_t idA = At("A").GetId();
    const uint32_t idB = At("B").GetId();

    WriteSettings("[TaskParameters]\nNbInterfaces=2\n"
                  "[Interface1]\nName=A\nIpAddress=192.0.2.10\nSleepInterval=5\n"
                  "[Interface2]\nName=B\nIpAddress=192.0.2.11\nPort=3672\n");
    Initialize();
    EXPECT_EQ(At("A").GetId(), idA);
    EXPECT_EQ(At("A").GetSettings().sleepInterval, 100); // settings alone take no effect
    EXPECT_NE(At("B").GetId(), idB);
    EXPECT_EQ(At("B").GetConnectionString(), Ip("B", "192.0.2.11", "3672"));
    EXPECT_EQ(CFalconInterface::FromId(idB), nullptr);
    // Two opens from the first load and one for the new B. An A that had been recreated would make
    // it four.
    EXPECT_EQ(Opens().size(), 3u);
}

// Names are compared with their case, so GW is a new interface, and Gw stays although the file no
// longer lists it. GW comes first in the list because 'W' sorts before 'w'.
TEST_F(SettingsTest, ARenamedInterfaceIsAddedBesideTheOldOne) {
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=Gw\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=GW\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    EXPECT_EQ(Names(), (std::vector<std::string>{"GW", "Gw"}));
}

TEST_F(SettingsTest, ARecreatedInterfaceKeepsItsNewWorkersStackError) {
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=Gw\n"
                  "IpAddress=192.0.2.10\n");
    Initialize();
    // From here on a new worker finds no Falcon class. The changed port below forces the interface
    // to be recreated, so the stack state read afterwards must be that of the new worker, not one
    // left from the first load.
    control->SetClassAbsent(true);
    WriteSettings("[TaskParameters]\nNbInterfaces=1\n[Interface1]\nName=Gw\n"
                  "IpAddress=192.0.2.10\nPort=1\n");
    Initialize();
    EXPECT_TRUE(At("Gw").HasEnded());
    EXPECT_FALSE(At("Gw").IsStackOk());
    EXPECT_FALSE(Traced("FalconKNX - Stack OK for 'Gw'\n"));
    control->SetClassAbsent(false);
}

struct RefusedCase {
    const char* label;
    // The key that gets the bad value. The test supplies good values for Name and IpAddress when
    // they are not this key.
    const char* key;
    const char* value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "key", c.key, "value", c.value);
}

class RefusedField : public SettingsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedField, IsTracedAndLeavesTheInterfaceAsItIs) {
    const std::string head = "[TaskParameters]\nNbInterfaces=1\n[Interface1]\n";
    const std::string good = head + "Name=Gw\nIpAddress=192.0.2.10\n";
    const std::string key = GetParam().key;
    const std::string bad = head + (key == "Name" ? "" : "Name=Gw\n") +
                            (key == "IpAddress" ? "" : "IpAddress=192.0.2.10\n") + key + "=" +
                            GetParam().value + "\n";
    const std::string refused = "FalconKNX - [Interface1] Name, IpAddress, Port and NATmode may "
                                "not hold ' or ;. The section is ignored\n";
    WriteSettings(bad);
    Initialize();
    EXPECT_TRUE(Traced(refused));
    EXPECT_TRUE(Task().interfaces.empty());
    EXPECT_TRUE(Opens().empty());

    if (key == "Name")
        return; // a refused name never names an existing interface
    // Second half: the same bad section now meets a live Gw. It must be skipped whole, so both the
    // id and the connection string stay as they were.
    WriteSettings(good);
    Initialize();
    const uint32_t id = At("Gw").GetId();
    WriteSettings(bad);
    Initialize();
    EXPECT_TRUE(Traced(refused));
    EXPECT_EQ(At("Gw").GetId(), id);
    EXPECT_EQ(At("Gw").GetConnectionString(), Ip("Gw", "192.0.2.10"));
}

INSTANTIATE_TEST_SUITE_P(Fields, RefusedField,
                         ::testing::Values(RefusedCase{"NameQuote", "Name", "G'w"},
                                           RefusedCase{"NameSemicolon", "Name", "Gw;Port='1'"},
                                           RefusedCase{"AddressSemicolon", "IpAddress",
                                                       "192.0.2.10';Port='1"},
                                           RefusedCase{"PortQuote", "Port", "3671'"},
                                           RefusedCase{"NatSemicolon", "NATmode", "on;x"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(IpConnectionString, FillsTheFourFieldsAsRead) {
    EXPECT_EQ(IpConnectionString("Gw", "192.0.2.10", "3671", "off"),
              "Name='Gw';IpAddr='192.0.2.10';Port='3671';NAT='off'");
    // Empty fields are accepted and keep their quotes; only a forbidden character makes the result
    // empty, as the next check shows for the last field.
    EXPECT_EQ(IpConnectionString("", "", "", ""), "Name='';IpAddr='';Port='';NAT=''");
    EXPECT_FALSE(IpConnectionString("Gw", "1", "2", "'").has_value());
}

struct ClampCase {
    const char* value;
    int32_t kept;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "value", c.value, "kept", c.kept);
}

class SecondsClamp : public SettingsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(SecondsClamp, KeepsTimeOutAndReconnectionWithinADay) {
    // A count of -1 lets the parameters be read without creating an interface.
    WriteSettings(std::string("[TaskParameters]\nNbInterfaces=-1\nTimeOutInSec=") +
                  GetParam().value + "\nReconnectionPeriod=" + GetParam().value +
                  "\nInitialReadItemsNumber=" + GetParam().value + "\n");
    Initialize();
    EXPECT_EQ(Task().timeOutInSec, GetParam().kept);
    EXPECT_EQ(Task().reconnectionPeriod, GetParam().kept);
    // The initial-read limit is not a duration: read as it stands.
    EXPECT_EQ(Task().initialReadItemsNumber, plat::ProfileNumber(GetParam().value));
}

// A day is 24 * 60 * 60 = 86400 seconds. That value is still kept, 86401 is cut to it, and so is
// 99999999999, which does not fit in 32 bits. Negative values become 0.
INSTANTIATE_TEST_SUITE_P(Values, SecondsClamp,
                         ::testing::Values(ClampCase{"0", 0}, ClampCase{"-5", 0},
                                           ClampCase{"86400", 86400}, ClampCase{"86401", 86400},
                                           ClampCase{"99999999999", 86400}, ClampCase{"12", 12}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.value, c.kept);
                         });

// ---- the task parameters ----

struct AssociationCase {
    const char* label;
    const char* value;    // null: no key
    bool hostHasVariable; // SYSTEM.<value>.LocalHost exists
    const char* trace;
    // 0 when the host has the composed variable, 1 when the task is forced active.
    uint8_t active;
    const char* name;
};

void PrintTo(const AssociationCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "value", c.value, "hostHasVariable",
                        c.hostHasVariable, "trace", c.trace, "active", c.active, "name", c.name);
}

class Association : public SettingsTest, public ::testing::WithParamInterface<AssociationCase> {};

// The file's value is wrapped as SYSTEM.<value>.LocalHost, so ST1 becomes SYSTEM.ST1.LocalHost.
// Only the presence of that variable in the host decides the flag.
TEST_P(Association, SetsTheActiveFlagAndTheComposedName) {
    std::string file = "[TaskParameters]\n";
    if (GetParam().value)
        file += std::string("AssociationName=") + GetParam().value + "\n";
    WriteSettings(file);
    if (GetParam().hostHasVariable)
        AddHostVariable("SYSTEM.ST1.LocalHost", 1);
    // 7 is neither of the expected values, so the check fails if the flag is not written.
    Task().active = 7;
    host.ClearTraces();
    ReadTaskParameters();
    EXPECT_EQ(Traces(), (std::vector<std::string>{GetParam().trace}));
    EXPECT_EQ(Task().active, GetParam().active);
    EXPECT_EQ(Task().associationName, GetParam().name);
}

// An unknown association still keeps its composed name, while an empty value and a missing key
// both give an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Association,
    ::testing::Values(
        AssociationCase{"Found", "ST1", true,
                        "FalconKNX - AssociationName = SYSTEM.ST1.LocalHost; Multistation "
                        "configuration",
                        0, "SYSTEM.ST1.LocalHost"},
        AssociationCase{"Unknown", "ST1", false,
                        "FalconKNX - AssociationName = SYSTEM.ST1.LocalHost; Unknown association "
                        "name, the task is forced active",
                        1, "SYSTEM.ST1.LocalHost"},
        AssociationCase{"Empty", "", false,
                        "FalconKNX - AssociationName = [empty]; The task is forced active", 1, ""},
        AssociationCase{"Absent", nullptr, false,
                        "FalconKNX - AssociationName = [empty]; The task is forced active", 1, ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct ParameterCase {
    const char* file;
    int32_t attributeIndex;
    const char* processName;
};

void PrintTo(const ParameterCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "file", c.file, "attributeIndex", c.attributeIndex, "processName",
                        c.processName);
}

class TaskParameters : public SettingsTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(TaskParameters, AttributeIndexAndProcessName) {
    WriteSettings(GetParam().file);
    ReadTaskParameters();
    EXPECT_EQ(Task().attributeIndex, GetParam().attributeIndex);
    EXPECT_EQ(Task().falconProcessName, GetParam().processName);
}

// The index is the attribute number less 3: 4 gives 1, and text counts as 0 and gives -3. With no
// key the index is 13. A number far below the 32-bit range must stop at INT32_MIN, not wrap round
// to a positive index.
INSTANTIATE_TEST_SUITE_P(
    Files, TaskParameters,
    ::testing::Values(
        ParameterCase{"", 13, "Falcon.exe"},
        ParameterCase{"[TaskParameters]\nAttributeNumber=4\nFalconProcessName=knxd\n", 1, "knxd"},
        ParameterCase{"[TaskParameters]\nAttributeNumber=text\n", -3, "Falcon.exe"},
        ParameterCase{"[TaskParameters]\nAttributeNumber=-99999999999\n", INT32_MIN, "Falcon.exe"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.file, c.attributeIndex, c.processName);
    });

// ---- the Falcon server process ----

class KillTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The odd case is on purpose: the processes in the table are spelled otherwise, so a match
        // shows that case is ignored.
        Task().falconProcessName = "falcon.EXE";
    }
    // The real ids of the test process, since the code under test has to recognise itself, its
    // parent and its user among the fake entries.
    const int self = static_cast<int>(getpid());
    const int parent = static_cast<int>(getppid());
    const uint32_t user = static_cast<uint32_t>(getuid());
};

// Of the seven entries only 100 and 101 may go. 102 belongs to another user, the test process and
// its parent are spared despite the matching name, and 103 and 104 show that the whole name must
// match, not just its beginning.
TEST_F(KillTest, TerminatesOnlyThisUsersOtherProcessesOfThatName) {
    table.Add(100, 1, user, "Falcon.exe");
    table.Add(101, 1, user, "FALCON.EXE");
    table.Add(102, 1, user + 1, "Falcon.exe"); // another user's
    table.Add(self, parent, user, "Falcon.exe");
    table.Add(parent, 1, user, "Falcon.exe");
    table.Add(103, 1, user, "Falcon.exe.bak");
    table.Add(104, 1, user, "Falcon");
    host.ClearTraces();
    EXPECT_TRUE(KillFalconStack());
    EXPECT_EQ(table.Terminated(), (std::vector<int>{100, 101}));
    EXPECT_EQ(Traces(), (std::vector<std::string>{"FalconKNX - KillFalconStack falcon.EXE\n"}));
}

// The failing process is listed first, so the walk must go on past it to reach 101.
TEST_F(KillTest, AFailedTerminationMakesTheResultFalseAndTheOthersStillDie) {
    table.Add(100, 1, user, "Falcon.exe");
    table.Add(101, 1, user, "Falcon.exe");
    table.FailTerminate(100);
    host.ClearTraces();
    EXPECT_FALSE(KillFalconStack());
    EXPECT_EQ(table.Terminated(), (std::vector<int>{101}));
    // The error names the process as the table spells it, not as the configured falcon.EXE.
    EXPECT_TRUE(Traced("FalconKNX - TerminateProcess Falcon.exe error\n"));
}

TEST_F(KillTest, NoSuchProcessOrNoTableIsNoFailure) {
    table.Add(100, 1, user, "other");
    EXPECT_TRUE(KillFalconStack());
    // Now the listing itself fails. That too counts as success, so a start would neither wait nor
    // retry because of it.
    table.FailList();
    EXPECT_TRUE(KillFalconStack());
    EXPECT_TRUE(table.Terminated().empty());
}

class KillRefused : public KillTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KillRefused, ANameThatIsNotAnExecutableNameTerminatesNothing) {
    Task().falconProcessName = GetParam();
    // A process with exactly the refused name is listed, so a plain comparison of names would hit
    // it. The Falcon.exe beside it shows that a path is not cut down to its last part and that no
    // default name steps in.
    table.Add(100, 1, user, GetParam());
    table.Add(101, 1, user, "Falcon.exe");
    host.ClearTraces();
    EXPECT_TRUE(KillFalconStack());
    EXPECT_TRUE(table.Terminated().empty());
    EXPECT_TRUE(Traced(std::string("FalconKNX - KillFalconStack: '") + GetParam() +
                       "' is not an executable name. No process is terminated\n"));
}

INSTANTIATE_TEST_SUITE_P(Names, KillRefused,
                         ::testing::Values("", "/opt/falcon/Falcon.exe", "..\\Falcon.exe", "/"),
                         [](const auto& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, which values such as "" and "/" cannot give as they
                             // stand. The object is static because this function is called once
                             // for each value.
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(info.param));
                         });

// The index for attribute number 2 is 2 - 3 = -1, which the start refuses. The interface list is
// therefore never read, and the traces end there.
TEST_F(KillTest, StartRetriesOnceAfterTwoSecondsAndGoesOn) {
    // AttributeNumber 2 ends the start right after the kill.
    WriteSettings("[TaskParameters]\nAttributeNumber=2\n");
    table.Add(100, 1, user, "Falcon.exe");
    table.FailTerminate(100);
    host.ClearTraces();
    // The start reads the parameters again, so the name from SetUp gives way to the default
    // Falcon.exe, as the traces show. Process 100 refuses both attempts, with a single pause of
    // 2000 ms between them.
    TaskStart();
    EXPECT_EQ(clock.SleptMilliseconds(), 2000u);
    EXPECT_EQ(Traces(), (std::vector<std::string>{
                            "FalconKNX - AssociationName = [empty]; The task is forced active",
                            "FalconKNX - KillFalconStack Falcon.exe\n",
                            "FalconKNX - TerminateProcess Falcon.exe error\n",
                            "FalconKNX - Failed to kill Falcon.exe. Try againg in 2 seconds",
                            "FalconKNX - KillFalconStack Falcon.exe\n",
                            "FalconKNX - TerminateProcess Falcon.exe error\n",
                            "FalconKNX - Failed to kill Falcon.exe. PLease try manually",
                            "FalconKNX - Task disable. Invalid attribute number specified (2)"}));
    // The start is paired with a stop even though it ended early.
    TaskStop();
}

// With no file the attribute index is the default 13, so the start is not refused. It goes on past
// the empty interface list and still arms the timer.
TEST_F(SettingsTest, StartWithoutSettingsArmsTheFirstTickAtOnce) {
    TaskStart();
    EXPECT_TRUE(Traced("FalconKNX - No interface defined. Please check KNXInterfaces.ini in PER"));
    // Fatal on purpose: the next line reads the first element, which must exist.
    ASSERT_EQ(host.TimerArms().size(), 1u);
    EXPECT_EQ(host.TimerArms()[0].milliseconds, 0u);
    EXPECT_TRUE(table.Terminated().empty());
    TaskStop();
}

} // namespace
