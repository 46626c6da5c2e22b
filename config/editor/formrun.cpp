// The run of a form.
#include "config/editor/registry.h"
#include "config/model/context.h"
#include "config/model/elements.h"
#include "host/qxuiu/box.h"

int FBASE_COM::Run(CWnd* parent, int mode) {
    editMode = mode;
    if (comContext != nullptr)
        comContext->interactive = 1;
    if (dialog != nullptr) {
        // Run again while shown: show the other element in the same dialog.
        InitRecord();
        dialog->s_to_box(0);
        dialog->initialiser();
        return result;
    }
    result = 0;
    InitRecord();
    CreateBox(parent);
    if (dialog == nullptr)
        return result;
    BindControls();
    dialog->initialiser();
    dialog->Show();
    if (dialog != nullptr && dialog->Result() == 3) {
        // Ended to open the form that fits the element that became current.
        DeleteBox();
        OpenLevelForm(level, parent, 1, CurrentNetworkKey());
    }
    DeleteBox();
    return result;
}
