#pragma once
// Defaults the loader gives each new network, equipment and frame element
// before it fills the element from its line. The form bases call the same
// functions.
#include <cstdint>

#include "config/model/tree/elements.h"
#include "config/model/tree/records.h"

// protLabel from the protocol record's name; protocol as the OR of its three
// key words; routage, paraspe, specifiq, par_niv2 0; netOptions 1, 0, 3.
void InitNetworkElement(Eres& network, const DefinitionRecord& protRecord);
// eqt_virtuel, paraspe, specifiq, routage, niv1_1..niv1_5, niv2_1..niv2_5 and
// deltaTS become 0.
void SetNodeDefaults(Eeqt& equipment);
// Frame: coding 1, paraspe, specifiq and niv2_1..niv2_5 0. Link: lienName the
// frame name, linkKind 1, event words 0, lienNumber the incremented
// lastLienNumber. Memory: dataType idtype, memLienNumber the link number.
void InitFrameElement(Etrame& frame, Elien& link, Emem& memory, const char* frameName,
                      uint16_t idtype, int16_t& lastLienNumber);
