#pragma once
// The record of the new-network dialog, which its controller fills and the
// dialog binds, and the family's current-record pointer: the protocol and card
// list indexes, and the two as they were when the dialog opened.
#include <cstdint>
#include <type_traits>

struct CfgCarteRecord {
    int32_t idprot;
    int32_t idcarte;
    int32_t openedProt;
    int32_t openedCarte;
};
static_assert(std::is_trivially_copyable_v<CfgCarteRecord>);
static_assert(sizeof(CfgCarteRecord) == 4 * 4);

// The record the new-network dialog binds to: set just before it is built.
extern CfgCarteRecord* CurCfgCarteRecord;
