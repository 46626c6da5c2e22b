/*
 * Runs an equipment form from the tables of its descriptor. The load, default and store steps call
 * the base first and then apply the mapping rows, carrying values between the current element and
 * `record`. The checks read `record` alone or compare it with the network's other equipment, and a
 * refused field goes back through ResetKitField or, for a uniqueness key, through CheckKey.
 * CheckStoredWords has to pass before StoreToNode, because an element word keeps only 16 bits.
 */
#include "config/equipment/eqtkit.h"

#include <cstring>
#include <string_view>

#include "config/editor/kit/keptext.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "host/qxuiu/box.h"

using eqtkit::BoundsRow;
using eqtkit::KeyField;
using eqtkit::KeyRow;
using eqtkit::MapRow;

// Keeps a reference to the descriptor, whose spans own no rows either, so the descriptor and its
// tables must outlive the form. The variant is copied.
FEQT_KIT::FEQT_KIT(const eqtkit::Descriptor& descriptor) : descriptor_(descriptor) {
    variant = descriptor.variant;
}

void FEQT_KIT::LoadFromNode() {
    FBASE_EQT::LoadFromNode();
    if (const Eeqt* eqt = CurrentEquipment())
        formkit::Load(descriptor_.map, record, *eqt);
}

void FEQT_KIT::SetDefaults() {
    FBASE_EQT::SetDefaults();
    formkit::Defaults(descriptor_.map, record);
}

void FEQT_KIT::EnableControls() {
    FBASE_EQT::EnableControls();
    if (descriptor_.showAgain)
        ShowProtocolControls();
    // Comes last, so that neither the base nor ShowProtocolControls can turn the group on again.
    if (descriptor_.connectionOffWhenVirtual && record.eqt_virtuel == 1 && dialog != nullptr)
        dialog->AnimationGB("connexion", 0);
}

void FEQT_KIT::ShowProtocolControls() {
    ShowControls(descriptor_.hide, false);
}

int FEQT_KIT::CheckProtocolFields() {
    if (variant.virtualShortcut && record.eqt_virtuel != 0)
        return 1;
    if (CheckBounds(descriptor_.bounds) != 1)
        return 0;
    return descriptor_.addressRange ? CheckAddressRange() : 1;
}

int FEQT_KIT::CheckAddressUnique() {
    return descriptor_.key != nullptr ? CheckKey(*descriptor_.key)
                                      : FBASE_EQT::CheckAddressUnique();
}

void FEQT_KIT::SetNodeDefaults() {
    FBASE_EQT::SetNodeDefaults();
    if (Eeqt* eqt = CurrentEquipment())
        formkit::ApplyNodeDefaults(descriptor_.nodeDefaults, *eqt);
}

void FEQT_KIT::StoreToNode() {
    FBASE_EQT::StoreToNode();
    // Without a current element or a chosen type the mapped fields are not written.
    if (Eeqt* eqt = CurrentEquipment(); eqt != nullptr && typeDef != nullptr)
        formkit::Store(descriptor_.map, record, *eqt);
}

int FEQT_KIT::CheckStoredWords() {
    // A stored field with a bounds row is refused by that row: past 65535 it
    // is outside any range a word can hold.
    for (const BoundsRow& row : descriptor_.bounds) {
        if (row.field.IsText())
            continue;
        const int32_t* field = &(record.*row.field.number);
        // Passes over a value that fits a word and a field that is neither mapped nor the address.
        // A mapped 70000 goes on to its row; cut to 16 bits it would become 4464.
        if (IsWord(*field) || (RowOf(field) == nullptr && !IsAddressField(field)))
            continue;
        // Runs this row alone, so the refusal shows its own message. If the row lets the value
        // through, WordsFit below still tests the mapped fields.
        if (CheckBounds(std::span(&row, 1)) == 0)
            return 0;
    }
    if (!formkit::WordsFit(descriptor_.map, record, KitUi()))
        return 0;
    return FBASE_EQT::CheckStoredWords();
}

int FEQT_KIT::CheckBounds(std::span<const BoundsRow> rows) {
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    // The policy R goes through the family's reset, so no restore record is read.
    return formkit::Check<EqtRecord>(rows, record, record, interactive, KitUi(),
                                     [this](const void* field) { ResetKitField(field); });
}

int FEQT_KIT::CheckKey(const KeyRow& key) {
    const Eeqt* eqt = CurrentEquipment();
    // A new equipment has no self to skip: the current element is then another equipment and can
    // clash like the rest.
    const Eeqt* self = editMode != 0 ? eqt : nullptr;
    auto equal = [&](const Eeqt& other, std::span<const KeyField> parts) {
        for (const KeyField& part : parts)
            if (other.*part.word != static_cast<uint16_t>(record.*part.field))
                return false;
        return true;
    };
    // An empty `also` must be ruled out first: it has no first word to read, and `equal` is true
    // for an empty list. With a key value of 5, an equipment whose words are 3 and, in `also`, 5
    // clashes through the second.
    const Eeqt* clash = FindClash(EquipmentList(), key.skipVirtual, self, [&](const Eeqt& other) {
        return equal(other, key.fields) ||
               (!key.also.empty() && other.*key.also[0].word != 0 && equal(other, key.also));
    });
    if (clash == nullptr)
        return 1;
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    ShowMessageId(key.message, interactive, dialog);
    if (!key.reset)
        return 0;
    for (const KeyField& part : key.fields)
        ResetField(record.*part.field, eqt != nullptr ? eqt->*part.word : 0, part.fresh);
    // Set after the loop, so the focus ends on the key's chosen edit whichever parts were reset.
    if (interactive == 1 && key.focus != nullptr)
        if (Edit* edit = FieldEdit(&(record.*key.focus)))
            edit->SetFocus();
    return 0;
}

void FEQT_KIT::ShowControls(std::span<const eqtkit::HideRow> rows, bool show) {
    formkit::ShowList(rows, record, show,
                      formkit::ShowUi{[this](const void* field, bool on, bool withLabel) {
                                          ShowField(field, on, withLabel);
                                      },
                                      [this](int n, bool on) { ShowText(n, on); }});
}

formkit::Ui FEQT_KIT::KitUi() {
    return FormUi(comContext != nullptr ? comContext->interactive : 0, true);
}

// Matches by address within this form's `record`; a pointer into a copy of the record finds no
// row.
const MapRow* FEQT_KIT::RowOf(const void* field) const {
    for (const MapRow& row : descriptor_.map)
        if (row.field.Address(record) == field)
            return &row;
    return nullptr;
}

bool FEQT_KIT::IsAddressField(const void* field) const {
    return field == &(record.*variant.addressField);
}

// The policy R: the field back to its default (new) or to what the element
// loads it with (modify), shown again with its value and focused when
// interactive.
void FEQT_KIT::ResetKitField(const void* field) {
    // The address has no mapping row, so without this branch the lookup below would leave it
    // unchanged.
    if (IsAddressField(field)) {
        ResetAddress();
        return;
    }
    const MapRow* row = RowOf(field);
    if (row == nullptr || row->field.IsText())
        return;
    int32_t stored = 0;
    if (const Eeqt* eqt = CurrentEquipment()) {
        // Loads the single row into a copy, which gives the value as the form would load it while
        // `record` stays untouched until ResetField.
        EqtRecord loaded = record;
        formkit::Load(std::span(row, 1), loaded, *eqt);
        stored = loaded.*row->field.number;
    }
    ResetField(record.*row->field.number, static_cast<uint16_t>(stored), row->def, true);
    // A bounds row may give a new element's edit its own text.
    const int interactive = comContext != nullptr ? comContext->interactive : 0;
    if (editMode != 0 || interactive != 1)
        return;
    // Runs after ResetField so that this text replaces the default just shown; the number in
    // `record` stays the default.
    for (const BoundsRow& bounds : descriptor_.bounds)
        if (bounds.freshText != nullptr && bounds.field.Address(record) == field)
            if (Edit* edit = FieldEdit(field))
                edit->SetText(bounds.freshText);
}

void FEQT_KIT::StoreKeptText(CString& stored, const char* field, size_t size) const {
    if (editMode == 0) {
        // strnlen stops at `size`, so a field filled to its last byte needs no terminator.
        stored = CString(field, strnlen(field, size));
        return;
    }
    const std::string_view kept = KeptText(
        std::string_view(stored.c_str(), static_cast<size_t>(stored.GetLength())), field, size);
    stored = CString(kept.data(), kept.size());
}
