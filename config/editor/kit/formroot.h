#pragma once
// The root of every form: the run of a form over its dialog, the level
// parameters (their dialog and radix switch), the creation of the form's
// dialog over the record its family's dialogs bind, and the hygiene of that
// record: zeroed before every fill, wiped when the dialog is deleted.
//
// A family base derives from FBASE_COM (and, for the apply and navigation, from
// FamilyForm, config/editor/kit/familyform.h), includes this header first and
// binds its record in its constructor with BindDialogRecord; a form's CreateBox is
// then CreateBoxOf<Dialog>(parent).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "config/editor/kit/formkit.h"
#include "config/editor/kit/levelparams.h"
#include "host/qxcvmfc/cwnd.h"
#include "host/qxuiu/box.h"

// Number of forms alive (tests check that each is deleted once).
extern int liveForms;

class FBASE_COM {
public:
    FBASE_COM() { ++liveForms; }
    virtual ~FBASE_COM() { --liveForms; }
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

    // Zeroes the bound record, then fills it (InitRecord): a field the fill
    // does not set never keeps another element's value.
    void FillRecord();
    // Deletes the dialog (DeleteBox), then wipes the record and its backup,
    // which may hold a password.
    void DestroyBox();

    // Opens the level-parameter dialog of `level` (1 network, 2 equipment, 3
    // frame) over the form's dialog, editing `levelParams`; nothing is stored
    // into the tree here.
    void RunParamBox(uint16_t level);

    // The form's class name, so that the registry's look-ups can be checked.
    virtual const char* ClassName() const = 0;

    // The kit's view of the form's dialog: messages shown over it with
    // `interactive`, the whole dialog shown again, a field's edit emptied, and
    // a field's edit focused when `focus` is on.
    formkit::Ui FormUi(int interactive, bool focus);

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

protected:
    // The record the form's dialogs bind through the family's current-record
    // pointer `current`, and its backup.
    template <class Record>
    void BindDialogRecord(Record*& current, Record& record, Record& backup) {
        static_assert(std::is_trivially_copyable_v<Record>);
        pointCurrent_ = [&current, &record] { current = &record; };
        record_ = &record;
        backup_ = &backup;
        recordSize_ = sizeof(Record);
    }
    // Points the family's current-record pointer at the record, builds the
    // dialog over `parent`, keeps the parent and brings the dialog to the top.
    template <class Dialog> void CreateBoxOf(CWnd* parent) {
        if (pointCurrent_)
            pointCurrent_();
        dialog = new Dialog(parent);
        parentWindow = parent;
        dialog->ToTop();
    }

private:
    Edit* BoundEdit(const void* field) const;

    std::function<void()> pointCurrent_;
    void* record_ = nullptr;
    void* backup_ = nullptr;
    size_t recordSize_ = 0;
};

// Shows or hides a fixed text of a dialog (none: nothing).
void ShowFixedText(FixedText* text, bool show);
