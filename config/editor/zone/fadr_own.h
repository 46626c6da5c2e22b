#pragma once
// The zone forms with fields of their own beside the zone (a data number, a
// mnemonic, a point, channels, a slot or block), over the shared zone choice
// and store of the base: choosing a zone type also shows or hides those
// fields, the check runs theirs first, and the store names the addresses
// after them for the zone codes that carry them.
#include <cstddef>
#include <cstdint>

#include "config/editor/zone/fbase_adr.h"

class Etrame;

class ZoneFieldsForm : public FBASE_ADR {
public:
    void ShowRanges() override;
    // CheckExtraFields, then CheckCount, then ComputeZone.
    int Validate(int interactive) override;
    int ApplyZone() override;

protected:
    // When interactive, once the zone type is taken and before the view is
    // refreshed: the own fields filled, shown or hidden by zone code.
    virtual void ShowOwnFields() {}
    // Whether the current zone code names its addresses after the own
    // fields, and the text that then follows the prefix for `address`.
    virtual bool HasOwnNames() const { return false; }
    virtual void OwnName(const char* /*address*/, char* /*text*/, size_t /*size*/) {}
    // The widest address of the base names.
    virtual uint32_t BaseNameWidth() const { return zone.lastAddress; }
    // A refusal before anything is stored: 1 to go on with the store.
    virtual int CheckBeforeStore() { return 1; }

    bool Interactive() const;
    int InteractiveFlag() const;
    // The frame element being modified (modify mode only), else null.
    Etrame* StoredFrame() const;
    // The edit bound to `field`: shown or hidden, enabled or disabled (no
    // dialog: nothing).
    void SetEdit(const void* field, bool shown, bool enabled);
    // The fixed text that labels the edit bound to `field` shown or hidden.
    void SetEditCaption(const void* field, bool shown);
    // Writes `field` of the record into its edit (interactive only).
    void ShowField(const void* field);
};
