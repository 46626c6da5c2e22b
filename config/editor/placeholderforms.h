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
#include "config/equipment/feqt.h"
#include "config/model/comwindow.h"
#include "config/editor/fresboard.h"
#include "config/editor/fresparam.h"

// The forms a placeholder Run was called on: "<class> <mode>" each.
extern std::vector<std::string> placeholderRuns;

class FBASE_ADR : public FBASE_COM {
public:
    FBASE_ADR() { level = 4; }
    // Runs the zone dialog over `parent` for the frame of `frameForm` in the
    // frame form's edit mode: 1 when a zone was stored, else 0.
    virtual int RunZone(CWnd* parent, FBASE_TRAME* frameForm, int mode);
    // Checks the zone of `frameForm`'s record without a dialog, in the frame
    // form's edit mode `mode`: 1 valid, 0 refused.
    virtual int SilentCheck(FBASE_TRAME& /*frameForm*/, int /*mode*/) { return 1; }
};

// A placeholder's Run opens no dialog: it records "<class> <mode>" in
// placeholderRuns and returns 0 (a zone run records "<class> zone <mode>").
int RunPlaceholder(FBASE_COM& form, CWnd* parent, int mode);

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
QX_PLACEHOLDER_FORM(FEQT4, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT5, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT6, FEQT);
QX_PLACEHOLDER_FORM(FEQT7, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT8, FEQT);
QX_PLACEHOLDER_FORM(FEQT9, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT10, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT11, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT12, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT13, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT14, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT15, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT16, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT17, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT18, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT19, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT20, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT21, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT22, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT23, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT24, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT25, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT26, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT27, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT28, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT29, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT30, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT31, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT32, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT33, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT34, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT35, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT36, FBASE_EQT);
QX_PLACEHOLDER_FORM(FEQT37, FBASE_EQT);

QX_PLACEHOLDER_FORM(FTRAME1, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME2, FBASE_TRAME);
QX_PLACEHOLDER_FORM(FTRAME3, FTRAME);
QX_PLACEHOLDER_FORM(FTRAME4, FTRAME);
QX_PLACEHOLDER_FORM(FTRAME5, FTRAME);
QX_PLACEHOLDER_FORM(FTRAME6, FTRAME);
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

QX_PLACEHOLDER_FORM(FADR, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR1, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR2, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR3, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR4, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR5, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR6, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR7, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR8, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR9, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR10, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR11, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR12, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR13, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR14, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR15, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR16, FBASE_ADR);
QX_PLACEHOLDER_FORM(FADR17, FBASE_ADR);

// SCAFFOLDING: the network forms not built yet keep the placeholder's run.
QX_PLACEHOLDER_FORM(FRES1, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES4, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES8, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES9, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES12, FRES);
QX_PLACEHOLDER_FORM(FRES13, FRES);
QX_PLACEHOLDER_FORM(FRES14, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES15, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES16, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES17, FBASE_RES);
QX_PLACEHOLDER_FORM(FRES18, FBASE_RES);
