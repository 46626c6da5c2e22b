/*
 * Implements the strings, task memory, arrays and tagged values that COM-style calls pass around,
 * on top of malloc and free. A variant owns what its tag says it holds, so clearing and copying go
 * through the string and array functions; arrays of variants call back into the variant functions,
 * which makes both operations recursive. Text crosses between UTF-16 and Windows-1252 bytes here.
 * Two process-wide counters follow live strings and task blocks, and a test can arm one failure
 * for the next array access.
 */
#include "platform/com/variant.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "platform/base/codepage.h"
#include "platform/com/testing.h"

namespace com {
namespace {

// Changed with relaxed ordering: each is a plain tally, and no other data is published through it.
std::atomic<int64_t> liveTaskBlocks{0};
std::atomic<int64_t> liveBstrs{0};

// A failure armed by the test side for the next access. Every access reads the
// flag, from every thread, so it is an atomic and the lock is taken only when it
// is set.
std::mutex failMutex;
HRESULT nextAccessFailure = S_OK;           // guarded by failMutex
std::atomic<bool> accessFailureArmed{false}; // nextAccessFailure != S_OK

// The header in front of a BSTR's characters: the byte length.
constexpr size_t kBstrHeader = sizeof(uint32_t);

// The five bytes that Windows-1252 leaves unassigned stand for the control
// characters of the same value, so that every byte converts both ways.
bool IsUnassigned(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// For example 0x81 becomes U+0081 by the first branch, while 0x80 goes through the code page and
// becomes the euro sign, U+20AC.
char32_t ByteToChar(unsigned char c) {
    if (IsUnassigned(c))
        return c;
    return plat::AnsiToUnicode(c);
}

unsigned char CharToByte(char32_t c) {
    // The test against 0x100 must come before the cast: without it U+0181 would be cut to 0x81 and
    // taken for an unassigned byte.
    if (c < 0x80 || (c < 0x100 && (IsUnassigned(static_cast<unsigned char>(c)))))
        return static_cast<unsigned char>(c);
    if (c >= 0xA0 && c < 0x100)
        return static_cast<unsigned char>(c); // Latin-1 range is shared
    return plat::UnicodeToAnsi(c);
}

// The text does not depend on the locale. The longest 64-bit value takes 20 characters, so the
// buffer cannot run out and the error code is not looked at.
template <typename T> std::string IntegerText(T value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Gives the shortest text that reads back as the same value of type T. Calling it with the float
// itself matters: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612". A
// NaN loses its sign.
template <typename T> std::string FloatText(T value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The plain types VariantChangeType knows as a source. One outside this set is reported as a bad
// type, one inside it that has no text as a mismatch. VT_DISPATCH is not in it, though
// VariantClear and VariantCopy handle that type.
bool InSubset(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_ERROR:
    case VT_BSTR:
    case VT_UNKNOWN:
        return true;
    default:
        return false;
    }
}

bool ElementTypeSupported(VARTYPE vt) {
    return vt == VT_UI1 || vt == VT_VARIANT;
}

// Meaningful only for a type that ElementTypeSupported accepts; whatever is not VT_UI1 gets the
// size of a VARIANT.
uint32_t ElementSize(VARTYPE vt) {
    return vt == VT_UI1 ? 1 : static_cast<uint32_t>(sizeof(VARIANT));
}

} // namespace

// ---- BSTR ----

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
    // Keeps the whole block, with header and terminator, within 32 bits: the longest accepted
    // length, 2147483644, needs 4 + 2147483645 * 2 = 4294967294 bytes. The byte length below
    // therefore cannot wrap.
    if (length > (std::numeric_limits<uint32_t>::max() - kBstrHeader) / 2 - 1)
        return nullptr;
    size_t bytes = kBstrHeader + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    uint32_t byteLength = length * static_cast<uint32_t>(sizeof(OLECHAR));
    std::memcpy(block, &byteLength, sizeof byteLength);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kBstrHeader);
    // Without a source the string has the asked length and is filled with zeros, for the caller to
    // write into.
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    // The terminator is not part of the stored length: "ab" has a byte length of 4 in a block of
    // 10 bytes. Zeros inside the text are kept, as the length comes from the header.
    chars[length] = 0;
    liveBstrs.fetch_add(1, std::memory_order_relaxed);
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text)
        return nullptr;
    uint32_t length = 0;
    // Stops at the first zero, so text with embedded zeros has to go through SysAllocStringLen.
    while (text[length] != 0)
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
    if (!text)
        return;
    liveBstrs.fetch_sub(1, std::memory_order_relaxed);
    // The caller's pointer is to the characters; the block malloc returned starts at the header in
    // front of them. A pointer from anywhere else must not be passed in.
    std::free(reinterpret_cast<unsigned char*>(text) - kBstrHeader);
}

uint32_t SysStringByteLen(BSTR text) {
    if (!text)
        return 0;
    uint32_t byteLength;
    std::memcpy(&byteLength, reinterpret_cast<unsigned char*>(text) - kBstrHeader,
                sizeof byteLength);
    return byteLength;
}

uint32_t SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

// Returns null for input longer than about a quarter of the 32-bit range or when the allocation
// fails. Each byte gives one UTF-16 unit, so zero bytes survive, and empty input gives an empty
// string, not null.
BSTR AnsiToBstr(const char* text, size_t length) {
    if (length > std::numeric_limits<uint32_t>::max() / 4)
        return nullptr;
    std::u16string wide;
    wide.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = ByteToChar(static_cast<unsigned char>(text[i]));
        wide.push_back(static_cast<char16_t>(c)); // every Windows-1252 character is in the BMP
    }
    return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

BSTR AnsiToBstr(const std::string& text) {
    return AnsiToBstr(text.data(), text.size());
}

// A null string has length 0 and gives empty text. The result can be shorter than the source: 'a',
// a surrogate pair and 'b' are four units and come out as "a?b".
std::string BstrToAnsi(BSTR text) {
    std::string out;
    uint32_t length = SysStringLen(text);
    out.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i; // a pair outside the basic plane has no byte: one '?'
            out.push_back('?');
            continue;
        }
        out.push_back(static_cast<char>(CharToByte(c)));
    }
    return out;
}

std::u16string BstrToU16(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// ---- Task allocator ----

void* CoTaskMemAlloc(size_t size) {
    // malloc(0) may return null, which a caller would read as out of memory; one byte gives a real
    // block to free.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block)
        liveTaskBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// Takes blocks from CoTaskMemAlloc; one from plain malloc would put the live count off.
void CoTaskMemFree(void* block) {
    if (!block)
        return;
    liveTaskBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

// ---- SAFEARRAY ----

namespace {

// The data follows the descriptor, aligned for any element.
constexpr size_t kArrayHeader = (sizeof(SAFEARRAY) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

// Gives null for anything but one dimension of bytes or variants. The new array is unlocked, its
// bytes are zero or its variants empty, and SafeArrayDestroy frees it.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t dims, const SAFEARRAYBOUND* bounds) {
    if (dims != 1 || !bounds || !ElementTypeSupported(vt))
        return nullptr;
    uint32_t count = bounds[0].cElements;
    uint32_t elementSize = ElementSize(vt);
    // Dividing avoids the overflow that count * elementSize could have in 32 bits.
    if (count > std::numeric_limits<uint32_t>::max() / elementSize)
        return nullptr;
    // The descriptor and its data in one block: one allocation and one free
    // for each array, which the group-data path makes for every event.
    const size_t bytes = static_cast<size_t>(count) * elementSize;
    // An empty array still gets one data byte, so that pvData points into the block and not just
    // past it.
    void* block = std::calloc(kArrayHeader + (bytes == 0 ? 1 : bytes), 1);
    if (!block)
        return nullptr;
    auto* array = new (block) SAFEARRAY{};
    array->cDims = 1;
    array->cbElements = elementSize;
    array->rgsabound[0] = bounds[0];
    array->vt = vt;
    array->pvData = static_cast<unsigned char*>(block) + kArrayHeader;
    if (vt == VT_VARIANT) {
        auto* items = static_cast<VARIANT*>(array->pvData);
        for (uint32_t i = 0; i < count; ++i)
            VariantInit(&items[i]);
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lowerBound, uint32_t count) {
    SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

// Refuses while an access is open, and the caller then still owns the array. Variant elements are
// cleared first, which frees the strings and nested arrays they hold.
HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array)
        return S_OK;
    if (array->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    if (array->vt == VT_VARIANT) {
        auto* items = static_cast<VARIANT*>(array->pvData);
        for (uint32_t i = 0; i < array->rgsabound[0].cElements; ++i)
            VariantClear(&items[i]);
    }
    // The descriptor was built in raw memory by placement new, so its destructor is called by
    // hand. The data lies in the same block and must not be freed on its own.
    array->~SAFEARRAY();
    std::free(array);
    return S_OK;
}

// On success the array stays locked until a matching SafeArrayUnaccessData, and SafeArrayDestroy
// refuses it meanwhile. A failed call takes no lock and must not be matched.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data)
        return E_INVALIDARG;
    if (accessFailureArmed.load()) {
        std::lock_guard<std::mutex> guard(failMutex);
        // Looked at again under the lock, since another thread may have used up the failure after
        // the flag was read.
        if (nextAccessFailure != S_OK) {
            HRESULT hr = nextAccessFailure;
            nextAccessFailure = S_OK;
            accessFailureArmed = false;
            *data = nullptr;
            return hr;
        }
    }
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array)
        return E_INVALIDARG;
    // An unmatched call is reported; decrementing would wrap the count and leave the array locked.
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dim, int32_t* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions are numbered from 1, so 0 is refused as well.
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dim, int32_t* bound) {
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim != 1)
        return DISP_E_BADINDEX;
    // Computed in 64 bits, as adding a signed bound to an unsigned count in 32 bits would be
    // unsigned. Lower bound 5 with 3 elements gives 7; lower bound 0 with none gives -1, so a loop
    // from lower to upper bound does not run.
    int64_t upper =
        static_cast<int64_t>(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1;
    *bound = static_cast<int32_t>(upper);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

uint32_t SafeArrayGetDim(SAFEARRAY* array) {
    return array ? array->cDims : 0;
}

uint32_t SafeArrayGetElemsize(SAFEARRAY* array) {
    return array ? array->cbElements : 0;
}

uint32_t SafeArrayElementCount(SAFEARRAY* array) {
    return array ? array->rgsabound[0].cElements : 0;
}

// Makes a deep copy with its own lock count of zero, even if the source is locked. A null array
// copies to null with S_OK, and on failure `*out` stays null.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!array)
        return S_OK;
    SAFEARRAY* copy = SafeArrayCreate(array->vt, 1, array->rgsabound);
    if (!copy)
        return E_OUTOFMEMORY;
    uint32_t count = array->rgsabound[0].cElements;
    if (array->vt == VT_VARIANT) {
        auto* from = static_cast<VARIANT*>(array->pvData);
        auto* to = static_cast<VARIANT*>(copy->pvData);
        for (uint32_t i = 0; i < count; ++i) {
            HRESULT hr = VariantCopy(&to[i], &from[i]);
            if (FAILED(hr)) {
                // Elements not reached yet are empty since creation, so the half-filled copy can
                // be destroyed like a full one.
                SafeArrayDestroy(copy);
                return hr;
            }
        }
    } else {
        std::memcpy(copy->pvData, array->pvData, static_cast<size_t>(count) * copy->cbElements);
    }
    *out = copy;
    return S_OK;
}

// ---- VARIANT ----

void VariantInit(VARIANT* v) {
    std::memset(v, 0, sizeof *v);
}

// Frees what the variant owns and leaves it empty. By-reference contents belong to someone else
// and are only forgotten. If its array is locked, the call fails and the variant keeps it.
HRESULT VariantClear(VARIANT* v) {
    if (!v)
        return E_INVALIDARG;
    if ((v->vt & VT_BYREF) == 0) {
        if (v->vt & VT_ARRAY) {
            HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr))
                return hr;
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
            if (v->punkVal)
                v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

// `dest` must be initialised, because its old contents are released first; `src` must not lie
// inside an array that `dest` owns, as it would be gone before it is read. If duplicating fails,
// `dest` is left empty.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src)
        return E_INVALIDARG;
    // Clearing first would destroy the very value to be copied.
    if (dest == src)
        return S_OK;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    // Starts as a bitwise copy; the owned pointers are then replaced by duplicates, or gain a
    // reference for interfaces. By-reference values keep pointing at the same memory.
    VARIANT copy = *src;
    if ((src->vt & VT_BYREF) == 0) {
        if (src->vt & VT_ARRAY) {
            hr = SafeArrayCopy(src->parray, &copy.parray);
            if (FAILED(hr))
                return hr;
        } else if (src->vt == VT_BSTR) {
            // A null string stays null in the copy.
            if (src->bstrVal) {
                copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
                if (!copy.bstrVal)
                    return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) {
            if (src->punkVal)
                src->punkVal->AddRef();
        }
    }
    *dest = copy;
    return S_OK;
}

// Converts to VT_BSTR and nothing else. The source type is judged before the target: an array of
// bytes gives DISP_E_TYPEMISMATCH, an unknown type DISP_E_BADVARTYPE. The new string is made
// before `dest` is touched, so a failure leaves `dest` as it was and both arguments may be the
// same variant.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t /*flags*/, VARTYPE vt) {
    if (!dest || !src)
        return E_INVALIDARG;
    VARTYPE from = src->vt;
    if ((from & (VT_ARRAY | VT_BYREF)) != 0) {
        VARTYPE base = from & static_cast<VARTYPE>(~(VT_ARRAY | VT_BYREF));
        return InSubset(base) || base == VT_VARIANT ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
    }
    if (!InSubset(from))
        return DISP_E_BADVARTYPE;
    if (vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    std::string text;
    switch (from) {
    // The text stays empty, which gives a zero-length string and not a null one.
    case VT_EMPTY:
        break;
    case VT_I1:
        text = IntegerText(static_cast<int>(src->cVal));
        break;
    case VT_I2:
        text = IntegerText(src->iVal);
        break;
    case VT_I4:
        text = IntegerText(src->lVal);
        break;
    case VT_I8:
        text = IntegerText(src->llVal);
        break;
    case VT_UI1:
        text = IntegerText(static_cast<unsigned>(src->bVal));
        break;
    case VT_UI2:
        text = IntegerText(src->uiVal);
        break;
    case VT_UI4:
        text = IntegerText(src->ulVal);
        break;
    case VT_UI8:
        text = IntegerText(src->ullVal);
        break;
    case VT_INT:
        text = IntegerText(src->intVal);
        break;
    case VT_UINT:
        text = IntegerText(src->uintVal);
        break;
    case VT_R4:
        text = FloatText(src->fltVal);
        break;
    case VT_R8:
        text = FloatText(src->dblVal);
        break;
    // Written as the stored number, so the usual true value gives "-1", not "True".
    case VT_BOOL:
        text = IntegerText(src->boolVal);
        break;
    // Copied as UTF-16 and not through `text`, which would lose characters that Windows-1252
    // lacks. A null string becomes an empty one.
    case VT_BSTR: {
        BSTR copy = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal))
                                 : SysAllocStringLen(nullptr, 0);
        if (!copy)
            return E_OUTOFMEMORY;
        if (dest != src)
            VariantClear(dest);
        else
            SysFreeString(dest->bstrVal);
        VariantInit(dest);
        dest->vt = VT_BSTR;
        dest->bstrVal = copy;
        return S_OK;
    }
    default: // VT_NULL, VT_ERROR, VT_UNKNOWN
        return DISP_E_TYPEMISMATCH;
    }
    BSTR result = AnsiToBstr(text);
    if (!result)
        return E_OUTOFMEMORY;
    VariantClear(dest); // the source was a plain number or empty: nothing shared
    dest->vt = VT_BSTR;
    dest->bstrVal = result;
    return S_OK;
}

// `v` must be initialised, as its old value is released. If the allocation fails, `v` is a VT_BSTR
// holding null, which reads as length 0.
void VariantSetBstr(VARIANT* v, const std::string& ansiText) {
    VariantClear(v);
    v->vt = VT_BSTR;
    v->bstrVal = AnsiToBstr(ansiText);
}

// `v` must be initialised, and `data` must not point into the array it holds, which is freed
// first. On failure `v` is left empty.
bool VariantSetOctets(VARIANT* v, const uint8_t* data, uint32_t count) {
    VariantClear(v);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, count);
    if (!array)
        return false;
    // memcpy must not be given a null pointer even for zero bytes, and `data` may be null when
    // there are none.
    if (count)
        std::memcpy(array->pvData, data, count);
    v->vt = VT_ARRAY | VT_UI1;
    v->parray = array;
    return true;
}

namespace testing {

// S_OK disarms a pending failure, and a second call replaces the first. Value and flag change
// under the same lock, so an access that sees the flag then finds the matching value.
void FailNextSafeArrayAccess(HRESULT hr) {
    std::lock_guard<std::mutex> guard(failMutex);
    nextAccessFailure = hr;
    accessFailureArmed = hr != S_OK;
}

int64_t LiveTaskMemBlocks() {
    return liveTaskBlocks.load();
}

// Null strings are not counted, on allocation or on free, so comparing two readings shows how many
// strings are still held.
int64_t LiveBstrs() {
    return liveBstrs.load();
}

} // namespace testing

} // namespace com
