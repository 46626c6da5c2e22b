#pragma once
// The wire encoding of marshalled calls, in the style of NDR (see
// platform/com/ndr.md): little-endian, each primitive aligned to its size from
// the start of the body, conformant(-varying) arrays preceded by their counts,
// unique pointers as a referent id (0 for null), GUIDs as 16 bytes, enum16 as
// 2 bytes, wide strings as conformant-varying UTF-16 with their terminator.
//
// The reader checks every count against the bytes that remain before anything
// is allocated; its first failure sticks and every later read gives zeros.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/com/com.h"
#include "platform/com/variant.h"

namespace com {

constexpr HRESULT RPC_S_INVALID_BOUND = MakeResult(0x800706C6);
constexpr HRESULT RPC_X_NULL_REF_POINTER = MakeResult(0x800706F4);
constexpr HRESULT RPC_X_ENUM_VALUE_OUT_OF_RANGE = MakeResult(0x800706F5);
constexpr HRESULT RPC_X_BAD_STUB_DATA = MakeResult(0x800706F7);
constexpr HRESULT RPC_E_DISCONNECTED = MakeResult(0x80010108);
constexpr HRESULT RPC_E_INVALID_HEADER = MakeResult(0x80010111);
constexpr HRESULT RPC_S_PROCNUM_OUT_OF_RANGE = MakeResult(0x800706D1);
constexpr HRESULT RPC_E_SERVER_DIED_DNE = MakeResult(0x80010012);

class QX_EXPORT NdrWriter {
public:
    void Align(size_t n);
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void F64(double v);
    void Guid(const GUID& g);
    void Enum16(int32_t v) { U16(static_cast<uint16_t>(v)); }
    // A unique pointer's referent id: 0 for null, else a fresh non-zero id.
    void Pointer(bool present);
    // A conformant-varying wide string with its terminator (the pointee only).
    void WideString(const char16_t* text);
    // An interface pointer: {object id, IID}; object id 0 for null.
    void Interface(uint64_t objectId, const IID& iid);
    // The wire form of a VARIANT of the supported subset; DISP_E_BADVARTYPE
    // for another type (nothing is written then).
    HRESULT Variant(const VARIANT& v);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t nextReferent_ = 0x00020000;
};

class QX_EXPORT NdrReader {
public:
    NdrReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Ok() const { return error_ == S_OK; }
    HRESULT Error() const { return error_; }
    // Records the first failure.
    void Fail(HRESULT hr) {
        if (error_ == S_OK)
            error_ = hr;
    }
    // True when every byte was read (trailing bytes are a fault of the sender).
    bool AtEnd() const { return pos_ == size_; }
    size_t Remaining() const { return size_ - pos_; }
    // The end of a message: every byte read and nothing failed; trailing bytes
    // are RPC_X_BAD_STUB_DATA. Gives the first failure or S_OK.
    HRESULT Finish() {
        if (Ok() && !AtEnd())
            Fail(RPC_X_BAD_STUB_DATA);
        return error_;
    }

    void Align(size_t n);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    double F64();
    GUID Guid();
    // An enum16 whose value must lie in [low, high]: RPC_X_ENUM_VALUE_OUT_OF_RANGE.
    int32_t Enum16(int32_t low, int32_t high);
    // A unique pointer's referent id; false for null.
    bool Pointer();
    // A count of elements of `elementSize` bytes each that must still fit in
    // the bytes that remain: RPC_S_INVALID_BOUND when it cannot.
    bool CheckCount(uint64_t count, size_t elementSize);
    // The conformance of an array that another parameter sizes: it must equal
    // `expected`, else RPC_X_BAD_STUB_DATA.
    void Conformance(uint32_t expected);
    // The conformant-varying wide string: offset 0, actual count within the
    // maximum, at least the terminator, terminator last and nowhere before.
    std::u16string WideString();
    void Interface(uint64_t& objectId, IID& iid);
    // Fills `out` (initialised by the caller) with a VARIANT of the subset,
    // allocating BSTRs and arrays; a type outside it is RPC_X_BAD_STUB_DATA.
    void Variant(VARIANT* out);

private:
    bool Take(size_t n, const uint8_t*& p);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    HRESULT error_ = S_OK;
};

// The reply of a remote QueryInterface: the result, then on success an
// interface pointer that must be non-null and of `iid`. Gives the transport
// fault, else the server's result; `objectId` is set on success.
QX_EXPORT HRESULT ReadQueryReply(const std::vector<uint8_t>& reply, const IID& iid,
                                 uint64_t& objectId);

// The largest frame either side sends or accepts.
constexpr size_t kMaxFrameSize = 1u << 20;

} // namespace com
