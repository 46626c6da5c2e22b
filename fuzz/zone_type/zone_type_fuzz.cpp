// One input as a zone-type record of the definition file: its first 80 bytes
// are the record, the bytes after them the frame's side (kind, access, edit
// mode, protocol path, item count, start text). The default zone form loads
// the record for the frame, shows it, checks the count and sizes the zone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "config/editor/zone/fbase_adr.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"

namespace {

// Builds a three-record definition file around the input in a per-process temporary directory,
// opens it through the global context, and fills the first frame and zone forms from the bytes
// after the record. The zone form's steps then run in order, each deciding whether the next may,
// and an accepted zone is held to its bounds by aborting. The context, network and equipment are
// made once and kept between inputs, so the end of a run empties the list, clears the links and
// closes the file.
std::string Workspace() {
    static std::string dir = [] {
        char pattern[] = "/tmp/qx_fuzz_zone_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Stores the low byte first: the value 0x0102 becomes 02 01. Both offset and offset + 1 must lie
// inside the record.
void Word(uint8_t* record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Reads past the end as 0, so a short input still gives every field of the frame's side a value.
uint8_t At(const uint8_t* data, size_t size, size_t i) {
    return i < size ? data[i] : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ComContext* context = [] {
        journal::testing::SetCounting(true);
        auto* c = new ComContext;
        comContext = c;
        return c;
    }();
    static Eres net;
    static Eeqt eqt;
    journal::testing::Clear();

    // Record 0: the count; 1: an equipment type whose every kind designates
    // record 2; 2: the input's record.
    uint8_t file[3 * kDefinitionRecordSize] = {};
    Word(file, 0, 2);
    uint8_t* eqtType = file + kDefinitionRecordSize;
    Word(eqtType, defoffsets::kZoneTripleCount, 5);
    // Each triple takes 6 bytes (kind, record number, 1), so kind 3 starts 18 bytes after
    // kZoneTriples.
    for (uint16_t kind = 0; kind < 5; ++kind) {
        const size_t at = defoffsets::kZoneTriples + 6u * kind;
        Word(eqtType, at, kind);
        Word(eqtType, at + 2, 2);
        Word(eqtType, at + 4, 1);
    }
    // An input shorter than a record leaves the rest of record 2 zero, as the array was
    // initialised.
    std::memcpy(file + 2 * kDefinitionRecordSize, data,
                size < kDefinitionRecordSize ? size : kDefinitionRecordSize);
    const std::string path = Workspace() + "/CONFLYN.DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(file, 1, sizeof file, out);
    std::fclose(out);
    context->defFile = aifopen(path.c_str(), "rb");
    if (context->defFile == nullptr)
        return 0;
    for (uint16_t& limit : context->prmOptions->frameSizeLimit)
        limit = 0x7FFF;

    // The frame's side.
    const size_t side = kDefinitionRecordSize;
    const uint8_t flags = At(data, size, side + 1);
    static const uint16_t kPaths[][2] = {{210, 5}, {211, 9}, {26, 1}, {224, 2}};
    // Two bits remain after the shift, so the index stays within the four rows: flags 0x80 picks
    // {26, 1}.
    const auto& path2 = kPaths[flags >> 6];
    net.protocol = path2[0];
    std::memcpy(eqt.eqtDefRecord.bytes, eqtType, kDefinitionRecordSize);
    eqt.eqtType = path2[1];
    eqt.niv1_1 = flags & 0x20 ? 2 : 0;
    context->cfgcom->curNet = &net;
    context->cfgcom->curEqt = &eqt;
    FBASE_TRAME& frame = *context->trameForms[0];
    FBASE_ADR& zone = *context->adrForms[0];
    frame.record = {};
    frame.zoneTypeRecord = &context->curZoneTypeRecord;
    // Gives 0 to 5, while the equipment type lists kinds 0 to 4, so kind 5 exercises a kind
    // without a triple.
    frame.record.idtype = At(data, size, side) % 6;
    frame.record.lec = flags & 1;
    frame.record.ecr = (flags >> 1) & 1;
    frame.zoneEdited = (flags >> 3) & 1;
    // Assembled low byte first and signed: four FF bytes give a count of -1.
    int32_t count = 0;
    for (size_t i = 0; i < 4; ++i)
        count |= static_cast<int32_t>(At(data, size, side + 2 + i)) << (8 * i);
    frame.record.nbinfo = count;
    for (size_t i = 0; i < 12 && side + 6 + i < size; ++i)
        frame.record.adrdeb[i] = static_cast<char>(data[side + 6 + i]);

    zone.record = &frame.record;
    zone.frameForm = &frame;
    zone.editMode = (flags >> 2) & 1;
    context->interactive = 0;
    if (zone.LoadZoneTypes() == 0) {
        zone.FillZoneList();
        zone.ShowRanges();
        // Puts the input's count back, so that CheckCount judges it whatever the earlier steps
        // left in the record.
        frame.record.nbinfo = count;
        if (zone.CheckCount() == 1 && zone.ComputeZone() == 1) {
            // An accepted zone lies inside its zone type.
            if (zone.start < zone.zone.firstAddress ||
                static_cast<uint64_t>(zone.start) + zone.paddedAddresses - 1 > 0xFFFFFFFEull)
                std::abort();
            // The item count of an accepted zone must fit in 16 bits.
            if (zone.requestedItems > 65535)
                std::abort();
        }
    }
    // The forms outlive this input, so nothing of its zone types may stay behind. The early
    // returns above come before these links are set.
    context->zoneTypeList->Purge();
    zone.currentZoneType = nullptr;
    zone.record = nullptr;
    zone.frameForm = nullptr;
    context->cfgcom->curNet = nullptr;
    context->cfgcom->curEqt = nullptr;
    aifclose(context->defFile);
    context->defFile = nullptr;
    return 0;
}
