#pragma once
// The person at a terminal: a second user of the editor's dialogs beside the
// script's blocks. A modal run that no block answers is shown (its short name
// and template, then its controls in their declared order) and takes the
// person's actions one a line, in the words of a block; after each action the
// controls that changed are shown again, and a refused action says why while
// the dialog stays open. A dialog that an action opens is shown the same way,
// and the one below it comes back when it ends. End of input closes a dialog
// as Escape would. A question that no `answer` answers is asked (yes or no;
// no at end of input), and an error or information box waits for Enter.
// What the terminal prints follows --text as the journal does: with `decoded`
// the texts' \xHH escapes of the code page's characters show as characters.
#include <cstdio>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "host/qxuiu/testing.h"
#include "tools/qxhost/script.h"

namespace qxhost {

class Terminal {
public:
    // Carries out one action on the dialog (the host's own, as for a block).
    using Act = std::function<bool(qxuiu::testing::User&, const UserAction&)>;

    // From construction to destruction the terminal answers what the script
    // leaves unanswered.
    Terminal(std::istream& in, std::FILE* out, bool decoded, Act act);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The text `help` prints in a dialog.
    static const char* Help();
    // Prints `text` as the terminal prints all it shows.
    void Print(const std::string& text);

private:
    void Run(qxuiu::testing::User& user);
    bool Ask(const std::string& title, const std::string& text);
    void Tell(const std::string& kind, const std::string& title, const std::string& text);
    // Reads a line after the prompt; false at end of input.
    bool Read(const std::string& prompt, std::string& line);

    std::istream& in_;
    std::FILE* out_;
    bool decoded_;
    Act act_;
};

// What the terminal shows of a dialog: its heading, and one block of lines
// for each control (a list's and a combo's entries below it, the current one
// marked with '*'; a push button with the operation it runs, buttons.h).
std::string DialogHeading(const BOX& box);
std::vector<std::string> ControlBlocks(const BOX& box);

} // namespace qxhost
