// The facts the equipment dialogs' templates fix.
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

// The IP equipment dialogs: B303U and B303X to B303AC, each with its head,
// connexion group, mode group and button row.
std::vector<DialogFacts> FactsIpEqtDialogs() {
    using Labels = std::vector<std::pair<std::string, int>>;
    // The head fields shared by the seven dialogs below. The number beside a name is the fixed
    // text that labels the edit, counted from 0, so Eqt_Comment goes with the third text of the
    // dialog. Texts 0, 1, 3 and 4 label no edit, which is why the numbers jump from 2 to 5.
    const Labels todr = {{"Eqt_Comment", 2}, {"todrmin", 5}, {"todrsec", 6}, {"todrms", 7}};
    // Puts the shared head in front of a dialog's own fields. It holds todr by reference, which is
    // sound only because it is called inside this function, while todr is alive; it must not be
    // stored or returned.
    auto with = [&todr](Labels more) {
        // A fresh copy for each call, so the fields added for one dialog do not show up in the
        // next.
        Labels all = todr;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Three sums tie the numbers of an entry together. For B303U the counts add up to
    // 1+15+4+14+7+2+3 = 46, which is 145 - 99; the second count, 15 edits, equals the 4 head
    // labels plus the 11 listed; and the highest text number, 13, is one less than the seventh
    // count, 14. A changed control therefore touches several numbers of its entry at once.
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

// Fills the facts field by field, the pattern of the other single-dialog functions. It does not
// write defaultButtons, so the value DialogFacts starts with stands; the dialogs that have no
// default button write 0 themselves.
DialogFacts FactsB303() {
    DialogFacts f;
    f.className = "B303";
    f.templateNumber = 3400;
    f.shortName = "303";
    f.initSwitch = 1;
    f.lastId = 150;
    // Position decides the meaning: the order of the control kinds is given above FactsEqt. The
    // sum, 51, is lastId - 99, and the 15 edits match the 15 labels below.
    const int counts[14] = {3, 15, 0, 0, 0, 4, 17, 7, 0, 2, 0, 0, 0, 3};
    // The length is written out twice, here and in the array; both must agree with the room in
    // DialogFacts::counts.
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 28;
    // One below lastId, the relation FactsEqt computes instead of spelling out.
    f.closeButton = 149;
    // Several edits may share one text: adresse, tcpip_1 and tcpip_2 all go with text 9, tcpip_3
    // and tcpip_4 with text 10. Text 13 labels no edit, so the time-out starts at 14.
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5},  {"todrsec", 6},     {"todrms", 7},
                {"Spec_Att", 8},    {"adresse", 9},  {"tcpip_1", 9},     {"tcpip_2", 9},
                {"tcpip_3", 10},    {"tcpip_4", 10}, {"adr_eqt_com", 11}, {"adrbridge", 12},
                {"tomin", 14},      {"tosec", 15},   {"toms", 16}};
    return f;
}

// B303D and B303M: the head, the address, the time-out and one option.
DialogFacts FactsOneOption(const char* className, int templateNumber, const char* shortName) {
    // Only the class name, template number and short name differ between the two dialogs;
    // everything set from here on holds for both. A control added to just one of them means it can
    // no longer use this function.
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = shortName;
    f.initSwitch = 1;
    f.lastId = 139;
    // The sum is 40, for ids up to 139. The 8 edits are the four of the head, the address and the
    // three time-out fields.
    const int counts[14] = {3, 8, 0, 0, 0, 4, 13, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 21;
    f.closeButton = 138;
    // With one address field at text 8 and text 9 left without an edit, the time-out takes 10 to
    // 12, the last of the 13 texts.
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
    // The last count is 4, not the 3 of B303, because of the caption kept as a bound text. It is
    // not among the 15 fixed texts, so it takes no number in the labels below.
    const int counts[14] = {3, 14, 0, 0, 0, 4, 15, 7, 0, 2, 0, 0, 0, 4};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 28;
    f.closeButton = 147;
    // The first address byte is named adresse, not tcpip_1; the other three follow the tcpip
    // names. Five edits share text 8, so 14 edits need only 10 different texts.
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
    // The 17 edits are 4 of the head, 10 protocol fields and 3 of the time-out; the counts add up
    // to 57 for a lastId of 156.
    const int counts[14] = {2, 17, 0, 0, 0, 4, 22, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 30;
    f.closeButton = 155;
    // Here no two edits share a text: the protocol fields run from 8 to 17 one by one, text 18 is
    // skipped, and the time-out ends at 21, the last of 22 texts.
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
    // The edit named adresse is the middle one of the three addresses, between NetworkAddr and
    // UnitAddr, and has a text of its own.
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
    // A radio group counts once here but takes an id for each of its buttons. The counts add up to
    // 55, and the three-button group brings two more ids, which makes the 57 that lastId 156 calls
    // for.
    const int counts[14] = {2, 14, 0, 0, 0, 5, 21, 7, 1, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 27;
    f.closeButton = 155;
    // Texts 14 and 15 label no edit, so TCPWatchDog comes at 16 after InputRegister at 13. Text 17
    // is skipped as well before the time-out.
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
    // The caller gives only what differs. The head labels, the init switch and the close button
    // are filled in here, so the labels passed in must not repeat the four head fields.
    DialogFacts f;
    f.className = className;
    f.templateNumber = templateNumber;
    f.shortName = shortName;
    f.initSwitch = 1;
    f.lastId = lastId;
    // Copies as many numbers as the braces hold, with no check of the length. The caller must give
    // exactly fourteen: fewer would leave the last places as they were, more would write past the
    // array.
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    // The close button is the sixth of the seven that end the dialog.
    f.closeButton = lastId - 1;
    // The head goes first, so the labels keep the rising order of text numbers that the callers'
    // lists go on with from 8.
    f.labels = {{"Eqt_Comment", 2}, {"todrmin", 5}, {"todrsec", 6}, {"todrms", 7}};
    f.labels.insert(f.labels.end(), labels.begin(), labels.end());
    return f;
}

// The dialogs with AdresseErreur and deltaTS, B303Q, B303R and B303V, count five group boxes and
// four check boxes, against four and two for B303N and B303P. Their address fields start at text
// 10 instead of 8, since the two time-stamp fields take 8 and 9.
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
    // This one has the usual head and button row, so FactsEqt can build it. Its nine push buttons
    // include the redundancy and options buttons; the close button is still lastId - 1, that is
    // 155.
    DialogFacts b303i = FactsEqt(
        "B303I", 3418, "303I", 156, {6, 15, 0, 0, 0, 5, 17, 9, 0, 2, 0, 0, 0, 3}, 31,
        {{"AdresseErreur", 8}, {"deltaTS", 9}, {"adresse", 10}, {"tcpip_2", 10}, {"tcpip_3", 10},
         {"tcpip_4", 10}, {"noport", 11}, {"slave_adr", 12}, {"tomin", 14}, {"tosec", 15},
         {"toms", 16}});
    // Built by hand because FactsEqt would add the head labels and a close button, neither of
    // which belongs to this dialog. closeButton is left unwritten here and for B312, while
    // RedundancyFacts sets it to 0.
    DialogFacts b311;
    b311.className = "B311";
    b311.templateNumber = 3460;
    b311.shortName = "311";
    // Goes with the missing enable pass: the dialogs described as sending none have 0 here, the
    // equipment dialogs 1.
    b311.initSwitch = 0;
    b311.lastId = 115;
    // The counts add up to 15, yet lastId 115 calls for 16: the one radio group takes two ids.
    // With no head, the four edits start at text 0.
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
    // The 37 edits are six for the main connection, six for each of the five paths and one for the
    // retries: 6 + 30 + 1.
    const int counts312[14] = {6, 37, 0, 0, 0, 7, 19, 1, 0, 0, 0, 0, 0, 0};
    std::copy(counts312, counts312 + 14, b312.counts);
    b312.lastCallback = 42;
    // The main connection stands outside the loop below because its slave address ends in
    // _SLV_ADDRESS, while the paths use _SLV_ADDR.
    b312.labels = {{"wM1E1_TCP1", 0}, {"wM1E1_TCP2", 0}, {"wM1E1_TCP3", 0}, {"wM1E1_TCP4", 0},
                   {"wM1E1_PORT", 1}, {"wM1E1_SLV_ADDRESS", 2}};
    // The main connection has used texts 0 to 2. This runs on through the paths and stands at the
    // first free text.
    int text = 3;
    // The order of the names fixes their text numbers, so it has to follow the template. Med2Eqt1
    // gets texts 3 to 5, Med1Eqt2 6 to 8, Med2Eqt2 9 to 11, Cnx4 12 to 14 and Cnx5 15 to 17.
    for (const char* path : {"Med2Eqt1", "Med1Eqt2", "Med2Eqt2", "Cnx4", "Cnx5"}) {
        const std::string p = std::string("w") + path;
        // The four address bytes share the path's first text; port and slave address have one
        // each. The first path thus gives wMed2Eqt1_TCP1 to wMed2Eqt1_TCP4 at 3, wMed2Eqt1_PORT at
        // 4 and wMed2Eqt1_SLV_ADDR at 5.
        for (const char* byte : {"_TCP1", "_TCP2", "_TCP3", "_TCP4"})
            b312.labels.push_back({p + byte, text});
        b312.labels.push_back({p + "_PORT", text + 1});
        b312.labels.push_back({p + "_SLV_ADDR", text + 2});
        // Three texts per path, not six, because of the shared one.
        text += 3;
    }
    // 18 is what text holds after five rounds, 3 + 5 * 3, and also the last of the 19 texts. A
    // path added or removed above moves this number, which is written out and does not follow by
    // itself.
    b312.labels.push_back({"wNbRetry", 18});
    b312.defaultButtons = 0;
    return {b303i, b311, b312};
}

// The equipment dialogs of protocols 279 and 292: the time-stamp group with
// its two error addresses, the connexion group with the redundancy button and
// the row with the options button (nine push buttons).
std::vector<DialogFacts> FactsRedundant3EqtDialogs() {
    // B303S has deltaTS at text 10 and B303L does not, which pushes its address bytes from 10 to
    // 11. It also has norack and noslot where B303L has noport, so its time-out starts at 15
    // instead of 13.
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
    // Drops the first letter: "B312A" gives "312A". The class name must therefore start with the
    // one letter to be left out and must not be empty.
    f.shortName = className + 1;
    f.initSwitch = 0;
    f.lastId = lastId;
    // As in FactsEqt, the length is not checked: the list must hold fourteen numbers.
    std::copy(counts.begin(), counts.end(), f.counts);
    f.lastCallback = lastCallback;
    // 0 stands for no close button. The lastId - 1 rule of the equipment dialogs does not apply,
    // since the last control here is OK.
    f.closeButton = 0;
    f.defaultButtons = 0;
    // labels is this function's own copy, so it can be moved from; a caller's vector stays as it
    // was. No head labels are added.
    f.labels = std::move(labels);
    return f;
}

// The labels of a connection's edits: its four address bytes under `first`,
// then the port and, when given, the slave address each under the next text.
void ConnectionLabels(std::vector<std::pair<std::string, int>>& labels, const std::string& prefix,
                      int first, const char* slave) {
    // All four bytes get the same number, so a connection uses two texts, or three with a slave
    // address, for its five or six edits.
    for (const char* b : {"_TCP1", "_TCP2", "_TCP3", "_TCP4"})
        labels.emplace_back(prefix + b, first);
    labels.emplace_back(prefix + "_PORT", first + 1);
    // nullptr means the dialog has no slave address edit. The suffix is passed in rather than
    // fixed because it is spelled differently for the main connection and the others.
    if (slave != nullptr)
        labels.emplace_back(prefix + slave, first + 2);
}

// Two sets of labels are built first: a for B312A, without slave addresses, and b for B312B, with
// them. B311A has a single edit and needs no helper.
std::vector<DialogFacts> FactsRedundant3Dialogs() {
    std::vector<std::pair<std::string, int>> a;
    ConnectionLabels(a, "wM1E1", 0, nullptr);
    // The starting text is given by hand, as the steps are uneven. wM1E1 uses 0 and 1, so this one
    // follows at 2, but the next two start at 5 and 8: texts 4, 7 and 10 of the 11 label no edit.
    ConnectionLabels(a, "wMed2Eqt1", 2, nullptr);
    ConnectionLabels(a, "wMed1Eqt2", 5, nullptr);
    ConnectionLabels(a, "wMed2Eqt2", 8, nullptr);
    std::vector<std::pair<std::string, int>> b;
    ConnectionLabels(b, "wM1E1", 0, "_SLV_ADDRESS");
    // With the slave address a connection fills three texts, so the starts are 0, 3, 6 and 9 with
    // no gap, and the watchdog period takes 12, the last of 13.
    ConnectionLabels(b, "wMed2Eqt1", 3, "_SLV_ADDR");
    ConnectionLabels(b, "wMed1Eqt2", 6, "_SLV_ADDR");
    ConnectionLabels(b, "wMed2Eqt2", 9, "_SLV_ADDR");
    b.emplace_back("wWatchdogPeriod", 12);
    // B312A counts 42 controls, but lastId 144 calls for 45: its three radio groups take six ids
    // between them. Its 20 edits are the four connections of five; B312B has four of six plus the
    // watchdog, 25.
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
    // Five bound texts, two more than B303. They are counted apart from the 24 fixed texts and
    // have no number in the labels.
    const int counts[14] = {3, 17, 0, 0, 0, 4, 24, 7, 0, 2, 0, 0, 0, 5};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 31;
    f.closeButton = 160;
    // Texts 9, 17 and 20 label no edit, so the numbers skip them. The order is that of the texts,
    // which puts tsap well after adresse.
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
    // The five routes share text 8 and the five secondary routes text 9. Text 10 is skipped, so
    // the cards come at 11 and 12.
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
    // Eight check boxes but only two edits, which is why the label list is this short; the counts
    // still add up to 32 for a lastId of 131.
    const int counts[14] = {8, 2, 0, 0, 0, 4, 6, 7, 0, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 15;
    f.closeButton = 130;
    // The usual todrmin, todrsec and todrms are absent, so adresse takes text 5, where todrmin
    // stands in the other equipment dialogs.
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
    // The counts add up to 49 and lastId 152 calls for 53: the two radio groups take six ids
    // together, four more than they are counted for.
    const int counts[14] = {2, 11, 0, 0, 0, 4, 18, 7, 2, 2, 0, 0, 0, 3};
    std::copy(counts, counts + 14, f.counts);
    f.lastCallback = 25;
    f.closeButton = 151;
    // adresse starts at 9, not 8, and text 11 is skipped between the address pair and the card
    // pair: both 8 and 11 label no edit.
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
    // One text for each edit, with two gaps: 19, before the keep-alive fields, and 23, before the
    // time-out. The 21 edits end at text 26, the last of 27.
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
    // The five fields after the head take texts 8 to 12 in turn; 13 is skipped and the time-out
    // ends at 16.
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
    // The wait edit in the button row does not disturb the rule: the close button is still the
    // last id but one.
    f.closeButton = 158;
    // A station and its route share a text, 13 to 15 for the three pairs, and texts 11 and 12
    // label no edit. wWaitBeforeReconnect follows the time-out, so here toms is not on the last
    // text; 20 is.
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
    // Text 7 appears twice, for todrms and for openweb_param1Val, and text 9 twice as well. This
    // goes with a fourth bound text in the counts, as B303AB also has, where adresse shares text 7
    // with todrms.
    f.labels = {{"Eqt_Comment", 2},       {"todrmin", 5},
                {"todrsec", 6},           {"todrms", 7},
                {"openweb_param1Val", 7}, {"openweb_param2Val", 8},
                {"openweb_to_pres", 9},   {"adresse", 9},
                {"openweb_param3Val", 10}, {"openweb_param4Val", 11},
                {"tomin", 13},            {"tosec", 14},
                {"toms", 15}};
    return f;
}

} // namespace

// Gathers 35 entries: 15 built one by one, then 7, 5, 3, 2 and 3 from the group functions. Their
// template numbers are the even ones from 3400 to 3468, without a gap or a repeat, which is a
// quick check after adding a dialog.
std::vector<views::DialogFacts> EquipmentFacts() {
    // The list follows the functions, not the template numbers, so an entry's place says nothing
    // about its template.
    std::vector<views::DialogFacts> facts = {FactsB303(),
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
                                             FactsB303G()};
    // The returned vector is a temporary, but the loop keeps it alive until its end, so the
    // references stay valid while the entries are copied.
    for (const views::DialogFacts& f : FactsIpEqtDialogs())
        facts.push_back(f);
    for (const views::DialogFacts& f : FactsIpAndTimeStampDialogs())
        facts.push_back(f);
    for (const views::DialogFacts& f : FactsRedundancyDialogs())
        facts.push_back(f);
    for (const views::DialogFacts& f : FactsRedundant3EqtDialogs())
        facts.push_back(f);
    for (const views::DialogFacts& f : FactsRedundant3Dialogs())
        facts.push_back(f);
    return facts;
}
