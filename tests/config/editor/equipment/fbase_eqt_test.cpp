// The equipment form base's rules: the one uniqueness scanner, the address and
// protocol checks with their resets, and the level-parameter names read from
// the element's words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/equipment/fbase_eqt.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/definitions/defrecords.h"
#include "config/model/tree/elements.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace {

// Keeps the texts of the messages shown without a dialog.
class Recorder final : public ErrorReporter {
public:
    Recorder() : ErrorReporter(nullptr) {}
    // Each text is copied into a std::string, so the caller's buffer need not outlive the call.
    void Show(const char* text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Gives the form base the class name it needs to be created, and makes ResetAddress public so that
// a test can call it without going through a check.
class TestEqtForm final : public FBASE_EQT {
public:
    const char* ClassName() const override { return "TestEqtForm"; }
    using FBASE_EQT::ResetAddress;
};

// A network N1 with equipment E1..En of the given addresses (and virtual
// flags), the selection on it; the protocol record holds the equipment facts.
class EqtBase : public ::testing::Test {
protected:
    // The journal, kernel and message stubs are shared between tests, so they are cleared before a
    // fresh context is built. The tree is then linked from the top, ENV under the root and N1
    // under ENV, and the selection is pointed at it.
    void SetUp() override {
        journal::testing::Clear();
        kernel::testing::Reset();
        qxuiu::testing::ClearMessages();
        // Each message text is "M" and its number, so the recorded text tells which message was
        // shown: 10134 gives "M10134".
        for (int n : {10132, 10134, 10136, 10138, 10458, 10460})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        context = new ComContext;
        comContext = context;
        // The context owns its reporter.
        recorder = new Recorder;
        // The reporter the context came with is deleted before its pointer is overwritten. From
        // then on the context owns the recorder, and the fixture must not delete it.
        delete context->errorReporter;
        context->errorReporter = recorder;
        Arbre& tree = context->arbre->arbre;
        env = new Eenv;
        env->eaName = "ENV";
        ASSERT_EQ(1, tree.LinkEltEnd(env, &tree.GetRoot()));
        net = new Eres;
        net->eaName = "N1";
        ASSERT_EQ(1, tree.LinkEltEnd(net, &env->GetChildren()));
        sel = context->cfgcom;
        sel->curEnv = env;
        sel->curNet = net;
        // Points at the live child list of N1, so equipments added later by a test are seen
        // without setting the selection again.
        sel->eqtList = &net->GetChildren();
        Facts(1, 254, kNoStationAddress);
        form = new TestEqtForm;
        // The form reads the type through the context's record, so a test can change the type code
        // after SetUp. It also means the form must not outlive the context.
        form->typeDef = &context->curEqtTypeRecord;
    }
    // The form goes first because it points into the context, and the global pointer is cleared
    // before its target is deleted. The tree elements are not deleted here: they were linked into
    // the context's tree.
    void TearDown() override {
        delete form;
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
        kernel::testing::Reset();
    }
    // Writes the lowest address, the highest address and the station address into the network's
    // protocol record. SetUp gives 1, 254 and no station address, and a test may overwrite them.
    void Facts(uint16_t min, uint16_t max, uint16_t station) {
        net->protRecord.SetWord(defoffsets::kEqtAddressMin, min);
        net->protRecord.SetWord(defoffsets::kEqtAddressMax, max);
        net->protRecord.SetWord(defoffsets::kEqtStationAddress, station);
    }
    // Names follow the order of adding: the first equipment is E1 at eqts[0]. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    Eeqt* Add(uint16_t address, uint16_t isVirtual = 0) {
        auto* eqt = new Eeqt;
        eqts.push_back(eqt);
        eqt->eaName = ("E" + std::to_string(eqts.size())).c_str();
        eqt->adresse = address;
        eqt->eqt_virtuel = isVirtual;
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(eqt, &net->GetChildren()));
        return eqt;
    }
    // Edits `edited` (modify mode) or a new equipment (null).
    void Edit(Eeqt* edited, int32_t address) {
        // The address goes into the form's record as if typed, and the element keeps its own. That
        // difference is what lets a reset in modify mode bring back the old value.
        form->editMode = edited != nullptr ? 1 : 0;
        sel->curEqt = edited;
        form->record.adresse = address;
    }

    Recorder* recorder = nullptr;
    ComContext* context = nullptr;
    ComWindow* sel = nullptr;
    Eenv* env = nullptr;
    Eres* net = nullptr;
    // Borrowed pointers in the order of adding, so the tables can name an equipment by its index.
    std::vector<Eeqt*> eqts;
    TestEqtForm* form = nullptr;
};

struct ClashCase {
    const char* name;
    bool skipVirtual;
    // Index of self among E1 (10, virtual), E2 (10), E3 (20), E4 (10); -1: none.
    int self;
    uint16_t key;
    // Index of the clash found, -1 for none.
    int clash;
};

void PrintTo(const ClashCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "skipVirtual", c.skipVirtual, "self", c.self, "key",
                        c.key, "clash", c.clash);
}

class FindClashTable : public EqtBase, public ::testing::WithParamInterface<ClashCase> {};

// Example: with virtual ones skipped and E2 as self, a search for 10 passes over E1 (virtual), E2
// (self) and E3 (20), and gives E4, index 3.
TEST_P(FindClashTable, GivesTheFirstClashPastSelf) {
    Add(10, 1);
    Add(10);
    Add(20);
    Add(10);
    const ClashCase& c = GetParam();
    // An index of -1 becomes a null self, as for a new equipment that is not in the list yet, so
    // no entry is passed over as self.
    const Eeqt* self = c.self >= 0 ? eqts[static_cast<size_t>(c.self)] : nullptr;
    const Eeqt* found = FindClash(sel->eqtList, c.key, c.skipVirtual, self);
    const Eeqt* expected = c.clash >= 0 ? eqts[static_cast<size_t>(c.clash)] : nullptr;
    // The pointers are compared, since three of the four equipments share address 10 and the value
    // would not tell them apart.
    EXPECT_EQ(expected, found);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, FindClashTable,
    ::testing::Values(ClashCase{"VirtualCountsWhenNotSkipped", false, -1, 10, 0},
                      ClashCase{"VirtualSkipped", true, -1, 10, 1},
                      ClashCase{"SelfPassedOverAndTheScanGoesOn", true, 1, 10, 3},
                      ClashCase{"SelfAloneIsNoClash", true, 2, 20, -1},
                      ClashCase{"SelfVirtualNotSkipped", false, 0, 10, 1},
                      ClashCase{"NoSuchAddress", false, -1, 30, -1}),
    [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

// A missing list counts as an empty one: the result is null, and the list is not read.
TEST_F(EqtBase, FindClashOnNoListFindsNothing) {
    EXPECT_EQ(nullptr, FindClash(nullptr, 1, false, nullptr));
}

struct AddressCase {
    const char* name;
    uint16_t min, max, station;
    // Type code of the chosen type.
    uint16_t typeCode;
    // Modify the second equipment (E2, address 7) rather than a new one.
    bool modify;
    // 32 bits wide so that a row can hold a value beyond 16 bits: 65548 cut to 16 bits would be
    // 12, which is in range and free, and would wrongly pass.
    int32_t address;
    // 1 when the fields are accepted, 0 when they are refused.
    int result;
    // The message shown, 0 for none; the address after the check.
    int message;
    int32_t after;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "min", c.min, "max", c.max, "station", c.station,
                        "typeCode", c.typeCode, "modify", c.modify, "address", c.address, "result",
                        c.result, "message", c.message, "after", c.after);
}

class AddressChecks : public EqtBase, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressChecks, RefuseAndResetTheAddress) {
    const AddressCase& c = GetParam();
    Facts(c.min, c.max, c.station);
    // Stored in the record that form->typeDef points at, so the check sees this type code.
    context->curEqtTypeRecord.SetWord(kDefCodeOffset, c.typeCode);
    Add(5, 1); // virtual: its address clashes with nothing
    Eeqt* e2 = Add(7);
    Add(9);
    Edit(c.modify ? e2 : nullptr, c.address);
    // Not interactive: the check still resets the address in the record but has no dialog field to
    // refresh.
    context->interactive = 0;
    EXPECT_EQ(c.result, form->CheckProtocolFields());
    std::vector<std::string> expected;
    if (c.message != 0)
        expected.push_back("M" + std::to_string(c.message));
    EXPECT_EQ(expected, recorder->shown);
    // After a refusal, a new equipment is back at 0 and an edited E2 at its own 7; an accepted
    // address stays as typed.
    EXPECT_EQ(c.after, form->record.adresse);
}

// With station address 0, a type of code 0 may take address 0 although the range starts at 1.
// Another type is refused with 10138 and not the range message 10134, so the station rule is
// applied before the range. Without a station address, 0 is simply out of range.
INSTANTIATE_TEST_SUITE_P(
    Equipment, AddressChecks,
    ::testing::Values(
        AddressCase{"InRange", 1, 254, kNoStationAddress, 1, false, 12, 1, 0, 12},
        AddressCase{"ZeroWithoutStationAddress", 1, 254, kNoStationAddress, 1, false, 0, 0,
                    10134, 0},
        AddressCase{"OutOfRangeNewResetsToZero", 1, 254, kNoStationAddress, 1, false, 300, 0,
                    10134, 0},
        AddressCase{"OutOfRangeModifyResetsToTheElement", 1, 254, kNoStationAddress, 1, true, 300,
                    0, 10134, 7},
        // The typed value is compared, not its low 16 bits.
        AddressCase{"TheTypedValueIsChecked", 1, 254, kNoStationAddress, 1, false, 65536 + 12, 0,
                    10134, 0},
        AddressCase{"StationAddressForCodeZero", 1, 254, 0, 0, false, 0, 1, 0, 0},
        AddressCase{"StationAddressForAnotherType", 1, 254, 0, 1, false, 0, 0, 10138, 0},
        AddressCase{"DuplicateOfAnother", 1, 254, kNoStationAddress, 1, false, 9, 0, 10136, 0},
        AddressCase{"DuplicateOfAnotherInModify", 1, 254, kNoStationAddress, 1, true, 9, 0, 10136,
                    7},
        AddressCase{"SelfIsNoDuplicate", 1, 254, kNoStationAddress, 1, true, 7, 1, 0, 7},
        AddressCase{"VirtualEquipmentIgnored", 1, 254, kNoStationAddress, 1, false, 5, 1, 0, 5}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

struct ProtocolCase {
    const char* name;
    uint16_t protocol;
    int equipmentCount;
    bool modify;
    int32_t tosec;
    int32_t isVirtual;
    int32_t address;
    int result;
    int message;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "equipmentCount",
                        c.equipmentCount, "modify", c.modify, "tosec", c.tosec, "isVirtual",
                        c.isVirtual, "address", c.address, "result", c.result, "message",
                        c.message);
}

class ProtocolChecks : public EqtBase, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProtocolChecks, RefuseWithTheirMessage) {
    const ProtocolCase& c = GetParam();
    net->protocol = c.protocol;
    context->curEqtTypeRecord.SetWord(kDefCodeOffset, 1);
    // The addresses run from 100 upwards, inside the default range, so a typed 100 clashes with
    // the first equipment unless the address check is skipped.
    for (int i = 0; i < c.equipmentCount; ++i)
        Add(static_cast<uint16_t>(100 + i));
    // A row with `modify` set needs an equipmentCount of at least 1, since it edits eqts[0].
    Edit(c.modify ? eqts[0] : nullptr, c.address);
    form->record.tosec = c.tosec;
    form->record.eqt_virtuel = c.isVirtual;
    EXPECT_EQ(c.result, form->CheckProtocolFields());
    std::vector<std::string> expected;
    if (c.message != 0)
        expected.push_back("M" + std::to_string(c.message));
    EXPECT_EQ(expected, recorder->shown);
}

// Address 999 is outside 1 to 254, so the rows where it passes show that protocols 225 and 213
// leave the address unchecked. Protocol 225 takes one equipment, and editing that one is not
// counted as a second. Protocol 213 refuses a tosec of 2 and accepts 3. For protocol 10 the
// address is checked unless the equipment is virtual.
INSTANTIATE_TEST_SUITE_P(
    Equipment, ProtocolChecks,
    ::testing::Values(ProtocolCase{"OneEquipmentFirst", 225, 0, false, 5, 0, 999, 1, 0},
                      ProtocolCase{"OneEquipmentSecond", 225, 1, false, 5, 0, 1, 0, 10458},
                      ProtocolCase{"OneEquipmentModify", 225, 1, true, 5, 0, 1, 1, 0},
                      ProtocolCase{"TimeoutBelow3s", 213, 0, false, 2, 0, 1, 0, 10460},
                      ProtocolCase{"Timeout3s", 213, 0, false, 3, 0, 999, 1, 0},
                      ProtocolCase{"VirtualSkipsTheAddress", 10, 1, false, 0, 1, 100, 1, 0},
                      ProtocolCase{"OtherChecksTheAddress", 10, 0, false, 0, 0, 999, 0, 10134}),
    [](const ::testing::TestParamInfo<ProtocolCase>& info) { return info.param.name; });

// The reset in new and modify mode; shown again only when interactive, with
// an empty text for a new equipment (no dialog here: the field alone).
TEST_F(EqtBase, ResetGivesZeroWhenNewAndTheElementsWordOtherwise) {
    Eeqt* e1 = Add(42);
    // The stored address must come out the same whether or not the form is interactive.
    for (int interactive : {0, 1}) {
        context->interactive = interactive;
        Edit(nullptr, 300);
        form->ResetAddress();
        EXPECT_EQ(0, form->record.adresse);
        // Edit puts 300 in the form's record alone, so e1 still holds 42 for the reset to read.
        Edit(e1, 300);
        form->ResetAddress();
        EXPECT_EQ(42, form->record.adresse);
    }
}

TEST_F(EqtBase, LevelParamNamesTakeTenBytesAtMostAndOnlyLettersAndDigits) {
    Eeqt* e1 = Add(1);
    sel->curEqt = e1;
    // "ABCDEFGHIJ" fills the five words; the bytes after them are not read.
    const char* text = "ABCDEFGHIJ";
    // The five words are separate fields, so their addresses are gathered to fill them in a loop.
    uint16_t* words1[5] = {&e1->niv1_1, &e1->niv1_2, &e1->niv1_3, &e1->niv1_4, &e1->niv1_5};
    // Two characters go into each word, the first in the low byte: 'A' (65) and 'B' (66) give 65 +
    // 66 * 256 = 16961, the number expected below for niv1_1.
    for (int i = 0; i < 5; ++i)
        *words1[i] = static_cast<uint16_t>(text[2 * i] | (text[2 * i + 1] << 8));
    e1->niv2_1 = 'O' | ('K' << 8);
    // One character that is neither letter nor digit, placed after a valid "OK", shows that the
    // whole name is dropped and not just cut at that point.
    e1->niv2_2 = '-';
    e1->niv2_3 = 'X';
    e1->routage = 3;
    form->LoadLevelParams();
    EXPECT_STREQ("ABCDEFGHIJ", form->levelParams.niv1_txt);
    EXPECT_STREQ("", form->levelParams.niv2_txt);
    EXPECT_STREQ("16961", form->levelParams.niv1_1);
    EXPECT_STREQ("3", form->levelParams.routage);
    // Made of the network's name, a dot and the equipment's name.
    EXPECT_STREQ("N1.E1", form->levelParams.objectName);
    // A zero byte ends the name: "OK" is now accepted, and the 'X' in the third word is not
    // reached. The second load also shows that the words are read afresh from the element.
    e1->niv2_2 = 0;
    form->LoadLevelParams();
    EXPECT_STREQ("OK", form->levelParams.niv2_txt);
}

} // namespace
