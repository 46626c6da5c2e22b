#pragma once
// Checks a dialog's declaration against the facts its template fixes: the
// template, short name and switch, the ids, the builder counts, the callback
// numbers, the labels of edits and combos, the text names and the place of the
// blank texts, the field sizes, the default button, the close role and the
// secrecy of password edits.
#include <string>
#include <utility>
#include <vector>

#include "config/views/viewdecl.h"

namespace views {

struct DialogFacts {
    const char* className = "";
    int templateNumber = 0;
    const char* shortName = "";
    int initSwitch = 0;
    int lastId = 0;
    // Builder counts in the builder's kind order (fourteen positions).
    int counts[14] = {};
    // The last callback number the dialog hands out.
    int lastCallback = 0;
    // The label of each edit (every edit is listed) and of the combos listed,
    // by the control's name.
    std::vector<std::pair<std::string, int>> labels;
    // The ids of the fixed texts named " " (a single blank).
    std::vector<int> blankTexts;
    // The close or cancel button that Escape presses (0: none).
    int closeButton = 0;
    // How many style-4 buttons the dialog has (1 but for the listed few).
    int defaultButtons = 1;
};

// Every fact the declaration breaks, one text each; empty when it holds them all.
std::vector<std::string> CheckDialog(const DialogDecl& decl, const DialogFacts& facts);

} // namespace views
