#pragma once
// NETWORK lines: the column encoders of columns 15 to 19, the line format and
// the column reads in the order the loader runs them.
#include <cstddef>
#include <string>

#include "config/model/tree/elements.h"

// Column encoders; each chooses its layout by the network's protocol.
std::string NetworkRoutageField(const Eres& net);
int NetworkParaspeValue(const Eres& net);
std::string NetworkSpecifiqField(const Eres& net);
std::string NetworkSegmentField(const Eres& net);
std::string NetworkSpecificField(const Eres& net);

// Forms the NETWORK line of a network whose environment is numbered
// `envNumber`; false (buffer emptied) when it does not fit.
bool FormatNetworkLine(const Eres& net, int envNumber, char* buffer, size_t size);

// Column reads, in the loader's order:
// 22 levelFlag, 28 and 29 the two texts (by column number), 30 netFlag.
void ReadNetworkFlags(const char* line, Eres& net);
// 2 number, 3 netName, 4 the protocol code.
void ReadNetworkIdentity(const char* line, Eres& net);
// 5 protName (at most 21 characters).
void ReadNetworkProtName(const char* line, Eres& net);
// 6 to 14: baud rate, data bits, parity, stop bits, modem, timeout, activeres.
void ReadNetworkSerial(const char* line, Eres& net);
// 15 to 27, with the preset of par_niv2 and netOptions[0] and the serial
// resets by protocol.
void ParseNetworkLine(const char* line, Eres& net);
