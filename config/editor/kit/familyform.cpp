#include "config/editor/kit/familyform.h"

#include <cstring>

#include "config/editor/kit/levelforms.h"
#include "config/editor/kit/levelparams.h"
#include "config/editor/kit/lostcharacters.h"
#include "config/editor/kit/projectmessages.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/hostmessages.h"
#include "config/model/tree/elements.h"
#include "config/model/context/sharedops.h"
#include "host/qxcvmfc/controls.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/messages.h"
#include "platform/base/format.h"

namespace {

// Kernel settings: the strict element-name check, and the new elements' level flag.
constexpr int kSettingStrictNames = 16;
constexpr int kSettingLevelFlag = 166;

ComWindow* Selection() {
    return comContext ? comContext->cfgcom : nullptr;
}

// The level flag and comment of an element of any of the three levels.
struct CommonFields {
    int32_t* levelFlag = nullptr;
    char* comment = nullptr;
    size_t commentSize = 0;
};

CommonFields FieldsOf(Ecom& element) {
    if (auto* net = dynamic_cast<Eres*>(&element))
        return {&net->levelFlag, net->comment.Buffer(), LevelAttributes::kCommentSize};
    if (auto* eqt = dynamic_cast<Eeqt*>(&element))
        return {&eqt->levelFlag, eqt->comment.Buffer(), LevelAttributes::kCommentSize};
    if (auto* frame = dynamic_cast<Etrame*>(&element))
        return {&frame->levelFlag, frame->comment.Buffer(), LevelAttributes::kCommentSize};
    return {};
}

void SetComment(Ecom& element, const char* comment) {
    const CommonFields fields = FieldsOf(element);
    if (fields.comment == nullptr)
        return;
    // The comment is written into a quoted column: a '"' would end it there.
    plat::CopyTo(fields.comment, fields.commentSize, comment ? comment : "");
    ReplaceQuotes(fields.comment);
}

// ASCII comparison without regard to case (names are compared so).
bool SameNameIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

Earbre* FindByName(const char* name, const BaseLinkList* list) {
    if (list == nullptr || comContext == nullptr || comContext->arbre == nullptr)
        return nullptr;
    return comContext->arbre->arbre.Get(name, list);
}

// True when an element of `list` bears `name` ignoring case: the name list
// cannot tell such names apart, so a new element may not take one.
bool NameTakenIgnoringCase(const char* name, const BaseLinkList* list) {
    if (list == nullptr || name == nullptr)
        return false;
    for (EltList* e = list->GetFirst(); e != nullptr; e = list->GetNext(e))
        if (const auto* element = dynamic_cast<const Earbre*>(e))
            if (SameNameIgnoringCase(element->eaName.c_str(), name))
                return true;
    return false;
}

// True when `element` is `root` or below it.
bool Within(const Earbre* element, const Earbre* root) {
    for (const Earbre* e = element; e != nullptr; e = e->GetParent())
        if (e == root)
            return true;
    return false;
}

bool ListWithin(const BaseLinkList* list, const Earbre* root) {
    return list != nullptr && Within(list->GetOwner(), root);
}

// The selection's pointers below a deleted element: those that lead into its
// subtree are cleared once it is gone, so that none dangles.
class SubtreeGuard {
public:
    SubtreeGuard(ComWindow& sel, const Earbre* root) : sel_(sel) {
        Note(sel.eqtList, ListWithin(sel.eqtList, root), 0);
        Note(sel.frameList, ListWithin(sel.frameList, root), 1);
        Note(sel.curEqt, Within(sel.curEqt, root), 2);
        Note(sel.lastEqt, Within(sel.lastEqt, root), 3);
        Note(sel.curFrame, Within(sel.curFrame, root), 4);
        Note(sel.lastFrame, Within(sel.lastFrame, root), 5);
        Note(sel.lastNet, Within(sel.lastNet, root), 6);
    }
    // After the deletion: a pointer that led into the subtree, or that the
    // delete function moved (it moves them onto the lists it empties), is
    // cleared.
    void Clear() {
        Reset(sel_.eqtList, 0);
        Reset(sel_.frameList, 1);
        Reset(sel_.curEqt, 2);
        Reset(sel_.lastEqt, 3);
        Reset(sel_.curFrame, 4);
        Reset(sel_.lastFrame, 5);
        Reset(sel_.lastNet, 6);
    }

private:
    template <class T> void Note(T* pointer, bool within, int i) {
        before_[i] = pointer;
        within_[i] = within;
    }
    template <class T> void Reset(T*& pointer, int i) {
        if (within_[i] || static_cast<const void*>(pointer) != before_[i])
            pointer = nullptr;
    }

    ComWindow& sel_;
    const void* before_[7] = {};
    bool within_[7] = {};
};

} // namespace

FamilyForm::FamilyForm(FBASE_COM& form, const FamilyPolicy& policy)
    : form_(form), policy_(policy), name_(emptyName_), nameSize_(sizeof emptyName_) {}

void FamilyForm::BindName(char* name, size_t size) {
    if (name == nullptr || size == 0)
        return;
    name_ = name;
    nameSize_ = size;
}

// --- the selection of the family's level ---

namespace {

// The selection fields of one level: its list, the element whose children it
// holds, its current element and the one the main window remembered.
struct LevelSelection {
    BaseLinkList** list = nullptr;
    Earbre* parent = nullptr;
    Ecom* current = nullptr;
    Ecom* last = nullptr;
};

LevelSelection SelectionOf(int level) {
    ComWindow* sel = Selection();
    if (sel == nullptr)
        return {};
    switch (level) {
    case 1:
        return {&sel->netList, sel->curEnv, sel->curNet, sel->lastNet};
    case 2:
        return {&sel->eqtList, sel->curNet, sel->curEqt, sel->lastEqt};
    case 3:
        return {&sel->frameList, sel->curEqt, sel->curFrame, sel->lastFrame};
    default:
        return {};
    }
}

} // namespace

Ecom* FamilyForm::CurrentElement() const {
    return SelectionOf(policy_.level).current;
}

void FamilyForm::SetCurrentElement(Ecom* element) {
    ComWindow* sel = Selection();
    if (sel == nullptr)
        return;
    if (policy_.level == 1)
        sel->curNet = dynamic_cast<Eres*>(element);
    else if (policy_.level == 2)
        sel->curEqt = dynamic_cast<Eeqt*>(element);
    else if (policy_.level == 3)
        sel->curFrame = dynamic_cast<Etrame*>(element);
}

void FamilyForm::SetLastElement(Ecom* element) {
    ComWindow* sel = Selection();
    if (sel == nullptr)
        return;
    if (policy_.level == 1)
        sel->lastNet = dynamic_cast<Eres*>(element);
    else if (policy_.level == 2)
        sel->lastEqt = dynamic_cast<Eeqt*>(element);
    else if (policy_.level == 3)
        sel->lastFrame = dynamic_cast<Etrame*>(element);
}

Ecom* FamilyForm::LastElement() const {
    return SelectionOf(policy_.level).last;
}

BaseLinkList* FamilyForm::ElementList() const {
    const LevelSelection s = SelectionOf(policy_.level);
    return s.list ? *s.list : nullptr;
}

BaseLinkList* FamilyForm::TakeList() {
    const LevelSelection s = SelectionOf(policy_.level);
    if (s.list == nullptr)
        return nullptr;
    if (*s.list == nullptr && s.parent != nullptr)
        *s.list = &s.parent->GetChildren();
    return *s.list;
}

ComboBox* FamilyForm::NameCombo() const {
    if (form_.dialog == nullptr || nameIndex_ == nullptr)
        return nullptr;
    return form_.dialog->COwnd(form_.dialog->GetNumCO(nameIndex_));
}

// --- shared pieces ---

bool FamilyForm::HasChanges() {
    if (record_ != nullptr && std::memcmp(record_, backup_, recordSize_) != 0)
        return true;
    if (std::memcmp(&form_.levelParams, &form_.levelParamsBackup, sizeof(LevelParams)) != 0)
        return true;
    return ExtraRecordsChanged() != 0;
}

void FamilyForm::TakeBackups() {
    if (record_ != nullptr)
        std::memcpy(backup_, record_, recordSize_);
    form_.levelParamsBackup = form_.levelParams;
}

bool FamilyForm::NameChanged(const char* name) const {
    const Ecom* current = form_.editMode == 0 ? nullptr : CurrentElement();
    return current == nullptr || std::strcmp(current->eaName.c_str(), name) != 0;
}

int FamilyForm::BlankNameRefusal(const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0)
        return 0; // no name: the family's validation names what is missing
    if (std::strspn(name, " ") == length)
        return kMsgNameRefused;
    if (name[0] == ' ' || name[length - 1] == ' ')
        return kMsgNameBlankEnds;
    return 0;
}

void FamilyForm::Refuse(int message) {
    ShowMessageId(message, comContext ? comContext->interactive : 0, form_.dialog);
}

void FamilyForm::SetName(const char* text) {
    const size_t room = nameSize_ - 1;
    const int limit =
        static_cast<size_t>(policy_.nameLimit) < room ? policy_.nameLimit : static_cast<int>(room);
    TakeElementName(text, limit, name_);
}

void FamilyForm::ShowNameInCombo() {
    if (ComboBox* combo = NameCombo())
        combo->SetText(name_);
}

bool FamilyForm::LevelParamsValid() {
    const int radix = comContext ? comContext->radix : kRadixDecimal;
    if (FindInvalidLevelParam(form_.levelParams, radix) < 0)
        return true;
    Refuse(kMsgInvalidLevelParam);
    return false;
}

void FamilyForm::Confirm(int message) {
    if (!form_.confirmApply)
        return;
    MesBox(kMsgApplyTitle, titleBuffer);
    MesBox(message, formatBuffer);
    ComposeWithName(textBuffer, sizeof textBuffer, formatBuffer, name_);
    boiteok(titleBuffer, textBuffer, form_.dialog);
}

bool FamilyForm::Ask(int title, const char* text) {
    MesBox(title, titleBuffer);
    return boiteokno(titleBuffer, text, form_.dialog) != 0;
}

bool FamilyForm::AskBeforeLosingChanges(int title, int text) {
    char first[kMesBoxSize];
    char second[kMesBoxSize];
    char question[2 * kMesBoxSize + 2];
    plat::FormatTo(question, sizeof question, "%s//%s", MesBox(kMsgLoseChanges, first),
                   MesBox(text, second));
    return Ask(title, question);
}

// --- apply ---

void FamilyForm::Apply() {
    if (comContext == nullptr)
        return;
    char typed[64] = {};
    if (ComboBox* combo = NameCombo())
        combo->GetText(typed, sizeof typed);
    char name[sizeof typed] = {};
    const int limit = policy_.nameLimit < static_cast<int>(sizeof name)
                          ? policy_.nameLimit
                          : static_cast<int>(sizeof name) - 1;
    TakeElementName(typed, limit, name);
    // The separators and control characters are refused on the text as typed,
    // before quotes are replaced; setting 16 adds the strict pattern. A typed
    // name may not be blanks only, nor start or end with one.
    int refusal = 0;
    if (!IsElementNameAllowed(name, limit, GetGblInt(kSettingStrictNames) != 0))
        refusal = kMsgNameRefused;
    else if (NameChanged(name))
        refusal = BlankNameRefusal(name);
    if (refusal != 0) {
        Refuse(refusal);
        if (ComboBox* combo = NameCombo())
            combo->SetFocus();
        return;
    }
    // The comment goes into a quoted column of its line: a CR or LF would
    // split the line, and no other control character (a tab) is taken either.
    if (HasControlCharacter(comment_)) {
        Refuse(kMsgCommentRefused);
        if (form_.dialog != nullptr && comContext->interactive == 1)
            if (Edit* edit = form_.dialog->EDwnd(form_.dialog->GetNumED(comment_)))
                edit->SetFocus();
        return;
    }
    // A character that the file's code page lacks would be saved as '?': in
    // the name, any text of the dialog (the comment among them), or the
    // comment where no dialog shows it.
    const int interactive = comContext->interactive;
    if (RefuseLostCharacter(kMsgFieldName, name, interactive, form_.dialog) ||
        (form_.dialog != nullptr && RefuseEditLosingCharacter(*form_.dialog, interactive) >= 0) ||
        RefuseLostCharacter(kMsgFieldComment, comment_, interactive, form_.dialog))
        return;
    ReplaceQuotes(name);
    SetName(name);
    if (form_.editMode == 0)
        ApplyNew();
    else
        ApplyModify();
}

void FamilyForm::ApplyNew() {
    if (NameTakenIgnoringCase(name_, ElementList())) {
        Refuse(policy_.msgNameExists);
        SetName("");
        ShowNameInCombo();
        return;
    }
    if (!LevelParamsValid() || Validate(1) != 1)
        return;
    // A form may test no name; an element is never created without one.
    if (name_ == nullptr || name_[0] == '\0') {
        Refuse(kMsgNameRefused);
        if (ComboBox* combo = NameCombo())
            combo->SetFocus();
        return;
    }
    // The list is taken first, so that nothing is created without a parent.
    BaseLinkList* list = TakeList();
    Ecom* element = list ? CreateElement() : nullptr;
    if (element == nullptr) {
        Refuse(kMsgNotCreated);
        return;
    }
    element->eaName = name_;
    if (int32_t* levelFlag = FieldsOf(*element).levelFlag)
        *levelFlag = GetGblInt(kSettingLevelFlag);
    SetComment(*element, comment_);
    if (comContext->arbre == nullptr || comContext->arbre->arbre.LinkEltEnd(element, list) != 1) {
        DiscardElement(element);
        Refuse(kMsgNotCreated);
        return;
    }
    // The new element is the level's current and last one: a close keeps it
    // current, the first element of its parent as any other.
    SetCurrentElement(element);
    SetLastElement(element);
    StoreNewElement(*element);
    if (ComboBox* combo = NameCombo())
        combo->AddString(name_);
    Confirm(policy_.msgCreated);
    TakeBackups();
    form_.result = 1;
    comContext->modified = 1;
    form_.editMode = 1;
}

void FamilyForm::ApplyModify() {
    Ecom* current = CurrentElement();
    Earbre* found = FindByName(name_, ElementList());
    if (found == nullptr || found != current) {
        Refuse(found == nullptr ? policy_.msgNameNotFound : policy_.msgNameOfAnother);
        SetName(current ? current->eaName.c_str() : "");
        ShowNameInCombo();
        return;
    }
    if (!HasChanges())
        return;
    if (!LevelParamsValid() || Validate(1) != 1)
        return;
    SetComment(*current, comment_);
    StoreModifiedElement(*current);
    Confirm(policy_.msgModified);
    TakeBackups();
    form_.result = 1;
    comContext->modified = 1;
    form_.editMode = 1;
}

Ecom* FamilyForm::CreateElement() {
    return policy_.createNode ? policy_.createNode() : nullptr;
}

void FamilyForm::DiscardElement(Ecom* element) {
    delete element;
}

// --- navigation ---

void FamilyForm::FillNameCombo() {
    form_.filling = 1;
    ComboBox* combo = NameCombo();
    if (combo != nullptr) {
        combo->SetLimit(policy_.nameLimit);
        combo->Clear();
    }
    int index = -1;
    int exact = -1;
    if (nameIndex_ != nullptr)
        *nameIndex_ = -1;
    if (const BaseLinkList* list = ElementList()) {
        int position = 0;
        for (EltList* e = list->GetFirst(); e != nullptr; e = list->GetNext(e), ++position) {
            const auto* element = dynamic_cast<const Earbre*>(e);
            const char* name = element ? element->eaName.c_str() : "";
            if (combo != nullptr)
                combo->AddString(name, -1);
            // The last name that matches wins; a name equal to the element's
            // own wins over one that differs by case only, so that each of
            // two such names (a file may hold them) opens on itself.
            if (SameNameIgnoringCase(name, name_))
                index = position;
            if (std::strcmp(name, name_) == 0)
                exact = position;
        }
    }
    if (exact != -1)
        index = exact;
    if (index == -1) {
        SetName("");
        if (combo != nullptr)
            combo->SetText("");
    }
    if (nameIndex_ != nullptr)
        *nameIndex_ = index;
    if (combo != nullptr)
        combo->ChangeCurrentIndex(index);
    SelectByName(); // nothing while filling
    form_.filling = 0;
}

void FamilyForm::SelectByName() {
    if (form_.filling)
        return;
    char text[64] = {};
    if (ComboBox* combo = NameCombo())
        combo->GetCurrentString(text, sizeof text);
    SetName(text);
    if (auto* element = dynamic_cast<Ecom*>(FindByName(name_, ElementList()))) {
        SetCurrentElement(element);
        ReopenCurrentForm();
    }
}

void FamilyForm::Step(bool forward) {
    Ecom* current = CurrentElement();
    const BaseLinkList* list = ElementList();
    if (current == nullptr || list == nullptr)
        return;
    auto* other = dynamic_cast<Ecom*>(forward ? list->GetNext(current) : list->GetPrev(current));
    if (other == nullptr)
        return; // no wrap-around
    SetCurrentElement(other);
    ReopenCurrentForm();
}

void FamilyForm::SelectPrevious() {
    Step(false);
}

void FamilyForm::SelectNext() {
    Step(true);
}

void FamilyForm::NewElement() {
    if (form_.askBeforeNew == 1 && HasChanges() &&
        !AskBeforeLosingChanges(kMsgNewTitle, kMsgNewText))
        return;
    form_.editMode = policy_.editModeAfterNew;
    form_.FillRecord();
    if (form_.dialog != nullptr) {
        form_.dialog->s_to_box(0);
        form_.dialog->initialiser();
    }
}

int FamilyForm::CloseForm() {
    int answer = 1;
    if (form_.askBeforeClose == 1 && HasChanges())
        answer = AskBeforeLosingChanges(kMsgCloseTitle, kMsgCloseText) ? 1 : 0;
    if (answer != 0 && LastElement() == nullptr)
        SetCurrentElement(nullptr);
    return answer;
}

void FamilyForm::DeleteElement() {
    Ecom* current = CurrentElement();
    ComWindow* sel = Selection();
    if (current == nullptr || sel == nullptr)
        return;
    char first[kMesBoxSize];
    char question[2 * kMesBoxSize + 32];
    MesBox(policy_.msgDeleteFirst, first);
    if (policy_.msgDeleteSecond != 0) {
        char second[kMesBoxSize];
        plat::FormatTo(question, sizeof question, "%s %s//%s", first, name_,
                       MesBox(policy_.msgDeleteSecond, second));
    } else {
        ComposeWithName(question, sizeof question, first, name_);
    }
    if (!Ask(kMsgDeleteTitle, question))
        return;
    const BaseLinkList* list = ElementList();
    EltList* neighbour = list ? list->GetNext(current) : nullptr;
    if (neighbour == nullptr && list != nullptr)
        neighbour = list->GetPrev(current);
    auto* remembered = dynamic_cast<Ecom*>(neighbour);
    SubtreeGuard guard(*sel, current);
    policy_.deleteNode(current);
    guard.Clear();
    comContext->modified = 1;
    form_.result = 2;
    SetCurrentElement(remembered);
    ReopenCurrentForm();
}

void FamilyForm::ReopenCurrentForm() {
    if (CurrentElement() == nullptr) {
        if (form_.dialog != nullptr)
            form_.dialog->EndDialogue(0);
        return;
    }
    FBASE_COM* form = policy_.findForm && levelForms.levelFormKey
                          ? policy_.findForm(levelForms.levelFormKey(policy_.level))
                          : nullptr;
    if (form != nullptr && form->dialog != nullptr) {
        form->Run(form->parentWindow, 1);
        return;
    }
    if (form_.dialog != nullptr)
        form_.dialog->EndDialogue(3);
}
