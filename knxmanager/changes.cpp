/*
 * Applies the host's reports to the dispatcher and the interfaces. OnConfigChange reads a
 * variable's current attribute and adds, replaces or removes the variable by its upper-case name.
 * OnDataChange filters a batch of value items, finds each one's variable from its cookie, and then
 * sends a KNX write, sets the task's active flag or switches an interface through SwitchInterface.
 * Both work with the current dispatcher, which owns its variables: one that has been handed to
 * AddVariable or RemoveVariable may already be freed.
 */
#include "knxmanager/changes.h"

#include <string>

#include "host/mgrhost/records.h"
#include "knxmanager/attribute.h"
#include "knxmanager/dispatcher.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"

namespace knx {

namespace {

// A text shorter than four characters compares unequal, without an error; the prefix must be in
// capitals.
bool IsKnxAttribute(const std::string& attribute) {
    return attribute.compare(0, 4, "KNX#") == 0;
}

// A new variable of the configuration, handed to the dispatcher with its
// initial read; gives its interface name (the dispatcher may refuse and free
// the variable). An addition traces before, a modification after.
std::string AddConfigured(CVariableDispatcher& d, const std::string& name,
                          const std::string& attribute, bool modification) {
    int32_t type = 0;
    Host()->GetVariableType(name.c_str(), &type);
    auto* v = new CVariable(name, type, attribute);
    const std::string interfaceName = v->interfaceName;
    if (!modification)
        Host()->HostTrace(kTraceInfo, kTraceKind,
                          "FalconKNX - Configuration change modADD. %s for '%s'\n", name.c_str(),
                          interfaceName.c_str());
    d.AddVariable(v, true);
    if (modification)
        Host()->HostTrace(kTraceInfo, kTraceKind,
                          "FalconKNX - Configuration change modMDF. Add %s for '%s'\n",
                          name.c_str(), interfaceName.c_str());
    return interfaceName;
}

// Removes the variable of that name, tracing with `format`; gives its
// interface name, or nothing when the dispatcher does not hold the name.
bool RemoveConfigured(CVariableDispatcher& d, const std::string& name, const char* format,
                      std::string& interfaceName) {
    CVariable* v = d.FindVariable(name);
    if (!v)
        return false;
    // Copied first, as RemoveVariable frees the variable and its name with it.
    interfaceName = v->interfaceName;
    Host()->HostTrace(kTraceInfo, kTraceKind, format, name.c_str(), interfaceName.c_str());
    d.RemoveVariable(v);
    return true;
}

void SwitchInterface(CVariable& v, bool disable) {
    CVariableDispatcher* d = Dispatcher();
    const char* name = v.interfaceName.c_str();
    Host()->HostTrace(kTraceInfo, kTraceKind,
                      disable ? "FalconKNX - Interface '%s' is forced DISABLE\n"
                              : "FalconKNX - Interface '%s' is forced ENABLE\n",
                      name);
    CFalconInterface* iface = v.GetInterface();
    if (!iface) {
        Host()->HostTrace(kTraceInfo, kTraceKind,
                          disable ? "FalconKNX - Disable not processed. Interface '%s' is not "
                                    "defined\n"
                                  : "FalconKNX - Enable not processed. Interface '%s' is not "
                                    "defined\n",
                          name);
        return;
    }
    const std::string interfaceName = iface->GetName();
    if (disable) {
        // InvalidateInterface also clears the received flags, so values from before the switch no
        // longer count as received.
        iface->Suspend();
        if (d)
            d->InvalidateInterface(interfaceName);
        return;
    }
    iface->Resume();
    iface->SetConnected(true);
    if (d)
        d->InitialReadInterface(interfaceName);
}

} // namespace

void OnConfigChange(int32_t kind, const char* rawName) {
    CVariableDispatcher* d = Dispatcher();
    if (!d || !rawName)
        return;
    const std::string name = UpperCase(rawName);

    IQXMgrHost* host = Host();
    mgrhost::VarDescription record;
    host->InitVarDescription(mgrhost::VarDescription::kSize, &record);
    host->GetVarDescription(name.c_str(), &record);
    const std::string attribute = record.Attribute(Task().attributeIndex + 3);

    std::string interfaceName;
    bool remembered = false;
    switch (kind) {
    case kModAdd:
        if (IsKnxAttribute(attribute)) {
            interfaceName = AddConfigured(*d, name, attribute, false);
            remembered = true;
        }
        break;
    case kModMdf:
        // A modification is a removal followed by an addition, so a new interface, address or type
        // gets its own key. The removal goes by name and needs no old attribute; if the new text
        // does not start with "KNX#", the variable is just removed.
        RemoveConfigured(*d, name, "FalconKNX - Configuration change modMDF. Remove %s for '%s'\n",
                         interfaceName);
        if (IsKnxAttribute(attribute)) {
            interfaceName = AddConfigured(*d, name, attribute, true);
            remembered = true;
        }
        break;
    case kModDel:
        remembered = RemoveConfigured(
            *d, name, "FalconKNX - Configuration change modDEL. Remove %s for '%s'\n",
            interfaceName);
        break;
    default:
        break;
    }
    host->ReleaseVarDescription(&record);
    // Called for its trace, which tells when the interface has no polled variable; the result is
    // not used.
    if (remembered)
        d->HasPolledVariable(interfaceName);
}

void OnDataChange(int32_t count, void* const* cookies, const int32_t* codes,
                  const void* const* items, const int32_t* qualities) {
    if (count <= 0 || !cookies || !codes || !items || !qualities)
        return;
    TaskState& task = Task();
    for (int32_t i = 0; i < count; ++i) {
        // An entry counts when its code is 1, the low byte of its quality is 0 and its item is
        // present: a quality of 0x0100 passes, 0x0101 does not.
        if (codes[i] != 1 || (qualities[i] & 0xFF) != 0 || !items[i])
            continue;
        const auto& item = *static_cast<const mgrhost::DataChangeItem*>(items[i]);
        const int32_t kind = item.Kind();
        if (kind < 1 || kind > 4)
            continue;
        CVariable* v = nullptr;
        // The association variable is compared first and can be matched even while there is no
        // dispatcher; other cookies must be found among the advised variables.
        if (task.associationVariable && cookies[i] == task.associationVariable)
            v = static_cast<CVariable*>(task.associationVariable);
        else if (CVariableDispatcher* d = Dispatcher())
            v = d->AdvisedVariable(cookies[i]);
        if (!v)
            continue;
        // Items of kind 3 and 4 can become writes but do not set the active flag or switch an
        // interface, whatever the variable.
        if (kind == 3 || kind == 4) {
            if (task.active)
                v->SendWriteValue(item);
            continue;
        }
        // Handled whatever the active flag says, or a passive station could not become active
        // again through this variable. The new flag already counts for the later items of the same
        // batch.
        if (v->name == task.associationName) {
            if (item.Truth() != 0) {
                task.active = 1;
                Host()->HostTrace(kTraceInfo, kTraceKind,
                                  "FalconKNX - Station is active. The task is forced ENABLE\n");
            } else {
                task.active = 0;
                Host()->HostTrace(kTraceInfo, kTraceKind,
                                  "FalconKNX - Station is passive. The task is forced DISABLE\n");
            }
        } else if (v->IsDisable()) {
            // A true value disables the interface and a false one enables it, also while the
            // station is passive.
            SwitchInterface(*v, item.Truth() != 0);
        } else if (task.active) {
            v->SendWriteValue(item);
        }
    }
}

} // namespace knx
