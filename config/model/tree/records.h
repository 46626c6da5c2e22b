#pragma once
// The 80-byte records of the definition file, kept in the elements and in the
// context as byte copies. Fields are read and written little-endian at their
// offsets, never by casting the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t kDefinitionRecordSize = 80;
// The context's protocol buffer: 84 bytes, of which the file fills 80.
constexpr size_t kProtRecordBufferSize = 84;

// Offsets of the head shared by card, protocol, network-type and
// equipment-type records.
constexpr size_t kDefClassOffset = 0;
constexpr size_t kDefNameOffset = 2;
constexpr size_t kDefNameSize = 22; // up to the code word
constexpr size_t kDefCodeOffset = 24;
// Protocol records: the three key words.
constexpr size_t kProtKeyWordsOffset = 20;

struct DefinitionRecord {
    uint8_t bytes[kDefinitionRecordSize] = {};

    uint16_t Word(size_t offset) const {
        if (offset + 2 > kDefinitionRecordSize)
            return 0;
        return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    }
    void SetWord(size_t offset, uint16_t value) {
        if (offset + 2 > kDefinitionRecordSize)
            return;
        bytes[offset] = static_cast<uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    // The record's name, zero-terminated within its field (cut at the field).
    void Name(char (&out)[kDefNameSize + 1]) const {
        size_t n = 0;
        while (n < kDefNameSize && bytes[kDefNameOffset + n] != 0)
            ++n;
        std::memcpy(out, bytes + kDefNameOffset, n);
        out[n] = '\0';
    }
    void SetName(const char* name) {
        std::memset(bytes + kDefNameOffset, 0, kDefNameSize);
        size_t n = name ? strnlen(name, kDefNameSize - 1) : 0;
        std::memcpy(bytes + kDefNameOffset, name, n);
    }
    uint16_t Code() const { return Word(kDefCodeOffset); }
    // A protocol record's key: the OR of its three key words.
    uint16_t ProtocolKey() const {
        return static_cast<uint16_t>(Word(kProtKeyWordsOffset) | Word(kProtKeyWordsOffset + 2) |
                                     Word(kProtKeyWordsOffset + 4));
    }
};
static_assert(sizeof(DefinitionRecord) == kDefinitionRecordSize);

// A zone-type record: same size; its layout belongs to the address-zone forms.
struct ZoneTypeRecord {
    uint8_t bytes[kDefinitionRecordSize] = {};
};
static_assert(sizeof(ZoneTypeRecord) == kDefinitionRecordSize);

// A frame's copy of its zone type's record. A project's frames use a few
// records each, so the frames of one record share one copy of its bytes,
// kept for the process (every record a frame was given, each once). It reads
// as the record it was given, all zeros until then.
class SharedZoneTypeRecord {
public:
    SharedZoneTypeRecord() : record_(&Zero()) {}
    SharedZoneTypeRecord& operator=(const ZoneTypeRecord& record) {
        record_ = &Shared(record);
        return *this;
    }
    const ZoneTypeRecord& Get() const { return *record_; }
    operator const ZoneTypeRecord&() const { return *record_; }
    const uint8_t* Bytes() const { return record_->bytes; }
    // Gives the frame the record with byte `offset` set to `value`.
    void SetByte(size_t offset, uint8_t value) {
        ZoneTypeRecord changed = *record_;
        changed.bytes[offset] = value;
        *this = changed;
    }

private:
    static const ZoneTypeRecord& Zero();
    static const ZoneTypeRecord& Shared(const ZoneTypeRecord& record);
    const ZoneTypeRecord* record_;
};
