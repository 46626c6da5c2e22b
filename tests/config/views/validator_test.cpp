// The facts each dialog's template fixes, typed from the templates' tables
// apart from the declarations, and the validator's refusals on test
// declarations.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "config/views/adr/adrdialogs.h"
#include "config/views/dialogs.h"
#include "config/views/eqt/eqtdialogs.h"
#include "config/views/res/resdialogs.h"
#include "config/views/trame/tramedialogs.h"
#include "config/views/validator.h"
#include "tests/case_names.h"

namespace {

using namespace views;

std::string Joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems)
        out += p + "\n";
    return out;
}

// Builder counts: check box, edit, -, list, -, group box, fixed text, push
// button, radio group, combo, -, -, -, bound text.
DialogFacts FactsB302() {
    DialogFacts f;
    f.className = "B302";
    f.templateNumber = 2400;
    f.shortName = "302";
    f.initSwitch = 1;
    f.lastId = 145;
    const int counts[14] = {2, 5, 0, 0, 0, 4, 12, 7, 4, 6, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 20;
    f.closeButton = 144;
    f.labels = {{"Network_Comment", 1}, {"Spec_Att", 7}, {"tomin", 9}, {"tosec", 10}, {"toms", 11}};
    return f;
}

DialogFacts FactsB302B() {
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
    const int counts[14] = {1, 2, 0, 0, 0, 2, 4, 7, 0, 1, 0, 0, 0, 2};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 11;
    f.closeButton = 117;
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
    f.labels = {{"Network_Comment", 1}, {"LastInDataBase", 2}, {"tomin", 5},
                {"tosec", 6},           {"toms", 7}};
    return f;
}

// A network dialog's facts: every network dialog has the enable pass, one
// default button and Escape on its close button.
DialogFacts NetFacts(const char* className, int templateNumber, int lastId,
                     const std::vector<int>& counts, int lastCallback, int closeButton,
                     std::vector<std::pair<std::string, int>> labels) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = className + 1;
    f.initSwitch = 1;
    f.lastId = lastId;
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    f.closeButton = closeButton;
    f.labels = std::move(labels);
    return f;
}

// The turnaround time before the time-out, two hidden board texts.
DialogFacts FactsB302A() {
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
    const std::vector<int> g = {1, 6, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> l = {1, 9, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> m = {1, 6, 0, 0, 0, 3, 8, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> n = {1, 5, 0, 0, 0, 3, 7, 7, 0, 1, 0, 0, 0, 2};
    const std::vector<int> o = {2, 10, 0, 0, 0, 3, 9, 7, 1, 1, 0, 0, 0, 2};
    const std::vector<int> p = {1, 5, 0, 0, 0, 3, 7, 7, 0, 1, 0, 0, 0, 2};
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

// The IP equipment dialogs: B303U and B303X to B303AC, each with its head,
// connexion group, mode group and button row.
std::vector<DialogFacts> FactsIpEqtDialogs() {
    using Labels = std::vector<std::pair<std::string, int>>;
    const Labels todr = {{"Eqt_Comment", 2}, {"todrmin", 5}, {"todrsec", 6}, {"todrms", 7}};
    auto with = [&todr](Labels more) {
        Labels all = todr;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    return {
        NetFacts("B303U", 3442, 145, {1, 15, 0, 0, 0, 4, 14, 7, 0, 2, 0, 0, 0, 3}, 27, 144,
                 with({{"tcpip_1", 8},
                       {"tcpip_2", 8},
                       {"tcpip_3", 8},
                       {"adresse", 8},
                       {"wCnx2_TCP1", 9},
                       {"wCnx2_TCP2", 9},
                       {"wCnx2_TCP3", 9},
                       {"wCnx2_TCP4", 9},
                       {"tomin", 11},
                       {"tosec", 12},
                       {"toms", 13}})),
        NetFacts("B303X", 3448, 144, {1, 14, 0, 0, 0, 4, 14, 7, 0, 2, 0, 0, 0, 3}, 26, 143,
                 with({{"routage1", 8},
                       {"routage2", 8},
                       {"routage3", 8},
                       {"routage4", 8},
                       {"adresse", 8},
                       {"routage5", 8},
                       {"noport", 9},
                       {"tomin", 11},
                       {"tosec", 12},
                       {"toms", 13}})),
        NetFacts("B303Y", 3450, 151, {1, 16, 0, 0, 0, 4, 19, 7, 0, 2, 0, 0, 0, 3}, 28, 150,
                 with({{"tcpip_1", 8},
                       {"tcpip_2", 8},
                       {"tcpip_3", 8},
                       {"tcpip_4", 8},
                       {"noslot", 10},
                       {"norack", 11},
                       {"adresse", 12},
                       {"noport", 13},
                       {"tomin", 15},
                       {"tosec", 16},
                       {"toms", 17},
                       {"wReconnectPeriod", 18}})),
        NetFacts("B303Z", 3452, 142, {2, 12, 0, 0, 0, 4, 13, 7, 0, 2, 0, 0, 0, 3}, 25, 141,
                 with({{"tcpip_1", 8},
                       {"tcpip_2", 8},
                       {"tcpip_3", 8},
                       {"tcpip_4", 8},
                       {"adresse", 8},
                       {"tomin", 10},
                       {"tosec", 11},
                       {"toms", 12}})),
        NetFacts("B303AA", 3454, 147, {2, 14, 0, 0, 0, 4, 16, 7, 0, 2, 0, 0, 0, 3}, 26, 146,
                 with({{"tcpip_1", 8},
                       {"tcpip_2", 8},
                       {"tcpip_3", 8},
                       {"tcpip_4", 8},
                       {"noport", 9},
                       {"adresse", 10},
                       {"tomin", 12},
                       {"tosec", 13},
                       {"toms", 14},
                       {"wReconnectPeriod", 15}})),
        NetFacts("B303AB", 3456, 143, {1, 11, 0, 0, 0, 4, 15, 7, 0, 2, 0, 0, 0, 4}, 23, 142,
                 with({{"adresse", 7},
                       {"voie", 8},
                       {"UnitAddr", 9},
                       {"SubAddress", 10},
                       {"tomin", 12},
                       {"tosec", 13},
                       {"toms", 14}})),
        NetFacts("B303AC", 3458, 152, {1, 17, 0, 0, 0, 4, 19, 7, 0, 2, 0, 0, 0, 3}, 29, 151,
                 with({{"tcpip_1", 8},
                       {"tcpip_2", 8},
                       {"tcpip_3", 8},
                       {"tcpip_4", 8},
                       {"noport", 9},
                       {"routage1", 10},
                       {"routage3", 11},
                       {"routage2", 12},
                       {"adresse", 13},
                       {"tomin", 15},
                       {"tosec", 16},
                       {"toms", 17},
                       {"wReconnectPeriod", 18}})),
    };
}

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
    const int counts[14] = {0, 0, 0, 3, 0, 3, 3, 11, 0, 0, 0, 0, 0, 19};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 21;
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
    f.counts[5] = groups;
    f.counts[6] = texts;
    f.counts[7] = 1;
    f.lastCallback = 1;
    return f;
}

DialogFacts FactsB303() {
    DialogFacts f;
    f.className = "B303";
    f.templateNumber = 3400;
    f.shortName = "303";
    f.initSwitch = 1;
    f.lastId = 150;
    const int counts[14] = {3, 15, 0, 0, 0, 4, 17, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 28;
    f.closeButton = 149;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},  {"todrsec", 6},     {"todrms", 7},
                {"Spec_Att", 8},    {"adresse", 9},  {"tcpip_1", 9},     {"tcpip_2", 9},
                {"tcpip_3", 10},    {"tcpip_4", 10}, {"adr_eqt_com", 11}, {"adrbridge", 12},
                {"tomin", 14},      {"tosec", 15},   {"toms", 16}};
    return f;
}

// B303D and B303M: the head, the address, the time-out and one option.
DialogFacts FactsOneOption(const char* className, int templateNumber, const char* shortName) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = shortName;
    f.initSwitch = 1;
    f.lastId = 139;
    const int counts[14] = {3, 8, 0, 0, 0, 4, 13, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 21;
    f.closeButton = 138;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5}, {"todrsec", 6}, {"todrms", 7},
                {"adresse", 8},     {"tomin", 10},  {"tosec", 11},  {"toms", 12}};
    return f;
}

// B303H: the four address bytes and the port share ft8, the caption is the
// fourth bound text, then the gateway's address (ft9) and network (ft10).
DialogFacts FactsB303H() {
    DialogFacts f;
    f.className = "B303H";
    f.templateNumber = 3416;
    f.shortName = "303H";
    f.initSwitch = 1;
    f.lastId = 148;
    const int counts[14] = {3, 14, 0, 0, 0, 4, 15, 7, 0, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 28;
    f.closeButton = 147;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},   {"todrsec", 6},  {"todrms", 7},
                {"adresse", 8},     {"tcpip_2", 8},   {"tcpip_3", 8},  {"tcpip_4", 8},
                {"noport", 8},      {"adrbridge", 9}, {"netbridge", 10}, {"tomin", 12},
                {"tosec", 13},      {"toms", 14}};
    return f;
}

// B303C: the head, ten protocol fields, the time-out.
DialogFacts FactsB303C() {
    DialogFacts f;
    f.className = "B303C";
    f.templateNumber = 3406;
    f.shortName = "303C";
    f.initSwitch = 1;
    f.lastId = 156;
    const int counts[14] = {2, 17, 0, 0, 0, 4, 22, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 30;
    f.closeButton = 155;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},  {"todrsec", 6},  {"todrms", 7},
                {"nocarte", 8},     {"noligne", 9},  {"driver", 10},  {"reseau", 11},
                {"nocanal", 12},    {"station", 13}, {"porte", 14},   {"adresse", 15},
                {"module", 16},     {"voie", 17},    {"tomin", 19},   {"tosec", 20},
                {"toms", 21}};
    return f;
}

// B303G: the head, the network, equipment and unit addresses, the time-out.
DialogFacts FactsB303G() {
    DialogFacts f;
    f.className = "B303G";
    f.templateNumber = 3414;
    f.shortName = "303G";
    f.initSwitch = 1;
    f.lastId = 142;
    const int counts[14] = {2, 10, 0, 0, 0, 4, 15, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 23;
    f.closeButton = 141;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},   {"todrsec", 6},  {"todrms", 7},
                {"NetworkAddr", 8}, {"adresse", 9},   {"UnitAddr", 10}, {"tomin", 12},
                {"tosec", 13},      {"toms", 14}};
    return f;
}

// B303J: port and address, the four tables with the three-button radio
// group, and the watchdog before the time-out in the mode group.
DialogFacts FactsB303J() {
    DialogFacts f;
    f.className = "B303J";
    f.templateNumber = 3420;
    f.shortName = "303J";
    f.initSwitch = 1;
    f.lastId = 156;
    const int counts[14] = {2, 14, 0, 0, 0, 5, 21, 7, 1, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 27;
    f.closeButton = 155;
    f.labels = {{"Eqt_Comment", 2},      {"todrmin", 5},       {"todrsec", 6},
                {"todrms", 7},           {"noport", 8},        {"adresse", 9},
                {"CoilStatus", 10},      {"InputStatus", 11},  {"HoldingRegister", 12},
                {"InputRegister", 13},   {"TCPWatchDog", 16},  {"tomin", 18},
                {"tosec", 19},           {"toms", 20}};
    return f;
}

// The IP, five-part address and time-stamped equipment dialogs. Counts:
// check box, edit, -, list, -, group box, fixed text, push button, radio
// group, combo, -, -, -, bound text.
DialogFacts FactsEqt(const char* className, int templateNumber, const char* shortName,
                     int lastId, std::initializer_list<int> counts, int lastCallback,
                     std::vector<std::pair<std::string, int>> labels) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = shortName;
    f.initSwitch = 1;
    f.lastId = lastId;
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    // The close button is the sixth of the seven that end the dialog.
    f.closeButton = lastId - 1;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5}, {"todrsec", 6}, {"todrms", 7}};
    f.labels.insert(f.labels.end(), labels.begin(), labels.end());
    return f;
}

std::vector<DialogFacts> FactsIpAndTimeStampDialogs() {
    return {
        FactsEqt("B303N", 3428, "303N", 145, {2, 13, 0, 0, 0, 4, 15, 7, 0, 2, 0, 0, 0, 3}, 26,
                 {{"adresse", 8}, {"tcpip_2", 8}, {"tcpip_3", 8}, {"tcpip_4", 8}, {"noport", 9},
                  {"wReconnectPeriod", 10}, {"tomin", 12}, {"tosec", 13}, {"toms", 14}}),
        FactsEqt("B303P", 3432, "303P", 146, {2, 12, 0, 0, 0, 4, 17, 7, 0, 2, 0, 0, 0, 3}, 20,
                 {{"ute_network", 8}, {"ute_module", 9}, {"ute_station", 10},
                  {"ute_channel", 11}, {"ute_gate", 12}, {"tomin", 14}, {"tosec", 15},
                  {"toms", 16}}),
        FactsEqt("B303Q", 3434, "303Q", 154, {4, 16, 0, 0, 0, 5, 18, 7, 0, 2, 0, 0, 0, 3}, 30,
                 {{"AdresseErreur", 8}, {"deltaTS", 9}, {"adresse", 10}, {"tcpip_2", 10},
                  {"tcpip_3", 10}, {"tcpip_4", 10}, {"noport", 11}, {"ipsaia_cpu", 12},
                  {"slave_adr", 13}, {"tomin", 15}, {"tosec", 16}, {"toms", 17}}),
        FactsEqt("B303R", 3436, "303R", 147, {4, 11, 0, 0, 0, 5, 16, 7, 0, 2, 0, 0, 0, 3}, 25,
                 {{"AdresseErreur", 8}, {"deltaTS", 9}, {"adresse", 10}, {"ipsaia_cpu", 11},
                  {"tomin", 13}, {"tosec", 14}, {"toms", 15}}),
        FactsEqt("B303V", 3444, "303V", 152, {4, 15, 0, 0, 0, 5, 17, 7, 0, 2, 0, 0, 0, 3}, 29,
                 {{"AdresseErreur", 8}, {"deltaTS", 9}, {"tcpip_1", 10}, {"tcpip_2", 10},
                  {"tcpip_3", 10}, {"adresse", 10}, {"szPassword", 11},
                  {"wReconnectPeriod", 12}, {"tomin", 14}, {"tosec", 15}, {"toms", 16}}),
    };
}

// The redundant-connection dialogs: B303I (the time-stamp group with the
// Modbus addressing box, the address, port and slave address, the redundancy
// button, ecr_n and the options button), the options dialog B311 and the
// redundancy dialog B312 (the main connection, five paths, the retries and
// the priority). B311 and B312 send no enable pass, have no close button and
// no default button: OK is style 0.
std::vector<DialogFacts> FactsRedundancyDialogs() {
    DialogFacts b303i = FactsEqt(
        "B303I", 3418, "303I", 156, {6, 15, 0, 0, 0, 5, 17, 9, 0, 2, 0, 0, 0, 3}, 31,
        {{"AdresseErreur", 8}, {"deltaTS", 9}, {"adresse", 10}, {"tcpip_2", 10}, {"tcpip_3", 10},
         {"tcpip_4", 10}, {"noport", 11}, {"slave_adr", 12}, {"tomin", 14}, {"tosec", 15},
         {"toms", 16}});
    DialogFacts b311;
    b311.className = "B311";
    b311.templateNumber = 3460;
    b311.shortName = "311";
    b311.initSwitch = 0;
    b311.lastId = 115;
    const int counts311[14] = {3, 4, 0, 0, 0, 2, 4, 1, 1, 0, 0, 0, 0, 0};
    std::copy(counts311, counts311 + 14, b311.counts);
    b311.lastCallback = 1;
    b311.labels = {{"wReconnectPeriod", 0},
                   {"wSharingGroup", 1},
                   {"wSharingSiteMinCnx", 2},
                   {"wSharingSiteNumber", 3}};
    b311.defaultButtons = 0;
    DialogFacts b312;
    b312.className = "B312";
    b312.templateNumber = 3464;
    b312.shortName = "312";
    b312.initSwitch = 0;
    b312.lastId = 169;
    const int counts312[14] = {6, 37, 0, 0, 0, 7, 19, 1, 0, 0, 0, 0, 0, 0};
    std::copy(counts312, counts312 + 14, b312.counts);
    b312.lastCallback = 42;
    b312.labels = {{"wM1E1_TCP1", 0}, {"wM1E1_TCP2", 0}, {"wM1E1_TCP3", 0}, {"wM1E1_TCP4", 0},
                   {"wM1E1_PORT", 1}, {"wM1E1_SLV_ADDRESS", 2}};
    int text = 3;
    for (const char* path : {"Med2Eqt1", "Med1Eqt2", "Med2Eqt2", "Cnx4", "Cnx5"}) {
        const std::string p = std::string("w") + path;
        for (const char* byte : {"_TCP1", "_TCP2", "_TCP3", "_TCP4"})
            b312.labels.push_back({p + byte, text});
        b312.labels.push_back({p + "_PORT", text + 1});
        b312.labels.push_back({p + "_SLV_ADDR", text + 2});
        text += 3;
    }
    b312.labels.push_back({"wNbRetry", 18});
    b312.defaultButtons = 0;
    return {b303i, b311, b312};
}

// The equipment dialogs of protocols 279 and 292: the time-stamp group with
// its two error addresses, the connexion group with the redundancy button and
// the row with the options button (nine push buttons).
std::vector<DialogFacts> FactsRedundant3EqtDialogs() {
    return {
        FactsEqt("B303L", 3424, "303L", 151, {3, 14, 0, 0, 0, 5, 16, 9, 0, 2, 0, 0, 0, 3}, 30,
                 {{"DBAdresseErreur", 8}, {"AdresseErreur", 9}, {"adresse", 10},
                  {"tcpip_2", 10}, {"tcpip_3", 10}, {"tcpip_4", 10}, {"noport", 11},
                  {"tomin", 13}, {"tosec", 14}, {"toms", 15}}),
        FactsEqt("B303S", 3438, "303S", 156, {4, 16, 0, 0, 0, 5, 18, 9, 0, 2, 0, 0, 0, 3}, 32,
                 {{"DBAdresseErreur", 8}, {"AdresseErreur", 9}, {"deltaTS", 10},
                  {"adresse", 11}, {"tcpip_2", 11}, {"tcpip_3", 11}, {"tcpip_4", 11},
                  {"norack", 12}, {"noslot", 13}, {"tomin", 15}, {"tosec", 16},
                  {"toms", 17}}),
    };
}

// The options dialog of protocol 292 and the redundancy dialogs of 279 and
// 292: no enable pass, the OK button the last control, no default button
// and no close or cancel button.
DialogFacts RedundancyFacts(const char* className, int templateNumber, int lastId,
                            std::initializer_list<int> counts, int lastCallback,
                            std::vector<std::pair<std::string, int>> labels) {
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = className + 1;
    f.initSwitch = 0;
    f.lastId = lastId;
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    f.closeButton = 0;
    f.defaultButtons = 0;
    f.labels = std::move(labels);
    return f;
}

// The labels of a connection's edits: its four address bytes under `first`,
// then the port and, when given, the slave address each under the next text.
void ConnectionLabels(std::vector<std::pair<std::string, int>>& labels, const std::string& prefix,
                      int first, const char* slave) {
    for (const char* b : {"_TCP1", "_TCP2", "_TCP3", "_TCP4"})
        labels.emplace_back(prefix + b, first);
    labels.emplace_back(prefix + "_PORT", first + 1);
    if (slave != nullptr)
        labels.emplace_back(prefix + slave, first + 2);
}

std::vector<DialogFacts> FactsRedundant3Dialogs() {
    std::vector<std::pair<std::string, int>> a;
    ConnectionLabels(a, "wM1E1", 0, nullptr);
    ConnectionLabels(a, "wMed2Eqt1", 2, nullptr);
    ConnectionLabels(a, "wMed1Eqt2", 5, nullptr);
    ConnectionLabels(a, "wMed2Eqt2", 8, nullptr);
    std::vector<std::pair<std::string, int>> b;
    ConnectionLabels(b, "wM1E1", 0, "_SLV_ADDRESS");
    ConnectionLabels(b, "wMed2Eqt1", 3, "_SLV_ADDR");
    ConnectionLabels(b, "wMed1Eqt2", 6, "_SLV_ADDR");
    ConnectionLabels(b, "wMed2Eqt2", 9, "_SLV_ADDR");
    b.emplace_back("wWatchdogPeriod", 12);
    return {
        RedundancyFacts("B311A", 3462, 103, {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, 1,
                        {{"wReconnectPeriod", 0}}),
        RedundancyFacts("B312A", 3466, 144, {3, 20, 0, 0, 0, 4, 11, 1, 3, 0, 0, 0, 0, 0}, 27, a),
        RedundancyFacts("B312B", 3468, 147, {4, 25, 0, 0, 0, 5, 13, 1, 0, 0, 0, 0, 0, 0}, 29, b),
    };
}

// B303A: the head, the connexion group of the three forms of protocols 11,
// 219 and 220 (address and TSAP with their two names, zone, node, channel,
// equipment name, three small numbers, gateway), the time-out.
DialogFacts FactsB303A() {
    DialogFacts f;
    f.className = "B303A";
    f.templateNumber = 3402;
    f.shortName = "303A";
    f.initSwitch = 1;
    f.lastId = 161;
    const int counts[14] = {3, 17, 0, 0, 0, 4, 24, 7, 0, 2, 0, 0, 0, 5};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 31;
    f.closeButton = 160;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},    {"todrsec", 6},  {"todrms", 7},
                {"adresse", 8},     {"zone", 10},      {"noeud", 11},   {"voie_dau", 12},
                {"nom_equipt", 13}, {"ibsadd", 14},    {"InAR", 15},    {"tsap", 16},
                {"adr_jbus", 18},   {"OutAR", 19},     {"tomin", 21},   {"tosec", 22},
                {"toms", 23}};
    return f;
}

// B303B: the head, five routes, five secondary routes, two cards and the
// multiplex option, the time-out.
DialogFacts FactsB303B() {
    DialogFacts f;
    f.className = "B303B";
    f.templateNumber = 3404;
    f.shortName = "303B";
    f.initSwitch = 1;
    f.lastId = 154;
    const int counts[14] = {3, 19, 0, 0, 0, 4, 17, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 32;
    f.closeButton = 153;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},  {"todrsec", 6},  {"todrms", 7},
                {"routage1", 8},    {"routage2", 8}, {"routage3", 8}, {"routage4", 8},
                {"routage5", 8},    {"rou_sec1", 9}, {"rou_sec2", 9}, {"rou_sec3", 9},
                {"rou_sec4", 9},    {"rou_sec5", 9}, {"nocarte", 11}, {"cart_sec", 12},
                {"tomin", 14},      {"tosec", 15},   {"toms", 16}};
    return f;
}

// B303E: the short head, the virtual check box, six group check boxes, the
// address; no time field.
DialogFacts FactsB303E() {
    DialogFacts f;
    f.className = "B303E";
    f.templateNumber = 3410;
    f.shortName = "303E";
    f.initSwitch = 1;
    f.lastId = 131;
    const int counts[14] = {8, 2, 0, 0, 0, 4, 6, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 15;
    f.closeButton = 130;
    f.labels = {{"Eqt_Comment", 2}, {"adresse", 5}};
    return f;
}

// B303F: the two-card connexion group with its two radio groups.
DialogFacts FactsB303F() {
    DialogFacts f;
    f.className = "B303F";
    f.templateNumber = 3412;
    f.shortName = "303F";
    f.initSwitch = 1;
    f.lastId = 152;
    const int counts[14] = {2, 11, 0, 0, 0, 4, 18, 7, 2, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 25;
    f.closeButton = 151;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},    {"todrsec", 6},   {"todrms", 7},
                {"adresse", 9},     {"adr_sec", 10},   {"princip_c", 12}, {"secours_c", 13},
                {"tomin", 15},      {"tosec", 16},     {"toms", 17}};
    return f;
}

// B303K: the address, the telephone texts and the IP settings.
DialogFacts FactsB303K() {
    DialogFacts f;
    f.className = "B303K";
    f.templateNumber = 3422;
    f.shortName = "303K";
    f.initSwitch = 1;
    f.lastId = 167;
    const int counts[14] = {4, 21, 0, 0, 0, 4, 27, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 36;
    f.closeButton = 166;
    f.labels = {{"Eqt_Comment", 2},
                {"todrmin", 5},
                {"todrsec", 6},
                {"todrms", 7},
                {"adresse", 8},
                {"PhoneNumber", 9},
                {"CountryCode", 10},
                {"AreaCode", 11},
                {"szIPAddress", 12},
                {"wPortNumber", 13},
                {"wReconnectPeriod", 14},
                {"wEquipmentId", 15},
                {"wMaxConnectPeriod", 16},
                {"wRefreshPeriod", 17},
                {"wConnectionType", 18},
                {"wKeepAliveTime", 20},
                {"wKeepAliveInterval", 21},
                {"wMaxKeepAliveRetransmissions", 22},
                {"tomin", 24},
                {"tosec", 25},
                {"toms", 26}};
    return f;
}

// B303O: the address, the sub-address, the telephone texts and the time
// synchronisation box.
DialogFacts FactsB303O() {
    DialogFacts f;
    f.className = "B303O";
    f.templateNumber = 3430;
    f.shortName = "303O";
    f.initSwitch = 1;
    f.lastId = 148;
    const int counts[14] = {4, 12, 0, 0, 0, 4, 17, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 26;
    f.closeButton = 147;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},      {"todrsec", 6},  {"todrms", 7},
                {"adresse", 8},     {"SubAddress", 9},   {"PhoneNumber", 10},
                {"CountryCode", 11}, {"AreaCode", 12},   {"tomin", 14},   {"tosec", 15},
                {"toms", 16}};
    return f;
}

// B303T: the head, the octets, port, address, bridge and three station and
// route pairs, the time-out, then the wait edit inside the button row.
DialogFacts FactsB303T() {
    DialogFacts f;
    f.className = "B303T";
    f.templateNumber = 3440;
    f.shortName = "303T";
    f.initSwitch = 1;
    f.lastId = 159;
    const int counts[14] = {3, 20, 0, 0, 0, 4, 21, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 34;
    f.closeButton = 158;
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},  {"todrsec", 6},  {"todrms", 7},
                {"tcpip_1", 8},     {"tcpip_2", 8},  {"tcpip_3", 8},  {"tcpip_4", 8},
                {"noport", 9},      {"adresse", 10}, {"station1", 13}, {"route1", 13},
                {"station2", 14},   {"route2", 14},  {"station3", 15}, {"route3", 15},
                {"tomin", 17},      {"tosec", 18},   {"toms", 19},
                {"wWaitBeforeReconnect", 20}};
    return f;
}

// B303W: the head, the caption display and the four parameters, the presence
// time-out and the address sharing one label, the time-out and the row.
DialogFacts FactsB303W() {
    DialogFacts f;
    f.className = "B303W";
    f.templateNumber = 3446;
    f.shortName = "303W";
    f.initSwitch = 1;
    f.lastId = 148;
    const int counts[14] = {3, 13, 0, 0, 0, 4, 16, 7, 0, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 21;
    f.closeButton = 147;
    f.labels = {{"Eqt_Comment", 2},       {"todrmin", 5},
                {"todrsec", 6},           {"todrms", 7},
                {"openweb_param1Val", 7}, {"openweb_param2Val", 8},
                {"openweb_to_pres", 9},   {"adresse", 9},
                {"openweb_param3Val", 10}, {"openweb_param4Val", 11},
                {"tomin", 13},            {"tosec", 14},
                {"toms", 15}};
    return f;
}

DialogFacts FactsB304() {
    DialogFacts f;
    f.className = "B304";
    f.templateNumber = 2500;
    f.shortName = "304";
    f.initSwitch = 1;
    f.lastId = 146;
    const int counts[14] = {6, 8, 0, 0, 0, 3, 15, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 24;
    f.closeButton = 145;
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
    f.shortName = className + 1;
    f.initSwitch = 1;
    f.lastId = timeStamp ? 141 : 140;
    const int counts[14] = {timeStamp ? 5 : 4, 6, 0, 0, 0, 3, 13, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = timeStamp ? 22 : 21;
    f.closeButton = timeStamp ? 140 : 139;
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
    const int counts[14] = {4, 8, 0, 0, 0, 3, 16, 7, 1, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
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

DialogFacts FactsB305() {
    DialogFacts f;
    f.className = "B305";
    f.templateNumber = 2518;
    f.shortName = "305";
    f.initSwitch = 0;
    f.lastId = 122;
    const int counts[14] = {0, 6, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 1};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 8;
    f.closeButton = 122;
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
    f.shortName = className + 1;
    f.initSwitch = initSwitch;
    f.lastId = lastId;
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = lastCallback;
    f.closeButton = lastId;
    f.labels = std::move(labels);
    f.blankTexts = std::move(blankTexts);
    return f;
}

std::vector<DialogFacts> FactsZoneFormDialogs() {
    const int a[14] = {0, 4, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
    const int b[14] = {0, 1, 0, 1, 0, 1, 4, 2, 0, 0, 0, 0, 0, 0};
    const int c[14] = {5, 6, 0, 0, 0, 1, 10, 2, 0, 0, 0, 0, 0, 1};
    const int f[14] = {1, 2, 0, 1, 0, 2, 10, 2, 2, 0, 0, 0, 0, 1};
    // The data-number dialogs, B305E, B305H, B305I (as B305M), B305J.
    const int data[14] = {0, 3, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 2};
    const int e[14] = {0, 2, 0, 1, 0, 1, 9, 2, 1, 0, 0, 0, 0, 1};
    const int h[14] = {0, 3, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
    const int i[14] = {0, 4, 0, 1, 0, 1, 12, 2, 2, 0, 0, 0, 0, 1};
    const int j[14] = {0, 5, 0, 1, 0, 1, 10, 2, 1, 0, 0, 0, 0, 1};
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
const std::vector<DialogFacts>& AllFacts() {
    static const std::vector<DialogFacts> facts = {FactsB301(),
                                                   FactsB301A(),
                                                   FactsPanel("B301B", 2364, "301B", 111, 1, 10),
                                                   FactsPanel("B301C", 2366, "301C", 112, 1, 11),
                                                   FactsPanel("B301D", 2368, "301D", 145, 6, 39),
                                                   FactsB302(),
                                                   FactsB302B(),
                                                   FactsB302C(),
                                                   FactsB302E(),
                                                   FactsB302H(),
                                                   FactsB302I(),
                                                   FactsB302A(),
                                                   FactsB302D(),
                                                   FactsB302F(),
                                                   FactsB302J(),
                                                   FactsB302K(),
                                                   FactsB303(),
                                                   FactsB303A(),
                                                   FactsB303B(),
                                                   FactsB303E(),
                                                   FactsB303F(),
                                                   FactsB303K(),
                                                   FactsB303O(),
                                                   FactsB303T(),
                                                   FactsB303W(),
                                                   FactsOneOption("B303D", 3408, "303D"),
                                                   FactsOneOption("B303M", 3426, "303M"),
                                                   FactsB303H(),
                                                   FactsB303J(),
                                                   FactsB303C(),
                                                   FactsB303G(),
                                                   FactsB304(),
                                                   FactsPlainFrame("B304D", 2508, false),
                                                   FactsPlainFrame("B304E", 2510, true),
                                                   FactsPlainFrame("B304F", 2512, true),
                                                   FactsPlainFrame("B304G", 2514, false),
                                                   FactsPlainFrame("B304H", 2516, true),
                                                   FactsB304A(),
                                                   FactsB304B(),
                                                   FactsB304C(),
                                                   FactsB305(),
                                                   FactsB310()};
    static const std::vector<DialogFacts> all = [] {
        std::vector<DialogFacts> v = facts;
        for (const DialogFacts& f : FactsLinkDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsZoneFormDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsIpEqtDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsIpAndTimeStampDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsRedundancyDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsRedundant3EqtDialogs())
            v.push_back(f);
        for (const DialogFacts& f : FactsRedundant3Dialogs())
            v.push_back(f);
        return v;
    }();
    return all;
}

class DeclaredDialogs : public ::testing::TestWithParam<const DialogDecl*> {};

TEST_P(DeclaredDialogs, HoldEveryFactOfTheirTemplate) {
    const DialogDecl& decl = *GetParam();
    const DialogFacts* facts = nullptr;
    for (const DialogFacts& f : AllFacts())
        if (decl.className == f.className)
            facts = &f;
    ASSERT_NE(nullptr, facts) << decl.className << " has no facts";
    std::vector<std::string> problems = CheckDialog(decl, *facts);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Views, DeclaredDialogs, ::testing::ValuesIn(AllDialogs()),
                         [](const ::testing::TestParamInfo<const DialogDecl*>& info) {
                             return info.param->className;
                         });

TEST(DeclaredDialogs, PlaceTheRadioButtonsAndTheSerialCallbacksOfTheNetworkDialog) {
    const DialogDecl& decl = DeclB302();
    std::vector<int> radioIds;
    for (const ControlDecl& c : decl.controls)
        for (const RadioButtonDecl& b : c.buttons) {
            radioIds.push_back(b.id);
            EXPECT_EQ(static_cast<int32_t>(radioIds.size() - 1) % 2, b.value);
        }
    EXPECT_EQ((std::vector<int>{120, 121, 122, 123, 124, 125, 126, 127}), radioIds);
    EXPECT_EQ(&res::SelectBaud, decl.FindSlot(7)->route);
    EXPECT_EQ(&res::SelectParity, decl.FindSlot(10)->route);
    EXPECT_EQ(&res::CheckMinutes, decl.FindSlot(11)->route);
    EXPECT_EQ(&res::RunParamBox, decl.FindSlot(14)->route);
    EXPECT_EQ(1, decl.FindSlot(14)->arg);
}

TEST(DeclaredDialogs, PlaceTheCyclicRadioAndTheZoneCallbackOfTheFrameDialog) {
    const DialogDecl& decl = DeclB304();
    std::vector<RadioButtonDecl> buttons;
    const ControlDecl* start = nullptr;
    for (const ControlDecl& c : decl.controls) {
        buttons.insert(buttons.end(), c.buttons.begin(), c.buttons.end());
        if (c.name == "libadrdeb")
            start = &c;
    }
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(129, buttons[0].id);
    EXPECT_EQ(1, buttons[0].value);
    EXPECT_EQ(130, buttons[1].id);
    EXPECT_EQ(0, buttons[1].value);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(2, start->flags);
    EXPECT_EQ(0, start->slots[0].number);
    EXPECT_EQ(9, start->slots[1].number);
    EXPECT_EQ(&trame::EditZone, decl.FindSlot(9)->route);
    EXPECT_EQ(&trame::ClearZoneConfirmed, decl.FindSlot(7)->route);
    EXPECT_EQ(&trame::ClearZoneConfirmed, decl.FindSlot(8)->route);
    EXPECT_EQ(3, decl.FindSlot(10)->arg);
    EXPECT_EQ(20, decl.FindSlot(4)->arg);
}

TEST(DeclaredDialogs, PlaceTheCaptionOfTheIpDialogAndTheMemoryRadioOfTheDataTableDialog) {
    const DialogDecl& ip = DeclB303H();
    const ControlDecl* caption = nullptr;
    for (const ControlDecl& c : ip.controls)
        if (c.kind == CtlKind::BoundText && c.name == "ft3")
            caption = &c;
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(126, caption->id);
    EXPECT_EQ("connexion", caption->group);
    EXPECT_STREQ("ft3_H", caption->field.name);
    EXPECT_EQ('c', caption->type);

    const DialogDecl& table = DeclB303J();
    std::vector<RadioButtonDecl> buttons;
    const ControlDecl* radio = nullptr;
    const ControlDecl* watchdog = nullptr;
    for (const ControlDecl& c : table.controls) {
        if (c.kind == CtlKind::RadioGroup)
            radio = &c;
        if (c.name == "TCPWatchDog")
            watchdog = &c;
    }
    ASSERT_NE(nullptr, radio);
    EXPECT_EQ("GBMemoire", radio->group);
    EXPECT_EQ(0, radio->slots[0].number);
    ASSERT_EQ(3u, radio->buttons.size());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(135 + k, radio->buttons[k].id);
        EXPECT_EQ(1 + k, radio->buttons[k].value);
    }
    ASSERT_NE(nullptr, watchdog);
    EXPECT_EQ(141, watchdog->id);
    EXPECT_EQ("mode", watchdog->group);
    EXPECT_EQ(17, watchdog->slots[0].number);
}

// The cyclic radio's buttons and the start-address edits (flag 2, second
// callback) of B304A, B304B and B304C.
struct LegacyFrameCase {
    const char* name;
    const DialogDecl& (*decl)();
    int firstRadio;
    std::vector<std::pair<const char*, int>> starts; // edit, second callback
};

void PrintTo(const LegacyFrameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "firstRadio", c.firstRadio);
}

class LegacyFrameDialogs : public ::testing::TestWithParam<LegacyFrameCase> {};

TEST_P(LegacyFrameDialogs, PlaceTheCyclicRadioAndTheZoneEdits) {
    const LegacyFrameCase& c = GetParam();
    const DialogDecl& decl = c.decl();
    std::vector<RadioButtonDecl> buttons;
    for (const ControlDecl& control : decl.controls)
        buttons.insert(buttons.end(), control.buttons.begin(), control.buttons.end());
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(c.firstRadio, buttons[0].id);
    EXPECT_EQ(1, buttons[0].value);
    EXPECT_EQ(c.firstRadio + 1, buttons[1].id);
    EXPECT_EQ(0, buttons[1].value);
    for (auto [name, second] : c.starts) {
        const ControlDecl* edit = nullptr;
        for (const ControlDecl& control : decl.controls)
            if (control.name == name)
                edit = &control;
        ASSERT_NE(nullptr, edit) << name;
        EXPECT_EQ(2, edit->flags) << name;
        EXPECT_EQ(0, edit->slots[0].number) << name;
        EXPECT_EQ(second, edit->slots[1].number) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, LegacyFrameDialogs,
    ::testing::Values(
        LegacyFrameCase{"B304A", &DeclB304A, 131, {{"libadrdeb_loc", 9}, {"libadrdeb", 10}}},
        LegacyFrameCase{"B304B", &DeclB304B, 129, {{"libadrdeb", 11}}},
        LegacyFrameCase{"B304C", &DeclB304C, 130, {{"libadrdeb", 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A test declaration that holds the facts: the short network dialog.
struct Mutation {
    const char* what;
    std::function<void(DialogDecl&)> change;
    const char* reported;
};

void PrintTo(const Mutation& c, std::ostream* os) {
    qxtest::PrintFields(os, "what", c.what, "change", c.change, "reported", c.reported);
}

class ValidatorRefuses : public ::testing::TestWithParam<Mutation> {};

ControlDecl* FindNamed(DialogDecl& decl, const char* name) {
    for (ControlDecl& c : decl.controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST_P(ValidatorRefuses, AFaultOfTheDeclaration) {
    DialogDecl decl = DeclB302B();
    ASSERT_TRUE(CheckDialog(decl, FactsB302B()).empty());
    GetParam().change(decl);
    std::string problems = Joined(CheckDialog(decl, FactsB302B()));
    EXPECT_NE(std::string::npos, problems.find(GetParam().reported)) << problems;
}

INSTANTIATE_TEST_SUITE_P(
    Views, ValidatorRefuses,
    ::testing::Values(Mutation{"SkippedId", [](DialogDecl& d) { FindNamed(d, "tosec")->id += 1; },
                               "edit tosec: id 113 where 112 is due"},
                      Mutation{"MiscountedKind",
                               [](DialogDecl& d) {
                                   ControlDecl extra = d.controls.back();
                                   extra.id += 1;
                                   extra.slots[0] = {};
                                   d.controls.push_back(extra);
                               },
                               "kind 8: 8 declared, 7 due"},
                      Mutation{"WrongLabel", [](DialogDecl& d) { FindNamed(d, "toms")->label = 4; },
                               "edit toms: label 4, not 5"},
                      Mutation{"TextMaxTooBig",
                               [](DialogDecl& d) { FindNamed(d, "Network_Comment")->max = 81; },
                               "edit Network_Comment: max 81 does not fit its 81 bytes"},
                      Mutation{"TwoDefaultButtons",
                               [](DialogDecl& d) { d.controls[d.controls.size() - 2].style = 4; },
                               "2 default buttons, 1 due"},
                      Mutation{"SkippedCallback",
                               [](DialogDecl& d) { FindNamed(d, "tosec")->slots[0].number = 7; },
                               "edit tosec: callback 7 where 6 is due"},
                      Mutation{"WrongTextName", [](DialogDecl& d) { d.controls[3].name = "ft9"; },
                               "text named \"ft9\" where \"ft0\" is due"},
                      Mutation{"NarrowNumber",
                               [](DialogDecl& d) { FindNamed(d, "activeres")->field.size = 2; },
                               "check activeres: bound to a field of 2 bytes"},
                      Mutation{"NoCloseRole",
                               [](DialogDecl& d) {
                                   for (ControlDecl& c : d.controls)
                                       if (c.role == Role::Close)
                                           c.role = Role::None;
                               },
                               "Escape presses button 0, the template's close button is 121"}),
    [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.what); });

// A password edit must be declared secret.
DialogDecl PasswordDecl(bool secret) {
    DialogBuilder b("B398T", 2998, 0, res::kFamily);
    b.Text("").Edit(FLD(ResRecord, sPassword), "", 10);
    if (secret)
        b.Secret();
    b.Button("", Role::Ok, &kConfirm, 4);
    return b.Done();
}

TEST(ValidatorRefuses, APasswordEditThatIsNotSecret) {
    DialogFacts facts;
    facts.className = "B398T";
    facts.templateNumber = 2998;
    facts.shortName = "398T";
    facts.lastId = 102;
    facts.counts[1] = 1;
    facts.counts[6] = 1;
    facts.counts[7] = 1;
    facts.lastCallback = 1;
    facts.labels = {{"sPassword", 0}};
    EXPECT_TRUE(CheckDialog(PasswordDecl(true), facts).empty());
    EXPECT_EQ((std::vector<std::string>{"edit sPassword: a password edit not declared secret"}),
              CheckDialog(PasswordDecl(false), facts));
}

TEST(DeclaredDialogs, GroupTheRemoteAndCodingControlsAndRouteTheZoneFormsOwnCallbacks) {
    const DialogDecl& station = DeclB305C();
    std::vector<int> remote;
    for (const ControlDecl& c : station.controls)
        if (c.group == "distant")
            remote.push_back(c.id);
    std::vector<int> due;
    for (int id = 110; id <= 122; ++id)
        due.push_back(id);
    EXPECT_EQ(due, remote);
    EXPECT_EQ("distant", station.controls[9].name);
    EXPECT_EQ(&adr::SetCodingTexts, station.enable);
    EXPECT_EQ(&adr::RefreshPeriodFields, station.FindSlot(5)->route);
    EXPECT_EQ(&adr::CheckMinutes, station.FindSlot(6)->route);
    EXPECT_EQ(&adr::CheckSeconds, station.FindSlot(7)->route);
    EXPECT_EQ(&adr::CheckMilliseconds, station.FindSlot(8)->route);
    EXPECT_EQ(2, station.lookupArg);
    const DialogDecl& local = DeclB305B();
    EXPECT_EQ(&adr::SetCodingTexts, local.enable);
    EXPECT_EQ(1, local.lookupArg);
    const DialogDecl& coding = DeclB305F();
    std::vector<std::string> grouped;
    for (const ControlDecl& c : coding.controls)
        if (c.group == "gb_codage") {
            grouped.push_back(c.name);
            EXPECT_EQ(nullptr, c.slots[0].route) << c.name;
        }
    EXPECT_EQ((std::vector<std::string>{"codage_addresse", "codage_inversion"}), grouped);
    EXPECT_EQ("gb_codage", coding.controls[15].name);
    EXPECT_EQ(117, coding.controls[15].id);
    std::vector<int32_t> values;
    for (const ControlDecl& c : coding.controls)
        if (c.name == "codage_addresse")
            for (const RadioButtonDecl& b : c.buttons)
                values.push_back(b.value);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), values);
    EXPECT_EQ(nullptr, DeclB305A().enable);
}

// The table of facts keeps up with the declarations: every class that
// AllDialogs() gathers has its row, and no class has two.
TEST(DeclaredDialogs, EachClassHasExactlyOneRowOfFacts) {
    std::vector<std::string> missing, doubled;
    for (const DialogDecl* decl : AllDialogs()) {
        int rows = 0;
        for (const DialogFacts& f : AllFacts())
            rows += decl->className == f.className;
        if (rows == 0)
            missing.push_back(decl->className);
        if (rows > 1)
            doubled.push_back(decl->className);
    }
    EXPECT_TRUE(missing.empty()) << "no row of facts for:\n" << Joined(missing);
    EXPECT_TRUE(doubled.empty()) << "more than one row of facts for:\n" << Joined(doubled);
}

} // namespace
