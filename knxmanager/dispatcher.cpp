/*
 * Owns the KNX variables and keeps them reachable by name, key and group address, while group
 * records and timed steps act on them. A plain variable has its own key; elements of one group
 * share a container, which holds the key and the polling entry, and are themselves found by name.
 * Records pass through DispatchRecord to DispatchVariable. PollingStep requests reads, and
 * TimeoutAndReconnectStep marks overdue variables and re-creates interfaces. A variable must leave
 * the maps, the polling groups and its interface's queue before it is deleted, as these hold bare
 * pointers.
 */
#include "knxmanager/dispatcher.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/mgrhost/records.h"
#include "knxmanager/attribute.h"
#include "knxmanager/falconinterface.h"
#include "knxmanager/posted.h"
#include "knxmanager/task.h"
#include "knxmanager/variable.h"

namespace knx {

namespace {

std::unique_ptr<CVariableDispatcher> current;

// An empty element slot holds a variable with the placeholder name, which is in none of the maps;
// loops over the elements must pass it by.
bool IsPlaceholder(const CVariable* v) {
    return v && v->name == kPlaceholderName;
}

// The task's limit of initial reads per pass; 0 or less sets none.
bool LimitReached(int32_t count) {
    const int32_t limit = Task().initialReadItemsNumber;
    return limit > 0 && count >= limit;
}

// The wrap period grown by a period. Past 64 bits it saturates: the counter
// never gets that far, so every period stays exact, where a product cut to 64
// bits could come out 0 and stop the polling.
uint64_t Times(uint64_t period, uint64_t wrap) {
    uint64_t product = 0;
    return __builtin_mul_overflow(period, wrap, &product) ? UINT64_MAX : product;
}

// Seconds of a setting as milliseconds, in 64 bits; a negative setting counts as 0.
uint64_t Milliseconds(int32_t seconds) {
    return static_cast<uint64_t>(std::max<int32_t>(seconds, 0)) * 1000u;
}

} // namespace

void CPollingGroup::Remove(CVariable* v) {
    auto it = std::find(members.begin(), members.end(), v);
    if (it != members.end())
        members.erase(it);
}

void CPollingGroup::ReadAll() {
    for (CVariable* v : members)
        v->SendReadValue();
}

int32_t CPollingGroup::InitialReadAll(const std::string& interfaceName, bool evenReceived) {
    int32_t count = 0;
    for (CVariable* v : members) {
        // Members whose InitialRead gives false do not use up the limit: with a limit of 5, the
        // loop ends after the fifth read that was counted.
        if (v->InitialRead(interfaceName, evenReceived))
            ++count;
        if (LimitReached(count))
            break;
    }
    return count;
}

// A stop removes every variable first. What is left here (the plug-in unloaded,
// or the process ended, while the task ran) is freed without a trace or a
// push: a container takes its elements with it.
CVariableDispatcher::~CVariableDispatcher() {
    // Elements are not in keys_, just their container is, so they are reached through its slots.
    // Each slot is nulled so that the container, deleted next, keeps no pointer to a freed
    // element.
    for (auto& [key, v] : keys_) {
        for (CVariable*& slot : v->elements) {
            if (slot && !IsPlaceholder(slot)) {
                delete slot;
                slot = nullptr;
            }
        }
        delete v;
    }
    keys_.clear();
    com::VariantClear(&value_);
}

// Takes ownership of the variable: when this returns false, the variable has been freed and the
// caller must not touch it again. A plain variable needs a key of its own; elements with the same
// key are gathered in one container.
bool CVariableDispatcher::AddVariable(CVariable* v, bool initialRead) {
    if (v->failed) {
        delete v;
        return false;
    }
    if (IsElementType(v->type)) {
        auto it = keys_.find(v->key);
        if (it != keys_.end()) {
            if (!it->second->AddElement(v)) {
                delete v;
                return false;
            }
        } else {
            // The first element of a key brings its container. The container takes the key and the
            // polling entry, so a group has one polling entry however many elements it has.
            auto* container = new CVariable(CVariable::ContainerOf{v});
            AddKey(container);
            AddToPolling(container);
        }
        names_[v->name] = v;
    } else {
        auto it = keys_.find(v->key);
        if (it != keys_.end()) {
            Host()->HostTrace(kTraceError, kTraceKind,
                              "FalconKNX - Error %s Key [%s] already used by (@%s)\n",
                              v->name.c_str(), v->key.c_str(), it->second->name.c_str());
            delete v;
            return false;
        }
        AddKey(v);
        names_[v->name] = v;
        AddToPolling(v);
    }
    if (v->writable)
        Advise(v);
    if (initialRead && v->readable)
        v->InitialRead(v->interfaceName);
    return true;
}

void CVariableDispatcher::Advise(CVariable* v) {
    Host()->AdviseVariable(v->name.c_str(), v);
    advised_[v] = v;
}

void CVariableDispatcher::Unadvise(CVariable* v) {
    if (advised_.erase(v))
        Host()->UnadviseVariable(v->name.c_str(), v);
}

CVariable* CVariableDispatcher::AdvisedVariable(void* cookie) const {
    auto it = advised_.find(cookie);
    return it == advised_.end() ? nullptr : it->second;
}

// Group 0 takes each readable variable and serves the initial reads; a variable with a period
// joins the group of that period as well. Unreadable variables join neither.
void CVariableDispatcher::AddToPolling(CVariable* v) {
    if (!v->readable)
        return;
    auto& all = groups_[0];
    if (!all)
        all = std::make_unique<CPollingGroup>(0);
    all->Add(v);
    const uint64_t p = v->period;
    if (p == 0)
        return;
    // This makes an empty entry when the period is new. A group that exists needs no new wrap
    // period, since its period was counted in when the group was made.
    auto& group = groups_[v->period];
    if (group) {
        group->Add(v);
        return;
    }
    group = std::make_unique<CPollingGroup>(v->period);
    group->Add(v);
    // Unless it saturates, the wrap period is kept a multiple of each period in use, so that the
    // counter can start again without upsetting a group's rhythm. From 60, a period of 10 changes
    // nothing, 120 gives 120, and 90 gives 90 * 60 = 5400.
    uint64_t& w = wrapPeriod_;
    if (w == 0)
        w = p;
    else if (w < p)
        w = p % w != 0 ? Times(p, w) : p;
    else if (w % p != 0)
        w = Times(p, w);
}

void CVariableDispatcher::RemoveFromPolling(CVariable* v) {
    auto all = groups_.find(0);
    if (all != groups_.end())
        all->second->Remove(v);
    const uint16_t p = v->period;
    if (p == 0)
        return;
    auto it = groups_.find(p);
    if (it == groups_.end())
        return;
    Host()->HostTrace(kTraceError, kTraceKind,
                      "FalconKNX - RemoveVariable %s for Polling group %d\n", v->name.c_str(), p);
    it->second->Remove(v);
    // A period group goes with its last member, while group 0 is kept even when empty. The wrap
    // period stays as it is, being still a multiple of the remaining periods.
    if (it->second->members.empty()) {
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX - Remove Polling group %d\n", p);
        groups_.erase(it);
    }
}

CVariable* CVariableDispatcher::FindVariable(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second;
}

CVariable* CVariableDispatcher::FindKey(const std::string& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : it->second;
}

// The high byte of the address picks the page and the low byte the slot: 2563 (1/2/3) is page 10,
// slot 3. A page that was never written is null and holds no variable.
CVariable* CVariableDispatcher::AddressPages::Find(uint16_t address) const {
    const std::unique_ptr<Page>& page = pages[address >> 8];
    return page ? (*page)[address & 255] : nullptr;
}

void CVariableDispatcher::AddressPages::Set(uint16_t address, CVariable* v) {
    std::unique_ptr<Page>& page = pages[address >> 8];
    if (!page) {
        if (!v)
            return;
        page = std::make_unique<Page>();
        page->fill(nullptr);
    }
    (*page)[address & 255] = v;
}

CVariable* CVariableDispatcher::FindGroup(const std::string& interfaceName,
                                          uint16_t groupAddress) const {
    auto it = byAddress_.find(interfaceName);
    return it == byAddress_.end() ? nullptr : it->second.Find(groupAddress);
}

// The key must be free: emplace would keep the old entry of keys_ while Set would replace the one
// by address, and the two would disagree. AddVariable looks for the key first.
void CVariableDispatcher::AddKey(CVariable* v) {
    keys_.emplace(v->key, v);
    byAddress_[v->interfaceName].Set(v->groupAddress, v);
}

// Only the variable's own entry goes, should another have taken the key since.
void CVariableDispatcher::EraseKey(CVariable* v) {
    auto k = keys_.find(v->key);
    if (k == keys_.end() || k->second != v)
        return;
    keys_.erase(k);
    auto pages = byAddress_.find(v->interfaceName);
    if (pages != byAddress_.end() && pages->second.Find(v->groupAddress) == v)
        pages->second.Set(v->groupAddress, nullptr);
}

// Only the variable's own entry goes, should another have taken the name since.
void CVariableDispatcher::EraseName(CVariable* v) {
    auto n = names_.find(v->name);
    if (n != names_.end() && n->second == v)
        names_.erase(n);
}

// Frees the variable, so no pointer to it may be used afterwards. Elements and containers take
// their own paths, since an element has no key or polling entry of its own and a container has no
// name entry.
void CVariableDispatcher::RemoveVariable(CVariable* v) {
    if (v->container) {
        RemoveElement(v);
        return;
    }
    if (v->IsContainer()) {
        RemoveContainer(v);
        return;
    }
    EraseKey(v);
    EraseName(v);
    com::VariantClear(&v->value);
    if (v->writable)
        Unadvise(v);
    // The polling groups and the queued commands hold bare pointers, so both must let go of the
    // variable before the delete below.
    RemoveFromPolling(v);
    // Waits out a read or write of the key that the worker runs now.
    if (CFalconInterface* iface = v->GetInterface())
        iface->RemoveCommandsOf(*v);
    delete v;
}

// An element leaves its container, whose slot gets a fresh placeholder; the
// container stays in the key map.
void CVariableDispatcher::RemoveElement(CVariable* element) {
    // The polling entry belongs to the container and stays, so the group is still read for the
    // other elements.
    CVariable* container = element->container;
    EraseName(element);
    com::VariantClear(&element->value);
    if (element->writable)
        Unadvise(element);
    if (CFalconInterface* iface = element->GetInterface())
        iface->RemoveCommandsOf(*element);
    for (CVariable*& slot : container->elements)
        if (slot == element)
            slot = new CVariable(element->elementIndex, container->type);
    delete element;
}

// A container takes its elements with it: the writable ones are unadvised
// first, then every element and placeholder is freed with it.
void CVariableDispatcher::RemoveContainer(CVariable* container) {
    EraseKey(container);
    com::VariantClear(&container->value);
    RemoveFromPolling(container);
    if (CFalconInterface* iface = container->GetInterface())
        iface->RemoveCommandsOf(*container);
    for (CVariable*& slot : container->elements) {
        if (!slot || IsPlaceholder(slot))
            continue;
        EraseName(slot);
        if (slot->writable)
            Unadvise(slot);
        delete slot;
        slot = nullptr;
    }
    delete container;
}

// The callback is a plain function pointer, which a capturing lambda cannot become, so the state
// code is passed along with it.
void CVariableDispatcher::ForEachOccupant(CVariable* v, void (*apply)(CVariable&, int32_t),
                                          int32_t code) {
    apply(*v, code);
    for (CVariable* slot : v->elements)
        if (slot && !IsPlaceholder(slot))
            apply(*slot, code);
}

void CVariableDispatcher::RemoveAllVariables() {
    // Takes the first entry anew each time, since RemoveVariable erases it and would leave an
    // iterator invalid. The loop ends because an entry is a plain variable or a container, and the
    // removal of either gives up its key.
    while (!keys_.empty()) {
        CVariable* v = keys_.begin()->second;
        ForEachOccupant(
            v, [](CVariable& x, int32_t code) { x.SetState(code); }, kStateNotAvailable);
        RemoveVariable(v);
    }
}

void CVariableDispatcher::InvalidateInterface(const std::string& interfaceName) {
    for (auto& [key, v] : keys_) {
        // The disable variables keep their state: they are the switches of the interface, not
        // values read from a group.
        if (v->interfaceName != interfaceName || v->IsDisable())
            continue;
        ForEachOccupant(
            v,
            [](CVariable& x, int32_t code) {
                x.SetState(code);
                x.received = false;
            },
            kStateDisabled);
    }
    Host()->HostTrace(kTraceInfo, kTraceKind,
                      "FalconKNX - Invalid all variables for disabled interface '%s'\n",
                      interfaceName.c_str());
}

bool CVariableDispatcher::HasPolledVariable(const std::string& interfaceName) {
    for (const auto& [key, v] : keys_)
        if (v->interfaceName == interfaceName && v->period > 0)
            return true;
    Host()->HostTrace(
        kTraceInfo, kTraceKind,
        "FalconKNX - No variable in polling for '%s'. Gateway disconnection will not be detected\n",
        interfaceName.c_str());
    return false;
}

// Gives false at the first polled variable that is good or disabled. With no polled variable there
// is nothing to find, and the result is true.
bool CVariableDispatcher::AllPolledInError(const std::string& interfaceName) {
    for (const auto& [key, v] : keys_)
        if (v->interfaceName == interfaceName && v->period > 0 &&
            (v->state == kStateGood || v->state == kStateDisabled))
            return false;
    Host()->HostTrace(kTraceInfo, kTraceKind,
                      "FalconKNX - All variables in polling for '%s' are in error.\n",
                      interfaceName.c_str());
    return true;
}

int32_t CVariableDispatcher::InitialReadInterface(const std::string& interfaceName,
                                                  bool evenReceived) {
    auto it = groups_.find(0);
    return it == groups_.end() ? 0 : it->second->InitialReadAll(interfaceName, evenReceived);
}

void CVariableDispatcher::InitialReadPass() {
    int32_t total = 0;
    for (const auto& [name, iface] : Task().interfaces) {
        if (iface->IsStackOk())
            total += InitialReadInterface(name);
        if (LimitReached(total))
            break;
    }
}

void CVariableDispatcher::PollingStep() {
    // Period 0 is the group of the initial reads, and the remainder by it would divide by zero.
    for (const auto& [p, group] : groups_)
        if (p != 0 && pollingCounter_ % p == 0)
            group->ReadAll();
    // Runs up to the wrap period and then back to 1, not 0: 0 is a multiple of any period, so all
    // groups would be read twice in a row. With periods 2 and 3 the counter goes from 1 to 6, and
    // both groups are read at 6.
    pollingCounter_ = pollingCounter_ < wrapPeriod_ ? pollingCounter_ + 1 : 1;
}

// Works in two stages: it gathers the suspects, then acts on them. The separate map lets
// interfaces be replaced in the task without disturbing a loop over them, and its keys are copies
// that outlive the old interface.
void CVariableDispatcher::TimeoutAndReconnectStep() {
    TaskState& task = Task();
    std::map<std::string, CFalconInterface*> suspects;
    const uint64_t timeout = Milliseconds(task.timeOutInSec);
    for (const auto& [key, v] : keys_) {
        if (!v->readable || v->ElapsedSinceRequest() < timeout)
            continue;
        if (v->state != kStateNotAvailable) {
            v->SetState(kStateNotAvailable);
            Host()->HostTraceMask(
                kTraceRead, "FalconKNX \x96 Error reading group %s for (@%s) on interface '%s'",
                v->addressText.c_str(), v->name.c_str(), v->interfaceName.c_str());
        }
        if (CFalconInterface* iface = v->GetInterface())
            suspects.emplace(iface->GetName(), iface);
    }
    // An interface whose worker never took a command is suspect, and so is one
    // that is disconnected or has a stack error, so that a running interface
    // that a failed read disconnected is re-created until it connects.
    for (const auto& [name, iface] : task.interfaces)
        if (!iface->IsActive() || !iface->IsConnected() || !iface->IsStackOk())
            suspects.emplace(name, iface.get());
    for (const auto& entry : task.interfaces)
        HasPolledVariable(entry.first);
    const uint64_t reconnection = Milliseconds(task.reconnectionPeriod);
    for (const auto& [name, iface] : suspects) {
        if (iface->IsSuspended())
            continue;
        // An interface that is still connected is not re-created in this step. It is at most
        // marked disconnected, which makes it a suspect at the next step unless it has connected
        // again by then.
        if (iface->IsConnected() && iface->IsStackOk()) {
            // Until a new interface's reads have had their time-out to answer,
            // its variables still hold the states its predecessor left.
            if (iface->AnswerTimeOver(timeout) && AllPolledInError(name))
                iface->SetConnected(false);
            continue;
        }
        // Spaces the attempts: with a reconnection period of 30, an interface created 12000 ms ago
        // waits until 30000 ms have passed. StampCreation below starts the time again.
        if (iface->ElapsedSinceCreation() < reconnection)
            continue;
        Host()->HostTrace(kTraceError, kTraceKind, "FalconKNX \x96 Try to connect to '%s'",
                          name.c_str());
        // Copied out first, because the erase destroys the interface, and `iface` must not be used
        // after it. The old interface goes before the new one is made, so its worker has ended by
        // then.
        const std::string connection = iface->GetConnectionString();
        const InterfaceSettings settings = iface->GetSettings();
        task.interfaces.erase(name); // ends its worker
        auto fresh = CreateFalconInterface(name, connection, settings);
        fresh->StampCreation();
        task.interfaces[name] = std::move(fresh);
    }
}

void CVariableDispatcher::DispatchVariable(GroupDataEventRecord* record) {
    // Gives the record back on each way out, the early returns included; being declared first, it
    // does so after the last use of the value.
    struct GiveBack {
        GroupDataRecordCache& cache;
        GroupDataEventRecord* record;
        ~GiveBack() { cache.GiveBack(record); }
    } done{doneRecords_, record};
    CFalconInterface* iface = CFalconInterface::FromId(record->interfaceId);
    if (!iface) {
        Host()->HostTrace(kTraceError, kTraceKind,
                          "FalconKNX \x96 CVariableDispatcher::DispatchVariable Invalid "
                          "interface id");
        return;
    }
    const com::VARIANT& value = record->Value(value_);
    TraceGroupData(iface->GetName(), *record, value);
    // Read indications and the confirmations of reads and responses end here: they are traced but
    // change no variable. The kinds that pass also show that the link works, so the interface is
    // marked connected even when no variable has the address.
    if (record->kind != kIndicationWrite && record->kind != kIndicationResponse &&
        record->kind != kConfirmationWrite)
        return;
    iface->SetConnected(true);
    if (CVariable* v = FindGroup(iface->GetName(), record->groupAddress)) {
        v->OnGroupData(value);
        return;
    }
    const std::string key = GroupKey(iface->GetName(), record->groupAddress);
    const int n = record->groupAddress;
    Host()->HostTraceMask(kTraceRead,
                          "FalconKNX \x96 Dispatch key not found %s (%d/%d or %d/%d/%d)",
                          key.c_str(), n / 2048, n & 2047, n / 2048, (n / 256) & 7, n & 255);
}

CVariableDispatcher* Dispatcher() {
    return current.get();
}

void CreateDispatcher() {
    current = std::make_unique<CVariableDispatcher>();
    IQXMgrHost* host = Host();
    void* handle = nullptr;
    // When no enumeration starts, the dispatcher stays in place, empty, and can still take
    // variables from later configuration changes.
    if (host->BeginVariableEnum(&handle) == 0)
        return;
    const int attributeNumber = Task().attributeIndex + 3;
    std::vector<mgrhost::VariableDescriptor> batch(mgrhost::kEnumBatch);
    int32_t more = 0;
    do {
        int32_t count = 0;
        more = host->NextVariables(handle, mgrhost::kEnumBatch, batch.data(), &count);
        // Keeps the loop and FreeVariables within the batch, whatever count the host reports.
        count = std::clamp(count, 0, mgrhost::kEnumBatch);
        for (int32_t i = 0; i < count; ++i) {
            const char* attribute = batch[static_cast<size_t>(i)].Attribute(attributeNumber);
            if (attribute && std::strncmp(attribute, "KNX#", 4) == 0)
                current->AddVariable(new CVariable(batch[static_cast<size_t>(i)], attributeNumber),
                                     false);
        }
        host->FreeVariables(count, batch.data());
    } while (more != 0);
    host->EndVariableEnum(handle);
}

void DeleteDispatcher() {
    current.reset();
}

void DispatchRecord(GroupDataEventRecord* record) {
    if (current) {
        current->DispatchVariable(record);
        return;
    }
    Host()->HostTrace(kTraceError, kTraceKind,
                      "FalconKNX \x96 CVariableDispatcher::DispatchVariable Invalid "
                      "interface id");
    // The record has to be given back even when there is no dispatcher to handle it, so a cache
    // that lives for this call takes it.
    GroupDataRecordCache spare;
    spare.GiveBack(record);
}

void TraceGroupData(const std::string& interfaceName, const GroupDataEventRecord& record,
                    const com::VARIANT& value) {
    const uint16_t a = record.groupAddress;
    Host()->HostTraceMask(kTraceRead,
                          "FalconKNX - '%s' Group: %d/%d/%d, Type: %s, Prio: %s, Rout: %d, "
                          "Info: %s",
                          interfaceName.c_str(), a >> 11, (a >> 8) & 7, a & 255,
                          GroupDataKindText(record.kind), PriorityText(record.priority),
                          record.routing, VariantText(value).c_str());
}

// The texts with "no dispatch" mark the kinds that DispatchVariable drops after the trace.
const char* GroupDataKindText(int32_t kind) {
    switch (kind) {
    case kIndicationRead:
        return "Indication READ no dispatch";
    case kIndicationWrite:
        return "Indication WRITE";
    case kIndicationResponse:
        return "Indication RESPONSE";
    case kConfirmationRead:
        return "Confirmation READ no dispatch";
    case kConfirmationWrite:
        return "Confirmation WRITE";
    case kConfirmationResponse:
        return "Confirmation RESPONSE no dispatch";
    default:
        return "?";
    }
}

const char* PriorityText(int32_t priority) {
    switch (priority) {
    case 0:
        return "System";
    case 1:
        return "High";
    case 2:
        return "Alarm";
    case 3:
        return "Low";
    case 255:
        return "Default";
    default:
        return "?";
    }
}

std::string VarTypeText(com::VARTYPE vt) {
    static const char* const names[] = {
        "VT_EMPTY",   "VT_NULL",    "VT_I2",      "VT_I4",       "VT_R4",    "VT_R8",
        "VT_CY",      "VT_DATE",    "VT_BSTR",    "VT_DISPATCH", "VT_ERROR", "VT_BOOL",
        "VT_VARIANT", "VT_UNKNOWN", "VT_DECIMAL", nullptr,       "VT_I1",    "VT_UI1",
        "VT_UI2",     "VT_UI4",     "VT_I8",      "VT_UI8",      "VT_INT",   "VT_UINT"};
    // With the modifiers taken off, the rest is the index into the table, which has a gap at 15.
    // VT_ARRAY | VT_UI1 is 0x2011: base 17 gives "VT_UI1", and the prefix makes it
    // "VT_ARRAY|VT_UI1".
    const com::VARTYPE base = vt & ~(com::VT_ARRAY | com::VT_BYREF);
    std::string text = "VT_???";
    if (base < std::size(names) && names[base])
        text = names[base];
    else if (base == 36)
        text = "VT_RECORD";
    if (vt & com::VT_BYREF)
        text = "VT_BYREF|" + text;
    if (vt & com::VT_ARRAY)
        text = "VT_ARRAY|" + text;
    return text;
}

namespace {

// The text of the variant converted to a string, or nothing when it does not convert.
bool ConvertedText(const com::VARIANT& v, std::string& out) {
    // The converted variant owns its string, so it is cleared on both ways out; VariantInit makes
    // that clear valid even when the conversion failed.
    com::VARIANT text;
    com::VariantInit(&text);
    if (com::VariantChangeType(&text, &v, 0, com::VT_BSTR) < 0 || text.vt != com::VT_BSTR) {
        com::VariantClear(&text);
        return false;
    }
    out = com::BstrToAnsi(text.bstrVal);
    com::VariantClear(&text);
    return true;
}

} // namespace

std::string VariantText(const com::VARIANT& v) {
    if (v.vt == (com::VT_ARRAY | com::VT_VARIANT) || v.vt == (com::VT_ARRAY | com::VT_UI1)) {
        void* data = nullptr;
        if (!v.parray || com::SafeArrayAccessData(v.parray, &data) < 0 || !data)
            return "??? (" + VarTypeText(v.vt) + ")";
        const uint32_t count = com::SafeArrayElementCount(v.parray);
        std::string text;
        if (v.vt == (com::VT_ARRAY | com::VT_UI1)) {
            // "%02X " for each octet, without a format call each.
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto* octets = static_cast<const uint8_t*>(data);
            text.resize(3 * static_cast<size_t>(count));
            for (uint32_t i = 0; i < count; ++i) {
                text[3 * i] = kHex[octets[i] >> 4];
                text[3 * i + 1] = kHex[octets[i] & 15];
                text[3 * i + 2] = ' ';
            }
        } else {
            const auto* items = static_cast<const com::VARIANT*>(data);
            for (uint32_t i = 0; i < count; ++i) {
                if (i)
                    text += ", ";
                text += VariantText(items[i]);
            }
        }
        com::SafeArrayUnaccessData(v.parray);
        return text;
    }
    const std::string t = VarTypeText(v.vt);
    const std::string unknown = "??? (" + t + ")";
    std::string text;
    if (v.vt == com::VT_BOOL) {
        if (v.boolVal == -1)
            return "VARIANT_TRUE (" + t + ")";
        if (v.boolVal == 0)
            return "VARIANT_FALSE (" + t + ")";
        // A boolean that is neither -1 nor 0 shows its converted text, if it has one, followed by
        // the unknown mark.
        return ConvertedText(v, text) ? text + unknown : unknown;
    }
    if (!ConvertedText(v, text))
        return unknown;
    if (v.vt == com::VT_BSTR)
        text = "\"" + text + "\"";
    return text + " (" + t + ")";
}

} // namespace knx
