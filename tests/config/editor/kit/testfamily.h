/*
 * Supplies a complete but minimal form for exercising the inherited apply, navigation and close
 * logic. The box holds no logic of its own: its controls raise callback numbers, and Action turns
 * those into calls on the form. The form binds its buffers once in its constructor; after that
 * InitRecord fills them from the current element, Validate judges the value, and the store hooks
 * write it into the element's number. Public counters, switches and the stores log let a test
 * steer the hooks and see which ones ran.
 */
#pragma once
// A small form family of the tests' own, on the shared apply and navigation
// behaviour: a record with a comment and one value, a dialog declared with the
// dialog builder, and a family base that loads from and stores into the
// current element of its level.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/qxuiu/box.h"
#include "platform/base/format.h"

namespace qxtest {

// Each text is one byte longer than the limit its edit is declared with, 80 and 10, to leave room
// for the terminator.
struct TestRecord {
    char comment[81];
    char value[11];
    int32_t nameIndex;
};

// The comment of an element of any level.
inline char* CommentOf(Ecom* element) {
    // The result points into the element itself, so writing through it changes the element and it
    // is good only while the element lives. A null element or one of another kind gives null.
    if (auto* net = dynamic_cast<Eres*>(element))
        return net->comment;
    if (auto* eqt = dynamic_cast<Eeqt*>(element))
        return eqt->comment;
    if (auto* frame = dynamic_cast<Etrame*>(element))
        return frame->comment;
    return nullptr;
}

// Returns -1 for a null element or one that is not a network, equipment or frame, so a test can
// tell that apart from a flag that is 0.
inline int32_t LevelFlagOf(Ecom* element) {
    if (auto* net = dynamic_cast<Eres*>(element))
        return net->levelFlag;
    if (auto* eqt = dynamic_cast<Eeqt*>(element))
        return eqt->levelFlag;
    if (auto* frame = dynamic_cast<Etrame*>(element))
        return frame->levelFlag;
    return -1;
}

class TestFamilyForm;

// Callbacks: 1 enable (backups), name combo 2 fill / 3 select / 4 limit,
// comment and value edits (no callback), buttons 5 previous, 6 next, 7 delete,
// 8 apply (default), 9 close (Escape), 10 new, 11 level parameters.
class TestFamilyBox : public BOX {
public:
    TestFamilyBox(TestRecord& record, TestFamilyForm& form, Window* parent);
    void Action(int n) override;

private:
    // A reference is enough because the form creates and deletes the box and therefore outlives
    // it.
    TestFamilyForm& form_;
};

class TestFamilyForm : public FBASE_COM, public FamilyForm {
public:
    // FBASE_COM is listed first among the bases, so it is already constructed when FamilyForm
    // receives *this. Keep that order.
    explicit TestFamilyForm(const FamilyPolicy& policy) : FamilyForm(*this, policy) {
        level = policy.level;
        // Clearing both records with memset makes them equal byte for byte, padding included,
        // before they are bound together.
        std::memset(&record, 0, sizeof record);
        std::memset(&recordBackup, 0, sizeof recordBackup);
        BindRecord(record, recordBackup);
        BindName(name, sizeof name);
        BindNameIndex(&record.nameIndex);
        BindComment(record.comment);
    }
    const char* ClassName() const override { return "TestFamilyForm"; }
    void CreateBox(CWnd* parent) override {
        dialog = new TestFamilyBox(record, *this, parent);
        parentWindow = parent;
    }
    void DeleteBox() override {
        delete dialog;
        dialog = nullptr;
    }
    void InitRecord() override {
        ++inits;
        // Saved before the end of this method turns mode 2 into 0; otherwise a test could not tell
        // those two modes apart afterwards.
        modeAtInit = editMode;
        std::memset(&record, 0, sizeof record);
        std::memset(&levelParams, 0, sizeof levelParams);
        name[0] = '\0';
        Ecom* current = CurrentElement();
        // Only mode 1 with a current element loads anything. In the other modes the record, name
        // and level parameters stay blank, as they were just cleared.
        if (editMode == 1 && current != nullptr) {
            plat::CopyTo(name, sizeof name, current->eaName.c_str());
            plat::CopyTo(record.comment, sizeof record.comment, CommentOf(current));
            plat::FormatTo(record.value, sizeof record.value, "%d", current->number);
            plat::CopyTo(levelParams.routage, sizeof levelParams.routage, "1");
        }
        if (editMode == 2)
            editMode = 0;
    }
    int Validate(int interactive) override {
        ++validations;
        // The text "bad" is the agreed way for a test to have an apply refused. Any other text
        // passes, and one that is not a number is then stored as 0 by atoi.
        if (std::strcmp(record.value, "bad") == 0) {
            ShowMessageId(5555, interactive, dialog);
            return 0;
        }
        return 1;
    }
    // Setting failCreate makes creation return null, which lets a test follow the path where no
    // element could be made.
    Ecom* CreateElement() override { return failCreate ? nullptr : FamilyForm::CreateElement(); }
    void StoreNewElement(Ecom& element) override {
        // Logs the name the element has at the moment of storing, so the entries show both the
        // kind of store and the order, such as "new NET1" or "modify NET1".
        stores.push_back(std::string("new ") + element.eaName.c_str());
        element.number = std::atoi(record.value);
    }
    void StoreModifiedElement(Ecom& element) override {
        stores.push_back(std::string("modify ") + element.eaName.c_str());
        element.number = std::atoi(record.value);
    }
    int ExtraRecordsChanged() override { return extraChanged; }

    TestRecord record;
    TestRecord recordBackup;
    char name[21] = {};
    int inits = 0;
    int modeAtInit = -1;
    int validations = 0;
    bool failCreate = false;
    int extraChanged = 0;
    std::vector<std::string> stores;
};

inline TestFamilyBox::TestFamilyBox(TestRecord& record, TestFamilyForm& form, Window* parent)
    : BOX(parent, uiuResID(2400), 1, 0, 2, 0, 0, 0, 0, 2, 7, 0, 1, 0, 0, 0, 0), form_(form) {
    SetHandler(this);
    SetInitSwitch(1);
    SetShortName("F1");
    // The callback numbers given to the combo (2, 3, 4) and to the buttons below (5 to 11) are the
    // case labels of Action; a change on one side needs the same change on the other.
    doCO(100, "idnom", "", &record.nameIndex, 0, 2, 3, 4, -1, -1, -1);
    doFT(101, "ft0", "", -1, -1, -1);
    doED(102, "comment", "", record.comment, sizeof record.comment, nullptr, 80, 'c', 0, 0, 0, 0, 0,
         -1, -1, -1);
    doFT(103, "ft1", "", -1, -1, -1);
    doED(104, "value", "", record.value, sizeof record.value, nullptr, 10, 'c', 1, 0, 0, 0, 0, -1,
         -1, -1);
    doPB(105, "", 5, 0, -1, -1, -1);
    doPB(106, "", 6, 0, -1, -1, -1);
    doPB(107, "", 7, 0, -1, -1, -1);
    doPB(108, "", 8, kDefaultButton, -1, -1, -1);
    doPB(109, "", 9, 0, -1, -1, -1);
    doPB(110, "", 10, 0, -1, -1, -1);
    doPB(111, "", 11, 0, -1, -1, -1);
    SetCloseButton(109);
    init();
    s_to_box(0);
}

inline void TestFamilyBox::Action(int n) {
    switch (n) {
    case 1:
        form_.TakeBackups();
        break;
    case 2:
        form_.FillNameCombo();
        break;
    case 3:
        form_.SelectByName();
        break;
    case 4:
        COlim(form_.Policy().nameLimit);
        break;
    case 5:
        form_.SelectPrevious();
        break;
    case 6:
        form_.SelectNext();
        break;
    case 7:
        form_.DeleteElement();
        break;
    case 8:
        form_.Apply();
        break;
    case 9:
        // CloseForm can refuse by returning 0, and the dialog then stays open.
        if (form_.CloseForm() != 0)
            EndDialogue(0);
        break;
    case 10:
        form_.NewElement();
        break;
    case 11:
        form_.RunParamBox(static_cast<uint16_t>(form_.level));
        break;
    default:
        break;
    }
}

} // namespace qxtest
