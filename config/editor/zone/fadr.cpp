#include "config/editor/zone/fadr.h"

#include "config/views/zone/adrdialogs.h"
#include "host/qxuiu/box.h"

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

void FADR6::SetCodingTexts() {
    FADR::SetCodingTexts();
    if (dialog == nullptr || record == nullptr)
        return;
    const int count = dialog->GetNumED(&record->nbinfo);
    const int caption = dialog->EDlabel(count);
    dialog->EDhide(count);
    // The count's caption, and the maximum's caption between the count's unit
    // and the maximum.
    for (int text : {caption, caption + 2})
        if (FixedText* t = caption >= 0 ? dialog->FTwnd(text) : nullptr)
            t->Hide();
    for (FixedText* t : {countUnitText, maxUnitText})
        if (t != nullptr) {
            t->SetText("");
            t->Hide();
        }
    if (FixedText* max = dialog->TEwnd(dialog->GetNumTE(&record->zoneMax)))
        max->Hide();
    dialog->EDdisable(dialog->GetNumED(record->adrdeb));
}
