// The facts the network dialogs' templates fix.
#include "tests/config/views/validator_facts.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "config/views/zone/adrdialogs.h"
#include "config/views/dialogs.h"
#include "config/views/equipment/eqtdialogs.h"
#include "config/views/network/resdialogs.h"
#include "config/views/frame/tramedialogs.h"

namespace {

using namespace views;

// Writes down, for each network dialog, the numbers and field labels its template is expected to
// have. Some functions fill a DialogFacts field by field, while the others hand their values to
// NetFacts, which sets what these dialogs have in common. NetworkFacts calls them all and returns
// one list, with the link and folder dialogs at the end. NetFacts is used above its definition, so
// its declaration has to come from the included header.
DialogFacts FactsB302() {
    DialogFacts f;
    f.className = "B302";
    f.templateNumber = 2400;
    f.shortName = "302";
    f.initSwitch = 1;
    f.lastId = 145;
    // Fourteen counts in a fixed order; a zero holds its place and can't be left out. The copy
    // below takes exactly fourteen.
    const int counts[14] = {2, 5, 0, 0, 0, 4, 12, 7, 4, 6, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 20;
    // In all the network dialogs the close button's id is one below the last id, here 144 and 145,
    // so the two move together when a control is added.
    f.closeButton = 144;
    f.labels = {{"Network_Comment", 1}, {"Spec_Att", 7}, {"tomin", 9}, {"tosec", 10}, {"toms", 11}};
    return f;
}

DialogFacts FactsB302C() {
    DialogFacts f;
    f.className = "B302C";
    f.templateNumber = 2406;
    f.shortName = "302C";
    f.initSwitch = 1;
    f.lastId = 129;
    const int counts[14] = {1, 6, 0, 0, 0, 3, 9, 7, 0, 2, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 128;
    // Each name goes with the number of the fixed text that labels the field. Number 5 is skipped,
    // as no listed field takes that text.
    f.labels = {{"Network_Comment", 1}, {"adr_pc", 2}, {"nbcarte", 3}, {"adr_io", 4},
                {"tomin", 6},           {"tosec", 7},  {"toms", 8}};
    return f;
}

DialogFacts FactsB302E() {
    DialogFacts f;
    f.className = "B302E";
    f.templateNumber = 2410;
    f.shortName = "302E";
    f.initSwitch = 1;
    f.lastId = 122;
    // The zeros in the middle keep the later counts in their places; the 3 after the 7 and 0 is
    // the tenth entry.
    const int counts[14] = {1, 2, 0, 0, 0, 3, 5, 7, 0, 3, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 13;
    f.closeButton = 121;
    f.labels = {{"Network_Comment", 1}, {"adr_pc_res", 2}, {"idfenmem", 3}, {"idint", 4}};
    return f;
}

DialogFacts FactsB302H() {
    DialogFacts f;
    f.className = "B302H";
    f.templateNumber = 2416;
    f.shortName = "302H";
    f.initSwitch = 1;
    f.lastId = 118;
    // The smallest of the network dialogs: the counts add up to 19, and it also has the lowest
    // last callback, 11.
    const int counts[14] = {1, 2, 0, 0, 0, 2, 4, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 11;
    f.closeButton = 117;
    // The only network dialog listed here without the three time-out fields tomin, tosec and toms,
    // apart from B302E.
    f.labels = {{"Network_Comment", 1}, {"iHSMonitoringDelay", 2}};
    return f;
}

DialogFacts FactsB302I() {
    DialogFacts f;
    f.className = "B302I";
    f.templateNumber = 2418;
    f.shortName = "302I";
    f.initSwitch = 1;
    f.lastId = 128;
    const int counts[14] = {2, 5, 0, 0, 0, 4, 8, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 127;
    // The time-out fields take three consecutive numbers, 5 to 7, after a gap at 3 and 4.
    f.labels = {{"Network_Comment", 1}, {"LastInDataBase", 2}, {"tomin", 5},
                {"tosec", 6},           {"toms", 7}};
    return f;
}

// The turnaround time before the time-out, two hidden board texts.
DialogFacts FactsB302A() {
    // The integers are easy to mix up: after the template number comes the last id (136), then the
    // counts, the last callback (19) and the close button (135). The compiler can't notice a swap,
    // since all of them are plain int.
    return NetFacts("B302A", 2402, 136, {1, 9, 0, 0, 0, 3, 13, 7, 0, 2, 0, 0, 0, 2}, 19, 135,
                    {{"Network_Comment", 1},
                     {"idport", 2},
                     {"depmin", 4},
                     {"depsec", 5},
                     {"depms", 6},
                     {"adrpram", 7},
                     {"port_io", 8},
                     {"tomin", 10},
                     {"tosec", 11},
                     {"toms", 12}});
}

// The station fields: baud rate, address, six groups, last subscriber, speaking time.
DialogFacts FactsB302D() {
    // The first count is 7, against 1 to 3 in the other network dialogs, which fits the six groups
    // on top of the usual one.
    return NetFacts("B302D", 2408, 138, {7, 7, 0, 0, 0, 3, 11, 7, 0, 2, 0, 0, 0, 2}, 15, 137,
                    {{"Network_Comment", 1},
                     {"idvitesse", 2},
                     {"adr_pc_res", 3},
                     {"der_abonne", 5},
                     {"tps_parole_pc", 6},
                     {"tomin", 8},
                     {"tosec", 9},
                     {"toms", 10}});
}

// Two boards: address, segment and port of each, global length, board count.
DialogFacts FactsB302F() {
    // Both boards' fields share a text: adr_cart1 and adr_cart2 both take 4, the segments 5 and
    // the ports 7. A label number may therefore repeat, while a field name appears once.
    return NetFacts("B302F", 2412, 141, {1, 12, 0, 0, 0, 3, 16, 7, 0, 1, 0, 0, 0, 2}, 14, 140,
                    {{"Network_Comment", 1},
                     {"adr_cart1", 4},
                     {"adr_cart2", 4},
                     {"adr_seg1", 5},
                     {"adr_seg2", 5},
                     {"adr_port1", 7},
                     {"adr_port2", 7},
                     {"long_glob", 9},
                     {"nbcarte", 11},
                     {"tomin", 13},
                     {"tosec", 14},
                     {"toms", 15}});
}

// The protocol number in the identity group, the built-in line, the serial block.
DialogFacts FactsB302J() {
    // Has the same 4 and 6 in the ninth and tenth counts as B302 and B302K, the other dialogs with
    // the serial block, and the same last callback, 20.
    return NetFacts("B302J", 2420, 148, {3, 6, 0, 0, 0, 4, 13, 7, 4, 6, 0, 0, 0, 2}, 20, 147,
                    {{"Network_Comment", 1},
                     {"noprotoc", 2},
                     {"idport", 3},
                     {"idvitesse", 4},
                     {"idbitdon", 5},
                     {"idbitstop", 6},
                     {"idparite", 7},
                     {"Spec_Att", 8},
                     {"tomin", 10},
                     {"tosec", 11},
                     {"toms", 12}});
}

// The two address words, the serial block without the specific attributes.
DialogFacts FactsB302K() {
    // Differs from B302J by one in the first count, and so in the last id (147 for 148) and the
    // close button (146 for 147).
    return NetFacts("B302K", 2422, 147, {2, 6, 0, 0, 0, 4, 13, 7, 4, 6, 0, 0, 0, 2}, 20, 146,
                    {{"Network_Comment", 1},
                     {"idport", 2},
                     {"ute_adr_pc", 3},
                     {"ute_nb_adr", 4},
                     {"idvitesse", 5},
                     {"idbitdon", 6},
                     {"idbitstop", 7},
                     {"idparite", 8},
                     {"tomin", 10},
                     {"tosec", 11},
                     {"toms", 12}});
}

// The link and folder dialogs, from their control lists.
std::vector<DialogFacts> FactsLinkDialogs() {
    // One list of counts per dialog, each named after the dialog's last letter where it has one.
    // The lists g and m are equal, as are n and p, but each dialog keeps its own so that one can
    // change without the other.
    const std::vector<int> g = {1, 6, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    // Three more than g in the second count, and a last id three higher: 130 against 127.
    const std::vector<int> l = {1, 9, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> m = {1, 6, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> n = {1, 5, 0, 0, 0, 3, 7, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> o = {2, 10, 0, 0, 0, 3, 9, 7, 1, 1, 0, 0, 0, 2};
    const std::vector<int> p = {1, 5, 0, 0, 0, 3, 7, 7, 0, 1, 0, 0, 0, 2};
    // The four tcpip fields of an address share text 2, and sPassword shares text 3 with
    // reconnect_period, so there are fewer distinct numbers than fields. Dialogs with equal counts
    // can still differ in their last callback: 14 for B302G, 16 for B302M.
    return {
        NetFacts("B302G", 2414, 127, g, 14, 126,
                    {{"Network_Comment", 1}, {"DcfPath", 2}, {"DcfProject", 3}, {"tomin", 5},
                     {"tosec", 6}, {"toms", 7}}),
        NetFacts("B302L", 2424, 130, l, 19, 129,
                    {{"Network_Comment", 1}, {"tcpip_1", 2}, {"tcpip_2", 2}, {"tcpip_3", 2},
                     {"tcpip_4", 2}, {"reconnect_period", 3}, {"tomin", 5}, {"tosec", 6},
                     {"toms", 7}}),
        NetFacts("B302M", 2426, 127, m, 16, 126,
                    {{"Network_Comment", 1}, {"tcpip_port_number", 2}, {"tcpip_silence", 3},
                     {"tomin", 5}, {"tosec", 6}, {"toms", 7}}),
        NetFacts("B302N", 2428, 125, n, 14, 124,
                    {{"Network_Comment", 1}, {"ConfigPath", 2}, {"tomin", 4}, {"tosec", 5},
                     {"toms", 6}}),
        NetFacts("B3020", 2430, 135, o, 20, 134,
                    {{"Network_Comment", 1}, {"tcpip_1", 2}, {"tcpip_2", 2}, {"tcpip_3", 2},
                     {"tcpip_4", 2}, {"reconnect_period", 3}, {"sPassword", 3}, {"tomin", 6},
                     {"tosec", 7}, {"toms", 8}}),
        NetFacts("B302P", 2432, 125, p, 15, 124,
                    {{"Network_Comment", 1}, {"tcpip_port_number", 2}, {"tomin", 4}, {"tosec", 5},
                     {"toms", 6}}),
    };
}

} // namespace

// A network dialog's facts: every network dialog has the enable pass, one
// default button and Escape on its close button.
views::DialogFacts NetFacts(const char* className, int templateNumber, int lastId,
                            const std::vector<int>& counts, int lastCallback, int closeButton,
                            std::vector<std::pair<std::string, int>> labels) {
    // Callers give only what varies; the short name and the enable pass are filled in here for all
    // of them.
    views::DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    // Drops the first letter, so B302A becomes 302A. The name must have at least one character.
    f.shortName = className + 1;
    f.initSwitch = 1;
    f.lastId = lastId;
    // Copies as many counts as the list holds, with no check against the array's size. Callers
    // must pass exactly fourteen: more would write past the array, and fewer would leave its last
    // entries unset by this function.
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    f.closeButton = closeButton;
    // The labels arrive by value, so they can be moved into the result instead of being copied a
    // second time.
    f.labels = std::move(labels);
    return f;
}

views::DialogFacts FactsB302B() {
    // Found without its views prefix because the using-directive inside the unnamed namespace also
    // reaches this enclosing scope. The function itself stands outside that namespace, so other
    // sources can call it.
    DialogFacts f;
    f.className = "B302B";
    f.templateNumber = 2404;
    f.shortName = "302B";
    f.initSwitch = 1;
    f.lastId = 122;
    const int counts[14] = {1, 4, 0, 0, 0, 2, 6, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 14;
    f.closeButton = 121;
    f.labels = {{"Network_Comment", 1}, {"tomin", 3}, {"tosec", 4}, {"toms", 5}};
    return f;
}

std::vector<views::DialogFacts> NetworkFacts() {
    // Eleven dialogs are listed here and six more follow from FactsLinkDialogs, seventeen in all.
    // A new dialog has to be added to one of the two lists to be returned.
    std::vector<views::DialogFacts> facts = {FactsB302(),
                                             FactsB302B(),
                                             FactsB302C(),
                                             FactsB302E(),
                                             FactsB302H(),
                                             FactsB302I(),
                                             FactsB302A(),
                                             FactsB302D(),
                                             FactsB302F(),
                                             FactsB302J(),
                                             FactsB302K()};
    // The loop keeps the returned temporary list alive until it ends, so the reference stays valid
    // while each entry is copied.
    for (const views::DialogFacts& f : FactsLinkDialogs())
        facts.push_back(f);
    return facts;
}
