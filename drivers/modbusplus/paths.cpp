// Paths, exchanges and the keep-alive loop: opening and sharing routed paths,
// equipment start and stop, sending and receiving, the keep-alive contexts that let
// a non-blocking request finish in later calls, outcomes by code and the
// availability test.
#include <cstring>

#include "drivers/modbusplus/driver.h"
#include "drivers/modbusplus/routines.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"

namespace mbp {

using namespace mx32;

namespace {

constexpr uint16_t kPending = 1;
constexpr uint16_t kRouteAnswered = 6; // flag bits 1-2

uint16_t Timeout(const uint8_t* e) {
    return GetU16(e + eqt::kTimeout);
}

void MarkClosed(uint8_t* e) {
    PutU16(e + eqt::kPathOpen, GetU16(e + eqt::kPathOpen) & ~1u);
    PutU16(e + eqt::kHandleLow, 0);
    PutU16(e + eqt::kHandleHigh, 0);
}

bool PathOpen(const uint8_t* e) {
    return (GetU16(e + eqt::kPathOpen) & 1) != 0;
}

// The bytes of the route before its last non-zero byte, as a base-256 number.
uint32_t RouteKey(const uint8_t* route) {
    int last = -1;
    for (int i = 0; i < static_cast<int>(eqt::kRouteLength); ++i) {
        if (route[i] != 0) {
            last = i;
        }
    }
    uint32_t key = 0;
    for (int i = 0; i < last; ++i) {
        key = key * 256 + route[i];
    }
    return key;
}

// Opens `route` on `adapter`; null when refused. A handle that does not fit the
// record's two halves is refused (and closed again), never truncated.
NCB_HANDLE Open(const uint8_t* route, int adapter) {
    // Five zeros name no station but every one: never opened.
    if (RouteEmpty(route)) {
        return nullptr;
    }
    char text[40];
    plat::FormatTo(text, sizeof text, "DM.%d.%d.%d.%d.%d", route[0], route[1], route[2], route[3],
                   route[4]);
    NCB_HANDLE h = ncb_open_path(text, adapter);
    if (reinterpret_cast<uintptr_t>(h) > 0xFFFFFFFFu) {
        ncb_close_path(h);
        return nullptr;
    }
    return h;
}

int ContextOf(uint16_t eqtOffset) {
    for (int i = 0; i < kContexts; ++i) {
        if (driverState.contexts[i].eqt == eqtOffset) {
            return i;
        }
    }
    return -1;
}

// Empties a context and clears its equipment's pending flag.
void FreeContext(int index) {
    ctxt_maintien& c = driverState.contexts[index];
    if (c.eqt < 0) {
        return;
    }
    if (uint8_t* e = EqtRecord(static_cast<uint16_t>(c.eqt))) {
        SetEqtFlags(e, EqtFlags(e) & ~kPending);
    }
    c = ctxt_maintien{};
}

void FreeContextOf(uint16_t eqtOffset) {
    int i = ContextOf(eqtOffset);
    if (i >= 0) {
        FreeContext(i);
    }
}

// Frees context `index` when it is older than its equipment's time-out x 500 ms.
void FreeIfStale(int index) {
    ctxt_maintien& c = driverState.contexts[index];
    if (c.eqt < 0) {
        return;
    }
    uint8_t* e = EqtRecord(static_cast<uint16_t>(c.eqt));
    if (e == nullptr || plat::GetTickCount() - c.tick > Timeout(e) * 500u) {
        FreeContext(index);
    }
}

// The context being served ends: the loop goes on with the next one.
void FinishContext() {
    if (driverState.maintien && driverState.loopIndex >= 0) {
        FreeContext(driverState.loopIndex);
    }
}

// Marks whether the current equipment's outcome is a card's code that the driver
// does not know.
void MarkCardOutcome(bool on) {
    int n = EqtNumber(driverState.eqtOffset);
    if (n >= 0 && n < kCountedEqt) {
        driverState.cardOutcome[n] = on;
    }
}

bool CardOutcome() {
    int n = EqtNumber(driverState.eqtOffset);
    return n >= 0 && n < kCountedEqt && driverState.cardOutcome[n];
}

void SetOutcome(uint16_t aspecifiq, uint16_t errPrec) {
    PutU16(driverState.eqt + eqt::kAspecifiq, aspecifiq);
    SetPresNiv2(driverState.frame, kErrPrec, errPrec);
    MarkCardOutcome(false);
}

// Closes the current equipment's path and resets its state as equipment stop does.
// Status 0 on the current block.
void CloseAndReset() {
    uint8_t* e = driverState.eqt;
    EndWith(0);
    if (PathOpen(e)) {
        int32_t r = ncb_close_path(EqtHandle(e));
        if (r != 0) {
            Fail(static_cast<int16_t>(r));
        } else {
            PutU16(e + eqt::kPathOpen, GetU16(e + eqt::kPathOpen) & ~1u);
            if (GetI16(e + eqt::kPathMode) == 1) {
                adapt_desc& a = driverState.adapters[driverState.adapter];
                for (int i = 0; i < kPoolSize; ++i) {
                    chemin& c = driverState.pools[driverState.adapter][i];
                    if (c.eqt == driverState.eqtOffset) {
                        c = chemin{};
                        if (i < a.registered) {
                            --a.registered;
                        }
                        break;
                    }
                }
            }
        }
    }
    FreeContextOf(driverState.eqtOffset);
    // The outcome is cleared, and with it the mark of a card's code: a mark left
    // over would make the next request fail with the cleared outcome, 0.
    ResetEqtState(e);
    MarkCardOutcome(false);
}

// No listener: the other route is marked for the next request.
void RouteSwitch() {
    uint8_t* e = driverState.eqt;
    bool relief = ReliefActive(e);
    if (relief || HasRelief(e)) {
        // The outcome keeps its value, and its mark with it.
        uint16_t aspecifiq = GetU16(e + eqt::kAspecifiq);
        bool cardOutcome = CardOutcome();
        int ctx = driverState.loopIndex;
        CloseAndReset();
        PutU16(e + eqt::kAspecifiq, aspecifiq);
        MarkCardOutcome(cardOutcome);
        SetRelief(e, !relief);
        SetEqtFlags(e, EqtFlags(e) | kRouteAnswered);
        driverState.loopIndex = ctx;
    }
    if (driverState.maintien) {
        SetOutcome(kDetailNoListener, 0);
        FinishContext();
    }
}

void Abandon() {
    if (driverState.maintien) {
        driverState.loopAbandoned = true;
        FinishContext();
    } else {
        ncb_abandon(driverState.handle);
    }
    EndWith(0);
}

int etablir() {
    uint8_t* e = driverState.eqt;
    NCB_HANDLE h = nullptr;
    int opened = 0;
    if (ReliefActive(e)) {
        h = Open(e + eqt::kReliefRoute, ReliefAdapter(e));
        opened = ReliefAdapter(e);
        if (h == nullptr) {
            h = Open(e + eqt::kRoute, StandardAdapter(e));
            opened = StandardAdapter(e);
            SetRelief(e, false);
        }
    } else {
        h = Open(e + eqt::kRoute, StandardAdapter(e));
        opened = StandardAdapter(e);
        Trace(kDebug, -1, "etablir - open indet standard : %p", h);
        if (h == nullptr && HasRelief(e)) {
            h = Open(e + eqt::kReliefRoute, ReliefAdapter(e));
            opened = ReliefAdapter(e);
            Trace(kDebug, -1, "etablir - open indet secours : %p", h);
            if (h != nullptr) {
                SetRelief(e, true);
            }
        }
    }
    if (h == nullptr) {
        return -1;
    }
    driverState.adapter = opened;
    NCB_HANDLE old = EqtHandle(e);
    int32_t closed = 0;
    if (old != nullptr) {
        closed = ncb_close_path(old);
    }
    Trace(kDebug, -1, "etablir - close : %d - ncb_a_fermer : %p", closed, old);
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    PutU16(e + eqt::kHandleLow, static_cast<uint16_t>(v));
    PutU16(e + eqt::kHandleHigh, static_cast<uint16_t>(v >> 16));
    PutU16(e + eqt::kPathOpen, GetU16(e + eqt::kPathOpen) | 1);
    driverState.handle = h;
    Trace(kDebug, -1, "etablir - Ncb : %p", h);
    return 1;
}

int EtablirOrFail() {
    if (etablir() == -1) {
        Trace(kError, -1, "GerCV - erreur etablir_connexion");
        MarkClosed(driverState.eqt);
        Fail(kDetailNoPath);
        return -1;
    }
    return 1;
}

// An entry of the current adapter's pool for the current equipment, -1 when none.
int ChooseEntry() {
    int capacity = driverState.adapters[driverState.adapter].capacity;
    chemin* pool = driverState.pools[driverState.adapter];
    for (int i = 0; i < capacity; ++i) {
        if (pool[i].state == -1) {
            return i;
        }
    }
    int best = -1;
    for (int i = 0; i < capacity; ++i) {
        if (pool[i].eqt >= 0 && ContextOf(static_cast<uint16_t>(pool[i].eqt)) >= 0) {
            continue;
        }
        if (best < 0 || pool[i].usage < pool[best].usage) {
            best = i;
        }
    }
    return best;
}

int GerCV() {
    // 1. An adapter without pool.
    if (driverState.adapters[driverState.adapter].capacity == 0) {
        gestion_erreur(kDetailEmptyPool);
        return -1;
    }
    // 2. An entry; while none, let the loop finish parked exchanges, within a bound.
    int entry = ChooseEntry();
    int passes = 0;
    int bound = Timeout(driverState.eqt) * 10;
    if (bound < 1) {
        bound = 1;
    }
    while (entry < 0) {
        if (passes >= bound) {
            gestion_erreur(kDetailEmptyPool);
            return -1;
        }
        ++passes;
        plat::Sleep(50);
        for (int i = 0; i < kContexts; ++i) {
            FreeIfStale(i);
        }
        bloc_appli saved = *driverState.bloc;
        bloc_appli* block = driverState.bloc;
        uint8_t* e = driverState.eqt;
        uint16_t eo = driverState.eqtOffset;
        uint8_t* f = driverState.frame;
        uint16_t fo = driverState.frameOffset;
        int adapter = driverState.adapter;
        NCB_HANDLE handle = driverState.handle;
        Boucle_maintien();
        driverState.bloc = block;
        *driverState.bloc = saved;
        driverState.eqt = e;
        driverState.eqtOffset = eo;
        driverState.frame = f;
        driverState.frameOffset = fo;
        driverState.adapter = adapter;
        driverState.handle = handle;
        entry = ChooseEntry();
    }
    // 3. Taken from another equipment: its path is closed.
    chemin& c = driverState.pools[driverState.adapter][entry];
    if (c.eqt >= 0 && c.eqt != driverState.eqtOffset) {
        if (uint8_t* other = EqtRecord(static_cast<uint16_t>(c.eqt))) {
            if (NCB_HANDLE h = EqtHandle(other)) {
                int32_t r = ncb_close_path(h);
                if (r != 0) {
                    Fail(static_cast<int16_t>(r));
                    return -1;
                }
            }
            MarkClosed(other);
        }
    }
    // 4. and 5.
    if (EtablirOrFail() == -1) {
        return -1;
    }
    chemin& taken = driverState.pools[driverState.adapter][entry];
    taken.eqt = driverState.eqtOffset;
    taken.usage = 0;
    taken.state = 1;
    return 1;
}

// The first empty keep-alive context, -1 when all are taken.
int EmptyContext() {
    for (int i = 0; i < kContexts; ++i) {
        if (driverState.contexts[i].eqt < 0) {
            return i;
        }
    }
    return -1;
}

// Parks the request just sent in `free`, an empty context.
void Park(int free) {
    SetEqtFlags(driverState.eqt, EqtFlags(driverState.eqt) | kPending);
    ctxt_maintien& c = driverState.contexts[free];
    c.eqt = driverState.eqtOffset;
    c.frame = driverState.frameOffset;
    c.eqtRecord = driverState.eqt;
    c.frameRecord = driverState.frame;
    c.adapter = driverState.adapter;
    c.handle = driverState.handle;
    c.routeKey = RouteKey(ActiveRoute(driverState.eqt));
    c.address = B16(driverState.bloc, bloc::kStart);
    c.tick = plat::GetTickCount();
    c.block = *driverState.bloc;
    std::memcpy(c.sentHead, driverState.sentHead, sizeof c.sentHead);
    gest_fin_traitement();
}

// A start again without a stop keeps the entry the equipment already holds.
bool HoldsEntry(int adapter, uint16_t eqtOffset) {
    for (const chemin& c : driverState.pools[adapter]) {
        if (c.eqt == eqtOffset && c.state == 1) {
            return true;
        }
    }
    return false;
}

bool Blocking() {
    return B16(driverState.bloc, bloc::kBlocking) == 1;
}

} // namespace

void CountUsage() {
    adapt_desc& a = driverState.adapters[driverState.adapter];
    for (int i = 0; i < a.registered && i < kPoolSize; ++i) {
        chemin& c = driverState.pools[driverState.adapter][i];
        if (c.eqt == driverState.eqtOffset && c.usage != 65535) {
            ++c.usage;
        }
    }
}

int GetPath() {
    if (GetI16(driverState.bloc->bytes + bloc::kNoPath) == 2 || PathOpen(driverState.eqt)) {
        return 1;
    }
    // A permanent path is reopened without a pool entry.
    if (GetI16(driverState.eqt + eqt::kPathMode) == 0) {
        return EtablirOrFail();
    }
    return GerCV();
}

void SendRequest(bool read) {
    if (read) {
        if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
            c[6] = 0;
        }
    }
    // A non-blocking request is sent only when a context can take it: one sent
    // without would be performed by the station and reported to the manager as
    // failed, and its retry performed twice.
    int free = -1;
    if (!Blocking() && (free = EmptyContext()) < 0) {
        Trace(kError, -1, "Park - all %d keep-alive contexts taken", kContexts);
        Fail(kDetailBusy);
        return;
    }
    int32_t r = ncb_send(driverState.handle, driverState.messageLength, driverState.message, 10);
    if (read) {
        if (TraceWanted(kDebug)) {
            Trace(kDebug, -1, "cmd_lecture - send : %d - Ncb : %p", r, driverState.handle);
        }
    } else if (TraceWanted(kDetail)) {
        Trace(kDetail, -1, "cmd_fin_transfert - send : %d - Ncb : %p", r, driverState.handle);
    }
    if (r != 0) {
        Fail(static_cast<int16_t>(r));
        return;
    }
    KeepSentHead();
    driverState.sentTick = plat::GetTickCount();
    if (!Blocking()) {
        Park(free);
    } else if (MxWaitRequest(driverState.bloc, 50) == 1) {
        cmd_reception();
    } else {
        Abandon();
    }
}

void cmd_reception() {
    // Outside the loop a blocking request receives until it ends.
    for (;;) {
        ClearBuffer(driverState.message);
        int32_t r = ncb_receive(driverState.handle, driverState.message);
        if (TraceWanted(kDebug)) {
            TracePieces(kDebug, -1,
                        {"ncb_receive retcode = ", r,
                         " Despag = ", GetU16(driverState.frame + trame::kDespag)});
        }
        int code = r;
        uint16_t* counters = EqtCounters(driverState.eqtOffset);
        if (r == kNoAnswerYet) {
            uint32_t sent = driverState.maintien ? driverState.contexts[driverState.loopIndex].tick
                                                 : driverState.sentTick;
            uint32_t elapsed = plat::GetTickCount() - sent;
            if (elapsed > Timeout(driverState.eqt) * 150u) {
                if (counters) {
                    ++counters[2];
                }
                Trace(kInfo, -1, "TIMEOUT %ld ms", static_cast<long>(elapsed));
                code = kDetailNoListener;
            } else {
                if (counters) {
                    ++counters[6];
                    if (counters[6] > counters[7]) {
                        counters[7] = counters[6];
                    }
                }
                code = kNoAnswerYet;
            }
        } else if (r == 0) {
            if (GetU32(driverState.eqt + eqt::kState) & 1) {
                Trace(kInfo, -1, "Eqt has restarted for frame 0x%04X", driverState.frameOffset);
            }
            if (HasRelief(driverState.eqt)) {
                SetEqtFlags(driverState.eqt, EqtFlags(driverState.eqt) | kRouteAnswered);
            }
            code = CheckAnswer(driverState.message);
            if (B16(driverState.bloc, bloc::kCommand) == 7) {
                if (code == 0) {
                    if (counters) {
                        ++counters[4];
                    }
                    FinishContext();
                }
            } else if (code == 0) {
                SetPresNiv2(driverState.frame, 0, 3);
                int stored = StoreReadValues(driverState.message);
                if (stored != 1) {
                    if (!driverState.maintien) {
                        Fail(static_cast<int16_t>(stored));
                    }
                    return;
                }
                if (EventDriven(driverState.frame) && (EqtFlags(driverState.eqt) & 0x40) != 0) {
                    Trace(0x40000, -1, "Frame %04X refreshed and stopped", driverState.frameOffset);
                    SetPresNiv2(driverState.frame, 3, 1);
                }
                if (GetI16(driverState.bloc->bytes + bloc::kSub) != 4) {
                    FinishContext();
                }
            }
        }
        // Beside an answer and no answer yet, the card's result is its own code.
        if (!gestion_erreur(code, r != 0 && r != kNoAnswerYet)) {
            return;
        }
    }
}

namespace {

// A code the driver does not know, the card's own among them: traced, and a failure
// with the code as its detail, at once for a blocking request and, for a parked one,
// through the equipment's outcome that its next request reports.
void UnknownCode(int code) {
    Trace(kInfo, -1, "gestion_erreur erreur inconnue %d", code);
    if (driverState.maintien) {
        SetOutcome(static_cast<uint16_t>(code), 0);
        MarkCardOutcome(true);
        FinishContext();
    } else {
        Fail(static_cast<int16_t>(code));
    }
}

} // namespace

bool gestion_erreur(int code, bool cardCode) {
    if (driverState.maintien) {
        if (TraceWanted(kDebug)) {
            TracePieces(
                kDebug, -1,
                {"gestion_erreur - MAINTIEN - code_erreur : ", static_cast<unsigned>(code)});
        }
        if (cardCode && code != kDetailNoListener) {
            UnknownCode(code);
        } else if (code & kCheckException) {
            uint16_t left = PresNiv2(driverState.frame, 0);
            if (left > 0) {
                --left;
            }
            if (GetU32(driverState.frame + trame::kOptions) & 0xB1) {
                left = 0;
            }
            SetPresNiv2(driverState.frame, 0, left);
            if (left > 0) {
                SetOutcome(255, 0);
                if (uint16_t* c = EqtCounters(driverState.eqtOffset)) {
                    ++c[3];
                }
            } else {
                SetOutcome(0, static_cast<uint16_t>(code));
            }
            FinishContext();
        } else if (code == 0 || code == kDetailEmptyPool) {
            SetOutcome(static_cast<uint16_t>(code), 0);
        } else if (code == kNoAnswerYet) {
            // The context stays for the next pass.
        } else if (code == kDetailNoListener) {
            Trace(kDebug, -1, "gestion_erreur - NO_LISTEN");
            RouteSwitch();
        } else if (IsCheckCode(code)) {
            SetOutcome(0, static_cast<uint16_t>(code));
            FinishContext();
        } else {
            UnknownCode(code);
        }
        return false;
    }
    if (TraceWanted(kDebug)) {
        TracePieces(kDebug, -1,
                    {"gestion_erreur - ! MAINTIEN - code_erreur : ", static_cast<unsigned>(code)});
    }
    if (cardCode && code != kDetailNoListener) {
        UnknownCode(code);
    } else if ((code & kCheckException) || code == kDetailEmptyPool) {
        Fail(static_cast<int16_t>(code));
    } else if (code == 0 || IsCheckCode(code)) {
        EndWith(static_cast<int16_t>(code));
    } else if (code == kNoAnswerYet) {
        // Received again while the manager lets the request wait.
        if (MxWaitRequest(driverState.bloc, 50) == 1) {
            return true;
        }
        Abandon();
    } else if (code == kDetailNoListener) {
        Trace(kDebug, -1, "gestion_erreur - ! MAINTIEN - NO_LISTEN");
        RouteSwitch();
        Fail(kDetailNoListener);
    } else {
        UnknownCode(code);
    }
    return false;
}

void gest_fin_traitement() {
    if (Blocking()) {
        return;
    }
    uint16_t aspecifiq = GetU16(driverState.eqt + eqt::kAspecifiq);
    uint16_t errPrec = PresNiv2(driverState.frame, kErrPrec);
    if (TraceWanted(kDebug)) {
        Trace(kDebug, -1, "gest_fin_traitement - aspecifiq : %u - pres_niv2[ERR_PREC] : %u",
              aspecifiq, errPrec);
    }
    if (CardOutcome()) {
        // A card's code that the driver does not know: never taken for a status of
        // its own.
        Fail(static_cast<int16_t>(aspecifiq));
    } else if (aspecifiq == kDetailNoListener || aspecifiq == kDetailEmptyPool) {
        Fail(static_cast<int16_t>(aspecifiq));
    } else if (aspecifiq != 0) {
        EndWith(static_cast<int16_t>(aspecifiq));
    } else if (errPrec & kCheckException) {
        Fail(static_cast<int16_t>(errPrec));
    } else {
        EndWith(static_cast<int16_t>(errPrec));
    }
}

void Boucle_maintien() {
    driverState.managerBloc = driverState.bloc;
    driverState.bloc = &driverState.internal;
    driverState.maintien = true;
    driverState.loopAbandoned = false;
    uint16_t served = 0;
    // Every context is served in every pass, whichever adapters are in use.
    for (int i = 0; i < kContexts && !driverState.loopAbandoned; ++i) {
        ctxt_maintien& c = driverState.contexts[i];
        if (c.eqt < 0) {
            continue;
        }
        ++served;
        // The records found when the request was parked: the manager's tables stay
        // where they are while they are known, and a network start empties every
        // context.
        uint8_t* e = driverState.tablesKnown ? c.eqtRecord : nullptr;
        uint8_t* f = driverState.tablesKnown ? c.frameRecord : nullptr;
        if (e == nullptr || f == nullptr) {
            c = ctxt_maintien{};
            continue;
        }
        driverState.eqt = e;
        driverState.eqtOffset = static_cast<uint16_t>(c.eqt);
        driverState.haveEqt = true;
        driverState.frame = f;
        driverState.frameOffset = c.frame;
        driverState.adapter = c.adapter;
        driverState.handle = c.handle;
        driverState.internal = c.block;
        std::memcpy(driverState.sentHead, c.sentHead, sizeof c.sentHead);
        driverState.loopIndex = i;
        if (TraceWanted(kDebug)) {
            TracePieces(kDebug, -1,
                        {"  Boucle_maintien - un ctxt trouve anoap : ", GetU16(e + eqt::kAnoap)});
        }
        cmd_reception();
    }
    if (TraceWanted(kDebug)) {
        TracePieces(kDebug, -1, {"cmd_fin_dispo - Fin boucle Maintien, idx=", kContexts});
    }
    driverState.maintien = false;
    driverState.loopIndex = -1;
    driverState.bloc = driverState.managerBloc;
    driverState.cpt_globaux[3] = served;
    if (served > driverState.cpt_globaux[4]) {
        driverState.cpt_globaux[4] = served;
    }
    EndWith(kStatusNoExchange);
}

void init_eqt() {
    uint8_t* e = driverState.eqt;
    // 1. Frames of an equipment with time-stamped frames get one retry.
    EndWith(0);
    if (GetU32(e + eqt::kState) & 0x40) {
        ForEachFrameOfEqt(e, [&](uint8_t* f, uint16_t) { SetPresNiv2(f, 0, 1); });
    }
    // 2.
    if (GetI16(driverState.bloc->bytes + bloc::kNoPath) == 2) {
        return;
    }
    // 3.
    FreeContextOf(driverState.eqtOffset);
    PutU16(e + eqt::kAspecifiq, 255);
    MarkCardOutcome(false);
    // 4. A full pool: the path comes later from GerCV.
    int16_t mode = GetI16(e + eqt::kPathMode);
    const adapt_desc& std = driverState.adapters[StandardAdapter(e)];
    if (mode != 0 && std.registered >= std.capacity) {
        Trace(kDebug, -1, "cmd_fin_transfert - parameter - pc : ");
        MarkClosed(e);
        return;
    }
    // 5.
    if (etablir() == -1) {
        MarkClosed(e);
        Fail(kDetailNoPath);
        return;
    }
    if (mode == 1 && !HoldsEntry(driverState.adapter, driverState.eqtOffset)) {
        adapt_desc& a = driverState.adapters[driverState.adapter];
        if (a.registered < kPoolSize) {
            chemin& c = driverState.pools[driverState.adapter][a.registered];
            c.eqt = driverState.eqtOffset;
            c.state = 1;
            ++a.registered;
        }
    }
}

void arret_eqt() {
    EndWith(0);
    if (GetI16(driverState.bloc->bytes + bloc::kNoPath) == 2) {
        return;
    }
    CloseAndReset();
}

void rq_tst_dispo() {
    if (!TakeCurrent(false)) {
        return;
    }
    uint8_t* e = driverState.eqt;
    if (EqtFlags(e) & kPending) {
        Trace(kDebug, -1, "rq_tst_dispo - Not dispo");
        int i = ContextOf(driverState.eqtOffset);
        if (i >= 0) {
            FreeIfStale(i);
        }
        EndWith(kStatusNotAvailable);
        return;
    }
    uint32_t key = RouteKey(ActiveRoute(e));
    if (key != 0) {
        for (int i = 0; i < kContexts; ++i) {
            if (driverState.contexts[i].eqt >= 0 && driverState.contexts[i].routeKey == key) {
                Trace(kDebug, -1, "rq_tst_dispo - Not dispo Eqt on same port");
                FreeIfStale(i);
                EndWith(kStatusNotAvailable);
                return;
            }
        }
    }
    Trace(kDebug, -1, "rq_tst_dispo - Dispo");
    EndWith(0);
}

void rq_raz_dispo() {
    if (!TakeCurrent(false)) {
        return;
    }
    Trace(kDebug, -1, "rq_raz_dispo dispo = %d", EqtFlags(driverState.eqt) & kPending);
    EndWith(0);
}

} // namespace mbp
