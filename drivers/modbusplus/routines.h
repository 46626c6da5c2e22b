#pragma once
// The driver's routines by command, beyond the entry itself.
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

} // namespace mbp
