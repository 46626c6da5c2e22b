#pragma once
// SCAFFOLDING. The form family bases and form classes not built yet, until
// the equipment, frame and address-zone parts land: each
// replaces its classes here with the real ones and, once none is left, deletes
// this file and placeholderforms.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "config/editor/cfgcarte.h"
#include "config/editor/cfgcom.h"
#include "config/editor/formroot.h"
#include "config/editor/fres.h"
#include "config/editor/ftrame.h"
#include "config/editor/ftrame_remote.h"
#include "config/editor/fadr.h"
#include "config/editor/fadr5.h"
#include "config/equipment/feqt.h"
#include "config/equipment/feqt_option.h"
#include "config/equipment/feqt_bridge.h"
#include "config/equipment/feqt_typed.h"
#include "config/model/context/comwindow.h"
#include "config/editor/fresboard.h"
#include "config/editor/fresparam.h"
#include "config/editor/fresserial.h"
#include "config/editor/fresstation.h"
#include "config/editor/freslink.h"

// The forms a placeholder Run was called on: "<class> <mode>" each.
extern std::vector<std::string> placeholderRuns;

// A placeholder's Run opens no dialog: it records "<class> <mode>" in
// placeholderRuns and returns 0.
int RunPlaceholder(FBASE_COM& form, CWnd* parent, int mode);

// A placeholder zone form's run opens no dialog: it records
// "<class> zone <mode>" in placeholderRuns and returns 0.
int RunPlaceholderZone(FBASE_COM& form, int mode);

// A placeholder form class: derives from its family base and answers its name.
#define QX_PLACEHOLDER_FORM(name, base)                                                            \
    class name : public base {                                                                     \
    public:                                                                                        \
        const char* ClassName() const override { return #name; }                                   \
        int Run(CWnd* parent, int mode) override { return RunPlaceholder(*this, parent, mode); }   \
    }

QX_PLACEHOLDER_FORM(FEQT1, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT2, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT3, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT5, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT7, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT9, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT10, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT11, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT13, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT14, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT15, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT16, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT17, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT18, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT19, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT20, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT22, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT23, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT24, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT25, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT26, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT27, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT29, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT30, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT32, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT33, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT34, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT35, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT36, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT37, FBASE_EQT);

QX_PLACEHOLDER_FORM(FTRAME1, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME2, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME5, FTRAME);
QX_PLACEHOLDER_FORM(FTRAME7, FTRAME);
QX_PLACEHOLDER_FORM(FTRAME8, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME9, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME10, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME11, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME12, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME13, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME14, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME16, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME17, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME18, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME19, FBASE_TRAME);

// A placeholder zone form: the real base, with a zone run that opens nothing.
#define QX_PLACEHOLDER_ZONE_FORM(name)                                                             \
    class name : public FBASE_ADR {                                                                \
    public:                                                                                        \
        const char* ClassName() const override { return #name; }                                   \
        int Run(CWnd* parent, int mode) override { return RunPlaceholder(*this, parent, mode); }   \
        int RunZone(CWnd*, FBASE_TRAME*, int mode) override {                                      \
            return RunPlaceholderZone(*this, mode);                                                \
        }                                                                                          \
    }

QX_PLACEHOLDER_ZONE_FORM(FADR1);
QX_PLACEHOLDER_ZONE_FORM(FADR2);
QX_PLACEHOLDER_ZONE_FORM(FADR3);
QX_PLACEHOLDER_ZONE_FORM(FADR4);
QX_PLACEHOLDER_ZONE_FORM(FADR7);
QX_PLACEHOLDER_ZONE_FORM(FADR8);
QX_PLACEHOLDER_ZONE_FORM(FADR9);
QX_PLACEHOLDER_ZONE_FORM(FADR10);
QX_PLACEHOLDER_ZONE_FORM(FADR11);
QX_PLACEHOLDER_ZONE_FORM(FADR12);
QX_PLACEHOLDER_ZONE_FORM(FADR13);
QX_PLACEHOLDER_ZONE_FORM(FADR14);
QX_PLACEHOLDER_ZONE_FORM(FADR15);
QX_PLACEHOLDER_ZONE_FORM(FADR16);
QX_PLACEHOLDER_ZONE_FORM(FADR17);

