#pragma once
// The network form base: what every network form shares. It edits one network
// of the current environment through `record`, shown by one of the network
// dialogs: loading a network into the record, the defaults of a new network,
// the network type with its compatibility checks, the network time-out,
// validation, the store into the node, the level parameters of a network and
// the apply with its declaration to the communication manager. The per-protocol
// forms override the hooks this base leaves empty.
#include <cstdint>
#include <memory>

#include "config/editor/kit/formkit.h"
#include "config/editor/kit/familyops.h"
#include "config/editor/kit/formroot.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/records.h"
#include "config/views/network/resops.h"
#include "host/qxuiu/box.h"

class ComboBox;
class Eres;

// Words of the protocol record that the network forms read beyond its decoded
// part: the imposed network time-out and the proposed one, in ticks.
constexpr size_t kProtFixedTimeoutOffset = 46;
constexpr size_t kProtDefaultTimeoutOffset = 48;

class Ecom;
class Eres;
class FamilyForm;

// The network family's policy: its names, messages and registry look-up.
extern const FamilyPolicy kNetworkFamily;

class FBASE_RES : public FamilyOps<views::IResViewOps> {
public:
    FBASE_RES();
    ~FBASE_RES() override;

    // Slots of the form root.
    void LoadLevelParams() override;
    void DeleteBox() override;
    void InitRecord() override;
    void BindControls() override;

    // The network slots, in order.
    virtual void LoadFromNode();
    virtual void SetDefaults();
    void EnableControls() override;
    void FillTypeCombo() override;
    void SelectType() override;
    // 0 when the network type in curTypeRecord may be chosen, -1 when not.
    virtual int CheckTypeInUse();
    // 1 no serial line (the other fits are not asked), 0 fits, -1 does not.
    virtual int CheckBaudFits() { return 0; }
    // 0 fits, -1 does not.
    virtual int CheckDataBitsFit() { return 0; }
    virtual int CheckStopBitsFit() { return 0; }
    virtual int CheckParityFits() { return 0; }
    // A type chosen for a new network: 1 accepted, -1 refused.
    virtual int ApplyTypeDefaults();
    // The current settings: 1 valid, else refused with a message.
    virtual int CheckSettings() { return 1; }
    virtual void FillBaudCombo() {}
    void SelectBaud() override {}
    virtual void FillDataBitsCombo() {}
    void SelectDataBits() override {}
    virtual void FillStopBitsCombo() {}
    void SelectStopBits() override {}
    virtual void FillParityCombo() {}
    void SelectParity() override {}
    void SelectMemoryWindow() override {}
    void SelectInterrupt() override {}
    void Apply() override;
    // 1 when the record may be applied, else 0 (the message is shown).
    virtual int Validate(int interactive);
    virtual void StoreToNode();
    void UpdatePasswordField() override {}

    // The time-out fields from the protocol record: imposed (and disabled) or
    // proposed (and enabled).
    void SetTimeoutFromProtocol();
    // The level-parameter texts into the current network's words.
    void StoreLevelParams();
    // The protocol's words of a network about to be stored the first time.
    void InitNetworkElement();

    // The family parts of the apply: a new network, a modified one.
    virtual void StoreNewElement(Ecom& element);
    virtual void StoreModifiedElement(Ecom& element);

    ResRecord record = {};
    ResRecord recordBackup = {};
    ComboBox* nameCombo = nullptr;
    ComboBox* typeCombo = nullptr;
    // The protocol record of the edited network (the context's curProtRecord).
    uint8_t* protRecordPtr = nullptr;
    // The network type in force (the context's curTypeRecord).
    DefinitionRecord* typeRecordPtr = nullptr;
    char editName[9] = {};
    char typeName[22] = {};
    // Baud-rate index, data bits, stop-bit index, parity; 65535 not chosen.
    uint16_t serialIdx[4] = {};

protected:
    // The protocol code of the edited network: the key of its protocol record.
    uint16_t ProtocolCode() const;
    uint16_t ProtWord(size_t offset) const;
    // The main window's current network, or null.
    Eres* CurrentNetwork() const;
    // Whether this form's dialog edits the turnaround time (stored in specifiq).
    virtual bool StoresTurnaround() const { return false; }
    // The dialog's edit bound to `field` (enable, disable, focus), or null.
    Edit* FieldEdit(const void* field) const;
    // The form kit's view of the dialog: messages over it with `interactive`,
    // the focus on a field's edit, the dialog refreshed from the record. With
    // `focusSilently` off, a check that is not interactive takes no focus.
    formkit::Ui KitUi(int interactive, bool focusSilently = true);
    // Shows, hides, enables or disables the three time-out edits.
    void EnableTimeout(bool enable);
    // The time-out check of a validation: 10128 when it comes to 0 ticks, 10218
    // for milliseconds off the 50 ms grid or above 950, 10130 above 65535
    // ticks, each with the reset of the fields; 1 when valid. With
    // `zeroAllowed`, a time-out of 0 ticks passes (the forms that test no
    // time-out but its grid and its 16-bit word).
    int ValidateTimeout(int interactive, bool zeroAllowed = false);
    // Empty name: the message, the name restored in modify mode; 0.
    int RefuseEmptyName(int message, int interactive);
    // The short validation: the name (refused with `nameMessage`), the form's
    // settings, then the time-out; 1 when valid.
    int ShortValidate(int nameMessage, int interactive);
    // Turns the built-in line off (level-2 parameter 1, option 0 cleared)
    // for the protocols whose networks have none (protocols::kNetworkLevel2,
    // the reader's list); protocol 11's line stays on (0 and 1), and any
    // other protocol's is left as it is.
    static void TurnBuiltInLineOff(Eres& net);
    // Clears the network type: its name, class and serial indexes.
    static void ClearNetworkType(Eres& net);
    // The name combo from the dialog, with the focus; in new mode the time-out
    // first comes from the protocol when the dialog has one.
    void BindNameCombo(bool hasTimeout);
    // The end of an enable pass: the record and the level parameters into
    // their backups, the level-parameter button hidden when the kernel says so.
    void FinishEnable();
    // The name, the protocol and card labels and the protocol record of `net`.
    void LoadIdentity(const Eres& net);
    // The load head of a form that replaces the base's load: the record
    // zeroed, the name, the labels, the protocol record, the time-out (when the
    // dialog has one), the active flag and the level parameters. The current
    // network, or null.
    Eres* LoadHead(bool hasTimeout);
    // The store head: the time-out (when the dialog has one), the active flag
    // and the level parameters.
    void StoreHead(Eres& net, bool hasTimeout);
    // The network type and serial line in force, the modem, then the store head.
    void StoreTypeAndHead(Eres& net);
    // Shows or hides the edit or combo bound to `field`, with its label.
    void ShowControl(const void* field, bool show);
    // Splits `ticks` into the three time-out fields.
    void SetTimeout(uint16_t ticks);
    // Reads network type `n` (0-based among the card's) into curTypeRecord;
    // false past the card's types.
    bool ReadNetworkType(int n) const;
    int NetworkTypeCount() const;
    // The position of `typeName` among the type combo's entries, or -1.
    int TypeIndex() const;

private:
};
