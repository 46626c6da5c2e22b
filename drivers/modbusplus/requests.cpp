// Read and write requests.
#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"

namespace mbp {

using namespace mx32;

void cmd_lecture() {
    if (!TakeCurrent(true)) {
        return;
    }
    uint16_t despag = GetU16(g.frame + trame::kDespag);
    Trace(kDebug, -1, "cmd_lecture - bloquant : %d - adresse : %u (0x%X)",
          B16(g.bloc, bloc::kBlocking), despag, despag);
    if (DiagnosticRead()) {
        return;
    }
    Fail(kDetailNoPath);
}

void cmd_ecriture() {
    if (!TakeCurrent(true)) {
        return;
    }
    uint16_t despag = GetU16(g.frame + trame::kDespag);
    Trace(kInfo, -1, "cmd_ecriture - apres appli_init - Eqt: %d - bloq : %d - despag : %u (0x%X)",
          EqtNumber(g.eqtOffset), B16(g.bloc, bloc::kBlocking), despag, despag);
    if (DiagnosticWrite()) {
        return;
    }
    Fail(kDetailNoPath);
}

} // namespace mbp
