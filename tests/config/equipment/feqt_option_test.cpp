// The equipment forms with one option, FEQT4 on B303D and FEQT21 on B303M:
// the option's word, what each form stores differently from the base, and
// the checks each keeps or drops, through their dialogs.
#include <cstring>
#include <string>
#include <vector>

#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// The button row of B303D and B303M.
constexpr int kOptApply = 137, kOptClose = 138;
// With network protocol 25 the tests get the form FEQT4, with 227 FEQT21. The code has to be on
// the network before a form is made or a dialog opened.
constexpr uint16_t kAlarmProtocol = 25, kEcrProtocol = 227;
constexpr uint16_t kStationAt = 200;

// Shared base of the plain tests and the parameterised suites below. A test builds the network
// first, then its equipments, then either opens the dialog or drives the form object directly.
class OneOptionForm : public EqtFormTest {
protected:
    // A network of `protocol` on the fixture's types, with station address 200.
    Eres* Network(uint16_t protocol) {
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        // The station address sits in the network's protocol record, not on an equipment. The
        // forms weigh an equipment's address against it, so 200 is a special address in every test
        // here.
        net->protRecord.SetWord(defoffsets::kEqtStationAddress, kStationAt);
        return net;
    }
    // The handler is registered before the form opens, because it plays the user while the dialog
    // is up. Mode 0 enters a new equipment and mode 1 modifies an existing one.
    int OpenOn(const char* shortName, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // The cast gives null for a node that is not an equipment, so callers assert on the result
    // before they read its fields.
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }
};

// --- FEQT4 ---

struct AlarmCase {
    const char* name;
    uint16_t pcAddress;
    bool shown;
};

void PrintTo(const AlarmCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "pcAddress", c.pcAddress, "shown", c.shown);
}

class Feqt4AlarmList : public OneOptionForm, public ::testing::WithParamInterface<AlarmCase> {};

// The option box shows for PC address 32 and is hidden for 31 and 0. The same new equipment is
// applied in each case, so niv2_1 must become 1 where the box was ticked and stay 0 where it could
// not be.
TEST_P(Feqt4AlarmList, IsOfferedOnPcAddress32AndStoredInNiv2_1) {
    const AlarmCase& c = GetParam();
    Eres* net = Network(kAlarmProtocol);
    // The PC address is read from the network's specifiq, so it is set before the dialog opens.
    net->specifiq = c.pcAddress;
    context->cfgcom->curEqt = nullptr;
    OpenOn("303D", 0, [&](User& u) {
        EXPECT_STREQ("FEQT4", Form()->ClassName());
        EXPECT_EQ(c.shown, u.visible("listalarm"));
        // A new equipment's second delay is 0:0.150.
        EXPECT_EQ("0", u.text("todrmin"));
        EXPECT_EQ("0", u.text("todrsec"));
        EXPECT_EQ("150", u.text("todrms"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "7"));
        if (c.shown) {
            EXPECT_TRUE(u.tick("listalarm"));
        }
        EXPECT_TRUE(u.press(kOptApply));
        EXPECT_TRUE(u.press(kOptClose));
    });
    // The manager's lines are counted before Boxes() is called, since taking the boxes takes these
    // lines too.
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 cree\""}), Boxes());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(c.shown ? 1 : 0, e1->niv2_1);
    EXPECT_EQ(3, e1->todrTicks); // 150 ms in 50 ms ticks
}

INSTANTIATE_TEST_SUITE_P(Equipment, Feqt4AlarmList,
                         ::testing::Values(AlarmCase{"Pc32", 32, true},
                                           AlarmCase{"Pc31", 31, false},
                                           AlarmCase{"Pc0", 0, false}),
                         [](const ::testing::TestParamInfo<AlarmCase>& info) {
                             return info.param.name;
                         });

struct GenericCase {
    const char* name;
    int typeRecord;
    uint16_t address;
    uint16_t genericType;
};

void PrintTo(const GenericCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "address", c.address,
                        "genericType", c.genericType);
}

class Feqt4Generic : public OneOptionForm, public ::testing::WithParamInterface<GenericCase> {};

// The station flag follows the address, not the type's code; the level
// parameter text of niv2_1 loses to the option; deltaTS is left alone.
TEST_P(Feqt4Generic, FollowsTheStationAddress) {
    const GenericCase& c = GetParam();
    Network(kAlarmProtocol);
    Eeqt* eqt = AddEqt("E1", 7, c.typeRecord);
    // The starting 9 is neither of the expected results 0 and 1, so a store that left genericType
    // alone would fail in all three cases.
    eqt->genericType = 9;
    eqt->niv2_1 = 1;
    eqt->deltaTS = 120;
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    // On modify the option is loaded from the equipment: the niv2_1 of 1 set above comes back as
    // listalarm 1.
    EXPECT_EQ(1, form.record.listalarm);
    form.record.listalarm = 0;
    // Were the level parameter to win, niv2_1 would end as 44; the cleared option must give 0
    // instead.
    std::strcpy(form.levelParams.niv2_1, "44");
    form.record.adresse = c.address;
    // The 7 differs from the equipment's 120, so a form that stored deltaTS would be seen.
    form.record.deltaTS = 7;
    form.StoreToNode();
    EXPECT_EQ(c.genericType, eqt->genericType);
    EXPECT_EQ(0, eqt->niv2_1);
    EXPECT_EQ(120, eqt->deltaTS);
}

// The network's station address is 200. A station type at 7 gives 0, while both another type and a
// station type at 200 give 1, so the type alone never decides.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt4Generic,
    ::testing::Values(GenericCase{"StationTypeElsewhere", kStation, 7, 0},
                      GenericCase{"OtherTypeOnTheStationAddress", kAutomate, kStationAt, 1},
                      GenericCase{"StationTypeOnTheStationAddress", kStation, kStationAt, 1}),
    [](const ::testing::TestParamInfo<GenericCase>& info) { return info.param.name; });

// S1 already holds the station type when E1 is switched to it. Neither the switch nor the way back
// may raise an error or lock the address field. The dialog is closed without applying, so this
// covers the reaction to the choice and not a store.
TEST_F(OneOptionForm, Feqt4TakesASecondStationTypeWithoutAWordAndKeepsTheAddressEditable) {
    Network(kAlarmProtocol);
    AddEqt("S1", kStationAt, kStation);
    AddEqt("E1", 7);
    OpenOn("303D", 1, [&](User& u) {
        EXPECT_TRUE(u.enabled("adresse"));
        EXPECT_TRUE(u.pick("idnomeqt", "Station"));
        EXPECT_TRUE(u.enabled("adresse"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.press(kOptClose));
    });
    EXPECT_EQ(Lines{}, Errors());
}

// --- FEQT21 ---

TEST_F(OneOptionForm, Feqt21EcrNWinsOverTheLevelParameterOnModify) {
    Network(kEcrProtocol);
    Eeqt* eqt = AddEqt("E1", 7);
    eqt->niv2_3 = 5;
    FBASE_EQT& form = *Form();
    EXPECT_STREQ("FEQT21", form.ClassName());
    form.editMode = 1;
    form.InitRecord();
    // The loaded value is the raw 5, not reduced to 0 or 1.
    EXPECT_EQ(5, form.record.ecr_n);
    form.record.ecr_n = 1;
    // Two level parameters are set against one option: niv2_3 must take ecr_n's 1 and not 44,
    // whereas niv2_2, which this option does not cover, must still receive 45.
    std::strcpy(form.levelParams.niv2_3, "44");
    std::strcpy(form.levelParams.niv2_2, "45");
    form.StoreToNode();
    EXPECT_EQ(1, eqt->niv2_3);
    EXPECT_EQ(45, eqt->niv2_2);
}

struct AddressCase {
    const char* name;
    int32_t address;
    int32_t virtualEqt;
    // The message texts expected, in order; an empty list means the check accepts the record.
    Lines errors;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "virtualEqt", c.virtualEqt,
                        "errors", c.errors);
}

class Feqt21Address : public OneOptionForm, public ::testing::WithParamInterface<AddressCase> {};

// On a modified equipment of a type other than the station's.
TEST_P(Feqt21Address, VirtualSkipsTheChecksElseTheBaseRange) {
    const AddressCase& c = GetParam();
    Network(kEcrProtocol);
    // E0 occupies address 9 for the in-use cases. E1, added last, is the equipment being modified,
    // and its own 7 must not count as taken.
    AddEqt("E0", 9);
    AddEqt("E1", 7);
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    form.record.adresse = c.address;
    form.record.eqt_virtuel = c.virtualEqt;
    // The check answers 1 for an accepted record and 0 for a refused one, so the answer and the
    // error list must agree.
    EXPECT_EQ(c.errors.empty() ? 1 : 0, form.CheckProtocolFields());
    EXPECT_EQ(c.errors, Errors());
}

// Addresses 300 and 9 are refused as out of range and in use, yet both pass once eqt_virtuel is 1.
// Address 200 is refused because the equipment is not of the station's type.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt21Address,
    ::testing::Values(AddressCase{"InRange", 8, 0, {}},
                      AddressCase{"ItsOwnAddress", 7, 0, {}},
                      AddressCase{"OutOfRange", 300, 0, {"M10134"}},
                      AddressCase{"InUse", 9, 0, {"M10136"}},
                      AddressCase{"StationAddressOfAnotherType", kStationAt, 0, {"M10138"}},
                      AddressCase{"VirtualOutOfRange", 300, 1, {}},
                      AddressCase{"VirtualInUse", 9, 1, {}}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST_F(OneOptionForm, Feqt21AppliesNewAndModifiedThroughB303M) {
    Network(kEcrProtocol);
    AddEqt("E1", 7);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303M", 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "9"));
        EXPECT_TRUE(u.tick("ecr_n"));
        EXPECT_TRUE(u.press(kOptApply));
        EXPECT_TRUE(u.press(kOptClose));
    });
    Eeqt* e2 = Eqt("ENV.N1.E2");
    ASSERT_NE(nullptr, e2);
    EXPECT_EQ(1, e2->niv2_3);
    EXPECT_EQ(9, e2->adresse);
    EXPECT_EQ(1u, ManagerLines().size());
    // Clearing the journal drops the line announced for the new E2, so the count at the end covers
    // the modification alone.
    journal::testing::Clear();
    // This second opening works on E2, the equipment just applied, as its ticked ecr_n shows. The
    // modification is stored in place, so the pointer e2 taken earlier still sees the change.
    OpenOn("303M", 1, [&](User& u) {
        EXPECT_TRUE(u.checked("ecr_n"));
        EXPECT_TRUE(u.untick("ecr_n"));
        EXPECT_TRUE(u.press(kOptApply));
        EXPECT_TRUE(u.press(kOptClose));
    });
    EXPECT_EQ(0, e2->niv2_3);
    EXPECT_EQ(0u, ManagerLines().size());
}

} // namespace
} // namespace equipmentforms
