/*
 * Encodes and decodes the bodies of marshalled calls value by value, with no type tags beyond a
 * VARIANT's own vt, so both sides must make matching calls in the same order. The writer appends
 * to one byte vector and pads to each value's size. The reader walks a borrowed buffer through
 * Take, which alone advances the position and checks the bounds. Its failure is kept, so a caller
 * can read several values and test Ok once, but must do so before relying on them. ReadQueryReply
 * applies the reader to the answer of a remote QueryInterface.
 */
#include "platform/com/ndr.h"

#include <cstdint>
#include <cstring>

namespace com {
namespace {

// The scalar types of the subset and their wire sizes (0: no body).
int ScalarSize(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return 0;
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    // This also covers VT_BSTR and the octet array, whose bodies vary in length; callers test for
    // those two before refusing a type.
    default:
        return -1;
    }
}

constexpr VARTYPE kOctetArray = VT_ARRAY | VT_UI1;

} // namespace

// Padding counts from the start of bytes_: after 5 bytes, a U32 gets three zeros and starts at 8.
// n must not be zero.
void NdrWriter::Align(size_t n) {
    while (bytes_.size() % n)
        bytes_.push_back(0);
}

void NdrWriter::U8(uint8_t v) {
    bytes_.push_back(v);
}

void NdrWriter::U16(uint16_t v) {
    Align(2);
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void NdrWriter::U32(uint32_t v) {
    Align(4);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void NdrWriter::U64(uint64_t v) {
    Align(8);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void NdrWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void NdrWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}

void NdrWriter::Guid(const GUID& g) {
    // Only this first field can add padding: from there the fields lie at 0, 4, 6 and 8 and fill
    // 16 bytes.
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    for (uint8_t b : g.Data4)
        U8(b);
}

void NdrWriter::Pointer(bool present) {
    if (!present) {
        U32(0);
        return;
    }
    // Each writer hands out 0x00020000, then 0x00020004 and so on; the reader tests only for
    // non-zero.
    U32(nextReferent_);
    nextReferent_ += 4;
}

void NdrWriter::WideString(const char16_t* text) {
    uint32_t length = 0;
    while (text[length])
        ++length;
    // The text "ab" gives the counts 3, 0, 3, then a, b and the terminator. `text` must be
    // non-null and terminated.
    U32(length + 1); // maximum count
    U32(0);          // offset
    U32(length + 1); // actual count
    for (uint32_t i = 0; i <= length; ++i)
        U16(text[i]);
}

void NdrWriter::Interface(uint64_t objectId, const IID& iid) {
    U64(objectId);
    Guid(iid);
}

HRESULT NdrWriter::Variant(const VARIANT& v) {
    int scalar = ScalarSize(v.vt);
    if (scalar < 0 && v.vt != VT_BSTR && v.vt != kOctetArray)
        return DISP_E_BADVARTYPE;
    // The header: vt, three reserved words, then the arm chosen by vt.
    U16(v.vt);
    U16(v.wReserved1);
    U16(v.wReserved2);
    U16(v.wReserved3);
    // Each size goes through one unsigned member of the union, so a VT_R4 travels as its bits in
    // ulVal and a VT_BOOL as its bits in uiVal.
    switch (scalar) {
    case 1:
        U8(v.bVal);
        return S_OK;
    case 2:
        U16(v.uiVal);
        return S_OK;
    case 4:
        U32(v.ulVal);
        return S_OK;
    case 8:
        U64(v.ullVal);
        return S_OK;
    case 0:
        return S_OK;
    default:
        break;
    }
    if (v.vt == VT_BSTR) {
        // A null BSTR and an empty one both travel: the pointer tells them apart.
        Pointer(v.bstrVal != nullptr);
        if (v.bstrVal) {
            // The length comes from the BSTR itself, so embedded zeros survive and, unlike in
            // WideString, no terminator is sent. The reader demands that the two counts be equal.
            uint32_t length = SysStringLen(v.bstrVal);
            U32(length); // maximum count
            U32(length); // length
            for (uint32_t i = 0; i < length; ++i)
                U16(v.bstrVal[i]);
        }
        return S_OK;
    }
    // VT_ARRAY | VT_UI1: the one-dimensional octet array, lower bound and bytes.
    Pointer(v.parray != nullptr);
    if (v.parray) {
        int32_t lower = 0;
        SafeArrayGetLBound(v.parray, 1, &lower);
        uint32_t count = SafeArrayElementCount(v.parray);
        void* data = nullptr;
        I32(lower);
        U32(count);
        if (count && SUCCEEDED(SafeArrayAccessData(v.parray, &data))) {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            bytes_.insert(bytes_.end(), bytes, bytes + count);
            SafeArrayUnaccessData(v.parray);
        } else if (count) {
            // The count is already written, so the body must still hold that many bytes; zeros
            // fill the place of data that could not be accessed.
            bytes_.insert(bytes_.end(), count, 0);
        }
    }
    return S_OK;
}

bool NdrReader::Take(size_t n, const uint8_t*& p) {
    if (!Ok())
        return false;
    // pos_ never exceeds size_, so this subtraction cannot wrap, whereas pos_ + n could.
    if (n > size_ - pos_) {
        Fail(RPC_X_BAD_STUB_DATA);
        return false;
    }
    p = data_ + pos_;
    pos_ += n;
    return true;
}

void NdrReader::Align(size_t n) {
    // At position 5 with n 4 this gives 3; at 8 the outer remainder turns 4 into 0. The skipped
    // bytes are not examined.
    size_t padding = (n - pos_ % n) % n;
    const uint8_t* p;
    Take(padding, p);
}

uint8_t NdrReader::U8() {
    const uint8_t* p;
    return Take(1, p) ? p[0] : 0;
}

uint16_t NdrReader::U16() {
    Align(2);
    const uint8_t* p;
    return Take(2, p) ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t NdrReader::U32() {
    Align(4);
    const uint8_t* p;
    if (!Take(4, p))
        return 0;
    // The casts come before the shifts because a byte promotes to int, where 0x80 or more shifted
    // by 24 would not fit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t NdrReader::U64() {
    Align(8);
    const uint8_t* p;
    if (!Take(8, p))
        return 0;
    uint64_t v = 0;
    // Starts at the last byte, the most significant, so each shift makes room for the next lower
    // one.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

float NdrReader::F32() {
    uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double NdrReader::F64() {
    uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

GUID NdrReader::Guid() {
    GUID g{};
    g.Data1 = U32();
    g.Data2 = U16();
    g.Data3 = U16();
    for (uint8_t& b : g.Data4)
        b = U8();
    return g;
}

int32_t NdrReader::Enum16(int32_t low, int32_t high) {
    // U16 widens without a sign, so 0xFFFF compares as 65535 and not as -1.
    int32_t v = U16();
    if (Ok() && (v < low || v > high)) {
        Fail(RPC_X_ENUM_VALUE_OUT_OF_RANGE);
        return 0;
    }
    return v;
}

bool NdrReader::Pointer() {
    return U32() != 0;
}

bool NdrReader::CheckCount(uint64_t count, size_t elementSize) {
    if (!Ok())
        return false;
    // Dividing what remains avoids an overflow in count * elementSize. With 7 bytes left and
    // elements of 2, a count of 3 passes and 4 fails.
    if (elementSize && count > Remaining() / elementSize) {
        Fail(RPC_S_INVALID_BOUND);
        return false;
    }
    return true;
}

void NdrReader::Conformance(uint32_t expected) {
    uint32_t conformance = U32();
    if (Ok() && conformance != expected)
        Fail(RPC_X_BAD_STUB_DATA);
}

std::u16string NdrReader::WideString() {
    uint32_t maximum = U32();
    uint32_t offset = U32();
    uint32_t actual = U32();
    if (!Ok())
        return {};
    // The actual count includes the terminator, so 0 is invalid; let through, it would make actual
    // - 1 below wrap.
    if (offset != 0 || actual > maximum || actual == 0) {
        Fail(RPC_S_INVALID_BOUND);
        return {};
    }
    if (!CheckCount(actual, 2))
        return {};
    std::u16string text;
    text.reserve(actual - 1);
    for (uint32_t i = 0; i + 1 < actual; ++i) {
        char16_t c = U16();
        if (c == 0) {
            Fail(RPC_X_BAD_STUB_DATA); // a terminator before the end
            return {};
        }
        text.push_back(c);
    }
    // The loop stops one element short: for a count of 3, this reads the third.
    if (U16() != 0) {
        Fail(RPC_X_BAD_STUB_DATA); // the last element is not the terminator
        return {};
    }
    return text;
}

void NdrReader::Interface(uint64_t& objectId, IID& iid) {
    objectId = U64();
    iid = Guid();
}

void NdrReader::Variant(VARIANT* out) {
    VARTYPE vt = U16();
    uint16_t r1 = U16(), r2 = U16(), r3 = U16();
    // Without this test, the zeros of a failed read would pass as a valid VT_EMPTY.
    if (!Ok())
        return;
    int scalar = ScalarSize(vt);
    if (scalar < 0 && vt != VT_BSTR && vt != kOctetArray) {
        Fail(RPC_X_BAD_STUB_DATA);
        return;
    }
    // Built in a local so that `out` stays untouched on failure. On success a plain copy passes
    // the BSTR or array to the caller; what `out` held before is overwritten, not released.
    VARIANT v{};
    v.vt = vt;
    v.wReserved1 = r1;
    v.wReserved2 = r2;
    v.wReserved3 = r3;
    switch (scalar) {
    case 1:
        v.bVal = U8();
        break;
    case 2:
        v.uiVal = U16();
        break;
    case 4:
        v.ulVal = U32();
        break;
    case 8:
        v.ullVal = U64();
        break;
    default:
        break;
    }
    if (vt == VT_BSTR && Pointer()) {
        uint32_t maximum = U32();
        uint32_t length = U32();
        // No return is needed here: CheckCount below gives false once a failure is recorded.
        if (Ok() && length != maximum)
            Fail(RPC_S_INVALID_BOUND);
        if (!CheckCount(length, 2))
            return;
        std::u16string text(length, u'\0');
        for (uint32_t i = 0; i < length; ++i)
            text[i] = U16();
        if (!Ok())
            return;
        // A length of 0 still gives a non-null BSTR, so empty stays distinct from null.
        v.bstrVal = SysAllocStringLen(text.data(), length);
        if (!v.bstrVal) {
            Fail(E_OUTOFMEMORY);
            return;
        }
    } else if (vt == kOctetArray && Pointer()) {
        int32_t lower = I32();
        // With a lower bound of 2147483647, a count of 1 passes the test below and 2 fails; the
        // sum is taken in 64 bits.
        uint32_t count = U32();
        // The upper bound, lower + count - 1, must be a 32-bit index too.
        if (Ok() && count && int64_t(lower) + count - 1 > INT32_MAX)
            Fail(RPC_S_INVALID_BOUND);
        if (!CheckCount(count, 1))
            return;
        // A count of 0 also creates an array, so an empty one does not turn into null.
        v.parray = SafeArrayCreateVector(VT_UI1, lower, count);
        if (!v.parray) {
            Fail(E_OUTOFMEMORY);
            return;
        }
        const uint8_t* p = nullptr;
        void* data = nullptr;
        if (count && Take(count, p) && SUCCEEDED(SafeArrayAccessData(v.parray, &data))) {
            std::memcpy(data, p, count);
            SafeArrayUnaccessData(v.parray);
        }
    }
    if (!Ok()) {
        VariantClear(&v);
        return;
    }
    *out = v;
}

// A success reply is 32 bytes: the result at 0, padding from 4, the object id at 8 and the IID at
// 16. A failure reply is the 4-byte result alone.
HRESULT ReadQueryReply(const std::vector<uint8_t>& reply, const IID& iid, uint64_t& objectId) {
    objectId = 0;
    NdrReader r(reply.data(), reply.size());
    HRESULT hr = r.I32();
    uint64_t id = 0;
    IID answered{};
    if (r.Ok() && SUCCEEDED(hr))
        r.Interface(id, answered);
    // This comes before the server's result, so a failure code followed by extra bytes is reported
    // as RPC_X_BAD_STUB_DATA.
    if (FAILED(r.Finish()))
        return r.Error();
    if (FAILED(hr))
        return hr;
    if (id == 0 || answered != iid)
        return RPC_X_BAD_STUB_DATA;
    objectId = id;
    return hr;
}

} // namespace com
