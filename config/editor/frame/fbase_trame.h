#pragma once
// The frame form base: what every frame form shares. It edits one frame of the
// current equipment (the frame node with its link and memory descriptors)
// through `record`, shown by one of the frame dialogs: loading a frame into the
// record, the defaults of a new frame, the kind, the address zone through the
// address forms, validation, the store into the node and the apply with its
// declarations to the variable manager and the communication manager. The
// per-protocol forms override the hooks this base leaves empty.
#include <cstdint>
#include <memory>

#include "config/editor/kit/familyops.h"
#include "config/editor/kit/formroot.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/records.h"
#include "config/views/frame/trameops.h"
#include "host/qxuiu/box.h"

class ComboBox;
class FBASE_ADR;
class Ecom;
class Eeqt;
class Eres;
class Etrame;
class FamilyForm;

// The frame family's policy: its names, messages and registry look-up.
extern const FamilyPolicy kFrameFamily;

class FBASE_TRAME : public FamilyOps<views::ITrameViewOps> {
public:
    FBASE_TRAME();
    ~FBASE_TRAME() override;

    // Slots of the form root.
    void LoadLevelParams() override;
    void DeleteBox() override;
    void InitRecord() override;
    void BindControls() override;

    // The frame slots, in order.
    virtual void LoadFromNode();
    void EnableControls() override;
    void FillKindCombo() override;
    void SelectKind() override;
    void EditZone() override;
    // 1 valid, else 0 (the message is shown).
    virtual int Validate(int interactive);
    // The silent check of the stored zone by the zone's address form: 1 or 0.
    virtual int CheckZone();
    void CyclicChanged() override;
    void RemoteChanged() override {}
    void PriorityChanged() override {}
    // The time-stamp mark changes nothing but its own field here.
    void BoolTimeStampChanged() override {}
    virtual void ShowPeriodFields();
    virtual void HidePeriodFields();
    void EventChanged() override {}
    void SubscriberChanged() override {}
    void EditLocalZone() override {}
    virtual void StoreToNode();
    virtual void StoreNumericParams();
    void TimeStampChanged() override {}
    void AccessChanged() override {}
    virtual void AfterZoneEdit() {}

    void ClearZoneConfirmed() override { zoneToCheck = 0; }

    void Apply() override;

    // The family parts of the apply: a new frame, a modified one.
    virtual void StoreNewElement(Ecom& element);
    virtual void StoreModifiedElement(Ecom& element);
    TrameRecord record = {};
    TrameRecord recordBackup = {};
    TrameRecord recordSaved = {};
    ComboBox* nameCombo = nullptr;
    ComboBox* kindCombo = nullptr;
    char frameName[21] = {};
    uint16_t zoneType = 0;
    int16_t noCheckEqtType = 255;
    uint32_t zoneStart = 0;
    int16_t zoneFreeBits = 0;
    int16_t zoneWords = 0;
    // The context's zone-type record buffer.
    ZoneTypeRecord* zoneTypeRecord = nullptr;
    int32_t zoneEdited = 0;
    int32_t zoneToCheck = 0;
    int32_t zoneFirstAddress = 0;
    int32_t zoneLastAddress = 0;
    int32_t zoneAddressCount = 0;
    uint16_t zoneCoding = 0;

protected:
    Eres* CurrentNetwork() const;
    Eeqt* CurrentEquipment() const;
    Etrame* CurrentFrame() const;
    uint16_t NetProtocol() const;
    uint16_t EqtType() const;
    // The dialog's edit bound to `field`, or null.
    Edit* FieldEdit(const void* field) const;
    void FocusField(const void* field, int interactive) const;
    // Shows or hides the edit bound to `field` with its label and, when
    // `caption`, the fixed text in front of that label.
    void ShowEditAndLabel(const void* field, bool show, bool caption = false);
    // Shows or hides the period edits and the cyclic radio group.
    void ShowPeriod(bool show);
    // Splits `ticks` into the period fields.
    void SetPeriod(uint16_t ticks);
    // The silent check of the stored zone by `form` (null: nothing to check).
    int CheckZoneWith(FBASE_ADR* form);
    // Runs the address form of (`eqtType`, `flag`) for the network's protocol
    // on the record: 1 when the zone was accepted; cancelled, the record is
    // restored and 0 answered. The comment typed so far is kept either way.
    int RunAdrForm(uint16_t eqtType, uint16_t flag);
    // Fills the kind combo with `kinds` texts (messages 7046, 7048, ...); a
    // kind above `highest` or below 0 becomes none.
    void FillKinds(int kinds, int highest);
    // Zone-21 frames of protocol 11 keep a 32-bit decimal start in adrdeb.
    bool LongZoneStart() const;

private:
};
