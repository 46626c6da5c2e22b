#pragma once
// The form of a COMM.DAT line shown in traces: passwords masked.
#include <cstdint>
#include <string>

#include "config/model/commdat_codec/commdat_mask.h"

// The line with its password, when it has one and it is not empty, replaced by
// the mask: NETWORK column 19 of protocol 302, and the rest of EQT column 19
// after its seventh sub-field when the equipment's network (`eqtProtocol`)
// runs protocol 300. Every other line is returned unchanged. The file itself
// keeps the passwords.
std::string TraceFormOfLine(const char* line, uint16_t eqtProtocol = 0);
