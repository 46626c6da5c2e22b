// The facts each dialog's template fixes, typed from the templates' tables
// apart from the declarations, and the validator's refusals on test
// declarations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/views/dialogs.h"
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
                                                   FactsOneOption("B303D", 3408, "303D"),
                                                   FactsOneOption("B303M", 3426, "303M"),
                                                   FactsB303T(),
                                                   FactsB303W(),
                                                   FactsB304(),
                                                   FactsB305(),
                                                   FactsB310()};
    static const std::vector<DialogFacts> all = [] {
        std::vector<DialogFacts> v = facts;
        for (const DialogFacts& f : FactsLinkDialogs())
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

} // namespace
