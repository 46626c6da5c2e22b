#pragma once
// The variable registry of a started task: it loads the KNX variables from the
// host, groups the readable ones by polling period, drives the polling, the
// initial reads and the read time-outs, re-creates the interfaces that stopped
// answering and hands received group data to the variable of its address.
//
// Everything runs on the host thread (the workers post their initial reads to
// it), so the registry has no lock of its own.
//
// Iteration orders: the key map is ordered by key (byte order), the polling map
// by period, the task's interface map by name. A lookup by key is logarithmic;
// an event finds its variable by interface name and address in constant time.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "knxmanager/posted.h"
#include "platform/com/variant.h"

namespace knx {

class CVariable;
class GroupDataEventRecord;

class CPollingGroup {
public:
    explicit CPollingGroup(int32_t p) : period(p) {}
    void Add(CVariable* v) { members.push_back(v); }
    // Removes the first occurrence.
    void Remove(CVariable* v);
    void ReadAll();
    // Counts the reads queued for the interface, up to the task's limit (a
    // limit of 0 or less sets none).
    // With `evenReceived`, members that already hold a value are read too.
    int32_t InitialReadAll(const std::string& interfaceName, bool evenReceived = false);

    const int32_t period;
    std::list<CVariable*> members; // insertion order, not owned
};

class CVariableDispatcher {
public:
    CVariableDispatcher() = default;
    // Frees nothing of the variables: RemoveAllVariables does that first.
    ~CVariableDispatcher();
    CVariableDispatcher(const CVariableDispatcher&) = delete;
    CVariableDispatcher& operator=(const CVariableDispatcher&) = delete;

    // Takes ownership of `v`. A refused variable is freed at once (which
    // withdraws its host registration); the result tells whether it was kept.
    bool AddVariable(CVariable* v, bool initialRead);
    CVariable* FindVariable(const std::string& name) const;
    // Removes and frees the variable (an ordinary variable, an element or a
    // container with everything in it).
    void RemoveVariable(CVariable* v);
    void RemoveAllVariables();
    void InvalidateInterface(const std::string& interfaceName);
    bool HasPolledVariable(const std::string& interfaceName);
    bool AllPolledInError(const std::string& interfaceName);
    int32_t InitialReadInterface(const std::string& interfaceName, bool evenReceived = false);
    void InitialReadPass();
    void PollingStep();
    void TimeoutAndReconnectStep();
    // Gives the record back to the workers' records.
    void DispatchVariable(GroupDataEventRecord* record);

    int32_t KeyCount() const { return static_cast<int32_t>(keys_.size()); }
    // The variable advised under `cookie`, or null when it is gone.
    CVariable* AdvisedVariable(void* cookie) const;

    // For tests.
    uint64_t PollingCounter() const { return pollingCounter_; }
    uint64_t WrapPeriod() const { return wrapPeriod_; }
    const std::map<uint16_t, std::unique_ptr<CPollingGroup>>& Groups() const { return groups_; }
    CVariable* FindKey(const std::string& key) const;
    // The variable of `groupAddress` on the interface of that name, or null.
    CVariable* FindGroup(const std::string& interfaceName, uint16_t groupAddress) const;

private:
    GroupDataRecordCache doneRecords_; // records dispatched, on their way back
    com::VARIANT value_{};             // the value of the event dispatched (Value's scratch)
    void AddToPolling(CVariable* v);
    void RemoveFromPolling(CVariable* v);
    void Advise(CVariable* v);
    void Unadvise(CVariable* v);
    void EraseName(CVariable* v);
    void AddKey(CVariable* v);
    void EraseKey(CVariable* v);
    void RemoveElement(CVariable* element);
    void RemoveContainer(CVariable* container);
    void ForEachOccupant(CVariable* v, void (*apply)(CVariable&, int32_t), int32_t code);

    std::map<std::string, CVariable*> keys_;            // owns; containers for elements
    // The same entries by interface name and group address, for the events:
    // an event finds its variable with two array reads instead of a walk of
    // the ordered map (which the passes over every variable keep in key order).
    struct AddressPages {
        using Page = std::array<CVariable*, 256>;
        std::array<std::unique_ptr<Page>, 256> pages; // allocated as they are used
        CVariable* Find(uint16_t address) const;
        void Set(uint16_t address, CVariable* v);
    };
    std::unordered_map<std::string, AddressPages> byAddress_;
    std::unordered_map<std::string, CVariable*> names_; // ordinary variables and elements
    std::map<uint16_t, std::unique_ptr<CPollingGroup>> groups_;
    std::unordered_map<void*, CVariable*> advised_;
    // The counter runs from 1 to the wrap period in 64 bits, so a product of
    // large coprime periods keeps every period exact instead of wrapping; a
    // product beyond 64 bits stays at the largest count.
    uint64_t pollingCounter_ = 1;
    uint64_t wrapPeriod_ = 0;
};

// The dispatcher of the running task (null outside a start).
CVariableDispatcher* Dispatcher();
void CreateDispatcher();
void DeleteDispatcher();
// For records handed back when no dispatcher exists: traces the invalid id and
// frees the record.
void DispatchRecord(GroupDataEventRecord* record);

// `value`: the record's value (GroupDataEventRecord::Value).
void TraceGroupData(const std::string& interfaceName, const GroupDataEventRecord& record,
                    const com::VARIANT& value);
const char* GroupDataKindText(int32_t kind);
const char* PriorityText(int32_t priority);
std::string VarTypeText(com::VARTYPE vt);
std::string VariantText(const com::VARIANT& v);

} // namespace knx
