// The IP equipment forms FEQT29 and FEQT32 to FEQT37: each mapping table
// through store, a saved and reloaded EQT line and load; the bounds lists
// with their messages and focus through the dialogs; the virtual shortcut;
// FEQT34's unique IP address, FEQT35's ecr_n bit and FEQT36's node/address
// model by type code.
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace eqtforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using R = EqtRecord;
using E = Eeqt;

constexpr uint16_t kSecondConnection = 298, kRoutes = 303, kSlotRack = 299, kUniqueIp = 305,
                   kWriteFlag = 307, kNodeAddress = 308, kRoutedIp = 309;
// Records of the extra types, codes 11 to 16 in order.
constexpr int kTypeCode11 = 14, kTypeCode12 = 15, kTypeCode13 = 16, kTypeCode14 = 17,
              kTypeCode15 = 18, kTypeCode16 = 19;

// The dialog of each protocol, with its apply and close buttons.
struct DialogOf {
    uint16_t protocol;
    const char* shortName;
    int apply, close;
};
constexpr DialogOf kDialogs[] = {
    {kSecondConnection, "303U", 143, 144}, {kRoutes, "303X", 142, 143},
    {kSlotRack, "303Y", 149, 150},         {kUniqueIp, "303Z", 140, 141},
    {kWriteFlag, "303AA", 145, 146},       {kNodeAddress, "303AB", 141, 142},
    {kRoutedIp, "303AC", 150, 151},
};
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
    void SetUp() override {
        EqtFormTest::SetUp();
        std::string text = Definitions();
        const char* names[] = {"Noeud", "Adresse", "Grande", "Quatorze", "Quinze", "Fige"};
        for (int i = 0; i < 6; ++i)
            text += std::string("[eqttype]\ndefName = ") + names[i] +
                    "\ndefCode = " + std::to_string(11 + i) + "\n";
        defbuilder::Result r = defbuilder::Build(text);
        ASSERT_TRUE(r.ok) << r.error;
        aifclose(context->defFile);
        std::ofstream out(dir.File("CONFLYN.DAT"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
        out.close();
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
        for (int n : {10272, 10700, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }

    // A network of `protocol`; 308's types are Automate (code 1), Capteur
    // (code 2) and the six extra ones.
    Eres* Network(uint16_t protocol) {
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        if (protocol == kNodeAddress) {
            net->protRecord.SetWord(defoffsets::kFirstEqtTypeRecord, kAutomate);
            net->protRecord.SetWord(defoffsets::kEqtTypeRecordCount, 8);
        }
        return net;
    }
    // E1 (address 3) with valid words for every form; the form prepared for
    // it (modify) or for a new equipment.
    FBASE_EQT& Prepare(uint16_t protocol, bool modify, int typeRecord = kAutomate) {
        Network(protocol);
        e1 = AddEqt("E1", 3, typeRecord);
        e1->niv2_1 = e1->niv2_2 = e1->niv2_3 = e1->niv2_4 = e1->niv2_5 = 10;
        FBASE_EQT& form = *Form();
        form.editMode = modify ? 1 : 0;
        context->cfgcom->curEqt = modify ? e1 : nullptr;
        form.InitRecord();
        if (!modify)
            std::strcpy(form.eqtName, "E9");
        return form;
    }
    int OpenOn(uint16_t protocol, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(Dialog(protocol).shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }

    Eeqt* e1 = nullptr;
};

// --- the mapping tables ---

struct Mapped {
    const char* field;
    int32_t R::*member;
    uint16_t E::*word;
    int32_t def;
    int32_t value;
};

struct MappingCase {
    const char* name;
    uint16_t protocol;
    const char* form;
    std::vector<Mapped> rows;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    std::vector<std::string> fields;
    for (const Mapped& m : c.rows)
        fields.push_back(m.field);
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "form", c.form, "fields",
                        fields);
}

class MappingTable : public IpForm, public ::testing::WithParamInterface<MappingCase> {};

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
    const MappingCase& c = GetParam();
    FBASE_EQT& form = Prepare(c.protocol, true);
    for (const Mapped& m : c.rows)
        form.record.*m.member = m.value;
    for (char(*text)[9] :
         {&form.levelParams.niv1_1, &form.levelParams.niv1_2, &form.levelParams.niv1_3,
          &form.levelParams.niv2_1, &form.levelParams.niv2_2, &form.levelParams.niv2_3,
          &form.levelParams.niv2_4, &form.levelParams.niv2_5})
        std::strcpy(*text, "44");
    form.StoreToNode();
    for (const Mapped& m : c.rows)
        EXPECT_EQ(m.value, e1->*m.word) << m.field;

    Eres* net = context->cfgcom->curNet;
    char line[4096];
    ASSERT_TRUE(FormatEqtLine(0, env->cardCode, *net, *e1, line, sizeof line));
    SCOPED_TRACE(line);
    Eeqt* back = new Eeqt;
    ReadEqtLevelFlag(line, *back);
    ReadEqtColumns(line, *back);
    ParseEqtLine(line, env->cardCode, *net, *back);
    back->eaName = "E2";
    back->eqtDefRecord = e1->eqtDefRecord;
    ASSERT_EQ(1, Tree().LinkEltEnd(back, &net->GetChildren()));
    context->cfgcom->curEqt = back;
    form.record = {};
    form.InitRecord();
    for (const Mapped& m : c.rows)
        EXPECT_EQ(m.value, form.record.*m.member) << m.field;
}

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
    const char* name;
    uint16_t protocol;
    std::vector<std::pair<const char*, const char*>> typed;
    Lines errors;
    const char* focused; // the refused field's edit, "" when accepted
};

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
    const BoundsCase& c = GetParam();
    Prepare(c.protocol, true);
    const uint16_t stored[] = {e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5};
    Form()->askBeforeClose = 0;
    const DialogOf& d = Dialog(c.protocol);
    OpenOn(c.protocol, 1, [&](User& u) {
        for (const auto& [field, text] : c.typed)
            EXPECT_TRUE(u.type(field, text)) << field;
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_EQ(c.errors, Errors());
        if (c.focused[0] != '\0') {
            EXPECT_TRUE(u.focused(c.focused));
            if (c.protocol == kSecondConnection) {
                EXPECT_EQ("0", u.text(c.focused));
            }
        }
        EXPECT_TRUE(u.press(d.close));
    });
    if (!c.errors.empty()) {
        const uint16_t now[] = {e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5};
        EXPECT_TRUE(std::equal(std::begin(stored), std::end(stored), std::begin(now)));
    }
}

const Lines kByteRefused = {"M10272"};
const Lines kPortRefused = {"M10700"};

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
        BoundsCase{"Feqt32Routage1Zero", kRoutes, {{"routage1", "0"}}, kByteRefused, "routage1"},
        BoundsCase{"Feqt32Routage2Zero", kRoutes, {{"routage2", "0"}}, {}, ""},
        BoundsCase{"Feqt32FirstFailureStops",
                   kRoutes,
                   {{"routage5", "256"}, {"routage3", "256"}},
                   kByteRefused,
                   "routage3"},
        BoundsCase{"Feqt32Port65535", kRoutes, {{"noport", "65535"}}, {}, ""},
        BoundsCase{"Feqt32Port70000", kRoutes, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt33Tcpip1Zero", kSlotRack, {{"tcpip_1", "0"}}, kByteRefused, "tcpip_1"},
        BoundsCase{"Feqt33Tcpip4Of999", kSlotRack, {{"tcpip_4", "999"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt33Port70000", kSlotRack, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt33ReconnectAboveAWord",
                   kSlotRack,
                   {{"wReconnectPeriod", "70000"}},
                   {"M90700"},
                   "wReconnectPeriod"},
        BoundsCase{"Feqt34Tcpip1Zero", kUniqueIp, {{"tcpip_1", "0"}}, {}, ""},
        BoundsCase{"Feqt34Tcpip4Of256", kUniqueIp, {{"tcpip_4", "256"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt35Tcpip1Zero", kWriteFlag, {{"tcpip_1", "0"}}, kByteRefused, "tcpip_1"},
        BoundsCase{"Feqt35Tcpip4Of999", kWriteFlag, {{"tcpip_4", "999"}}, kByteRefused, "tcpip_4"},
        BoundsCase{"Feqt35Port70000", kWriteFlag, {{"noport", "70000"}}, kPortRefused, "noport"},
        BoundsCase{"Feqt37Port35565", kRoutedIp, {{"noport", "35565"}}, {}, ""},
        BoundsCase{"Feqt37Port35566", kRoutedIp, {{"noport", "35566"}}, kByteRefused, "noport"},
        BoundsCase{"Feqt37Address255AfterThePort",
                   kRoutedIp,
                   {{"adresse", "255"}, {"noport", "35566"}},
                   kByteRefused,
                   "noport"},
        BoundsCase{"Feqt37Address256BeforeThePort",
                   kRoutedIp,
                   {{"adresse", "256"}, {"noport", "35566"}},
                   kByteRefused,
                   "adresse"},
        BoundsCase{"Feqt37Address255", kRoutedIp, {{"adresse", "255"}}, kByteRefused, "adresse"},
        BoundsCase{"Feqt37Routage2Of254", kRoutedIp, {{"routage2", "254"}}, {}, ""},
        BoundsCase{
            "Feqt37Routage1Of128", kRoutedIp, {{"routage1", "128"}}, kByteRefused, "routage1"}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

// --- the virtual shortcut and the 16-bit cut ---

struct VirtualCase {
    const char* name;
    uint16_t protocol;
    int32_t R::*member;
    int32_t value;
    Lines errors;
};

void PrintTo(const VirtualCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "value", c.value, "errors",
                        c.errors);
}

class VirtualEquipment : public IpForm, public ::testing::WithParamInterface<VirtualCase> {};

TEST_P(VirtualEquipment, SkipsTheBoundsButNotTheWordsExceptOnFeqt29) {
    const VirtualCase& c = GetParam();
    FBASE_EQT& form = Prepare(c.protocol, true);
    form.record.eqt_virtuel = 1;
    form.record.*c.member = c.value;
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.Validate(0));
    EXPECT_EQ(c.errors, Errors());
}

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

} // namespace
} // namespace eqtforms
