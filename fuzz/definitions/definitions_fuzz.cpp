// Feeds one input both as a parameter file and as a definition file: the
// parameter lines fill the options block, then the same bytes are read as
// definition records by every look-up, list builder and decoder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"
#include "config/model/definitions/defrecords.h"
#include "host/qxkrnl/kernel.h"

namespace {

// The lambda runs once per process, so every input reuses one directory. mkdtemp rewrites the
// template in place, which is why it is a writable array; if it fails, /tmp itself is used.
std::string Workspace() {
    static std::string dir = [] {
        char pattern[] = "/tmp/qx_fuzz_defs_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The context is created on the first input and kept, so its options and both lists are reset
    // below before each parse; otherwise entries from an earlier input would remain.
    static ComContext* context = [] {
        auto* c = new ComContext;
        comContext = c;
        return c;
    }();
    std::string path = Workspace() + "/CONFLYN.DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    *context->prmOptions = PrmOptions{};
    context->cardList->Purge();
    context->protList->Purge();
    ReadParameterText(reinterpret_cast<const char*>(data), size);

    context->defFile = aifopen(path.c_str(), "rb");
    if (context->defFile == nullptr)
        return 0;
    DefinitionRecord record;
    // The first byte is the code looked up; an empty input uses 0 because data[0] does not exist
    // then.
    FindDefinitionRecord(size > 0 ? data[0] : 0, record);
    BuildCardList();
    BuildProtocolList();
    // The eight numbers are tried whatever the input's length, so an empty file is asked for
    // records it does not hold.
    for (uint16_t n = 0; n < 8; ++n) {
        ReadDefinitionRecord(n, record);
        DecodeCard(record);
        DecodeProtocol(record);
        DecodeNetworkType(record);
        EqtTypePart e = DecodeEqtType(record);
        if (e.zoneTripleCount > defoffsets::kMaxZoneTriples)
            std::abort();
        ZoneTypeRecord zone;
        ReadDefinitionRecord(n, zone.bytes);
        ZoneTypeFields z = DecodeZoneType(zone);
        // A prefix of exactly kPrefixSize characters passes; only a longer one aborts.
        if (std::char_traits<char>::length(z.prefix) > defoffsets::kPrefixSize)
            std::abort();
        FindProtocolRecordByCode(record, 210);
        FindProtocolRecord(record, "JBUS");
        FindNetworkTypeRecord(record, "RS232");
    }
    aifclose(context->defFile);
    context->defFile = nullptr;
    return 0;
}
