#pragma once
// The fixed-layout records exchanged with the manager host, each a byte buffer
// read and written at explicit offsets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/com/variant.h"

namespace mgrhost {

namespace bytes {
inline uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint64_t Get64(const unsigned char* p) {
    return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32;
}
inline void Put64(unsigned char* p, uint64_t v) {
    Put32(p, static_cast<uint32_t>(v));
    Put32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline double GetF64(const unsigned char* p) {
    uint64_t bits = Get64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline void PutF64(unsigned char* p, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    Put64(p, bits);
}
inline uintptr_t GetWord(const unsigned char* p) {
    return sizeof(uintptr_t) == 8 ? static_cast<uintptr_t>(Get64(p)) : Get32(p);
}
inline void PutWord(unsigned char* p, uintptr_t v) {
    if (sizeof(uintptr_t) == 8)
        Put64(p, v);
    else
        Put32(p, static_cast<uint32_t>(v));
}
} // namespace bytes

// One variable of an enumeration batch: 18 pointer-sized words. Word 0 the name,
// word AttributeNumber - 2 the chosen attribute text, word 15 the host type.
class VariableDescriptor {
public:
    static constexpr int kWords = 18;
    static constexpr int kHostTypeWord = 15;
    uintptr_t Word(int i) const { return bytes::GetWord(data_ + i * sizeof(uintptr_t)); }
    void SetWord(int i, uintptr_t v) { bytes::PutWord(data_ + i * sizeof(uintptr_t), v); }
    const char* Name() const { return reinterpret_cast<const char*>(Word(0)); }
    // The attribute of number 3 to 16 (word number - 2); null outside that range.
    const char* Attribute(int attributeNumber) const {
        if (attributeNumber < 3 || attributeNumber > 16)
            return nullptr;
        return reinterpret_cast<const char*>(Word(attributeNumber - 2));
    }
    int32_t HostType() const { return static_cast<int32_t>(Word(kHostTypeWord)); }
    void SetName(const char* name) { SetWord(0, reinterpret_cast<uintptr_t>(name)); }
    void SetAttribute(int attributeNumber, const char* text) {
        if (attributeNumber >= 3 && attributeNumber <= 16)
            SetWord(attributeNumber - 2, reinterpret_cast<uintptr_t>(text));
    }
    void SetHostType(int32_t type) {
        SetWord(kHostTypeWord, static_cast<uintptr_t>(static_cast<intptr_t>(type)));
    }

private:
    unsigned char data_[kWords * sizeof(uintptr_t)] = {};
};
static_assert(sizeof(VariableDescriptor) == 18 * sizeof(uintptr_t));

// The variable description: 8 bytes, then 16 attribute texts of 257 bytes.
class VarDescription {
public:
    static constexpr int kSize = 4120;
    static constexpr int kAttributeSize = 257;
    static constexpr size_t Offset(int n) { return 8 + static_cast<size_t>(n - 1) * 257; }
    // Attribute n (1 to 16), read with its 257-byte bound: a text that fills
    // the field without a terminator is taken whole.
    std::string Attribute(int n) const {
        if (n < 1 || n > 16)
            return std::string();
        const char* p = reinterpret_cast<const char*>(data_ + Offset(n));
        return std::string(p, strnlen(p, kAttributeSize));
    }
    void SetAttribute(int n, const std::string& text) {
        if (n < 1 || n > 16)
            return;
        size_t len = text.size() < size_t(kAttributeSize) ? text.size() : size_t(kAttributeSize);
        std::memset(data_ + Offset(n), 0, kAttributeSize);
        std::memcpy(data_ + Offset(n), text.data(), len);
    }
    unsigned char* Data() { return data_; }

private:
    unsigned char data_[kSize] = {};
};
static_assert(sizeof(VarDescription) == 4120);
static_assert(VarDescription::Offset(16) + 257 == 4120);

// The var-info record: 109 bytes, the low and high limits as doubles at 16 and 24.
class VarInfo {
public:
    static constexpr int kSize = 109;
    double Low() const { return bytes::GetF64(data_ + 16); }
    double High() const { return bytes::GetF64(data_ + 24); }
    void SetLow(double v) { bytes::PutF64(data_ + 16, v); }
    void SetHigh(double v) { bytes::PutF64(data_ + 24, v); }

private:
    unsigned char data_[kSize] = {};
};
static_assert(sizeof(VarInfo) == 109);

// A PushValue item: the name, a 32-bit state, two 32-bit zeros, the VARIANT.
class PushItem {
public:
    static constexpr size_t kNameOffset = 0;
    static constexpr size_t kStateOffset = sizeof(uintptr_t);
    static constexpr size_t kVariantOffset = 24;
    static constexpr size_t kSize = kVariantOffset + sizeof(com::VARIANT);
    const char* Name() const { return reinterpret_cast<const char*>(bytes::GetWord(data_)); }
    int32_t State() const { return static_cast<int32_t>(bytes::Get32(data_ + kStateOffset)); }
    com::VARIANT Value() const {
        com::VARIANT v;
        std::memcpy(&v, data_ + kVariantOffset, sizeof v);
        return v;
    }
    // The VARIANT is stored as it is (not copied deeply): the caller keeps it.
    void Set(const char* name, int32_t state, const com::VARIANT& value) {
        std::memset(data_, 0, sizeof data_);
        bytes::PutWord(data_, reinterpret_cast<uintptr_t>(name));
        bytes::Put32(data_ + kStateOffset, static_cast<uint32_t>(state));
        std::memcpy(data_ + kVariantOffset, &value, sizeof value);
    }

private:
    alignas(8) unsigned char data_[kSize] = {};
};
static_assert(sizeof(PushItem) == 40);
static_assert(PushItem::kStateOffset + 12 <= PushItem::kVariantOffset);

// The task-info record of four 32-bit words.
class TaskInfo {
public:
    static constexpr int kSize = 16;
    int32_t Word(int i) const { return static_cast<int32_t>(bytes::Get32(data_ + 4 * i)); }
    void SetWord(int i, int32_t v) { bytes::Put32(data_ + 4 * i, static_cast<uint32_t>(v)); }

private:
    unsigned char data_[kSize] = {};
};
static_assert(sizeof(TaskInfo) == 16);

// The value item of OnDataChange: the kind at byte 0; a number is the double at
// byte 4; a truth value the 32-bit word at byte 8 for kind 2, else at byte 4.
class DataChangeItem {
public:
    static constexpr size_t kSize = 16;
    int32_t Kind() const { return static_cast<int32_t>(bytes::Get32(data_)); }
    double Number() const { return bytes::GetF64(data_ + 4); }
    int32_t Truth() const {
        return static_cast<int32_t>(bytes::Get32(data_ + (Kind() == 2 ? 8 : 4)));
    }
    void SetNumber(int32_t kind, double v) {
        std::memset(data_, 0, sizeof data_);
        bytes::Put32(data_, static_cast<uint32_t>(kind));
        bytes::PutF64(data_ + 4, v);
    }
    void SetTruth(int32_t kind, int32_t v) {
        std::memset(data_, 0, sizeof data_);
        bytes::Put32(data_, static_cast<uint32_t>(kind));
        bytes::Put32(data_ + (kind == 2 ? 8 : 4), static_cast<uint32_t>(v));
    }

private:
    unsigned char data_[kSize] = {};
};
static_assert(sizeof(DataChangeItem) == 16);

} // namespace mgrhost
