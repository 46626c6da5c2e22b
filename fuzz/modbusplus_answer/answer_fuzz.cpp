// Input, as text: "<command> <data type> <sub> <offset> <count> <blocking>:" then the
// station's answer as hexadecimal bytes. The request is sent through pe_protoc to a
// station that gives that answer; ticks then receive a parked answer and hand the
// events of a bloc answer (sub 20) over to the manager.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/mx32/testing.h"
#include "host/netlib/testing.h"
#include "platform/base/format.h"

extern "C" void pe_protoc(bloc_appli* block);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon > 64) {
        return 0;
    }
    unsigned command = 0, type = 0, sub = 0, offset = 0, count = 0, blocking = 0;
    if (std::sscanf(text.substr(0, colon).c_str(), "%u %u %u %u %u %u", &command, &type, &sub,
                    &offset, &count, &blocking) != 6) {
        return 0;
    }
    std::vector<uint8_t> answer;
    int high = -1;
    for (size_t i = colon + 1; i < text.size() && answer.size() < 300; ++i) {
        int v = plat::HexDigitValue(text[i]);
        if (v < 0) {
            continue;
        }
        if (high < 0) {
            high = v;
        } else {
            answer.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }

    mx32::testing::Harness harness;
    netlib::testing::Reset();
    mx32::testing::Tables tables;
    uint16_t e = tables.AddEqt(1, {5, 0, 0, 0, 0}, 1);
    uint16_t f = tables.AddFrame(e, 0, 100, tables.AddDef(2, 10));
    // Frames that events can land in: words, bits and double words of the first class.
    tables.AddFrame(e, 2, 100, tables.AddDef(2, 10));
    tables.AddFrame(e, 2, 0, tables.AddDef(0, 8));
    tables.AddFrame(e, 2, 300, tables.AddDef(3, 8));
    netlib::testing::StationScript script;
    script.answer = answer;
    netlib::testing::ScriptStation(0, "DM.5.0.0.0.0", script);
    mx32::testing::SetRequestData(std::vector<uint8_t>(256, 0x5A));
    mx32::testing::SetFrameData(f, 0, std::vector<uint8_t>(256, 0xA5));

    bloc_appli start = tables.Block(1);
    pe_protoc(&start);
    bloc_appli eqtStart = tables.Block(4, e);
    pe_protoc(&eqtStart);
    // Bloc reading started, so that a sub-20 read is sent.
    tables.Eqt(e).SetU16(mx32::eqt::kFlags, 0x40);
    bloc_appli b = tables.Block(command == 7 ? 7 : 6, e, f);
    mx32::PutU16(b.bytes + mx32::bloc::kDataType, static_cast<uint16_t>(type % 6));
    mx32::PutU16(b.bytes + mx32::bloc::kSub, static_cast<uint16_t>(sub));
    mx32::PutU16(b.bytes + mx32::bloc::kOffset, static_cast<uint16_t>(offset));
    mx32::PutU16(b.bytes + mx32::bloc::kCount, static_cast<uint16_t>(count));
    mx32::PutU16(b.bytes + mx32::bloc::kStart, static_cast<uint16_t>(offset + 200));
    mx32::PutU16(b.bytes + mx32::bloc::kBlocking, blocking ? 1 : 0);
    pe_protoc(&b);
    // One tick receives a parked answer, the next hands its events over.
    for (int i = 0; i < 2; ++i) {
        bloc_appli tick = tables.Block(2);
        pe_protoc(&tick);
    }
    return 0;
}
