#pragma once
// Records that interface workers post to the host thread through PostObject.
#include <cstdint>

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

// One group-data event. Freed by the dispatcher, which clears its VARIANT.
class GroupDataEventRecord final : public CPostedRecord {
public:
    GroupDataEventRecord() : CPostedRecord(Kind::GroupData) { com::VariantInit(&data); }
    ~GroupDataEventRecord() override { com::VariantClear(&data); }
    uint32_t interfaceId = 0;
    int32_t kind = 0; // kIndicationRead to kConfirmationResponse
    uint16_t groupAddress = 0;
    int32_t routing = 0;
    int32_t priority = 0;
    com::VARIANT data;
};

// Asks the host thread to start the initial reads of an interface that has just
// connected.
class InitialReadRecord final : public CPostedRecord {
public:
    explicit InitialReadRecord(uint32_t id) : CPostedRecord(Kind::InitialRead), interfaceId(id) {}
    uint32_t interfaceId;
};

} // namespace knx
