#pragma once
// The zone forms with fields of their own beside the zone (a data number, a
// mnemonic, a point, channels, a slot or block): choosing a zone type also
// resets those fields and shows or hides them, the check runs theirs first,
// and the store names the addresses after them for the zone codes that carry
// them.
#include <cstddef>
#include <cstdint>

#include "config/editor/fbase_adr.h"

class Etrame;

class ZoneFieldsForm : public FBASE_ADR {
public:
    void ShowRanges() override;
    // CheckExtraFields, then CheckCount, then ComputeZone.
    int Validate(int interactive) override;
    int ApplyZone() override;

protected:
    // A reset of the zone (a zone type chosen afresh): the own fields to
    // their defaults.
    virtual void ResetOwnFields() {}
    // When interactive, once the zone type is taken and before the view is
    // refreshed: the own fields filled, shown or hidden by zone code.
    virtual void ShowOwnFields() {}
    // The text after the prefix in the name of `address`, into `text`; false
    // when the current zone code takes the base names.
    virtual bool OwnName(uint32_t address, char* text, size_t size);
    // A refusal before anything is stored: 1 to go on with the store.
    virtual int CheckBeforeStore() { return 1; }

    bool Interactive() const;
    int InteractiveFlag() const;
    // The frame element being modified (modify mode only), else null.
    Etrame* StoredFrame() const;
    // The address as the names print it: in the zone's radix, hexadecimal
    // in lower case.
    void AddressName(uint32_t address, char* text, size_t size) const;
    // The edit bound to `field`: shown or hidden, enabled or disabled (no
    // dialog: nothing).
    void SetEdit(const void* field, bool shown, bool enabled);
    // The fixed text that labels the edit bound to `field` shown or hidden.
    void SetEditCaption(const void* field, bool shown);
    // Writes a number field of the record into its edit.
    void PutNumber(const int32_t* field);
    // Writes a text field of the record into its edit.
    void PutText(const char* field);
    // Gives the edit bound to `field` the focus (interactive only).
    void Focus(const void* field);
};
