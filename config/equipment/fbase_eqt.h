#pragma once
// The equipment form base: what every equipment form shares. It edits one
// equipment of the current network through `record`, shown by one of the
// equipment dialogs: loading an equipment into the record, the defaults of a
// new one, the type with its once-per-network rule, the address checks, the
// level parameters of an equipment, and the navigation of the equipment list.
// The per-protocol forms override the hooks this base leaves empty.
#include <cstdint>
#include <memory>

#include "config/editor/formroot.h"
#include "config/model/records.h"
#include "config/views/eqt/eqtops.h"

class BaseLinkList;
class ComboBox;
class Edit;
class Eeqt;
class Eres;
class Ecom;
class FamilyForm;

// Refusals of the equipment forms.
constexpr int kMsgTypeOncePerNetwork = 10132;
constexpr int kMsgAddressOutOfRange = 10134;
constexpr int kMsgAddressInUse = 10136;
constexpr int kMsgStationAddressRefused = 10138;
constexpr int kMsgSecondEquipment = 10458;
constexpr int kMsgTimeoutBelow3s = 10460;

// The first equipment of `list` whose address is `key`: virtual equipment are
// passed over with `skipVirtual`, `self` (the edited element in modify mode,
// null for a new one) always; null when none clashes.
const Eeqt* FindClash(const BaseLinkList* list, uint16_t key, bool skipVirtual, const Eeqt* self);

class FBASE_EQT : public FBASE_COM, public views::IEqtViewOps {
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
    virtual void UpdateTsapTexts() {}
    void UpdateGatewayFields() override {}
    virtual void UpdateBackupFields() {}
    virtual void EnableTimeStampFields() {}
    virtual void EnableRedundantPath(int /*path*/) {}
    void OpenOptionsBox() override {}
    virtual void OpenRedundancyBox() {}
    virtual void EnableAreaCountryCode() {}
    virtual void EnableWatchdog() {}
    virtual void EnableExpansionFields() {}
    virtual int ExtraRecordsChanged() { return 0; }

    // The apply: refused until the equipment store is built.
    void Apply() override;
    virtual int Validate(int interactive);

    // The dialog's navigation callbacks.
    void FillNameCombo() override;
    void SelectByName() override;
    void SelectPrevious() override;
    void SelectNext() override;
    void NewElement() override;
    int CloseForm() override;
    void DeleteElement() override;
    void RunParamBox(uint16_t paramLevel) override { FBASE_COM::RunParamBox(paramLevel); }
    CWnd* FormDialog() override { return dialog; }

    FamilyForm& Family() { return *family_; }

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
    // Resets a word field the same way, from `stored`.
    void ResetField(int32_t& field, uint16_t stored);

private:
    std::unique_ptr<FamilyForm> family_;
};
