#pragma once
// Test side of the counter calls: what the manager answers for each full name.
#include <array>
#include <cstdint>
#include <string>

#include "host/mx32/counters.h"
#include "platform/base/export.h"

namespace mx32::testing {

// The answer to the counter call of `level` (1 network, 2 equipment, 3 frame)
// for `fullName`: its result and, when the result is 0, the words it fills in.
// A name with no answer gives kMxNoCounters.
QX_EXPORT void SetCounters(int level, const std::string& fullName, uint16_t result,
                           std::array<uint32_t, 3> words = {});
QX_EXPORT void ClearCounters();

} // namespace mx32::testing
