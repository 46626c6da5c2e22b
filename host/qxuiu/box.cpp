/*
 * Builds a dialog from declarations and moves values between its controls and the caller's fields.
 * The constructor sets a limit for each kind of control, and the declaring calls append blocks up
 * to it; a block's index within its kind is how the other methods address it. Radio groups are
 * filled in by the caller and then checked by init. After that, initialiser loads the controls
 * from the fields and fires the callbacks, and box_to_s writes the controls back. Blocks hold
 * plain pointers to the fields, so a field must live as long as the dialog may read or write it.
 */
#include "host/qxuiu/box.h"

#include <cstring>
#include <string>

#include "host/qxuiu/failure.h"

namespace {

constexpr size_t kShortNameMax = 15;

// Looks at no more than max bytes, so a text without a terminator within them is fine. Null gives
// an empty text.
std::string Cut(const char* text, size_t max) {
    if (text == nullptr)
        return std::string();
    return std::string(text, strnlen(text, max));
}

// Characters that fit a field with one byte kept for the terminator; a negative max sets no
// further limit. A size of 16 gives 10 with max 10, and 15 with max 20 or -1.
size_t TextCapacity(size_t size, int max) {
    if (size == 0)
        return 0;
    size_t cap = size - 1;
    if (max >= 0 && static_cast<size_t>(max) < cap)
        cap = static_cast<size_t>(max);
    return cap;
}

void WriteText(void* field, size_t size, int max, const std::string& text) {
    if (field == nullptr || size == 0)
        return;
    size_t n = text.size() < TextCapacity(size, max) ? text.size() : TextCapacity(size, max);
    // Clearing the whole field supplies the terminator and leaves nothing of a longer earlier text
    // behind the new one.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), n);
}

std::string ReadText(const void* field, size_t size, int max) {
    if (field == nullptr)
        return std::string();
    const char* p = static_cast<const char*>(field);
    // The search stops at the field's end, so a field filled to its last byte without a terminator
    // is still read within bounds.
    size_t n = strnlen(p, size);
    if (max >= 0 && n > static_cast<size_t>(max))
        n = static_cast<size_t>(max);
    return std::string(p, n);
}

// Copies bytes because the field comes untyped and its alignment is not known. It must hold four
// bytes, which doTE and doED check for the numeric types.
int32_t ReadNumber(const void* field) {
    int32_t value = 0;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

void WriteNumber(void* field, int32_t value) {
    std::memcpy(field, &value, sizeof(value));
}

// Leading decimal digits (with a sign), saturated to 32 bits; empty gives 0.
int32_t ParseNumber(const std::string& text) {
    // No blanks are skipped and reading stops at the first other character: "12ab" gives 12, "-"
    // and " 5" give 0.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each digit keeps the 64-bit value from overflowing on long input. The bound
        // is 2^31, one above INT32_MAX, so that "-2147483648" survives the negation below; a
        // positive 2147483648 is lowered to 2147483647 afterwards.
        if (value > INT64_C(0x80000000))
            value = INT64_C(0x80000000);
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

bool IsNumeric(int type) {
    return type == kTypeNumber || type == kTypeLong;
}

// Null for an index out of range, negative ones included. The accessors and the calls that enable
// or hide a control rely on this to take any index.
template <typename B> B* At(const std::vector<std::unique_ptr<B>>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[i].get() : nullptr;
}

// Finds a block by the address of its bound field, not by the value in it; when two blocks share a
// field, the first declared wins. Null is turned away first, as it would match a block declared
// without a field.
template <typename B> int FindField(const std::vector<std::unique_ptr<B>>& v, const void* field) {
    if (field == nullptr)
        return -1;
    for (size_t i = 0; i < v.size(); ++i)
        if (static_cast<const void*>(v[i]->field) == field)
            return static_cast<int>(i);
    return -1;
}

} // namespace

ResID uiuResID(int templateNumber) {
    return ResID{0, templateNumber};
}

void BLOCRB::SetName(const char* text) {
    CopyBounded(Cut(text, 20), name, sizeof(name));
}
void BLOCRB::SetGroup(const char* text) {
    CopyBounded(Cut(text, 14), group, sizeof(group));
}

BOX::BOX(Window* parent, ResID resource, int, int cb, int ed, int k3, int lb, int k5, int gb,
         int ft, int pb, int rb, int co, int k11, int k12, int k13, int te)
    : DialogWindow(parent), resource_(resource), handler_(this) {
    // Room looks limits up by the kKind constants, so the order here has to agree with them. A
    // negative count becomes 0, which admits no control of that kind.
    int counts[kKinds] = {cb, ed, k3, lb, k5, gb, ft, pb, rb, co, k11, k12, k13, te};
    for (int k = 0; k < kKinds; ++k)
        counts_[k] = counts[k] < 0 ? 0 : counts[k];
}

BOX::~BOX() = default;

void BOX::SetShortName(const char* name) {
    shortName_ = Cut(name, kShortNameMax);
}

// Compares the blocks already there with the limit: with a count of 3, a third block (used is 2)
// is accepted and a fourth is reported and refused.
bool BOX::Room(int kind, size_t used, const char* what) {
    if (static_cast<int>(used) < counts_[kind])
        return true;
    qxuiu::detail::Fail("dialog " + shortName_ + ": more " + what + " declared than its count " +
                        std::to_string(counts_[kind]));
    return false;
}

// Adds a block of any kind but a radio group. The vector owns it through a unique_ptr, so the
// returned pointer stays good when the vector grows. Null means the limit was reached, and callers
// then leave the binding out.
template <typename B>
B* BOX::Declare(std::vector<std::unique_ptr<B>>& v, int kind, int id, const char* name,
                const char* group, const char* what) {
    if (!Room(kind, v.size(), what))
        return nullptr;
    auto block = std::make_unique<B>();
    block->id = id;
    block->name = Cut(name, 64);
    block->group = Cut(group, 64);
    block->wnd.Attach(this, id);
    B* raw = block.get();
    // Noted before the block is pushed, while the vector's size is still the index the block will
    // get.
    order_.push_back({kind, static_cast<int>(v.size())});
    v.push_back(std::move(block));
    return raw;
}

void BOX::doGB(int id, const char* name, int, int, int) {
    // A group box belongs to the group of its own name, so AnimationGB switches it together with
    // its members.
    if (BLOCGB* b = Declare(gb_, kKindGB, id, name, "", "group boxes"))
        b->group = b->name;
}

void BOX::doFT(int id, const char* name, const char* group, int, int, int) {
    Declare(ft_, kKindFT, id, name, group, "fixed texts");
}

void BOX::doTE(int id, const char* name, const char* group, void* field, size_t size, int type, int,
               int, int) {
    // Numbers are moved as four bytes whatever size says, so another size would read or write past
    // the field or fill it in part. The test comes before Declare, so a refused text takes up no
    // index.
    if (IsNumeric(type) && size != sizeof(int32_t)) {
        qxuiu::detail::Fail("dialog " + shortName_ + ": numeric bound text " + Cut(name, 64) +
                            " over a field of " + std::to_string(size) + " bytes");
        return;
    }
    if (BLOCTE* b = Declare(te_, kKindTE, id, name, group, "bound texts")) {
        b->field = field;
        b->size = size;
        b->type = type;
    }
}

void BOX::doED(int id, const char* name, const char* group, void* field, size_t size, void*,
               int max, int type, int label, int flags, int callback, int callback2, int, int, int,
               int) {
    // The same rule as for bound texts, and here it also guards the write back in WriteEdit.
    if (IsNumeric(type) && size != sizeof(int32_t)) {
        qxuiu::detail::Fail("dialog " + shortName_ + ": numeric edit " + Cut(name, 64) +
                            " over a field of " + std::to_string(size) + " bytes");
        return;
    }
    if (BLOCED* b = Declare(ed_, kKindED, id, name, group, "edits")) {
        b->field = field;
        b->size = size;
        b->max = max;
        b->type = type;
        b->label = label;
        b->flags = flags;
        b->callback = callback;
        b->callback2 = callback2;
    }
}

void BOX::doCB(int id, const char* name, const char* group, int32_t* field, int callback,
               int32_t on, int32_t off, int, int, int) {
    if (BLOCCB* b = Declare(cb_, kKindCB, id, name, group, "check boxes")) {
        b->field = field;
        b->callback = callback;
        b->on = on;
        b->off = off;
    }
}

void BOX::doCO(int id, const char* name, const char* group, int32_t* field, int, int fill,
               int select, int limit, int, int, int) {
    if (BLOCCO* b = Declare(co_, kKindCO, id, name, group, "combo boxes")) {
        b->field = field;
        // An edit is told its label's index, but a combo box takes it from FTcount at the time of
        // declaration: 3 gives 2, and 0 gives -1, which COlabel also returns for a missing box.
        // The label therefore has to be declared before its combo box.
        b->label = FTcount() - 1;
        b->fill = fill;
        b->select = select;
        b->limit = limit;
    }
}

void BOX::doLB(int id, const char* name, const char* group, int32_t* field, int fill, int select,
               int open, int, int, int, int) {
    if (BLOCLB* b = Declare(lb_, kKindLB, id, name, group, "list boxes")) {
        b->field = field;
        b->fill = fill;
        b->select = select;
        b->open = open;
    }
}

void BOX::doPB(int id, const char* group, int callback, int style, int, int, int) {
    // A push button has no name, so it is reached by its index or through its group.
    if (BLOCPB* b = Declare(pb_, kKindPB, id, "", group, "push buttons")) {
        b->callback = callback;
        b->wnd.SetStyle(style);
    }
}

// Hands out a block for the caller to fill in with its field, count and buttons before init runs.
// The group's window is attached under id 0; the buttons get their own ids attached in init.
BLOCRB* BOX::doRB() {
    if (!Room(kKindRB, rb_.size(), "radio groups"))
        return nullptr;
    order_.push_back({kKindRB, static_cast<int>(rb_.size())});
    rb_.push_back(std::make_unique<BLOCRB>());
    rb_.back()->wnd.Attach(this, 0);
    return rb_.back().get();
}

void BOX::init() {
    for (auto& rb : rb_) {
        // Groups accepted earlier are passed over, so a further call attaches just the ones added
        // since or refused before.
        if (rb->valid)
            continue;
        if (rb->count < 0 || rb->count > kRadioButtons || rb->field == nullptr) {
            qxuiu::detail::Fail("dialog " + shortName_ + ": radio group " +
                                Cut(rb->name, sizeof(rb->name)) + " with " +
                                std::to_string(rb->count) + " buttons" +
                                (rb->field == nullptr ? " and no field" : ""));
            // With no buttons left, later loops over the count do nothing. The group also stays
            // invalid.
            rb->count = 0;
            continue;
        }
        for (int i = 0; i < rb->count; ++i)
            rb->buttons[i].wnd.Attach(this, rb->buttons[i].id);
        rb->valid = true;
    }
    initialised_ = true;
}

void BOX::WriteEdit(int i) {
    BLOCED* b = ED(i);
    if (b == nullptr || b->field == nullptr)
        return;
    // Numeric text is parsed leniently: an empty or non-numeric edit writes 0, and a value too
    // large is saturated.
    if (IsNumeric(b->type))
        WriteNumber(b->field, ParseNumber(b->wnd.Text()));
    else
        WriteText(b->field, b->size, b->max, b->wnd.Text());
}

void BOX::ReadEdit(int i) {
    BLOCED* b = ED(i);
    if (b == nullptr || b->field == nullptr)
        return;
    if (IsNumeric(b->type))
        b->wnd.SetText(std::to_string(ReadNumber(b->field)).c_str());
    else
        b->wnd.SetText(ReadText(b->field, b->size, b->max).c_str());
}

// Loads every bound control whatever the argument is. Radio groups are not touched here.
void BOX::s_to_box(int) {
    for (size_t i = 0; i < ed_.size(); ++i)
        ReadEdit(static_cast<int>(i));
    // Bound texts have no maximum of their own, so the field's size alone limits them. They go one
    // way: box_to_s does not write them back.
    for (auto& b : te_) {
        if (b->field == nullptr)
            continue;
        if (IsNumeric(b->type))
            b->wnd.SetText(std::to_string(ReadNumber(b->field)).c_str());
        else
            b->wnd.SetText(ReadText(b->field, b->size, -1).c_str());
    }
    // Any value other than on shows as unchecked, and a later box_to_s replaces it with off. With
    // on 1 and off 0, a field holding 2 ends up as 0.
    for (auto& b : cb_)
        if (b->field != nullptr)
            b->wnd.SetChecked(*b->field == b->on);
    for (auto& b : co_)
        if (b->field != nullptr)
            b->wnd.ChangeCurrentIndex(*b->field);
    for (auto& b : lb_)
        if (b->field != nullptr)
            b->wnd.ChangeCurrentIndex(*b->field);
}

void BOX::box_to_s(int n) {
    // An index from 0 up writes that one edit and nothing else, and one out of range is ignored by
    // WriteEdit. A negative argument writes back edits, check boxes, combo boxes and list boxes.
    if (n >= 0) {
        WriteEdit(n);
        return;
    }
    for (size_t i = 0; i < ed_.size(); ++i)
        WriteEdit(static_cast<int>(i));
    for (auto& b : cb_)
        if (b->field != nullptr)
            *b->field = b->wnd.Checked() ? b->on : b->off;
    for (auto& b : co_)
        if (b->field != nullptr)
            *b->field = b->wnd.GetCurrentIndex();
    for (auto& b : lb_)
        if (b->field != nullptr)
            *b->field = b->wnd.GetCurrentIndex();
    // A radio group's field holds the chosen value already: nothing to read.
}

void BOX::initialiser() {
    s_to_box(0);
    // The fill callbacks run after the fields are loaded, in the order of declaration across both
    // kinds. They must not declare controls: that would grow order_ while this loop walks it.
    for (const Declared& d : order_) {
        if (d.kind == kKindCO)
            Fire(co_[d.index]->fill);
        else if (d.kind == kKindLB)
            Fire(lb_[d.index]->fill);
    }
    // Comes last, so callback 1 finds the fill callbacks already run.
    if (initSwitch_ == 1)
        Fire(1);
}

void BOX::Action(int) {}

// Callback 0 stands for none. Others are logged before Action runs, so a callback fired from
// within another is listed after it. Without a separate handler the box's own Action is called.
void BOX::Fire(int callback) {
    if (callback == 0)
        return;
    callbacks_.push_back(callback);
    (handler_ != nullptr ? handler_ : this)->Action(callback);
}

void BOX::FireLimit(int combo) {
    BLOCCO* b = CO(combo);
    if (b == nullptr)
        return;
    // COlim takes no index and learns its combo box from limiting_ while the callback runs. The
    // old value is put back afterwards, so one limit callback may trigger another.
    int saved = limiting_;
    limiting_ = combo;
    Fire(b->limit);
    limiting_ = saved;
}

void BOX::COlim(int n) {
    // Does nothing when limiting_ names no existing combo box.
    if (BLOCCO* b = CO(limiting_))
        b->wnd.SetLimit(n);
}

void BOX::AnimationGB(const char* group, int state) {
    // Cut to the same 64 characters as Declare keeps, so an overlong group name still matches its
    // controls.
    std::string name = Cut(group, 64);
    // Controls declared without a group hold an empty name, and an empty argument would switch all
    // of them.
    if (name.empty())
        return;
    bool active = state != 0;
    auto apply = [&](auto& v) {
        for (auto& b : v)
            if (b->group == name)
                b->wnd.SetActive(active);
    };
    apply(gb_);
    apply(ft_);
    apply(te_);
    apply(ed_);
    apply(cb_);
    apply(co_);
    apply(lb_);
    apply(pb_);
    // Radio groups keep their group name in a fixed array rather than a string, so they are
    // compared apart from the rest.
    for (auto& rb : rb_)
        if (Cut(rb->group, sizeof(rb->group)) == name)
            rb->wnd.SetActive(active);
}

void BOX::BOXsetfont(Control* control, int font) {
    if (control != nullptr)
        control->SetFont(font);
}

int BOX::GetNumED(const void* field) const {
    return FindField(ed_, field);
}
int BOX::GetNumCB(const void* field) const {
    return FindField(cb_, field);
}
int BOX::GetNumCO(const void* field) const {
    return FindField(co_, field);
}
int BOX::GetNumLB(const void* field) const {
    return FindField(lb_, field);
}
int BOX::GetNumRB(const void* field) const {
    return FindField(rb_, field);
}
int BOX::GetNumTE(const void* field) const {
    return FindField(te_, field);
}

// Defines one method per line below: it looks the block up and calls the operation on its control,
// or does nothing for an index out of range. A new line also needs its declaration in the class.
#define QX_STATE_OP(name, getter, call)                                                            \
    void BOX::name(int i) {                                                                        \
        if (auto* b = getter(i))                                                                   \
            b->wnd.call();                                                                         \
    }
QX_STATE_OP(EDenable, ED, Enable)
QX_STATE_OP(EDdisable, ED, Disable)
QX_STATE_OP(EDshow, ED, Show)
QX_STATE_OP(EDhide, ED, Hide)
QX_STATE_OP(CBenable, CB, Enable)
QX_STATE_OP(CBdisable, CB, Disable)
QX_STATE_OP(CBshow, CB, Show)
QX_STATE_OP(CBhide, CB, Hide)
QX_STATE_OP(RBenable, RB, Enable)
QX_STATE_OP(RBdisable, RB, Disable)
QX_STATE_OP(RBshow, RB, Show)
QX_STATE_OP(RBhide, RB, Hide)
QX_STATE_OP(FTenable, FT, Enable)
QX_STATE_OP(FTdisable, FT, Disable)
QX_STATE_OP(COdisable, CO, Disable)
QX_STATE_OP(PBhide, PB, Hide)
#undef QX_STATE_OP

BLOCED* BOX::ED(int i) {
    return At(ed_, i);
}
BLOCCB* BOX::CB(int i) {
    return At(cb_, i);
}
BLOCCO* BOX::CO(int i) {
    return At(co_, i);
}
BLOCLB* BOX::LB(int i) {
    return At(lb_, i);
}
BLOCRB* BOX::RB(int i) {
    return At(rb_, i);
}
BLOCTE* BOX::TE(int i) {
    return At(te_, i);
}
BLOCFT* BOX::FT(int i) {
    return At(ft_, i);
}
BLOCGB* BOX::GB(int i) {
    return At(gb_, i);
}
BLOCPB* BOX::PB(int i) {
    return At(pb_, i);
}
// Points into the block the dialog owns, so the caller must not delete it. This holds for the
// other window accessors too.
Edit* BOX::EDwnd(int i) {
    return ED(i) ? &ED(i)->wnd : nullptr;
}
int BOX::EDlabel(int i) {
    return ED(i) ? ED(i)->label : -1;
}
FixedText* BOX::FTwnd(int i) {
    return FT(i) ? &FT(i)->wnd : nullptr;
}
ComboBox* BOX::COwnd(int i) {
    return CO(i) ? &CO(i)->wnd : nullptr;
}
int BOX::COlabel(int i) {
    return CO(i) ? CO(i)->label : -1;
}
ListBox* BOX::LBwnd(int i) {
    return LB(i) ? &LB(i)->wnd : nullptr;
}
CheckBox* BOX::CBwnd(int i) {
    return CB(i) ? &CB(i)->wnd : nullptr;
}
PushButton* BOX::PBwnd(int i) {
    return PB(i) ? &PB(i)->wnd : nullptr;
}
FixedText* BOX::TEwnd(int i) {
    return TE(i) ? &TE(i)->wnd : nullptr;
}

// Gives the limit set by the constructor, not the number declared so far: 5 allowed and 2 declared
// gives 5. An unknown kind gives 0.
int BOX::Count(int kind) const {
    return kind >= 0 && kind < kKinds ? counts_[kind] : 0;
}
