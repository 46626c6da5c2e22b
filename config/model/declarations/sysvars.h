#pragma once
// System variables of the networks, equipment and frames, and the state
// feedback that keeps them and the elements' state words up to date.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "config/model/tree/elements.h"
#include "host/qxkrnl/kernel.h"
#include "platform/base/export.h"

// Result bits: 1 the first analog variable was created, 2 the second; 0 when
// creation is off (bit 3 of setting 19).
uint16_t CreateSysVarsNetwork(const char* net, const char* description);
uint16_t CreateSysVarsEqt(const char* net, const char* eqt, const char* description);
uint16_t CreateSysVarsFrame(const char* net, const char* eqt, const char* frame,
                            const char* description);

// The same for a run of elements declared together: the host settings that
// say whether the variables are made and how the analog ones are named are
// read once, and the names are built in one text kept from one element to
// the next.
class SysVarMaker {
public:
    SysVarMaker();
    uint16_t Network(const char* net, const char* description);
    uint16_t Eqt(const char* net, const char* eqt, const char* description);
    uint16_t Frame(const char* net, const char* eqt, const char* frame, const char* description);

private:
    uint16_t Create(std::initializer_list<const char*> names, const char* description);
    bool on_;
    std::string suffixes_[2]; // of the state word's variable, and of word 1's
    std::string name_;
    // The descriptions of the last text described.
    bool described_ = false;
    std::string describedText_;
    SysVarDesc digital_{}, analog_{};
};

// The host's acknowledgement of an element's state (an ObjStateAck*).
QX_EXPORT void vekRcvAckWatchState(void* record);
// Every network, equipment and frame of the first environment back to -1.
void ResetNodeStates();

void CopyNetworkTextParam(const char* text, Eres* network);
void CopyEqtTextParam(const char* text, Eres* network, Eeqt* equipment);
void CopyFrameTextParam(const char* text, Eres* network, Etrame* frame);
