/*
 * Keeps one program-wide list of placeholder runs, in call order.
 */
#include "config/editor/placeholderforms.h"

std::vector<std::string> placeholderRuns;

int RunPlaceholder(FBASE_COM& form, CWnd*, int mode) {
    placeholderRuns.push_back(std::string(form.ClassName()) + " " + std::to_string(mode));
    return 0;
}

