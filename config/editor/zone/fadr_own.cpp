/*
 * Gives zone forms with fields of their own a common base: helpers that show, enable and refresh
 * single controls, and the shared sequence for validating and storing. A derived form supplies the
 * hooks, such as CheckExtraFields, ShowOwnFields and OwnName, and this code calls them at the
 * right moment.
 */
#include "config/editor/zone/fadr_own.h"

#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"

bool ZoneFieldsForm::Interactive() const {
    return dialog != nullptr && comContext != nullptr && comContext->interactive == 1;
}

int ZoneFieldsForm::InteractiveFlag() const {
    return comContext != nullptr ? comContext->interactive : 0;
}

// Null outside modify mode, which callers use to tell a stored value from a default.
Etrame* ZoneFieldsForm::StoredFrame() const {
    if (editMode != 1 || comContext == nullptr || comContext->cfgcom == nullptr)
        return nullptr;
    return comContext->cfgcom->curFrame;
}

void ZoneFieldsForm::SetEdit(const void* field, bool shown, bool enabled) {
    if (dialog == nullptr)
        return;
    const int edit = dialog->GetNumED(field);
    if (enabled)
        dialog->EDenable(edit);
    else
        dialog->EDdisable(edit);
    if (shown)
        dialog->EDshow(edit);
    else
        dialog->EDhide(edit);
}

// Works on the caption alone; SetEdit handles the edit itself. A field without a caption is passed
// over.
void ZoneFieldsForm::SetEditCaption(const void* field, bool shown) {
    if (dialog == nullptr)
        return;
    const int caption = dialog->EDlabel(dialog->GetNumED(field));
    if (FixedText* text = caption >= 0 ? dialog->FTwnd(caption) : nullptr) {
        if (shown)
            text->Show();
        else
            text->Hide();
    }
}

// Does nothing unless the form is interactive, which also guarantees that `dialog` is set.
void ZoneFieldsForm::ShowField(const void* field) {
    if (Interactive())
        dialog->ReadEdit(dialog->GetNumED(field));
}

void ZoneFieldsForm::ShowRanges() {
    ShowRangesWith(nullptr, 0, [this] { ShowOwnFields(); });
}

int ZoneFieldsForm::Validate(int interactive) {
    if (comContext != nullptr)
        comContext->interactive = interactive;
    // The form's own fields come first, then the count, then the zone; the first failure stops the
    // chain, so later checks may count on the earlier ones.
    return CheckExtraFields() != 0 && CheckCount() != 0 && ComputeZone() != 0 ? 1 : 0;
}

int ZoneFieldsForm::ApplyZone() {
    if (record == nullptr || currentZoneType == nullptr || CheckBeforeStore() != 1)
        return 0;
    // The naming step is passed in as a callback, and the choice between own and base names is
    // made when it runs.
    return StoreZone([this] {
        if (HasOwnNames())
            PatternNames([this](const char* address, char* text, size_t size) {
                OwnName(address, text, size);
            });
        else
            BaseNames(BaseNameWidth());
    });
}
