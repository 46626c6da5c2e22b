// The scripted user: modal runs driven by queued handlers.
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "host/journal/journal.h"
#include "host/journal/testing.h"
#include "host/qxcvmfc/filedialog.h"
#include "host/qxuiu/box.h"
#include "host/qxuiu/failure.h"
#include "host/qxuiu/testing.h"

namespace {

// Shown in place of a secret edit's text in control views and refusal messages. The length is
// fixed, so it does not give away how long the real text is.
constexpr const char* kMask = "******";

// Holds what a test has scripted and what its dialogs then did. expect, expectFile and
// expectFileCancel fill the queues, Drive and DriveFile take from the front and append to the run
// lists, and VerifyScript reports what is left over.
struct Script {
    // Keyed by the dialog's ModalName(). A queue that is used up stays in the map, so finding a
    // name does not mean that a handler is waiting.
    std::map<std::string, std::deque<qxuiu::testing::Handler>> handlers;
    std::vector<qxuiu::testing::ModalRun> runs;
    std::vector<std::string> failures;
    std::function<void(const std::string&)> sink;
    // Advances only while runLimit is above 0; a limit of 0 means that runs are not counted at
    // all.
    int runCount = 0;
    int runLimit = qxuiu::testing::kMaxModalRuns;
    // Past the limit: every run ends with 0 and every question is answered no.
    bool stopped = false;
    // Answers for the next file dialogs, in order: a path (OK) or none (cancel).
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<qxuiu::testing::FileDialogRun> fileRuns;
    qxuiu::testing::Person person;
};

// The user-interface thread only: no lock.
Script& GetScript() {
    // Built on first use, so calls made during the static initialization of other source files
    // find it ready.
    static Script script;
    return script;
}

void Drive(DialogWindow& dialog);
void DriveFile(CFileDialog& dialog);

// The constructor of the global object below registers both drivers during static initialization,
// so a test needs no setup call to have its dialogs driven.
struct Installer {
    Installer() {
        DialogWindow::SetModalDriver(&Drive);
        CFileDialog::SetDriver(&DriveFile);
    }
} installer;

// Called when a run is over, so a dialog opened from inside a handler is recorded before the
// dialog that opened it. The "modal " prefix of the journal text is what TakeShownBoxes filters
// on.
void RecordRun(const std::string& name, int result, const void* dialog) {
    GetScript().runs.push_back({name, result});
    journal::Record("box", "modal " + journal::Escape(name) + " " + std::to_string(result), dialog);
}

// Plays the user for one modal run: it picks a handler by the dialog's name, lets it act through a
// User, and makes sure the dialog has ended. Each way out records the run, and those that find no
// usable handler or are past the limit end the dialog with 0.
void Drive(DialogWindow& dialog) {
    Script& script = GetScript();
    std::string name = dialog.ModalName();
    BOX* box = dynamic_cast<BOX*>(&dialog);
    // With a limit of 3, runs 1 to 3 go on as scripted and run 4 sets stopped. The test on stopped
    // makes this a single failure, however many dialogs follow. This guards against code that
    // keeps showing the same dialog until it gets another answer.
    if (script.runLimit > 0 && ++script.runCount > script.runLimit && !script.stopped) {
        script.stopped = true;
        qxuiu::detail::Fail("dialog " + name + ": more than " +
                            std::to_string(script.runLimit) +
                            " modal runs in one test; stopped: every dialog from here is "
                            "cancelled, the edits are not saved");
    }
    if (script.stopped) {
        dialog.EndDlg(0);
        RecordRun(name, 0, &dialog);
        return;
    }
    auto it = script.handlers.find(name);
    // Both parts are needed: the name may never have been scripted, or its queue may already be
    // used up.
    const bool queued = it != script.handlers.end() && !it->second.empty();
    // A dialog that is not a BOX cannot be driven through User, so it fails here even when a
    // handler is queued for its name. That handler stays in the queue and VerifyScript reports it
    // as unused.
    if (box == nullptr || (!queued && !script.person.run)) {
        qxuiu::detail::Fail("dialog " + name + " shown with no handler scripted\n" +
                            (box != nullptr ? qxuiu::testing::Dump(*box) : std::string()));
        dialog.EndDlg(0);
        RecordRun(name, 0, &dialog);
        return;
    }
    // A queued handler goes first; the person takes the rest. A copy: the
    // person may be replaced while its run goes on.
    qxuiu::testing::Handler handler = script.person.run;
    if (queued) {
        // The handler leaves the queue before it is called. If it opens another dialog of the same
        // name, the nested run gets the next handler, and the handler may change the script
        // without destroying itself.
        handler = std::move(it->second.front());
        it->second.pop_front();
    }
    qxuiu::testing::User user(*box);
    handler(user);
    // A handler that returns with the dialog still running would leave the modal run without
    // anyone to end it, so this is a failure and the dialog is ended here.
    if (dialog.Running()) {
        qxuiu::detail::Fail("dialog " + name + ": its handler returned without ending it\n" +
                            qxuiu::testing::Dump(*box));
        dialog.EndDlg(0);
    }
    RecordRun(name, dialog.Result(), &dialog);
}

// A file dialog takes the next scripted answer; one with none is a failure,
// and is cancelled.
void DriveFile(CFileDialog& dialog) {
    Script& script = GetScript();
    if (script.fileAnswers.empty()) {
        qxuiu::detail::Fail("file dialog shown with no answer scripted (filter " +
                            journal::Quote(dialog.Filter()) + ")");
        dialog.Answer(IDCANCEL);
    } else {
        // Moved out before the pop, which destroys the queue's own element.
        std::optional<std::string> answer = std::move(script.fileAnswers.front());
        script.fileAnswers.pop_front();
        if (answer)
            dialog.Answer(IDOK, *answer);
        else
            dialog.Answer(IDCANCEL);
    }
    // The result is worked out from the path left on the dialog, not from the scripted answer: an
    // empty path is recorded as IDCANCEL.
    const int result = dialog.GetPathName().empty() ? IDCANCEL : IDOK;
    script.fileRuns.push_back({dialog.DefaultExt(), dialog.FileName(), dialog.Flags(),
                               dialog.Filter(), dialog.Parent(), result, dialog.GetPathName()});
    journal::Record("box", "modal CFileDialog " + std::to_string(result), &dialog);
}

// The loop variable is unsigned because, where char is signed, bytes from 0x80 up would be
// negative and count as control characters. Tab and line breaks are below 0x20 and do count.
bool HasControlChar(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20)
            return true;
    return false;
}

// Gives each state a word for both of its values, except the focus, which is named only where it
// is present.
std::string StateWords(const qxuiu::testing::ControlView& c) {
    std::string s = c.enabled ? "enabled" : "disabled";
    s += c.visible ? " visible" : " hidden";
    s += c.active ? " active" : " inactive";
    if (c.focus)
        s += " focus";
    return s;
}

std::string Entries(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries)
        s += (s.empty() ? "" : ",") + journal::Quote(e);
    return "[" + s + "]";
}

} // namespace

namespace qxuiu::detail {

// The message is stored before it is passed on, so Failures() lists it whether or not a sink is
// set. Without a sink it goes to stderr.
void Fail(const std::string& message) {
    Script& script = GetScript();
    script.failures.push_back(message);
    if (script.sink)
        script.sink(message);
    else
        std::fprintf(stderr, "dialog script failure: %s\n", message.c_str());
}

// Returns a reference into the script, not a copy, so a later SetPerson changes what the caller
// sees through it.
const testing::Person& CurrentPerson() {
    return GetScript().person;
}

} // namespace qxuiu::detail

namespace qxuiu::testing {

// Passing nullptr gives an empty function, which sends later failures to stderr again.
void SetFailureSink(std::function<void(const std::string&)> sink) {
    GetScript().sink = std::move(sink);
}

std::vector<std::string> Failures() {
    return GetScript().failures;
}

void SetPerson(Person person) {
    GetScript().person = std::move(person);
}

// Handlers for the same name are used in the order they were added, one for each run. The name has
// to equal the dialog's ModalName(), or the handler is never found.
void expect(const std::string& shortName, Handler handler) {
    GetScript().handlers[shortName].push_back(std::move(handler));
}

// Sums the queues rather than the map's entries, since a used-up queue remains in the map and adds
// 0. The person set by SetPerson is not counted.
size_t PendingHandlers() {
    size_t n = 0;
    for (auto& [name, queue] : GetScript().handlers)
        n += queue.size();
    return n;
}

std::vector<ModalRun> ModalRuns() {
    return GetScript().runs;
}

// Returns the journal's "box" texts without the run records that RecordRun and DriveFile write,
// which begin with "modal ". The journal is cleared once the texts are copied, so read anything
// else needed from it first.
std::vector<std::string> TakeShownBoxes() {
    std::vector<std::string> boxes = journal::testing::Texts("box");
    journal::testing::Clear();
    std::vector<std::string> shown;
    for (const std::string& b : boxes)
        if (b.rfind("modal ", 0) != 0)
            shown.push_back(b);
    return shown;
}

void expectFile(const std::string& path) {
    GetScript().fileAnswers.emplace_back(path);
}

// Queues an empty optional, which DriveFile tells apart from a path: it answers IDCANCEL instead
// of IDOK.
void expectFileCancel() {
    GetScript().fileAnswers.emplace_back(std::nullopt);
}

std::vector<FileDialogRun> FileDialogRuns() {
    return GetScript().fileRuns;
}

// Zero and negative limits both switch the limit off. A change does not lift a stop that has
// already happened; ResetScript does that.
void SetModalRunLimit(int limit) {
    GetScript().runLimit = limit > 0 ? limit : 0;
}

bool StoppedAtTheLimit() {
    return GetScript().stopped;
}

// Clears the queues, the records and the stop. The sink, the person and the run limit are kept, so
// a test that changes one of them has to set it back itself. Call VerifyScript and read Failures()
// before this, as the leftovers and messages are gone afterwards.
void ResetScript() {
    Script& script = GetScript();
    script.fileAnswers.clear();
    script.fileRuns.clear();
    script.handlers.clear();
    script.runs.clear();
    script.failures.clear();
    script.runCount = 0;
    script.stopped = false;
    ResetBoxes();
}

// Reports each dialog name with unused handlers separately, then unused file answers, then unused
// answers to questions. It only reads the queues, so a second call before ResetScript reports the
// same again.
void VerifyScript() {
    for (auto& [name, queue] : GetScript().handlers)
        if (!queue.empty())
            detail::Fail(std::to_string(queue.size()) + " handler(s) for dialog " + name +
                         " left unused");
    if (!GetScript().fileAnswers.empty())
        detail::Fail(std::to_string(GetScript().fileAnswers.size()) +
                     " file dialog answer(s) left unused");
    if (PendingAnswers() != 0)
        detail::Fail(std::to_string(PendingAnswers()) + " answer(s) to questions left unused");
}

// Takes a snapshot of the declared controls in the order of their declaration. Later changes to
// the dialog do not show in it.
std::vector<ControlView> Controls(const BOX& constBox) {
    // The cast gives access to the accessors used below through a const dialog; this function only
    // reads from them.
    BOX& box = const_cast<BOX&>(constBox);
    std::vector<ControlView> views;
    // Fills in what the kinds have in common and returns the new element for the caller to
    // complete. The reference lasts only until the next view is added, because the vector may then
    // move its elements.
    auto view = [&](const char* kind, int id, const std::string& name, const std::string& group,
                    const Control& c) -> ControlView& {
        ControlView& v = views.emplace_back();
        v.kind = kind;
        v.id = id;
        v.name = name;
        v.group = group;
        v.enabled = c.Enabled();
        v.visible = c.Visible();
        v.active = c.Active();
        v.focus = c.HasFocus();
        return v;
    };
    auto list = [](ControlView& v, const BaseListBox& l) {
        v.entries = l.Entries();
        v.current = l.GetCurrentIndex();
    };
    for (const BOX::Declared& d : box.Declarations()) {
        int i = d.index;
        switch (d.kind) {
        case kKindGB:
            view("groupbox", box.GB(i)->id, box.GB(i)->name, "", box.GB(i)->wnd);
            break;
        case kKindFT:
            view("text", box.FT(i)->id, box.FT(i)->name, box.FT(i)->group, box.FT(i)->wnd).text =
                box.FT(i)->wnd.Text();
            break;
        case kKindTE:
            view("boundtext", box.TE(i)->id, box.TE(i)->name, box.TE(i)->group, box.TE(i)->wnd)
                .text = box.TE(i)->wnd.Text();
            break;
        case kKindED: {
            BLOCED* b = box.ED(i);
            view("edit", b->id, b->name, b->group, b->wnd).text =
                b->wnd.Secret() ? kMask : b->wnd.Text();
            break;
        }
        case kKindCB: {
            BLOCCB* b = box.CB(i);
            view("checkbox", b->id, b->name, b->group, b->wnd).checked = b->wnd.Checked();
            break;
        }
        case kKindCO: {
            BLOCCO* b = box.CO(i);
            ControlView& v = view("combo", b->id, b->name, b->group, b->wnd);
            v.text = b->wnd.Text();
            list(v, b->wnd);
            break;
        }
        case kKindLB: {
            BLOCLB* b = box.LB(i);
            list(view("list", b->id, b->name, b->group, b->wnd), b->wnd);
            break;
        }
        case kKindPB: {
            BLOCPB* b = box.PB(i);
            // Push buttons get an empty name here, and Find likewise matches them by id alone.
            ControlView& v = view("button", b->id, "", b->group, b->wnd);
            v.style = b->wnd.Style();
            v.callback = b->callback;
            break;
        }
        case kKindRB: {
            BLOCRB* b = box.RB(i);
            // A radio group is one view, carrying the id of its first button, or 0 when it has
            // none. The buttons themselves are listed as pairs of id and value.
            ControlView& v =
                view("radio", b->count > 0 ? b->buttons[0].id : 0, b->name, b->group, b->wnd);
            for (int k = 0; k < b->count; ++k)
                v.buttons.emplace_back(b->buttons[k].id, b->buttons[k].value);
            v.hasValue = b->field != nullptr;
            v.value = b->field != nullptr ? *b->field : 0;
            break;
        }
        default:
            break;
        }
    }
    return views;
}

// Writes a line for the dialog and then one for each control, for use in failure messages. A radio
// group whose value is 2, with buttons 10 and 11 standing for 1 and 2, ends in "value 2 buttons
// 10=1 11=2". A group box has no value part.
std::string Dump(const BOX& box) {
    std::string out = "dialog " + journal::Quote(box.ShortName()) +
                      (box.BoxEnabled() ? " enabled" : " disabled") +
                      (box.Running() ? " running" : "") + "\n";
    for (const ControlView& v : Controls(box)) {
        std::string value;
        if (v.kind == "text" || v.kind == "boundtext" || v.kind == "edit") {
            value = journal::Quote(v.text);
        } else if (v.kind == "checkbox") {
            value = v.checked ? "checked" : "unchecked";
        } else if (v.kind == "combo") {
            value = "index " + std::to_string(v.current) + " text " + journal::Quote(v.text) +
                    " entries " + Entries(v.entries);
        } else if (v.kind == "list") {
            value = "index " + std::to_string(v.current) + " entries " + Entries(v.entries);
        } else if (v.kind == "button") {
            value = "style " + std::to_string(v.style) + " callback " + std::to_string(v.callback);
        } else if (v.kind == "radio") {
            value = "value " + (v.hasValue ? std::to_string(v.value) : std::string("none")) +
                    " buttons";
            for (const auto& [id, buttonValue] : v.buttons)
                value += " " + std::to_string(id) + "=" + std::to_string(buttonValue);
        }
        out += std::to_string(v.id) + " " + v.kind + " " + journal::Quote(v.name) + " group " +
               journal::Quote(v.group) + " " + StateWords(v) + " " + value + "\n";
    }
    return out;
}

// A control found for an action or a query.
struct User::Found {
    int kind = -1;
    int index = -1;
    int button = -1; // radio button within its group
    Control* wnd = nullptr;
};

// The result is false in every case, so that an action can refuse and return in one statement. A
// refused_ callback takes the message instead of the failure list; without one, the failure also
// carries a dump of the dialog.
bool User::Refuse(const char* action, const Ctl& control, const std::string& why) {
    std::string what = control.name.empty() ? std::to_string(control.id) : control.name;
    std::string message =
        std::string(action) + " " + what + " on dialog " + box_.ShortName() + " refused: " + why;
    if (refused_)
        refused_(message);
    else
        detail::Fail(message + "\n" + Dump(box_));
    return false;
}

// Looks through all declared controls, by name when one is given and by id otherwise, and succeeds
// only on exactly one match. Two controls of different kinds with the same name are therefore
// refused. On failure the contents of found must not be used.
bool User::Find(const Ctl& control, Found& found, const char* action) {
    int matches = 0;
    auto consider = [&](bool match, int kind, int index, Control* wnd, int button = -1) {
        if (!match)
            return;
        ++matches;
        // A later match overwrites an earlier one, which does no harm because found counts only
        // when there was a single match.
        found = Found{kind, index, button, wnd};
    };
    for (const BOX::Declared& d : box_.Declarations()) {
        int i = d.index;
        const Ctl& c = control;
        auto is = [&](const BlocBase& b) {
            return c.name.empty() ? b.id == c.id : b.name == c.name;
        };
        switch (d.kind) {
        case kKindGB:
            consider(is(*box_.GB(i)), d.kind, i, &box_.GB(i)->wnd);
            break;
        case kKindFT:
            consider(is(*box_.FT(i)), d.kind, i, &box_.FT(i)->wnd);
            break;
        case kKindTE:
            consider(is(*box_.TE(i)), d.kind, i, &box_.TE(i)->wnd);
            break;
        case kKindED:
            consider(is(*box_.ED(i)), d.kind, i, &box_.ED(i)->wnd);
            break;
        case kKindCB:
            consider(is(*box_.CB(i)), d.kind, i, &box_.CB(i)->wnd);
            break;
        case kKindCO:
            consider(is(*box_.CO(i)), d.kind, i, &box_.CO(i)->wnd);
            break;
        case kKindLB:
            consider(is(*box_.LB(i)), d.kind, i, &box_.LB(i)->wnd);
            break;
        case kKindPB:
            consider(c.name.empty() && box_.PB(i)->id == c.id, d.kind, i, &box_.PB(i)->wnd);
            break;
        case kKindRB: {
            BLOCRB* b = box_.RB(i);
            if (!c.name.empty()) {
                // The length is bounded by the array's size, so a name that fills the array
                // without a terminator is not read past its end.
                consider(std::string(b->name, strnlen(b->name, sizeof(b->name))) == c.name, d.kind,
                         i, &b->wnd);
            } else {
                for (int k = 0; k < b->count; ++k)
                    consider(b->buttons[k].id == c.id, d.kind, i, &b->buttons[k].wnd, k);
            }
            break;
        }
        default:
            break;
        }
    }
    if (matches == 1)
        return true;
    Refuse(action, control, matches == 0 ? "no such control" : "the name is not unique");
    return false;
}

// Checks whether a user could act on the control now: first the dialog, then the control. The
// queries skip this, so they also work on hidden or disabled controls. The refusal names the
// control by its id, even if the caller gave a name.
bool User::Allowed(const Found& f, const char* action, bool allowDisabled) {
    Ctl ctl(f.wnd->Id());
    if (DialogWindow::TopModal() != &box_ || !box_.Running())
        return Refuse(action, ctl, "the dialog is not the topmost modal dialog");
    if (!box_.BoxEnabled())
        return Refuse(action, ctl, "the dialog is disabled");
    // A radio button can be used only if its group's window can be too, so both go through the
    // same checks.
    std::vector<const Control*> states{f.wnd};
    if (f.button >= 0)
        states.push_back(&box_.RB(f.index)->wnd);
    for (const Control* c : states) {
        if (!c->Visible())
            return Refuse(action, ctl, "the control is hidden");
        if (!c->Active())
            return Refuse(action, ctl, "the control's group is inactive");
        // Only activate passes allowDisabled. It lifts this one check; a hidden or inactive
        // control is still refused.
        if (!c->Enabled() && !allowDisabled)
            return Refuse(action, ctl, "the control is disabled");
    }
    return true;
}

bool User::type(Ctl control, const std::string& text) {
    Found f;
    if (!Find(control, f, "type") || !Allowed(f, "type", false))
        return false;
    if (HasControlChar(text))
        return Refuse("type", control, "a control character");
    if (f.kind == kKindED) {
        BLOCED* b = box_.ED(f.index);
        std::string shown = text;
        if (b->type == kTypeNumber || b->type == kTypeLong) {
            // A leading minus is let through for kTypeLong only: "-12" is checked from index 1
            // there, while for kTypeNumber the '-' itself is refused.
            size_t start = b->type == kTypeLong && !text.empty() && text[0] == '-' ? 1 : 0;
            for (size_t i = start; i < text.size(); ++i)
                if (text[i] < '0' || text[i] > '9')
                    return Refuse("type", control,
                                  "not a number: " +
                                      journal::Quote(b->wnd.Secret() ? kMask : text));
            // Too many digits are refused, as cutting them would give a different number, whereas
            // other text is cut below. With max 3, "1234" is refused but "abcd" becomes "abc". A
            // negative max means no limit.
            if (b->max >= 0 && text.size() > static_cast<size_t>(b->max))
                return Refuse("type", control, "longer than " + std::to_string(b->max));
        } else if (b->max >= 0 && shown.size() > static_cast<size_t>(b->max)) {
            shown.resize(b->max);
        }
        // The callback comes last, so it runs with the new text already in the window and
        // WriteEdit done.
        b->wnd.SetText(shown.c_str());
        box_.WriteEdit(f.index);
        box_.Fire(b->callback);
        return true;
    }
    if (f.kind == kKindCO) {
        BLOCCO* b = box_.CO(f.index);
        // Has to come before Limit() is read, so that a limit set during this call already applies
        // to the text being typed.
        box_.FireLimit(f.index);
        std::string shown = text;
        if (b->wnd.Limit() > 0 && shown.size() > static_cast<size_t>(b->wnd.Limit()))
            shown.resize(b->wnd.Limit());
        b->wnd.SetText(shown.c_str());
        return true;
    }
    return Refuse("type", control, "not an edit or a combo box");
}

// Shared by pick and open, which have already checked the control and its kind. The list's index
// and the bound field are both set before the select callback fires, so the callback sees the new
// choice.
bool User::PickAt(const Found& f, int index, bool fireSelect) {
    BaseListBox* list = f.kind == kKindCO ? static_cast<BaseListBox*>(&box_.CO(f.index)->wnd)
                                          : static_cast<BaseListBox*>(&box_.LB(f.index)->wnd);
    int32_t* field = f.kind == kKindCO ? box_.CO(f.index)->field : box_.LB(f.index)->field;
    int select = f.kind == kKindCO ? box_.CO(f.index)->select : box_.LB(f.index)->select;
    if (index < 0 || index >= list->Count())
        return Refuse("pick", Ctl(f.wnd->Id()), "no entry " + std::to_string(index));
    list->ChangeCurrentIndex(index);
    if (field != nullptr)
        *field = index;
    if (fireSelect)
        box_.Fire(select);
    return true;
}

bool User::pick(Ctl control, int index) {
    Found f;
    if (!Find(control, f, "pick") || !Allowed(f, "pick", false))
        return false;
    if (f.kind != kKindCO && f.kind != kKindLB)
        return Refuse("pick", control, "not a list or a combo box");
    return PickAt(f, index, true);
}

// Turns the entry into an index and leaves the rest to the other pick, which finds the control
// again and checks that it can be used. A missing entry is therefore reported before a disabled
// control is.
bool User::pick(Ctl control, const std::string& entry) {
    Found f;
    if (!Find(control, f, "pick"))
        return false;
    if (f.kind != kKindCO && f.kind != kKindLB)
        return Refuse("pick", control, "not a list or a combo box");
    // The cast is valid only after the kind check above, because wnd is a plain Control pointer.
    int index = static_cast<BaseListBox*>(f.wnd)->FindString(entry.c_str(), -1);
    if (index < 0)
        return Refuse("pick", control, "no entry " + journal::Quote(entry));
    return pick(control, index);
}

bool User::open(Ctl control, int index) {
    Found f;
    if (!Find(control, f, "open") || !Allowed(f, "open", false))
        return false;
    if (f.kind != kKindLB)
        return Refuse("open", control, "not a list box");
    BLOCLB* b = box_.LB(f.index);
    // The select callback fires only if the row changes. With row 2 current, opening row 2 fires
    // just the open callback, while opening row 3 fires select and then open. The comparison is
    // evaluated before PickAt moves the index.
    if (!PickAt(f, index, b->wnd.GetCurrentIndex() != index))
        return false;
    box_.Fire(b->open);
    return true;
}

bool User::open(Ctl control, const std::string& entry) {
    Found f;
    if (!Find(control, f, "open"))
        return false;
    if (f.kind != kKindLB)
        return Refuse("open", control, "not a list box");
    int index = box_.LB(f.index)->wnd.FindString(entry.c_str(), -1);
    if (index < 0)
        return Refuse("open", control, "no entry " + journal::Quote(entry));
    return open(control, index);
}

// Ticking a box that is already ticked is refused rather than ignored, so a script that is wrong
// about the dialog's state fails at that step.
bool User::Tick(Ctl control, bool on) {
    const char* action = on ? "tick" : "untick";
    Found f;
    if (!Find(control, f, action) || !Allowed(f, action, false))
        return false;
    if (f.kind != kKindCB)
        return Refuse(action, control, "not a check box");
    BLOCCB* b = box_.CB(f.index);
    if (b->wnd.Checked() == on)
        return Refuse(action, control, on ? "already ticked" : "not ticked");
    b->wnd.SetChecked(on);
    // The field receives the box's own on or off value, which need not be 1 or 0, and it is
    // written before the callback runs.
    if (b->field != nullptr)
        *b->field = on ? b->on : b->off;
    box_.Fire(b->callback);
    return true;
}

bool User::tick(Ctl control) {
    return Tick(control, true);
}
bool User::untick(Ctl control) {
    return Tick(control, false);
}

// Takes the id of a single button, not of the group. The group's field gets that button's value
// before the callback fires: choosing a button whose value is 7 stores 7.
bool User::choose(int buttonId) {
    Found f;
    if (!Find(Ctl(buttonId), f, "choose") || !Allowed(f, "choose", false))
        return false;
    if (f.kind != kKindRB || f.button < 0)
        return Refuse("choose", Ctl(buttonId), "not a radio button");
    BLOCRB* b = box_.RB(f.index);
    *b->field = b->buttons[f.button].value;
    box_.Fire(b->callback);
    return true;
}

// Fires the button's callback and nothing else; whether the dialog ends is up to that callback.
bool User::press(Ctl control) {
    Found f;
    if (!Find(control, f, "press") || !Allowed(f, "press", false))
        return false;
    if (f.kind != kKindPB)
        return Refuse("press", control, "not a push button");
    box_.Fire(box_.PB(f.index)->callback);
    return true;
}

bool User::activate(Ctl control) {
    Found f;
    if (!Find(control, f, "activate") || !Allowed(f, "activate", true))
        return false;
    // Needs both the flag and a callback number other than 0. A disabled edit is accepted.
    if (f.kind != kKindED || (box_.ED(f.index)->flags & kEditSecondCallback) == 0 ||
        box_.ED(f.index)->callback2 == 0)
        return Refuse("activate", control, "not an edit with a second callback");
    box_.Fire(box_.ED(f.index)->callback2);
    return true;
}

// Uses the first button with the default style and goes through press, so a hidden or disabled
// default button is refused. PB returning null ends the walk.
bool User::enter() {
    for (int i = 0; box_.PB(i) != nullptr; ++i)
        if (box_.PB(i)->wnd.Style() == kDefaultButton)
            return press(Ctl(box_.PB(i)->id));
    return Refuse("enter", Ctl(0), "no default button");
}

// With a close button declared, its callback runs and may leave the dialog open. With none, or if
// no push button has that id, the dialog ends with 0. The dialog checks are repeated here because
// there may be no control to pass to Allowed.
bool User::close() {
    Ctl ctl(box_.CloseButton());
    if (DialogWindow::TopModal() != &box_ || !box_.Running())
        return Refuse("close", ctl, "the dialog is not the topmost modal dialog");
    if (!box_.BoxEnabled())
        return Refuse("close", ctl, "the dialog is disabled");
    for (int i = 0; box_.CloseButton() != 0 && box_.PB(i) != nullptr; ++i) {
        if (box_.PB(i)->id == box_.CloseButton()) {
            box_.Fire(box_.PB(i)->callback);
            return true;
        }
    }
    box_.EndDlg(0);
    return true;
}

// A missing control is a failure, but a kind without text just gives an empty string. For a list
// it is the current entry, or empty when nothing is selected.
std::string User::text(Ctl control) {
    Found f;
    if (!Find(control, f, "text"))
        return std::string();
    switch (f.kind) {
    case kKindED:
        return box_.ED(f.index)->wnd.Text();
    case kKindCO:
        return box_.CO(f.index)->wnd.Text();
    case kKindFT:
    case kKindTE:
    case kKindGB:
        return static_cast<FixedText*>(f.wnd)->Text();
    case kKindLB: {
        const ListBox& l = box_.LB(f.index)->wnd;
        return l.GetCurrentIndex() >= 0 ? l.Entries()[l.GetCurrentIndex()] : std::string();
    }
    default:
        return std::string();
    }
}

// A control that is not found is reported through Refuse and also gives false, as in the queries
// below.
bool User::enabled(Ctl control) {
    Found f;
    return Find(control, f, "enabled") && f.wnd->Enabled();
}
bool User::visible(Ctl control) {
    Found f;
    return Find(control, f, "visible") && f.wnd->Visible();
}
bool User::groupActive(Ctl control) {
    Found f;
    return Find(control, f, "groupActive") && f.wnd->Active();
}
bool User::focused(Ctl control) {
    Found f;
    return Find(control, f, "focused") && f.wnd->HasFocus();
}

std::vector<std::string> User::entries(Ctl control) {
    Found f;
    if (!Find(control, f, "entries") || (f.kind != kKindCO && f.kind != kKindLB))
        return {};
    return static_cast<BaseListBox*>(f.wnd)->Entries();
}

// -1 can mean that nothing is selected, that the control is of another kind, or that it was not
// found; only the last is reported.
int User::index(Ctl control) {
    Found f;
    if (!Find(control, f, "index") || (f.kind != kKindCO && f.kind != kKindLB))
        return -1;
    return static_cast<BaseListBox*>(f.wnd)->GetCurrentIndex();
}

bool User::checked(Ctl control) {
    Found f;
    return Find(control, f, "checked") && f.kind == kKindCB && box_.CB(f.index)->wnd.Checked();
}

// The group may be given by its name or by the id of one of its buttons, since both lead to the
// same group index.
int32_t User::chosen(Ctl radioGroup) {
    Found f;
    if (!Find(radioGroup, f, "chosen") || f.kind != kKindRB)
        return -1;
    return *box_.RB(f.index)->field;
}

std::vector<int> User::callbacks() const {
    return box_.Callbacks();
}
std::string User::dump() const {
    return Dump(box_);
}

} // namespace qxuiu::testing
