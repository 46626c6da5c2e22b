#include "config/views/declaredbox.h"

#include <cstdio>
#include <cstring>

#include "config/editor/fbase_res_record.h"
#include "config/editor/levelparams.h"
#include "config/model/sharedops.h"
#include "config/views/currecords.h"
#include "config/views/viewops.h"
#include "platform/base/format.h"

namespace views {

namespace {

std::array<int, 14> CountsOf(const DialogDecl& decl) {
    std::array<int, 14> counts{};
    decl.BuilderCounts(counts.data());
    return counts;
}

uint8_t* CurrentRecord(RecordKind kind) {
    switch (kind) {
    case RecordKind::Res:
        return reinterpret_cast<uint8_t*>(CurResRecord);
    case RecordKind::LevelParams:
        return reinterpret_cast<uint8_t*>(CurParamRecord);
    case RecordKind::None:
        break;
    }
    return nullptr;
}

// The byte size the declarations need of the record: the end of the last field.
size_t ExtentOf(const DialogDecl& decl) {
    size_t end = 1;
    for (const ControlDecl& c : decl.controls)
        if (c.field.kind != ValueKind::None && c.field.offset + c.field.size > end)
            end = c.field.offset + c.field.size;
    if (decl.subject.kind != ValueKind::None && decl.subject.offset + decl.subject.size > end)
        end = decl.subject.offset + decl.subject.size;
    return end;
}

// A text field read with its bound: never past the field, always terminated.
std::string FieldText(const uint8_t* record, const FieldRef& field) {
    const char* text = reinterpret_cast<const char*>(record + field.offset);
    return std::string(text, strnlen(text, field.size));
}

int32_t FieldInt(const uint8_t* record, const FieldRef& field) {
    int32_t value = 0;
    std::memcpy(&value, record + field.offset, sizeof value);
    return value;
}

} // namespace

DeclaredBox::DeclaredBox(Window* parent, const DialogDecl& decl)
    : DeclaredBox(parent, decl, CountsOf(decl)) {}

DeclaredBox::DeclaredBox(Window* parent, const DialogDecl& decl, const std::array<int, 14>& n)
    : BOX(parent, uiuResID(decl.templateNumber), 1, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7],
          n[8], n[9], n[10], n[11], n[12], n[13]),
      decl_(decl) {
    record_ = CurrentRecord(decl.record);
    if (record_ == nullptr) {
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
    int edits = 0;
    for (const ControlDecl& c : decl_.controls) {
        void* field = c.field.kind != ValueKind::None ? record_ + c.field.offset : nullptr;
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

uint16_t DeclaredBox::FieldWord(const ControlDecl& control) const {
    if (control.field.kind != ValueKind::Int32)
        return 0;
    return static_cast<uint16_t>(FieldInt(record_, control.field));
}

void DeclaredBox::Action(int callback) {
    Act act = Act::None;
    int arg = 0;
    const ControlDecl* owner = nullptr;
    if (callback == 1 && decl_.initSwitch != 0) {
        // The enable pass of a dialog whose switch is on.
        act = Act::EnableControls;
    } else {
        for (const ControlDecl& c : decl_.controls)
            for (const Slot& s : c.slots)
                if (s.number == callback && callback != 0) {
                    act = s.act;
                    arg = s.arg;
                    owner = &c;
                }
    }
    if (act == Act::None || act == Act::Nothing)
        return;
    switch (decl_.family) {
    case Family::Res:
        RouteRes(act, arg, owner);
        break;
    case Family::Level:
        RouteLevel(act);
        break;
    case Family::None:
        break;
    }
}

void DeclaredBox::RouteRes(Act act, int arg, const ControlDecl* owner) {
    IResViewOps* ops = FindResOps();
    if (ops == nullptr)
        return;
    switch (act) {
    case Act::EnableControls:
        ops->EnableControls();
        break;
    case Act::FillNameCombo:
        ops->FillNameCombo();
        break;
    case Act::SelectByName:
        ops->SelectByName();
        break;
    case Act::LimitName:
        COlim(arg);
        break;
    case Act::FillTypeCombo:
        ops->FillTypeCombo();
        break;
    case Act::SelectType:
        ops->SelectType();
        break;
    case Act::SelectBaud:
        ops->SelectBaud();
        break;
    case Act::SelectDataBits:
        ops->SelectDataBits();
        break;
    case Act::SelectStopBits:
        ops->SelectStopBits();
        break;
    case Act::SelectParity:
        ops->SelectParity();
        break;
    case Act::SelectMemoryWindow:
        ops->SelectMemoryWindow();
        break;
    case Act::SelectInterrupt:
        ops->SelectInterrupt();
        break;
    case Act::CheckMinutes:
        if (owner != nullptr)
            CheckMinutes(ops->FormDialog(), FieldWord(*owner));
        break;
    case Act::CheckSeconds:
        if (owner != nullptr)
            CheckSeconds(ops->FormDialog(), FieldWord(*owner));
        break;
    case Act::CheckMilliseconds:
        if (owner != nullptr)
            CheckMilliseconds(ops->FormDialog(), FieldWord(*owner));
        break;
    case Act::UpdatePasswordField:
        ops->UpdatePasswordField();
        break;
    case Act::RunParamBox:
        ops->RunParamBox(static_cast<uint16_t>(arg));
        break;
    case Act::SelectPrevious:
        ops->SelectPrevious();
        break;
    case Act::SelectNext:
        ops->SelectNext();
        break;
    case Act::DeleteElement:
        ops->DeleteElement();
        break;
    case Act::Apply:
        ops->Apply();
        break;
    case Act::CloseForm:
        if (ops->CloseForm() != 0)
            EndDlg(0);
        break;
    case Act::NewElement:
        ops->NewElement();
        break;
    default:
        break;
    }
}

void DeclaredBox::RouteLevel(Act act) {
    if (act == Act::Confirm) {
        // The OK button needs no controller: it always ends the dialog.
        EndDlg(1);
        return;
    }
    ILevelViewOps* ops = FindLevelOps();
    if (ops == nullptr)
        return;
    // The element's dotted name, copied with its bound and terminated.
    char name[sizeof(LevelParams::objectName) + 1] = {};
    if (decl_.subject.kind == ValueKind::Text) {
        plat::CopyTo(name, sizeof name, FieldText(record_, decl_.subject).c_str());
    }
    switch (act) {
    case Act::SwitchRadix:
        ops->SwitchRadix();
        break;
    case Act::StartObject:
        ops->StartObject(name);
        break;
    case Act::StopObject:
        ops->StopObject(name);
        break;
    default:
        break;
    }
}

std::string DumpDialog(const DeclaredBox& box) {
    const DialogDecl& decl = box.Decl();
    std::string out = decl.className + " " + std::to_string(decl.templateNumber) + "\n";
    for (const ControlDecl& c : decl.controls) {
        char line[96];
        int id = c.kind == CtlKind::RadioGroup && !c.buttons.empty() ? c.buttons.front().id : c.id;
        std::snprintf(line, sizeof line, "%d %s ", id, KindName(c.kind));
        out += line;
        out += c.name.empty() ? "-" : c.name;
        out += " [";
        out += c.group;
        out += "]";
        if (c.field.kind == ValueKind::Text)
            out += " \"" + (c.secret ? std::string("******") : FieldText(box.Record(), c.field)) +
                   "\"";
        else if (c.field.kind == ValueKind::Int32)
            out += " " + (c.secret ? std::string("******")
                                   : std::to_string(FieldInt(box.Record(), c.field)));
        out += "\n";
    }
    return out;
}

} // namespace views
