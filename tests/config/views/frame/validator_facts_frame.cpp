// The facts the frame dialogs' templates fix.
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

// Writes down by hand, for each frame dialog, the numbers and field labels its template is
// expected to have, one DialogFacts per dialog. The five plain dialogs come from one function with
// a time-stamp flag, the others from a function each, and FrameFacts gathers them in one list. The
// functions share no state, so their order of calls matters only for the order of that list.
DialogFacts FactsB304() {
    DialogFacts f;
    f.className = "B304";
    f.templateNumber = 2500;
    f.shortName = "304";
    f.initSwitch = 1;
    f.lastId = 146;
    // The position of a count is its meaning, so all fourteen stay in place, zeros included. In
    // this file they add up to lastId less 100, a handy check after an edit: 6+8+3+15+7+1+2+4 = 46
    // for 146.
    const int counts[14] = {6, 8, 0, 0, 0, 3, 15, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 24;
    f.closeButton = 145;
    // Pairs a field with the number of the fixed text that labels it. Numbers may be skipped, as
    // 5, 6 and 11 are here.
    f.labels = {{"idnomuser", 2}, {"Frame_Comment", 3}, {"idtype", 4}, {"libadrdeb", 7},
                {"libadrfin", 8}, {"Spec_Att", 9},      {"seuil_evt", 10}, {"pmin", 12},
                {"psec", 13},     {"pms", 14}};
    return f;
}

// B304D and B304G: the frame dialog without remote, event and threshold
// controls; B304E, B304F and B304H add the time-stamp mark to it.
DialogFacts FactsPlainFrame(const char* className, int templateNumber, bool timeStamp) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    // Steps over the leading B, so B304D gives 304D; the name must not be empty.
    f.shortName = className + 1;
    f.initSwitch = 1;
    // The mark adds one control, so the flag raises the last id, the first count, the last
    // callback and the close button by one each. These four must change together.
    f.lastId = timeStamp ? 141 : 140;
    const int counts[14] = {timeStamp ? 5 : 4, 6, 0, 0, 0, 3, 13, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = timeStamp ? 22 : 21;
    f.closeButton = timeStamp ? 140 : 139;
    // The same for both layouts, since the mark moves no label number.
    f.labels = {{"idnomuser", 2}, {"Frame_Comment", 3}, {"idtype", 4}, {"libadrdeb", 7},
                {"libadrfin", 8}, {"pmin", 10},         {"psec", 11},  {"pms", 12}};
    return f;
}

DialogFacts FactsB304A() {
    DialogFacts f;
    f.className = "B304A";
    f.templateNumber = 2502;
    f.shortName = "304A";
    f.initSwitch = 1;
    f.lastId = 145;
    // Sixteen in the seventh place, the highest of the frame dialogs, where the local zone adds
    // its own pair of address fields.
    const int counts[14] = {4, 8, 0, 0, 0, 3, 16, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    // The last button: the time checks start at 13 and NewElement follows eight numbers later.
    f.lastCallback = 21;
    f.closeButton = 144;
    f.labels = {{"idnomuser", 2},      {"Frame_Comment", 3}, {"idtype", 4},
                {"libadrdeb_loc", 7},  {"libadrfin_loc", 8}, {"libadrdeb", 10},
                {"libadrfin", 11},     {"pmin", 13},         {"psec", 14},
                {"pms", 15}};
    return f;
}

DialogFacts FactsB304B() {
    DialogFacts f;
    f.className = "B304B";
    f.templateNumber = 2504;
    f.shortName = "304B";
    f.initSwitch = 1;
    f.lastId = 143;
    const int counts[14] = {5, 7, 0, 0, 0, 3, 14, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    // One more than B304A, because this dialog's time checks start at 14.
    f.lastCallback = 22;
    f.closeButton = 142;
    f.labels = {{"idnomuser", 2}, {"Frame_Comment", 3}, {"idtype", 4}, {"adr_abonne", 6},
                {"libadrdeb", 8}, {"libadrfin", 9},     {"pmin", 11},  {"psec", 12},
                {"pms", 13}};
    return f;
}

DialogFacts FactsB304C() {
    DialogFacts f;
    f.className = "B304C";
    f.templateNumber = 2506;
    f.shortName = "304C";
    f.initSwitch = 1;
    f.lastId = 144;
    // The last count is 5 here and 4 in the other frame dialogs; the sum is 44, for the last id
    // 144.
    const int counts[14] = {6, 7, 0, 0, 0, 3, 13, 7, 1, 2, 0, 0, 0, 5};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 22;
    f.closeButton = 143;
    // perte_info takes the last fixed text before it, libadrfin's label.
    f.labels = {{"idnomuser", 2}, {"Frame_Comment", 3}, {"idtype", 4}, {"libadrdeb", 7},
                {"libadrfin", 8}, {"perte_info", 8},    {"pmin", 10},  {"psec", 11},
                {"pms", 12}};
    return f;
}

} // namespace

std::vector<views::DialogFacts> FrameFacts() {
    // A dialog's facts reach the caller only through this list. The flag must be true for the
    // dialogs that have the time-stamp mark, B304E, B304F and B304H.
    std::vector<views::DialogFacts> facts = {FactsB304(),
                                             FactsPlainFrame("B304D", 2508, false),
                                             FactsPlainFrame("B304E", 2510, true),
                                             FactsPlainFrame("B304F", 2512, true),
                                             FactsPlainFrame("B304G", 2514, false),
                                             FactsPlainFrame("B304H", 2516, true),
                                             FactsB304A(),
                                             FactsB304B(),
                                             FactsB304C()};
    return facts;
}
