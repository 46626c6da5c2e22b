#pragma once
// The apply and navigation behaviour that the network, equipment and frame
// forms share, written once and driven by a family policy: the name check and
// the six apply steps, the name combo, previous / next, new, close, delete and
// the reopening of the form that fits the current element.
//
// A family base derives from FBASE_COM and from FamilyForm, binds its record,
// its name and its record fields at construction, and implements the hooks
// (validation, the family part of a new or changed element). Its callbacks then
// call the operations below.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "config/editor/kit/formroot.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/context/hostmessages.h"

class ComboBox;
class Ecom;
class BaseLinkList;

// What differs between the families. Each family base defines its own
// (kNetworkFamily, kEquipmentFamily, kFrameFamily, beside the base).
struct FamilyPolicy {
    int level;     // 1 network, 2 equipment, 3 frame
    int nameLimit; // characters of a name
    // Refusals of the apply.
    int msgNameExists;    // new: the name is in the list
    int msgNameNotFound;  // modify: the name is not in the list
    int msgNameOfAnother; // modify: the name is another element's
    // Confirmations (formats with the name), titled by message 7066.
    int msgCreated;
    int msgModified;
    // The edit mode a new element starts in.
    int editModeAfterNew;
    // The delete question's text: "<first> <name>//<second>"; with `second` 0,
    // `first` is a format that takes the name.
    int msgDeleteFirst;
    int msgDeleteSecond;
    // The registry look-up of the level by protocol key.
    FBASE_COM* (*findForm)(uint16_t key);
    // Deletes an element of the level through the current selection, with its
    // undeclaration.
    int (*deleteNode)(Ecom* element);
    // Creates an empty element of the level (null when it cannot be allocated).
    Ecom* (*createNode)();
};

class FamilyForm {
public:
    FamilyForm(FBASE_COM& form, const FamilyPolicy& policy);
    virtual ~FamilyForm() = default;
    FamilyForm(const FamilyForm&) = delete;
    FamilyForm& operator=(const FamilyForm&) = delete;

    // Bindings, given by the family base's constructor.
    // The edited record and its backup: compared byte for byte, so the record
    // must be trivially copyable without padding.
    template <class Record> void BindRecord(Record& record, Record& backup) {
        static_assert(std::is_trivially_copyable_v<Record>);
        static_assert(std::has_unique_object_representations_v<Record>,
                      "a record compared byte for byte must have no padding");
        record_ = &record;
        backup_ = &backup;
        recordSize_ = sizeof(Record);
    }
    // The form's element name as typed (at least the limit + 1 bytes).
    void BindName(char* name, size_t size);
    // The record's name-combo index (the combo bound to it is the name combo).
    void BindNameIndex(int32_t* index) { nameIndex_ = index; }
    // The record's comment text, copied into the element at apply (80 characters).
    void BindComment(const char* comment) { comment_ = comment; }

    // The apply button: the name check, then a new element or a modification.
    void Apply();
    // The name combo's fill callback.
    void FillNameCombo();
    // The name combo's select callback.
    void SelectByName();
    void SelectPrevious();
    void SelectNext();
    // Starts a new element, asking first when edits would be lost.
    void NewElement();
    // 1 when the dialog may close (the view then ends it with 0), 0 to stay.
    int CloseForm();
    // Deletes the current element after a question.
    void DeleteElement();
    // Shows the current element in the form that fits it.
    void ReopenCurrentForm();

    // Hooks of the family.
    // 1 valid, 0 refused (the check has shown its message).
    virtual int Validate(int interactive) = 0;
    // A new element of the level, null when it cannot be created; the default
    // is the policy's. Nothing is linked yet.
    virtual Ecom* CreateElement();
    // Frees an element CreateElement made that could not be linked (the
    // default deletes it; a family that allocated more frees that too).
    virtual void DiscardElement(Ecom* element);
    // The family part of a new element: it is current and linked, its tree
    // name and comment are set; names, store, declaration lines, interface
    // notice and system variables remain.
    virtual void StoreNewElement(Ecom& element) = 0;
    // The family part of a modification: the store.
    virtual void StoreModifiedElement(Ecom& element) = 0;
    // Records edited beside the main one: non-zero when they differ from their
    // backups.
    virtual int ExtraRecordsChanged() { return 0; }

    // The record, the level parameters or the extra records differ from their
    // backups.
    bool HasChanges();
    // The selection of the family's level.
    Ecom* CurrentElement() const;
    void SetCurrentElement(Ecom* element);
    Ecom* LastElement() const;
    void SetLastElement(Ecom* element);
    BaseLinkList* ElementList() const;
    // The open dialog's combo bound to the name index, or null.
    ComboBox* NameCombo() const;
    const FamilyPolicy& Policy() const { return policy_; }
    const char* Name() const { return name_; }
    // Takes the backups of the record and the level parameters.
    void TakeBackups();

    // Whether the typed `name` is new or differs from the current element's:
    // a name the file holds is kept as it stands.
    bool NameChanged(const char* name) const;
    // The refusal of a typed name for its blanks: 10270 for one made of
    // blanks only, 93400 for one that starts or ends with a blank (it would
    // stand beside the same name without them, and reach the manager so);
    // else 0.
    static int BlankNameRefusal(const char* name);

private:
    void ApplyNew();
    void ApplyModify();
    void Refuse(int message);
    void SetName(const char* text);
    void ShowNameInCombo();
    bool LevelParamsValid();
    void Confirm(int message);
    // Gives a question the family's texts; true on yes.
    bool Ask(int title, const char* text);
    bool AskBeforeLosingChanges(int title, int text);
    void Step(bool forward);
    // The list the new element joins, taken from its parent when the selection
    // has none; null without a parent.
    BaseLinkList* TakeList();

    FBASE_COM& form_;
    const FamilyPolicy& policy_;
    void* record_ = nullptr;
    void* backup_ = nullptr;
    size_t recordSize_ = 0;
    char* name_ = nullptr;
    size_t nameSize_ = 0;
    int32_t* nameIndex_ = nullptr;
    const char* comment_ = nullptr;
    char emptyName_[1] = {};
};
