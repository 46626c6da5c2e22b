#pragma once
// The configuration library's single global context: the tree and lists, the
// main-window controller and one instance of every form class, the reference
// tables the dialogs offer, the project's paths and files, the options block
// and the editor's shared flags. Reached through `comContext`, which is null
// before vekStaticInit and after vekStaticEnd.
#include <cstdint>

#include "config/model/tree/elements.h"
#include "config/model/definitions/prmoptions.h"
#include "config/model/tree/records.h"
#include "host/qxcvmfc/cwnd.h"
#include "host/qxkrnl/kernel.h"

class ComWindow;
class CFGCARTE;
class FBASE_RES;
class FBASE_EQT;
class FBASE_TRAME;
class FBASE_ADR;

constexpr int kResFormCount = 19;
constexpr int kEqtFormCount = 38;
constexpr int kTrameFormCount = 19;
constexpr int kAdrFormCount = 18;
constexpr int kCardNameCount = 31;
constexpr int kPathCount = 6;
constexpr int kPathSize = 261;

// Shows an error text over the main window.
class ErrorReporter {
public:
    explicit ErrorReporter(CWnd* mainWnd) : mainWnd_(mainWnd) {}
    virtual ~ErrorReporter() = default;
    virtual void Show(const char* text);

private:
    CWnd* mainWnd_;
};

class ComContext {
public:
    ComContext();
    ~ComContext();
    ComContext(const ComContext&) = delete;
    ComContext& operator=(const ComContext&) = delete;

    CWnd* mainWnd = nullptr;
    ComTree* arbre = nullptr;
    LienMemLists* lienMemLists = nullptr;
    LinkList* protList = nullptr;
    LinkList* cardList = nullptr;
    LinkList* zoneTypeList = nullptr;
    LinkList* boardLines = nullptr;
    LinkList* networkLines = nullptr;
    LinkList* eqtLines = nullptr;
    LinkList* frameLines = nullptr;
    ComWindow* cfgcom = nullptr;
    CFGCARTE* cfgcarte = nullptr;
    FBASE_RES* resForms[kResFormCount] = {};
    FBASE_EQT* eqtForms[kEqtFormCount] = {};
    FBASE_TRAME* trameForms[kTrameFormCount] = {};
    FBASE_ADR* adrForms[kAdrFormCount] = {};
    ErrorReporter* errorReporter = nullptr;
    Elien* curLien = nullptr;
    Emem* curMem = nullptr;
    DefinitionRecord headerRecord;
    DefinitionRecord scanRecord;
    DefinitionRecord curTypeRecord;
    uint8_t curProtRecord[kProtRecordBufferSize] = {};
    DefinitionRecord curEqtTypeRecord;
    ZoneTypeRecord curZoneTypeRecord;
    char cardNames[kCardNameCount][31] = {};
    int32_t modified = 0;
    int32_t interactive = 0;
    int16_t errorCount = 0;
    char paths[kPathCount][kPathSize] = {};
    plat::File* prmFile = nullptr;
    plat::File* defFile = nullptr;
    plat::File* commFile = nullptr;
    plat::File* commCopyFile = nullptr;
    plat::File* workFile = nullptr;
    // The WORK.DAT this context created, which the close removes; empty when
    // none (a start refused on a project in use leaves the other host's).
    char workDatCreated[kPathSize] = {};
    int16_t boardLoaded = 0;
    // Set by vekStopProject, cleared by vekStartProject: a closed project is
    // neither edited, imported nor driven live.
    bool projectClosed = false;
    int16_t lastLienNumber = 0;
    int16_t nbFrameLines = 0;
    int16_t nbEqtLines = 0;
    int32_t baudRates[12] = {};
    char stopBits[4][4] = {};
    char cardAddresses[13][5] = {};
    int32_t interrupts[4] = {};
    int32_t radix = 0;
    char ioPorts[17][5] = {};
    PrmOptions* prmOptions = nullptr;
    uint32_t itemBits[6] = {};
    uint32_t radixBase[3] = {}; // indexed by radix code 1 and 2
    int32_t paramLevel = 0;

    // The protocol buffer as a definition record (its first 80 bytes).
    DefinitionRecord CurProtRecord() const;
};

// The global context pointer.
extern ComContext* comContext;

// Module-wide text buffers, each valid until its next use: command lines and
// query answers, and a message box's title, format and formatted text.
constexpr int kLineBufferSize = 8192;
constexpr int kTextBufferSize = 136;
extern char lineBuffer[kLineBufferSize];
extern char titleBuffer[kTextBufferSize];
extern char formatBuffer[kTextBufferSize];
extern char textBuffer[kTextBufferSize];

// The tree's first element as an environment; null without a context or when
// that element is no environment.
Eenv* FirstEnvironment();
