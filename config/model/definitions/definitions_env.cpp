// The card record of the main window's current environment.
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/definitions.h"

namespace {
// The pointer reaches into the environment itself, so use it at once and do not keep it past a
// change of environment.
const DefinitionRecord* CurrentCard() {
    if (comContext == nullptr || comContext->cfgcom == nullptr ||
        comContext->cfgcom->curEnv == nullptr)
        return nullptr;
    return &comContext->cfgcom->curEnv->cardRecord;
}
} // namespace

// A 0 can mean no current environment as well as no match; without an environment no search runs
// and the protocol buffer keeps its earlier record.
int FindProtocolRecordByCode(uint16_t code) {
    const DefinitionRecord* card = CurrentCard();
    return card ? FindProtocolRecordByCode(*card, code) : 0;
}

int FindProtocolRecord(const char* name) {
    const DefinitionRecord* card = CurrentCard();
    return card ? FindProtocolRecord(*card, name) : 0;
}

int FindNetworkTypeRecord(const char* name) {
    const DefinitionRecord* card = CurrentCard();
    return card ? FindNetworkTypeRecord(*card, name) : 0;
}
