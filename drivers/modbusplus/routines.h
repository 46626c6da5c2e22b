#pragma once
// The driver's routines by command, beyond the entry itself.
#include <cstdint>

namespace mbp {

// Time-stamped event housekeeping, run first for every command.
void gestion_ts();
// One pass of the keep-alive loop (command 2, and from GerCV).
void Boucle_maintien();
void init_eqt();
void arret_eqt();
void cmd_lecture();
void cmd_ecriture();
void rq_tst_dispo();
void rq_raz_dispo();

// Paths and exchanges.
// The usage count of the current equipment's pool entry.
void CountUsage();
// A path for the current equipment when it needs one: 1 ready, -1 the request ended.
int GetPath();
// Sends the message built for the current request, then parks it (non-blocking) or
// waits for its answer (blocking). `read` selects the trace.
void SendRequest(bool read);
void cmd_reception();
// The outcome of an exchange; true when a blocking request is to receive again.
bool gestion_erreur(int code);
void gest_fin_traitement();

// Messages of the requests: build the current request's message into the send buffer
// (0, or a status when it cannot be sent), check an answer (0 or the check's code),
// and hand the values of a good read answer on (1 stored, else mx32's result).
int BuildMessage();
int CheckAnswer(const uint8_t* answer);
int StoreReadValues(const uint8_t* answer);

} // namespace mbp
