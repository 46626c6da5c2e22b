#pragma once
// The COM-like object model: result codes, GUIDs, IUnknown, a reference-counting
// smart pointer and the class factory. Interfaces here and in every library built
// on them declare no virtual destructor and no virtual function out of order, so
// that slot n of an interface is entry n of its object's vtable, as callers that
// walk a vtable by number expect.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/base/export.h"

namespace com {

using HRESULT = int32_t;
using OLECHAR = char16_t;
using VARIANT_BOOL = int16_t;
using SCODE = int32_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT MakeResult(uint32_t code) {
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002);
constexpr HRESULT E_POINTER = MakeResult(0x80004003);
constexpr HRESULT E_FAIL = MakeResult(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeResult(0x800401F0);
constexpr HRESULT RPC_E_WRONG_THREAD = MakeResult(0x8001010E);
constexpr HRESULT RPC_E_CHANGED_MODE = MakeResult(0x80010106);
constexpr HRESULT CONNECT_E_NOCONNECTION = MakeResult(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeResult(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeResult(0x80040202);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005);
constexpr HRESULT DISP_E_BADVARTYPE = MakeResult(0x80020008);
constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeResult(0x8002000D);
constexpr HRESULT DISP_E_BADINDEX = MakeResult(0x8002000B);

constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

// A 128-bit identifier, laid out as the platform lays it out.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);
using IID = GUID;
using CLSID = GUID;

QX_EXPORT bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}
// The 16 bytes as they lie in memory: Data1 to Data3 little-endian, then Data4.
QX_EXPORT void GuidBytes(const GUID& guid, uint8_t out[16]);
// Orders by those 16 bytes compared one by one. This is not the order of the
// texts, since the first three fields are stored low byte first.
QX_EXPORT int CompareGuidBytes(const GUID& a, const GUID& b);
inline bool operator<(const GUID& a, const GUID& b) {
    return CompareGuidBytes(a, b) < 0;
}
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
QX_EXPORT std::string GuidToString(const GUID& guid);
// Reads that form (either case of hexadecimal digits, braces required).
QX_EXPORT bool ParseGuid(const std::string& text, GUID& out);

// Placeholder for a slot that no caller names: keeps the numbering of the slots
// after it. It is not pure, so that an implementation need not spell it out.
#define COM_PLACEHOLDER_SLOT(n)                                                                    \
    virtual com::HRESULT ReservedSlot##n() {                                                       \
        return com::E_NOTIMPL;                                                                     \
    }

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IRunnableObject = {0x00000126, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0; // slot 0
    virtual uint32_t AddRef() = 0;                                  // slot 1
    virtual uint32_t Release() = 0;                                 // slot 2

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0; // slot 3
    virtual HRESULT LockServer(int32_t lock) = 0;                                    // slot 4

protected:
    ~IClassFactory() = default;
};

// The run hook that OleRun calls when an object offers it. Only Run is used.
struct IRunnableObject : IUnknown {
    COM_PLACEHOLDER_SLOT(3)                     // GetRunningClass
    virtual HRESULT Run(void* bindContext) = 0; // slot 4
    COM_PLACEHOLDER_SLOT(5)                     // IsRunning
    COM_PLACEHOLDER_SLOT(6)                     // LockRunning
    COM_PLACEHOLDER_SLOT(7)                     // SetContainedObject

protected:
    ~IRunnableObject() = default;
};

// Holds one reference to an interface.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(T* p) : p_(p) { // NOLINT: implicit, as the platform's smart pointer
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~ComPtr() { Reset(); }
    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) {
            T* old = p_;
            p_ = other.p_;
            if (p_)
                p_->AddRef();
            if (old)
                old->Release();
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }

    // Takes over a reference the caller already holds.
    static ComPtr Attach(T* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    T* Detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void Reset() {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    // For out parameters: releases what is held and gives the slot to fill.
    T** Put() {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <typename U> HRESULT As(const IID& iid, ComPtr<U>& out) const {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(iid, out.PutVoid());
    }

private:
    T* p_ = nullptr;
};

// A reference count for objects of this layer: starts at `initial`.
class RefCount {
public:
    explicit RefCount(uint32_t initial = 1) : count_(initial) {}
    uint32_t Increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Decrement() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    uint32_t Value() const { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> count_;
};

} // namespace com
