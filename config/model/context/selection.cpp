/*
 * Puts a new selection in its empty state: null lists and elements, and the no-selection text in
 * the names.
 */
#include "config/model/context/selection.h"

#include "config/model/tree/names.h"
#include "host/qxuiu/messages.h"

ComSelection::ComSelection()
    : envList(nullptr), netList(nullptr), eqtList(nullptr), frameList(nullptr), curEnv(nullptr),
      curNet(nullptr), lastNet(nullptr), curEqt(nullptr), lastEqt(nullptr), curFrame(nullptr),
      lastFrame(nullptr) {
    // The message is fetched once and serves the four name fields.
    char text[kMesBoxSize];
    MesBox(kMsgNoSelection, text);
    SetField(selEnvName, text);
    SetField(selNetName, text);
    SetField(selEqtName, text);
    SetField(selFrameName, text);
}
