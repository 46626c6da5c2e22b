/*
 * Writes starting values into elements the caller owns, changing them in place and leaving every
 * field not assigned here as it was.
 */
#include "config/model/tree/initialisers.h"

void InitNetworkElement(Eres& network, const DefinitionRecord& protRecord) {
    // One byte over the field's 22, so a name that fills it still gets its terminating zero.
    char name[kDefNameSize + 1];
    protRecord.Name(name);
    network.protLabel.Set(name);
    network.protocol = protRecord.ProtocolKey();
    network.routage = 0;
    network.paraspe = 0;
    network.specifiq = 0;
    network.par_niv2 = 0;
    network.netOptions[0] = 1;
    network.netOptions[1] = 0;
    network.netOptions[2] = 3;
}

void SetNodeDefaults(Eeqt& e) {
    e.eqt_virtuel = 0;
    e.paraspe = 0;
    e.specifiq = 0;
    e.routage = 0;
    e.niv1_1 = e.niv1_2 = e.niv1_3 = e.niv1_4 = e.niv1_5 = 0;
    e.niv2_1 = e.niv2_2 = e.niv2_3 = e.niv2_4 = e.niv2_5 = 0;
    e.deltaTS = 0;
}

void InitFrameElement(Etrame& frame, Elien& link, Emem& memory, const char* frameName,
                      uint16_t idtype, int16_t& lastLienNumber) {
    frame.coding = 1;
    frame.paraspe = 0;
    frame.specifiq = 0;
    frame.niv2_1 = frame.niv2_2 = frame.niv2_3 = frame.niv2_4 = frame.niv2_5 = 0;
    link.lienName.Set(frameName);
    link.linkKind = 1;
    link.eventFlag = 0;
    link.eventNumber = 0;
    // Incremented before use: a counter of 4 gives link 5 and leaves 5 for the next call.
    ++lastLienNumber;
    link.lienNumber = static_cast<uint16_t>(lastLienNumber);
    memory.dataType = idtype;
    // Read back from the link, so it must follow the numbering above.
    memory.memLienNumber = link.lienNumber;
}
