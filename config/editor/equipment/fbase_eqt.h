#pragma once
// The equipment form base: what every equipment form shares. It edits one
// equipment of the current network through `record`, shown by one of the
// equipment dialogs: loading an equipment into the record, the defaults of a
// new one, the type with its once-per-network rule, the address checks, the
// level parameters of an equipment, and the navigation of the equipment list.
// The per-protocol forms override the hooks this base leaves empty.
#include <cstdint>
#include <functional>
#include <memory>

#include "config/editor/kit/familyops.h"
#include "config/editor/kit/formroot.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/records.h"
#include "config/views/equipment/eqtops.h"

class BaseLinkList;
class ComboBox;
class Edit;
class Eeqt;
class Eres;
class Ecom;
class FamilyForm;

// What an equipment form stores and loads differently from the base; each
// form sets its own in its constructor.
struct EqtVariant {
    // How the element's genericType is written.
    enum class Generic {
        kFromTypeCode,       // 1 for a type of code 0
        kFromStationAddress, // 1 when the address is the network's station address
        kNotWritten,
    };
    // How the element's todrTicks is written.
    enum class Todr {
        kBaseRule, // 0 on the protocols 214 and 218, else the ticks
        kAlways,   // the ticks, whatever the protocol
        kNotWritten,
    };
    Generic generic = Generic::kFromTypeCode;
    Todr todr = Todr::kBaseRule;
    bool storeDeltaTS = true;
    // The record field that feeds the element's adresse (and is loaded from it).
    int32_t EqtRecord::*addressField = &EqtRecord::adresse;
    // The time-out ticks are stored; else 0.
    bool storeTimeout = true;
    bool loadDeltaTS = true;
    bool loadSpecAtt = true;
    // EnableControls' time-out step (the fixed time-out disables the edits)
    // and address step (a station equipment's address is not editable).
    bool timeoutStep = true;
    bool addressStep = true;
    // SelectType refuses a type CheckTypeAllowed refuses.
    bool typeCheck = true;
    // CheckProtocolFields accepts a virtual equipment without its address checks.
    bool virtualShortcut = true;
    // Validate checks the time-out and the second delay after the protocol's fields.
    bool checkTimes = true;
};

// The first equipment of `list` whose address is `key`: virtual equipment are
// passed over with `skipVirtual`, `self` (the edited element in modify mode,
// null for a new one) always; null when none clashes.
// `also`, when given, must accept an equipment for it to clash.
const Eeqt* FindClash(const BaseLinkList* list, uint16_t key, bool skipVirtual, const Eeqt* self,
                      const std::function<bool(const Eeqt&)>& also = {});
// The same scan for a key that need not hold the address: the first
// equipment that `clashes` accepts.
const Eeqt* FindClash(const BaseLinkList* list, bool skipVirtual, const Eeqt* self,
                      const std::function<bool(const Eeqt&)>& clashes);

// The equipment family's policy: its names, messages and registry look-up.
extern const FamilyPolicy kEquipmentFamily;

class FBASE_EQT : public FamilyOps<views::IEqtViewOps> {
public:
    FBASE_EQT();
    ~FBASE_EQT() override;

    // Slots of the form root.
    void LoadLevelParams() override;
    void DeleteBox() override;
    void InitRecord() override;
    void BindControls() override;

    // The equipment slots, in order.
    virtual void LoadFromNode();
    virtual void SetDefaults();
    void EnableControls() override;
    virtual void ShowProtocolControls() {}
    void FillTypeCombo() override;
    void SelectType() override;
    // 1 when the type in typeDef may be chosen, 0 when not.
    virtual int CheckTypeAllowed();
    // 1; the address edit follows the type (a code-0 type takes the station address).
    virtual int UpdateAddressField();
    // 1 when the protocol's fields are valid, else 0 (the message is shown).
    virtual int CheckProtocolFields();
    virtual int CheckAddressRange();
    virtual int CheckAddressUnique();
    void UpdateConnectionGroup() override;

    // Hooks of the dialogs with more controls; empty here.
    void UpdateTsapTexts() override {}
    void UpdateGatewayFields() override {}
    void UpdateBackupFields() override {}
    void EnableTimeStampFields() override {}
    void EnableRedundantPath(int /*path*/) override {}
    void OpenOptionsBox() override {}
    void OpenRedundancyBox() override {}
    void EnableAreaCountryCode() override {}
    void EnableWatchdog() override {}
    void EnableExpansionFields() override {}
    virtual int ExtraRecordsChanged() { return 0; }

    // The apply button: the shared apply with this family's hooks.
    void Apply() override;
    // 1 when the record may be stored, else 0 (the refusing step has shown
    // its message and reset its fields).
    virtual int Validate(int interactive);
    // The words of a new current equipment that only the defaults set.
    virtual void SetNodeDefaults();
    // The record into the current equipment (the comment, name and specific
    // text are the apply's).
    virtual void StoreToNode();
    // The non-empty level-parameter texts into the current equipment's words.
    virtual void StoreNumericParams();
    // The family part of the apply: a new equipment is stored, declared to the
    // manager, announced and gets its system variables; a modified one is
    // stored only.
    void StoreNewElement(Ecom& element);
    void StoreModifiedElement(Ecom& element);

    EqtRecord record = {};
    EqtRecord backupRecord = {};
    ComboBox* nameCombo = nullptr;
    ComboBox* typeCombo = nullptr;
    // The chosen type's definition record: always the context's curEqtTypeRecord.
    DefinitionRecord* typeDef = nullptr;
    char eqtName[13] = {};
    char typeName[23] = {};

protected:
    // The main window's current network and equipment, and the equipment list.
    Eres* CurrentNetwork() const;
    Eeqt* CurrentEquipment() const;
    BaseLinkList* EquipmentList() const;
    // Reads equipment type `n` (0-based among the network protocol's) into
    // typeDef; false past the protocol's types.
    bool ReadEqtType(int n);
    int EqtTypeCount() const;
    // The code of the type in typeDef.
    uint16_t TypeCode() const;
    Edit* FieldEdit(const void* field) const;
    // Resets the address after a refusal: 0 for a new equipment, else the
    // element's; when interactive, shows it again (empty when new) and gives
    // its edit the focus.
    void ResetAddress();
    // Resets a word field the same way, from `stored` (`fresh` for a new one);
    // with `showFresh`, a new one's edit shows `fresh` instead of nothing.
    void ResetField(int32_t& field, uint16_t stored, int32_t fresh = 0, bool showFresh = false);
    // Shows or hides the control bound to `field`, with its label unless not
    // `withLabel`.
    void ShowField(const void* field, bool show, bool withLabel = true);
    // 1 when every record field stored as a 16-bit word holds one, else 0
    // with that field's range message and reset; virtual or not. The base
    // checks the address field.
    virtual int CheckStoredWords();
    // Whether a record value fits a 16-bit word.
    static bool IsWord(int32_t value) { return value >= 0 && value <= 65535; }
    // Shows or hides fixed text number `n` ("ft<n>").
    void ShowText(int n, bool show);
    // The ticks of three time fields.
    static uint16_t TimeTicks(int32_t minutes, int32_t seconds, int32_t milliseconds);
    // The three time fields from `ticks`.
    static void SetTime(int32_t& minutes, int32_t& seconds, int32_t& milliseconds, uint16_t ticks);
    // The network's protocol (0 without a network).
    uint16_t Protocol() const;
    // The second delay the form loaded from `eqt`, in ticks.
    virtual uint16_t StoredTodrTicks(const Eeqt& eqt) const;

    EqtVariant variant;

private:
    int ValidateTimeout();
    int ValidateTodr();
    void ShowTime(int32_t& minutes, int32_t& seconds, int32_t& milliseconds);
    // The specific text fit for its COMM.DAT column.
    int ValidateSpecificText();

};
