// The equipment forms addressed by more than one field: FEQT3, FEQT10 and
// FEQT13 on B303C, FEQT14 on B303G. Their mapping and defaults, their checks
// in order with what a refusal puts back, the station flag each writes or
// leaves, the fields each shows, and a new and a modified equipment applied
// end to end.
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

// The protocol code of the network decides which form opens: 211 gives FEQT3, 100 gives FEQT10,
// 240 gives FEQT13 and 251 gives FEQT14, as the class names in the end-to-end rows check.
constexpr uint16_t kCard = 211, kDriver = 100, kLine = 240, kUnit = 251;
// Lies inside the network's 1 to 254, so a new FEQT14 equipment typed with 200 passes the range
// check and is refused by the station rule, message 10138, not by 10134.
constexpr uint16_t kStationAt = 200;

// The short name is what the user script waits for. The two numbers are the buttons it presses,
// and they differ between the two dialogs, so tests take them from here.
struct Dialog {
    const char* shortName;
    int apply, close;
};

// Any protocol other than kUnit falls to the 303C dialog, so a new protocol on another dialog
// needs its own branch here.
Dialog DialogOf(uint16_t protocol) {
    return protocol == kUnit ? Dialog{"303G", 140, 141} : Dialog{"303C", 154, 155};
}

// A network of `protocol` with addresses 1 to 254 and station address 200.
// E0 (address 9, words 1 and 5), a virtual V0 (address 11, words 0 and 0)
// and E1 (address 7, every form word 2), all of type Capteur (code 2); E1 is
// current.
class AddressForms : public EqtFormTest {
protected:
    // Gives each message a text made from its own number, so that an expected error can be written
    // as "M10230" and a wrong message shows up by its number.
    void SetUp() override {
        EqtFormTest::SetUp();
        for (int n : {10230, 10232, 10238, 10240, 10242, 10390, 10470, 10472, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    // Must run before OpenForm or any use of e0 and e1, which are null until then. The station
    // address goes into the network's protocol record, from where the forms' address default of
    // 200 comes.
    void Network(uint16_t protocol) {
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        net->protRecord.SetWord(defoffsets::kEqtStationAddress, kStationAt);
        e0 = AddEqt("E0", 9, kCapteur);
        // With address 9 these words make the triple 1, 5, 9, which the FEQT14 rows type again to
        // provoke message 10242. Changing one of the three breaks those rows.
        e0->niv2_1 = 1;
        e0->niv2_2 = 5;
        Eeqt* v0 = AddEqt("V0", 11, kCapteur);
        // V0 keeps the triple 0, 0, 11 occupied by a virtual equipment. A new FEQT14 form with its
        // default words and address 11 matches it exactly and must still be accepted.
        v0->eqt_virtuel = 1;
        e1 = AddEqt("E1", 7, kCapteur);
        // 2 differs from the defaults 0 and 1 of a new equipment, so a field that returns to 2 was
        // restored from E1 and one that returns to 0 or 1 was reset to its default.
        for (uint16_t* w : {&e1->niv2_1, &e1->niv2_2, &e1->niv1_1, &e1->niv1_2, &e1->niv1_3,
                            &e1->niv1_4, &e1->niv1_5})
            *w = 2;
    }
    // Opens the network's form in `mode` (0 new, 1 on E1) over its dialog.
    void OpenForm(uint16_t protocol, int mode, const qxuiu::testing::Handler& handler) {
        // A new equipment has no current one. In mode 1 this is E1, so a test that modifies
        // another equipment has to set curEqt itself and open the form without this helper.
        context->cfgcom->curEqt = mode == 0 ? nullptr : e1;
        // The handler has to be registered before the form opens, because it plays the user while
        // OpenLevelForm is running. Callers therefore read the results right after OpenForm
        // returns.
        qxuiu::testing::expect(DialogOf(protocol).shortName, handler);
        OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // The cast gives null for a node that is not an equipment, so a caller must test the pointer
    // before using it.
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }

    Eeqt* e0 = nullptr;
    Eeqt* e1 = nullptr;
};

// "field=text" into the field's edit.
void TypeAll(User& u, const Lines& typed) {
    // Each entry is split at its first '=' and must contain one. Entries are typed in list order,
    // and a field that can't be typed into fails the test without stopping the remaining ones.
    for (const std::string& t : typed) {
        const size_t eq = t.find('=');
        EXPECT_TRUE(u.type(t.substr(0, eq), t.substr(eq + 1))) << t;
    }
}

// --- the checks ---

struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only characters valid in an identifier.
    const char* name;
    uint16_t protocol;
    int mode; // 0 new, 1 E1
    // 1 presses the dialog's apply button; any other value calls Validate(0) directly. The
    // difference shows in a refusal: the record is put back either way, but without a user the
    // edit keeps its text and takes no focus.
    int interactive;
    Lines typed;
    bool isVirtual;
    int message; // 0: accepted
    // The field looked at afterwards: its record value, its edit's text and
    // whether its edit has the focus.
    const char* field;
    // Kept apart from the text because the two can disagree. Feqt3CardNotInteractive types 9 and
    // expects 1 in the record with "9" still in the edit, and Feqt14TripleInUseNew expects 1 in
    // the record with an empty edit.
    int32_t after;
    const char* text;
    // Compared only in rows that expect a message; in accepted rows the value has no effect.
    bool focused;
    // More record fields put back, "field=value".
    Lines alsoAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "mode", c.mode,
                        "interactive", c.interactive, "typed", c.typed, "isVirtual", c.isVirtual,
                        "message", c.message, "field", c.field, "after", c.after, "text", c.text,
                        "focused", c.focused, "alsoAfter", c.alsoAfter);
}

// Returns a pointer so that one lookup serves both reading, in the checks, and writing, in the
// store test. A field named in a new row must first be added to this table.
int32_t* RecordField(EqtRecord& r, const std::string& name) {
    struct Named {
        const char* name;
        int32_t EqtRecord::*field;
    };
    // The record fields are 32 bits wide while the equipment's words have 16. That is why a typed
    // 65548 can still be seen whole in the record, where a word would hold 65548 - 65536 = 12.
    static const Named fields[] = {
        {"nocarte", &EqtRecord::nocarte}, {"nocanal", &EqtRecord::nocanal},
        {"noligne", &EqtRecord::noligne}, {"driver", &EqtRecord::driver},
        {"reseau", &EqtRecord::reseau},   {"station", &EqtRecord::station},
        {"porte", &EqtRecord::porte},     {"module", &EqtRecord::module},
        {"voie", &EqtRecord::voie},       {"adresse", &EqtRecord::adresse},
        {"NetworkAddr", &EqtRecord::NetworkAddr}, {"UnitAddr", &EqtRecord::UnitAddr}};
    for (const Named& n : fields)
        if (name == n.name)
            return &(r.*n.field);
    // An unknown name fails the test but still yields a valid address, since callers dereference
    // the result at once.
    ADD_FAILURE() << "no field " << name;
    static int32_t none = 0;
    return &none;
}

class FieldChecks : public AddressForms, public ::testing::WithParamInterface<CheckCase> {};

// Through the dialog: the apply when interactive, else Validate(0) as a
// caller without a user would.
TEST_P(FieldChecks, RefuseInOrderAndPutBackAsTheRowSays) {
    const CheckCase& c = GetParam();
    Network(c.protocol);
    // Filled inside the handler and compared after the form has closed, so it has to outlive the
    // handler.
    size_t manager = 0;
    OpenForm(c.protocol, c.mode, [&](User& u) {
        FBASE_EQT& form = *Form();
        // The type is picked before the row's fields are typed, because picking one also sets
        // defaults such as the address, which would otherwise replace the typed values.
        if (c.mode == 0) {
            EXPECT_TRUE(u.type("idnomuser", "E2"));
            EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        }
        TypeAll(u, c.typed);
        if (c.isVirtual) {
            EXPECT_TRUE(u.tick("eqt_virtuel"));
        }
        EXPECT_TRUE(u.type("tomin", "0"));
        // Called for its side effect: it takes what filling in the form has left in the journal,
        // so that what is read below comes from the apply or the validation.
        Boxes();
        if (c.interactive == 1) {
            EXPECT_TRUE(u.press(DialogOf(c.protocol).apply));
        } else {
            // No button is pressed on this path, so the name is copied into the form by hand.
            // Validate is expected to return 1 when it accepts and 0 when it refuses.
            std::strcpy(form.eqtName, "E2");
            EXPECT_EQ(c.message == 0 ? 1 : 0, form.Validate(0));
        }
        // Read before the boxes, which take the journal.
        manager = ManagerLines().size();
        Lines errors = Errors();
        // Comparing the whole list proves the order of the checks. Feqt13LineFiveBeforeTheAddress
        // has both a line of 5 and an address of 31 out of range, yet exactly one error, M10470,
        // may appear.
        EXPECT_EQ(c.message == 0 ? Lines{} : Lines{"M" + std::to_string(c.message)}, errors);
        EXPECT_EQ(c.after, *RecordField(form.record, c.field));
        EXPECT_EQ(c.text, u.text(c.field));
        if (c.message != 0) {
            EXPECT_EQ(c.focused, u.focused(c.field));
        }
        // For refusals that restore several fields at once. After a clash on E1 the unit address
        // is the row's main field, and this loop verifies that the address is back at 7 and the
        // network address at 2.
        for (const std::string& a : c.alsoAfter) {
            const size_t eq = a.find('=');
            EXPECT_EQ(std::stoi(a.substr(eq + 1)), *RecordField(form.record, a.substr(0, eq)))
                << a;
        }
        // Neither a refusal nor an apply closes the dialog, so the script ends it for OpenForm to
        // return.
        u.Box().EndDialogue(0);
    });
    // Creating an equipment reports one line to the manager and modifying one reports none. Rows
    // that are refused or run without a user don't look at the count.
    if (c.message == 0 && c.interactive == 1) {
        EXPECT_EQ(c.mode == 0 ? 1u : 0u, manager);
    }
}

// Rows come in pairs around each limit: card 8 passes and 0 or 9 is refused, channel 3 passes and
// 4 is refused, unit 256 passes and 257 is refused. Where two fields are out of range, the row may
// look at the second one: Feqt3CardBeforeChannel finds the channel still at 4, because the card's
// refusal ended the checks before the channel was reached. For the triple, 1, 5, 9 clashes with E0
// while 1, 6, 9 does not.
INSTANTIATE_TEST_SUITE_P(
    Equipment, FieldChecks,
    ::testing::Values(
        // FEQT3: the card, then the channel, put back, shown and focused; then
        // the base's range; addresses may be shared.
        CheckCase{"Feqt3CardZeroNew", kCard, 0, 1, {"nocarte=0", "adresse=3"}, false, 10230,
                  "nocarte", 1, "1", true, {}},
        CheckCase{"Feqt3CardNineModify", kCard, 1, 1, {"nocarte=9"}, false, 10230, "nocarte", 2,
                  "2", true, {}},
        CheckCase{"Feqt3CardNotInteractive", kCard, 0, 0, {"nocarte=9", "adresse=3"}, false,
                  10230, "nocarte", 1, "9", false, {}},
        CheckCase{"Feqt3CardBeforeChannel", kCard, 0, 1, {"nocarte=9", "nocanal=4"}, false,
                  10230, "nocanal", 4, "4", false, {}},
        CheckCase{"Feqt3ChannelFourNew", kCard, 0, 1, {"nocanal=4", "adresse=3"}, false, 10232,
                  "nocanal", 0, "0", true, {}},
        CheckCase{"Feqt3ChannelFourModify", kCard, 1, 1, {"nocanal=4"}, false, 10232, "nocanal",
                  2, "2", true, {}},
        CheckCase{"Feqt3AddressByTheBase", kCard, 1, 1, {"adresse=300"}, false, 10134,
                  "adresse", 7, "7", true, {}},
        CheckCase{"Feqt3SharesAnAddress", kCard, 0, 1, {"nocarte=8", "nocanal=3", "adresse=9"},
                  false, 0, "adresse", 9, "9", false, {}},
        CheckCase{"Feqt3VirtualSkipsAll", kCard, 0, 1, {"nocarte=9", "nocanal=4", "adresse=300"},
                  true, 0, "nocarte", 9, "9", false, {}},
        // FEQT10: the driver only, nothing put back, the focus left alone.
        CheckCase{"Feqt10DriverThree", kDriver, 0, 1, {"driver=3", "station=5"}, false, 10390,
                  "driver", 3, "3", false, {}},
        CheckCase{"Feqt10DriverZeroModify", kDriver, 1, 1, {"driver=0"}, false, 10390, "driver",
                  0, "0", false, {}},
        CheckCase{"Feqt10OthersUnchecked", kDriver, 0, 1,
                  {"driver=2", "reseau=999", "station=999", "porte=999", "module=999",
                   "voie=999"},
                  false, 0, "station", 999, "999", false, {}},
        CheckCase{"Feqt10VirtualSkipsTheDriver", kDriver, 0, 1, {"driver=3", "station=5"}, true,
                  0, "driver", 3, "3", false, {}},
        // FEQT13: the line, then the address within 1 to 30, nothing put back;
        // neither the network's range nor uniqueness.
        CheckCase{"Feqt13LineZero", kLine, 0, 1, {"noligne=0", "adresse=3"}, false, 10470,
                  "noligne", 0, "0", false, {}},
        CheckCase{"Feqt13LineFiveBeforeTheAddress", kLine, 1, 1, {"noligne=5", "adresse=31"},
                  false, 10470, "noligne", 5, "5", false, {}},
        CheckCase{"Feqt13AddressZero", kLine, 0, 1, {"noligne=4", "adresse=0"}, false, 10472,
                  "adresse", 0, "0", false, {}},
        CheckCase{"Feqt13AddressThirtyOneModify", kLine, 1, 1, {"adresse=31"}, false, 10472,
                  "adresse", 31, "31", false, {}},
        CheckCase{"Feqt13AddressInUseAccepted", kLine, 0, 1, {"adresse=9"}, false, 0, "adresse",
                  9, "9", false, {}},
        CheckCase{"Feqt13VirtualSkipsAll", kLine, 0, 1, {"noligne=0", "adresse=31"}, true, 0,
                  "adresse", 31, "31", false, {}},
        // 65548 would be cut to 12: the row's own message, even on a virtual one.
        CheckCase{"Feqt13AddressPastAWordVirtual", kLine, 0, 1, {"adresse=65548"}, true, 10472,
                  "adresse", 65548, "65548", false, {}},
        // FEQT14: network address, unit address (put back), the base's range,
        // the triple, the station rule.
        CheckCase{"Feqt14NetworkThreeNew", kUnit, 0, 1, {"NetworkAddr=3", "adresse=3"}, false,
                  10238, "NetworkAddr", 0, "0", true, {}},
        CheckCase{"Feqt14NetworkThreeModify", kUnit, 1, 1, {"NetworkAddr=3"}, false, 10238,
                  "NetworkAddr", 2, "2", true, {}},
        CheckCase{"Feqt14NetworkNotInteractive", kUnit, 1, 0, {"NetworkAddr=3"}, false, 10238,
                  "NetworkAddr", 2, "3", false, {}},
        CheckCase{"Feqt14Unit257", kUnit, 0, 1, {"UnitAddr=257", "adresse=3"}, false, 10240,
                  "UnitAddr", 0, "0", true, {}},
        CheckCase{"Feqt14Unit256AndNetwork2", kUnit, 0, 1,
                  {"NetworkAddr=2", "UnitAddr=256", "adresse=3"}, false, 0, "UnitAddr", 256,
                  "256", false, {}},
        // 65792 would be cut to 256, in range.
        CheckCase{"Feqt14UnitPastAWordVirtual", kUnit, 1, 1, {"UnitAddr=65792"}, true, 10240,
                  "UnitAddr", 2, "2", true, {}},
        CheckCase{"Feqt14AddressByTheBase", kUnit, 0, 1, {"adresse=300"}, false, 10134,
                  "adresse", 0, "", true, {}},
        CheckCase{"Feqt14TripleInUseNew", kUnit, 0, 1,
                  {"NetworkAddr=1", "UnitAddr=5", "adresse=9"}, false, 10242, "adresse", 1, "",
                  false, {"NetworkAddr=0", "UnitAddr=0"}},
        CheckCase{"Feqt14TripleInUseFocusesTheNetworkAddress", kUnit, 0, 1,
                  {"NetworkAddr=1", "UnitAddr=5", "adresse=9"}, false, 10242, "NetworkAddr", 0,
                  "", true, {}},
        CheckCase{"Feqt14TripleInUseModify", kUnit, 1, 1,
                  {"NetworkAddr=1", "UnitAddr=5", "adresse=9"}, false, 10242, "UnitAddr", 2, "2",
                  false, {"adresse=7", "NetworkAddr=2"}},
        CheckCase{"Feqt14TripleInUseNotInteractive", kUnit, 0, 0,
                  {"NetworkAddr=1", "UnitAddr=5", "adresse=9"}, false, 10242, "UnitAddr", 0, "5",
                  false, {"adresse=1", "NetworkAddr=0"}},
        CheckCase{"Feqt14SameAddressOtherUnit", kUnit, 0, 1,
                  {"NetworkAddr=1", "UnitAddr=6", "adresse=9"}, false, 0, "UnitAddr", 6, "6",
                  false, {}},
        CheckCase{"Feqt14VirtualTripleSkipped", kUnit, 0, 1, {"adresse=11"}, false, 0,
                  "adresse", 11, "11", false, {}},
        CheckCase{"Feqt14VirtualWithATripleInUse", kUnit, 0, 1,
                  {"NetworkAddr=1", "UnitAddr=5", "adresse=9"}, true, 0, "adresse", 9, "9",
                  false, {}},
        CheckCase{"Feqt14UnchangedIsNoClashWithItself", kUnit, 1, 1, {}, false, 0, "adresse", 7,
                  "7", false, {}},
        CheckCase{"Feqt14StationAddressOfAnotherType", kUnit, 0, 1, {"adresse=200"}, false,
                  10138, "adresse", 0, "", true, {}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// --- mapping and defaults ---

struct MapCase {
    const char* name;
    uint16_t protocol;
    const char* field;
    // The word of the equipment behind the field. FEQT10's station maps to the same word as the
    // other forms' address.
    uint16_t Eeqt::*word;
    // A pointer to a nine-character array member, so a row names the level text and the test
    // reaches it through whichever form is open.
    char (LevelParams::*levelText)[9]; // null: no level text of this word
    // A new equipment's text once Capteur is picked: the first type offered
    // is the station's, which gives the base's address field the station
    // address (FEQT3 never ties its address to it).
    const char* fresh;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "field", c.field, "fresh",
                        c.fresh);
}

class AddressMapping : public AddressForms, public ::testing::WithParamInterface<MapCase> {};

// Loaded from E1's word (2), stored back as 1 over the level text 44; a new
// equipment shows the default.
TEST_P(AddressMapping, LoadsStoresOverTheLevelTextAndDefaults) {
    const MapCase& c = GetParam();
    Network(c.protocol);
    const Dialog d = DialogOf(c.protocol);
    // Network gives E1 address 7; moving it to 2 lets the address rows share the expected text "2"
    // with the word rows.
    e1->adresse = 2;
    OpenForm(c.protocol, 1, [&](User& u) {
        EXPECT_STREQ("2", u.text(c.field).c_str());
        // 1 is accepted in each mapped field. In FEQT14 a network address of 1 gives the triple 1,
        // 2, 2, which differs from E0's 1, 5, 9.
        EXPECT_TRUE(u.type(c.field, "1"));
        // Set after the form has loaded and before the apply, so both values compete at the store.
        // If the level text won, the word would end as 44 instead of 1.
        if (c.levelText != nullptr)
            std::strcpy(Form()->levelParams.*c.levelText, "44");
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    EXPECT_EQ(1, e1->*c.word);
    EXPECT_EQ(Lines{}, ManagerLines());
    // Opened a second time as new, after E1 has been changed, to show that the defaults don't come
    // from the equipment edited before.
    OpenForm(c.protocol, 0, [&](User& u) {
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_EQ(c.fresh, u.text(c.field));
        u.Box().EndDialogue(0);
    });
}

// Card, driver and line start at 1, where their accepted range begins. The other words start at 0,
// and an address tied to the station shows 200 until the user types another.
INSTANTIATE_TEST_SUITE_P(
    Equipment, AddressMapping,
    ::testing::Values(
        MapCase{"Feqt3Card", kCard, "nocarte", &Eeqt::niv2_1, &LevelParams::niv2_1, "1"},
        MapCase{"Feqt3Channel", kCard, "nocanal", &Eeqt::niv2_2, &LevelParams::niv2_2, "0"},
        MapCase{"Feqt3Address", kCard, "adresse", &Eeqt::adresse, nullptr, "0"},
        MapCase{"Feqt10Driver", kDriver, "driver", &Eeqt::niv1_1, &LevelParams::niv1_1, "1"},
        MapCase{"Feqt10Network", kDriver, "reseau", &Eeqt::niv1_2, &LevelParams::niv1_2, "0"},
        MapCase{"Feqt10Station", kDriver, "station", &Eeqt::adresse, nullptr, "200"},
        MapCase{"Feqt10Gate", kDriver, "porte", &Eeqt::niv1_3, &LevelParams::niv1_3, "0"},
        MapCase{"Feqt10Module", kDriver, "module", &Eeqt::niv1_4, &LevelParams::niv1_4, "0"},
        MapCase{"Feqt10Channel", kDriver, "voie", &Eeqt::niv1_5, &LevelParams::niv1_5, "0"},
        MapCase{"Feqt13Line", kLine, "noligne", &Eeqt::niv2_1, &LevelParams::niv2_1, "1"},
        MapCase{"Feqt13Address", kLine, "adresse", &Eeqt::adresse, nullptr, "200"},
        MapCase{"Feqt14Network", kUnit, "NetworkAddr", &Eeqt::niv2_1, &LevelParams::niv2_1, "0"},
        MapCase{"Feqt14Unit", kUnit, "UnitAddr", &Eeqt::niv2_2, &LevelParams::niv2_2, "0"},
        MapCase{"Feqt14Address", kUnit, "adresse", &Eeqt::adresse, nullptr, "200"}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return info.param.name; });

// --- the station flag, the second delay and deltaTS ---

struct StoreCase {
    const char* name;
    uint16_t protocol;
    uint16_t oldAddress; // E1's address before the store
    int32_t stored;      // the address stored
    // The flag expected afterwards: 1 when the stored address is the station's, 0 when it is
    // another, and 9 when the form doesn't write the flag.
    uint16_t genericType;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "oldAddress", c.oldAddress,
                        "stored", c.stored, "genericType", c.genericType);
}

class AddressStore : public AddressForms, public ::testing::WithParamInterface<StoreCase> {};

// E1's flag is 9 before the store; the second delay 0:1.0 is stored as 20
// ticks on every form, deltaTS (60) is left alone.
TEST_P(AddressStore, StationFlagPerFormAndTheTimes) {
    const StoreCase& c = GetParam();
    Network(c.protocol);
    e1->adresse = c.oldAddress;
    // 9 is neither of the two values the forms write, so an untouched flag can be told from one
    // written as 0 or 1.
    e1->genericType = 9;
    e1->deltaTS = 60;
    // No dialog is opened and Validate is not called: the record is loaded, overwritten and stored
    // directly, which isolates StoreToNode from the checks.
    FBASE_EQT& form = *Form();
    // The mode is set before InitRecord and the values after it, since InitRecord fills the record
    // and would replace anything placed there earlier.
    form.editMode = 1;
    form.InitRecord();
    *RecordField(form.record, c.protocol == kDriver ? "station" : "adresse") = c.stored;
    form.record.todrmin = 0;
    // One second gives 20 ticks, so a tick is 50 ms.
    form.record.todrsec = 1;
    form.record.todrms = 0;
    // Differs from the 60 already on E1, so a form that stored this field would be noticed.
    form.record.deltaTS = 5;
    form.StoreToNode();
    EXPECT_EQ(c.genericType, e1->genericType);
    EXPECT_EQ(c.stored, e1->adresse);
    EXPECT_EQ(20, e1->todrTicks);
    EXPECT_EQ(60, e1->deltaTS);
}

// For the forms that write the flag, the rows go both ways: 7 replaced by 200 must give 1, and 200
// replaced by 5 must give 0. A form comparing the old address would give the opposite results.
INSTANTIATE_TEST_SUITE_P(
    Equipment, AddressStore,
    ::testing::Values(StoreCase{"Feqt3LeavesIt", kCard, 7, kStationAt, 9},
                      StoreCase{"Feqt14LeavesIt", kUnit, 7, kStationAt, 9},
                      StoreCase{"Feqt10StationStored", kDriver, 7, kStationAt, 1},
                      // The address being stored counts, not the one it replaces.
                      StoreCase{"Feqt10OldStationReplaced", kDriver, kStationAt, 5, 0},
                      StoreCase{"Feqt13StationStored", kLine, 7, kStationAt, 1},
                      StoreCase{"Feqt13OldStationReplaced", kLine, kStationAt, 5, 0}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// --- what each form shows on B303C ---

struct ShownCase {
    const char* name;
    uint16_t protocol;
    // Fields left out of this list are expected to be hidden, so a row has to name each visible
    // one.
    Lines shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "shown", c.shown);
}

class B303CShown : public AddressForms, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(B303CShown, OnlyTheFormsOwnFieldsWithTheirLabels) {
    const ShownCase& c = GetParam();
    Network(c.protocol);
    // B303C's fields and their labels.
    const std::pair<const char*, const char*> fields[] = {
        {"nocarte", "ft8"},  {"noligne", "ft9"}, {"driver", "ft10"}, {"reseau", "ft11"},
        {"nocanal", "ft12"}, {"station", "ft13"}, {"porte", "ft14"}, {"adresse", "ft15"},
        {"module", "ft16"},  {"voie", "ft17"}};
    // Opened on E1, whose type has code 2. With a type of code 1 FEQT3 would hide its channel and
    // address and the row would not hold.
    OpenForm(c.protocol, 1, [&](User& u) {
        for (const auto& [field, label] : fields) {
            // Each field is checked in both directions and together with its label, so a leftover
            // label without its edit also fails.
            const bool shown =
                std::find(c.shown.begin(), c.shown.end(), std::string(field)) != c.shown.end();
            EXPECT_EQ(shown, u.visible(field)) << field;
            EXPECT_EQ(shown, u.visible(label)) << label;
        }
        // FEQT3 alone hides the second delay, with "ft4" before its labels.
        for (const char* todr : {"todrmin", "todrsec", "todrms", "ft4", "ft5", "ft6", "ft7"})
            EXPECT_EQ(c.protocol != kCard, u.visible(todr)) << todr;
        u.Box().EndDialogue(0);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, B303CShown,
    ::testing::Values(ShownCase{"Feqt3", kCard, {"nocarte", "nocanal", "adresse"}},
                      ShownCase{"Feqt10",
                                kDriver,
                                {"driver", "reseau", "station", "porte", "module", "voie"}},
                      ShownCase{"Feqt13", kLine, {"noligne", "adresse"}}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

// FEQT3 with a type of code 1: no channel and no address, shown again for
// another type; neither is checked, and both are stored as 0.
TEST_F(AddressForms, Feqt3TypeCodeOneHasNoChannelNorAddress) {
    Network(kCard);
    OpenForm(kCard, 1, [&](User& u) {
        // Automate is the type of code 1. Switching to Capteur and back shows that visibility
        // follows each pick and isn't decided once at opening.
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        for (const char* hidden : {"nocanal", "ft12", "adresse", "ft15"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        for (const char* shown : {"nocanal", "ft12", "adresse", "ft15"})
            EXPECT_TRUE(u.visible(shown)) << shown;
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // The address is hidden but not disabled, so its enabled state can't be used to tell
        // whether it applies.
        EXPECT_TRUE(u.enabled("adresse"));
        // Written straight into the record because the edits are hidden. Both values would be
        // refused on a visible field, and 70000 cut to 16 bits would be 4464, so the 0 found below
        // can't come from truncation.
        Form()->record.nocanal = 9;
        Form()->record.adresse = 70000;
        EXPECT_TRUE(u.type("nocarte", "8"));
        EXPECT_TRUE(u.press(DialogOf(kCard).apply));
        EXPECT_EQ(Lines{}, Errors());
        u.Box().EndDialogue(0);
    });
    // The card is still checked and stored for this type; 8 is the highest value it accepts.
    EXPECT_EQ(8, e1->niv2_1);
    EXPECT_EQ(0, e1->niv2_2);
    EXPECT_EQ(0, e1->adresse);
    EXPECT_EQ(1, e1->eqtType);
}

struct VirtualCase {
    const char* name;
    uint16_t protocol;
};

void PrintTo(const VirtualCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

class AddressVirtual : public AddressForms, public ::testing::WithParamInterface<VirtualCase> {};

// The connection group is off on a virtual equipment after every form's
// EnableControls, and on again for a real one.
TEST_P(AddressVirtual, HasNoConnectionGroup) {
    Network(GetParam().protocol);
    // Set on the node before the form opens, so the first check covers the state after loading.
    // Unticking then covers the live change; nothing is applied, so E1 stays virtual.
    e1->eqt_virtuel = 1;
    OpenForm(GetParam().protocol, 1, [&](User& u) {
        EXPECT_FALSE(u.groupActive("connexion"));
        EXPECT_TRUE(u.untick("eqt_virtuel"));
        EXPECT_TRUE(u.groupActive("connexion"));
        u.Box().EndDialogue(0);
    });
}

INSTANTIATE_TEST_SUITE_P(Equipment, AddressVirtual,
                         ::testing::Values(VirtualCase{"Feqt3", kCard},
                                           VirtualCase{"Feqt10", kDriver},
                                           VirtualCase{"Feqt13", kLine},
                                           VirtualCase{"Feqt14", kUnit}),
                         [](const ::testing::TestParamInfo<VirtualCase>& info) {
                             return info.param.name;
                         });

// --- end to end ---

struct RunCase {
    const char* name;
    uint16_t protocol;
    const char* className;
    Lines typed;     // a new equipment's fields
    Lines modified;  // then a change on it
    // The word looked at after the second apply, which shows that the modification reached the
    // equipment and not just the form.
    uint16_t Eeqt::*word;
    uint16_t value;  // the word after the change
};

void PrintTo(const RunCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "className", c.className,
                        "typed", c.typed, "modified", c.modified, "value", c.value);
}

class AddressRun : public AddressForms, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AddressRun, NewThenModifiedThroughItsDialog) {
    const RunCase& c = GetParam();
    Network(c.protocol);
    const Dialog d = DialogOf(c.protocol);
    OpenForm(c.protocol, 0, [&](User& u) {
        // Ties the protocol to its form class, which the other tests rely on without checking it.
        EXPECT_STREQ(c.className, Form()->ClassName());
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        TypeAll(u, c.typed);
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    // Counted before Boxes is called, since that call takes the journal and the count would then
    // be lost.
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E2 cree\""}), Boxes());
    Eeqt* e2 = Eqt("ENV.N1.E2");
    // An assertion that stops the test, because e2 is dereferenced below.
    ASSERT_NE(nullptr, e2);
    // Removes what the creation left in the journal, so the counts and boxes that follow belong to
    // the modification.
    journal::testing::Clear();
    // OpenForm would make E1 current, so its steps are written out here for E2: set the equipment,
    // register the script, then open in mode 1.
    context->cfgcom->curEqt = e2;
    qxuiu::testing::expect(d.shortName, [&](User& u) {
        TypeAll(u, c.modified);
        EXPECT_TRUE(u.press(d.apply));
        EXPECT_TRUE(u.press(d.close));
    });
    OpenLevelForm(2, &parent, 1, LevelFormKey(2));
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E2 modifie\""}), Boxes());
    EXPECT_EQ(c.value, e2->*c.word);
}

// Each row changes one field to a value different from the one created. FEQT13 moves to 30, the
// top of its address range, and FEQT14 starts from 1, 5, 4, which shares E0's network and unit but
// not its address, so it is no clash.
INSTANTIATE_TEST_SUITE_P(
    Equipment, AddressRun,
    ::testing::Values(
        RunCase{"Feqt3", kCard, "FEQT3", {"nocarte=3", "nocanal=1", "adresse=4"}, {"nocanal=2"},
                &Eeqt::niv2_2, 2},
        RunCase{"Feqt10", kDriver, "FEQT10", {"driver=2", "station=4", "voie=8"}, {"voie=9"},
                &Eeqt::niv1_5, 9},
        RunCase{"Feqt13", kLine, "FEQT13", {"noligne=3", "adresse=4"}, {"adresse=30"},
                &Eeqt::adresse, 30},
        RunCase{"Feqt14", kUnit, "FEQT14", {"NetworkAddr=1", "UnitAddr=5", "adresse=4"},
                {"UnitAddr=6"}, &Eeqt::niv2_2, 6}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
