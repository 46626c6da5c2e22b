#include "opcproxy/typelib.h"

#include <cstddef>
#include <iterator>

#include "opcproxy/opcze.h"

namespace opcze {
namespace {

constexpr TypeLibParam kAddRecipe[] = {
    {"bLog", "long", "in"},
    {"szName", "LPWSTR", "in, string"},
    {"phRecipe", "DWORD*", "out"},
};
constexpr TypeLibParam kRemoveRecipe[] = {
    {"hRecipe", "DWORD", "in"},
};
constexpr TypeLibParam kReadRecipeItems[] = {
    {"hRecipe", "DWORD", "in"},
    {"dwCount", "DWORD", "in"},
    {"phItemIDs", "LPWSTR*", "in, size_is(dwCount), string"},
    {"ppItemValues", "tagOPCITEMSTATE**", "out, size_is(,dwCount)"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibParam kWriteRecipeItems[] = {
    {"hRecipe", "DWORD", "in"},
    {"dwCount", "DWORD", "in"},
    {"phItemIDs", "LPWSTR*", "in, size_is(dwCount), string"},
    {"pItemValues", "VARIANT*", "in, size_is(dwCount)"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibMethod kRecipeMethods[] = {
    {"AddRecipe", kAddRecipe, std::size(kAddRecipe)},
    {"RemoveRecipe", kRemoveRecipe, std::size(kRemoveRecipe)},
    {"ReadRecipeItems", kReadRecipeItems, std::size(kReadRecipeItems)},
    {"WriteRecipeItems", kWriteRecipeItems, std::size(kWriteRecipeItems)},
};

constexpr TypeLibParam kAddPolledGroup[] = {
    {"szName", "LPWSTR", "in, string"},
    {"bActive", "long", "in"},
    {"dwRequestedUpdateRate", "DWORD", "in"},
    {"hClientGroup", "DWORD", "in"},
    {"pTimeBias", "long*", "in, unique"},
    {"pPercentDeadband", "float*", "in, unique"},
    {"dwLCID", "DWORD", "in"},
    {"bEnableSynchronization", "long", "in"},
    {"lSynchronizationKind", "long", "in"},
    {"phServerGroup", "DWORD*", "out"},
    {"pRevisedUpdateRate", "DWORD*", "out"},
    {"riid", "GUID*", "in"},
    {"ppUnk", "IUnknown**", "out, iid_is(riid)"},
};
constexpr TypeLibMethod kSamplingMethods[] = {
    {"AddPolledGroup", kAddPolledGroup, std::size(kAddPolledGroup)},
};

constexpr TypeLibParam kWrite[] = {
    {"dwCount", "DWORD", "in"},
    {"phServer", "DWORD*", "in, size_is(dwCount)"},
    {"pItemValues", "VARIANT*", "in, size_is(dwCount)"},
    {"dwTransactionID", "DWORD", "in"},
    {"dwSource", "tagZEOPCWRITESOURCE", "in"},
    {"pdwCancelID", "DWORD*", "out"},
    {"ppErrors", "HRESULT**", "out, size_is(,dwCount)"},
};
constexpr TypeLibMethod kAsyncMethods[] = {
    {"Write", kWrite, std::size(kWrite)},
};

constexpr TypeLibField kItemStateFields[] = {
    {"hClient", "DWORD", offsetof(tagOPCITEMSTATE, hClient)},
    {"ftTimeStamp", "_FILETIME", offsetof(tagOPCITEMSTATE, ftTimeStamp)},
    {"wQuality", "WORD", offsetof(tagOPCITEMSTATE, wQuality)},
    {"wReserved", "WORD", offsetof(tagOPCITEMSTATE, wReserved)},
    {"vDataValue", "VARIANT", offsetof(tagOPCITEMSTATE, vDataValue)},
};
constexpr TypeLibField kFiletimeFields[] = {
    {"dwLowDateTime", "DWORD", offsetof(_FILETIME, dwLowDateTime)},
    {"dwHighDateTime", "DWORD", offsetof(_FILETIME, dwHighDateTime)},
};
constexpr TypeLibConstant kWriteSources[] = {
    {"ZEOPC_WS_HMI", ZEOPC_WS_HMI},
    {"ZEOPC_WS_PROGRAM", ZEOPC_WS_PROGRAM},
};

constexpr TypeLibTypeInfo kTypeInfos[] = {
    {"IOPCZERecipeMgt", TypeKind::Interface, &IID_IOPCZERecipeMgt, "IOPCZERecipeMgt Interface", 0,
     0, kRecipeMethods, std::size(kRecipeMethods), nullptr, 0, nullptr, 0},
    {"tagOPCITEMSTATE", TypeKind::Record, nullptr, nullptr, sizeof(tagOPCITEMSTATE),
     alignof(tagOPCITEMSTATE), nullptr, 0, kItemStateFields, std::size(kItemStateFields), nullptr,
     0},
    {"_FILETIME", TypeKind::Record, nullptr, nullptr, sizeof(_FILETIME), alignof(_FILETIME),
     nullptr, 0, kFiletimeFields, std::size(kFiletimeFields), nullptr, 0},
    {"IOPCZESamplingMgt", TypeKind::Interface, &IID_IOPCZESamplingMgt,
     "IOPCZESamplingMgt Interface", 0, 0, kSamplingMethods, std::size(kSamplingMethods), nullptr, 0,
     nullptr, 0},
    {"IZEOPCAsyncIO", TypeKind::Interface, &IID_IZEOPCAsyncIO, nullptr, 0, 0, kAsyncMethods,
     std::size(kAsyncMethods), nullptr, 0, nullptr, 0},
    {"tagZEOPCWRITESOURCE", TypeKind::Enumeration, nullptr, nullptr, 4, 4, nullptr, 0, nullptr, 0,
     kWriteSources, std::size(kWriteSources)},
};

constexpr TypeLibrary kLibrary = {
    "OPCZE",
    &LIBID_OPCZE,
    1,
    0,
    0x0409,
    "32-bit Windows",
    "OPCZE 1.0 Type Library",
    "stdole2",
    kTypeInfos,
    std::size(kTypeInfos),
};

} // namespace

const TypeLibrary& OpczeTypeLibrary() {
    return kLibrary;
}

} // namespace opcze
