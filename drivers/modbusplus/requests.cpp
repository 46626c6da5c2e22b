// Read and write requests: the Modbus messages of a request and the checks of their
// answers.
#include <cstring>

#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"

namespace mbp {

using namespace mx32;

namespace {

// The most registers whose answer (3 bytes, then 2 a register) fits the buffer.
constexpr int kMaxRegisters = 125;

const uint8_t* ActiveRoute() {
    return g.eqt + (ReliefActive(g.eqt) ? eqt::kReliefRoute : eqt::kRoute);
}

uint8_t Station() {
    return ActiveRoute()[0];
}

// The last non-zero byte of the active route: the station byte of its answers.
uint8_t AnsweringStation() {
    const uint8_t* route = ActiveRoute();
    uint8_t last = 0;
    for (size_t i = 0; i < eqt::kRouteLength; ++i) {
        if (route[i] != 0) {
            last = route[i];
        }
    }
    return last;
}

uint16_t Address() {
    return static_cast<uint16_t>(GetU16(g.frame + trame::kDespag) + B16(g.bloc, bloc::kOffset));
}

void PutBig(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

uint16_t GetBig(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

bool IsWrite() {
    return B16(g.bloc, bloc::kCommand) == 7;
}

// Ends a request whose message or answer would not fit the buffers.
void RefuseTooLarge() {
    Trace(kError, -1, "cmd_lecture - request too large count=%u", B16(g.bloc, bloc::kCount));
    EndWith(35);
}

} // namespace

int BuildMessage() {
    uint16_t count = B16(g.bloc, bloc::kCount);
    g.message[0] = Station();
    if (IsWrite()) {
        g.message[1] = 6;
        PutBig(g.message + 2, Address());
        PutBig(g.message + 4, GetU16(g.values));
        g.messageLength = 6;
        return 0;
    }
    if (count == 0 || count > kMaxRegisters) {
        return 35;
    }
    g.message[1] = 3;
    PutBig(g.message + 2, Address());
    PutBig(g.message + 4, count);
    g.messageLength = 6;
    return 0;
}

int CheckAnswer(const uint8_t* answer) {
    if (answer[0] != AnsweringStation()) {
        return 38;
    }
    if (answer[1] & 0x80) {
        return 0x1000 + answer[2];
    }
    if (IsWrite()) {
        if (answer[1] != 6) {
            return 37;
        }
        if (GetBig(answer + 2) != Address()) {
            return 36;
        }
        return 0;
    }
    if (answer[1] != 3) {
        return 37;
    }
    uint16_t count = B16(g.bloc, bloc::kCount);
    if (count > kMaxRegisters || answer[2] != 2 * count) {
        return 35;
    }
    return 0;
}

int StoreReadValues(const uint8_t* answer) {
    std::memset(g.values, 0, sizeof g.values);
    uint16_t count = B16(g.bloc, bloc::kCount);
    for (uint16_t i = 0; i < count && i < kMaxRegisters; ++i) {
        PutU16(g.values + 2 * i, GetBig(answer + 3 + 2 * i));
    }
    // In the keep-alive loop the values go with the block of the call in progress.
    bloc_appli* block = g.maintien ? g.managerBloc : g.bloc;
    return MxPutFrameData(block, g.values, g.frameOffset, B16(g.bloc, bloc::kOffsetWord));
}

void cmd_lecture() {
    if (!TakeCurrent(true)) {
        return;
    }
    CountUsage();
    uint16_t despag = GetU16(g.frame + trame::kDespag);
    Trace(kDebug, -1, "cmd_lecture - bloquant : %d - adresse : %u (0x%X)",
          B16(g.bloc, bloc::kBlocking), despag, despag);
    if (DiagnosticRead()) {
        return;
    }
    ++g.cpt_globaux[1];
    if (uint16_t* c = EqtCounters(g.eqtOffset)) {
        ++c[1];
    }
    if (GetPath() == -1) {
        return;
    }
    if (EqtFlags(g.eqt) & 1) {
        if (B16(g.bloc, bloc::kBlocking) == 1) {
            Fail(kDetailBusy);
        } else {
            gest_fin_traitement();
        }
        return;
    }
    if (BuildMessage() != 0) {
        RefuseTooLarge();
        return;
    }
    SendRequest(true);
}

void cmd_ecriture() {
    if (!TakeCurrent(true)) {
        return;
    }
    CountUsage();
    uint16_t despag = GetU16(g.frame + trame::kDespag);
    Trace(kInfo, -1, "cmd_ecriture - apres appli_init - Eqt: %d - bloq : %d - despag : %u (0x%X)",
          EqtNumber(g.eqtOffset), B16(g.bloc, bloc::kBlocking), despag, despag);
    if (DiagnosticWrite()) {
        return;
    }
    if (GetPath() == -1) {
        return;
    }
    if (EqtFlags(g.eqt) & 1) {
        Fail(kDetailBusy);
        return;
    }
    ++g.cpt_globaux[2];
    std::memset(g.values, 0, sizeof g.values);
    int got = MxGetRequestData(g.bloc, g.values);
    if (got != 1) {
        Fail(static_cast<int16_t>(got));
        return;
    }
    BuildMessage();
    SendRequest(false);
}

} // namespace mbp
