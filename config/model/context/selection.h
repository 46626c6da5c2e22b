#pragma once
// The library's current selection of the configuration tree: the current
// environment, network, equipment and frame, the sibling lists they belong to,
// and the element of each level last opened for modification. The main
// window's controller (CFGCOM) holds it.
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"

class ComSelection {
public:
    // Zeroes every field and fills the four names with the text of message 7070
    // (no selection), cut to their sizes.
    ComSelection();
    virtual ~ComSelection() = default;

    char selEnvName[22];
    char selNetName[9];
    char selEqtName[13];
    char selFrameName[21];
    BaseLinkList* envList;
    BaseLinkList* netList;
    BaseLinkList* eqtList;
    BaseLinkList* frameList;
    Eenv* curEnv;
    Eres* curNet;
    Eres* lastNet;
    Eeqt* curEqt;
    Eeqt* lastEqt;
    Etrame* curFrame;
    Etrame* lastFrame;
};
