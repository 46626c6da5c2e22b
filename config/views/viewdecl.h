#pragma once
// Dialogs declared as data. A dialog is a list of control declarations in
// template order; the builder below hands out the control ids, the "ftN" names
// of the fixed and bound texts, the labels of the edits and combos and the
// callback numbers from that order, so that a dialog's code states only what
// each control is, what it binds and what its callbacks do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/views/family.h"
#include "config/views/route.h"

namespace views {

enum class CtlKind : uint8_t {
    GroupBox,
    FixedText,
    BoundText,
    Edit,
    CheckBox,
    Combo,
    List,
    PushButton,
    RadioGroup,
};
const char* KindName(CtlKind kind);

// What a push button is for.
enum class Role : uint8_t {
    None,
    Params,
    Previous,
    Next,
    Delete,
    Apply,
    Close,
    New,
    Ok,
    Cancel,
    Start,
    Stop,
};

// A bound field: where it lies in the record, its byte size and what it holds.
enum class ValueKind : uint8_t { None, Text, Int32 };
struct FieldRef {
    size_t offset = 0;
    size_t size = 0;
    ValueKind kind = ValueKind::None;
    const char* name = "";
};
// Typed wrappers, so that a control that needs a text cannot be given a number
// and the other way round: FLD(Record, member) gives the one that fits.
struct TextField {
    FieldRef ref;
};
struct IntField {
    FieldRef ref;
};

template <typename Member> struct FieldMaker {
    static_assert(sizeof(Member) == 0, "a dialog binds char arrays and int32_t fields only");
};
template <size_t N> struct FieldMaker<char[N]> {
    static TextField Make(size_t offset, const char* name) {
        return {{offset, N, ValueKind::Text, name}};
    }
};
template <> struct FieldMaker<int32_t> {
    static IntField Make(size_t offset, const char* name) {
        return {{offset, sizeof(int32_t), ValueKind::Int32, name}};
    }
};

#define FLD(Record, member)                                                                        \
    ::views::FieldMaker<decltype(Record::member)>::Make(offsetof(Record, member), #member)

// A callback slot: its number (0: none), the row it runs and the argument the
// row is given.
struct Slot {
    int number = 0;
    const Route* route = nullptr;
    int arg = 0;
};

struct RadioButtonDecl {
    int id = 0;
    int32_t value = 0;
};

struct ControlDecl {
    CtlKind kind = CtlKind::FixedText;
    int id = 0;
    std::string name;
    std::string group;
    FieldRef field;
    // Edit and bound text: value type ('c', 'n', 'l'), max characters, label
    // (index of a fixed text), flags; bound text display integers.
    int type = 0;
    int max = 0;
    int label = -1;
    int flags = 0;
    int displayA = -1;
    int displayB = -1;
    // Combo: the integer before its callbacks; list: its size argument.
    int comboN = 0;
    int listWidth = -1;
    // Check box on and off values.
    int32_t on = 1;
    int32_t off = 0;
    // Push button style and role.
    int style = 0;
    Role role = Role::None;
    bool secret = false;
    std::vector<RadioButtonDecl> buttons;
    // Edit: callback, second callback; combo: fill, select, limit; list: fill,
    // select, open; check box, push button, radio group: the first only.
    Slot slots[3];
};

struct DialogDecl {
    std::string className;
    int templateNumber = 0;
    std::string shortName;
    int initSwitch = 0;
    // The family: its current-record pointer and its controller.
    const Family* family = nullptr;
    // The argument the dialog gives its family's look-up.
    int lookupArg = 0;
    // What callback 1 does when the switch is on (the enable pass); null:
    // nothing.
    const Route* enable = nullptr;
    std::vector<ControlDecl> controls;
    // The text field naming the element that Start and Stop act on.
    FieldRef subject;

    // Number of controls of a kind.
    int Count(CtlKind kind) const;
    // Counts in the dialog builder's kind order (fourteen positions).
    void BuilderCounts(int counts[14]) const;
    // The id of the push button that Escape presses (role Close or Cancel), 0
    // for none.
    int CloseButtonId() const;
    // Every callback slot that takes a number, in number order.
    std::vector<const Slot*> NumberedSlots() const;
    // The slot of callback `number`, or null.
    const Slot* FindSlot(int number) const;
};

// Optional callbacks of a control, in its slot order.
struct Callbacks {
    const Route* first = nullptr;
    const Route* second = nullptr;
    const Route* third = nullptr;
    int arg = 0; // the argument of the third slot
};

class DialogBuilder {
public:
    DialogBuilder(const char* className, int templateNumber, int initSwitch, const Family& family);

    // The argument of the family's look-up (0 unless set).
    DialogBuilder& LookupArg(int arg);
    // What the enable pass does (callback 1 with the switch on); without it
    // the pass does nothing.
    DialogBuilder& OnEnable(const Route& route);

    DialogBuilder& GroupBox(const char* name);
    // A fixed text named "ft<n>" by its place among the fixed texts.
    DialogBuilder& Text(const char* group);
    // A fixed text named " " (a single blank) in place of its "ft<n>": it
    // takes the number's place, so the next text is "ft<n+1>".
    DialogBuilder& Blank(const char* group);
    // A bound text named "ft<n>" by its place among the bound texts.
    DialogBuilder& Bound(TextField field, const char* group, int a = -1, int b = -1);
    DialogBuilder& Bound(IntField field, const char* group, int a = -1, int b = -1);
    // A bound text of an address-zone number ('l').
    DialogBuilder& BoundLong(IntField field, const char* group);
    // A text edit ('c'); `callback2` makes it a flag-2 edit.
    DialogBuilder& Edit(TextField field, const char* group, int max, int flags = 0,
                        const Route* callback = nullptr, const Route* callback2 = nullptr);
    // A number edit ('n', flags 256 added) or an address-zone number ('l').
    DialogBuilder& Number(IntField field, const char* group, int max,
                          const Route* callback = nullptr, int type = 'n');
    // The last control declared becomes secret (its text is never shown).
    DialogBuilder& Secret();
    // A check box; its callback is given `arg`.
    DialogBuilder& Check(IntField field, const char* group, const Route* callback = nullptr,
                         int arg = 0);
    DialogBuilder& Combo(IntField field, const char* group, Callbacks callbacks = {}, int n = 0);
    DialogBuilder& List(IntField field, const char* group, Callbacks callbacks, int width);
    DialogBuilder& Radio(IntField field, const char* group, std::vector<int32_t> values,
                         const Route* callback = nullptr);
    DialogBuilder& Button(const char* group, Role role, const Route* callback, int style = 0,
                          int arg = 0);

    DialogBuilder& Subject(TextField field);

    DialogDecl Done() { return std::move(decl_); }
    const DialogDecl& Current() const { return decl_; }

private:
    ControlDecl& Add(CtlKind kind, const char* name, const char* group);
    ControlDecl& AddBound(CtlKind kind, const FieldRef& field, const char* group);
    DialogBuilder& BoundText(const FieldRef& field, int type, const char* group, int a, int b);
    DialogBuilder& AnyEdit(const FieldRef& field, const char* group, int max, int type, int flags,
                           const Route* callback, const Route* callback2);
    void Take(Slot& slot, const Route* route, int arg = 0);
    void TakeAll(ControlDecl& c, const Callbacks& callbacks);

    DialogDecl decl_;
    int nextId_ = 100;
    int nextCallback_ = 1;
    int fixedTexts_ = 0;
    int boundTexts_ = 0;
};

} // namespace views
