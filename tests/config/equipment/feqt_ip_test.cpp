// The IP equipment forms FEQT29 and FEQT32 to FEQT37: each mapping table
// through store, a saved and reloaded EQT line and load; the bounds lists
// with their messages and focus through the dialogs; the virtual shortcut;
// FEQT34's unique IP address, FEQT35's ecr_n bit and FEQT36's node/address
// model by type code.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using R = EqtRecord;
using E = Eeqt;

// Protocol codes as they go into net->protocol. The tests choose a form only through one of these,
// and a code added here needs its row in kDialogs too, or Dialog() fails the test.
constexpr uint16_t kSecondConnection = 298, kRoutes = 303, kSlotRack = 299, kUniqueIp = 305,
                   kWriteFlag = 307, kNodeAddress = 308, kRoutedIp = 309;
// Records of the extra types, codes 11 to 16 in order.
constexpr int kTypeCode11 = 14, kTypeCode12 = 15, kTypeCode13 = 16, kTypeCode14 = 17,
              kTypeCode15 = 18, kTypeCode16 = 19;

// The dialog of each protocol, with its apply and close buttons.
struct DialogOf {
    // The lookup key of Dialog(); shortName is what the test handler is registered under, so a
    // wrong name would leave the handler waiting for another dialog.
    uint16_t protocol;
    const char* shortName;
    // Control ids, numbered separately in each dialog. An id therefore means nothing without its
    // row.
    int apply, close;
};
// The ids overlap between rows: 143 applies in 303U but closes 303X. Tests must press d.apply and
// d.close of the dialog they opened, not a shared constant.
constexpr DialogOf kDialogs[] = {
    {kSecondConnection, "303U", 143, 144}, {kRoutes, "303X", 142, 143},
    {kSlotRack, "303Y", 149, 150},         {kUniqueIp, "303Z", 140, 141},
    {kWriteFlag, "303AA", 145, 146},       {kNodeAddress, "303AB", 141, 142},
    {kRoutedIp, "303AC", 150, 151},
};
// Searches the rows in order. An unknown protocol is recorded as a non-fatal failure and the first
// row is returned, since a reference must refer to something; the test then runs on with 303U's
// ids, so the failures after the first mean little.
const DialogOf& Dialog(uint16_t protocol) {
    for (const DialogOf& d : kDialogs)
        if (d.protocol == protocol)
            return d;
    ADD_FAILURE() << "no dialog for " << protocol;
    return kDialogs[0];
}

// The fixture's project with six more equipment types (codes 11 to 16, for
// the node/address model), and the messages of these forms.
class IpForm : public EqtFormTest {
protected:
    // The base set-up runs first, then these messages get their own number as text. An expectation
    // can so name the message exactly, 10272 being seen as "M10272", whatever the real wording is.
    void SetUp() override {
        EqtFormTest::SetUp();
        for (int n : {10272, 10700, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    // Appends one [eqttype] section for each name after the base definitions, with defCode 11 + i:
    // "Noeud" is 11, "Adresse" 12 and "Fige" 16. The order has to agree with the kTypeCode
    // constants, which expect code 11 + i at record 14 + i. A section inserted before or among
    // these would move the records the tests refer to.
    std::string ProjectDefinitions() override {
        std::string text = Definitions();
        const char* names[] = {"Noeud", "Adresse", "Grande", "Quatorze", "Quinze", "Fige"};
        for (int i = 0; i < 6; ++i)
            text += std::string("[eqttype]\ndefName = ") + names[i] +
                    "\ndefCode = " + std::to_string(11 + i) + "\n";
        return text;
    }

    // A network of `protocol`; 308's types are Automate (code 1), Capteur
    // (code 2) and the six extra ones.
    Eres* Network(uint16_t protocol) {
        // The protocol is set before any form is asked for, because it decides which form class
        // and dialog the tests get.
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        if (protocol == kNodeAddress) {
            // The equipment types of 308 are given as a first record and a count. Eight covers
            // Automate, Capteur and the six added records 14 to 19, so a type added to
            // ProjectDefinitions needs a higher count here to be offered.
            net->protRecord.SetWord(defoffsets::kFirstEqtTypeRecord, kAutomate);
            net->protRecord.SetWord(defoffsets::kEqtTypeRecordCount, 8);
        }
        return net;
    }
    // E1 (address 3) with valid words for every form; the form prepared for
    // it (modify) or for a new equipment.
    FBASE_EQT& Prepare(uint16_t protocol, bool modify, int typeRecord = kAutomate) {
        // Builds the network and E1 in both modes. For a new equipment E1 stays in the network as
        // a neighbour, but curEqt is null, so the record must be filled from the form's defaults
        // and not from E1.
        Network(protocol);
        e1 = AddEqt("E1", 3, typeRecord);
        // Ten passes as an octet, a route and a port, so in the bounds tests a refusal comes from
        // the field the case changes and not from a word left at zero, such as a first octet that
        // must be at least 1.
        e1->niv2_1 = e1->niv2_2 = e1->niv2_3 = e1->niv2_4 = e1->niv2_5 = 10;
        FBASE_EQT& form = *Form();
        // The mode and the current equipment are both in place before InitRecord, which fills the
        // record according to them. A test that changes E1's words afterwards has to call
        // InitRecord again, as WriteFlag does.
        form.editMode = modify ? 1 : 0;
        context->cfgcom->curEqt = modify ? e1 : nullptr;
        form.InitRecord();
        // A new equipment needs a name other than E1, which the network already holds.
        if (!modify)
            std::strcpy(form.eqtName, "E9");
        return form;
    }
    // Registers the handler under the dialog's name before opening it. The open runs the handler
    // to its end, so the checks written after OpenOn see the result of the whole session, and the
    // handler may capture the test's locals by reference.
    int OpenOn(uint16_t protocol, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(Dialog(protocol).shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // The cast gives null for a node that is not an equipment. Tests assert the result before
    // reading its words.
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }

    // Filled by Prepare and by NodeBounds. It stays null in the tests that only call Network and
    // create their equipment through the dialog.
    Eeqt* e1 = nullptr;
};

// --- the mapping tables ---

struct Mapped {
    // Used only to label a failure; the row itself works through the two member pointers below.
    const char* field;
    // The form's side of the row, a 32-bit field that can hold values too large for the project's
    // word.
    int32_t R::*member;
    // The element's side, 16 bits wide. The same record field may go to a different word in
    // another form.
    uint16_t E::*word;
    // What a new equipment must show before anything is typed.
    int32_t def;
    // Written to the record for the round trip. It must fit 16 bits and differ from 44, the text
    // put in the level parameters, or the check could no longer tell which of the two was stored.
    int32_t value;
};

// One case for each form: the protocol that selects it, the class name expected from that choice,
// and its rows.
struct MappingCase {
    const char* name;
    uint16_t protocol;
    const char* form;
    std::vector<Mapped> rows;
};

// GoogleTest calls this to show the parameter of a failing test. Pointers to members have no
// readable form, so the rows are reduced to their field names.
void PrintTo(const MappingCase& c, std::ostream* os) {
    std::vector<std::string> fields;
    for (const Mapped& m : c.rows)
        fields.push_back(m.field);
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "form", c.form, "fields",
                        fields);
}

// IpForm already derives from a GoogleTest fixture, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base. The other parameterised classes
// below do the same.
class MappingTable : public IpForm, public ::testing::WithParamInterface<MappingCase> {};

// E1 sits in the network with 10 in its niv2 words while the new record is prepared. A port of 801
// or 1099 can thus only be the form's own default, not a copy of the neighbour.
TEST_P(MappingTable, ANewEquipmentGetsTheDefaults) {
    const MappingCase& c = GetParam();
    FBASE_EQT& form = Prepare(c.protocol, false);
    EXPECT_STREQ(c.form, form.ClassName());
    for (const Mapped& m : c.rows)
        EXPECT_EQ(m.def, form.record.*m.member) << m.field;
}

// The level texts of every numeric word are typed too: the listed words keep
// the form's fields.
TEST_P(MappingTable, EveryRowComesBackThroughStoreTheEqtLineAndLoad) {
    // Follows each value along the whole path: record, element, text line, second element, and
    // back to a cleared record. Each leg is checked or asserted before the next, so a failure
    // shows which leg lost the value.
    const MappingCase& c = GetParam();
    FBASE_EQT& form = Prepare(c.protocol, true);
    for (const Mapped& m : c.rows)
        form.record.*m.member = m.value;
    // Pointers to whole char[9] arrays let one loop write into all eight texts; a member of
    // another size would not compile here. In FEQT37, niv1_1 is claimed both by routage1 = 1 and
    // by the text 44, and the check after the store wants 1.
    for (char(*text)[9] :
         {&form.levelParams.niv1_1, &form.levelParams.niv1_2, &form.levelParams.niv1_3,
          &form.levelParams.niv2_1, &form.levelParams.niv2_2, &form.levelParams.niv2_3,
          &form.levelParams.niv2_4, &form.levelParams.niv2_5})
        std::strcpy(*text, "44");
    // Works on the current equipment, which Prepare set to E1; hence the words are read back from
    // e1.
    form.StoreToNode();
    for (const Mapped& m : c.rows)
        EXPECT_EQ(m.value, e1->*m.word) << m.field;

    // The line is written and read with the same card code and network, since both directions take
    // them as input to decide the layout.
    Eres* net = context->cfgcom->curNet;
    char line[4096];
    // An assertion and not an expectation: if formatting failed, the readers below would work on
    // an uninitialised buffer.
    ASSERT_TRUE(FormatEqtLine(0, env->cardCode, *net, *e1, line, sizeof line));
    SCOPED_TRACE(line);
    // A fresh element, so that no word can be right merely because E1 had it. It is filled in
    // three steps from the same line: the level flag, the columns, then the part that depends on
    // the card and the network.
    Eeqt* back = new Eeqt;
    ReadEqtLevelFlag(line, *back);
    ReadEqtColumns(line, *back);
    ParseEqtLine(line, env->cardCode, *net, *back);
    // The copy joins E1 in the same network and so needs another name. Its definition record is
    // set by hand from E1, then the link must report 1 before the form is pointed at it.
    back->eaName = "E2";
    back->eqtDefRecord = e1->eqtDefRecord;
    ASSERT_EQ(1, Tree().LinkEltEnd(back, &net->GetChildren()));
    context->cfgcom->curEqt = back;
    // Emptied first, so that values left over from the store cannot satisfy the last check. The
    // form is still in modify mode and now loads from the copy.
    form.record = {};
    form.InitRecord();
    for (const Mapped& m : c.rows)
        EXPECT_EQ(m.value, form.record.*m.member) << m.field;
}

// The same field lands in different words from form to form. The reconnect period goes to
// hasConnOptions in FEQT33, extraFlags in FEQT35 and eqtFlags in FEQT37; adresse has its own word
// except in FEQT32, where it is niv2_5. FEQT36's 300 shows that its address is kept as a full word
// and not cut to a byte.
INSTANTIATE_TEST_SUITE_P(
    Equipment, MappingTable,
    ::testing::Values(
        MappingCase{"Feqt29",
                    kSecondConnection,
                    "FEQT29",
                    {{"tcpip_1", &R::tcpip_1, &E::niv2_1, 0, 192},
                     {"tcpip_2", &R::tcpip_2, &E::niv2_2, 0, 168},
                     {"tcpip_3", &R::tcpip_3, &E::niv2_3, 0, 1},
                     {"adresse", &R::adresse, &E::adresse, 0, 3},
                     {"wCnx2_TCP1", &R::wCnx2_TCP1, &E::niv2_4, 0, 10},
                     {"wCnx2_TCP2", &R::wCnx2_TCP2, &E::niv2_5, 0, 11},
                     {"wCnx2_TCP3", &R::wCnx2_TCP3, &E::eqtParam11, 0, 12},
                     {"wCnx2_TCP4", &R::wCnx2_TCP4, &E::eqtParam12, 0, 13}}},
        MappingCase{"Feqt32",
                    kRoutes,
                    "FEQT32",
                    {{"routage1", &R::routage1, &E::niv2_1, 0, 1},
                     {"routage2", &R::routage2, &E::niv2_2, 0, 2},
                     {"routage3", &R::routage3, &E::niv2_3, 0, 3},
                     {"routage4", &R::routage4, &E::niv2_4, 0, 4},
                     {"adresse", &R::adresse, &E::niv2_5, 0, 5},
                     {"routage5", &R::routage5, &E::hasConnOptions, 0, 6},
                     {"noport", &R::noport, &E::eqtFlags, 801, 4321}}},
        MappingCase{"Feqt33",
                    kSlotRack,
                    "FEQT33",
                    {{"tcpip_1", &R::tcpip_1, &E::niv2_1, 0, 10},
                     {"tcpip_2", &R::tcpip_2, &E::niv2_2, 0, 20},
                     {"tcpip_3", &R::tcpip_3, &E::niv2_3, 0, 30},
                     {"tcpip_4", &R::tcpip_4, &E::niv2_4, 0, 40},
                     {"noport", &R::noport, &E::niv2_5, 1099, 1234},
                     {"wReconnectPeriod", &R::wReconnectPeriod, &E::hasConnOptions, 10, 60},
                     {"noslot", &R::noslot, &E::eqtFlags, 0, 7},
                     {"norack", &R::norack, &E::extraFlags, 0, 8},
                     {"adresse", &R::adresse, &E::adresse, 0, 9}}},
        MappingCase{"Feqt34",
                    kUniqueIp,
                    "FEQT34",
                    {{"tcpip_1", &R::tcpip_1, &E::niv2_1, 0, 10},
                     {"tcpip_2", &R::tcpip_2, &E::niv2_2, 0, 20},
                     {"tcpip_3", &R::tcpip_3, &E::niv2_3, 0, 30},
                     {"tcpip_4", &R::tcpip_4, &E::niv2_4, 0, 40},
                     {"adresse", &R::adresse, &E::adresse, 0, 9}}},
        MappingCase{"Feqt35",
                    kWriteFlag,
                    "FEQT35",
                    {{"tcpip_1", &R::tcpip_1, &E::niv2_1, 0, 10},
                     {"tcpip_2", &R::tcpip_2, &E::niv2_2, 0, 20},
                     {"tcpip_3", &R::tcpip_3, &E::niv2_3, 0, 30},
                     {"tcpip_4", &R::tcpip_4, &E::niv2_4, 0, 40},
                     {"noport", &R::noport, &E::niv2_5, 502, 503},
                     {"adresse", &R::adresse, &E::adresse, 1, 9},
                     {"ecr_n", &R::ecr_n, &E::eqtFlags, 0, 1},
                     {"wReconnectPeriod", &R::wReconnectPeriod, &E::extraFlags, 10, 30}}},
        MappingCase{"Feqt36",
                    kNodeAddress,
                    "FEQT36",
                    {{"adresse", &R::adresse, &E::adresse, 0, 300},
                     {"voie", &R::voie, &E::niv2_1, 0, 1},
                     {"UnitAddr", &R::UnitAddr, &E::niv2_2, 0, 2},
                     {"SubAddress", &R::SubAddress, &E::niv2_3, 0, 3}}},
        MappingCase{"Feqt37",
                    kRoutedIp,
                    "FEQT37",
                    {{"tcpip_1", &R::tcpip_1, &E::niv2_1, 0, 10},
                     {"tcpip_2", &R::tcpip_2, &E::niv2_2, 0, 20},
                     {"tcpip_3", &R::tcpip_3, &E::niv2_3, 0, 30},
                     {"tcpip_4", &R::tcpip_4, &E::niv2_4, 0, 40},
                     {"noport", &R::noport, &E::niv2_5, 9600, 9601},
                     {"wReconnectPeriod", &R::wReconnectPeriod, &E::eqtFlags, 10, 20},
                     {"routage1", &R::routage1, &E::niv1_1, 0, 1},
                     {"routage2", &R::routage2, &E::niv1_2, 0, 2},
                     {"routage3", &R::routage3, &E::niv1_3, 0, 3},
                     {"adresse", &R::adresse, &E::adresse, 0, 9}}}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// --- the bounds lists, through the dialogs ---

struct BoundsCase {
    // Doubles as the test's name suffix, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    uint16_t protocol;
    // Field and text pairs, typed in this order. The order of typing is deliberately not always
    // the order of checking: one FEQT29 case types wCnx2_TCP1 first, yet adresse is the one
    // refused.
    std::vector<std::pair<const char*, const char*>> typed;
    // Empty means the form accepts the values. A refusal lists exactly one message even when two
    // fields are wrong, as checking stops at the first.
    Lines errors;
    const char* focused; // the refused field's edit, "" when accepted
};

// Shows the typed pairs as "field=text", which is enough to repeat a failing case by hand.
void PrintTo(const BoundsCase& c, std::ostream* os) {
    std::vector<std::string> typed;
    for (const auto& [field, text] : c.typed)
        typed.push_back(std::string(field) + "=" + text);
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "typed", typed, "errors",
                        c.errors, "focused", c.focused);
}

class BoundsList : public IpForm, public ::testing::WithParamInterface<BoundsCase> {};

// On E1, modified: the refused field takes the focus and nothing is stored;
// FEQT29 shows "0" in the refused octet.
TEST_P(BoundsList, RefuseTheFirstFailingFieldWithItsMessage) {
    // Runs in modify mode, where untouched fields hold E1's valid words, so a case needs to type
    // only the fields it is about.
    const BoundsCase& c = GetParam();
    Prepare(c.protocol, true);
    // Taken before the dialog opens, to be compared after a refusal. It covers the five niv2 words
    // only; adresse and the flag words are not compared.
    const uint16_t stored[] = {e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5};
    // A refused case leaves unsaved text in the dialog when it closes. No answer is queued for a
    // question about that, so the question is switched off.
    Form()->askBeforeClose = 0;
    const DialogOf& d = Dialog(c.protocol);
    OpenOn(c.protocol, 1, [&](User& u) {
        for (const auto& [field, text] : c.typed)
            EXPECT_TRUE(u.type(field, text)) << field;
        EXPECT_TRUE(u.press(d.apply));
        // Read before the close button is pressed, so that only messages of the apply are counted.
        EXPECT_EQ(c.errors, Errors());
        if (c.focused[0] != '\0') {
            EXPECT_TRUE(u.focused(c.focused));
            if (c.protocol == kSecondConnection) {
                EXPECT_EQ("0", u.text(c.focused));
            }
        }
        EXPECT_TRUE(u.press(d.close));
    });
    // Accepted cases are left out because their apply may rightly change a word: routage2 typed as
    // 0 replaces the 10 in niv2_2.
    if (!c.errors.empty()) {
        const uint16_t now[] = {e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5};
        EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), std::begin(now)));
    }
}

// An octet above 255. It is not used by FEQT32, whose routage3 at 256 gives M93407 instead.
const Lines kByteRefused = {"M10272"};
// A first octet from 1: a text of its own states the range.
const Lines kFirstByteRefused = {"M93401"};
// A port that no 16-bit word can hold. FEQT37 sets its limit lower, at 35565, and refuses 35566
// with M93402.
const Lines kPortRefused = {"M10700"};

// Pairs of neighbouring values fix each limit, and cases with two wrong fields fix the order. In
// FEQT37 the address is tested twice: 256 is refused as an octet before the port, while 255 passes
// that step, so a port of 35566 is reported first and M93405 appears only when the port is good.
// 70000 shows that the test precedes the cut to 16 bits, which would leave 4464, a valid port.
INSTANTIATE_TEST_SUITE_P(
    Equipment, BoundsList,
    ::testing::Values(
        BoundsCase{"Feqt29SecondOctet256",
                   kSecondConnection,
                   {{"wCnx2_TCP3", "256"}},
                   kByteRefused,
                   "wCnx2_TCP3"},
        BoundsCase{"Feqt29FirstAddressBeforeSecond",
                   kSecondConnection,
                   {{"wCnx2_TCP1", "256"}, {"adresse", "256"}},
                   kByteRefused,
                   "adresse"},
        BoundsCase{
            "Feqt29AddressOutsideTheNetworkRange", kSecondConnection, {{"adresse", "255"}}, {}, ""},
        BoundsCase{"Feqt32Routage1Zero", kRoutes, {{"routage1", "0"}}, {"M93406"}, "routage1"},
        BoundsCase{"Feqt32Routage2Zero", kRoutes, {{"routage2", "0"}}, {}, ""},
        BoundsCase{"Feqt32FirstFailureStops",
                   kRoutes,
                   {{"routage5", "256"}, {"routage3", "256"}},
                   {"M93407"},
                   "routage3"},
        BoundsCase{"Feqt32Port65535", kRoutes, {{"noport", "65535"}}, {}, ""},
        BoundsCase{"Feqt32Port70000", kRoutes, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt33Tcpip1Zero", kSlotRack, {{"tcpip_1", "0"}}, kFirstByteRefused,
                   "tcpip_1"},
        BoundsCase{"Feqt33Tcpip4Of999", kSlotRack, {{"tcpip_4", "999"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt33Port70000", kSlotRack, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt33ReconnectAboveAWord",
                   kSlotRack,
                   {{"wReconnectPeriod", "70000"}},
                   {"M90700"},
                   "wReconnectPeriod"},
        BoundsCase{"Feqt34Tcpip1Zero", kUniqueIp, {{"tcpip_1", "0"}}, {}, ""},
        BoundsCase{"Feqt34Tcpip4Of256", kUniqueIp, {{"tcpip_4", "256"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt35Tcpip1Zero", kWriteFlag, {{"tcpip_1", "0"}}, kFirstByteRefused,
                   "tcpip_1"},
        BoundsCase{"Feqt35Tcpip4Of999", kWriteFlag, {{"tcpip_4", "999"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt35Port70000", kWriteFlag, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt37Tcpip4Of999", kRoutedIp, {{"tcpip_4", "999"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt37Tcpip4Of256", kRoutedIp, {{"tcpip_4", "256"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt37Tcpip4Of255", kRoutedIp, {{"tcpip_4", "255"}}, {}, ""},
        // The fourth octet after the address's first bound, before the port.
        BoundsCase{"Feqt37Tcpip4BeforeThePort",
                   kRoutedIp,
                   {{"tcpip_4", "256"}, {"noport", "35566"}},
                   kByteRefused,
                   "tcpip_4"},
        BoundsCase{"Feqt37Port35565", kRoutedIp, {{"noport", "35565"}}, {}, ""},
        BoundsCase{"Feqt37Port35566", kRoutedIp, {{"noport", "35566"}}, {"M93402"}, "noport"},
        BoundsCase{"Feqt37Address255AfterThePort",
                   kRoutedIp,
                   {{"adresse", "255"}, {"noport", "35566"}},
                   {"M93402"},
                   "noport"},
        BoundsCase{"Feqt37Address256BeforeThePort",
                   kRoutedIp,
                   {{"adresse", "256"}, {"noport", "35566"}},
                   kByteRefused,
                   "adresse"},
        BoundsCase{"Feqt37Address255", kRoutedIp, {{"adresse", "255"}}, {"M93405"}, "adresse"},
        BoundsCase{"Feqt37Routage2Of254", kRoutedIp, {{"routage2", "254"}}, {}, ""},
        BoundsCase{"Feqt37Routage2Of255", kRoutedIp, {{"routage2", "255"}}, {"M93404"},
                   "routage2"},
        BoundsCase{"Feqt37Routage1Of128", kRoutedIp, {{"routage1", "128"}}, {"M93403"}, "routage1"},
        BoundsCase{"Feqt37Routage3Of128", kRoutedIp, {{"routage3", "128"}}, {"M93403"}, "routage3"},
        BoundsCase{"Feqt37Tcpip1Zero", kRoutedIp, {{"tcpip_1", "0"}}, kFirstByteRefused,
                   "tcpip_1"}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

// --- the virtual shortcut and the 16-bit cut ---

struct VirtualCase {
    // Used as the test's name suffix, like the names in the other case lists.
    const char* name;
    uint16_t protocol;
    // The one field set to an unusual value, written straight into the record without passing
    // through an edit control.
    int32_t R::*member;
    int32_t value;
    // Empty when the virtual equipment is accepted with that value.
    Lines errors;
};

void PrintTo(const VirtualCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "value", c.value, "errors",
                        c.errors);
}

class VirtualEquipment : public IpForm, public ::testing::WithParamInterface<VirtualCase> {};

// Two kinds of limit are told apart. Those that concern the real device are skipped for a virtual
// equipment; those that keep a value within its 16-bit word still hold, because the value is
// stored either way. FEQT29 is the exception and goes on checking its octets.
TEST_P(VirtualEquipment, SkipsTheBoundsButNotTheWordsExceptOnFeqt29) {
    const VirtualCase& c = GetParam();
    FBASE_EQT& form = Prepare(c.protocol, true);
    form.record.eqt_virtuel = 1;
    form.record.*c.member = c.value;
    // Goes through the complete validation and not only the protocol step, so the shortcut is
    // tested where the dialog would meet it.
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.Validate(0));
    EXPECT_EQ(c.errors, Errors());
}

// 999 in an octet is accepted, as a word can hold it, and so is FEQT37's address 255, refused on a
// real equipment. 65536 is not: cut to 16 bits it would be stored as 0.
INSTANTIATE_TEST_SUITE_P(
    Equipment, VirtualEquipment,
    ::testing::Values(
        VirtualCase{"Feqt29OctetStillChecked", kSecondConnection, &R::wCnx2_TCP4, 256, {"M10272"}},
        VirtualCase{"Feqt32Routage1Zero", kRoutes, &R::routage1, 0, {}},
        VirtualCase{"Feqt32PortAboveAWord", kRoutes, &R::noport, 70000, {"M10700"}},
        VirtualCase{"Feqt33SlotAboveAWord", kSlotRack, &R::noslot, 65536, {"M90700"}},
        VirtualCase{"Feqt35Tcpip4Of999", kWriteFlag, &R::tcpip_4, 999, {}},
        VirtualCase{"Feqt36AddressAboveAWord", kNodeAddress, &R::adresse, 65536, {"M10134"}},
        VirtualCase{"Feqt37AdresseOf255", kRoutedIp, &R::adresse, 255, {}}),
    [](const ::testing::TestParamInfo<VirtualCase>& info) { return info.param.name; });

// --- FEQT34: the IP address unique among the real equipment ---

struct Bytes {
    // As wide as the element's words, so the bytes are copied to niv2_1 to niv2_4 without
    // conversion.
    uint16_t b1, b2, b3, b4;
};

// Describes a network of two equipment and the address then put in the record. The edited one,
// when there is one, is E1; E2 follows it in the list.
struct UniqueCase {
    const char* name;
    bool modify;  // E1 edited, else a new equipment
    Bytes e1, e2; // E2 comes after E1
    bool e2Virtual;
    Bytes typed;
    bool selfVirtual;
    Lines errors;
};

void PrintTo(const UniqueCase& c, std::ostream* os) {
    auto text = [](const Bytes& b) {
        return std::to_string(b.b1) + "." + std::to_string(b.b2) + "." + std::to_string(b.b3) +
               "." + std::to_string(b.b4);
    };
    qxtest::PrintFields(os, "name", c.name, "modify", c.modify, "e1", text(c.e1), "e2", text(c.e2),
                        "e2Virtual", c.e2Virtual, "typed", text(c.typed), "selfVirtual",
                        c.selfVirtual, "errors", c.errors);
}

class UniqueIp : public IpForm, public ::testing::WithParamInterface<UniqueCase> {};

// The record is compared as a whole before and after the check. This differs from FEQT18's pair
// check, which sets the address to 0 on a clash.
TEST_P(UniqueIp, ADuplicateOfTheFourBytesIsRefusedWithNothingCleared) {
    const UniqueCase& c = GetParam();
    Network(kUniqueIp);
    // Returns the element so that the caller can mark E2 virtual. The two get different equipment
    // addresses, 1 and 2, leaving the four bytes as the only thing that can clash.
    auto add = [&](const char* name, uint16_t address, const Bytes& b) {
        Eeqt* eqt = AddEqt(name, address);
        eqt->niv2_1 = b.b1, eqt->niv2_2 = b.b2, eqt->niv2_3 = b.b3, eqt->niv2_4 = b.b4;
        return eqt;
    };
    Eeqt* first = add("E1", 1, c.e1);
    add("E2", 2, c.e2)->eqt_virtuel = c.e2Virtual ? 1 : 0;
    FBASE_EQT& form = *Form();
    form.editMode = c.modify ? 1 : 0;
    context->cfgcom->curEqt = c.modify ? first : nullptr;
    form.InitRecord();
    // The typed bytes replace those InitRecord loaded, so this must come after it; the same goes
    // for the virtual flag.
    form.record.tcpip_1 = c.typed.b1, form.record.tcpip_2 = c.typed.b2;
    form.record.tcpip_3 = c.typed.b3, form.record.tcpip_4 = c.typed.b4;
    form.record.eqt_virtuel = c.selfVirtual ? 1 : 0;
    // Copied after the last change to the record and just before the check, so a difference found
    // later is the check's own doing.
    const EqtRecord typed = form.record;
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.CheckProtocolFields());
    EXPECT_EQ(c.errors, Errors());
    EXPECT_EQ(0, std::memcmp(&typed, &form.record, sizeof typed));
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, UniqueIp,
    ::testing::Values(
        UniqueCase{"NewDuplicate",
                   false,
                   {10, 0, 0, 1},
                   {10, 0, 0, 2},
                   false,
                   {10, 0, 0, 1},
                   false,
                   {"M10136"}},
        UniqueCase{"DuplicateAfterTheEditedOne",
                   true,
                   {10, 0, 0, 1},
                   {10, 0, 0, 2},
                   false,
                   {10, 0, 0, 2},
                   false,
                   {"M10136"}},
        UniqueCase{"ModifiedWithItsOwnAddress",
                   true,
                   {10, 0, 0, 1},
                   {10, 0, 0, 2},
                   false,
                   {10, 0, 0, 1},
                   false,
                   {}},
        UniqueCase{
            "OtherLastByte", false, {10, 0, 0, 1}, {10, 0, 0, 2}, false, {10, 0, 0, 3}, false, {}},
        UniqueCase{"VirtualEquipmentDoesNotBlock",
                   false,
                   {10, 0, 0, 1},
                   {10, 0, 0, 2},
                   true,
                   {10, 0, 0, 2},
                   false,
                   {}},
        UniqueCase{"VirtualEquipmentIsNotChecked",
                   false,
                   {10, 0, 0, 1},
                   {10, 0, 0, 2},
                   false,
                   {10, 0, 0, 1},
                   true,
                   {}}),
    [](const ::testing::TestParamInfo<UniqueCase>& info) { return info.param.name; });

// --- FEQT35: ecr_n is bit 0 of its word, the other bits written 0 ---

struct FlagCase {
    const char* name;
    // The element's word before the load, with bits other than bit 0 set in these cases.
    uint16_t held;
    int32_t loaded;
    int32_t typed;
    // The whole word expected after the store, not just its lowest bit.
    uint16_t stored;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "held", c.held, "loaded", c.loaded, "typed", c.typed,
                        "stored", c.stored);
}

class WriteFlag : public IpForm, public ::testing::WithParamInterface<FlagCase> {};

// Loading and storing are deliberately not symmetrical: the load masks bit 0 out of the word, and
// the store replaces the word with 0 or 1 without merging the bits that were there.
TEST_P(WriteFlag, LoadsBit0AndStoresExactly0Or1) {
    const FlagCase& c = GetParam();
    FBASE_EQT& form = Prepare(kWriteFlag, true);
    e1->eqtFlags = c.held;
    // Prepare has already loaded the record from the old word, so it is loaded again after the
    // change.
    form.InitRecord();
    EXPECT_EQ(c.loaded, form.record.ecr_n);
    form.record.ecr_n = c.typed;
    form.StoreToNode();
    EXPECT_EQ(c.stored, e1->eqtFlags);
}

// 0xFFFE has bit 0 clear, so it loads as 0; typing 1 then stores 1 and not 0xFFFF. 0x0003 loads as
// 1 and, stored unchanged, becomes 1, losing bit 1.
INSTANTIATE_TEST_SUITE_P(Equipment, WriteFlag,
                         ::testing::Values(FlagCase{"OnOverOtherBits", 0xFFFE, 0, 1, 1},
                                           FlagCase{"OffOverAllBits", 0xFFFF, 1, 0, 0},
                                           FlagCase{"KeptOnDropsBit1", 0x0003, 1, 1, 1},
                                           FlagCase{"Bit1AloneIsOff", 0x0002, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                             return info.param.name;
                         });

// --- FEQT36: the node/address model by type code ---

struct LayoutCase {
    // Visibility and enabling are separate columns because the form changes them separately, and
    // the labels have a column of their own.
    const char* name;
    int typeRecord;
    const char* caption; // "": the record's specific text
    bool addressEnabled;
    bool subFieldsShown, subFieldsEnabled, labelsShown;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "caption", c.caption,
                        "addressEnabled", c.addressEnabled, "subFieldsShown", c.subFieldsShown,
                        "subFieldsEnabled", c.subFieldsEnabled, "labelsShown", c.labelsShown);
}

class NodeLayout : public IpForm, public ::testing::WithParamInterface<LayoutCase> {};

// The caption display of B303AB.
constexpr int kCaption = 120;

// Opens the dialog on an equipment of the given type and only looks: nothing is typed or applied.
TEST_P(NodeLayout, FollowsTheTypeCode) {
    const LayoutCase& c = GetParam();
    Prepare(kNodeAddress, true, c.typeRecord);
    OpenOn(kNodeAddress, 1, [&](User& u) {
        EXPECT_STREQ("FEQT36", Form()->ClassName());
        // For a type code outside 11 to 16 the caption is not a fixed word, so it is compared with
        // the text in the form's record.
        EXPECT_EQ(c.caption[0] != '\0' ? std::string(c.caption) : Form()->record.Spec_Att,
                  u.text(kCaption));
        EXPECT_TRUE(u.visible(kCaption));
        EXPECT_TRUE(u.visible("adresse"));
        EXPECT_EQ(c.addressEnabled, u.enabled("adresse"));
        for (const char* field : {"voie", "UnitAddr", "SubAddress"}) {
            EXPECT_EQ(c.subFieldsShown, u.visible(field)) << field;
            EXPECT_EQ(c.subFieldsEnabled, u.enabled(field)) << field;
        }
        for (const char* label : {"ft8", "ft9", "ft10"})
            EXPECT_EQ(c.labelsShown, u.visible(label)) << label;
        EXPECT_TRUE(u.press(Dialog(kNodeAddress).close));
    });
    // The layout writes the caption and switches controls while opening. None of that may count as
    // an edit, or closing would ask a question that has no answer queued.
    EXPECT_EQ(0u, qxuiu::testing::UnansweredQuestions());
}

// Codes 12 to 15 hide the sub-fields with their labels but leave them enabled. Code 16 does the
// opposite, showing everything and disabling the address and the sub-fields. Code 11 and codes
// outside the group show and enable all.
INSTANTIATE_TEST_SUITE_P(
    Equipment, NodeLayout,
    ::testing::Values(LayoutCase{"Code11", kTypeCode11, "Node", true, true, true, true},
                      LayoutCase{"Code12", kTypeCode12, "Address", true, false, true, false},
                      LayoutCase{"Code13", kTypeCode13, "Address", true, false, true, false},
                      LayoutCase{"Code14", kTypeCode14, "Address", true, false, true, false},
                      LayoutCase{"Code15", kTypeCode15, "Address", true, false, true, false},
                      LayoutCase{"Code16", kTypeCode16, "Node", false, true, false, true},
                      LayoutCase{"OtherCode", kAutomate, "", true, true, true, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct NodeBoundsCase {
    const char* name;
    int typeRecord;
    // Held as 32 bits but cast to the element's 16-bit words, so a case must stay within 0 to
    // 65535 to test the value it states.
    int32_t adresse, voie, unit, sub;
    Lines errors;
};

void PrintTo(const NodeBoundsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "adresse", c.adresse,
                        "voie", c.voie, "unit", c.unit, "sub", c.sub, "errors", c.errors);
}

class NodeBounds : public IpForm, public ::testing::WithParamInterface<NodeBoundsCase> {};

// The words are loaded from the project: a hidden sub-field is checked too.
TEST_P(NodeBounds, FollowTheTypeCode) {
    // The values go in through the element and reach the record by InitRecord, as they would from
    // an existing project. This is the way a sub-field the user cannot see may hold a value out of
    // range.
    const NodeBoundsCase& c = GetParam();
    Network(kNodeAddress);
    e1 = AddEqt("E1", static_cast<uint16_t>(c.adresse), c.typeRecord);
    e1->niv2_1 = static_cast<uint16_t>(c.voie);
    e1->niv2_2 = static_cast<uint16_t>(c.unit);
    e1->niv2_3 = static_cast<uint16_t>(c.sub);
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.CheckProtocolFields());
    EXPECT_EQ(c.errors, Errors());
}

// One message serves the address and the three sub-fields and does not say which failed. Each
// refused case therefore breaks a single field.
const Lines kOutOfRange = {"M10134"};

// Code 11 holds all four fields to 255. Code 13 refuses address 0 but takes 65535 and leaves voie
// at 999 unchecked, whereas codes 12, 14 and 15 check their hidden sub-fields. Code 16 and a code
// outside the group accept address 0 and sub-fields far above a byte.
INSTANTIATE_TEST_SUITE_P(
    Equipment, NodeBounds,
    ::testing::Values(NodeBoundsCase{"Code13Address0", kTypeCode13, 0, 0, 0, 0, kOutOfRange},
                      NodeBoundsCase{"Code13Address65535", kTypeCode13, 65535, 999, 0, 0, {}},
                      NodeBoundsCase{"Code11Address256", kTypeCode11, 256, 0, 0, 0, kOutOfRange},
                      NodeBoundsCase{"Code11AllInRange", kTypeCode11, 255, 255, 255, 255, {}},
                      NodeBoundsCase{"Code12HiddenVoie300", kTypeCode12, 1, 300, 0, 0, kOutOfRange},
                      NodeBoundsCase{"Code14SubAddress256", kTypeCode14, 1, 0, 0, 256, kOutOfRange},
                      NodeBoundsCase{"Code15UnitAddr256", kTypeCode15, 1, 0, 256, 0, kOutOfRange},
                      NodeBoundsCase{"Code16AnyValues", kTypeCode16, 0, 999, 9999, 999, {}},
                      NodeBoundsCase{"OtherCodeAnyValues", kAutomate, 0, 999, 9999, 999, {}}),
    [](const ::testing::TestParamInfo<NodeBoundsCase>& info) { return info.param.name; });

// The caption is the record's text: a refresh from the record keeps it, it
// is no change to ask about, and protocol 308 stores no text parameter.
TEST_F(IpForm, Feqt36CaptionSurvivesARefreshAndIsNeverStored) {
    // One dialog session covers a type change, a refusal and a successful apply, since each of
    // them may rewrite the controls from the record.
    Network(kNodeAddress);
    context->cfgcom->curEqt = nullptr;
    const DialogOf& d = Dialog(kNodeAddress);
    OpenOn(kNodeAddress, 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        // "Adresse" has code 12 and "Noeud" code 11. Picking them in this order proves that the
        // sub-fields hidden by the first come back with the second, and that the caption follows
        // each pick.
        EXPECT_TRUE(u.pick("idnomeqt", "Adresse"));
        EXPECT_EQ("Address", u.text(kCaption));
        EXPECT_FALSE(u.visible("voie"));
        EXPECT_TRUE(u.pick("idnomeqt", "Noeud"));
        EXPECT_EQ("Node", u.text(kCaption));
        EXPECT_TRUE(u.visible("voie"));
        // Refused: the record is shown again.
        EXPECT_TRUE(u.type("adresse", "0"));
        // Address 0 is below code 11's range, so this apply creates nothing. The dialog stays open
        // and the same session then succeeds with 5.
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_EQ(kOutOfRange, Errors());
        EXPECT_TRUE(u.focused("adresse"));
        EXPECT_EQ("Node", u.text(kCaption));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.type("voie", "6"));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_EQ("Node", u.text(kCaption));
        EXPECT_TRUE(u.press(d.close));
    });
    EXPECT_EQ(0u, qxuiu::testing::UnansweredQuestions());
    Eeqt* eqt = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, eqt);
    EXPECT_EQ(5, eqt->adresse);
    EXPECT_EQ(6, eqt->niv2_1);
    // The caption went through the record's text on each refresh; the empty parameter shows that
    // the store did not carry it to the element.
    EXPECT_STREQ("", eqt->textParam);
}

// --- end to end ---

struct EndToEndCase {
    // One case for each form: what to type to create an equipment, then a single field to change
    // and the word where it must arrive.
    const char* name;
    uint16_t protocol;
    // Only what the defaults do not supply. FEQT34 has no address here because its dialog hides
    // that field.
    std::vector<std::pair<const char*, const char*>> created;
    // The word that must hold the modified value after the second session, given as a pointer to
    // member since it differs by form.
    uint16_t E::*word;
    const char* field; // typed on modify
    // Has to be accepted by the form and differ from the value after creation, or the last check
    // would pass without any modification.
    uint16_t modified;
};

void PrintTo(const EndToEndCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "field", c.field, "modified",
                        c.modified);
}

class EndToEnd : public IpForm, public ::testing::WithParamInterface<EndToEndCase> {};

// Runs the two sessions one after the other on the same project, so the modify works on an element
// that the form itself created and not on one built by the fixture.
TEST_P(EndToEnd, CreatesInMode0AndModifiesInMode1) {
    const EndToEndCase& c = GetParam();
    Network(c.protocol);
    context->cfgcom->curEqt = nullptr;
    const DialogOf& d = Dialog(c.protocol);
    OpenOn(c.protocol, 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // FEQT34 alone hides its address field, with ft8 visible in its dialog.
        if (c.protocol == kUniqueIp) {
            EXPECT_FALSE(u.visible("adresse"));
            EXPECT_TRUE(u.visible("ft8"));
        }
        for (const auto& [field, text] : c.created)
            EXPECT_TRUE(u.type(field, text)) << field;
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    // A creation sends one line to the manager; the modify further down must send none.
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* eqt = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, eqt);
    // Empties the journal of the creation, so that the zero lines expected after the modify are
    // not confused with the one sent before.
    journal::testing::Clear();
    // Mode 1 edits the current equipment, so the new element is made current before the dialog is
    // opened again.
    context->cfgcom->curEqt = eqt;
    OpenOn(c.protocol, 1, [&](User& u) {
        EXPECT_TRUE(u.type(c.field, std::to_string(c.modified)));
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(c.modified, eqt->*c.word);
}

// The modified values stay just inside or clear of the limits tested above: 127 is the highest
// routage3 FEQT37 takes, and UnitAddr may be 300 in FEQT36 because the type picked is Automate,
// whose code has no byte limit.
INSTANTIATE_TEST_SUITE_P(
    Equipment, EndToEnd,
    ::testing::Values(
        EndToEndCase{"Feqt29",
                     kSecondConnection,
                     {{"tcpip_1", "10"}, {"adresse", "1"}},
                     &E::eqtParam12,
                     "wCnx2_TCP4",
                     9},
        EndToEndCase{
            "Feqt32", kRoutes, {{"routage1", "1"}, {"adresse", "1"}}, &E::eqtFlags, "noport", 802},
        EndToEndCase{"Feqt33",
                     kSlotRack,
                     {{"tcpip_1", "10"}, {"adresse", "1"}},
                     &E::extraFlags,
                     "norack",
                     4},
        EndToEndCase{"Feqt34", kUniqueIp, {{"tcpip_1", "10"}}, &E::niv2_4, "tcpip_4", 7},
        EndToEndCase{"Feqt35",
                     kWriteFlag,
                     {{"tcpip_1", "10"}, {"adresse", "1"}},
                     &E::extraFlags,
                     "wReconnectPeriod",
                     30},
        EndToEndCase{"Feqt36", kNodeAddress, {{"adresse", "1"}}, &E::niv2_2, "UnitAddr", 300},
        EndToEndCase{"Feqt37",
                     kRoutedIp,
                     {{"tcpip_1", "10"}, {"adresse", "1"}},
                     &E::niv1_3,
                     "routage3",
                     127}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
