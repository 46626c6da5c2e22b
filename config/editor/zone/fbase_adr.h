#pragma once
// The address-zone form base: the zone logic every address-zone form shares.
// A zone form edits the zone fields of a frame form's record in place (it has
// no record of its own): the zone types the frame's equipment type offers for
// the frame kind and direction, read from the definition file into the
// context's zone-type list; the list's lines; the choice of a zone type; the
// checks of the item count and of the start address; the zone's size; the
// coding; and the store into the frame form. It runs with its dialog
// (RunZone) or silently, when the frame form checks a frame before its apply
// (SilentCheck). The per-protocol forms override the slots below.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "config/editor/kit/formroot.h"
#include "config/model/context/hostmessages.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/records.h"
#include "config/views/zone/adrops.h"
#include "config/views/frame/framerecord.h"

class Eadr;
class FBASE_TRAME;
class FixedText;
class ListBox;

class FBASE_ADR : public FBASE_COM, public views::IAdrViewOps {
public:
    FBASE_ADR();
    ~FBASE_ADR() override;

    // Slots of the form root.
    void DeleteBox() override;
    // In modify mode, the start address from the stored zone.
    void InitRecord() override;
    // The zone list and the three texts beside the count, the maximum and the start.
    void BindControls() override;

    // The zone slots, in order.
    // Builds the zone-type list: 0, or -1 when no zone type is offered.
    virtual int LoadZoneTypes();
    void SetCodingTexts() override;
    void FillZoneList() override;
    void ShowRanges() override;
    virtual int CheckCount();
    virtual uint32_t MaxItems();
    virtual uint32_t MaxLocalAddress() { return 0; }
    virtual int ComputeZone();
    void RefreshPeriodFields() override {}
    virtual void ShowPeriodFields() {}
    virtual void HidePeriodFields() {}
    virtual int CheckBlock() { return 0; }
    virtual int Validate(int interactive);
    int ApplyZone() override;
    virtual void HideExtraFields() {}
    virtual void HideDataNumber() {}
    virtual void ShowDataNumber() {}
    virtual int CheckExtraFields() { return 0; }
    // Whether the list shows the zone type of `element`.
    virtual int IsKindAllowed(const Eadr& /*element*/) { return 1; }
    // The highest address of a zone type whose last address is `last`.
    virtual uint32_t MaxAddress(uint32_t last) const;
    virtual uint32_t AdjustCount(uint32_t count) { return count; }

    // Runs the zone dialog over `parent` for the frame of `frameForm` in the
    // frame form's edit mode: 1 when a zone was stored, else 0.
    virtual int RunZone(CWnd* parent, FBASE_TRAME* frameForm, int mode);
    // Checks the zone of `frameForm`'s record without a dialog, in the frame
    // form's edit mode `mode`: 1 valid, 0 refused (or no zone type loaded).
    virtual int SilentCheck(FBASE_TRAME& frameForm, int mode);
    // Validates the zone of `frameForm`'s record without a dialog and without
    // loading zone types (the local zone of a remote frame): 1 valid, else 0.
    virtual int ValidateOnly(FBASE_TRAME& frameForm, int mode);

    void CheckCoding() override;
    void SetDefaultCoding();
    void UpdateCodingChoice();
    // Whether the zone of code `code` may serve a frame of kind `kind` on a
    // network of `protocol` with equipment of `eqtType` whose card-type word
    // is `typeCarte`: 1 or 0.
    int IsZoneForFrameKind(uint16_t protocol, uint16_t eqtType, uint16_t typeCarte, uint16_t kind,
                           uint16_t code) const;
    void SetListFont();
    // Cancel: the dialog always closes, with the result 0.
    int CloseForm() override { return 1; }
    CWnd* FormDialog() override { return dialog; }

    const char* ClassName() const override { return "FBASE_ADR"; }

    // The frame form's record, set by each run.
    TrameRecord* record = nullptr;
    FixedText* radixText = nullptr;
    FixedText* countUnitText = nullptr;
    FixedText* maxUnitText = nullptr;
    ListBox* zoneList = nullptr;
    // Zone types loaded minus one; -1 when none.
    int16_t zoneTypeCount = -1;
    int32_t codingInitialised = 0;
    // The chosen element of the zone-type list (null: none) and its fields.
    Eadr* currentZoneType = nullptr;
    ZoneTypeFields zone = {};
    FBASE_TRAME* frameForm = nullptr;
    uint32_t pad = 0;
    uint32_t lastWordBits = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t lastValidStart = 0;
    uint32_t scratchAddress = 0;
    uint32_t totalBits = 0;
    uint32_t coveredItems = 0;
    uint32_t paddedAddresses = 0;
    uint32_t requestedItems = 0;
    uint32_t addresses = 0;
    char scratchText[16] = {};
    uint32_t highestAddress = 0;
    // The element position that each list line shows: a hidden zone type has
    // no line, so lines and positions may differ.
    std::vector<int> lineElements;

protected:
    // The element at `position` of the zone-type list, or null.
    Eadr* ZoneTypeAt(int position) const;
    // Makes the element at `position` the current zone type (null: none).
    void ChooseZoneType(int position);
    // The highest address of the current zone type.
    uint32_t HighestAddress() const;
    // The dialog's edit bound to `field`, or null.
    Edit* FieldEdit(const void* field) const;
    // Writes `field`'s record value into its edit and gives it the focus.
    void ShowAndFocus(const void* field);
    CWnd* MessageWindow() const;
    uint16_t NetProtocol() const;
    uint16_t EqtType() const;
    // The start address that the stored zone gives, from the frame form's
    // zone-type record.
    uint32_t StoredStart() const;
    // An address as the start edit shows it: decimal, or hexadecimal in
    // lower case (radix code 2).
    static void AddressText(uint32_t address, uint16_t radixCode, char* text, size_t size);
    // The zone's sizes for the typed count (addresses, padding, covered
    // items, last valid start); returns the zone type's highest address.
    uint64_t ComputeSizes();
    // The value of the text field `field` of `size` bytes in radix code
    // `radixCode` (-1: empty, invalid or above 0xFFFFFFFF), read in 64 bits so
    // that a start up to the top of a 32-bit zone is taken; the field itself
    // is left as it is.
    static int64_t ParseField(const char* field, size_t size, int radixCode);
    // A start refused with 10110: put back (the first address when new, the
    // stored start otherwise) with the focus on it; returns 0.
    int RefuseStart();
    // Whether the zone's last item lies past offset 65535 of a 16-bit frame start.
    bool EndsPastTopOfWord() const;
    // Empties the context's zone-type list, deleting its elements.
    void EmptyZoneTypes();

    // The zone choice the forms with fields of their own share: the base's,
    // except that a kept count is lowered to MaxItems and that a reset also
    // puts `resetValue` into `*resetField` (none when null). Then, when
    // interactive, `showFields` shows or hides the form's own fields (none
    // when empty) before the coding, the view and the texts are refreshed.
    // False when the selected line has no zone type: nothing changed.
    bool ShowRangesWith(int32_t* resetField, int32_t resetValue,
                        const std::function<void()>& showFields);
    // The store: Validate with 1, the zone type's code, the two address
    // names by `names` (the base's when empty), the zone offset, the sizes
    // and the zone-type record; 1 when stored, 0 when a check refused.
    int StoreZone(const std::function<void()>& names);
    // The base names of the first and last address, the number as wide as
    // `largest` has digits.
    void BaseNames(uint32_t largest);
    // The names of the forms' own patterns: `pattern` writes into `text`
    // (of `size` bytes) the form's pattern around `address`, the address in
    // the zone's radix (lower-case hexadecimal); each goes after the prefix
    // within 21 characters. The last address is the start plus the padded
    // count less one, held to 16 bits.
    void PatternNames(
        const std::function<void(const char* address, char* text, size_t size)>& pattern);
    // zoneFreeBits and zoneWords of the frame form for `items` items of the
    // frame's kind (total bits kept in totalBits).
    void StoreSizes(uint32_t items);
    // The list's line of the zone type `z` (the current fields while the
    // list is filled), whose highest address is `highest`.
    virtual void ZoneLine(const ZoneTypeFields& z, uint32_t highest, char* line, size_t size);
    // The highest address of the current zone type as the list shows it and
    // the stored zone is looked for up to.
    virtual uint32_t ListedHighest() const { return HighestAddress(); }
    // A list line from its first and last address names and the zone's
    // direction label.
    static void ComposeLine(const char* first, const char* last, uint16_t direction, char* line,
                            size_t size);
    // Whether LoadZoneTypes applies the zone filter of protocols 215 and 224.
    virtual bool FiltersZones() const { return true; }
    // Hides the dialog's group box named `name` and every control of that
    // group, and makes the group inactive.
    void HideGroup(const char* name);

private:
    // The zone choice of the base (`shared` false) or of the shared pattern.
    bool ChooseRanges(bool shared, int32_t* resetField, int32_t resetValue,
                      const std::function<void()>& showFields);

    // The element position the form's own selection chose (FillZoneList).
    int matchedPosition_ = 0;
};
