// The run of a form.
#include "config/editor/kit/formroot.h"
#include "config/editor/kit/levelforms.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/qxuiu/box.h"

// A fresh run goes fill, create, bind, initialise, show, destroy, and starts from result 0. A run
// on a dialog already shown only refills the record and reloads the controls, leaving creation,
// deletion and the result to the outer call still inside Show.
int FBASE_COM::Run(CWnd* parent, int mode) {
    editMode = mode;
    if (comContext != nullptr)
        comContext->interactive = 1;
    if (dialog != nullptr) {
        // Run again while shown: show the other element in the same dialog.
        FillRecord();
        dialog->s_to_box(0);
        dialog->initialiser();
        return result;
    }
    result = 0;
    FillRecord();
    CreateBox(parent);
    // The base CreateBox does nothing, so a form that builds no dialog ends here with 0.
    if (dialog == nullptr)
        return result;
    BindControls();
    dialog->initialiser();
    dialog->Show();
    if (dialog != nullptr && dialog->Result() == 3) {
        // Ended to open the form that fits the element that became current.
        DestroyBox();
        // The other form is opened in mode 1 (modify), and its own result is dropped: this run
        // returns its own. DestroyBox then runs a second time below, so a form's DeleteBox must
        // bear being called twice.
        if (levelForms.openLevelForm != nullptr && levelForms.levelFormKey != nullptr)
            levelForms.openLevelForm(level, parent, 1, levelForms.levelFormKey(level));
    }
    DestroyBox();
    return result;
}

int liveForms = 0;

void FBASE_COM::FillRecord() {
    // The zeroing has to come before InitRecord, or it would erase what the fill has just set.
    if (record_ != nullptr)
        std::memset(record_, 0, recordSize_);
    InitRecord();
}

void FBASE_COM::DestroyBox() {
    // The dialog goes first because it is bound to the record wiped next.
    DeleteBox();
    // Through a volatile pointer, so that the wipe is never left out.
    for (void* bytes : {record_, backup_})
        if (bytes != nullptr) {
            volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
            for (size_t i = 0; i < recordSize_; ++i)
                p[i] = 0;
        }
}

Edit* FBASE_COM::BoundEdit(const void* field) const {
    return dialog != nullptr ? dialog->EDwnd(dialog->GetNumED(field)) : nullptr;
}

formkit::Ui FBASE_COM::FormUi(int interactive, bool focus) {
    // The box is captured now, while the two field callbacks read `dialog` when they are called.
    // Ask for the Ui once the dialog exists, and don't let it outlive the form.
    BOX* box = dialog;
    return {[box, interactive](int message) { ShowMessageId(message, interactive, box); },
            [this, focus](const void* field) {
                if (!focus)
                    return;
                if (Edit* edit = BoundEdit(field))
                    edit->SetFocus();
            },
            [box] {
                if (box != nullptr)
                    box->s_to_box(0);
            },
            [this](const void* field) {
                if (Edit* edit = BoundEdit(field))
                    edit->SetText("");
            }};
}

void ShowFixedText(FixedText* text, bool show) {
    if (text == nullptr)
        return;
    if (show)
        text->Show();
    else
        text->Hide();
}
