#pragma once
// The OPC extension interfaces of the product's OPC server: recipe management,
// sampling management and asynchronous writing that carries the write's source.
// OPC servers implement them and OPC clients call them; libOPCZEProxy.so marshals
// them between the two processes.
#include <cstddef>
#include <cstdint>

#include "platform/com/com.h"
#include "platform/com/variant.h"

namespace opcze {

using com::HRESULT;
using com::IID;
using com::IUnknown;
using com::VARIANT;

using DWORD = uint32_t;
using WORD = uint16_t;
using LPWSTR = char16_t*;
using LPCWSTR = const char16_t*;

struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(_FILETIME) == 8 && alignof(_FILETIME) == 4);

// The OPC item state. VARIANT is 16 bytes with 8-byte alignment, so the record
// is 32 bytes aligned on 8.
struct tagOPCITEMSTATE {
    DWORD hClient;
    _FILETIME ftTimeStamp;
    WORD wQuality;
    WORD wReserved;
    VARIANT vDataValue;
};
static_assert(sizeof(tagOPCITEMSTATE) == 32 && alignof(tagOPCITEMSTATE) == 8);
static_assert(offsetof(tagOPCITEMSTATE, hClient) == 0);
static_assert(offsetof(tagOPCITEMSTATE, ftTimeStamp) == 4);
static_assert(offsetof(tagOPCITEMSTATE, wQuality) == 12);
static_assert(offsetof(tagOPCITEMSTATE, wReserved) == 14);
static_assert(offsetof(tagOPCITEMSTATE, vDataValue) == 16);
using OPCITEMSTATE = tagOPCITEMSTATE;

enum tagZEOPCWRITESOURCE : int32_t {
    ZEOPC_WS_HMI = 1,
    ZEOPC_WS_PROGRAM = 2,
};
static_assert(sizeof(tagZEOPCWRITESOURCE) == 4);
using ZEOPCWRITESOURCE = tagZEOPCWRITESOURCE;

constexpr IID IID_IOPCZERecipeMgt = {
    0x2953CE68, 0x7D43, 0x45DC, {0xAE, 0x4E, 0x14, 0xAC, 0x83, 0xDD, 0x38, 0xB6}};
constexpr IID IID_IOPCZESamplingMgt = {
    0x9406AF48, 0x45E3, 0x47F5, {0x89, 0x11, 0x16, 0x3F, 0xEA, 0x9C, 0xC7, 0x88}};
constexpr IID IID_IZEOPCAsyncIO = {
    0xB295720E, 0xCE72, 0x4DD0, {0xA9, 0x59, 0x1B, 0x8E, 0xE8, 0x15, 0xBE, 0x97}};
// The class of the proxy/stub factory of the three interfaces.
constexpr com::CLSID CLSID_OPCZEProxy = {
    0xDA6D6EB1, 0x3809, 0x4C36, {0x95, 0x24, 0xD6, 0xEC, 0x5D, 0x29, 0x71, 0x96}};
constexpr com::GUID LIBID_OPCZE = {
    0x6920D966, 0x8802, 0x4556, {0x94, 0x9D, 0xE4, 0x9F, 0xEF, 0x16, 0x4B, 0x66}};

struct IOPCZERecipeMgt : IUnknown {
    virtual HRESULT AddRecipe(int32_t bLog, LPCWSTR szName, DWORD* phRecipe) = 0; // slot 3
    virtual HRESULT RemoveRecipe(DWORD hRecipe) = 0;                              // slot 4
    // Items whose id is null are passed on as null. *ppItemValues and *ppErrors
    // are allocated by the callee with CoTaskMemAlloc; the caller frees them.
    virtual HRESULT ReadRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                                    OPCITEMSTATE** ppItemValues,
                                    HRESULT** ppErrors) = 0; // slot 5
    virtual HRESULT WriteRecipeItems(DWORD hRecipe, DWORD dwCount, LPWSTR* phItemIDs,
                                     VARIANT* pItemValues, HRESULT** ppErrors) = 0; // slot 6

protected:
    ~IOPCZERecipeMgt() = default;
};

struct IOPCZESamplingMgt : IUnknown {
    // pTimeBias and pPercentDeadband may be null; *ppUnk is the new group's
    // interface named by riid.
    virtual HRESULT AddPolledGroup(LPCWSTR szName, int32_t bActive, DWORD dwRequestedUpdateRate,
                                   DWORD hClientGroup, int32_t* pTimeBias, float* pPercentDeadband,
                                   DWORD dwLCID, int32_t bEnableSynchronization,
                                   int32_t lSynchronizationKind, DWORD* phServerGroup,
                                   DWORD* pRevisedUpdateRate, const IID& riid,
                                   IUnknown** ppUnk) = 0; // slot 3

protected:
    ~IOPCZESamplingMgt() = default;
};

struct IZEOPCAsyncIO : IUnknown {
    virtual HRESULT Write(DWORD dwCount, DWORD* phServer, VARIANT* pItemValues,
                          DWORD dwTransactionID, ZEOPCWRITESOURCE dwSource, DWORD* pdwCancelID,
                          HRESULT** ppErrors) = 0; // slot 3

protected:
    ~IZEOPCAsyncIO() = default;
};

} // namespace opcze
