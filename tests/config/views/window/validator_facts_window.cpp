// The facts the main window's, the new-network dialog's and the level-parameter dialog's templates fix.
#include "tests/config/views/validator_facts.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "config/views/zone/adrdialogs.h"
#include "config/views/dialogs.h"
#include "config/views/equipment/eqtdialogs.h"
#include "config/views/network/resdialogs.h"
#include "config/views/frame/tramedialogs.h"

namespace {

using namespace views;

// Spells out the expected facts of six dialogs, and WindowFacts() hands them over as one list. The
// three state panels share FactsPanel(), while the others have a function each. The positions in
// counts follow the builder order given in validator_facts.h, so a number in the wrong place
// stands for another kind of control.
DialogFacts FactsB310() {
    DialogFacts f;
    f.className = "B310";
    f.templateNumber = 2434;
    f.shortName = "310";
    f.initSwitch = 0;
    f.lastId = 127;
    const int counts[14] = {0, 16, 0, 0, 0, 1, 6, 3, 1, 0, 0, 0, 0, 0};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 4;
    // Six edits share label 0 and the next six label 1; with the four single ones that makes 16
    // labels, one for each of the 16 edits in counts.
    for (const char* name : {"niv1_1", "niv1_2", "niv1_3", "niv1_4", "niv1_5", "niv1_txt"})
        f.labels.push_back({name, 0});
    for (const char* name : {"niv2_1", "niv2_2", "niv2_3", "niv2_4", "niv2_5", "niv2_txt"})
        f.labels.push_back({name, 1});
    f.labels.push_back({"routage", 2});
    f.labels.push_back({"paraspe", 3});
    f.labels.push_back({"specifiq", 4});
    f.labels.push_back({"par_niv2", 5});
    return f;
}

DialogFacts FactsB301() {
    DialogFacts f;
    f.className = "B301";
    f.templateNumber = 2360;
    f.shortName = "301";
    f.initSwitch = 1;
    f.lastId = 138;
    // The counts add up to 39 controls, 3 + 3 + 3 + 11 + 19, which fits ids from 100 to the last
    // one, 138.
    const int counts[14] = {0, 0, 0, 3, 0, 3, 3, 11, 0, 0, 0, 0, 0, 19};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 21;
    // Not the last id here, unlike in B301A, so it cannot be derived from lastId.
    f.closeButton = 135;
    return f;
}

DialogFacts FactsB301A() {
    DialogFacts f;
    f.className = "B301A";
    f.templateNumber = 2362;
    f.shortName = "301A";
    f.initSwitch = 1;
    f.lastId = 105;
    const int counts[14] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 8;
    f.closeButton = 105;
    return f;
}

// The state panels: group boxes, fixed texts and the OK button.
DialogFacts FactsPanel(const char* className, int templateNumber, const char* shortName, int lastId,
                       int groups, int texts) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = shortName;
    f.initSwitch = 0;
    f.lastId = lastId;
    // Three counts are filled in; the rest keep the values a new DialogFacts starts with.
    f.counts[5] = groups;
    f.counts[6] = texts;
    f.counts[7] = 1;
    f.lastCallback = 1;
    return f;
}

} // namespace

std::vector<views::DialogFacts> WindowFacts() {
    // The panels' numbers can be checked by adding: B301B has 1 group box, 10 texts and 1 button,
    // 12 controls, so its ids run from 100 to 111.
    std::vector<views::DialogFacts> facts = {FactsB301(),
                                             FactsB301A(),
                                             FactsPanel("B301B", 2364, "301B", 111, 1, 10),
                                             FactsPanel("B301C", 2366, "301C", 112, 1, 11),
                                             FactsPanel("B301D", 2368, "301D", 145, 6, 39),
                                             FactsB310()};
    return facts;
}
