#pragma once
// EQT lines: the column encoders of columns 16, 18 and 19, the line format and
// the column reads in the order the loader runs them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/model/tree/elements.h"

std::string EqtSpecifiqField(const Eres& net, const Eeqt& eqt);
// `cardCode` is the environment's.
std::string EqtLevel1Field(uint16_t cardCode, const Eres& net, const Eeqt& eqt);
std::string EqtSpecificField(const Eres& net, const Eeqt& eqt);

bool FormatEqtLine(int envNumber, uint16_t cardCode, const Eres& net, const Eeqt& eqt, char* buffer,
                   size_t size);

// Column reads, in the loader's order: 23 levelFlag; 3 to 14 and 26; then
// ParseEqtLine reads 15 to 25.
void ReadEqtLevelFlag(const char* line, Eeqt& eqt);
void ReadEqtColumns(const char* line, Eeqt& eqt);
void ParseEqtLine(const char* line, uint16_t cardCode, const Eres& net, Eeqt& eqt);
