// The facts the address-zone dialogs' templates fix.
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

// Spells out the expected facts of the zone dialogs. B305 is written out by itself, while the
// helper ZoneFacts() builds the rows of the other twelve from a table of arguments. The function
// ZoneFacts() without arguments, at the end, joins both into the list that the validator tests
// search by class name. Both share a name and are told apart by their arguments.
DialogFacts FactsB305() {
    DialogFacts f;
    f.className = "B305";
    f.templateNumber = 2518;
    f.shortName = "305";
    f.initSwitch = 0;
    f.lastId = 122;
    // Leaving out the radio group, the counts add up to 20 controls. The ids from 100 to 122 are
    // 23, and the three left over go to the buttons of that group, which counts does not number.
    const int counts[14] = {0, 6, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 1};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 8;
    f.closeButton = 122;
    // Six labels for the six edits in counts; the last four edits share label 7.
    f.labels = {{"nbinfo", 2}, {"adrdeb", 6}, {"canal", 7},
                {"rack", 7},   {"carte", 7},  {"rang", 7}};
    return f;
}

// Zone dialogs: the data-block dialog, the local start, the station zone, the
// address coding, and the dialogs of the zone forms with fields of their own.
DialogFacts ZoneFacts(const char* className, int templateNumber, int initSwitch, int lastId,
                      const int (&counts)[14], int lastCallback,
                      std::vector<std::pair<std::string, int>> labels,
                      std::vector<int> blankTexts = {}) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    // Skips the first letter, so "B305A" gives "305A". The class name must therefore not be empty.
    f.shortName = className + 1;
    f.initSwitch = initSwitch;
    f.lastId = lastId;
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = lastCallback;
    // Holds for dialogs whose close button has the highest id; one built otherwise needs its facts
    // written out, as B301 has with button 135 and last id 138.
    f.closeButton = lastId;
    f.labels = std::move(labels);
    f.blankTexts = std::move(blankTexts);
    return f;
}

std::vector<DialogFacts> FactsZoneFormDialogs() {
    // One array for each set of counts, named after the dialog it serves. The second number, the
    // edits, equals the number of labels in the dialog's row below: four for B305A, one for B305B.
    const int a[14] = {0, 4, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
    const int b[14] = {0, 1, 0, 1, 0, 1, 4, 2, 0, 0, 0, 0, 0, 0};
    const int c[14] = {5, 6, 0, 0, 0, 1, 10, 2, 0, 0, 0, 0, 0, 1};
    // Two radio groups here. Without them the counts add up to 19, while the ids from 100 to 124
    // are 25, which leaves six for the radio buttons.
    const int f[14] = {1, 2, 0, 1, 0, 2, 10, 2, 2, 0, 0, 0, 0, 1};
    // The data-number dialogs, B305E, B305H, B305I (as B305M), B305J.
    const int data[14] = {0, 3, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 2};
    const int e[14] = {0, 2, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 1};
    const int h[14] = {0, 3, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
    // Shared by B305I and B305M although their last ids are 125 and 126: counts holds the radio
    // groups and not their buttons, so equal counts do not mean equal ids.
    const int i[14] = {0, 4, 0, 1, 0, 1, 12, 2, 2, 0, 0, 0, 0, 1};
    const int j[14] = {0, 5, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
    // The fourth argument is both the last id and the close button. B305B and B305C pass 1 for
    // initSwitch and leave out the blank texts, which then stay an empty list.
    return {ZoneFacts("B305A", 2520, 0, 121, a, 9,
                      {{"fantome", 1}, {"db", 2}, {"nbinfo", 3}, {"adrdeb", 7}}, {110}),
            ZoneFacts("B305B", 2522, 1, 108, b, 5, {{"adrdeb_loc", 2}}),
            ZoneFacts("B305C", 2524, 1, 124, c, 10,
                      {{"rep_station", 0},
                       {"nbinfo", 3},
                       {"rep_autom", 5},
                       {"per_min", 7},
                       {"per_sec", 8},
                       {"per_ms", 9}}),
            ZoneFacts("B305F", 2530, 0, 124, f, 7, {{"nbinfo", 2}, {"adrdeb", 6}}, {107}),
            ZoneFacts("B305D", 2526, 0, 120, data, 8,
                      {{"datanumber", 1}, {"nbinfo", 2}, {"adrdeb", 6}}, {109}),
            ZoneFacts("B305G", 2532, 0, 120, data, 8,
                      {{"datanumber", 1}, {"nbinfo", 2}, {"adrdeb", 6}}, {109}),
            ZoneFacts("B305L", 2542, 0, 120, data, 8,
                      {{"datanumber", 1}, {"nbinfo", 2}, {"adrdeb", 6}}, {109}),
            ZoneFacts("B305E", 2528, 0, 118, e, 7, {{"nbinfo", 2}, {"adrdeb", 6}}, {107}),
            ZoneFacts("B305H", 2534, 0, 120, h, 8,
                      {{"mnemonic", 2}, {"nbinfo", 3}, {"adrdeb", 7}}, {109}),
            ZoneFacts("B305I", 2536, 0, 125, i, 9,
                      {{"ucPointType", 2}, {"ucPointOffset", 3}, {"nbinfo", 5}, {"adrdeb", 9}},
                      {114}),
            ZoneFacts("B305J", 2538, 0, 122, j, 10,
                      {{"usChannelNumber", 2},
                       {"usNumberOfChannel", 2},
                       {"usDepth", 2},
                       {"nbinfo", 3},
                       {"adrdeb", 7}},
                      {111}),
            ZoneFacts("B305M", 2544, 0, 126, i, 10,
                      {{"ucSlotNumber", 3}, {"ucBlockNumber", 4}, {"nbinfo", 5}, {"adrdeb", 9}},
                      {115})};
}

// The facts of every declared dialog, by class name.

} // namespace

std::vector<views::DialogFacts> ZoneFacts() {
    std::vector<views::DialogFacts> facts = {FactsB305()};
    // The order of the rows does not matter, since they are found by class name, but a class must
    // not appear twice.
    for (const views::DialogFacts& f : FactsZoneFormDialogs())
        facts.push_back(f);
    return facts;
}
