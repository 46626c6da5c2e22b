/*
 * Opens the default frame dialog, lets the base set up its controls and then hides those this form
 * does not use.
 */
#include "config/editor/frame/ftrame.h"

#include <strings.h>

#include "config/views/frame/tramedialogs.h"

void FTRAME::CreateBox(CWnd* parent) {
    CreateBoxOf<B304>(parent);
}

void FTRAME::HideEditAndLabel(const void* field) {
    ShowEditAndLabel(field, false);
}

void FTRAME::EnableControls() {
    if (dialog != nullptr)
        dialog->CBhide(dialog->GetNumCB(&record.deporte));
    FBASE_TRAME::EnableControls();
    if (dialog == nullptr)
        return;
    dialog->CBhide(dialog->GetNumCB(&record.evenement));
    HideEditAndLabel(&record.seuil_evt);
    // Letter case is ignored, and the edit is hidden when the protocol name matches neither text.
    if (strcasecmp(record.protName, "BLANK") != 0 && strcasecmp(record.protName, "BLANKNG") != 0)
        HideEditAndLabel(record.Spec_Att);
}
