#pragma once
// The process-wide class table and object activation.
#include <cstdint>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
constexpr uint32_t CLSCTX_REMOTE_SERVER = 0x10;
constexpr uint32_t CLSCTX_SERVER =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr uint32_t CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

// Registers `factory` (AddRef'ed) for `clsid`; the cookie revokes it. A class
// registered twice keeps its first factory until that one is revoked.
QX_EXPORT HRESULT CoRegisterClassObject(const CLSID& clsid, IClassFactory* factory,
                                        uint32_t* cookie);
QX_EXPORT HRESULT CoRevokeClassObject(uint32_t cookie);

// CO_E_NOTINITIALIZED without an apartment on the calling thread,
// REGDB_E_CLASSNOTREG for an unregistered class, CLASS_E_NOAGGREGATION for a
// non-null outer, else the factory's result. `*out` is null on every failure.
QX_EXPORT HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context,
                                   const IID& iid, void** out);
// Runs the object through its IRunnableObject if it offers one; else S_OK.
QX_EXPORT HRESULT OleRun(IUnknown* object);

} // namespace com
