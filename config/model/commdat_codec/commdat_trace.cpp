// Trace form of COMM.DAT lines.
#include "config/model/commdat_codec/commdat_trace.h"

#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/commdat_codec/commdat_mask.h"
#include "host/zeqxc/zeqxc.h"

std::string TraceFormOfLine(const char* line, uint16_t eqtProtocol) {
    if (line == nullptr)
        return "";
    std::string text = line;
    LineKind kind = ClassifyLine(line);
    if (kind == LineKind::Network && AdGetU(line, 4) == 302)
        MaskNetworkPassword(text);
    if (kind == LineKind::Eqt && eqtProtocol == 300)
        MaskEqtPassword(text);
    return text;
}
