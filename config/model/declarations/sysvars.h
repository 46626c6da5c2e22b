#pragma once
// System variables of the networks, equipment and frames, and the state
// feedback that keeps them and the elements' state words up to date.
#include <cstdint>

#include "config/model/tree/elements.h"
#include "platform/base/export.h"

// Result bits: 1 the first analog variable was created, 2 the second; 0 when
// creation is off (bit 3 of setting 19).
uint16_t CreateSysVarsNetwork(const char* net, const char* description);
uint16_t CreateSysVarsEqt(const char* net, const char* eqt, const char* description);
uint16_t CreateSysVarsFrame(const char* net, const char* eqt, const char* frame,
                            const char* description);

// The host's acknowledgement of an element's state (an ObjStateAck*).
QX_EXPORT void vekRcvAckWatchState(void* record);
// Every network, equipment and frame of the first environment back to -1.
void ResetNodeStates();

void CopyNetworkTextParam(const char* text, Eres* network);
void CopyEqtTextParam(const char* text, Eres* network, Eeqt* equipment);
void CopyFrameTextParam(const char* text, Eres* network, Etrame* frame);
