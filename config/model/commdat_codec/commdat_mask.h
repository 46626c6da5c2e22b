#pragma once
// Password masking of COMM.DAT lines, shared by the library's traces and the
// configuration host's output. Depends on nothing but the standard library, so
// that a program can build it beside its own sources.
#include <string>

// The mask that stands for a password in a trace.
constexpr const char* kPasswordMask = "********";

// Replaces column 19 of a network line, when it is not empty, by the mask
// (the password of a protocol-302 network). False when there is nothing to mask.
bool MaskNetworkPassword(std::string& line);

// Replaces the rest of column 19 of an equipment line after its seventh '#'
// sub-field by the mask (the password of equipment on a protocol-300 network).
// False when the column has no such sub-field.
bool MaskEqtPassword(std::string& line);
