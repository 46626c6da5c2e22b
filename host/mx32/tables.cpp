// Builders of the manager's tables in its address space, for tests and tools.
#include <cstdio>
#include <cstdlib>

#include "host/mx32/testing.h"

namespace mx32::testing {

namespace {

// Lays out one network's tables as raw bytes in the manager's address space and links their
// records as they are added. Tables keeps the 32-bit start addresses and the counts, hands out
// 16-bit offsets within a window, and turns an offset back into a Record by joining it to its
// table's window. Record checks bounds when it is built and when a field is reached, and a breach
// ends the process with a line on stderr. Equipment has to be added before its frames, because
// AddFrame writes into the equipment record it is given.
[[noreturn]] void Fail(const char* what, uint32_t address, size_t field) {
    std::fprintf(stderr, "mx32 testing: %s at 0x%08X field %zu\n", what, address, field);
    std::abort();
}
} // namespace

Record::Record(uint32_t address, uint32_t size) : address_(address), size_(size) {
    if (MxAddressToPointer(address, size) == nullptr) {
        Fail("record outside the address space", address, 0);
    }
}

uint8_t* Record::At(size_t field, size_t width) const {
    // The end of the field is what counts: in a 20-byte record a 4-byte field at 16 passes, since
    // 20 > 20 is false, and one at 17 aborts.
    if (field + width > size_) {
        Fail("field outside the record", address_, field);
    }
    return MxAddressToPointer(address_, size_) + field;
}

uint8_t Record::U8(size_t field) const {
    return *At(field, 1);
}
uint16_t Record::U16(size_t field) const {
    return GetU16(At(field, 2));
}
uint32_t Record::U32(size_t field) const {
    return GetU32(At(field, 4));
}
Record& Record::SetU8(size_t field, uint8_t value) {
    *At(field, 1) = value;
    return *this;
}
Record& Record::SetU16(size_t field, uint16_t value) {
    PutU16(At(field, 2), value);
    return *this;
}
Record& Record::SetU32(size_t field, uint32_t value) {
    PutU32(At(field, 4), value);
    return *this;
}
Record& Record::SetBytes(size_t field, const std::vector<uint8_t>& bytes) {
    // The whole run is checked once, so a vector that is too long aborts before any byte is
    // written.
    uint8_t* p = At(field, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        p[i] = bytes[i];
    }
    return *this;
}

Tables::Tables(uint16_t eqtCapacity, uint16_t frameCapacity, uint16_t defCapacity)
    : eqtCapacity_(eqtCapacity), frameCapacity_(frameCapacity), defCapacity_(defCapacity) {
    // A capacity too large for one window shows up here as address 0, which the check below turns
    // into an abort.
    network_ = AllocateTable(res::kSize, kTableStart);
    defRecord_ = AllocateTable(defrec::kSize, kTableStart);
    eqtTable_ = AllocateTable(eqt::kSize * eqtCapacity, kTableStart);
    frameTable_ = AllocateTable(trame::kSize * frameCapacity, kTableStart);
    defTable_ = AllocateTable(deftrame::kSize * defCapacity, kTableStart);
    if (network_ == 0 || defRecord_ == 0 || eqtTable_ == 0 || frameTable_ == 0 || defTable_ == 0) {
        Fail("tables do not fit", 0, 0);
    }
    // These fields hold full 32-bit addresses, unlike the 16-bit links between records, so the
    // window can be recovered from them.
    Network().SetU32(res::kEqtTable, eqtTable_).SetU32(res::kFrameTable, frameTable_);
    DefRecord().SetU32(defrec::kSegment, defTable_);
    SetFrameTables(frameTable_, defTable_);
}

uint16_t Tables::AddEqt(uint16_t anoap, std::vector<uint8_t> route, int16_t pathMode) {
    if (eqtCount_ >= eqtCapacity_) {
        Fail("equipment table full", eqtTable_, eqtCount_);
    }
    // The count doubles as the index of the next free record: the first one lands at the table's
    // start, and the network's count is written after the increment.
    uint32_t address = eqtTable_ + eqt::kSize * eqtCount_++;
    Network().SetU16(res::kEqtCount, eqtCount_);
    // Pads a short route with zeros and cuts a long one, so the write below covers exactly the
    // route field.
    route.resize(eqt::kRouteLength, 0);
    Record r(address, eqt::kSize);
    r.SetU16(eqt::kAnoap, anoap)
        .SetU16(eqt::kTimeout, 2)
        .SetBytes(eqt::kRoute, route)
        .SetU16(eqt::kPathMode, static_cast<uint16_t>(pathMode));
    return static_cast<uint16_t>(address);
}

uint16_t Tables::AddDef(uint8_t dataKind, uint16_t wordCount, uint32_t extraDescriptor) {
    if (defCount_ >= defCapacity_) {
        Fail("definition table full", defTable_, defCount_);
    }
    uint32_t address = defTable_ + deftrame::kSize * defCount_++;
    // The data kind goes into bits 4 to 7, so kind 2 gives 0x20. The extra bits are ORed in
    // unmasked and would alter the kind if they overlapped it.
    Record(address, deftrame::kSize)
        .SetU16(deftrame::kWordCount, wordCount)
        .SetU32(deftrame::kDescriptor,
                (static_cast<uint32_t>(dataKind & 0x0F) << 4) | extraDescriptor);
    return static_cast<uint16_t>(address);
}

uint16_t Tables::AddFrame(uint16_t eqtOffset, uint8_t kind, uint16_t despag, uint16_t def) {
    if (frameCount_ >= frameCapacity_) {
        Fail("frame table full", frameTable_, frameCount_);
    }
    uint32_t address = frameTable_ + trame::kSize * frameCount_++;
    uint16_t offset = static_cast<uint16_t>(address);
    Network().SetU16(res::kFrameCount, frameCount_);
    Frame(offset)
        .SetU16(trame::kDespag, despag)
        .SetU8(trame::kKind, kind)
        .SetU16(trame::kDef, def)
        .SetU16(trame::kEqt, eqtOffset);
    // The end of the equipment's chain.
    Record e = Eqt(eqtOffset);
    // Offset 0 can stand for an empty chain because the tables start at 0x100 in their windows.
    if (e.U16(eqt::kFirstFrame) == 0) {
        e.SetU16(eqt::kFirstFrame, offset);
    } else {
        Record f = Frame(e.U16(eqt::kFirstFrame));
        // The flag, not the link's value, tells whether a next frame exists, so both are written
        // when a frame is appended.
        while (f.U32(trame::kLinks) & trame::kHasNextOfEqt) {
            f = Frame(static_cast<uint16_t>(f.U32(trame::kNextOfEqt)));
        }
        // ORing keeps the network-chain flag that this frame may already carry in the same word.
        f.SetU32(trame::kLinks, f.U32(trame::kLinks) | trame::kHasNextOfEqt);
        f.SetU32(trame::kNextOfEqt, offset);
    }
    // The end of the network's chain.
    if (lastNetworkFrame_ == 0) {
        Network().SetU16(res::kFirstFrame, offset);
    } else {
        // Remembering the last frame spares a walk here. This chain runs through the frames of all
        // equipment in the order they were added.
        Record f = Frame(lastNetworkFrame_);
        f.SetU32(trame::kLinks, f.U32(trame::kLinks) | trame::kHasNextOfNetwork);
        f.SetU32(trame::kNextOfNetwork, offset);
    }
    lastNetworkFrame_ = offset;
    return offset;
}

Record Tables::Network() const {
    return Record(network_, res::kSize);
}
Record Tables::DefRecord() const {
    return Record(defRecord_, defrec::kSize);
}
Record Tables::Eqt(uint16_t offset) const {
    // The table's upper 16 bits supply the window: a table at 0x20030100 and offset 0x0140 give
    // 0x20030140.
    return Record((eqtTable_ & 0xFFFF0000u) | offset, eqt::kSize);
}
Record Tables::Frame(uint16_t offset) const {
    return Record((frameTable_ & 0xFFFF0000u) | offset, trame::kSize);
}
Record Tables::Def(uint16_t offset) const {
    return Record((defTable_ & 0xFFFF0000u) | offset, deftrame::kSize);
}
// Numbers count from 0 and are not checked against the records added so far.
uint16_t Tables::EqtOffset(int number) const {
    return static_cast<uint16_t>(eqtTable_ + eqt::kSize * number);
}

bloc_appli Tables::Block(uint16_t command, uint16_t eqtOffset, uint16_t frame) const {
    // Starts from zeroed bytes, so fields not set below read as 0.
    bloc_appli b{};
    PutU16(b.bytes + bloc::kCommand, command);
    PutU32(b.bytes + bloc::kNetwork, network_);
    PutU32(b.bytes + bloc::kDefRecord, defRecord_);
    PutU16(b.bytes + bloc::kEqt, eqtOffset);
    PutU16(b.bytes + bloc::kFrame, frame);
    return b;
}

} // namespace mx32::testing
