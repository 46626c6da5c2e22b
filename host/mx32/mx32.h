#pragma once
// The communication manager's library as the protocol drivers call it: the request
// services, frame data, traces, text fields, and the manager's address space in
// which its network, equipment and frame tables live.
#include <cstdint>

#include "host/mx32/framework.h"
#include "host/mx32/records.h"
#include "platform/base/export.h"

extern "C" {

// One trace line from a driver (source 0x10000) with its category word.
QX_EXPORT void MxTrace(uint32_t source, uint32_t category, const char* format, ...)
    QX_PRINTF(3, 4); // 450
// 1 when a trace line of this source and category would be kept (its
// category is in the manager's trace mask), else 0: a driver asks before it
// formats a line.
QX_EXPORT int MxTraceWanted(uint32_t source, uint32_t category);

// The request of `block` is finished with `status` (and `detail` for status 46).
QX_EXPORT void MxEndRequest(bloc_appli* block, int16_t status, int16_t detail = 0); // 2447

// Lets the manager wait `milliseconds` for a blocking exchange: 1 = go on, else give up.
QX_EXPORT int MxWaitRequest(bloc_appli* block, int32_t milliseconds); // 2417

// Values exchanged with the request itself. The manager sizes them from the block's
// data type (1 bits, 2 bytes, 3 words, 4 and 5 double words) and item count: bits
// take (count + 7) / 8 bytes, bytes count, words 2 x count, double words 4 x count.
// 1 = got or stored.
QX_EXPORT int MxGetRequestData(bloc_appli* block, void* buffer);       // 2491
QX_EXPORT int MxPutRequestData(bloc_appli* block, const void* buffer); // 2486

// Values exchanged with a frame, at the frame record's 16-bit offset, from the
// frame's word `offsetWord` (the block's offset word) on; sized from the block as for
// the request data when the block is that frame's request. The answer of a parked
// read, handed over with the block of a cyclic tick or of another frame's request,
// is sized as the parked request was, when the manager holds it for that frame and
// offset word; else from the frame's definition: twice its word count less the
// offset word, at most 256 bytes. A store replaces the request's items only: the
// bits of a bit request (other than bits inside registers, which come as whole
// registers) and the bytes of a byte request at their own place in their word, from
// the block's offset; other values as words from the offset word. The frame's other
// bits, bytes and words keep their values.
// 1 = got or stored.
QX_EXPORT int MxGetFrameData(bloc_appli* block, void* buffer, uint16_t frame,
                             uint16_t offsetWord); // 2488
QX_EXPORT int MxPutFrameData(bloc_appli* block, const void* buffer, uint16_t frame,
                             uint16_t offsetWord); // 2487
// `bitCount` bits of the frame from `firstBit` on (counted from the frame's first
// bit), packed from bit 0 of `buffer`.
QX_EXPORT int MxGetFrameBits(bloc_appli* block, void* buffer, uint16_t frame, uint16_t bitCount,
                             uint16_t firstBit, uint16_t offsetWord); // 2490

// One time-stamped value for the item `index` of the frame; the stamp is in block
// bytes 76 to 85 during the call. `value` points at one 16-bit word, or at two
// (high word, then low word) when the frame holds double words. 1 = stored.
QX_EXPORT int MxPutTimestampedValue(bloc_appli* block, const void* value, uint16_t frame,
                                    int16_t count, uint16_t index, int16_t flags); // 2489

// Comma-separated fields, 1 = the first. A missing field reads as 0.
QX_EXPORT int MxGetFieldInt(const char* text, int field); // 327
// Copies field `field` into `out` (at most `maxLength` characters, then a NUL, so
// `out` holds maxLength + 1 bytes) and returns its length; a missing field gives "".
// `flags` is 0: the field is taken as it stands.
QX_EXPORT int MxGetFieldString(const char* text, int field, int maxLength, char* out,
                               int flags); // 329

// Turns `count` double words received from a Modbus station into the manager's form,
// in place. Each double word arrives as two 16-bit words, each already low byte
// first, with the high word first; the manager holds a double word low word first,
// so the two words of each double word are exchanged.
QX_EXPORT void MxConvertDoubleWords(void* data, int count); // 2134

// The product's directory, NUL-terminated, in a buffer of 1024 characters.
QX_EXPORT void MxGetBaseDir(char* directory); // 2454

// The manager's tables are reached by 32-bit addresses. This gives the bytes of
// [address, address + length) or null when that range is not wholly inside the
// manager's address space, or runs across one of its 64 KB windows (every table lies
// within one window). Drivers reach every address only through it.
QX_EXPORT uint8_t* MxAddressToPointer(uint32_t address, uint32_t length);

} // extern "C"
