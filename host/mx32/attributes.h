#pragma once
// The communication manager library's handle and user-attribute calls, by which
// the configuration side reads the user attributes of networks, equipment and
// frames. The manager's library is reached by ordinal; the ordinals are kept in
// one table below.
//
// Results are 16-bit: 0 on success. A handle look-up of an unknown name, a read
// through an unknown handle or of a missing attribute, and a text that does not
// fit the caller's buffer (with its terminator) give a non-zero result; the
// buffer is then left empty.
#include <cstdint>

#include "platform/base/export.h"

// A manager object's handle (0: none).
using MxObjHandle = uint32_t;

struct MxOrdinal {
    int ordinal;
    const char* name;
};

inline constexpr MxOrdinal kMxAttributeOrdinals[] = {
    {2427, "MxGetNetworkHandle"},
    {2423, "MxGetEquipmentHandle"},
    {2425, "MxGetFrameHandle"},
    {2615, "MxGetNetworkUserAttributes_FromHandle"},
    {2616, "MxGetNetworkUserAttribute_FromHandle"},
    {2613, "MxGetEquipmentUserAttributes_FromHandle"},
    {2614, "MxGetEquipmentUserAttribute_FromHandle"},
    {2611, "MxGetFrameUserAttributes_FromHandle"},
    {2612, "MxGetFrameUserAttribute_FromHandle"},
};

// Result codes.
constexpr uint16_t kMxOk = 0;
constexpr uint16_t kMxUnknown = 1;  // unknown name, handle or attribute index
constexpr uint16_t kMxTooSmall = 2; // the text does not fit the buffer

// Full name: the manager's dotted name, "1.NET", "1.NET.EQT", "1.NET.EQT.FRAME".
QX_EXPORT uint16_t MxGetNetworkHandle(const char* fullName, MxObjHandle* handle);
QX_EXPORT uint16_t MxGetEquipmentHandle(const char* fullName, MxObjHandle* handle);
QX_EXPORT uint16_t MxGetFrameHandle(const char* fullName, MxObjHandle* handle);

// All user attributes as one text. `size` is the buffer's size in bytes.
QX_EXPORT uint16_t MxGetNetworkUserAttributes_FromHandle(MxObjHandle handle, char* out, int size);
QX_EXPORT uint16_t MxGetEquipmentUserAttributes_FromHandle(MxObjHandle handle, char* out, int size);
QX_EXPORT uint16_t MxGetFrameUserAttributes_FromHandle(MxObjHandle handle, char* out, int size);
// User attribute `index` (0 first).
QX_EXPORT uint16_t MxGetNetworkUserAttribute_FromHandle(MxObjHandle handle, uint16_t index,
                                                        char* out, int size);
QX_EXPORT uint16_t MxGetEquipmentUserAttribute_FromHandle(MxObjHandle handle, uint16_t index,
                                                          char* out, int size);
QX_EXPORT uint16_t MxGetFrameUserAttribute_FromHandle(MxObjHandle handle, uint16_t index, char* out,
                                                      int size);
