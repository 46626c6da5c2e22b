// The builder's numbering of a declared dialog: ids, text names, labels and
// callback numbers, on a test declaration that holds every rule's case.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "config/views/viewdecl.h"

namespace {

using namespace views;

// Builds one small dialog declaration through DialogBuilder and compares the finished controls
// with a hand-written table. TestDecl runs the builder chain, CheckNumbering walks its controls
// beside the expected rows, and the later tests read flags, field descriptions and slots by fixed
// index or number. The chain, the table and those fixed positions depend on one another, so a
// control added or moved in TestDecl shifts them too. The static_asserts at the end check the
// field types at compile time.
const Family kNoRecord{"test", nullptr};

// The arrays behind the two text edits are one byte longer than the edit's limit, which leaves
// room for a terminating zero: comment has 81 for 80 characters, start has 9 for 8.
struct TestRec {
    char title[13];
    char comment[81];
    int32_t count;
    int32_t flag;
    int32_t choice;
    int32_t pick;
    int32_t entry;
    char start[9];
};

DialogDecl TestDecl(int initSwitch) {
    DialogBuilder b("B399T", 2990, initSwitch, kNoRecord);
    b.GroupBox("g")
        .Bound(FLD(TestRec, title), "g")
        .Text("g")
        .Edit(FLD(TestRec, comment), "g", 80, 1024, &kNothing)
        .Text("g")
        .Text("g")
        .Number(FLD(TestRec, count), "g", 5)
        .Radio(FLD(TestRec, choice), "g", {0, 1, 2})
        .Check(FLD(TestRec, flag), "", &kNothing)
        .Radio(FLD(TestRec, pick), "", {0, 1}, &kNothing)
        .Combo(FLD(TestRec, entry), "", {&kNothing, &kNothing, &kLimitText, 8})
        .Text("")
        .Edit(FLD(TestRec, start), "", 8, 0, nullptr, &kNothing)
        .Button("", Role::Ok, &kConfirm, 4)
        .Button("", Role::Cancel, &kNothing);
    return b.Done();
}

struct Expected {
    CtlKind kind;
    int id;
    const char* name;
    // Index of the last fixed text before the control: count follows ft1 and ft2 and has 2, and
    // entry, with no text in between, has 2 as well.
    int label;
    std::vector<int> callbacks;
    std::vector<int> buttonIds;
};

// Number 0 marks a slot that was given no callback number, so it is left out. With the switch on,
// start holds 0 and 8 and yields just {8}.
std::vector<int> Numbers(const ControlDecl& c) {
    std::vector<int> numbers;
    for (const Slot& s : c.slots)
        if (s.number != 0)
            numbers.push_back(s.number);
    return numbers;
}

void CheckNumbering(const DialogDecl& decl, int first) {
    const int f = first;
    const std::vector<Expected> expected = {
        {CtlKind::GroupBox, 100, "g", -1, {}, {}},
        {CtlKind::BoundText, 101, "ft0", -1, {}, {}},
        {CtlKind::FixedText, 102, "ft0", -1, {}, {}},
        {CtlKind::Edit, 103, "comment", 0, {f}, {}},
        {CtlKind::FixedText, 104, "ft1", -1, {}, {}},
        {CtlKind::FixedText, 105, "ft2", -1, {}, {}},
        {CtlKind::Edit, 106, "count", 2, {}, {}},
        // A radio group with callback 0 takes no number; its buttons take ids.
        {CtlKind::RadioGroup, 0, "choice", -1, {}, {107, 108, 109}},
        {CtlKind::CheckBox, 110, "flag", -1, {f + 1}, {}},
        {CtlKind::RadioGroup, 0, "pick", -1, {f + 2}, {111, 112}},
        {CtlKind::Combo, 113, "entry", 2, {f + 3, f + 4, f + 5}, {}},
        {CtlKind::FixedText, 114, "ft3", -1, {}, {}},
        // A flag-2 edit without a first callback takes its second number here.
        {CtlKind::Edit, 115, "start", 3, {f + 6}, {}},
        {CtlKind::PushButton, 116, "", -1, {f + 7}, {}},
        {CtlKind::PushButton, 117, "", -1, {f + 8}, {}},
    };
    // A fatal check, because the loop below indexes decl.controls by the table's size.
    ASSERT_EQ(expected.size(), decl.controls.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ControlDecl& c = decl.controls[i];
        SCOPED_TRACE("control " + std::to_string(i) + " " + c.name);
        EXPECT_EQ(expected[i].kind, c.kind);
        EXPECT_EQ(expected[i].id, c.id);
        EXPECT_EQ(expected[i].name, c.name);
        // The label is compared for edits and combos only; the -1 in the other rows is a filler.
        if (c.kind == CtlKind::Edit || c.kind == CtlKind::Combo) {
            EXPECT_EQ(expected[i].label, c.label);
        }
        EXPECT_EQ(expected[i].callbacks, Numbers(c));
        std::vector<int> ids;
        for (const RadioButtonDecl& b : c.buttons)
            ids.push_back(b.id);
        EXPECT_EQ(expected[i].buttonIds, ids);
    }
}

// With the switch on, number 1 is kept back and the first callback given to a control is 2.
TEST(DialogBuilder, NumbersFromTwoWithTheSwitchOnAndFromOneWithItOff) {
    CheckNumbering(TestDecl(1), 2);
    CheckNumbering(TestDecl(0), 1);
}

TEST(DialogBuilder, SetsTheFlagsTheTypeAndTheFieldOfEachEdit) {
    DialogDecl decl = TestDecl(1);
    const ControlDecl& comment = decl.controls[3];
    EXPECT_EQ('c', comment.type);
    EXPECT_EQ(1024, comment.flags);
    EXPECT_EQ(offsetof(TestRec, comment), comment.field.offset);
    EXPECT_EQ(81u, comment.field.size);
    const ControlDecl& count = decl.controls[6];
    EXPECT_EQ('n', count.type);
    EXPECT_EQ(256, count.flags);
    EXPECT_EQ(4u, count.field.size);
    EXPECT_EQ(ValueKind::Int32, count.field.kind);
    const ControlDecl& start = decl.controls[12];
    EXPECT_EQ(2, start.flags);
    EXPECT_EQ(0, start.slots[0].number);
    // Control 10 is the combo; the 8 at the end of its declaration becomes the argument of its
    // third slot, the one routed to kLimitText.
    EXPECT_EQ(8, decl.controls[10].slots[2].arg);
}

TEST(DialogBuilder, DerivesTheShortNameAndTheCloseButton) {
    DialogDecl decl = TestDecl(1);
    EXPECT_EQ("399T", decl.shortName);
    EXPECT_EQ(117, decl.CloseButtonId());
    // Numbers run from 2 here: comment 2, flag 3, pick 4, entry 5 to 7, start 8, so 9 is the Ok
    // button, 10 is Cancel and 11 is one past the end.
    const Slot* slot = decl.FindSlot(9);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(&kConfirm, slot->route);
    EXPECT_EQ(nullptr, decl.FindSlot(11));
    // The first slot of start carries number 0, yet a lookup of 0 must not return it.
    EXPECT_EQ(nullptr, decl.FindSlot(0));
    // The array starts uninitialised, so BuilderCounts has to write all 14 entries, the zeros
    // included.
    int counts[14];
    decl.BuilderCounts(counts);
    const int due[14] = {1, 3, 0, 0, 0, 1, 4, 2, 2, 1, 0, 0, 0, 1};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(due[i], counts[i]) << "kind " << i + 1;
}

// A text edit takes a char array and a number control a 32-bit field; the
// other pairings do not compile.
template <typename F>
concept TextEditable = requires(DialogBuilder b, F f) {
    b.Edit(f, "", 1);
};
template <typename F>
concept NumberEditable = requires(DialogBuilder b, F f) {
    b.Number(f, "", 1);
};
// The positive half of each assertion matters too: without it, a concept that failed for some
// unrelated reason would still satisfy the negative half.
static_assert(TextEditable<TextField> && !TextEditable<IntField>);
static_assert(NumberEditable<IntField> && !NumberEditable<TextField>);
static_assert(std::is_same_v<decltype(FLD(TestRec, count)), IntField>);
static_assert(std::is_same_v<decltype(FLD(TestRec, start)), TextField>);

} // namespace
