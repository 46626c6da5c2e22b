#pragma once
// The record of the level-parameter dialog, which the network, equipment and
// frame forms share, and the family's current-record pointer.
#include <cstdint>
#include <type_traits>

// The record of the level-parameter dialog; each field is named after the
// control bound to it. The fourteen numeric texts hold a 16-bit word of the
// element in the radix `rb_dec_hex` (1 decimal, 2 hexadecimal).
struct LevelParams {
    char niv1_1[9], niv1_2[9], niv1_3[9], niv1_4[9], niv1_5[9];
    char niv1_txt[13];
    char niv2_1[9], niv2_2[9], niv2_3[9], niv2_4[9], niv2_5[9];
    char niv2_txt[13];
    char routage[9];
    char paraspe[9];
    char specifiq[9];
    char par_niv2[9];
    int32_t rb_dec_hex;
    char objectName[84];
};
static_assert(std::is_trivially_copyable_v<LevelParams>);
// No implicit padding, so that a byte comparison of two records compares
// their fields only.
static_assert(sizeof(LevelParams) == 14 * 9 + 2 * 13 + 4 + 84);

// The record the level-parameter dialog binds to: set by RunParamBox before
// the dialog is built, null again once it is deleted.
extern LevelParams* CurParamRecord;
