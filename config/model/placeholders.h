#pragma once
// SCAFFOLDING. Placeholder form classes and the main-window controller, until
// the form, equipment-form and main-window parts land: each of those replaces
// its classes here with the real ones and, once none is left, deletes this
// file, placeholders.cpp and placeholders.cmake. Only tests use the recording
// of the CFGCOM placeholder.
#include <cstdint>
#include <string>
#include <vector>

#include "config/model/context.h"
#include "config/model/selection.h"

// Number of placeholder forms alive (tests check that each is deleted once).
extern int placeholderFormsAlive;

class FBASE_COM {
public:
    FBASE_COM() { ++placeholderFormsAlive; }
    virtual ~FBASE_COM() { --placeholderFormsAlive; }
    FBASE_COM(const FBASE_COM&) = delete;
    FBASE_COM& operator=(const FBASE_COM&) = delete;
};

class FBASE_RES : public FBASE_COM {
public:
    // The protocol record the network initialiser reads (the loader points it
    // at the context's curProtRecord).
    uint8_t* protRecordPtr = nullptr;
};

class FBASE_EQT : public FBASE_COM {};

// The frame form's record, as far as the loader sets it.
struct TrameRecord {
    uint16_t idtype = 0;
};

class FBASE_TRAME : public FBASE_COM {
public:
    char frameName[21] = {};
    TrameRecord record;
};

class FBASE_ADR : public FBASE_COM {};

// The new-network dialog's controller.
class CFGCARTE {
public:
    virtual ~CFGCARTE() = default;
};

// The main window's controller: the real selection, and a recording of the
// calls the model makes into the window.
class CFGCOM : public ComSelection {
public:
    bool mainWindowOpen = false;
    std::vector<std::string> calls;

    virtual void UpdateNodeState(const char* env, const char* net, const char* eqt,
                                 const char* frame);
    virtual void RefreshStates();
    virtual void BindControls();
    virtual void initialiser();
    virtual void Configure(CWnd* parent);
    virtual void UpdateFlowTuning();
};

class FRES : public FBASE_RES {};
class FRES1 : public FBASE_RES {};
class FRES2 : public FBASE_RES {};
class FRES3 : public FBASE_RES {};
class FRES4 : public FBASE_RES {};
class FRES5 : public FBASE_RES {};
class FRES6 : public FBASE_RES {};
class FRES7 : public FBASE_RES {};
class FRES8 : public FBASE_RES {};
class FRES9 : public FBASE_RES {};
class FRES10 : public FBASE_RES {};
class FRES11 : public FBASE_RES {};
class FRES12 : public FBASE_RES {};
class FRES13 : public FBASE_RES {};
class FRES14 : public FBASE_RES {};
class FRES15 : public FBASE_RES {};
class FRES16 : public FBASE_RES {};
class FRES17 : public FBASE_RES {};
class FRES18 : public FBASE_RES {};

class FEQT : public FBASE_EQT {};
class FEQT1 : public FBASE_EQT {};
class FEQT2 : public FBASE_EQT {};
class FEQT3 : public FBASE_EQT {};
class FEQT4 : public FBASE_EQT {};
class FEQT5 : public FBASE_EQT {};
class FEQT6 : public FBASE_EQT {};
class FEQT7 : public FBASE_EQT {};
class FEQT8 : public FBASE_EQT {};
class FEQT9 : public FBASE_EQT {};
class FEQT10 : public FBASE_EQT {};
class FEQT11 : public FBASE_EQT {};
class FEQT12 : public FBASE_EQT {};
class FEQT13 : public FBASE_EQT {};
class FEQT14 : public FBASE_EQT {};
class FEQT15 : public FBASE_EQT {};
class FEQT16 : public FBASE_EQT {};
class FEQT17 : public FBASE_EQT {};
class FEQT18 : public FBASE_EQT {};
class FEQT19 : public FBASE_EQT {};
class FEQT20 : public FBASE_EQT {};
class FEQT21 : public FBASE_EQT {};
class FEQT22 : public FBASE_EQT {};
class FEQT23 : public FBASE_EQT {};
class FEQT24 : public FBASE_EQT {};
class FEQT25 : public FBASE_EQT {};
class FEQT26 : public FBASE_EQT {};
class FEQT27 : public FBASE_EQT {};
class FEQT28 : public FBASE_EQT {};
class FEQT29 : public FBASE_EQT {};
class FEQT30 : public FBASE_EQT {};
class FEQT31 : public FBASE_EQT {};
class FEQT32 : public FBASE_EQT {};
class FEQT33 : public FBASE_EQT {};
class FEQT34 : public FBASE_EQT {};
class FEQT35 : public FBASE_EQT {};
class FEQT36 : public FBASE_EQT {};
class FEQT37 : public FBASE_EQT {};

class FTRAME : public FBASE_TRAME {};
class FTRAME1 : public FBASE_TRAME {};
class FTRAME2 : public FBASE_TRAME {};
class FTRAME3 : public FBASE_TRAME {};
class FTRAME4 : public FBASE_TRAME {};
class FTRAME5 : public FBASE_TRAME {};
class FTRAME6 : public FBASE_TRAME {};
class FTRAME7 : public FBASE_TRAME {};
class FTRAME8 : public FBASE_TRAME {};
class FTRAME9 : public FBASE_TRAME {};
class FTRAME10 : public FBASE_TRAME {};
class FTRAME11 : public FBASE_TRAME {};
class FTRAME12 : public FBASE_TRAME {};
class FTRAME13 : public FBASE_TRAME {};
class FTRAME14 : public FBASE_TRAME {};
class FTRAME16 : public FBASE_TRAME {};
class FTRAME17 : public FBASE_TRAME {};
class FTRAME18 : public FBASE_TRAME {};
class FTRAME19 : public FBASE_TRAME {};

class FADR : public FBASE_ADR {};
class FADR1 : public FBASE_ADR {};
class FADR2 : public FBASE_ADR {};
class FADR3 : public FBASE_ADR {};
class FADR4 : public FBASE_ADR {};
class FADR5 : public FBASE_ADR {};
class FADR6 : public FBASE_ADR {};
class FADR7 : public FBASE_ADR {};
class FADR8 : public FBASE_ADR {};
class FADR9 : public FBASE_ADR {};
class FADR10 : public FBASE_ADR {};
class FADR11 : public FBASE_ADR {};
class FADR12 : public FBASE_ADR {};
class FADR13 : public FBASE_ADR {};
class FADR14 : public FBASE_ADR {};
class FADR15 : public FBASE_ADR {};
class FADR16 : public FBASE_ADR {};
class FADR17 : public FBASE_ADR {};
