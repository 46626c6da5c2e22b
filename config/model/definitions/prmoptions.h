/*
 * Plain storage for the parsed parameter lines: a later line of the same kind can overwrite
 * earlier values, while card lines append to three parallel arrays indexed below cardListCount.
 */
#pragma once
// The options block that the parameter file CONFLYN.PRM fills; one per
// context, created zero-filled with it.
#include <cstdint>

struct PrmOptions {
    uint16_t cardIdList[30];
    int16_t cardParam2[30];
    int16_t cardParam3[30];
    char dLetter;
    int16_t dValue1;
    int16_t dValue4, dValue5, dValue6;
    uint16_t cardListCount;
    uint16_t protFilterNumber;
    uint8_t sOption1Flag, sOption1Value;
    uint8_t dValue2, dValue3;
    uint8_t protFilterKind;
    uint8_t sOption2Flag, sOption2Value;
    uint8_t sOption4Flag, sOption4Value;
    uint8_t sOption3Flag, sOption3Value;
    uint8_t sOption5Flag, sOption5Value;
    int16_t typeSeen[5];
    int16_t typeParam2[5], typeParam3[5], typeParam4[5], typeParam5[5];
    uint16_t frameSizeLimit[5];
    uint8_t sOption9Flag, sOption9Value;
    // An 'N' letter stores this value inverted: a parsed 1 is kept as 0.
    uint8_t sOption6Flag, sOption6Value;
    uint8_t sOption8Flag, sOption8Value;
    uint8_t sOption7Flag, sOption7Value;
    // The last block, the RN values, starts at 130 + 5 * 3 = 145 and ends at 160.
    uint8_t fOptions[160];
};
