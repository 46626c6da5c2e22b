/*
 * Extends the base address-zone handling with fields that a derived form keeps beside the zone.
 * Choosing a zone type runs the base step silently, then keeps or resets the own fields, and
 * refreshes the view only when interactive. Validation runs the own checks before the count and
 * the zone computation, and the store replaces the two address names when the derived form
 * supplies its own. The context's interactive flag is shared by these steps and decides whether
 * the helpers touch edits or focus.
 */
#include "config/editor/fadr_own.h"

#include "config/editor/fbase_trame.h"
#include "config/model/commdat_codec/commdat_fields.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

bool ZoneFieldsForm::Interactive() const {
    return dialog != nullptr && comContext != nullptr && comContext->interactive == 1;
}

int ZoneFieldsForm::InteractiveFlag() const {
    return comContext != nullptr ? comContext->interactive : 0;
}

Etrame* ZoneFieldsForm::StoredFrame() const {
    if (editMode != 1 || comContext == nullptr || comContext->cfgcom == nullptr)
        return nullptr;
    return comContext->cfgcom->curFrame;
}

void ZoneFieldsForm::AddressName(uint32_t address, char* text, size_t size) const {
    AddressText(address, zone.radix, text, size);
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

void ZoneFieldsForm::SetEditCaption(const void* field, bool shown) {
    if (dialog == nullptr)
        return;
    const int caption = dialog->EDlabel(dialog->GetNumED(field));
    // A negative index means there is no caption to look up, so FTwnd is not called with it.
    if (FixedText* text = caption >= 0 ? dialog->FTwnd(caption) : nullptr) {
        if (shown)
            text->Show();
        else
            text->Hide();
    }
}

void ZoneFieldsForm::PutNumber(const int32_t* field) {
    if (!Interactive())
        return;
    if (Edit* edit = FieldEdit(field)) {
        char text[16];
        plat::FormatTo(text, sizeof text, "%d", static_cast<int>(*field));
        edit->SetText(text);
    }
}

void ZoneFieldsForm::PutText(const char* field) {
    if (!Interactive())
        return;
    if (Edit* edit = FieldEdit(field))
        edit->SetText(field);
}

void ZoneFieldsForm::Focus(const void* field) {
    if (!Interactive())
        return;
    if (Edit* edit = FieldEdit(field))
        edit->SetFocus();
}

void ZoneFieldsForm::ShowRanges() {
    if (record == nullptr || comContext == nullptr)
        return;
    // The base takes the zone type and resets the zone silently; the own
    // fields come between that and the refresh of the view.
    Eadr* before = currentZoneType;
    // Cleared so that a null after the base call shows that no type was taken; the previous one is
    // then put back.
    currentZoneType = nullptr;
    const int interactive = comContext->interactive;
    comContext->interactive = 0;
    FBASE_ADR::ShowRanges();
    comContext->interactive = interactive;
    if (currentZoneType == nullptr) {
        // No zone type at the line: nothing happens.
        currentZoneType = before;
        return;
    }
    const bool keepStored =
        filling != 0 && (editMode != 0 || (frameForm != nullptr && frameForm->zoneEdited != 0));
    if (keepStored) {
        // The unsigned comparison also catches a negative count: with a limit of 128, both 200 and
        // -1 become 128.
        const uint32_t most = MaxItems();
        if (static_cast<uint32_t>(record->nbinfo) > most)
            record->nbinfo = static_cast<int32_t>(most);
    } else {
        ResetOwnFields();
    }
    if (interactive == 1) {
        ShowOwnFields();
        UpdateCodingChoice();
        if (dialog != nullptr)
            dialog->s_to_box(0);
        SetCodingTexts();
    }
}

int ZoneFieldsForm::Validate(int interactive) {
    // Set before the checks because they read the mode from the context; it stays set after the
    // return.
    if (comContext != nullptr)
        comContext->interactive = interactive;
    // The chain stops at the first step returning 0, so later steps can rely on the earlier ones
    // having passed.
    return CheckExtraFields() != 0 && CheckCount() != 0 && ComputeZone() != 0 ? 1 : 0;
}

bool ZoneFieldsForm::OwnName(uint32_t /*address*/, char* /*text*/, size_t /*size*/) {
    return false;
}

int ZoneFieldsForm::ApplyZone() {
    // CheckBeforeStore comes ahead of the base store so that its refusal leaves the base store
    // undone.
    if (record == nullptr || currentZoneType == nullptr || CheckBeforeStore() != 1 ||
        FBASE_ADR::ApplyZone() != 1)
        return 0;
    // Bounded: AppendName keeps 21 characters of prefix and text.
    char text[40];
    // The answer for the first address decides for both names; on false the base's names stay.
    if (OwnName(start, text, sizeof text)) {
        AppendName(zone.prefix, text, record->libadrdeb);
        // The last address is inclusive: start 100 with 8 padded addresses gives 107.
        const uint32_t last = start + static_cast<uint16_t>(paddedAddresses - 1);
        OwnName(last, text, sizeof text);
        AppendName(zone.prefix, text, record->libadrfin);
    }
    return 1;
}
