#pragma once
// Test side of the message half of the dialog library.
//
// Message table file: one message a line, "<number> <text>": the decimal
// number, one blank, then the text to the end of the line. In the text, \n,
// \r, \t, \\ and \xHH stand for a line feed, a carriage return, a tab, a
// backslash and the byte HH (texts are in the ANSI code page). Blank lines and
// lines beginning with '#' are skipped. A later line replaces an earlier one of
// the same number.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/export.h"

namespace qxuiu::testing {

// Loads a table file over the current table; false when the file cannot be
// read or a line is malformed (the lines before it stay loaded). When given,
// `badLine` is set to the number (from 1) of the malformed line, 0 otherwise.
QX_EXPORT bool LoadMessages(const std::string& path, int* badLine = nullptr);
// The table shipped beside the stand-in (host/qxuiu/messages.txt).
QX_EXPORT bool LoadDefaultMessages();
QX_EXPORT void SetMessage(int number, const std::string& text);
QX_EXPORT void ClearMessages();

// Answers for the next questions (boiteokno), in order: true is yes.
QX_EXPORT void QueueAnswers(std::deque<bool> answers);
QX_EXPORT size_t PendingAnswers();
// Questions asked with no answer scripted, since the last ResetBoxes.
QX_EXPORT size_t UnansweredQuestions();
// Drops the scripted answers and the unanswered count.
QX_EXPORT void ResetBoxes();

} // namespace qxuiu::testing

// ---------------------------------------------------------------------------
// The scripted user of the dialog builder.
//
// A test queues one handler per expected modal run with expect(shortName, h);
// each Show of a BOX runs the next handler queued for its short name, with a
// User over the dialog. The handler acts as the user would and ends the dialog
// (a pressed button whose callback ends it, enter, close). Every fault of the
// dialog or of the script is reported through the failure sink: a Show with no
// handler queued, a handler that returns with its dialog open (both end the
// run with 0), a refused action (with the dialog's dump), a question with no
// answer queued; VerifyScript adds handlers and answers left unused. Past
// the modal-run limit (kMaxModalRuns unless SetModalRunLimit says otherwise)
// since the last ResetScript, a guard against a test that re-runs a dialog
// for ever, the run fails and the user stops: that dialog and every one after
// it ends with 0 at once and every question is answered no, so that the
// editor closes through its own cancel paths, its edits not saved, and can be
// opened again after the ResetScript.
//
// Modal runs are recorded in the journal on the channel "box" beside the
// message boxes: `modal <short name> <result>`.
class BOX;

namespace qxuiu::testing {

constexpr int kMaxModalRuns = 200;

// The modal runs allowed between two ResetScript, 0 for no limit (a person or
// a host's script answers, who may open a dialog as often as they like).
// ResetScript keeps it.
QX_EXPORT void SetModalRunLimit(int limit);
// Whether the user stopped at the limit since the last ResetScript.
QX_EXPORT bool StoppedAtTheLimit();

// Where failures go besides the list (a test framework's failure call);
// null restores the default, which prints them to stderr.
QX_EXPORT void SetFailureSink(std::function<void(const std::string&)> sink);
// Failures reported since the last ResetScript.
QX_EXPORT std::vector<std::string> Failures();

// A control of the dialog: its id, or its declared name where it is unique
// (a radio group by its name, a radio button by its id).
struct Ctl {
    Ctl(int id) : id(id) {}
    Ctl(const char* name) : name(name) {}
    Ctl(std::string name) : name(std::move(name)) {}
    int id = -1;
    std::string name;
};

class QX_EXPORT User {
public:
    explicit User(BOX& box) : box_(box) {}
    BOX& Box() { return box_; }
    // Where this user's refused actions go, each as "<action> <control> on
    // dialog <name> refused: <why>"; without it they are failures, with the
    // dialog's dump.
    void SetRefusalSink(std::function<void(const std::string&)> sink) {
        refused_ = std::move(sink);
    }

    // Actions: true when done; false when refused (the test then fails).
    bool type(Ctl control, const std::string& text);
    bool pick(Ctl control, int index);
    bool pick(Ctl control, const std::string& entry);
    // Double-click: the entry becomes current (with its select callback when it
    // was not), then the open callback.
    bool open(Ctl control, int index);
    bool open(Ctl control, const std::string& entry);
    bool tick(Ctl control);
    bool untick(Ctl control);
    bool choose(int buttonId);
    bool press(Ctl control);
    // The second callback of a flag-2 edit; allowed while the edit is disabled.
    bool activate(Ctl control);
    // Presses the default (style 4) button.
    bool enter();
    // Escape or the close box: presses the close button, or ends with 0.
    bool close();

    // Queries.
    std::string text(Ctl control);
    bool enabled(Ctl control);
    bool visible(Ctl control);
    bool groupActive(Ctl control);
    bool focused(Ctl control);
    std::vector<std::string> entries(Ctl control);
    int index(Ctl control);
    bool checked(Ctl control);
    int32_t chosen(Ctl radioGroup);
    std::vector<int> callbacks() const;
    std::string dump() const;

private:
    struct Found;
    bool Find(const Ctl& control, Found& found, const char* action);
    bool Allowed(const Found& found, const char* action, bool allowDisabled);
    bool PickAt(const Found& found, int index, bool fireSelect);
    bool Tick(Ctl control, bool on);
    bool Refuse(const char* action, const Ctl& control, const std::string& why);

    BOX& box_;
    std::function<void(const std::string&)> refused_;
};

using Handler = std::function<void(User&)>;

QX_EXPORT void expect(const std::string& shortName, Handler handler);
QX_EXPORT size_t PendingHandlers();

struct ModalRun {
    std::string name;
    int result = 0;
};
QX_EXPORT std::vector<ModalRun> ModalRuns();

// The boxes shown since the last look, the modal runs left out; the journal
// is cleared, so the next look sees only what comes after.
QX_EXPORT std::vector<std::string> TakeShownBoxes();

// One line per control: id, kind, name, group, state, value. Secret edits
// show "******".
QX_EXPORT std::string Dump(const BOX& box);

// A declared control as its user sees it.
struct ControlView {
    // groupbox, text, boundtext, edit, checkbox, combo, list, button, radio
    std::string kind;
    int id = 0; // a radio group: its first button's id
    std::string name;
    std::string group;
    bool enabled = true;
    bool visible = true;
    bool active = true;
    bool focus = false;
    // A text, a bound text, an edit ("******" when secret), a combo's edit text.
    std::string text;
    bool checked = false;
    // A list's or a combo's entries and current index.
    std::vector<std::string> entries;
    int current = -1;
    // A push button.
    int style = 0;
    int callback = 0;
    // A radio group: its buttons' ids and values, and its field (none without).
    std::vector<std::pair<int, int32_t>> buttons;
    bool hasValue = false;
    int32_t value = 0;
};
// The dialog's controls in their declared order.
QX_EXPORT std::vector<ControlView> Controls(const BOX& box);

// A person at a terminal: a modal run with no handler queued for its dialog
// is handed to `run` (a failure without it); a question with no answer queued
// is put to `ask` (true is yes; a failure, answered no, without it); each
// error or information box is told to `tell` once recorded. Queued handlers
// and answers still go first. A default Person removes the one set before;
// ResetScript keeps it.
struct Person {
    Handler run;
    std::function<bool(const std::string& title, const std::string& text)> ask;
    std::function<void(const std::string& kind, const std::string& title, const std::string& text)>
        tell;
};
QX_EXPORT void SetPerson(Person person);

// The platform's file dialog: the next one is answered with OK and `path`
// (expectFile) or cancelled (expectFileCancel). A file dialog with no answer
// scripted fails and is cancelled. Each is recorded in the journal on the
// channel "box": `modal CFileDialog <1 OK, 2 cancel>`.
QX_EXPORT void expectFile(const std::string& path);
QX_EXPORT void expectFileCancel();

struct FileDialogRun {
    std::string defaultExt;
    std::string fileName;
    uint32_t flags = 0;
    std::string filter;
    const void* parent = nullptr;
    int result = 0;
    std::string path;
};
QX_EXPORT std::vector<FileDialogRun> FileDialogRuns();

// Drops handlers, runs, failures, the file dialogs' and the message boxes'
// answers.
QX_EXPORT void ResetScript();
// Fails for handlers and answers (file dialogs' too) left unused.
QX_EXPORT void VerifyScript();

} // namespace qxuiu::testing
