/*
 * Turns the settings file into the task's parameters and its set of running interfaces, and
 * terminates Falcon processes by name. InitializeInterfaces reads one section per interface and
 * creates, keeps or replaces the entry of that name in task.interfaces; creation starts a worker
 * and removal waits for one to end. KillFalconStack uses the process name that ReadTaskParameters
 * stores, so the parameters must be read first. Settings are read through Task().settingsPath,
 * which has to be set before. Nothing here locks the shared TaskState, so these calls belong on
 * one thread.
 */
#include "knxmanager/settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "knxmanager/attribute.h"
#include "knxmanager/task.h"
#include "platform/base/format.h"
#include "platform/base/proctable.h"
#include "platform/base/profile.h"
#include "platform/base/profilenum.h"

namespace knx {

namespace {

// Not owned. Null selects the system's process table in KillFalconStack.
plat::ProcessTable* processTable = nullptr;

constexpr const char kTaskSection[] = "TaskParameters";

// One value of the settings file, cut to the reader's buffer.
std::string Read(const char* section, const char* key, const char* defaultValue) {
    char buffer[kSettingsBufferSize];
    plat::GetPrivateProfileString(section, key, defaultValue, buffer, sizeof buffer,
                                  Task().settingsPath);
    return buffer;
}

// Defaults are given as text because they take the same route through ProfileNumber as a value
// from the file.
int32_t ReadNumber(const char* section, const char* key, const char* defaultValue) {
    return plat::ProfileNumber(Read(section, key, defaultValue).c_str());
}

// For example, -5 becomes 0, and a value above kMaxSettingSeconds becomes that limit.
int32_t ClampSeconds(int32_t seconds) {
    return std::clamp<int32_t>(seconds, 0, kMaxSettingSeconds);
}

// The status register of an interface, or empty when the host has no register
// of that name.
std::string CheckedVarStatus(const std::string& varStatus, const std::string& name) {
    IQXMgrHost* host = Host();
    if (host->VariableExists(varStatus.c_str()) == 0) {
        host->HostTrace(kTraceError, kTraceKind,
                        "FalconKNX - VarStatus %s for '%s' does not exist in the application",
                        varStatus.c_str(), name.c_str());
        return std::string();
    }
    int32_t type = 0;
    if (host->GetVariableType(varStatus.c_str(), &type) != 0 &&
        type != mgrhost::kHostTypeRegister) {
        host->HostTrace(kTraceError, kTraceKind,
                        "FalconKNX - VarStatus %s for '%s' must be a register", varStatus.c_str(),
                        name.c_str());
        return std::string();
    }
    return varStatus;
}

// Brings one section into the map.
void InitializeInterface(int n, const std::string& usbString, std::string& usbOwner) {
    IQXMgrHost* host = Host();
    TaskState& task = Task();
    // Large enough for any n: 9 letters, up to 11 characters for the number and the terminator
    // make 21.
    char section[32];
    plat::FormatTo(section, sizeof section, "Interface%d", n);

    std::string name = Read(section, "Name", "");
    const std::string ip = Read(section, "IpAddress", "127.0.0.1");
    const std::string port = Read(section, "Port", "3671");
    const std::string nat = Read(section, "NATmode", "on");
    int32_t useUsb = ReadNumber(section, "UseUSB", "0");
    InterfaceSettings settings;
    settings.sleepInterval = ReadNumber(section, "SleepInterval", "100");
    settings.maxQueueWrite = ReadNumber(section, "MaxQueueWrite", "5");
    const std::string varStatus = Read(section, "VarStatus", "");
    // A section Interface3 without a Name is called "Interface3". This comes before the traces and
    // the map lookup that use the name, and it ensures that an empty usbOwner can only mean that
    // no section has taken USB yet.
    if (name.empty())
        name = section;
    settings.varStatus = CheckedVarStatus(varStatus, name);

    bool usb = false;
    // USB goes to the first section that asks for it, provided that a USB connection string
    // exists. Any other section that asks gets an error trace and goes on with its IP settings.
    if (useUsb != 0) {
        if (usbString.empty()) {
            host->HostTrace(kTraceError, kTraceKind,
                            "FalconKNX - No Connection string defined for [InterfaceUSB] in "
                            "KNXInterfaces.ini file. The USB flag is ignored for %s\n",
                            name.c_str());
        } else if (usbOwner.empty()) {
            host->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - '%s' uses the USB connection.\n",
                            name.c_str());
            usb = true;
            usbOwner = name;
        } else {
            host->HostTrace(kTraceError, kTraceKind,
                            "FalconKNX - '%s' is already configured to use the USB connection. "
                            "The USB flag is ignored for %s\n",
                            usbOwner.c_str(), name.c_str());
        }
    }
    // The interface that takes USB opens with the USB type; the others with IP.
    settings.useUsb = usb ? 1 : 0;
    std::string connection;
    if (usb) {
        connection = usbString;
    } else {
        std::optional<std::string> ipString = IpConnectionString(name, ip, port, nat);
        if (!ipString) {
            host->HostTrace(kTraceError, kTraceKind,
                            "FalconKNX - [%s] Name, IpAddress, Port and NATmode may not hold ' or "
                            ";. The section is ignored\n",
                            section);
            return;
        }
        connection = *ipString;
    }

    // The name identifies an interface across calls. An unchanged connection string keeps the
    // running worker. With a changed one, such as a new port, the erase destroys the interface,
    // whose destructor waits for the old worker, so old and new never run side by side. Of two
    // sections with the same name but different connections, the later one stays in the map.
    auto found = task.interfaces.find(name);
    if (found != task.interfaces.end()) {
        if (found->second->GetConnectionString() == connection)
            return;                   // settings that changed alone take no effect
        task.interfaces.erase(found); // ends its worker; re-created below
    } else if (ip == "127.0.0.1") {
        return; // the default address: no interface, even with USB
    }
    auto fresh = CreateFalconInterface(name, connection, settings);
    fresh->StampCreation();
    // The name is absent from the map by now, from the start or since the erase, so this adds an
    // entry and never destroys a live interface.
    task.interfaces[name] = std::move(fresh);
}

} // namespace

std::optional<std::string> IpConnectionString(const std::string& name, const std::string& ip,
                                              const std::string& port, const std::string& nat) {
    // The values are put between quotes without escaping. A port of 3671';NAT='off would add a
    // second NAT entry, so either character in any field refuses the whole string.
    for (const std::string* field : {&name, &ip, &port, &nat})
        if (field->find_first_of("';") != std::string::npos)
            return std::nullopt;
    return "Name='" + name + "';IpAddr='" + ip + "';Port='" + port + "';NAT='" + nat + "'";
}

// The table stays the caller's and must outlive its use by KillFalconStack; null goes back to the
// system's table.
void SetProcessTable(plat::ProcessTable* table) {
    processTable = table;
}

void ReadTaskParameters() {
    TaskState& task = Task();
    IQXMgrHost* host = Host();
    // Kept clear of the 32-bit limit, so that the invalid-number trace can add 3 back.
    const int32_t attributeNumber = ReadNumber(kTaskSection, "AttributeNumber", "16");
    // The default 16 gives 13. INT32_MIN is first raised to INT32_MIN + 3, so the subtraction ends
    // exactly at INT32_MIN instead of overflowing.
    task.attributeIndex = std::max(attributeNumber, INT32_MIN + 3) - 3;
    task.falconProcessName = Read(kTaskSection, "FalconProcessName", "Falcon.exe");
    const std::string association = Read(kTaskSection, "AssociationName", "");
    // The task is active unless the host knows the association variable, the one case below that
    // sets 0.
    task.active = 1;
    if (association.empty()) {
        task.associationName.clear();
        host->HostTrace(kTraceInfo, kTraceKind,
                        "FalconKNX - AssociationName = [empty]; The task is forced active");
        return;
    }
    // An association "A" gives "SYSTEM.A.LocalHost". The name stays stored even when the host does
    // not know it.
    task.associationName = "SYSTEM." + association + ".LocalHost";
    if (host->VariableExists(task.associationName.c_str()) != 0) {
        task.active = 0;
        host->HostTrace(kTraceInfo, kTraceKind,
                        "FalconKNX - AssociationName = %s; Multistation configuration",
                        task.associationName.c_str());
        return;
    }
    host->HostTrace(
        kTraceInfo, kTraceKind,
        "FalconKNX - AssociationName = %s; Unknown association name, the task is forced active",
        task.associationName.c_str());
}

void InitializeInterfaces() {
    TaskState& task = Task();
    IQXMgrHost* host = Host();
    host->HostTrace(kTraceError, kTraceKind, "FalconKNX - InitializeInterfaces");
    const int32_t count = ReadNumber(kTaskSection, "NbInterfaces", "0");
    // A count of 0 returns before any parameter changes and leaves existing interfaces running. A
    // negative count still updates the parameters below, but the loop then reads no section.
    if (count == 0) {
        host->HostTrace(kTraceError, kTraceKind,
                        "FalconKNX - No interface defined. Please check KNXInterfaces.ini in PER");
        return;
    }
    task.timeOutInSec = ClampSeconds(ReadNumber(kTaskSection, "TimeOutInSec", "5"));
    task.reconnectionPeriod = ClampSeconds(ReadNumber(kTaskSection, "ReconnectionPeriod", "30"));
    task.initialReadItemsNumber = ReadNumber(kTaskSection, "InitialReadItemsNumber", "200");
    const std::string usbString = Read("InterfaceUSB", "ConnectionString", "");
    // Shared by all passes of the loop, so later sections see who took USB. It starts empty at
    // each call, which settles the owner anew.
    std::string usbOwner;
    for (int32_t n = 1; n <= count; ++n)
        InitializeInterface(n, usbString, usbOwner);
}

// False means that at least one matching process could not be terminated. A refused name, an
// unavailable process list and the absence of a match all return true.
bool KillFalconStack() {
    TaskState& task = Task();
    IQXMgrHost* host = Host();
    const std::string& wanted = task.falconProcessName;
    host->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - KillFalconStack %s\n", wanted.c_str());
    // The name comes from the settings file: it names one executable, never a
    // path, and an empty one would match nothing sensible.
    if (wanted.empty() || wanted.find_first_of("/\\") != std::string::npos) {
        host->HostTrace(kTraceError, kTraceKind,
                        "FalconKNX - KillFalconStack: '%s' is not an executable name. No process "
                        "is terminated\n",
                        wanted.c_str());
        return true;
    }
    plat::ProcessTable& table = processTable ? *processTable : plat::SystemProcessTable();
    std::vector<plat::ProcessInfo> processes;
    if (!table.List(processes))
        return true; // no snapshot: nothing to walk
    const int self = static_cast<int>(getpid());
    const int parent = static_cast<int>(getppid());
    const uint32_t user = static_cast<uint32_t>(getuid());
    bool result = true;
    for (const plat::ProcessInfo& p : processes) {
        if (!EqualsNoCase(p.name, wanted))
            continue;
        // Only this user's servers; never the host itself nor what started it.
        if (p.uid != user || p.pid == self || p.pid == parent)
            continue;
        // A failure is traced and remembered but does not end the walk, so the remaining matches
        // are still tried.
        if (!table.Terminate(p.pid)) {
            result = false;
            host->HostTrace(kTraceInfo, kTraceKind, "FalconKNX - TerminateProcess %s error\n",
                            p.name.c_str());
        }
    }
    return result;
}

} // namespace knx
