// The equipment family's form kit, on a small descriptor over B303's edits:
// the uniqueness key with its reset, the 16-bit pre-check, the policy R
// through the family's reset, node defaults, the hide list and the variant
// flags that the kit hands to the base.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "config/equipment/eqtkit.h"
#include "config/model/definitions/defrecords.h"
#include "config/views/equipment/eqtdialogs.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using formkit::Policy;

// SetUp gives each of these numbers the text "M" followed by the number, so an expected line such
// as M10242 is tied to kMsgKey.
constexpr int kMsgFirst = 10238, kMsgSecond = 10240, kMsgKey = 10242;

// tcpip_1 and tcpip_2 stand for two words of a key (niv2_1, niv2_2), tcpip_3
// for a stored word without a range.
const eqtkit::MapRow kMap[] = {
    {.field = &EqtRecord::tcpip_1, .word = &Eeqt::niv2_1, .def = 2},
    {.field = &EqtRecord::tcpip_2, .word = &Eeqt::niv2_2},
    {.field = &EqtRecord::tcpip_3, .word = &Eeqt::niv2_3},
};
// Both ends belong to the range: 256 passes for tcpip_2, while 3 is refused for tcpip_1. Policy R
// puts the field back after a refusal, policy M leaves the refused value in the record. tcpip_3
// has no row on purpose, which makes its 16-bit refusal fall to message 90700.
const eqtkit::BoundsRow kBounds[] = {
    {.field = &EqtRecord::tcpip_1, .low = 0, .high = 2, .message = kMsgFirst,
     .policy = Policy::R, .focus = true},
    {.field = &EqtRecord::tcpip_2, .low = 0, .high = 256, .message = kMsgSecond,
     .policy = Policy::M},
};
// The last number of a row is what a clash puts back on a new equipment, here 1, 0, 0. It is
// separate from the mapping default: tcpip_1 starts at 2 but goes to 0 after a clash.
const eqtkit::KeyField kTriple[] = {{&EqtRecord::adresse, &Eeqt::adresse, 1},
                                    {&EqtRecord::tcpip_1, &Eeqt::niv2_1, 0},
                                    {&EqtRecord::tcpip_2, &Eeqt::niv2_2, 0}};
const eqtkit::KeyRow kKey{.fields = kTriple, .message = kMsgKey, .focus = &EqtRecord::tcpip_1};
// Both edits are hidden, but withLabel = false leaves the label of adrbridge on show.
const eqtkit::HideRow kHide[] = {{.field = &EqtRecord::adr_eqt_com},
                                 {.field = &EqtRecord::adrbridge, .withLabel = false}};
// The second row sets a word that the base also presets, so the result tells which of the two is
// written last.
const eqtkit::NodeDefault kNodeDefaults[] = {{&Eeqt::niv1_5, 9}, {&Eeqt::presetWord2, 4}};

// The key is passed by address, so it has to point at an object that outlives the descriptor, as
// the namespace constant does.
eqtkit::Descriptor TestDescriptor() {
    return {.map = kMap,
            .bounds = kBounds,
            .addressRange = true,
            .key = &kKey,
            .hide = kHide,
            .nodeDefaults = kNodeDefaults};
}

// The using lines make the two checks callable from the tests, which can then run each one without
// the rest of the validation.
class KitForm final : public FEQT_KIT {
public:
    explicit KitForm(const eqtkit::Descriptor& d) : FEQT_KIT(d) {}
    const char* ClassName() const override { return "KitForm"; }
    void CreateBox(CWnd* parent) override { CreateBoxOf<B303>(parent); }
    using FEQT_KIT::CheckKey;
    using FEQT_KIT::CheckStoredWords;
};

class EqtKit : public EqtFormTest {
protected:
    // 90700 is added to the descriptor's own messages because a word above 16 bits without a
    // bounds row is reported with it.
    void SetUp() override {
        EqtFormTest::SetUp();
        for (int n : {kMsgFirst, kMsgSecond, kMsgKey, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        net = AddNetwork("N1", "Blank");
    }
    // The displaced form goes back into its slot before the kit form is deleted, so the context's
    // table is not left with a dangling pointer when the base tears down. slot stays null if Run
    // was not called or found no form, and deleting a null form does nothing.
    void TearDown() override {
        if (slot != nullptr)
            *slot = displaced;
        delete form;
        EqtFormTest::TearDown();
    }
    // An equipment whose key words are the triple.
    Eeqt* Key(const char* name, std::array<uint16_t, 3> triple, uint16_t isVirtual = 0) {
        // The first word of the triple is the equipment's address, the other two go into the
        // level-2 words that kTriple compares.
        Eeqt* eqt = AddEqt(name, triple[0]);
        eqt->niv2_1 = triple[1];
        eqt->niv2_2 = triple[2];
        eqt->eqt_virtuel = isVirtual;
        return eqt;
    }
    // Runs the form over its dialog, editing `edited` (null: a new
    // equipment), with `body` as the user; the run then ends. The form takes
    // the network protocol's slot, so that the dialog's callbacks reach it.
    void Run(Eeqt* edited, const eqtkit::Descriptor& d, const std::function<void(User&)>& body) {
        // Meant for one call per test, since form and displaced each remember a single form for
        // TearDown.
        form = new KitForm(d);
        // The loop takes the table entries by reference so that slot is the address of the entry
        // itself, not of a copy. Empty entries are skipped, otherwise a protocol without a form
        // could match one of them.
        for (FBASE_EQT*& f : context->eqtForms)
            if (f != nullptr && f == GetEqtForm(net->protocol))
                slot = &f;
        // A failed assertion returns from Run alone, not from the test. The body then does not
        // run, and TearDown sees a null slot.
        ASSERT_NE(nullptr, slot);
        displaced = *slot;
        *slot = form;
        context->cfgcom->curEqt = edited;
        // The script for dialog 303 must be registered before form->Run opens the dialog.
        // EndDialogue comes after the body, so the body still works on a live dialog and record.
        qxuiu::testing::expect("303", [&](User& u) {
            body(u);
            u.Box().EndDialogue(0);
        });
        // 1 opens the form on the selected equipment, 0 opens it for a new one.
        form->Run(&parent, edited != nullptr ? 1 : 0);
    }

    Eres* net = nullptr;
    // Owned by the fixture: created in Run, deleted in TearDown.
    KitForm* form = nullptr;
    // Points into context->eqtForms, so it is valid only while the context is.
    FBASE_EQT** slot = nullptr;
    FBASE_EQT* displaced = nullptr;
};

// --- the uniqueness key ---

struct KeyCase {
    const char* name;
    bool skipVirtual;
    int edited; // index among E1 (virtual 30,0,0), E2 (10,1,6), E3 (20,2,5), E4 (10,1,6); -1 new
    std::array<const char*, 3> typed;
    // With 1 a reset also reaches the edits and the focus; with 0 it changes the record alone.
    int interactive;
    bool clash;
    // The record's values after the check, whereas texts holds what the edits show. The two differ
    // when a clash is not interactive.
    std::array<int32_t, 3> after;
    std::array<const char*, 3> texts;
};

// GoogleTest finds this overload by argument-dependent lookup and shows its output for a failing
// parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "skipVirtual", c.skipVirtual, "edited", c.edited,
                        "typed", std::vector<std::string>(c.typed.begin(), c.typed.end()),
                        "interactive", c.interactive, "clash", c.clash);
}

class KitKey : public EqtKit, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KitKey, ClashPutsThePartsBackAndFocusesItsEdit) {
    const KeyCase& c = GetParam();
    // The order of creation matters: E4 repeats the key of E2 and must come after it, so that a
    // search which stopped at the edited element would miss the clash.
    const std::vector<Eeqt*> eqts = {Key("E1", {30, 0, 0}, 1), Key("E2", {10, 1, 6}),
                                     Key("E3", {20, 2, 5}), Key("E4", {10, 1, 6})};
    Run(c.edited >= 0 ? eqts[static_cast<size_t>(c.edited)] : nullptr, TestDescriptor(),
        [&](User& u) {
            EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
            const char* edits[] = {"adresse", "tcpip_1", "tcpip_2"};
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(u.type(edits[i], c.typed[static_cast<size_t>(i)]));
            EXPECT_TRUE(u.type("tomin", "0"));
            // Takes away the boxes raised while typing, so that Errors() below reports on CheckKey
            // alone.
            Boxes();
            context->interactive = c.interactive;
            // A copy is changed, because kKey is shared by all the cases.
            eqtkit::KeyRow key = kKey;
            key.skipVirtual = c.skipVirtual;
            // CheckKey returns 1 for a free key and 0 for a clash.
            EXPECT_EQ(c.clash ? 0 : 1, form->CheckKey(key));
            EXPECT_EQ(c.clash ? Lines{"M10242"} : Lines{}, Errors());
            const int32_t after[] = {form->record.adresse, form->record.tcpip_1,
                                     form->record.tcpip_2};
            for (int i = 0; i < 3; ++i) {
                // Example: E3 holds 20, 2, 5 and is given 10, 1, 6, the key of E2. The clash
                // brings the record back to 20, 2, 5.
                EXPECT_EQ(c.after[static_cast<size_t>(i)], after[i]) << edits[i];
                EXPECT_EQ(c.texts[static_cast<size_t>(i)], u.text(edits[i])) << edits[i];
            }
            // Comparing the two booleans also proves that the focus is not on tcpip_1 when the key
            // is free or the caller is not interactive. The last edit typed into was tomin, so it
            // takes the check to move the focus.
            EXPECT_EQ(c.clash && c.interactive == 1, u.focused("tcpip_1"));
        });
}

// The cases come in contrasting pairs. The key 30, 0, 0 belongs to the virtual E1: it is free with
// skipVirtual and clashes without it. The same clash on 10, 1, 6 empties the edits when
// interactive and leaves them as typed when not. For E2 the reset is invisible in the values, as
// its own words equal the refused ones, and only the message and the focus show it.
INSTANTIATE_TEST_SUITE_P(
    Equipment, KitKey,
    ::testing::Values(
        KeyCase{"NewFreeTriple", true, -1, {"10", "1", "7"}, 1, false, {10, 1, 7},
                {"10", "1", "7"}},
        KeyCase{"NewClashResetsToFreshWithEmptyEdits", true, -1, {"10", "1", "6"}, 1, true,
                {1, 0, 0}, {"", "", ""}},
        KeyCase{"NewClashNotInteractiveLeavesTheEdits", true, -1, {"10", "1", "6"}, 0, true,
                {1, 0, 0}, {"10", "1", "6"}},
        KeyCase{"VirtualSkipped", true, -1, {"30", "0", "0"}, 1, false, {30, 0, 0},
                {"30", "0", "0"}},
        KeyCase{"VirtualCountsWhenNotSkipped", false, -1, {"30", "0", "0"}, 1, true, {1, 0, 0},
                {"", "", ""}},
        KeyCase{"SelfIsNoClash", true, 2, {"20", "2", "5"}, 1, false, {20, 2, 5},
                {"20", "2", "5"}},
        // E2 keeps its triple, which E4 further down also holds.
        KeyCase{"ClashPlacedAfterSelf", true, 1, {"10", "1", "6"}, 1, true, {10, 1, 6},
                {"10", "1", "6"}},
        KeyCase{"ModifyClashTakesTheElementsWords", true, 2, {"10", "1", "6"}, 1, true,
                {20, 2, 5}, {"20", "2", "5"}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// --- the 16-bit pre-check and the bounds ---

struct WordCase {
    const char* name;
    // Names the control in the dialog and also selects the record field under test.
    const char* edit;
    // 32 bits wide like the record field, so that a case can hold a value that does not fit the
    // stored 16-bit word.
    int32_t value;
    int32_t isVirtual;
    int interactive;
    int message; // 0: accepted
    int32_t after;
    const char* text;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "edit", c.edit, "value", c.value, "isVirtual",
                        c.isVirtual, "interactive", c.interactive, "message", c.message, "after",
                        c.after, "text", c.text);
}

class KitWords : public EqtKit, public ::testing::WithParamInterface<WordCase> {};

// A new equipment: the value goes into the record as a non-interactive
// caller would set it (the edits are too short for it).
TEST_P(KitWords, AreRefusedBeforeTheCutWithTheFieldsMessage) {
    const WordCase& c = GetParam();
    // Any name other than the three listed selects adresse, so a case on a further field needs its
    // own branch here.
    int32_t EqtRecord::*field = std::strcmp(c.edit, "tcpip_1") == 0   ? &EqtRecord::tcpip_1
                                : std::strcmp(c.edit, "tcpip_2") == 0 ? &EqtRecord::tcpip_2
                                : std::strcmp(c.edit, "tcpip_3") == 0 ? &EqtRecord::tcpip_3
                                                                      : &EqtRecord::adresse;
    Run(nullptr, TestDescriptor(), [&](User& u) {
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // A valid address keeps the base's address rule quiet in the cases about other fields. The
        // address case replaces it with 65548, whose low 16 bits are again 12.
        EXPECT_TRUE(u.type("adresse", "12"));
        Boxes();
        form->record.eqt_virtuel = c.isVirtual;
        form->record.*field = c.value;
        context->interactive = c.interactive;
        // The pre-check has to come first, while the record still holds the full 32 bits. The &&
        // stops at the first refusal, which is why one message at most is expected.
        EXPECT_EQ(c.message == 0 ? 1 : 0,
                  form->CheckStoredWords() == 1 && form->CheckProtocolFields() == 1);
        EXPECT_EQ(c.message == 0 ? Lines{} : Lines{"M" + std::to_string(c.message)}, Errors());
        EXPECT_EQ(c.after, form->record.*field);
        // The value was written straight into the record, so an edit the check does not refresh
        // still shows what it had when the dialog opened.
        EXPECT_EQ(c.text, u.text(c.edit));
    });
}

// The value 3 fits a word but lies above the limit of 2. It passes on a virtual equipment, where
// the ranges are skipped, and is refused on a real one. The refused address ends as 0 with an
// empty edit, unlike the rows of the descriptor.
INSTANTIATE_TEST_SUITE_P(
    Equipment, KitWords,
    ::testing::Values(
        // 65537 would be cut to 1, inside 0 to 2: refused by its row, put back
        // to the default and shown, even on a virtual equipment.
        WordCase{"RowOfPolicyRVirtual", "tcpip_1", 65537, 1, 1, kMsgFirst, 2, "2"},
        WordCase{"RowOfPolicyRNotInteractive", "tcpip_1", 65537, 1, 0, kMsgFirst, 2, "2"},
        // 65792 would be cut to 256.
        WordCase{"RowOfPolicyMKeepsTheValue", "tcpip_2", 65792, 1, 1, kMsgSecond, 65792, "0"},
        WordCase{"NoRangeGives90700", "tcpip_3", 65536, 1, 1, 90700, 65536, "0"},
        WordCase{"TheAddressByTheBasesRule", "adresse", 65548, 1, 1, 10134, 0, ""},
        WordCase{"VirtualSkipsTheRanges", "tcpip_1", 3, 1, 1, 0, 3, "2"},
        WordCase{"RealKeepsThem", "tcpip_1", 3, 0, 1, kMsgFirst, 2, "2"},
        WordCase{"RealInRange", "tcpip_2", 256, 0, 1, 0, 256, "0"}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return info.param.name; });

// In modify mode the policy R puts back the element's word.
TEST_F(EqtKit, PolicyRTakesTheElementsWordInModifyMode) {
    Eeqt* eqt = Key("E1", {10, 1, 6});
    Run(eqt, TestDescriptor(), [&](User& u) {
        EXPECT_EQ("1", u.text("tcpip_1"));
        // 5 fits a word but exceeds the limit of 2, so the range check by itself must refuse it.
        EXPECT_TRUE(u.type("tcpip_1", "5"));
        EXPECT_TRUE(u.type("tomin", "0"));
        Boxes();
        EXPECT_EQ(0, form->CheckProtocolFields());
        EXPECT_EQ(Lines{"M10238"}, Errors());
        // 1 is the element's niv2_1. The mapping row's default of 2 would appear here if the reset
        // treated the equipment as new.
        EXPECT_EQ(1, form->record.tcpip_1);
        EXPECT_EQ("1", u.text("tcpip_1"));
        EXPECT_TRUE(u.focused("tcpip_1"));
    });
}

// --- node defaults, hide list, mapping ---

// A new equipment applied through the dialog: the node defaults come after
// the base's, and the mapping row's word wins over the level-parameter text.
TEST_F(EqtKit, NodeDefaultsAndTheMapOnANewEquipment) {
    Run(nullptr, TestDescriptor(), [&](User& u) {
        EXPECT_EQ("2", u.text("tcpip_1")); // the mapping row's default
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "7"));
        EXPECT_TRUE(u.type("tcpip_1", "1"));
        // These texts are set behind the dialog's back. niv2_1 also has a mapping row, so the
        // typed 1 must replace 44, while niv2_4 has none and its 45 must reach the element.
        std::strcpy(form->levelParams.niv2_1, "44");
        std::strcpy(form->levelParams.niv2_4, "45");
        EXPECT_TRUE(u.press(kApply));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    // The cast yields null for a missing or different element, which the assertion catches before
    // the words are read.
    Eeqt* eqt = dynamic_cast<Eeqt*>(Tree().Get("ENV.N1.E1"));
    ASSERT_NE(nullptr, eqt);
    EXPECT_EQ(9, eqt->niv1_5);
    EXPECT_EQ(4, eqt->presetWord2); // over the base's 1
    EXPECT_EQ(5, eqt->presetWord1); // the base's
    EXPECT_EQ(1, eqt->niv2_1);
    EXPECT_EQ(45, eqt->niv2_4);
}

TEST_F(EqtKit, HideListHidesEachEditWithOrWithoutItsLabel) {
    Run(nullptr, TestDescriptor(), [&](User& u) {
        BOX& box = u.Box();
        // Finds the label's control name from the address of a record field. It takes a reference
        // because the box looks the edit up by that address, so a copy of the value would not be
        // found.
        auto label = [&](int32_t& field) {
            return "ft" + std::to_string(box.EDlabel(box.GetNumED(&field)));
        };
        const std::string label1 = label(form->record.adr_eqt_com);
        const std::string label2 = label(form->record.adrbridge);
        // If both edits shared one label, the opposite expectations below could not both hold;
        // this line shows that cause directly.
        EXPECT_NE(label1, label2);
        EXPECT_FALSE(u.visible("adr_eqt_com"));
        EXPECT_FALSE(u.visible(label1));
        EXPECT_FALSE(u.visible("adrbridge"));
        EXPECT_TRUE(u.visible(label2));
        EXPECT_TRUE(u.visible("tcpip_1"));
    });
}

// --- the variant flags ---

struct VariantCase {
    const char* name;
    EqtVariant::Generic generic;
    EqtVariant::Todr todr;
    bool storeDeltaTS;
    bool addressFromStation; // the address field is `station`
    uint16_t protocol;
    // The words expected in the element after the store.
    uint16_t genericType, todrTicks, deltaTS, adresse;
};

void PrintTo(const VariantCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "generic", static_cast<int>(c.generic), "todr",
                        static_cast<int>(c.todr), "storeDeltaTS", c.storeDeltaTS,
                        "addressFromStation", c.addressFromStation, "protocol", c.protocol,
                        "genericType", c.genericType, "todrTicks", c.todrTicks, "deltaTS",
                        c.deltaTS, "adresse", c.adresse);
}

class KitVariant : public EqtKit, public ::testing::WithParamInterface<VariantCase> {};

// The element holds genericType 7, todrTicks 9, deltaTS 60 and address 30;
// the record address 40 (or station 40), second delay 0:1.0 (20 ticks),
// deltaTS 2 minutes, on a station address of 40.
TEST_P(KitVariant, StoresAsTheFlagsSay) {
    const VariantCase& c = GetParam();
    // Set before Run, which uses the network's protocol to find the slot it replaces.
    net->protocol = c.protocol;
    net->protRecord.SetWord(defoffsets::kEqtStationAddress, 40);
    Eeqt* eqt = Key("E1", {30, 0, 0});
    eqt->genericType = 7;
    eqt->todrTicks = 9;
    eqt->deltaTS = 60;
    eqtkit::Descriptor d = TestDescriptor();
    d.variant.generic = c.generic;
    d.variant.todr = c.todr;
    d.variant.storeDeltaTS = c.storeDeltaTS;
    // Otherwise the descriptor's own choice of address field stays in force.
    if (c.addressFromStation)
        d.variant.addressField = &EqtRecord::station;
    Run(eqt, d, [&](User&) {
        // Whichever field is chosen, it must have been loaded from the element's address word.
        EXPECT_EQ(30, form->record.*d.variant.addressField);
        form->record.*d.variant.addressField = 40;
        // 1 second becomes 20 ticks, so a tick is 50 ms. The 2 minutes of deltaTS become 120 in
        // the element, which holds seconds.
        form->record.todrmin = 0;
        form->record.todrsec = 1;
        form->record.todrms = 0;
        form->record.deltaTS = 2;
        // Stores without any check, so the outcome depends on the flags and not on the validity of
        // the record.
        form->StoreToNode();
    });
    EXPECT_EQ(c.genericType, eqt->genericType);
    EXPECT_EQ(c.todrTicks, eqt->todrTicks);
    EXPECT_EQ(c.deltaTS, eqt->deltaTS);
    EXPECT_EQ(c.adresse, eqt->adresse);
}

using G = EqtVariant::Generic;
using T = EqtVariant::Todr;

// A flag that switches a store off shows as the element's old value: 7 for genericType, 60 for
// deltaTS. Protocol 214 is different: under the base rule todrTicks becomes 0 rather than keeping
// 9, and kAlways stores the 20 ticks there too.
INSTANTIATE_TEST_SUITE_P(
    Equipment, KitVariant,
    ::testing::Values(
        VariantCase{"BaseFlags", G::kFromTypeCode, T::kBaseRule, true, false, 10, 0, 20, 120, 40},
        VariantCase{"StationFlagFromTheStoredAddress", G::kFromStationAddress, T::kBaseRule, true,
                    false, 10, 1, 20, 120, 40},
        VariantCase{"StationFlagNotWritten", G::kNotWritten, T::kBaseRule, true, false, 10, 7, 20,
                    120, 40},
        VariantCase{"TodrBaseRuleOn214", G::kFromTypeCode, T::kBaseRule, true, false, 214, 0, 0,
                    120, 40},
        VariantCase{"TodrAlwaysOn214", G::kFromTypeCode, T::kAlways, true, false, 214, 0, 20, 120,
                    40},
        VariantCase{"NoDeltaTS", G::kFromTypeCode, T::kAlways, false, false, 10, 0, 20, 60, 40},
        VariantCase{"AddressFromStation", G::kFromStationAddress, T::kAlways, false, true, 10, 1,
                    20, 60, 40}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
