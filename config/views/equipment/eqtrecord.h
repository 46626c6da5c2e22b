#pragma once
// The equipment record that the equipment forms edit and every equipment
// dialog binds, and the family's current-record pointer. Each field is named
// after the dialog control bound to it (szAdresse, kept by one form, has no
// control); numbers are 32-bit, texts hold their maximum length plus the
// terminator. The explicit pad bytes keep the record free of implicit padding,
// so that comparing it with its backup byte for byte compares the fields only.
#include <cstdint>
#include <type_traits>

struct EqtRecord {
    char Eqt_Comment[81];
    char ft2[9];
    char ft0[31];
    char ft1[31];
    int32_t idnomuser;
    int32_t idnomeqt;
    int32_t todrmin, todrsec, todrms;
    int32_t eqt_virtuel;
    int32_t tomin, tosec, toms;
    int32_t activeqt;
    int32_t adresse;
    int32_t tcpip_1;
    int32_t BoolenHorodate;
    int32_t DBAdresseErreur;
    int32_t AdresseErreur;
    int32_t CoilStatus, InputStatus, HoldingRegister, InputRegister;
    int32_t InitialMemoryState;
    int32_t TCPWatchDog;
    int32_t tcpip_2, tcpip_3, tcpip_4;
    int32_t noport;
    int32_t netbridge;
    int32_t slave_adr;
    char ft3_H[13];
    char tsap[7];
    char ft3_A[9];
    char ft4_A[11];
    int32_t routage1, routage2, routage3, routage4, routage5;
    int32_t rou_sec1, rou_sec2, rou_sec3, rou_sec4, rou_sec5;
    int32_t cart_sec;
    int32_t multiplex;
    int32_t nocarte;
    int32_t nocanal;
    int32_t listalarm;
    int32_t gpe_reconnu_0, gpe_reconnu_1, gpe_reconnu_2, gpe_reconnu_3, gpe_reconnu_4,
        gpe_reconnu_5;
    int32_t adr_eqt_com;
    int32_t zone;
    int32_t noeud;
    int32_t passerelle;
    int32_t adr_jbus;
    int32_t bridge;
    int32_t adrbridge;
    char voie_dau[3];
    char nom_equipt[5];
    int32_t driver, station, module, reseau, porte, voie;
    int32_t type_carte;
    int32_t adr_sec;
    int32_t princip_c, secours_c;
    int32_t locarte;
    int32_t noligne;
    int32_t ibsadd;
    int32_t InAR, OutAR;
    int32_t NetworkAddr, UnitAddr, SubAddress;
    char PhoneNumber[21];
    char AreaCode[6];
    char CountryCode[6];
    char pad0[3];
    int32_t UseAreaCountryCode;
    char szIPAddress[16];
    int32_t wPortNumber, wEquipmentId, wConnectionType, wMaxConnectPeriod, wRefreshPeriod;
    int32_t bDynamicAddress;
    int32_t wKeepAliveTime, wKeepAliveInterval, wMaxKeepAliveRetransmissions;
    int32_t AutoTimeSync;
    int32_t ecr_n;
    int32_t bTimeStampType;
    int32_t bModbusAddressing;
    int32_t wReconnectPeriod;
    int32_t ute_network, ute_station, ute_gate, ute_module, ute_channel;
    int32_t ipsaia_cpu;
    int32_t norack, noslot;
    char Spec_Att[256];
    int32_t wWaitBeforeReconnect;
    int32_t wCnx2_TCP1, wCnx2_TCP2, wCnx2_TCP3, wCnx2_TCP4;
    int32_t deltaTS;
    char szPassword[9];
    char ft3_W[52];
    char openweb_param1Val[9];
    char openweb_param2Val[4];
    char pad1[2];
    int32_t openweb_bExpansion;
    char openweb_param3Val[4];
    char openweb_param4Val[4];
    int32_t openweb_to_pres;
    int32_t station1, station2, station3;
    int32_t route1, route2, route3;
    char szAdresse[260];
};
static_assert(std::is_trivially_copyable_v<EqtRecord>);
static_assert(std::has_unique_object_representations_v<EqtRecord>,
              "EqtRecord must have no implicit padding");

// The record the equipment dialog about to be built binds.
extern EqtRecord* CurEqtRecord;
