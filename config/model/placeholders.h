#pragma once
// SCAFFOLDING. Placeholder form classes and the main-window controller, until
// the form, equipment-form and main-window parts land: each of those replaces
// its classes here with the real ones and, once none is left, deletes this
// file, placeholders.cpp and placeholders.cmake (CreateForms and DeleteForms
// live in the form registry). Only tests use the recording
// of the CFGCOM placeholder.
#include <cstdint>
#include <string>
#include <vector>

#include "config/editor/levelparams.h"
#include "config/model/context.h"
#include "config/model/selection.h"

// Number of placeholder forms alive (tests check that each is deleted once).
extern int placeholderFormsAlive;

// The forms a placeholder Run was called on: "<class> <mode>" each.
extern std::vector<std::string> placeholderRuns;

class BOX;

// The root of every form: the run of a form and the level parameters (its
// run, SwitchRadix and RunParamBox are the form framework's, in
// config/editor). Its other operations do nothing here; the family bases and
// the form classes implement them. The network, equipment and frame family
// bases also derive from FamilyForm (config/editor/familyform.h) for their
// apply and navigation.
class FBASE_COM {
public:
    FBASE_COM() { ++placeholderFormsAlive; }
    virtual ~FBASE_COM() { --placeholderFormsAlive; }
    FBASE_COM(const FBASE_COM&) = delete;
    FBASE_COM& operator=(const FBASE_COM&) = delete;

    // Runs the form in edit mode `mode` (0 new, 1 modify, 2 new keeping the
    // protocol and type) over `parent`: 0 nothing applied, 1 applied, 2 deleted.
    // Run again while its dialog is shown, it reloads the dialog in place and
    // returns the current result.
    virtual int Run(CWnd* parent, int mode);
    virtual void LoadLevelParams() {}
    // The level-parameter dialog changed its radix: rewrites the numeric
    // texts of `levelParams` from the context's radix into `rb_dec_hex`, which
    // becomes the context's radix.
    virtual void SwitchRadix();
    virtual void CreateBox(CWnd* /*parent*/) {}
    virtual void DeleteBox() {}
    virtual void InitRecord() {}
    virtual void BindControls() {}

    // Opens the level-parameter dialog of `level` (1 network, 2 equipment, 3
    // frame) over the form's dialog, editing `levelParams`; nothing is stored
    // into the tree here.
    void RunParamBox(uint16_t level);

    // The form's class name, so that the registry's look-ups can be checked.
    virtual const char* ClassName() const = 0;

    BOX* dialog = nullptr;
    BOX* paramDialog = nullptr;
    LevelParams levelParams = {};
    LevelParams levelParamsBackup = {};
    int32_t editMode = 0;
    int32_t askBeforeClose = 1;
    int32_t askBeforeNew = 1;
    int32_t confirmApply = 1;
    int32_t result = 0;
    int32_t filling = 0;
    CWnd* parentWindow = nullptr;
    // 1 network, 2 equipment, 3 frame, 4 address zone.
    int32_t level = 0;
};

class FBASE_EQT : public FBASE_COM {
public:
    FBASE_EQT() { level = 2; }
};

// The frame form's record, as far as the loader sets it.
struct TrameRecord {
    uint16_t idtype = 0;
};

class FBASE_TRAME : public FBASE_COM {
public:
    FBASE_TRAME() { level = 3; }
    char frameName[21] = {};
    TrameRecord record;
};

class FBASE_ADR : public FBASE_COM {
public:
    FBASE_ADR() { level = 4; }
    // Runs the zone dialog over `parent` for the frame of `frameForm` in the
    // frame form's edit mode: 1 when a zone was stored, else 0.
    virtual int RunZone(CWnd* parent, FBASE_TRAME* frameForm, int mode);
};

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

QX_PLACEHOLDER_FORM(FEQT, FBASE_EQT);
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

QX_PLACEHOLDER_FORM(FTRAME, FBASE_TRAME);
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

// The network forms, which stand on the form root above.
#include "config/editor/fbase_res_decl.h"
#include "config/editor/fres_decl.h"
