#pragma once
// The host's platform-services library as the configuration side calls it.
#include <cstdint>

#include "platform/base/export.h"

extern "C" {

// Milliseconds of a steady clock, wrapping at 2^32. It reads the process clock
// of platform/base, so a test's manual clock drives it.
QX_EXPORT uint32_t sysGetAccurateTime();

} // extern "C"
