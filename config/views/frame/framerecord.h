#pragma once
// The frame record that the frame forms edit and the frame dialogs (and, for
// its zone fields, the address-zone dialogs) bind, and the family's
// current-record pointer. Each field is named after the dialog control bound
// to it; numbers are 32-bit, texts hold their maximum length plus the
// terminator. The explicit pad bytes keep the record free of implicit
// padding, so that comparing it with its backup byte for byte compares the
// fields only.
#include <cstdint>
#include <type_traits>

struct TrameRecord {
    char Frame_Comment[81];
    char resName[9];
    char protName[31];
    char cardName[31];
    char eqtName[13];
    char pad0[3];
    int32_t idnomuser;
    int32_t idtype;
    int32_t lec;
    int32_t ecr;
    char libadrdeb[26];
    char libadrfin[26];
    int32_t idadr;
    char adrdeb[13];
    char pad1[3];
    int32_t nbinfo;
    int32_t zoneMax;
    int32_t codage_info;
    int32_t fantome;
    int32_t db;
    char libadrdeb_loc[26];
    char libadrfin_loc[26];
    char adrdeb_loc[13];
    char pad2[3];
    int32_t codage_addresse;
    int32_t codage_inversion;
    int32_t ecr_abonne;
    int32_t adr_abonne;
    int32_t rep_station;
    int32_t horodate;
    int32_t rep_autom;
    int32_t descript, rangement, synchro;
    int32_t emis_period;
    int32_t per_min, per_sec, per_ms;
    int32_t evenement;
    int32_t seuil_evt;
    int32_t canal, rack, carte;
    char rang[5];
    char pad3[3];
    int32_t ecr_n;
    int32_t mbphoro;
    char lossUnitText[36];
    char perte_info[13];
    char pad4[3];
    int32_t pmin, psec, pms;
    int32_t prioritaire;
    int32_t cyclique;
    int32_t lec_cyclique;
    int32_t deporte;
    char zoneInfoText[28];
    int32_t datanumber;
    char mnemonic[33];
    char pad5[3];
    int32_t ucPointType, ucPointOffset, ucDirection;
    int32_t usChannelNumber, usNumberOfChannel, usDepth;
    int32_t BoolenHorodate;
    char Spec_Att[256];
    // Bound to no control.
    int32_t reservedWord;
    int32_t ucSlotNumber, ucBlockNumber;
};
static_assert(std::is_trivially_copyable_v<TrameRecord>);
static_assert(std::has_unique_object_representations_v<TrameRecord>,
              "TrameRecord must have no implicit padding");

// The record the frame dialog about to be built binds.
extern TrameRecord* CurTrameRecord;
