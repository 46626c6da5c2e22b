// The data-table equipment form FEQT18 (264) on B303J: its defaults and node
// defaults, its words through the store, a saved COMM.DAT line and the load,
// its bounds in order, the address and port pair unique with virtual
// equipment counted, and the 32 equipment of a network.
#include <cstring>
#include <string>
#include <vector>

#include "tests/config/equipment/ownbox.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr int kTableApply = 154, kTableClose = 155;
constexpr int kMemoryState2 = 136;
constexpr uint16_t kTableProtocol = 264;

class TableForm : public OwnDialogTest {
protected:
    void SetUp() override {
        OwnDialogTest::SetUp();
        for (int n : {10700, 10702, 10712, 10714, 10716, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        net = Network(kTableProtocol);
    }
    int OpenTable(int mode, qxuiu::testing::Handler handler) {
        return OpenOn("303J", mode, std::move(handler));
    }
    // An equipment at `address` on `port`, as the form stores it.
    Eeqt* AddTable(const char* name, uint16_t address, uint16_t port) {
        Eeqt* eqt = AddEqt(name, address, kCapteur);
        eqt->niv2_5 = port;
        return eqt;
    }

    Eres* net = nullptr;
};

TEST_F(TableForm, ANewEquipmentShowsTheDefaultsAndIsStoredWithThemThroughTheSavedLine) {
    context->cfgcom->curEqt = nullptr;
    OpenTable(0, [&](User& u) {
        EXPECT_STREQ("FEQT18", Form()->ClassName());
        EXPECT_EQ("502", u.text("noport"));
        for (const char* table : {"CoilStatus", "InputStatus", "HoldingRegister", "InputRegister"})
            EXPECT_EQ("65000", u.text(table)) << table;
        EXPECT_EQ(1, u.chosen("InitialMemoryState"));
        EXPECT_EQ("60", u.text("TCPWatchDog"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("adresse", "7"));
        EXPECT_TRUE(u.type("InputStatus", "0"));
        EXPECT_TRUE(u.type("InputRegister", "12"));
        // The radio group calls nothing of its own.
        const std::vector<int> before = u.callbacks();
        EXPECT_TRUE(u.choose(kMemoryState2));
        EXPECT_EQ(before, u.callbacks());
        EXPECT_TRUE(u.type("TCPWatchDog", "3600"));
        EXPECT_TRUE(u.press(kTableApply));
        EXPECT_TRUE(u.press(kTableClose));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 cree\""}), Boxes());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    const std::vector<uint16_t> words = {e1->adresse,        e1->niv2_1,    e1->niv2_2,
                                         e1->niv2_3,         e1->niv2_4,    e1->niv2_5,
                                         e1->hasConnOptions, e1->extraFlags};
    EXPECT_EQ((std::vector<uint16_t>{7, 65000, 0, 65000, 12, 502, 2, 3600}), words);

    Reloaded(*e1, "E2");
    const EqtRecord& r = Loaded(1).record;
    EXPECT_EQ(
        (std::vector<int32_t>{7, 65000, 0, 65000, 12, 502, 2, 3600}),
        (std::vector<int32_t>{r.adresse, r.CoilStatus, r.InputStatus, r.HoldingRegister,
                              r.InputRegister, r.noport, r.InitialMemoryState, r.TCPWatchDog}));
}

// The node defaults go to the element, never to the record: the loader's
// elements get none, and the apply's store writes the record's over them.
TEST_F(TableForm, NodeDefaultsAreWrittenToTheElementOnly) {
    Eeqt* e1 = AddTable("E1", 3, 9);
    e1->extraFlags = 5;
    FBASE_EQT& form = Loaded(1);
    const EqtRecord before = form.record;
    form.SetNodeDefaults();
    EXPECT_EQ(0, std::memcmp(&before, &form.record, sizeof before));
    const std::vector<uint16_t> words = {e1->niv2_1, e1->niv2_2,         e1->niv2_3,    e1->niv2_4,
                                         e1->niv2_5, e1->hasConnOptions, e1->extraFlags};
    EXPECT_EQ((std::vector<uint16_t>{65000, 65000, 65000, 65000, 502, 1, 60}), words);
    // And the base's preset words.
    EXPECT_EQ(5, e1->presetWord1);
}

// The tables, the port and the watchdog win over the level-parameter texts.
TEST_F(TableForm, ItsWordsWinOverTheLevelParameterTexts) {
    Eeqt* e1 = AddTable("E1", 3, 9);
    FBASE_EQT& form = Loaded(1);
    for (char* text : {form.levelParams.niv2_1, form.levelParams.niv2_5})
        std::strcpy(text, "44");
    std::strcpy(form.levelParams.niv1_1, "45");
    form.record.CoilStatus = 100;
    form.StoreToNode();
    EXPECT_EQ(100, e1->niv2_1);
    EXPECT_EQ(9, e1->niv2_5);
    EXPECT_EQ(45, e1->niv1_1);
}

// --- the bounds, in order ---

class TableBounds : public TableForm, public ::testing::WithParamInterface<TypedField> {};

// A new equipment at address 1 with the defaults and one field typed over: a
// refused field is emptied and takes the focus.
TEST_P(TableBounds, RefuseEachFieldAtItsBoundWithItsMessage) {
    const TypedField& c = GetParam();
    OpenTable(0, [&](User& u) {
        TypeOverAndApply(u, c, {{"adresse", "1"}}, kTableApply, kTableClose);
    });
    EXPECT_EQ(c.refusal[0] == '\0' ? Lines{} : Lines{c.refusal}, Errors());
    EXPECT_EQ(c.refusal[0] == '\0', Eqt("ENV.N1.E1") != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, TableBounds,
    ::testing::Values(TypedField{"Port65535", "noport", "65535", 0, ""},
                      TypedField{"Port0", "noport", "0", 0, ""},
                      TypedField{"Port65536", "noport", "65536", 0, "M10700"},
                      TypedField{"CoilStatus65001", "CoilStatus", "65001", 0, "M10702"},
                      TypedField{"InputStatus65001", "InputStatus", "65001", 0, "M10702"},
                      TypedField{"HoldingRegister65001", "HoldingRegister", "65001", 0, "M10702"},
                      TypedField{"InputRegister65001", "InputRegister", "65001", 0, "M10702"},
                      TypedField{"InputRegisterAboveAWord", "InputRegister", "70000", 0, "M10702"},
                      TypedField{"HoldingRegister0", "HoldingRegister", "0", 0, ""},
                      TypedField{"Watchdog3600", "TCPWatchDog", "3600", 0, ""},
                      TypedField{"Watchdog3601", "TCPWatchDog", "3601", 0, "M10716"},
                      TypedField{"WatchdogAboveAWord", "TCPWatchDog", "70000", 0, "M10716"},
                      TypedField{"Address0", "adresse", "0", 0, "M10712"},
                      TypedField{"VirtualAddress0", "adresse", "0", 1, ""},
                      TypedField{"VirtualWatchdog3601", "TCPWatchDog", "3601", 1, ""},
                      // No word can hold it, virtual or not.
                      TypedField{"VirtualWatchdogAboveAWord", "TCPWatchDog", "70000", 1, "M10716"}),
    [](const ::testing::TestParamInfo<TypedField>& info) { return info.param.name; });

// The port is checked before the tables, the tables before the watchdog and
// the address, all before the pair and the count.
TEST_F(TableForm, TheFirstFailingStepInOrderIsTheOneRefused) {
    for (int n = 0; n < 32; ++n)
        AddTable(("E" + std::to_string(n)).c_str(), static_cast<uint16_t>(n + 1), 502);
    FBASE_EQT& form = Loaded(0);
    EqtRecord& r = form.record;
    auto refusal = [&] {
        EXPECT_EQ(0, form.CheckProtocolFields());
        Lines errors = Errors();
        return errors.size() == 1 ? errors[0] : "";
    };
    r.adresse = 0;
    r.TCPWatchDog = 3601;
    r.InputRegister = 65001;
    r.noport = 65536;
    EXPECT_EQ("M10700", refusal());
    r.noport = 502;
    EXPECT_EQ("M10702", refusal());
    r.InputRegister = 1;
    EXPECT_EQ("M10716", refusal());
    r.TCPWatchDog = 1;
    EXPECT_EQ("M10712", refusal());
    r.adresse = 1;
    EXPECT_EQ("M10136", refusal());
    r.adresse = 33;
    EXPECT_EQ("M10714", refusal());
    EXPECT_EQ(33, r.adresse);
}

// --- the address and port pair, and the count ---

struct PairCase {
    const char* name;
    int mode;        // 0 new, 1 modifying E1
    uint16_t e0Port; // E0 is at 1, first in the list
    uint16_t e0Virtual;
    uint16_t e2Address; // E2 is on port 502, after E1
    int32_t typedAddress;
    int32_t typedPort;
    bool refused;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "mode", c.mode, "e0Port", c.e0Port, "e0Virtual",
                        c.e0Virtual, "e2Address", c.e2Address, "typedAddress", c.typedAddress,
                        "typedPort", c.typedPort, "refused", c.refused);
}

class TablePair : public TableForm, public ::testing::WithParamInterface<PairCase> {};

// E1 is at 2 on port 502; after New the editor still holds E1.
TEST_P(TablePair, IsUniqueAmongEveryOtherEquipment) {
    const PairCase& c = GetParam();
    Eeqt* e0 = AddTable("E0", 1, c.e0Port);
    e0->eqt_virtuel = c.e0Virtual;
    Eeqt* e1 = AddTable("E1", 2, 502);
    AddTable("E2", c.e2Address, 502);
    context->cfgcom->curEqt = e1;
    FBASE_EQT& form = Loaded(c.mode);
    form.record.adresse = c.typedAddress;
    form.record.noport = c.typedPort;
    EXPECT_EQ(c.refused ? 0 : 1, form.CheckProtocolFields());
    EXPECT_EQ(c.refused ? Lines{"M10136"} : Lines{}, Errors());
    // A clash empties the address.
    EXPECT_EQ(c.refused ? 0 : c.typedAddress, form.record.adresse);
    EXPECT_EQ(c.typedPort, form.record.noport);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, TablePair,
    ::testing::Values(PairCase{"NewOnATakenPair", 0, 502, 0, 3, 1, 502, true},
                      PairCase{"NewOnAnotherPort", 0, 502, 0, 3, 1, 503, false},
                      PairCase{"NewOnAVirtualsPair", 0, 502, 1, 3, 1, 502, true},
                      PairCase{"NewOnThePairShownBeforeNew", 0, 502, 0, 3, 2, 502, true},
                      PairCase{"ModifyKeepingItsOwn", 1, 502, 0, 3, 2, 502, false},
                      PairCase{"ModifyOntoOneAfterIt", 1, 502, 0, 3, 3, 502, true},
                      PairCase{"ModifyOntoAVirtualBeforeIt", 1, 502, 1, 3, 1, 502, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

struct CountCase {
    const char* name;
    int existing;
    int virtualCount; // of them, the first ones virtual
    int mode;
    bool refused;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "existing", c.existing, "virtualCount", c.virtualCount,
                        "mode", c.mode, "refused", c.refused);
}

class TableCount : public TableForm, public ::testing::WithParamInterface<CountCase> {};

// Equipment at addresses 1 to `existing`; the record at 100, a free pair.
TEST_P(TableCount, RefusesANewEquipmentInAFullNetworkOnly) {
    const CountCase& c = GetParam();
    for (int n = 0; n < c.existing; ++n) {
        Eeqt* eqt = AddTable(("E" + std::to_string(n)).c_str(), static_cast<uint16_t>(n + 1), 502);
        eqt->eqt_virtuel = n < c.virtualCount ? 1 : 0;
    }
    FBASE_EQT& form = Loaded(c.mode);
    form.record.adresse = 100;
    EXPECT_EQ(c.refused ? 0 : 1, form.CheckProtocolFields());
    EXPECT_EQ(c.refused ? Lines{"M10714"} : Lines{}, Errors());
    EXPECT_EQ(100, form.record.adresse);
}

INSTANTIATE_TEST_SUITE_P(Equipment, TableCount,
                         ::testing::Values(CountCase{"New31", 31, 0, 0, false},
                                           CountCase{"New32", 32, 0, 0, true},
                                           CountCase{"New32SomeVirtual", 32, 5, 0, true},
                                           CountCase{"Modify32", 32, 0, 1, false},
                                           CountCase{"Modify33", 33, 0, 1, false}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                             return info.param.name;
                         });

// The 33rd equipment through the dialog; a modify of one of the 32 through
// the dialog is accepted and sends no line.
TEST_F(TableForm, The33rdIsRefusedThroughTheDialogAndAModifyOfOneOf32Applies) {
    for (int n = 0; n < 32; ++n)
        AddTable(("E" + std::to_string(n)).c_str(), static_cast<uint16_t>(n + 1), 502);
    OpenTable(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E99"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.type("adresse", "100"));
        EXPECT_TRUE(u.press(kTableApply));
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kTableClose));
    });
    EXPECT_EQ(Lines{"M10714"}, Errors());
    EXPECT_EQ(nullptr, Eqt("ENV.N1.E99"));
    journal::testing::Clear();
    OpenTable(1, [&](User& u) {
        EXPECT_EQ("32", u.text("adresse"));
        EXPECT_TRUE(u.type("TCPWatchDog", "10"));
        EXPECT_TRUE(u.press(kTableApply));
        EXPECT_TRUE(u.press(kTableClose));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E31 modifie\""}), Boxes());
    EXPECT_EQ(10, Eqt("ENV.N1.E31")->extraFlags);
}

} // namespace
} // namespace equipmentforms
