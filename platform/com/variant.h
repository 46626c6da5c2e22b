#pragma once
// BSTR, SAFEARRAY (one dimension) and VARIANT, with the task allocator.
//
// VariantChangeType converts to VT_BSTR only, by these rules:
//   VT_EMPTY                    -> ""
//   integers (I1..UI8, INT, UINT) -> their decimal text
//   VT_R4, VT_R8                -> the shortest decimal text that reads back to the
//                                  same value ("21.5", "0.1", "1e+300", "nan", "inf")
//   VT_BOOL                     -> its integer as text ("-1", "0")
//   VT_BSTR                     -> a copy of itself
//   VT_NULL, VT_UNKNOWN, VT_ERROR, arrays, VT_BYREF values -> DISP_E_TYPEMISMATCH
//   any type outside the subset -> DISP_E_BADVARTYPE
// A target other than VT_BSTR gives DISP_E_TYPEMISMATCH for a supported source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/export.h"
#include "platform/com/com.h"

namespace com {

// A length-prefixed, terminated UTF-16 text. The pointer designates the first
// character; the 32-bit byte length lies just before it.
using BSTR = OLECHAR*;

QX_EXPORT BSTR SysAllocString(const OLECHAR* text);
// `length` characters from `text`, or zeros when `text` is null.
QX_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
QX_EXPORT void SysFreeString(BSTR text);
QX_EXPORT uint32_t SysStringLen(BSTR text);
QX_EXPORT uint32_t SysStringByteLen(BSTR text);

// Windows-1252 text to BSTR and back. Each of the 256 bytes has its character
// (the five bytes the code page leaves unassigned stand for the control
// characters of the same value); a character with no byte becomes '?'.
QX_EXPORT BSTR AnsiToBstr(const char* text, size_t length);
QX_EXPORT BSTR AnsiToBstr(const std::string& text);
QX_EXPORT std::string BstrToAnsi(BSTR text);
QX_EXPORT std::u16string BstrToU16(BSTR text);

// The task allocator: blocks that cross between a callee and its caller.
QX_EXPORT void* CoTaskMemAlloc(size_t size);
QX_EXPORT void CoTaskMemFree(void* block);

using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

struct SAFEARRAYBOUND {
    uint32_t cElements;
    int32_t lLbound;
};

// One dimension only. Element types: VT_UI1 and VT_VARIANT.
struct SAFEARRAY {
    uint16_t cDims;
    uint16_t fFeatures;
    uint32_t cbElements;
    uint32_t cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
    VARTYPE vt; // the element type, kept beside the descriptor
};

struct VARIANT {
    VARTYPE vt;
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint16_t wReserved3;
    union {
        int64_t llVal;
        uint64_t ullVal;
        int32_t lVal;
        uint32_t ulVal;
        int8_t cVal;
        uint8_t bVal;
        int16_t iVal;
        uint16_t uiVal;
        int32_t intVal;
        uint32_t uintVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        SAFEARRAY* parray;
        void* byref;
    };
};
static_assert(sizeof(VARIANT) == 16);
static_assert(offsetof(VARIANT, llVal) == 8);

QX_EXPORT SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t dims, const SAFEARRAYBOUND* bounds);
QX_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lowerBound, uint32_t count);
// Frees the array and its elements (VARIANT elements are cleared). Refused while
// the data is accessed.
QX_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
QX_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
QX_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
QX_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dim, int32_t* bound);
QX_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dim, int32_t* bound);
QX_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
QX_EXPORT uint32_t SafeArrayGetDim(SAFEARRAY* array);
QX_EXPORT uint32_t SafeArrayGetElemsize(SAFEARRAY* array);
// The number of elements of the one dimension (0 for a null array).
QX_EXPORT uint32_t SafeArrayElementCount(SAFEARRAY* array);
// A deep copy: VARIANT elements are copied with VariantCopy.
QX_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out);

QX_EXPORT void VariantInit(VARIANT* v);
// Frees what the VARIANT owns (a BSTR, an array) or releases its interface, and
// leaves it VT_EMPTY. A VT_BYREF value owns nothing.
QX_EXPORT HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then makes it an independent copy of `src`.
QX_EXPORT HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// See the rules at the top of this file. `dest` may be `src`.
QX_EXPORT HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t flags, VARTYPE vt);

// Small helpers for building values.
QX_EXPORT void VariantSetBstr(VARIANT* v, const std::string& ansiText);
// A VT_ARRAY|VT_UI1 holding `count` octets; false when out of memory.
QX_EXPORT bool VariantSetOctets(VARIANT* v, const uint8_t* data, uint32_t count);

} // namespace com
