/*
 * Passes the process tick count through unchanged as the time.
 */
#include "host/qxpapi/qxpapi.h"

#include "platform/base/clock.h"

uint32_t sysGetAccurateTime() {
    return plat::GetTickCount();
}
