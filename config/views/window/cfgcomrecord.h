#pragma once
// The main window's record, which the main-window controller fills and the
// main window binds, and the family's current-record pointer. Per level
// (network, equipment, frame): the state word and the complementary state word
// as "%04x" texts, the words 2, 3 and 4, and the two traffic-rate texts. The
// explicit pad bytes keep the record free of implicit padding.
#include <cstdint>
#include <type_traits>

struct CfgComRecord {
    int32_t idres;
    int32_t ideqt;
    int32_t idtrame;
    char path[81];
    char netState[9];
    char netComp[9];
    char pad0[1];
    int32_t netWord2, netWord3, netWord4;
    char netRate1[8];
    char netRate2[8];
    char eqtState[9];
    char eqtComp[9];
    char pad1[2];
    int32_t eqtWord2, eqtWord3, eqtWord4;
    char eqtRate1[8];
    char eqtRate2[8];
    char frameState[9];
    char frameComp[9];
    char pad2[2];
    int32_t frameWord2, frameWord3, frameWord4;
    char frameRate1[8];
    char frameRate2[8];
};
static_assert(std::is_trivially_copyable_v<CfgComRecord>);
static_assert(sizeof(CfgComRecord) == 3 * 4 + 81 + 3 * (9 + 9 + 3 * 4 + 8 + 8) + 1 + 2 + 2);

// The record the main window binds to: set just before the window is built.
extern CfgComRecord* CurCfgComRecord;
