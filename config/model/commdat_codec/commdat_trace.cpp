// Trace form of COMM.DAT lines.
#include "config/model/commdat_codec/commdat_trace.h"

#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/commdat_codec/commdat_mask.h"
#include "host/zeqxc/zeqxc.h"

// Column 4 is read for a NETWORK line alone; an EQT line is judged by the caller's `eqtProtocol`,
// as its protocol belongs to its network.
bool TraceMasksLine(const char* line, LineKind kind, uint16_t eqtProtocol) {
    return line != nullptr && ((kind == LineKind::Network && AdGetU(line, 4) == 302) ||
                               (kind == LineKind::Eqt && eqtProtocol == 300));
}

std::string TraceFormOfLine(const char* line, LineKind kind, uint16_t eqtProtocol) {
    if (line == nullptr)
        return "";
    std::string text = line;
    // TraceMasksLine accepts just two kinds, so a kind other than Network is Eqt here.
    if (TraceMasksLine(line, kind, eqtProtocol))
        kind == LineKind::Network ? MaskNetworkPassword(text) : MaskEqtPassword(text);
    return text;
}

std::string TraceFormOfLine(const char* line, uint16_t eqtProtocol) {
    return line == nullptr ? "" : TraceFormOfLine(line, ClassifyLine(line), eqtProtocol);
}
