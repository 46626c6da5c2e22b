/*
 * Turns a dialog declaration into a working box. Construction counts the controls, settles which
 * record they bind, declares them over addresses inside that record, and only then initialises the
 * box. From then on Action looks each callback number up in the declaration's slots and runs the
 * route found there. The declaration is held by reference and the record by plain pointer, so both
 * must outlive the box. DumpDialog prints the same declaration with the values the record holds.
 */
#include "config/views/declaredbox.h"

#include <cstdio>
#include <cstring>

namespace views {

namespace {

// The array keeps the order in which the BOX constructor takes its fourteen counts.
std::array<int, 14> CountsOf(const DialogDecl& decl) {
    std::array<int, 14> counts{};
    decl.BuilderCounts(counts.data());
    return counts;
}

// The byte size the declarations need of the record: the end of the last field.
size_t ExtentOf(const DialogDecl& decl) {
    // Starting at 1 keeps the scratch record from being empty when no control has a field. A field
    // of 4 bytes at offset 8 raises the end to 12.
    size_t end = 1;
    for (const ControlDecl& c : decl.controls)
        if (c.field.kind != ValueKind::None && c.field.offset + c.field.size > end)
            end = c.field.offset + c.field.size;
    // The subject counts too, since it may lie beyond the last field that a control binds.
    if (decl.subject.kind != ValueKind::None && decl.subject.offset + decl.subject.size > end)
        end = decl.subject.offset + decl.subject.size;
    return end;
}

} // namespace

// BOX needs the counts before any member exists, so the public constructor delegates: the array is
// worked out once, then spread over the base's arguments.
DeclaredBox::DeclaredBox(Window* parent, const DialogDecl& decl)
    : DeclaredBox(parent, decl, CountsOf(decl)) {}

DeclaredBox::DeclaredBox(Window* parent, const DialogDecl& decl, const std::array<int, 14>& n)
    : BOX(parent, uiuResID(decl.templateNumber), 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7],
          n[8], n[9], n[10], n[11], n[12], n[13]),
      decl_(decl) {
    // A declaration may have no family, and a family no accessor; both cases, like a null current
    // record, fall through to the scratch record.
    if (decl.family != nullptr && decl.family->currentRecord != nullptr)
        record_ = decl.family->currentRecord();
    if (record_ == nullptr) {
        // Zero-filled, so numbers read 0 and texts read empty. It must not be resized later: the
        // controls keep addresses into it.
        scratch_.assign(ExtentOf(decl), 0);
        record_ = scratch_.data();
    }
    SetHandler(this);
    SetInitSwitch(decl.initSwitch);
    SetShortName(decl.shortName.c_str());
    DeclareControls();
    init();
    s_to_box(0);
}

DeclaredBox::~DeclaredBox() = default;

void DeclaredBox::DeclareControls() {
    // Counts every edit, secret or not, because ED() finds an edit by its place among the edits;
    // skipping one would mask the wrong control.
    int edits = 0;
    for (const ControlDecl& c : decl_.controls) {
        void* field = c.field.kind != ValueKind::None ? record_ + c.field.offset : nullptr;
        // Stays null unless the field is an Int32, so a control that works on numbers is never
        // given the address of a text.
        int32_t* number = c.field.kind == ValueKind::Int32 ? static_cast<int32_t*>(field) : nullptr;
        const char* name = c.name.c_str();
        const char* group = c.group.c_str();
        switch (c.kind) {
        case CtlKind::GroupBox:
            doGB(c.id, name, -1, -1, -1);
            break;
        case CtlKind::FixedText:
            doFT(c.id, name, group, -1, -1, -1);
            break;
        case CtlKind::BoundText:
            doTE(c.id, name, group, field, c.field.size, c.type, c.displayA, c.displayB, -1);
            break;
        case CtlKind::Edit:
            doED(c.id, name, group, field, c.field.size, nullptr, c.max, c.type, c.label, c.flags,
                 c.slots[0].number, c.slots[1].number, 0, -1, -1, -1);
            if (c.secret && ED(edits) != nullptr)
                ED(edits)->wnd.SetSecret(true);
            ++edits;
            break;
        case CtlKind::CheckBox:
            doCB(c.id, name, group, number, c.slots[0].number, c.on, c.off, 4, -1, -1);
            break;
        case CtlKind::Combo:
            doCO(c.id, name, group, number, c.comboN, c.slots[0].number, c.slots[1].number,
                 c.slots[2].number, -1, -1, -1);
            break;
        case CtlKind::List:
            doLB(c.id, name, group, number, c.slots[0].number, c.slots[1].number, c.slots[2].number,
                 c.listWidth, -1, -1, -1);
            break;
        case CtlKind::PushButton:
            doPB(c.id, group, c.slots[0].number, c.style, -1, -1, -1);
            if (c.role == Role::Close || c.role == Role::Cancel)
                SetCloseButton(c.id);
            break;
        case CtlKind::RadioGroup: {
            // Without a block for the group, this one control is left out and the remaining ones
            // are still declared.
            BLOCRB* rb = doRB();
            if (rb == nullptr)
                break;
            rb->field = number;
            rb->SetName(name);
            rb->SetGroup(group);
            rb->count = static_cast<int>(c.buttons.size());
            rb->callback = c.slots[0].number;
            for (size_t i = 0; i < c.buttons.size() && i < kRadioButtons; ++i) {
                rb->buttons[i].id = c.buttons[i].id;
                rb->buttons[i].value = c.buttons[i].value;
            }
            break;
        }
        }
    }
}

std::string DeclaredBox::FieldText(const FieldRef& field) const {
    if (field.kind != ValueKind::Text)
        return std::string();
    // A text that fills its field has no closing zero: 8 characters in an 8-byte field are read as
    // 8 and no further.
    const char* text = reinterpret_cast<const char*>(record_ + field.offset);
    return std::string(text, strnlen(text, field.size));
}

int32_t DeclaredBox::FieldInt(const FieldRef& field) const {
    int32_t value = 0;
    // Copied byte by byte, as the record is plain bytes and the offset need not suit an int32_t.
    // Another kind of field gives 0.
    if (field.kind == ValueKind::Int32)
        std::memcpy(&value, record_ + field.offset, sizeof value);
    return value;
}

// Number 1 means the enable pass only when the dialog has an init switch; otherwise it is looked
// up like the rest. Number 0 is never looked up, so a slot numbered 0 cannot match.
void DeclaredBox::Action(int callback) {
    const Route* route = nullptr;
    int arg = 0;
    const ControlDecl* owner = nullptr;
    if (callback == 1 && decl_.initSwitch != 0) {
        // The enable pass of a dialog whose switch is on.
        route = decl_.enable;
    } else if (callback != 0) {
        // The search does not stop at a match, so the last slot with the number would win; numbers
        // must be unique within a dialog.
        for (const ControlDecl& c : decl_.controls)
            for (const Slot& s : c.slots)
                if (s.number == callback) {
                    route = s.route;
                    arg = s.arg;
                    owner = &c;
                }
    }
    if (route == nullptr || route->run == nullptr)
        return;
    // In the enable pass owner is null and arg 0, so an enable route must not count on a control.
    route->run(RouteCall{*this, owner, arg, decl_.lookupArg});
}

std::string DumpDialog(const DeclaredBox& box) {
    const DialogDecl& decl = box.Decl();
    std::string out = decl.className + " " + std::to_string(decl.templateNumber) + "\n";
    for (const ControlDecl& c : decl.controls) {
        char line[96];
        // A radio group is shown under the id of its first button; one without buttons falls back
        // to its own id.
        int id = c.kind == CtlKind::RadioGroup && !c.buttons.empty() ? c.buttons.front().id : c.id;
        std::snprintf(line, sizeof line, "%d %s ", id, KindName(c.kind));
        out += line;
        out += c.name.empty() ? "-" : c.name;
        out += " [";
        out += c.group;
        out += "]";
        // A secret's value is not even read, and the fixed mask does not give away its length.
        // Controls without a field end after the group.
        if (c.field.kind == ValueKind::Text)
            out += " \"" + (c.secret ? std::string("******") : box.FieldText(c.field)) + "\"";
        else if (c.field.kind == ValueKind::Int32)
            out += " " + (c.secret ? std::string("******") : std::to_string(box.FieldInt(c.field)));
        out += "\n";
    }
    return out;
}

} // namespace views
