#pragma once
// Records that interface workers post to the host thread through PostObject.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/variant.h"

namespace knx {

class CPostedRecord {
public:
    enum class Kind { GroupData, InitialRead };
    explicit CPostedRecord(Kind k) : postedKind(k) {}
    virtual ~CPostedRecord() = default;
    const Kind postedKind;
};

// The kinds of group-data event, one for each event slot of the sink. The
// dispatcher hands values on for the three that carry a group's value: a
// write seen on the bus, a response to a read, and the confirmation of the
// plug-in's own write.
constexpr int32_t kIndicationRead = 1;
constexpr int32_t kIndicationWrite = 2;
constexpr int32_t kIndicationResponse = 3;
constexpr int32_t kConfirmationRead = 4;
constexpr int32_t kConfirmationWrite = 5;
constexpr int32_t kConfirmationResponse = 6;

// One group-data event. Given back by the dispatcher (RecycleGroupDataRecord).
// A value of up to kInlineOctets octets travels in the record itself, so that
// the host thread reads the whole event from one cache line instead of also
// reading an array that the worker wrote; Value() gives it as a VARIANT. A
// record is aligned on a cache line for the same reason.
class alignas(64) GroupDataEventRecord final : public CPostedRecord {
public:
    static constexpr size_t kInlineOctets = 16;
    GroupDataEventRecord() : CPostedRecord(Kind::GroupData) { com::VariantInit(&data); }
    ~GroupDataEventRecord() override { com::VariantClear(&data); }
    // The event's value, on the host thread: `data`, or the inline octets
    // written into `scratch` (in place when it holds an array of their
    // length, so that one scratch value kept by the host thread serves every
    // event without an allocation). Valid while `scratch` is unchanged.
    const com::VARIANT& Value(com::VARIANT& scratch) const;
    // Sets the event's value, on the worker: short octet arrays inline, any
    // other value copied into `data`.
    void SetValue(const com::VARIANT& value);

    uint32_t interfaceId = 0;
    int32_t kind = 0; // kIndicationRead to kConfirmationResponse
    int32_t routing = 0;
    int32_t priority = 0;
    uint16_t groupAddress = 0;
    uint8_t octetCount = 0; // of `octets`, when inlineOctets
    bool inlineOctets = false;
    uint8_t octets[kInlineOctets] = {};
    com::VARIANT data; // the value when not inline
};

// Group-data records are filled on the interface workers and done with on the
// host thread. Records done with go back, a batch at a time, to a shared list
// that the workers take from a batch at a time, so that no thread frees memory
// that another allocated (which costs the allocator more than the record's
// whole dispatch) and the two sides meet on the list's lock once a batch. The
// shared list is bounded; a record beyond it is deleted.
class GroupDataRecordCache {
public:
    GroupDataRecordCache() = default;
    ~GroupDataRecordCache(); // gives back what it holds
    GroupDataRecordCache(const GroupDataRecordCache&) = delete;
    GroupDataRecordCache& operator=(const GroupDataRecordCache&) = delete;
    // A record from this cache, refilled from the shared list, or a new one.
    GroupDataEventRecord* Take();
    // Keeps `record`; a full batch goes back to the shared list.
    void GiveBack(GroupDataEventRecord* record);
    // Gives back every record held.
    void Flush();

private:
    std::vector<GroupDataEventRecord*> records_;
};

// Asks the host thread to start the initial reads of an interface that has just
// connected.
class InitialReadRecord final : public CPostedRecord {
public:
    explicit InitialReadRecord(uint32_t id) : CPostedRecord(Kind::InitialRead), interfaceId(id) {}
    uint32_t interfaceId;
};

} // namespace knx
