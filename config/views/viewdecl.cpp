/*
 * Builds a dialog's declaration through chained calls and answers questions about the result. Each
 * builder call appends a control through Add, which gives out the next id, while Take gives out
 * callback numbers and separate counters number the fixed and bound texts. The numbers come from
 * call order alone, so inserting a control changes those of the controls after it. The DialogDecl
 * queries then scan the finished controls in that same order.
 */
#include "config/views/viewdecl.h"

#include <cstdio>

#include "host/qxuiu/box.h"

namespace views {

const char* KindName(CtlKind kind) {
    switch (kind) {
    case CtlKind::GroupBox:
        return "group";
    case CtlKind::FixedText:
        return "text";
    case CtlKind::BoundText:
        return "bound";
    case CtlKind::Edit:
        return "edit";
    case CtlKind::CheckBox:
        return "check";
    case CtlKind::Combo:
        return "combo";
    case CtlKind::List:
        return "list";
    case CtlKind::PushButton:
        return "button";
    case CtlKind::RadioGroup:
        return "radio";
    }
    // Reached only for a value that matches no case. Leaving out a default label lets compilers
    // warn when a new kind isn't handled.
    return "?";
}

int DialogDecl::Count(CtlKind kind) const {
    int n = 0;
    for (const ControlDecl& c : controls)
        n += c.kind == kind ? 1 : 0;
    return n;
}

// Zeroes the array first, because a position that no control kind fills must read 0 rather than
// what the caller's array held. A radio group counts once, however many buttons it has.
void DialogDecl::BuilderCounts(int counts[14]) const {
    for (int i = 0; i < kKinds; ++i)
        counts[i] = 0;
    counts[kKindCB] = Count(CtlKind::CheckBox);
    counts[kKindED] = Count(CtlKind::Edit);
    counts[kKindLB] = Count(CtlKind::List);
    counts[kKindGB] = Count(CtlKind::GroupBox);
    counts[kKindFT] = Count(CtlKind::FixedText);
    counts[kKindPB] = Count(CtlKind::PushButton);
    counts[kKindRB] = Count(CtlKind::RadioGroup);
    counts[kKindCO] = Count(CtlKind::Combo);
    counts[kKindTE] = Count(CtlKind::BoundText);
}

// The first match in declaration order wins, whether its role is Close or Cancel. A result of 0
// means there is none.
int DialogDecl::CloseButtonId() const {
    for (const ControlDecl& c : controls)
        if (c.kind == CtlKind::PushButton && (c.role == Role::Close || c.role == Role::Cancel))
            return c.id;
    return 0;
}

// The pointers lead into this declaration's own controls, so they hold only while it lives and its
// controls stay unchanged.
std::vector<const Slot*> DialogDecl::NumberedSlots() const {
    std::vector<const Slot*> slots;
    for (const ControlDecl& c : controls)
        for (const Slot& s : c.slots)
            if (s.number != 0)
                slots.push_back(&s);
    return slots;
}

const Slot* DialogDecl::FindSlot(int number) const {
    // Unused slots carry the number 0, so without this test a search for 0 would return the first
    // of them.
    if (number == 0)
        return nullptr;
    for (const ControlDecl& c : controls)
        for (const Slot& s : c.slots)
            if (s.number == number)
                return &s;
    return nullptr;
}

DialogBuilder::DialogBuilder(const char* className, int templateNumber, int initSwitch,
                             const Family& family) {
    decl_.className = className;
    decl_.templateNumber = templateNumber;
    // The short name is the class name without its leading 'B'.
    decl_.shortName = className[0] == 'B' ? className + 1 : className;
    decl_.initSwitch = initSwitch;
    // Only the address is kept, so the family must outlive the declaration.
    decl_.family = &family;
    // An init switch keeps number 1 away from the controls, whose callbacks then start at 2.
    nextCallback_ = initSwitch != 0 ? 2 : 1;
}

// Callers fill in the returned control before the next Add, so growth of the list can't leave them
// with a stale reference.
ControlDecl& DialogBuilder::Add(CtlKind kind, const char* name, const char* group) {
    ControlDecl& c = decl_.controls.emplace_back();
    c.kind = kind;
    c.id = nextId_++;
    c.name = name;
    c.group = group;
    return c;
}

ControlDecl& DialogBuilder::AddBound(CtlKind kind, const FieldRef& field, const char* group) {
    ControlDecl& c = Add(kind, field.name, group);
    c.field = field;
    return c;
}

// A null route uses up no number. If the next number is 5 and a combo has only its first and third
// callbacks, they get 5 and 6. The route is kept by address and must outlive the declaration.
void DialogBuilder::Take(Slot& slot, const Route* route, int arg) {
    if (route == nullptr)
        return;
    slot.number = nextCallback_++;
    slot.route = route;
    slot.arg = arg;
}

DialogBuilder& DialogBuilder::LookupArg(int arg) {
    decl_.lookupArg = arg;
    return *this;
}

// The enable row is held apart from the slots and takes no callback number.
DialogBuilder& DialogBuilder::OnEnable(const Route& route) {
    decl_.enable = &route;
    return *this;
}

void DialogBuilder::TakeAll(ControlDecl& c, const Callbacks& callbacks) {
    Take(c.slots[0], callbacks.first);
    Take(c.slots[1], callbacks.second);
    // Only the third callback receives the argument.
    Take(c.slots[2], callbacks.third, callbacks.arg);
}

DialogBuilder& DialogBuilder::GroupBox(const char* name) {
    Add(CtlKind::GroupBox, name, "");
    return *this;
}

DialogBuilder& DialogBuilder::Text(const char* group) {
    char name[16];
    std::snprintf(name, sizeof name, "ft%d", fixedTexts_++);
    Add(CtlKind::FixedText, name, group);
    return *this;
}

// Advances the text counter without using it in the name, so the next text skips a number and
// labels still count the blank.
DialogBuilder& DialogBuilder::Blank(const char* group) {
    ++fixedTexts_;
    Add(CtlKind::FixedText, " ", group);
    return *this;
}

// Uses a counter of its own, so bound texts never shift the labels of edits and combos. The
// control is named by that count, not after its field as edits are.
DialogBuilder& DialogBuilder::BoundText(const FieldRef& field, int type, const char* group, int a,
                                        int b) {
    char name[16];
    std::snprintf(name, sizeof name, "ft%d", boundTexts_++);
    ControlDecl& c = Add(CtlKind::BoundText, name, group);
    c.field = field;
    c.type = type;
    c.displayA = a;
    c.displayB = b;
    return *this;
}

DialogBuilder& DialogBuilder::Bound(TextField field, const char* group, int a, int b) {
    return BoundText(field.ref, kTypeText, group, a, b);
}

DialogBuilder& DialogBuilder::Bound(IntField field, const char* group, int a, int b) {
    return BoundText(field.ref, kTypeNumber, group, a, b);
}

DialogBuilder& DialogBuilder::BoundLong(IntField field, const char* group) {
    return BoundText(field.ref, kTypeLong, group, -1, -1);
}

DialogBuilder& DialogBuilder::AnyEdit(const FieldRef& field, const char* group, int max, int type,
                                      int flags, const Route* callback, const Route* callback2) {
    ControlDecl& c = AddBound(CtlKind::Edit, field, group);
    c.type = type;
    c.max = max;
    // The counter already points past the latest fixed text, so one less is its index: after ft1
    // the label is 1.
    c.label = fixedTexts_ - 1;
    // The flag follows from the second callback, so callers needn't pass it themselves.
    c.flags = flags | (callback2 != nullptr ? kEditSecondCallback : 0);
    Take(c.slots[0], callback);
    Take(c.slots[1], callback2);
    return *this;
}

DialogBuilder& DialogBuilder::Edit(TextField field, const char* group, int max, int flags,
                                   const Route* callback, const Route* callback2) {
    return AnyEdit(field.ref, group, max, kTypeText, flags, callback, callback2);
}

DialogBuilder& DialogBuilder::Number(IntField field, const char* group, int max,
                                     const Route* callback, int type) {
    return AnyEdit(field.ref, group, max, type, type == kTypeNumber ? 256 : 0, callback, nullptr);
}

// Marks the control added last, so it must directly follow the edit it is meant for. With no
// controls yet it does nothing.
DialogBuilder& DialogBuilder::Secret() {
    if (!decl_.controls.empty())
        decl_.controls.back().secret = true;
    return *this;
}

DialogBuilder& DialogBuilder::Check(IntField field, const char* group, const Route* callback,
                                    int arg) {
    ControlDecl& c = AddBound(CtlKind::CheckBox, field.ref, group);
    Take(c.slots[0], callback, arg);
    return *this;
}

DialogBuilder& DialogBuilder::Combo(IntField field, const char* group, Callbacks callbacks, int n) {
    ControlDecl& c = AddBound(CtlKind::Combo, field.ref, group);
    c.label = fixedTexts_ - 1;
    c.comboN = n;
    TakeAll(c, callbacks);
    return *this;
}

DialogBuilder& DialogBuilder::List(IntField field, const char* group, Callbacks callbacks,
                                   int width) {
    ControlDecl& c = AddBound(CtlKind::List, field.ref, group);
    c.listWidth = width;
    TakeAll(c, callbacks);
    return *this;
}

// If the next id is 107, Add gives it to the group, and the counter then steps back. Two values
// make buttons 107 and 108, and the next control gets 109. The whole group shares one callback.
DialogBuilder& DialogBuilder::Radio(IntField field, const char* group, std::vector<int32_t> values,
                                    const Route* callback) {
    ControlDecl& c = AddBound(CtlKind::RadioGroup, field.ref, group);
    // The group takes no id of its own: its buttons take theirs in its place.
    nextId_ = c.id;
    c.id = 0;
    for (int32_t value : values)
        c.buttons.push_back({nextId_++, value});
    Take(c.slots[0], callback);
    return *this;
}

DialogBuilder& DialogBuilder::Button(const char* group, Role role, const Route* callback, int style,
                                     int arg) {
    ControlDecl& c = Add(CtlKind::PushButton, "", group);
    c.style = style;
    c.role = role;
    Take(c.slots[0], callback, arg);
    return *this;
}

// Sets a field on the dialog itself, adding no control and using no id.
DialogBuilder& DialogBuilder::Subject(TextField field) {
    decl_.subject = field.ref;
    return *this;
}

} // namespace views
