#pragma once
// The communication manager library's counter calls, by which the configuration
// side reads the traffic counters of a network, an equipment or a frame by its
// full name ("1.NET", "1.NET.EQT", "1.NET.EQT.FRAME"). Results are 16-bit: 0
// when the record was filled; otherwise the record is left as it was.
#include <cstdint>

#include "host/mx32/attributes.h"
#include "platform/base/export.h"

// The counters of one object. The window's rates are those of words 1 and 2.
struct l_ReadWriteAudit {
    uint32_t words[3];
};

inline constexpr MxOrdinal kMxCounterOrdinals[] = {
    {2620, "MxGetNetworkCounters"},
    {2619, "MxGetEquipmentCounters"},
    {2618, "MxGetFrameCounters"},
};

// Result of a name the manager does not know.
constexpr uint16_t kMxNoCounters = 1;

QX_EXPORT uint16_t MxGetNetworkCounters(const char* fullName, l_ReadWriteAudit* counters);
QX_EXPORT uint16_t MxGetEquipmentCounters(const char* fullName, l_ReadWriteAudit* counters);
QX_EXPORT uint16_t MxGetFrameCounters(const char* fullName, l_ReadWriteAudit* counters);
