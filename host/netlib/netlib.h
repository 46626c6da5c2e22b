#pragma once
// The Modbus Plus card's library as the driver calls it. Every result is a 32-bit
// integer, 0 = success.
#include <cstdint>

#include "platform/base/export.h"

// An open routed path; null means none.
using NCB_HANDLE = void*;

extern "C" {

QX_EXPORT int32_t ncb_init_adapter(int32_t adapter); // 1
// Opens the route "DM.%d.%d.%d.%d.%d" on `adapter`; null when refused.
QX_EXPORT NCB_HANDLE ncb_open_path(const char* route, int32_t adapter); // 6
QX_EXPORT int32_t ncb_close_path(NCB_HANDLE path);                      // 9
QX_EXPORT int32_t ncb_send(NCB_HANDLE path, uint32_t length, const uint8_t* message,
                           int32_t mode); // 4
// 0 answer in `buffer` (256 bytes), 5 no answer yet, 18 no listener, other = error.
QX_EXPORT int32_t ncb_receive(NCB_HANDLE path, uint8_t* buffer); // 7
QX_EXPORT int32_t ncb_abandon(NCB_HANDLE path);                  // 12
QX_EXPORT int32_t ncb_write_global_data(uint8_t* result, uint16_t length, const uint8_t* image,
                                        int32_t mode, int32_t adapter); // 10
// 20 = not available yet; the result record's u16 at byte 8 = words received.
QX_EXPORT int32_t ncb_read_global_data(uint8_t* result, int32_t station, uint8_t* buffer,
                                       int32_t mode, int32_t adapter); // 11

} // extern "C"
