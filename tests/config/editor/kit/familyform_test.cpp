// The shared apply and navigation behaviour, on a test family run through the
// form run and the scripted user, for each of the three family policies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "config/editor/kit/familyform.h"
#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "host/qxuiu/testing_gtest.h"
#include "tests/case_names.h"
#include "tests/config/editor/kit/testfamily.h"
#include "tests/config/lost_in_oem.h"

namespace {

using qxtest::TestFamilyForm;
using qxuiu::testing::User;

// The form the test policies' look-up gives (for the current network of key
// 211 only; another key gives no form of the family).
TestFamilyForm* lookedUp = nullptr;
// Build puts this in the policy copy as findForm. It reads lookedUp at call time, so the pointer
// has to be set before a form runs and dropped before the form is deleted.
FBASE_COM* FindTestForm(uint16_t key) {
    return key == 211 ? lookedUp : nullptr;
}

// The result refers to a shared constant, which Build copies before changing it. Any level other
// than 1 and 2 gives the frame family.
const FamilyPolicy& BasePolicy(int level) {
    return level == 1 ? kNetworkFamily : level == 2 ? kEquipmentFamily : kFrameFamily;
}

std::vector<std::string> Boxes() {
    return journal::testing::Texts("box");
}

// The whole line has to match, quotes and recorded answer included.
bool Shown(const std::string& line) {
    const std::vector<std::string> boxes = Boxes();
    return std::find(boxes.begin(), boxes.end(), line) != boxes.end();
}

// Message boxes other than the modal runs.
std::vector<std::string> MessageBoxes() {
    std::vector<std::string> boxes;
    // Searching backwards from position 0 can match at the very start only, so this tests for the
    // prefix.
    for (const std::string& line : Boxes())
        if (line.rfind("modal ", 0) != 0)
            boxes.push_back(line);
    return boxes;
}

// The line recorded for an error box. A message without a text shows as M and its number, so
// Error(10270) is pb "M7060" "M10270".
std::string Error(int message) {
    return "pb \"M7060\" \"M" + std::to_string(message) + "\"";
}

// A tree ENV > N1 N2 N3 (N3 of another protocol), N1 > E1 E2 E3, E1 > F1 F2
// F3, with the selection on the first element of each level; the form under
// test edits the level of the parameter.
class FamilyFixture : public qxuiu::testing::ScriptedUserTest {
protected:
    // The derived fixtures call this from their SetUp with the level taken from their own
    // parameter, which this class does not know. It therefore calls the base SetUp itself, first,
    // and TearDown calls the base one last.
    void Build(int level) {
        level_ = level;
        ScriptedUserTest::SetUp();
        journal::testing::Clear();
        kernel::testing::Reset();
        // The same 7 is expected later as the level flag of a created element.
        kernel::testing::SetGblInt(166, 7);
        // The texts set below are the ones whose %s is to be filled in; messages left without a
        // text are compared by number.
        qxuiu::testing::ClearMessages();
        qxuiu::testing::SetMessage(7066, "Configuration");
        qxuiu::testing::SetMessage(7110, "Reseau %s cree");
        qxuiu::testing::SetMessage(7116, "Equipement %s cree");
        qxuiu::testing::SetMessage(7106, "Trame %s creee");
        qxuiu::testing::SetMessage(7112, "Reseau %s modifie");
        qxuiu::testing::SetMessage(7118, "Equipement %s modifie");
        qxuiu::testing::SetMessage(7108, "Trame %s modifiee");
        qxuiu::testing::SetMessage(7130, "Supprimer la trame %s ?");
        context = new ComContext;
        // The global and the member point to one context, which the member owns; TearDown clears
        // the global before deleting it.
        comContext = context;
        Arbre& tree = context->arbre->arbre;
        env = new Eenv;
        env->eaName = "ENV";
        ASSERT_EQ(1, tree.LinkEltEnd(env, &tree.GetRoot()));
        // The order inside the first pass matters: E1 is linked under N1 and F1 under E1, so the
        // parent has to be in the tree already. All equipments go under N1 and all frames under
        // E1, which leaves N2 and E2 without children for the tests that need an empty parent.
        for (int i = 0; i < 3; ++i) {
            nets[i] = Link(new Eres, "N", i, &env->GetChildren());
            // 211 is the key FindTestForm knows. The three networks start with it, and the
            // navigation test later gives N3 another one.
            nets[i]->protRecord.SetWord(kProtKeyWordsOffset, 211);
            // An equipment's form is found by its network's protocol.
            nets[i]->protocol = 211;
            eqts[i] = Link(new Eeqt, "E", i, &nets[0]->GetChildren());
            frames[i] = Link(new Etrame, "F", i, &eqts[0]->GetChildren());
        }
        sel = context->cfgcom;
        // The selection is filled by hand with the first element of each level. The remembered
        // elements are left alone, and a test that needs one calls SetLast.
        sel->curEnv = env;
        sel->netList = &env->GetChildren();
        sel->curNet = nets[0];
        sel->eqtList = &nets[0]->GetChildren();
        sel->curEqt = eqts[0];
        sel->frameList = &eqts[0]->GetChildren();
        sel->curFrame = frames[0];
        policy = BasePolicy(level);
        // Set in the fixture's copy, so the shared policy constants keep their own look-up.
        policy.findForm = FindTestForm;
        form = new TestFamilyForm(policy);
        lookedUp = form;
    }
    // The look-up is emptied before the form goes, and the form is deleted while its context still
    // exists.
    void TearDown() override {
        lookedUp = nullptr;
        delete form;
        comContext = nullptr;
        delete context;
        kernel::testing::Reset();
        ScriptedUserTest::TearDown();
    }

    // Names count from 1, so index 0 with prefix N gives N1. A failed link is reported by EXPECT,
    // as ASSERT cannot be used in a function that returns a value.
    template <class T> T* Link(T* element, const char* prefix, int i, BaseLinkList* list) {
        element->eaName = (prefix + std::to_string(i + 1)).c_str();
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(element, list));
        return element;
    }

    int Level() const { return level_; }
    // The elements of the level under test, its prefix and its list.
    Ecom* Element(int i) const {
        // The three pointer types are unrelated to the conditional operator, so each branch is
        // cast to the common base.
        return Level() == 1   ? static_cast<Ecom*>(nets[i])
               : Level() == 2 ? static_cast<Ecom*>(eqts[i])
                              : static_cast<Ecom*>(frames[i]);
    }
    // The family's confirmation of a new or modified element.
    std::string Confirmation(const std::string& name, bool created) const {
        // Follows the message texts set in Build, where the frame texts end in one more e:
        // Confirmation("F1", false) gives ok "Configuration" "Trame F1 modifiee".
        const char* kinds[] = {"Reseau ", "Equipement ", "Trame "};
        const std::string e = Level() == 3 ? "e" : "";
        return std::string("ok \"Configuration\" \"") + kinds[Level() - 1] + name +
               (created ? " cree" : " modifie") + e + "\"";
    }
    // The name given by Build; it does not follow an element that a test renames.
    std::string Name(int i) const {
        return (Level() == 1 ? "N" : Level() == 2 ? "E" : "F") + std::to_string(i + 1);
    }
    // Asked of the form each time, because the list of a level can be null at first and be set
    // when the first element is created.
    BaseLinkList* List() const { return form->ElementList(); }
    std::vector<std::string> ListNames() const {
        std::vector<std::string> names;
        for (EltList* e = List()->GetFirst(); e != nullptr; e = List()->GetNext(e))
            names.push_back(dynamic_cast<Earbre*>(e)->eaName.c_str());
        return names;
    }
    // A negative index leaves the level without a current element.
    void SetCurrent(int i) { form->SetCurrentElement(i < 0 ? nullptr : Element(i)); }
    // Sets the remembered element, which is distinct from the current one: the tests on closing
    // and deleting depend on the difference.
    void SetLast(Ecom* element) {
        if (Level() == 1)
            sel->lastNet = dynamic_cast<Eres*>(element);
        else if (Level() == 2)
            sel->lastEqt = dynamic_cast<Eeqt*>(element);
        else
            sel->lastFrame = dynamic_cast<Etrame*>(element);
    }

    ComContext* context = nullptr;
    // Belongs to the context and becomes invalid with it.
    ComWindow* sel = nullptr;
    Eenv* env = nullptr;
    // These arrays are not updated when an element is deleted, so a test must not read through an
    // entry after deleting what it points to.
    Eres* nets[3] = {};
    Eeqt* eqts[3] = {};
    Etrame* frames[3] = {};
    // The initial value is a placeholder; Build replaces it with the policy of the level under
    // test.
    FamilyPolicy policy = kNetworkFamily;
    TestFamilyForm* form = nullptr;
    CWnd parent;
    int level_ = 1;
};

std::string FamilyName(int level) {
    return level == 1 ? "Network" : level == 2 ? "Equipment" : "Frame";
}

class FamilyFormTest : public FamilyFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Build(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Families, FamilyFormTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return FamilyName(info.param);
                         });

TEST_P(FamilyFormTest, ANewElementIsLinkedLastDeclaredAndConfirmed) {
    // A name at the family's limit: the combo takes no more.
    const std::string name = Level() == 1   ? "NETWORK1"
                             : Level() == 2 ? "EQUIPMENT_12"
                                            : "TRAME_NEUVE_20_CHARS";
    SetLast(Element(0));
    qxuiu::testing::expect("F1", [&](User& u) {
        EXPECT_EQ(std::vector<std::string>({Name(0), Name(1), Name(2)}), u.entries("idnom"));
        // The names have 8, 12 and 20 characters, so the added XYZ is exactly what falls off.
        u.type("idnom", name + "XYZ"); // cut to the family's limit by the combo
        u.type("comment", "un commentaire");
        u.type("value", "42");
        u.enter();
        // The apply turns the new element into one being modified, with the dialog still open.
        EXPECT_EQ(1, form->editMode);
        EXPECT_EQ(std::vector<std::string>({Name(0), Name(1), Name(2), name}), u.entries("idnom"));
        u.close();
    });
    // The second argument is the mode, 0 for a new element and 1 for a modification. Across these
    // tests Run returns 0 when nothing was stored, 1 after a store and 2 after a deletion.
    EXPECT_EQ(1, form->Run(&parent, 0));
    EXPECT_EQ(std::vector<std::string>({Name(0), Name(1), Name(2), name}), ListNames());
    Ecom* created = form->CurrentElement();
    ASSERT_NE(nullptr, created);
    EXPECT_EQ(name, created->eaName.c_str());
    EXPECT_STREQ("un commentaire", qxtest::CommentOf(created));
    EXPECT_EQ(7, qxtest::LevelFlagOf(created));
    EXPECT_EQ(42, created->number);
    EXPECT_EQ(std::vector<std::string>{"new " + name}, form->stores);
    EXPECT_EQ(1, context->modified);
    EXPECT_EQ(std::vector<std::string>{Confirmation(name, true)}, MessageBoxes());
    // An apply brings the backup level with the record. That is why the close in the script needs
    // no answer: there is no edit left to lose.
    EXPECT_EQ(0, std::memcmp(&form->record, &form->recordBackup, sizeof form->record));
}

TEST_P(FamilyFormTest, AModificationStoresWithoutLinkingAndIsConfirmed) {
    SetLast(Element(0));
    qxuiu::testing::expect("F1", [&](User& u) {
        EXPECT_EQ(Name(0), u.text("idnom"));
        u.type("value", "9");
        u.enter();
        u.close();
    });
    EXPECT_EQ(1, form->Run(&parent, 1));
    EXPECT_EQ(std::vector<std::string>{"modify " + Name(0)}, form->stores);
    EXPECT_EQ(9, Element(0)->number);
    // The count is still three: a modification must not link the element a second time.
    EXPECT_EQ(3u, ListNames().size());
    EXPECT_EQ(1, context->modified);
    EXPECT_EQ(std::vector<std::string>{Confirmation(Name(0), false)}, MessageBoxes());
}

TEST_P(FamilyFormTest, AModificationWithoutChangeShowsNothingAndChangesNothing) {
    qxuiu::testing::expect("F1", [&](User& u) {
        u.enter();
        u.close();
    });
    EXPECT_EQ(0, form->Run(&parent, 1));
    EXPECT_TRUE(form->stores.empty());
    // Without a change the apply stops before the validation, so an untouched element is not even
    // checked.
    EXPECT_EQ(0, form->validations);
    EXPECT_EQ(0, context->modified);
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_P(FamilyFormTest, AChangedExtraRecordIsAChange) {
    form->extraChanged = 1;
    // The test never resets extraChanged, so an answer is ready should the close ask about it.
    qxuiu::testing::QueueAnswers({true});
    qxuiu::testing::expect("F1", [&](User& u) {
        u.enter();
        u.close();
    });
    EXPECT_EQ(1, form->Run(&parent, 1));
    EXPECT_EQ(std::vector<std::string>{"modify " + Name(0)}, form->stores);
}

// A refused apply: what the user types, setting 16 and the message shown.
struct RefusalCase {
    const char* label;
    // 0 for a new element, 1 for a modification, as passed to Run.
    int mode;
    bool strictNames;
    const char* typedName; // null: the current element's name
    // "bad" is the text the test form's validation refuses, with message 5555.
    const char* value;
    const char* routage;
    // The message: > 0 as it stands; 0 the family's name-exists (new) or
    // name-of-another (modify) message; -1 its name-not-found message.
    int message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "mode", c.mode, "strictNames", c.strictNames,
                        "typedName", c.typedName, "value", c.value, "routage", c.routage, "message",
                        c.message);
}

class ApplyRefusalTest : public FamilyFixture,
                         public ::testing::WithParamInterface<std::tuple<int, RefusalCase>> {
protected:
    void SetUp() override { Build(std::get<0>(GetParam())); }
};

// A refused name, a name conflict, an invalid level parameter or a failed
// validation leave the tree, the record and the backups as they were, and the
// dialog open.
TEST_P(ApplyRefusalTest, LeavesTreeRecordAndBackupsUnchanged) {
    const RefusalCase& c = std::get<1>(GetParam());
    // Setting 16 turns the strict name rules on. It is set in both directions so that a case does
    // not depend on a default.
    kernel::testing::SetGblInt(16, c.strictNames ? 1 : 0);
    std::string typed = c.typedName ? c.typedName : Name(0);
    if (typed == "SECOND")
        typed = Name(1);
    // Shifts the first letter to lower case and keeps the digit: N1 becomes n1.
    if (typed == "LOWER") // the first element's name in another case
        typed = std::string(1, static_cast<char>(Name(0)[0] - 'A' + 'a')) + Name(0).substr(1);
    // The codes 0 and -1 are resolved here because these messages differ from family to family.
    int message = c.message;
    if (message == 0)
        message = c.mode == 0 ? policy.msgNameExists : policy.msgNameOfAnother;
    else if (message == -1)
        message = policy.msgNameNotFound;
    // Declared outside the script, which fills them by reference while the dialog runs.
    qxtest::TestRecord record{};
    qxtest::TestRecord backup{};
    LevelParams params{};
    LevelParams paramsBackup{};
    qxuiu::testing::expect("F1", [&](User& u) {
        if (typed.find('\t') != std::string::npos)
            u.Box().COwnd(0)->SetText(typed.c_str()); // pasted: the user cannot type it
        else
            u.type("idnom", typed);
        u.type("value", c.value);
        // Written straight into the level parameters, since they are edited in a dialog of their
        // own and not in this one.
        plat::CopyTo(form->levelParams.routage, sizeof form->levelParams.routage, c.routage);
        // The four copies are taken after the edits and before the apply, so the comparisons below
        // show what the refused apply itself touched.
        record = form->record;
        backup = form->recordBackup;
        params = form->levelParams;
        paramsBackup = form->levelParamsBackup;
        journal::testing::Clear();
        u.enter();
        // One box and no more: the apply must stop at the first refusal.
        EXPECT_EQ(std::vector<std::string>{Error(message)}, MessageBoxes());
        if (message == kMsgNameRefused) {
            EXPECT_TRUE(u.focused("idnom"));
        } else if (c.message == 0 && c.mode == 0) {
            // The name exists: it is cleared.
            EXPECT_EQ("", u.text("idnom"));
            EXPECT_STREQ("", form->Name());
        } else if (c.message <= 0) {
            // The current element's name is put back.
            EXPECT_EQ(Name(0), u.text("idnom"));
            EXPECT_EQ(Name(0), std::string(form->Name()));
        }
        // The dialog must survive the refusal so that the user can correct the entry.
        EXPECT_NE(nullptr, form->dialog);
        EXPECT_EQ(0, std::memcmp(&record, &form->record, sizeof record));
        EXPECT_EQ(0, std::memcmp(&backup, &form->recordBackup, sizeof backup));
        EXPECT_EQ(0, std::memcmp(&params, &form->levelParams, sizeof params));
        EXPECT_EQ(0, std::memcmp(&paramsBackup, &form->levelParamsBackup, sizeof params));
        // Discard the edits on the way out.
        qxuiu::testing::QueueAnswers({true});
        u.close();
    });
    // The refusal leaves nothing stored, so Run returns 0 in both modes.
    EXPECT_EQ(0, form->Run(&parent, c.mode));
    EXPECT_EQ(std::vector<std::string>({Name(0), Name(1), Name(2)}), ListNames());
    EXPECT_TRUE(form->stores.empty());
    EXPECT_EQ(0, context->modified);
}

// Every row has a single fault and is otherwise valid, so that the apply gets as far as the check
// meant: NEW is a free name in the validation and level parameter rows. 65536 is one more than a
// 16-bit word can hold. In the NameExists row the null name becomes the first element's own, which
// is taken when the mode is new.
const RefusalCase kRefusals[] = {
    {"Comma", 0, false, "A,B", "1", "", 10270},
    {"Dot", 0, false, "A.B", "1", "", 10270},
    {"Quote", 0, false, "A\"B", "1", "", 10270},
    {"Hash", 0, false, "A#B", "1", "", 10270},
    {"Tab", 0, false, "A\tB", "1", "", 10270},
    {"BlankWhenStrict", 0, true, "A B", "1", "", 10270},
    {"HyphenWhenStrict", 0, true, "A-B", "1", "", 10270},
    {"EmptyWhenStrict", 0, true, "", "1", "", 10270},
    {"NameExists", 0, false, nullptr, "1", "", 0},
    {"NameExistsInAnotherCase", 0, false, "LOWER", "1", "", 0},
    {"ValidationFails", 0, false, "NEW", "bad", "", 5555},
    {"InvalidLevelParam", 0, false, "NEW", "1", "12z", kMsgInvalidLevelParam},
    {"LevelParamAboveAWord", 0, false, "NEW", "1", "65536", kMsgInvalidLevelParam},
    {"ModifyUnknownName", 1, false, "ZZZ", "1", "", -1},
    {"ModifyAnotherName", 1, false, "SECOND", "1", "", 0},
    {"ModifyValidationFails", 1, false, nullptr, "bad", "", 5555},
    {"ModifyInvalidLevelParam", 1, false, nullptr, "2", "x", kMsgInvalidLevelParam},
};

// The 17 cases run for each of the three families, 51 tests in all.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyRefusalTest,
                         ::testing::Combine(::testing::Values(1, 2, 3),
                                            ::testing::ValuesIn(kRefusals)),
                         [](const ::testing::TestParamInfo<std::tuple<int, RefusalCase>>& info) {
                             // The parts are joined without a separator, as in NetworkComma;
                             // GoogleTest does not accept duplicate names within a suite.
                             return FamilyName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).label;
                         });

} // namespace

namespace {

// New and Close ask before losing edits when the record, the level parameters
// or the extra records differ from their backups; "no" keeps the dialog and
// the edits.
enum class Change { None, Record, LevelParams, Extra };
enum class Operation { New, Close };

struct QuestionCase {
    const char* label;
    Change change;
    Operation operation;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "change", c.change, "operation", c.operation);
}

class QuestionTest : public FamilyFixture,
                     public ::testing::WithParamInterface<std::tuple<int, QuestionCase>> {
protected:
    void SetUp() override { Build(std::get<0>(GetParam())); }
    // Touches one of the three compared parts at a time, so that a question can come from that
    // part alone. None falls through and changes nothing.
    void MakeChange(User& u, Change change) {
        if (change == Change::Record)
            u.type("comment", "autre");
        else if (change == Change::LevelParams)
            plat::CopyTo(form->levelParams.niv2_1, sizeof form->levelParams.niv2_1, "5");
        else if (change == Change::Extra)
            form->extraChanged = 1;
    }
    // 110 is the button for a new element.
    void Press(User& u, Operation operation) {
        if (operation == Operation::New)
            u.press(110);
        else
            u.close();
    }
    // Gives the box without its answer; the callers add " yes" or " no", which the journal records
    // at the end of the line.
    std::string Question(Operation operation) const {
        return operation == Operation::New ? "okno \"M7120\" \"M7146//M7122\""
                                           : "okno \"M7124\" \"M7146//M7126\"";
    }
};

TEST_P(QuestionTest, NoKeepsTheDialogAndTheEdits) {
    const QuestionCase& c = std::get<1>(GetParam());
    if (c.change == Change::None)
        GTEST_SKIP() << "nothing is asked";
    qxuiu::testing::expect("F1", [&](User& u) {
        MakeChange(u, c.change);
        // Copied after the change, so the comparison proves that the edits themselves survive the
        // "no".
        const qxtest::TestRecord record = form->record;
        const LevelParams params = form->levelParams;
        journal::testing::Clear();
        qxuiu::testing::QueueAnswers({false});
        Press(u, c.operation);
        EXPECT_EQ(std::vector<std::string>{Question(c.operation) + " no"}, MessageBoxes());
        EXPECT_NE(nullptr, form->dialog);
        EXPECT_EQ(1, form->editMode);
        EXPECT_EQ(0, std::memcmp(&record, &form->record, sizeof record));
        EXPECT_EQ(0, std::memcmp(&params, &form->levelParams, sizeof params));
        EXPECT_EQ(Element(0), form->CurrentElement());
        // The edits are still there, so this second close asks again and needs a "yes" to let the
        // script end.
        qxuiu::testing::QueueAnswers({true});
        u.close();
    });
    form->Run(&parent, 1);
}

TEST_P(QuestionTest, YesOrNoChangeGoesOn) {
    const QuestionCase& c = std::get<1>(GetParam());
    qxuiu::testing::expect("F1", [&](User& u) {
        MakeChange(u, c.change);
        journal::testing::Clear();
        if (c.change != Change::None)
            qxuiu::testing::QueueAnswers({true});
        Press(u, c.operation);
        if (c.change == Change::None)
            EXPECT_TRUE(MessageBoxes().empty());
        else
            EXPECT_EQ(std::vector<std::string>{Question(c.operation) + " yes"}, MessageBoxes());
        if (c.operation == Operation::New) {
            // A fresh record, shown again in the same dialog.
            EXPECT_EQ(0, form->editMode);
            EXPECT_EQ("", u.text("comment"));
            // The first init came with the opening and the second with the fresh record, both in
            // one dialog.
            EXPECT_EQ(2, form->inits);
            // The flag belongs to the test and is still set after New; left so, it would make the
            // close below ask a question with no answer queued.
            form->extraChanged = 0;
            u.close();
        }
    });
    // Discarding edits is not a store, so the result is 0 for both operations.
    EXPECT_EQ(0, form->Run(&parent, 1));
    // No element was remembered when the form opened: the level has none current.
    EXPECT_EQ(nullptr, form->CurrentElement());
}

// Each kind of change is paired with each operation, so a comparison left out of either path shows
// up under its own name.
const QuestionCase kQuestions[] = {
    {"NewNoChange", Change::None, Operation::New},
    {"NewRecord", Change::Record, Operation::New},
    {"NewLevelParams", Change::LevelParams, Operation::New},
    {"NewExtra", Change::Extra, Operation::New},
    {"CloseNoChange", Change::None, Operation::Close},
    {"CloseRecord", Change::Record, Operation::Close},
    {"CloseLevelParams", Change::LevelParams, Operation::Close},
    {"CloseExtra", Change::Extra, Operation::Close},
};

INSTANTIATE_TEST_SUITE_P(Cases, QuestionTest,
                         ::testing::Combine(::testing::Values(1, 2, 3),
                                            ::testing::ValuesIn(kQuestions)),
                         [](const ::testing::TestParamInfo<std::tuple<int, QuestionCase>>& info) {
                             return FamilyName(std::get<0>(info.param)) +
                                    std::get<1>(info.param).label;
                         });

TEST_P(FamilyFormTest, NewStartsInTheModeOfItsFamily) {
    qxuiu::testing::expect("F1", [&](User& u) {
        u.press(110);
        // The mode seen during the init is 0 for frames and 2 for the other two families. By the
        // time the button has been handled it is 0 for all three.
        EXPECT_EQ(Level() == 3 ? 0 : 2, form->modeAtInit);
        EXPECT_EQ(0, form->editMode);
        u.close();
    });
    form->Run(&parent, 1);
}

TEST_P(FamilyFormTest, CloseKeepsTheCurrentElementWhenOneWasRemembered) {
    // The remembered element is the second and the current one the first, so the test tells
    // keeping the current element from going back to the remembered one.
    SetLast(Element(1));
    qxuiu::testing::expect("F1", [&](User& u) { u.close(); });
    EXPECT_EQ(0, form->Run(&parent, 1));
    EXPECT_EQ(Element(0), form->CurrentElement());
}

TEST_P(FamilyFormTest, NextAndPreviousReloadInPlaceWithoutWrapAround) {
    qxuiu::testing::expect("F1", [&](User& u) {
        // 105 steps to the previous element and 106 to the next.
        u.press(105); // previous on the first
        EXPECT_EQ(Element(0), form->CurrentElement());
        u.press(106);
        EXPECT_EQ(Element(1), form->CurrentElement());
        EXPECT_EQ(Name(1), u.text("idnom"));
        EXPECT_EQ(1, u.index("idnom"));
        // Goes on to the third element and back, which works for networks too because N3 still has
        // key 211 at this point.
        u.press(106);
        u.press(105);
        EXPECT_EQ(Element(1), form->CurrentElement());
        // Moves the selection from code, without reloading the dialog.
        SetCurrent(2);
        // Done only now, as the steps above had to pass over N3. Equipments and frames are not
        // affected: theirs is the protocol of N1.
        nets[2]->protRecord.SetWord(kProtKeyWordsOffset, 12);
        if (Level() == 1) {
            // The last network has a protocol the test form does not edit:
            // stepping onto it from the middle ends the dialog with 3.
            u.press(105);
            // N3 now has key 12, for which FindTestForm gives null. The step ends the dialog, so
            // the script returns without closing it.
            u.press(106);
            return;
        }
        u.press(106); // next on the last
        EXPECT_EQ(Element(2), form->CurrentElement());
        u.close();
    });
    form->Run(&parent, 1);
    // A single modal run shows that the steps reloaded the open dialog instead of opening another.
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
    if (Level() == 1) {
        // The selection stays on N3 although this form cannot edit it.
        EXPECT_EQ(Element(2), form->CurrentElement());
        EXPECT_TRUE(Shown("pb \"\" \"M7114\""));
        EXPECT_EQ(3, qxuiu::testing::ModalRuns()[0].result);
    }
}

TEST_P(FamilyFormTest, SelectingANameMakesItCurrent) {
    qxuiu::testing::expect("F1", [&](User& u) {
        u.pick("idnom", Name(1));
        // Picking an entry is enough to change the current element; no apply is needed.
        EXPECT_EQ(Element(1), form->CurrentElement());
        EXPECT_EQ(Name(1), std::string(form->Name()));
        EXPECT_EQ(2, form->inits); // reloaded in place
        u.close();
    });
    form->Run(&parent, 1);
}

TEST_P(FamilyFormTest, TheNameComboMatchesWithoutCaseAndTheLastMatchWins) {
    Element(2)->eaName = Name(0).c_str(); // a second element of the same name
    qxuiu::testing::expect("F1", [&](User& u) {
        std::string lower = Name(0);
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        // Sets the name variable and fires callback 2 by hand, which gives the form a name in
        // another case than the listed ones.
        plat::CopyTo(form->name, sizeof form->name, lower.c_str());
        u.Box().Fire(2);
        // Elements 0 and 2 both match without case, and the later index is kept.
        EXPECT_EQ(2, form->record.nameIndex);
        // The filling mark must be back at 0 once the callback is done.
        EXPECT_EQ(0, form->filling);
        plat::CopyTo(form->name, sizeof form->name, "NONE");
        u.Box().Fire(2);
        // A name that matches nothing gives index -1, and the text is emptied in the variable as
        // well as in the combo.
        EXPECT_EQ(-1, form->record.nameIndex);
        EXPECT_STREQ("", form->name);
        EXPECT_EQ("", u.text("idnom"));
        qxuiu::testing::QueueAnswers({true}); // the index changed
        u.close();
    });
    form->Run(&parent, 1);
}

// A file may hold two names that differ by case only: each element opens on
// its own name and a change to it applies.
TEST_P(FamilyFormTest, NamesDifferingByCaseEachOpenOnThemselvesAndApply) {
    std::string lower = Name(0);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    // The second element now has the first one's name in lower case, for example N1 and n1.
    Element(1)->eaName = lower.c_str();
    const std::string names[] = {Name(0), lower};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        SetCurrent(i);
        // Both the current and the remembered element move with the loop, so each pass starts on
        // the element it tests.
        SetLast(Element(i));
        journal::testing::Clear();
        // The form is reused for both passes and its list of stores would otherwise grow.
        form->stores.clear();
        qxuiu::testing::expect("F1", [&](User& u) {
            // A match without case that keeps the last hit would give index 1 for both elements,
            // so index 0 in the first pass shows that the exact name counts.
            EXPECT_EQ(i, form->record.nameIndex);
            EXPECT_EQ(names[i], u.text("idnom"));
            u.type("comment", "autre commentaire");
            u.enter();
            u.close();
        });
        EXPECT_EQ(1, form->Run(&parent, 1));
        EXPECT_EQ(std::vector<std::string>{"modify " + names[i]}, form->stores);
        EXPECT_EQ(Element(i), form->CurrentElement());
        EXPECT_STREQ("autre commentaire", qxtest::CommentOf(Element(i)));
        EXPECT_EQ(std::vector<std::string>{Confirmation(names[i], false)}, MessageBoxes());
    }
    // The third element was never opened and must keep its empty comment.
    EXPECT_STREQ("", qxtest::CommentOf(Element(2)));
}

using qxtest::Escaped;
using qxtest::kLostInOem;

// The 26 characters of the ANSI code page that the project file's OEM code
// page lacks, and the page's five unassigned bytes: typed in a name or a
// comment, they are refused with a message naming the field and the
// character, and nothing is created or stored.
TEST_P(FamilyFormTest, ACharacterTheFileCannotHoldIsRefusedInTheNameAndTheComment) {
    // The first %s takes the name of the field and the second the character.
    qxuiu::testing::SetMessage(93100, "%s : caractere %s");
    qxuiu::testing::SetMessage(93101, "Nom");
    qxuiu::testing::SetMessage(93102, "Commentaire");
    for (const unsigned char c : kLostInOem) {
        // One bad character at a time, in one field at a time: the other field holds plain
        // letters, so the message can be about the tested field only.
        for (const bool inName : {true, false}) {
            const std::string character(1, static_cast<char>(c));
            SCOPED_TRACE(std::to_string(c) + (inName ? " name" : " comment"));
            journal::testing::Clear();
            // Queued before the run and used by the close at the end of the script, as the refused
            // edits are still in the dialog.
            qxuiu::testing::QueueAnswers({true}); // discard the edits on the way out
            qxuiu::testing::expect("F1", [&](User& u) {
                u.type("idnom", inName ? "PRIX" + character : std::string("PRIX"));
                u.type("comment", inName ? std::string("ok") : "cl" + character);
                u.enter();
                const std::string field = inName ? "Nom" : "Commentaire";
                // The box shows the character in the form Escaped gives it, so the expected text
                // is built the same way.
                EXPECT_EQ(std::vector<std::string>{"pb \"M7060\" \"" + field + " : caractere " +
                                                   Escaped(c) + "\""},
                          MessageBoxes());
                u.close();
            });
            EXPECT_EQ(0, form->Run(&parent, 0));
        }
    }
    // Checked once after all the runs: a single element created by any of them would show here.
    EXPECT_EQ(std::vector<std::string>({Name(0), Name(1), Name(2)}), ListNames());
    EXPECT_TRUE(form->stores.empty());
    EXPECT_EQ(0, context->modified);
}

// Every other character above 0x7F comes back from the file unchanged: it is
// taken in the name and the comment as typed.
TEST_P(FamilyFormTest, EveryOtherCharacterAboveAsciiIsTaken) {
    std::string comment;
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end.
    for (int c = 0x80; c <= 0xFF; ++c)
        if (std::find(std::begin(kLostInOem), std::end(kLostInOem), c) == std::end(kLostInOem))
            comment += static_cast<char>(c);
    // 128 characters from 0x80 to 0xFF less the 31 refused ones leave 97; another count means the
    // table has changed.
    ASSERT_EQ(97u, comment.size());
    // Two elements, as a comment holds 80 characters.
    for (size_t from = 0; from < comment.size(); from += 80) {
        // The offset keeps the two names apart, ending in 0 and 80. The T also ends the first hex
        // escape, since it is not a hex digit.
        const std::string name = "\xC9T\xC9" + std::to_string(from);
        // The first pass takes 80 characters and the second the 17 that remain, as substr stops at
        // the end of the text.
        const std::string part = comment.substr(from, 80);
        qxuiu::testing::expect("F1", [&](User& u) {
            u.type("idnom", name);
            u.type("comment", part);
            u.enter();
            u.close();
        });
        EXPECT_EQ(1, form->Run(&parent, 0));
        // The stores add up over the passes, so the last entry is the one of this run.
        EXPECT_EQ("new " + name, form->stores.back());
        EXPECT_EQ(part, qxtest::CommentOf(form->CurrentElement()));
    }
}

TEST_P(FamilyFormTest, DeletingMovesToTheNextElseThePreviousAndRunReturnsTwo) {
    SetLast(Element(1));
    SetCurrent(1);
    // One answer for each of the two deletions.
    qxuiu::testing::QueueAnswers({true, true});
    qxuiu::testing::expect("F1", [&](User& u) {
        u.press(107);
        // The second element is gone and the third follows it. After the next deletion nothing
        // follows, so the selection falls back to the first.
        EXPECT_EQ(Element(2), form->CurrentElement());
        // The result is already set while the dialog is still open, and the close at the end does
        // not reset it.
        EXPECT_EQ(2, form->result);
        EXPECT_EQ(1, context->modified);
        u.press(107);
        EXPECT_EQ(Element(0), form->CurrentElement());
        u.close();
    });
    EXPECT_EQ(2, form->Run(&parent, 1));
    EXPECT_EQ(std::vector<std::string>{Name(0)}, ListNames());
    // The remembered element was deleted: it is forgotten.
    EXPECT_EQ(nullptr, form->LastElement());
    // Frames have one message with the name filled in by %s. The other families join two messages,
    // with the name after the first: for networks the text runs M<first> N2//M<second>.
    const std::string question =
        Level() == 3 ? "okno \"M7128\" \"Supprimer la trame " + Name(1) + " ?\" yes"
                     : "okno \"M7128\" \"M" + std::to_string(policy.msgDeleteFirst) + " " +
                           Name(1) + "//M" + std::to_string(policy.msgDeleteSecond) + "\" yes";
    EXPECT_TRUE(Shown(question));
}

TEST_P(FamilyFormTest, DeletingTheOnlyElementEndsTheDialogWithZero) {
    // Deleting an element directly also takes it out of its list, which leaves the first one
    // alone.
    delete Element(2);
    delete Element(1);
    SetCurrent(0);
    // The first answer refuses the deletion and the second allows it.
    qxuiu::testing::QueueAnswers({false, true});
    qxuiu::testing::expect("F1", [&](User& u) {
        u.press(107); // no: nothing happens
        EXPECT_EQ(Element(0), form->CurrentElement());
        // This deletion ends the dialog by itself, so the script has no close after it.
        u.press(107);
    });
    EXPECT_EQ(2, form->Run(&parent, 1));
    EXPECT_EQ(nullptr, form->CurrentElement());
    EXPECT_TRUE(ListNames().empty());
    // The dialog ends with 0 while Run returns 2: the two results are separate, and the deletion
    // is told by the second.
    EXPECT_EQ(0, qxuiu::testing::ModalRuns()[0].result);
}

TEST_P(FamilyFormTest, TheFirstElementOfAParentWithoutListJoinsTheParentsChildren) {
    // N2 and E2 were built without children. The environment does have networks, so for level 1
    // they are removed first.
    Earbre* parentElement = Level() == 1   ? static_cast<Earbre*>(env)
                            : Level() == 2 ? static_cast<Earbre*>(nets[1])
                                           : static_cast<Earbre*>(eqts[1]);
    if (Level() == 2)
        sel->curNet = nets[1];
    if (Level() == 3)
        sel->curEqt = eqts[1];
    if (Level() == 1) {
        // The loop relies on a deleted network leaving the list: GetFirst then gives the next one,
        // and null at the end.
        while (auto* net = dynamic_cast<Eres*>(env->GetChildren().GetFirst()))
            delete net;
        // The networks were deleted behind the form's back, so the selection pointers into them
        // are cleared by hand. The current network is cleared by SetCurrent(-1) below.
        sel->curEqt = nullptr;
        sel->curFrame = nullptr;
        sel->eqtList = nullptr;
        sel->frameList = nullptr;
    }
    (Level() == 1 ? sel->netList : Level() == 2 ? sel->eqtList : sel->frameList) = nullptr;
    SetCurrent(-1);
    qxuiu::testing::expect("F1", [&](User& u) {
        u.type("idnom", "PREMIER");
        u.enter();
        u.close();
    });
    EXPECT_EQ(1, form->Run(&parent, 0));
    // The form must have replaced the null list by the children of the parent when it linked the
    // element.
    EXPECT_EQ(&parentElement->GetChildren(), List());
    EXPECT_EQ(std::vector<std::string>{"PREMIER"}, ListNames());
}

} // namespace

namespace {

TEST_P(FamilyFormTest, AnElementThatCannotBeCreatedIsRefused) {
    // Makes the test form fail to create its element, while the name typed below is acceptable.
    form->failCreate = true;
    qxuiu::testing::expect("F1", [&](User& u) {
        u.type("idnom", "NEW");
        journal::testing::Clear();
        u.enter();
        EXPECT_EQ(std::vector<std::string>{Error(kMsgNotCreated)}, MessageBoxes());
        // Still in the mode for a new element, as the apply did not succeed.
        EXPECT_EQ(0, form->editMode);
        u.close();
    });
    EXPECT_EQ(0, form->Run(&parent, 0));
    EXPECT_EQ(3u, ListNames().size());
    EXPECT_EQ(0, context->modified);
}

TEST_P(FamilyFormTest, WithoutAParentNothingIsCreated) {
    // Removes the parent of the level under test: the environment, the network or the equipment.
    // The list is removed with it, so there is nowhere to link an element.
    if (Level() == 1)
        sel->curEnv = nullptr;
    else if (Level() == 2)
        sel->curNet = nullptr;
    else
        sel->curEqt = nullptr;
    (Level() == 1 ? sel->netList : Level() == 2 ? sel->eqtList : sel->frameList) = nullptr;
    qxuiu::testing::expect("F1", [&](User& u) {
        u.type("idnom", "NEW");
        journal::testing::Clear();
        u.enter();
        // The message is the same as for an element that cannot be created.
        EXPECT_EQ(std::vector<std::string>{Error(kMsgNotCreated)}, MessageBoxes());
        u.close();
    });
    EXPECT_EQ(0, form->Run(&parent, 0));
    EXPECT_TRUE(form->stores.empty());
    EXPECT_EQ(0, context->modified);
}

TEST_P(FamilyFormTest, ANameLongerThanTheLimitIsCut) {
    SetLast(Element(0));
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    qxuiu::testing::expect("F1", [&](User& u) {
        u.Box().COwnd(0)->SetText(full.c_str()); // set from code, past the combo's limit
        u.enter();
        u.close();
    });
    EXPECT_EQ(1, form->Run(&parent, 0));
    // With the network limit of 8 the stored name is ABCDEFGH.
    EXPECT_EQ(full.substr(0, policy.nameLimit), form->CurrentElement()->eaName.c_str());
}

// Deleting an element forgets every pointer of the selection into its subtree
// and keeps the others.
TEST_P(FamilyFormTest, DeletingForgetsTheSelectionBelowTheElement) {
    // The remembered elements are the second ones while the first are current, so the deletion
    // below removes E1's or N1's subtree but not necessarily what is remembered.
    sel->lastNet = nets[1];
    sel->lastEqt = eqts[1];
    sel->lastFrame = frames[1];
    // Kept to check that the levels above and beside the deleted element still use the same lists.
    BaseLinkList* eqtList = sel->eqtList;
    BaseLinkList* frameList = sel->frameList;
    qxuiu::testing::QueueAnswers({true});
    qxuiu::testing::expect("F1", [&](User& u) {
        u.press(107);
        u.close();
    });
    EXPECT_EQ(2, form->Run(&parent, 1));
    // Only at level 1 does the current network change, from the deleted N1 to N2.
    EXPECT_EQ(nets[Level() == 1 ? 1 : 0], sel->curNet);
    EXPECT_EQ(nets[1], sel->lastNet);
    // N1 held all the equipments and, through E1, all the frames. E2 and F2 go with it, so both
    // lists and the current and remembered elements of the two lower levels must be null.
    if (Level() == 1) {
        for (const void* p :
             {static_cast<const void*>(sel->eqtList), static_cast<const void*>(sel->frameList),
              static_cast<const void*>(sel->curEqt), static_cast<const void*>(sel->lastEqt),
              static_cast<const void*>(sel->curFrame), static_cast<const void*>(sel->lastFrame)})
            EXPECT_EQ(nullptr, p);
        return;
    }
    EXPECT_EQ(eqtList, sel->eqtList);
    EXPECT_EQ(eqts[1], sel->lastEqt);
    // At level 2 E1 was deleted and E2 took its place; at level 3 E1 is only the parent of the
    // deleted frame and stays current.
    EXPECT_EQ(Level() == 2 ? eqts[1] : eqts[0], sel->curEqt);
    // All the frames were under E1, so nothing of the frame level may remain selected.
    if (Level() == 2) {
        EXPECT_EQ(nullptr, sel->frameList);
        EXPECT_EQ(nullptr, sel->curFrame);
        EXPECT_EQ(nullptr, sel->lastFrame);
    } else {
        // The list belongs to E1, which still exists; only the current frame moves on, to F2.
        EXPECT_EQ(frameList, sel->frameList);
        EXPECT_EQ(frames[1], sel->curFrame);
        EXPECT_EQ(frames[1], sel->lastFrame);
    }
}

// A level-parameter dialog of the tests' own, bound through CurParamRecord:
// edits niv1_1, niv1_txt, routage, the radix group (callback 1) and OK (2).
class ParamBox : public BOX {
public:
    // Must be built while CurParamRecord is set, as the constructor binds its fields through that
    // pointer.
    ParamBox(TestFamilyForm& form, Window* parent)
        : BOX(parent, uiuResID(2434), 1, 0, 3, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0), form_(form) {
        // Saved for the test, because the global pointer is null again once the dialog has closed.
        boundTo = CurParamRecord;
        LevelParams& p = *CurParamRecord;
        SetHandler(this);
        SetInitSwitch(0);
        // The name under which the scripts wait for this dialog.
        SetShortName("310");
        // The edits write into the buffers of the form's own level parameters, so there is nothing
        // to copy back after OK.
        doED(100, "niv1_1", "", p.niv1_1, sizeof p.niv1_1, nullptr, 8, 'c', 0, 0, 0, 0, 0, -1, -1,
             -1);
        doED(101, "niv1_txt", "", p.niv1_txt, sizeof p.niv1_txt, nullptr, 12, 'c', 0, 0, 0, 0, 0,
             -1, -1, -1);
        doED(102, "routage", "", p.routage, sizeof p.routage, nullptr, 8, 'c', 0, 0, 0, 0, 0, -1,
             -1, -1);
        BLOCRB* rb = doRB();
        // The group is bound to the radix mark of the same record, with one button for each radix.
        rb->field = &p.rb_dec_hex;
        rb->SetName("rb_dec_hex");
        rb->SetGroup("");
        rb->count = 2;
        // Choosing a button calls Action(1), which hands the conversion of the fields to the form.
        rb->callback = 1;
        rb->buttons[0].id = 123;
        rb->buttons[0].value = kRadixDecimal;
        rb->buttons[1].id = 124;
        rb->buttons[1].value = kRadixHexadecimal;
        doPB(127, "", 2, kDefaultButton, -1, -1, -1);
        init();
        s_to_box(0);
    }
    // Both callbacks arrive here: 1 from the radio group and 2 from the default button, which ends
    // the dialog with result 1.
    void Action(int n) override {
        if (n == 1)
            form_.SwitchRadix();
        else if (n == 2)
            EndDlg(1);
    }
    LevelParams* boundTo = nullptr;

private:
    // A reference, so the form has to outlive the box.
    TestFamilyForm& form_;
};

class ParamBoxTest : public FamilyFormTest {
protected:
    // The factory is installed after the form has been built. It captures this fixture, so
    // TearDown puts the previous one back before the form and the context go.
    void SetUp() override {
        FamilyFormTest::SetUp();
        previous = SetParamBoxFactory([this](CWnd* parentWindow) -> BOX* {
            // The parameter dialog must be a child of the dialog that is open, not of the form's
            // parent window.
            EXPECT_EQ(form->dialog, parentWindow);
            built = new ParamBox(*form, parentWindow);
            return built;
        });
    }
    void TearDown() override {
        SetParamBoxFactory(previous);
        FamilyFormTest::TearDown();
    }
    ParamBoxFactory previous;
    // Set by the factory when the dialog opens, and read only by the script that runs in that
    // dialog.
    ParamBox* built = nullptr;
};

// The suite has its own name, so it needs its own instantiation although it inherits the parameter
// type.
INSTANTIATE_TEST_SUITE_P(Families, ParamBoxTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return FamilyName(info.param);
                         });

TEST_P(ParamBoxTest, EditsTheLevelParametersAndSwitchesTheirRadix) {
    // The starting radix is fixed, so that choosing 124 is a real change and not the radix already
    // in force.
    context->radix = kRadixDecimal;
    qxuiu::testing::expect("F1", [&](User& u) {
        u.type("comment", "garde");
        // Registered inside the first script and before button 111 is pressed, because the second
        // dialog runs within that press.
        qxuiu::testing::expect("310", [&](User& p) {
            EXPECT_EQ(&form->levelParams, built->boundTo);
            EXPECT_EQ(&form->levelParams, CurParamRecord);
            EXPECT_EQ(built, form->paramDialog);
            // The form's edits were taken into its record first.
            EXPECT_STREQ("garde", form->record.comment);
            EXPECT_EQ(Level(), context->paramLevel);
            EXPECT_TRUE(p.focused("niv1_1"));
            p.type("niv1_1", "255");
            // The same digits as in niv1_1, to show that this field is text and is left out of the
            // conversion.
            p.type("niv1_txt", "255");
            p.type("routage", "65535");
            p.choose(124);
            // 255 is ff and 65535 is ffff, the largest word, so the conversion is tried up to its
            // limit.
            EXPECT_EQ("ff", p.text("niv1_1"));
            EXPECT_EQ("255", p.text("niv1_txt"));
            EXPECT_EQ("ffff", p.text("routage"));
            EXPECT_EQ(kRadixHexadecimal, context->radix);
            p.choose(124); // the radix in force: nothing changes
            EXPECT_EQ("ff", p.text("niv1_1"));
            // Read as hexadecimal, 10000 is 65536, one more than a word holds. The switch back
            // leaves this field as typed and still converts ff to 255.
            p.type("routage", "10000"); // above a word
            p.choose(123);
            EXPECT_EQ("255", p.text("niv1_1"));
            EXPECT_EQ("10000", p.text("routage"));
            EXPECT_EQ(kRadixDecimal, context->radix);
            p.enter();
        });
        u.press(111);
        // Once the dialog is closed, neither the record pointer nor the dialog pointer may be left
        // behind.
        EXPECT_EQ(nullptr, CurParamRecord);
        EXPECT_EQ(nullptr, form->paramDialog);
        // The edit stays in the form's level parameters after the dialog is gone; it reaches the
        // element with the next apply.
        EXPECT_STREQ("255", form->levelParams.niv1_1);
        // The comment and the level parameters both differ from their backups, so the close asks.
        qxuiu::testing::QueueAnswers({true});
        u.close();
    });
    form->Run(&parent, 1);
    // 1 is the result that ParamBox gives on OK.
    EXPECT_EQ(1, qxuiu::testing::ModalRuns()[0].result);
}

TEST_P(ParamBoxTest, AnInvalidTextLeftByTheDialogStopsTheApply) {
    SetLast(Element(0));
    qxuiu::testing::expect("F1", [&](User& u) {
        qxuiu::testing::expect("310", [&](User& p) {
            // g is not a digit in either radix. The parameter dialog still closes on OK, since the
            // text is checked by the apply of the main dialog.
            p.type("routage", "1g");
            p.enter();
        });
        u.press(111);
        journal::testing::Clear();
        u.enter();
        EXPECT_EQ(std::vector<std::string>{Error(kMsgInvalidLevelParam)}, MessageBoxes());
        qxuiu::testing::QueueAnswers({true});
        u.close();
    });
    form->Run(&parent, 1);
    // The invalid parameter must stop the apply before anything is stored.
    EXPECT_TRUE(form->stores.empty());
}

TEST_P(FamilyFormTest, WithoutAFactoryNoParameterDialogOpens) {
    // The library installs the level-parameter dialog; this test removes it.
    ParamBoxFactory installed = SetParamBoxFactory(nullptr);
    // With no factory the button does nothing and leaves no pointer set.
    qxuiu::testing::expect("F1", [&](User& u) {
        u.press(111);
        EXPECT_EQ(nullptr, CurParamRecord);
        EXPECT_EQ(nullptr, form->paramDialog);
        u.close();
    });
    form->Run(&parent, 1);
    // The one run is the main dialog.
    EXPECT_EQ(1u, qxuiu::testing::ModalRuns().size());
    // The factory is shared by the whole program, so the tests that run afterwards need it back.
    SetParamBoxFactory(installed);
}

} // namespace

namespace {

TEST_P(FamilyFormTest, AConfirmationTextWithAStrayConversionIsShownAsItStands) {
    SetLast(Element(0));
    // Replaces the text set by Build. There is one name to insert, so %d, %n and %x have no
    // argument: given to a printf function they would be undefined behaviour.
    qxuiu::testing::SetMessage(policy.msgCreated, "%d: %s cree %n%x");
    qxuiu::testing::expect("F1", [&](User& u) {
        u.type("idnom", "NEW");
        u.enter();
        u.close();
    });
    EXPECT_EQ(1, form->Run(&parent, 0));
    // Only the %s is replaced by the name; the other conversions come out as plain text.
    EXPECT_EQ(std::vector<std::string>{"ok \"Configuration\" \"%d: NEW cree %n%x\""},
              MessageBoxes());
}

} // namespace
