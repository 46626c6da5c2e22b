#pragma once
// The network record that the network forms edit and the network dialogs bind,
// and the family's current-record pointer. Each
// field is named after the dialog control bound to it; numbers are 32-bit,
// texts hold their maximum length plus the terminator. The explicit pad bytes
// keep the record free of implicit padding, so that comparing it with its
// backup byte for byte compares the fields only.
#include <cstdint>
#include <type_traits>

struct ResRecord {
    char Network_Comment[81];
    char cardName[31];
    char protName[31];
    char pad0[1];
    int32_t idnomres;
    int32_t idport;
    int32_t idvitesse, idbitdon, idbitstop, idparite;
    int32_t modem;
    int32_t tomin, tosec, toms;
    int32_t activeres;
    int32_t adr_pc;
    int32_t adr_pc_res;
    int32_t gpe_reconnu_0, gpe_reconnu_1, gpe_reconnu_2, gpe_reconnu_3, gpe_reconnu_4,
        gpe_reconnu_5;
    int32_t tps_parole_pc;
    int32_t der_abonne;
    int32_t depmin, depsec, depms;
    int32_t idfenmem;
    int32_t idint;
    int32_t crc_bcc;
    char adrpram[5];
    char port_io[4];
    char pad1[3];
    int32_t nbcarte;
    int32_t adr_io;
    int32_t adr_cart1, adr_cart2;
    char adr_seg1[7], adr_seg2[7];
    char adr_port1[5], adr_port2[5];
    int32_t long_glob;
    int32_t N_bcc;
    char DcfPath[201];
    char DcfProject[31];
    int32_t iHSMonitoringDelay;
    int32_t LastInDataBase;
    int32_t BoolAPPLICOMConflict;
    int32_t noprotoc;
    int32_t usebuiltinserial;
    int32_t ute_adr_pc, ute_nb_adr;
    int32_t tcpip_1, tcpip_2, tcpip_3, tcpip_4;
    int32_t reconnect_period;
    int32_t tcpip_port_number;
    int32_t tcpip_silence;
    char Spec_Att[256];
    char ConfigPath[201];
    char pad2[3];
    int32_t data_parity;
    int32_t bPassword;
    int32_t bSessionMode;
    char sPassword[11];
    char pad3[1];
    int32_t checksum;
};
static_assert(std::is_trivially_copyable_v<ResRecord>);
static_assert(std::has_unique_object_representations_v<ResRecord>,
              "ResRecord must have no implicit padding");

// The record the network dialog about to be built binds.
extern ResRecord* CurResRecord;
