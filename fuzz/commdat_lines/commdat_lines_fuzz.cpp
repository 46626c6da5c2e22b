// Feeds each line of the input through the COMM.DAT line readers and the
// sub-field walks, as the loader would.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/commdat_codec/commdat_frame.h"
#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "config/model/commdat_codec/commdat_trace.h"
#include "config/model/context/context.h"

// Splits the input at newlines and runs each line through the reader that fits its class: board,
// network, equipment or frame. Parsed networks, equipment and frames are then formatted back into
// text, and the trace, field and number helpers run on every line whatever its class. Checks on
// lengths, terminators and ranges call abort, which the fuzzer reports as a crash. The input's
// total size picks the protocol and layout, so all lines of one input share them. A single
// context, created on the first call, stays installed in the global comContext for later runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ComContext* context = [] {
        auto* c = new ComContext;
        comContext = c;
        return c;
    }();
    (void)context;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // The comparison includes the end, so empty input, or input ending in a newline, still yields
    // one empty line.
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        std::string line =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (ClassifyLine(line.c_str()) == LineKind::Board) {
            Eenv env;
            ParseBoardLine(line.c_str(), env);
            // The rules checked after a parse: a name length of at most 21 and a zero in
            // comment[80].
            if (env.envName.length > 21 || env.comment[80] != '\0')
                std::abort();
        }
        if (ClassifyLine(line.c_str()) == LineKind::Network) {
            Eres net;
            ReadNetworkFlags(line.c_str(), net);
            ReadNetworkIdentity(line.c_str(), net);
            ReadNetworkProtName(line.c_str(), net);
            ReadNetworkSerial(line.c_str(), net);
            ParseNetworkLine(line.c_str(), net);
            char out[8192];
            FormatNetworkLine(net, 0, out, sizeof(out));
            if (net.textParam[260] != '\0' || net.netName.length > 8)
                std::abort();
        }
        if (ClassifyLine(line.c_str()) == LineKind::Eqt) {
            // Every layout of the equipment columns, chosen by the network.
            static const uint16_t kProtocols[] = {0,   10,  11,  16,  26,  214, 215, 220,
                                                  226, 258, 263, 278, 279, 284, 285, 286,
                                                  292, 293, 296, 300, 302, 309};
            Eres net;
            // The table has 22 entries, so an input of 24 bytes takes index 2, protocol 11.
            net.protocol = kProtocols[size % (sizeof(kProtocols) / sizeof(kProtocols[0]))];
            Eeqt eqt;
            ReadEqtLevelFlag(line.c_str(), eqt);
            ReadEqtColumns(line.c_str(), eqt);
            ParseEqtLine(line.c_str(), static_cast<uint16_t>(size % 8), net, eqt);
            if (eqt.nbRedPaths < 0 || eqt.nbRedPaths > 5)
                std::abort();
            char out[8192];
            FormatEqtLine(0, 7, net, eqt, out, sizeof(out));
            TraceFormOfLine(out, net.protocol);
        }
        if (ClassifyLine(line.c_str()) == LineKind::Frame) {
            static const uint16_t kProtocols[] = {0,   5,   10,  16,  211, 219, 220,
                                                  275, 283, 284, 287, 306, 13};
            Eres net;
            net.protocol = kProtocols[size % (sizeof(kProtocols) / sizeof(kProtocols[0]))];
            Etrame frame;
            Elien lien;
            Emem mem;
            // FormatFrameLine below is given the frame without lien or mem, so these pointers are
            // its link to them; all three are locals that live until the end of the block.
            frame.lienPtr = &lien;
            frame.memPtr = &mem;
            int32_t eqtNumber = 0;
            char name[21];
            int32_t events = 0;
            ReadFrameHead(line.c_str(), frame, eqtNumber);
            ReadFrameLinkName(line.c_str(), name);
            ReadFrameColumns(line.c_str(), frame, lien, mem);
            FrameLayoutContext layout{static_cast<uint16_t>(size % 4), &events};
            ParseFrameLine(line.c_str(), net, layout, frame, lien, mem);
            // The last byte alone proves nothing, because the array starts uninitialised and a
            // shorter name may end before it.
            if (name[20] != '\0' && std::char_traits<char>::length(name) > 20)
                std::abort();
            Eeqt eqt;
            char out[8192];
            FormatFrameLine(0, net, eqt, frame, out, sizeof(out));
        }
        TraceFormOfLine(line.c_str(), 300);
        const char* next = line.c_str();
        // FieldCopy moves next forward; the walk ends at null or after 16 fields. The 8-byte
        // buffer makes longer fields meet the size limit.
        for (int k = 0; k < 16 && next != nullptr; ++k) {
            char text[8];
            FieldInt(next);
            FieldCopy(next, text, sizeof(text), &next);
        }
        std::string number = line.substr(0, 12);
        // Works on a writable copy of at most 12 characters, and AppendName then reads whatever
        // this call left in it.
        ParseNumber(number.data(), 1 + static_cast<int>(size % 2));
        char name[36];
        AppendName(line.c_str(), number.c_str(), name);
        FormatNumberName(line.c_str(), static_cast<uint32_t>(size), 16, 0xFFFFFFFFu, name, 35);
        // Needed because npos + 1 wraps to 0, which would start the input over without end.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return 0;
}
