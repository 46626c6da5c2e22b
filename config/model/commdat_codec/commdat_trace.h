#pragma once
// The form of a COMM.DAT line shown in traces: passwords masked.
#include <cstdint>
#include <string>

#include "config/model/commdat_codec/commdat_lines.h"
#include "config/model/commdat_codec/commdat_mask.h"

// The line with its password, when it has one and it is not empty, replaced by
// the mask: NETWORK column 19 of protocol 302, and the rest of EQT column 19
// after its seventh sub-field when the equipment's network (`eqtProtocol`)
// runs protocol 300. Every other line is returned unchanged. The file itself
// keeps the passwords.
std::string TraceFormOfLine(const char* line, uint16_t eqtProtocol = 0);
// The same for a line whose kind is known.
std::string TraceFormOfLine(const char* line, LineKind kind, uint16_t eqtProtocol);
// Whether the trace form of the line is other than the line: a password to
// mask, by the rule above.
bool TraceMasksLine(const char* line, LineKind kind, uint16_t eqtProtocol);
