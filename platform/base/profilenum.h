#pragma once
// The number reader that goes with profile texts: leading white space, an
// optional sign, then decimal digits up to the first other character; no digit
// gives 0. Values beyond the 32-bit limits stop at those limits.
#include <cstdint>

#include "platform/base/export.h"

namespace plat {

QX_EXPORT int32_t ProfileNumber(const char* text);

} // namespace plat
