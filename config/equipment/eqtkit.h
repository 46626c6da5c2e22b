#pragma once
// The form kit for the equipment family: an equipment form is a descriptor
// (its variant flags, mapping rows, bounds rows, uniqueness key, hide list
// and node defaults) over FEQT_KIT, which loads, sets defaults, checks,
// shows and stores by those tables. What a form does outside its tables
// stays code in the form.
#include <cstdint>
#include <span>

#include "config/editor/kit/formkit.h"
#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/tree/elements.h"

namespace eqtkit {

using MapRow = formkit::MapRow<EqtRecord, Eeqt>;
using BoundsRow = formkit::BoundsRow<EqtRecord>;
using HideRow = formkit::HideRow<EqtRecord>;
using NodeDefault = formkit::NodeDefault<Eeqt>;

// One part of a uniqueness key: a record field compared, as uint16, with an
// element word; after a clash the field is put back to `fresh` (a new
// equipment) or to the edited element's word.
struct KeyField {
    int32_t EqtRecord::*field = nullptr;
    uint16_t Eeqt::*word = nullptr;
    int32_t fresh = 0;
};

// A uniqueness key: an equipment of the network clashes when all its parts
// are equal. The edited equipment never clashes with itself (the scan goes
// on past it); virtual equipment are passed over with `skipVirtual`. A clash
// shows `message` and, with `reset`, puts every part back; when interactive,
// each edit shows its value again (empty for a new equipment) and `focus`'s
// edit takes the focus. Without `reset` a clash changes no control.
// With `also`, an equipment whose first `also` word is not 0 clashes as well
// when the key equals its `also` words (the same record fields, compared
// with other words of the element: a second path of the equipment).
struct KeyRow {
    std::span<const KeyField> fields = {};
    int message = 0;
    bool skipVirtual = true;
    int32_t EqtRecord::*focus = nullptr;
    bool reset = true;
    std::span<const KeyField> also = {};
};

struct Descriptor {
    // How the base stores and loads, and which of its steps it takes.
    EqtVariant variant = {};
    // The form's own fields: loaded after the base's, defaulted after the
    // base's defaults, stored after the base's words (so that they win over
    // the level-parameter texts of the same words). The base's address field
    // (variant.addressField) is not among them.
    std::span<const MapRow> map = {};
    // The protocol checks in order, none for a virtual equipment. A row's
    // policy R puts the field back to its mapping row's default (new) or
    // element word (modify), shows that value and focuses it when interactive.
    std::span<const BoundsRow> bounds = {};
    // After the bounds, the base's address rule (range, uniqueness, station).
    bool addressRange = false;
    // The uniqueness test that the address rule calls; null: the base's.
    const KeyRow* key = nullptr;
    // The controls that ShowProtocolControls hides.
    std::span<const HideRow> hide = {};
    // Words a new element gets after the base's node defaults.
    std::span<const NodeDefault> nodeDefaults = {};
    // EnableControls: after the base's, ShowProtocolControls again, and the
    // connection group off again on a virtual equipment.
    bool showAgain = false;
    bool connectionOffWhenVirtual = false;
};

} // namespace eqtkit

class FEQT_KIT : public FBASE_EQT {
public:
    explicit FEQT_KIT(const eqtkit::Descriptor& descriptor);

    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    void ShowProtocolControls() override;
    // 1 for a virtual equipment (unless the variant says otherwise), else
    // the bounds in order, then the address rule when the form has it.
    int CheckProtocolFields() override;
    int CheckAddressUnique() override;
    void SetNodeDefaults() override;
    void StoreToNode() override;

    const eqtkit::Descriptor& Descriptor() const { return descriptor_; }

protected:
    // The 16-bit pre-check, virtual or not: every field the form stores in a
    // word (its mapping rows and the address field) must hold 0 to 65535
    // before its low 16 bits are taken. A field with a bounds row is refused
    // by that row (its message and policy), the address without one by the
    // base's rule, any other field with its mapping row's message or 90700.
    int CheckStoredWords() override;
    // Bounds rows in order over the record; 1 all pass, else 0.
    int CheckBounds(std::span<const eqtkit::BoundsRow> rows);
    // 1 when no equipment of the network clashes with the record on `key`.
    int CheckKey(const eqtkit::KeyRow& key);
    // Shows or hides a list of controls.
    void ShowControls(std::span<const eqtkit::HideRow> rows, bool show);
    // The dialog as the kit's checks see it.
    formkit::Ui KitUi();
    // Stores a text field of `size` bytes into `stored`. A stored text
    // longer than its edit loads cut to it; while the edit of a modified
    // equipment still holds that cut, the element keeps its whole text.
    void StoreKeptText(CString& stored, const char* field, size_t size) const;

private:
    // The mapping row of the field at `field`, or null.
    const eqtkit::MapRow* RowOf(const void* field) const;
    bool IsAddressField(const void* field) const;
    void ResetKitField(const void* field);

    const eqtkit::Descriptor& descriptor_;
};
