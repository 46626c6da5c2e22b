// Paths, exchanges and the keep-alive loop.
#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"

namespace mbp {

using namespace mx32;

void Boucle_maintien() {
    Trace(kDebug, -1, "cmd_fin_dispo - Fin boucle Maintien, idx=%d", kContexts);
    g.cpt_globaux[3] = 0;
    EndWith(kStatusNoExchange);
}

void init_eqt() {
    EndWith(0);
}

void arret_eqt() {
    EndWith(0);
}

void rq_tst_dispo() {
    EndWith(0);
}

void rq_raz_dispo() {
    EndWith(0);
}

} // namespace mbp
