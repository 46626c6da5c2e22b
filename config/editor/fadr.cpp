#include "config/editor/fadr.h"

#include "config/views/adr/adrdialogs.h"

void FADR::CreateBox(CWnd* parent) {
    // The dialog binds the frame form's record, which CurTrameRecord already
    // designates: the zone forms set no pointer of their own.
    CreateBoxOf<B305>(parent);
}

void FADR::HideExtraFields() {
    if (dialog == nullptr || record == nullptr)
        return;
    for (const void* field : {static_cast<const void*>(&record->canal),
                              static_cast<const void*>(&record->rack),
                              static_cast<const void*>(&record->carte),
                              static_cast<const void*>(record->rang)})
        dialog->EDhide(dialog->GetNumED(field));
}
