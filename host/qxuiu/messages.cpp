/*
 * Looks up message texts by number and stands in for message boxes: nothing is drawn, each box
 * becomes a journal record. A question takes its answer from the scripted queue first, then from
 * the person, and otherwise counts as no. The testing functions fill the message table and the
 * queue that MesBox and boiteokno read, all through one process-wide state behind a mutex.
 */
#include "host/qxuiu/messages.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "host/journal/journal.h"
#include "host/qxuiu/failure.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "platform/base/format.h"

namespace {

// The mutex guards the other members. It is not recursive, so a function holding it must not call
// another that locks, such as SetMessage.
struct State {
    std::mutex mutex;
    std::map<int, std::string> messages;
    std::deque<bool> answers;
    size_t unanswered = 0;
};

State& GetState() {
    static State state;
    return state;
}

int Box(const char* kind, const char* title, const char* text, CWnd* window,
        const char* answer = nullptr) {
    std::string event = std::string(kind) + " " + journal::Quote(title ? title : "") + " " +
                        journal::Quote(text ? text : "");
    if (answer)
        event += std::string(" ") + answer;
    journal::Record("box", std::move(event), window);
    return 1;
}

// An error or information box, recorded, then told to the person (who reads
// it and goes on).
int Told(const char* kind, const char* title, const char* text, CWnd* window) {
    Box(kind, title, text, window);
    // Copied, so the callback stays valid even if the person is replaced while it runs.
    const auto tell = qxuiu::detail::CurrentPerson().tell;
    if (tell)
        tell(kind, title ? title : "", text ? text : "");
    return 1;
}

} // namespace

char* MesBox(int number, char* buffer) {
    if (buffer == nullptr)
        return nullptr;
    State& state = GetState();
    // Held through the copy below, since the iterator points into the table and another thread
    // could replace or clear the entry.
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.messages.find(number);
    if (it == state.messages.end())
        plat::FormatTo(buffer, kMesBoxSize, "M%d", number);
    else
        plat::CopyTo(buffer, kMesBoxSize, it->second.c_str());
    return buffer;
}

int boitepb(const char* title, const char* text, CWnd* window) {
    return Told("pb", title, text, window);
}

int boiteok(const char* title, const char* text, CWnd* window) {
    return Told("ok", title, text, window);
}

int boiteokno(const char* title, const char* text, CWnd* window) {
    State& state = GetState();
    bool scripted = false;
    bool yes = false;
    const auto ask = qxuiu::detail::CurrentPerson().ask;
    // Tested before the queue is touched: scripted answers stay queued and the question is not
    // counted as unanswered.
    if (qxuiu::testing::StoppedAtTheLimit()) {
        // The user stopped at the modal-run limit: nothing more is saved.
        Box("okno", title, text, window, "no");
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.answers.empty()) {
            scripted = true;
            yes = state.answers.front();
            state.answers.pop_front();
        } else if (!ask) {
            ++state.unanswered;
        }
    }
    // What no script answers, the person does (outside the lock: the answer
    // takes the person's time).
    const bool asked = !scripted && ask;
    if (asked)
        yes = ask(title ? title : "", text ? text : "");
    // Recorded only after the person has replied, so that the record can carry the answer.
    Box("okno", title, text, window, !scripted && !asked ? "unanswered" : (yes ? "yes" : "no"));
    if (!scripted && !asked)
        qxuiu::detail::Fail(std::string("question with no answer scripted: ") +
                            journal::Quote(title ? title : "") + " " +
                            journal::Quote(text ? text : ""));
    return yes ? 1 : 0;
}

CWnd* uiuGetMainWnd() {
    static CWnd mainWindow;
    return &mainWindow;
}

namespace qxuiu::testing {

bool LoadMessages(const std::string& path, int* badLine) {
    if (badLine != nullptr)
        *badLine = 0;
    std::string content;
    if (!plat::ReadWholeFile(path, content))
        return false;
    size_t start = 0;
    // Counts blank and comment lines too, so badLine matches the line's position in the file.
    for (int number = 1; start < content.size(); ++number) {
        // The last line may lack its line feed; it then ends at the end of the content, and start
        // moves past it to stop the loop.
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t blank = line.find(' ');
        std::string text;
        // The first non-digit must be the first blank: "12 Hello" gives 2 for both, while "1a x"
        // gives 1 against 2 and is refused. At most nine digits are accepted, which keeps atoi
        // within a 32-bit int.
        if (blank == 0 || blank == std::string::npos ||
            line.find_first_not_of("0123456789") != blank || blank > 9 ||
            !journal::Unescape(line.substr(blank + 1), text)) {
            if (badLine != nullptr)
                *badLine = number;
            return false;
        }
        // Takes the lock for each line, so LoadMessages must not hold it here.
        SetMessage(std::atoi(line.substr(0, blank).c_str()), text);
    }
    return true;
}

bool LoadDefaultMessages() {
    return LoadMessages(QXUIU_DEFAULT_MESSAGES);
}

void SetMessage(int number, const std::string& text) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.messages[number] = text;
}

void ClearMessages() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.messages.clear();
}

// Appends behind answers still waiting; it does not replace them.
void QueueAnswers(std::deque<bool> answers) {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (bool a : answers)
        state.answers.push_back(a);
}

size_t PendingAnswers() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.answers.size();
}

size_t UnansweredQuestions() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.unanswered;
}

// Leaves the message table as it is; ClearMessages empties that.
void ResetBoxes() {
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.answers.clear();
    state.unanswered = 0;
}

} // namespace qxuiu::testing
