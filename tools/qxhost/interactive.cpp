/*
 * Puts the editor's dialogs, questions and message boxes to a person through an input stream and
 * an output file. Constructing a Terminal registers callbacks with the dialog library, which then
 * calls back into it for each modal run, question or box until the destructor clears them. During
 * a run, each line read is split into words, parsed as an action and handed to the host's
 * function; the controls are then rendered to text again and compared with the previous rendering
 * to find what to print. All output goes through one print function, which keeps it in order with
 * the journal.
 */
#include "tools/qxhost/interactive.h"

#include "host/journal/journal.h"
#include "host/journal/testing.h"
#include "host/qxuiu/box.h"
#include "tools/qxhost/buttons.h"
#include "tools/qxhost/output.h"

namespace qxhost {

namespace {

constexpr const char* kHelp =
    "The dialog's actions, one a line (CTL: a control's id or its unique name;\n"
    "a text with blanks goes between double quotes):\n"
    "  type CTL TEXT          type idnomres LIGNE2\n"
    "  pick CTL INDEX|ENTRY   pick idprot JBUS       (an entry of a list or a combo)\n"
    "  open CTL INDEX|ENTRY   open idres 0           (a double-click on a list entry)\n"
    "  tick CTL               tick 160\n"
    "  untick CTL             untick 160\n"
    "  choose ID              choose 170             (a radio button, by its id)\n"
    "  press CTL              press 143              (a push button, by its id or by\n"
    "                                                 what it shows it does: press apply)\n"
    "  activate CTL           activate libadrdeb     (an edit's second action)\n"
    "  enter                  enter                  (the default button)\n"
    "  close                  close                  (Escape; so does end of input)\n"
    "  dump                   dump                   (the dialog as a block's dump shows it)\n"
    "  help                   help                   (this text)\n";

std::string State(const qxuiu::testing::ControlView& v) {
    std::string s = v.enabled ? "enabled" : "disabled";
    if (!v.visible)
        s += " hidden";
    if (!v.active)
        s += " inactive";
    if (v.focus)
        s += " focus";
    return s;
}

// The returned text is also what Run compares to detect a change, so a property left out of it
// would change without being shown. An unnamed, enabled, visible and active checkbox 160 without
// focus gives "  160 checkbox enabled not ticked".
std::string Block(const BOX& box, const qxuiu::testing::ControlView& v) {
    std::string s = "  " + std::to_string(v.id) + " " + v.kind;
    if (!v.name.empty())
        s += " " + v.name;
    if (v.kind == "button") {
        const std::string operation =
            ButtonOperation(box.ShortName(), box.Resource().number, v.id);
        if (!operation.empty())
            s += " " + operation;
    }
    s += " " + State(v);
    if (v.kind == "text" || v.kind == "boundtext" || v.kind == "edit" || v.kind == "combo") {
        s += " " + journal::Quote(v.text);
    } else if (v.kind == "checkbox") {
        s += v.checked ? " ticked" : " not ticked";
    } else if (v.kind == "button") {
        if (v.style == kDefaultButton)
            s += " (enter)";
        // A close button of 0 means the dialog has none, so a control with id 0 must not be
        // marked.
        if (box.CloseButton() != 0 && v.id == box.CloseButton())
            s += " (close)";
    } else if (v.kind == "radio") {
        // The star goes before the button whose value the group holds: with buttons 170=0 and
        // 171=1 and value 1 this adds " 170=0 *171=1". A group without a value gets no star.
        for (const auto& [id, value] : v.buttons)
            s += std::string(" ") + (v.hasValue && v.value == value ? "*" : "") +
                 std::to_string(id) + "=" + std::to_string(value);
    }
    s += "\n";
    // The index is compared as an int, so a negative current entry matches no line and none is
    // starred.
    for (size_t i = 0; i < v.entries.size(); ++i)
        s += std::string(static_cast<int>(i) == v.current ? "      * " : "        ") +
             std::to_string(i) + " " + journal::Quote(v.entries[i]) + "\n";
    return s;
}

} // namespace

std::string DialogHeading(const BOX& box) {
    return "dialog " + box.ShortName() + " (template " + std::to_string(box.Resource().number) +
           ")" + (box.BoxEnabled() ? "" : " disabled") + "\n";
}

std::vector<std::string> ControlBlocks(const BOX& box) {
    std::vector<std::string> blocks;
    for (const qxuiu::testing::ControlView& v : qxuiu::testing::Controls(box))
        blocks.push_back(Block(box, v));
    return blocks;
}

// The callbacks capture this object's address, which is why it must stay in place until the
// destructor replaces them.
Terminal::Terminal(std::istream& in, std::FILE* out, bool decoded, Act act)
    : in_(in), out_(out), decoded_(decoded), act_(std::move(act)) {
    qxuiu::testing::Person person;
    person.run = [this](qxuiu::testing::User& user) { Run(user); };
    person.ask = [this](const std::string& title, const std::string& text) {
        return Ask(title, text);
    };
    person.tell = [this](const std::string& kind, const std::string& title,
                         const std::string& text) { Tell(kind, title, text); };
    qxuiu::testing::SetPerson(std::move(person));
}

Terminal::~Terminal() {
    qxuiu::testing::SetPerson({});
}

const char* Terminal::Help() {
    return kHelp;
}

void Terminal::Print(const std::string& text) {
    // What the calls recorded before this dialog comes first.
    journal::testing::Deliver();
    std::string shown;
    if (decoded_)
        AppendDecoded(shown, text);
    const std::string& out = decoded_ ? shown : text;
    std::fwrite(out.data(), 1, out.size(), out_);
    // A prompt ends without a newline, so it could stay in the buffer while the person is expected
    // to type.
    std::fflush(out_);
}

bool Terminal::Read(const std::string& prompt, std::string& line) {
    Print(prompt);
    if (!std::getline(in_, line)) {
        // The prompt's line is ended for whatever is printed next.
        Print("\n");
        return false;
    }
    return true;
}

// Runs until the dialog ends. It can be re-entered: an action that opens another modal dialog
// comes back here, inside act_, before the outer loop goes on.
void Terminal::Run(qxuiu::testing::User& user) {
    BOX& box = user.Box();
    user.SetRefusalSink([this](const std::string& why) { Print(why + "\n"); });
    auto showAll = [&](std::vector<std::string>& shown) {
        shown = ControlBlocks(box);
        std::string text = DialogHeading(box);
        for (const std::string& block : shown)
            text += block;
        Print(text);
    };
    std::vector<std::string> shown;
    showAll(shown);
    const std::string prompt = box.ShortName() + "> ";
    std::string line;
    while (box.Running()) {
        if (!Read(prompt, line)) {
            // Input stays at its end, so an outer dialog waiting below this one fails its next
            // read and closes in turn.
            user.close();
            return;
        }
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            Print(error + "\n");
            continue;
        }
        if (words.empty())
            continue;
        if (words.size() == 1 && words[0] == "help") {
            Print(kHelp);
            continue;
        }
        UserAction action;
        if (!ParseUserAction(words, action, error)) {
            Print(error + " (help lists the actions)\n");
            continue;
        }
        // Taken before the action, so that a higher count afterwards reveals a modal run that
        // happened during it.
        const size_t runsBefore = qxuiu::testing::ModalRuns().size();
        // The result is not needed here: a refusal has already been printed through the sink set
        // above.
        act_(user, action);
        // Checked before the controls are read again, since an action such as close may have ended
        // the dialog.
        if (!box.Running())
            break;
        if (qxuiu::testing::ModalRuns().size() != runsBefore) {
            // A dialog opened over this one has ended: this one comes back.
            showAll(shown);
            continue;
        }
        std::vector<std::string> now = ControlBlocks(box);
        std::string changed;
        // Blocks are matched by position. If only the second of three differs, only that one is
        // printed; a block beyond the old list counts as changed, while one that disappeared
        // prints nothing.
        for (size_t i = 0; i < now.size(); ++i)
            if (i >= shown.size() || now[i] != shown[i])
                changed += now[i];
        shown = std::move(now);
        // Even when nothing changed, this call delivers the journal events that the action
        // recorded.
        Print(changed);
    }
}

bool Terminal::Ask(const std::string& title, const std::string& text) {
    Print("question " + journal::Quote(title) + ": " + journal::Quote(text) + "\n");
    std::string line;
    // Only the single lowercase word yes or no is accepted; a blank line, "Yes" or an unreadable
    // line brings the prompt back.
    while (Read("yes or no? ", line)) {
        std::vector<std::string> words;
        std::string error;
        if (SplitWords(line, words, error) && words.size() == 1 &&
            (words[0] == "yes" || words[0] == "no"))
            return words[0] == "yes";
    }
    // End of input: the question is not confirmed.
    return false;
}

void Terminal::Tell(const std::string& kind, const std::string& title, const std::string& text) {
    Print(std::string(kind == "pb" ? "error " : "information ") + journal::Quote(title) + ": " +
          journal::Quote(text) + "\n");
    std::string line;
    // Whatever is typed is ignored, and end of input also lets the run go on.
    Read("press Enter ", line);
}

} // namespace qxhost
