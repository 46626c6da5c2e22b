#pragma once
// The driver's routines by command, beyond the entry itself.
#include <cstdint>

namespace mbp {

// Time-stamped event housekeeping, run first for every command; true when it has
// ended the request and the command is not to run.
bool gestion_ts();
// Queues the events of a good bloc answer (its registers in the value buffer); the
// outcome of the exchange.
int BlocAnswer(const uint8_t* answer);
// Hands queued events to the manager, at most 50 a call; `aborted` tells whether a
// refused hand-over ended the block.
void HdateTransfert();
void HdateTransfertChecked(bool* aborted);
// A bloc read (sub 20): true when it is to be sent; otherwise it has ended (the first
// read, which sets the year basis, or the delay of a full queue).
bool BlocReadStarts();
// Acknowledges a bloc: `word` (message number x 256) written to its register 0.
void WriteBlocHdate(uint16_t word);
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
// `cardCode`: the code is the card's own result, which never stands for one of the
// driver's answer checks or a station's exception.
bool gestion_erreur(int code, bool cardCode = false);
void gest_fin_traitement();

// Messages of the requests: build the current request's message into the send buffer
// (0, or a status when it cannot be sent), check an answer (0 or the check's code),
// and hand the values of a good read answer on (1 stored, else mx32's result).
int BuildMessage();
int CheckAnswer(const uint8_t* answer);
int StoreReadValues(const uint8_t* answer);

} // namespace mbp
