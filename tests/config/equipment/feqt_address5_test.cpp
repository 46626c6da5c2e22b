// The equipment forms with an IP address in the level-2 words, FEQT22 on
// B303N and FEQT25 on B303Q: defaults and load fix-ups, the byte, port,
// slave-address and CPU checks, the time-stamp box, and the 284 and 290
// lines saved and read back.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/equipment/feqt_address5.h"
#include "tests/case_names.h"
#include "tests/config/equipment/ipfixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

constexpr uint16_t kProtocol284 = 284, kProtocol290 = 290, kProtocol304 = 304;

// --- FEQT22 ---

TEST_F(IpFormTest, Feqt22CreatesWithPort50000AndPeriod1AndModifiesThroughB303N) {
    Network(kProtocol284);
    // 0 opens the dialog for a new equipment, 1 for the selected one.
    OpenOn(k303N, 0, [&](User& u) {
        EXPECT_STREQ("FEQT22", Form()->ClassName());
        EXPECT_EQ("50000", u.text("noport"));
        EXPECT_EQ("1", u.text("wReconnectPeriod"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // 0 and 255 are the two ends of an address byte, and both must be accepted.
        EXPECT_TRUE(u.type("adresse", "0"));
        EXPECT_TRUE(u.type("tcpip_4", "255"));
        EXPECT_TRUE(u.type("wReconnectPeriod", "7"));
        EXPECT_TRUE(u.press(k303N.apply));
        EXPECT_TRUE(u.press(k303N.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    // The record's adresse is the first byte of the IP address in this form and goes to niv2_1,
    // not to the element's own address word.
    EXPECT_EQ(0, e1->niv2_1);
    EXPECT_EQ(255, e1->niv2_4);
    EXPECT_EQ(50000, e1->niv2_5);
    // The reconnect period is kept in hasConnOptions, which the FEQT25 form uses for the CPU
    // number instead.
    EXPECT_EQ(7, e1->hasConnOptions);

    // Modified: the port stored, no line sent.
    journal::testing::Clear();
    context->cfgcom->curEqt = e1;
    OpenOn(k303N, 1, [&](User& u) {
        EXPECT_EQ("255", u.text("tcpip_4"));
        EXPECT_TRUE(u.type("noport", "502"));
        EXPECT_TRUE(u.press(k303N.apply));
        EXPECT_TRUE(u.press(k303N.close));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(502, e1->niv2_5);
    EXPECT_EQ(7, e1->hasConnOptions);
}

struct FixUpCase {
    const char* name;
    uint16_t port, period;
    // 32 bits wide like the record fields they are compared with, while port and period have the
    // width of the stored words.
    int32_t loadedPort, loadedPeriod;
};

void PrintTo(const FixUpCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "port", c.port, "period", c.period);
}

class Feqt22Load : public IpFormTest, public ::testing::WithParamInterface<FixUpCase> {};

TEST_P(Feqt22Load, TurnsAStoredZeroIntoThePortAndPeriodOfANewOne) {
    const FixUpCase& c = GetParam();
    Network(kProtocol284);
    // The address 3 differs from niv2_1 on purpose: a load from the wrong word would give 3
    // instead of the 10 expected below.
    e1 = AddEqt("E1", 3);
    e1->niv2_1 = 10, e1->niv2_2 = 1, e1->niv2_3 = 2, e1->niv2_4 = 3;
    e1->niv2_5 = c.port;
    e1->hasConnOptions = c.period;
    FBASE_EQT& form = *Form();
    // InitRecord depends on the mode, so editMode is set first; 1 makes it load the element. No
    // dialog is needed.
    form.editMode = 1;
    form.InitRecord();
    EXPECT_EQ(10, form.record.adresse);
    EXPECT_EQ(3, form.record.tcpip_4);
    EXPECT_EQ(c.loadedPort, form.record.noport);
    EXPECT_EQ(c.loadedPeriod, form.record.wReconnectPeriod);
}

// 0 and 0 load as 50000 and 1, the values a new equipment starts with. 502 and 9 differ from those
// defaults, so they show that a stored value is left alone.
INSTANTIATE_TEST_SUITE_P(Equipment, Feqt22Load,
                         ::testing::Values(FixUpCase{"Zeros", 0, 0, 50000, 1},
                                           FixUpCase{"Kept", 502, 9, 502, 9}),
                         [](const ::testing::TestParamInfo<FixUpCase>& info) {
                             return info.param.name;
                         });

class Feqt22Check : public CheckTest {};

TEST_P(Feqt22Check, RefusesTheBytesAndThePort) {
    Run(kProtocol284);
}

// Values above 65535 are chosen for what their low 16 bits would be: 65537 would become 1, a valid
// byte, and 65536 would become 0. They must therefore be refused on the full record value. 65535
// is the highest port that passes.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt22Check,
    ::testing::Values(
        CheckCase{"FirstByte0", &EqtRecord::adresse, 0, 0, {}, nullptr},
        CheckCase{"FirstByte256", &EqtRecord::adresse, 256, 0, {"M10272"}, &EqtRecord::adresse},
        CheckCase{"SecondByte256", &EqtRecord::tcpip_2, 256, 0, {"M10272"}, &EqtRecord::tcpip_2},
        CheckCase{"FourthByte300", &EqtRecord::tcpip_4, 300, 0, {"M10272"}, &EqtRecord::tcpip_4},
        // Not stored as 4464, its low 16 bits.
        CheckCase{"Port70000", &EqtRecord::noport, 70000, 0, {"M10700"}, nullptr},
        CheckCase{"Port65535", &EqtRecord::noport, 65535, 0, {}, nullptr},
        CheckCase{"FirstByteAboveWord", &EqtRecord::adresse, 65537, 0, {"M10272"}, nullptr},
        CheckCase{"PeriodAboveWord", &EqtRecord::wReconnectPeriod, 65536, 0, {"M90700"},
                  nullptr},
        CheckCase{"VirtualSkipsTheBytes", &EqtRecord::eqt_virtuel, 1, 0, {}, nullptr}),
    CheckCaseName);

// A virtual equipment skips the byte checks, not the cut to 16 bits.
TEST_F(IpFormTest, Feqt22RefusesAPortAboveAWordOnAVirtualEquipment) {
    Network(kProtocol284);
    FBASE_EQT& form = Modify();
    form.record.eqt_virtuel = 1;
    // Also wrong, but expected to raise nothing: with the byte checks skipped, the port's message
    // must be the only line.
    form.record.tcpip_2 = 300;
    form.record.noport = 70000;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10700"}, Errors());
}

// --- FEQT25 ---

class Feqt25Check : public CheckTest {};

TEST_P(Feqt25Check, RefusesEachFieldWithItsMessage) {
    Run(kProtocol290);
}

// Together the cases fix the limits: a slave address runs from 1 to 254 and CPU 7 is already too
// high. Unlike FEQT22, a first byte of 0 is refused, with a message of its own. An error address
// of 0 is refused while time stamping is on and ignored while it is off.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt25Check,
    ::testing::Values(
        CheckCase{"Accepted", &EqtRecord::slave_adr, 254, 1, {}, nullptr},
        CheckCase{"FirstByte0", &EqtRecord::adresse, 0, 0, {"M93401"}, &EqtRecord::adresse},
        CheckCase{"ThirdByte256", &EqtRecord::tcpip_3, 256, 0, {"M10272"}, &EqtRecord::tcpip_3},
        CheckCase{"Port70000", &EqtRecord::noport, 70000, 0, {"M10700"}, nullptr},
        CheckCase{"SlaveAddress0", &EqtRecord::slave_adr, 0, 0, {"M10134"},
                  &EqtRecord::slave_adr},
        CheckCase{"SlaveAddress255", &EqtRecord::slave_adr, 255, 0, {"M10134"},
                  &EqtRecord::slave_adr},
        CheckCase{"SlaveAddressAboveWord", &EqtRecord::slave_adr, 65537, 0, {"M10134"}, nullptr},
        CheckCase{"Cpu7", &EqtRecord::ipsaia_cpu, 7, 0, {"M10134"}, &EqtRecord::ipsaia_cpu},
        CheckCase{"ErrorAddress0", &EqtRecord::AdresseErreur, 0, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"ErrorAddressAboveWord", &EqtRecord::AdresseErreur, 65536, 1, {"M10704"},
                  &EqtRecord::AdresseErreur},
        CheckCase{"ErrorAddressIgnoredWhenOff", &EqtRecord::AdresseErreur, 0, 0, {}, nullptr}),
    CheckCaseName);

TEST_F(IpFormTest, Feqt25TestsTheSlaveAddressBeforeTheCpuAndEmptiesTheRefusedEdit) {
    Network(kProtocol290);
    // A valid first byte and port, so that the two edits typed below are the only faults.
    e1 = AddEqt("E1", 3);
    e1->niv2_1 = 10, e1->niv2_5 = 502;
    OpenOn(k303Q, 1, [&](User& u) {
        EXPECT_TRUE(u.type("slave_adr", "300"));
        EXPECT_TRUE(u.type("ipsaia_cpu", "7"));
        EXPECT_TRUE(u.press(k303Q.apply));
        // Both fields are wrong, yet one message appears: the check stops at the first refusal.
        // The slave address and the CPU share M10134, so it takes the focus to tell which was
        // refused.
        EXPECT_EQ(Lines{"M10134"}, Errors());
        EXPECT_TRUE(u.focused("slave_adr"));
        // The CPU was not reached, so its edit keeps the refused 7 until the next apply.
        EXPECT_EQ("7", u.text("ipsaia_cpu"));
        EXPECT_TRUE(u.type("slave_adr", "4"));
        EXPECT_TRUE(u.press(k303Q.apply));
        EXPECT_EQ(Lines{"M10134"}, Errors());
        EXPECT_TRUE(u.focused("ipsaia_cpu"));
        EXPECT_TRUE(u.type("ipsaia_cpu", "6"));
        EXPECT_TRUE(u.press(k303Q.apply));
        EXPECT_TRUE(u.press(k303Q.close));
    });
    EXPECT_EQ(Lines{}, Errors());
    // In this form the element's address word holds the slave address, and the IP bytes are in the
    // level-2 words.
    EXPECT_EQ(4, e1->adresse);
    EXPECT_EQ(6, e1->hasConnOptions);
}

struct ProtocolCase {
    const char* name;
    uint16_t protocol;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol);
}

// Two protocols share this form class and must behave alike in creating, storing and reading back.
class Feqt25Dialog : public IpFormTest, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(Feqt25Dialog, CreatesAndModifiesWithTheTimeStampBox) {
    Network(GetParam().protocol);
    OpenOn(k303Q, 0, [&](User& u) {
        EXPECT_STREQ("FEQT25", Form()->ClassName());
        EXPECT_EQ("5050", u.text("noport"));
        EXPECT_EQ("1", u.text("slave_adr"));
        EXPECT_EQ("0", u.text("ipsaia_cpu"));
        EXPECT_FALSE(u.checked("BoolenHorodate"));
        // The error address can be edited only once time stamping is ticked.
        EXPECT_FALSE(u.enabled("AdresseErreur"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "10"));
        EXPECT_TRUE(u.type("tcpip_4", "9"));
        EXPECT_TRUE(u.type("ipsaia_cpu", "2"));
        EXPECT_TRUE(u.tick("BoolenHorodate"));
        EXPECT_TRUE(u.enabled("AdresseErreur"));
        EXPECT_TRUE(u.enabled("bTimeStampType"));
        EXPECT_TRUE(u.enabled("deltaTS"));
        // On with no error address: refused.
        EXPECT_TRUE(u.press(k303Q.apply));
        // A refused apply leaves the dialog open with its contents, so the user can go on and
        // correct the one field.
        EXPECT_EQ(Lines{"M10704"}, Errors());
        EXPECT_TRUE(u.focused("AdresseErreur"));
        EXPECT_TRUE(u.type("AdresseErreur", "1000"));
        EXPECT_TRUE(u.tick("bTimeStampType"));
        EXPECT_TRUE(u.type("deltaTS", "1"));
        EXPECT_TRUE(u.press(k303Q.apply));
        EXPECT_TRUE(u.press(k303Q.close));
    });
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    // One line although apply was pressed twice: the refused attempt must not send anything.
    EXPECT_EQ(1u, ManagerLines().size());
    // The default slave address. The 10 typed into adresse is the first IP byte and is found in
    // niv2_1.
    EXPECT_EQ(1, e1->adresse);
    EXPECT_EQ(10, e1->niv2_1);
    EXPECT_EQ(9, e1->niv2_4);
    EXPECT_EQ(5050, e1->niv2_5);
    EXPECT_EQ(2, e1->hasConnOptions);
    // The error address is stored in eqtFlags, and a nonzero value there is what marks time
    // stamping as on at the next load.
    EXPECT_EQ(1000, e1->eqtFlags);
    // Bit 8 is the time-stamp type.
    EXPECT_EQ(8, e1->extraFlags);
    // 1 minute in the dialog, stored as 60 seconds.
    EXPECT_EQ(60, e1->deltaTS);

    // Saved and read back, the same words.
    Eeqt back;
    SavedAndRead(*e1, back);
    // The words are compared through member pointers; a word newly stored by the form has to be
    // added to this list to be covered.
    for (uint16_t Eeqt::*w : {&Eeqt::adresse, &Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3,
                              &Eeqt::niv2_4, &Eeqt::niv2_5, &Eeqt::hasConnOptions,
                              &Eeqt::eqtFlags, &Eeqt::extraFlags, &Eeqt::deltaTS})
        EXPECT_EQ(e1->*w, back.*w);

    // The other bits of the flag word are kept while the type is set; the
    // box unticked clears the error address and the delta at once.
    e1->extraFlags = 8 | 2;
    journal::testing::Clear();
    context->cfgcom->curEqt = e1;
    OpenOn(k303Q, 1, [&](User& u) {
        EXPECT_TRUE(u.checked("BoolenHorodate"));
        EXPECT_TRUE(u.checked("bTimeStampType"));
        EXPECT_EQ("1000", u.text("AdresseErreur"));
        EXPECT_TRUE(u.type("ipsaia_cpu", "3"));
        EXPECT_TRUE(u.press(k303Q.apply));
        // Checked while the dialog is still open, before the box is unticked. Writing the type bit
        // alone would give 8 and lose the 2.
        EXPECT_EQ(8 | 2, e1->extraFlags);
        EXPECT_TRUE(u.untick("BoolenHorodate"));
        // Cleared by the untick itself, with no apply in between.
        EXPECT_EQ("0", u.text("AdresseErreur"));
        EXPECT_EQ("0", u.text("deltaTS"));
        EXPECT_FALSE(u.enabled("AdresseErreur"));
        EXPECT_FALSE(u.enabled("bTimeStampType"));
        EXPECT_FALSE(u.enabled("deltaTS"));
        EXPECT_TRUE(u.press(k303Q.apply));
        EXPECT_TRUE(u.press(k303Q.close));
    });
    // Modifying an existing equipment sends no line, whereas creating it sent one.
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(3, e1->hasConnOptions);
    EXPECT_EQ(0, e1->eqtFlags);
    // With time stamping off the whole flag word is cleared, including the 2 that was kept while
    // it was on.
    EXPECT_EQ(0, e1->extraFlags);
    EXPECT_EQ(0, e1->deltaTS);
}

INSTANTIATE_TEST_SUITE_P(Equipment, Feqt25Dialog,
                         ::testing::Values(ProtocolCase{"Protocol290", kProtocol290},
                                           ProtocolCase{"Protocol304", kProtocol304}),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) {
                             return info.param.name;
                         });

// An element whose error word is 0 loads with time stamping off, whatever
// its flag word holds.
TEST_F(IpFormTest, Feqt25LoadsTimeStampingOffFromAZeroErrorWord) {
    Network(kProtocol290);
    e1 = AddEqt("E1", 3);
    e1->eqtFlags = 0;
    // Every bit is set, the type bit included, so an unticked type box can come only from the zero
    // error word.
    e1->extraFlags = 0xFFFF;
    OpenOn(k303Q, 1, [&](User& u) {
        EXPECT_FALSE(u.checked("BoolenHorodate"));
        EXPECT_FALSE(u.checked("bTimeStampType"));
        EXPECT_FALSE(u.enabled("AdresseErreur"));
        EXPECT_TRUE(u.press(k303Q.close));
    });
    // Opening and closing without a change must not raise any box.
    EXPECT_EQ(Lines{}, Boxes());
}

// --- FEQT24 ---

constexpr uint16_t kProtocol288 = 288;

// The five parts as stored: network, station, gate, module, channel.
void SetKey(Eeqt& eqt, std::initializer_list<uint16_t> key) {
    // The position in the key decides the word: the first value goes to niv2_1, the fifth to
    // niv2_5.
    uint16_t Eeqt::*words[] = {&Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3, &Eeqt::niv2_4,
                               &Eeqt::niv2_5};
    size_t i = 0;
    // Takes five values at most, as a sixth would index past the array. A shorter list leaves the
    // remaining words as they were.
    for (uint16_t w : key)
        eqt.*words[i++] = w;
}

TEST_F(IpFormTest, Feqt24CreatesThroughB303PAndAModifyWithoutAChangeIsSilent) {
    Network(kProtocol288);
    OpenOn(k303P, 0, [&](User& u) {
        EXPECT_STREQ("FEQT24", Form()->ClassName());
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // The parts are typed out of key order, so that the stored 1, 2, 3, 4, 5 proves that each
        // edit reaches its own word.
        EXPECT_TRUE(u.type("ute_network", "1"));
        EXPECT_TRUE(u.type("ute_module", "4"));
        EXPECT_TRUE(u.type("ute_station", "2"));
        EXPECT_TRUE(u.type("ute_channel", "5"));
        EXPECT_TRUE(u.type("ute_gate", "3"));
        EXPECT_TRUE(u.press(k303P.apply));
        EXPECT_TRUE(u.press(k303P.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4, 5}),
              (std::vector<uint16_t>{e1->niv2_1, e1->niv2_2, e1->niv2_3, e1->niv2_4, e1->niv2_5}));
    // Takes away the boxes of the creation; the last line of the test must see those of the second
    // opening only.
    Boxes();

    // Opened again and applied unchanged: nothing stored, confirmed or asked.
    context->cfgcom->curEqt = e1;
    OpenOn(k303P, 1, [&](User& u) {
        EXPECT_EQ("4", u.text("ute_module"));
        EXPECT_TRUE(u.press(k303P.apply));
        EXPECT_TRUE(u.press(k303P.close));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Boxes());
}

// The name is also used by a struct in eqtkit_test.cpp. Both sit in unnamed namespaces, so the two
// do not collide.
struct KeyCase {
    const char* name;
    // The other equipment E0 (before E1) and E2 (after it), with their keys.
    std::vector<uint16_t> before, after;
    bool beforeVirtual;
    // Edit E1 (else a new one) to the key 1 2 3 4 5.
    bool modify;
    bool refused;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "before", c.before, "after", c.after,
                        "beforeVirtual", c.beforeVirtual, "modify", c.modify, "refused",
                        c.refused);
}

class Feqt24Key : public IpFormTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Feqt24Key, IsUniqueAmongTheNetworksRealEquipment) {
    const KeyCase& c = GetParam();
    Eres* n1 = Network(kProtocol288);
    Eeqt* e0 = AddEqt("E0", 0);
    // The key vectors must hold five words, as they are indexed without a check.
    SetKey(*e0, {c.before[0], c.before[1], c.before[2], c.before[3], c.before[4]});
    e0->eqt_virtuel = c.beforeVirtual ? 1 : 0;
    // E1 exists in every case, always between E0 and E2. When a new equipment is checked it holds
    // 9s, so it cannot be the one that clashes.
    Eeqt* e1 = AddEqt("E1", 0);
    // Edited, E1 holds the key already and is passed over.
    if (c.modify)
        SetKey(*e1, {1, 2, 3, 4, 5});
    else
        SetKey(*e1, {9, 9, 9, 9, 9});
    Eeqt* e2 = AddEqt("E2", 0);
    SetKey(*e2, {c.after[0], c.after[1], c.after[2], c.after[3], c.after[4]});
    // The same key on another network never counts.
    Network(kProtocol288, "N2");
    // X1 goes to the network just created, N2, so n1 has to be selected again before the form is
    // used.
    SetKey(*AddEqt("X1", 0), {1, 2, 3, 4, 5});
    SelectNetwork(n1);
    context->cfgcom->curEqt = c.modify ? e1 : nullptr;
    FBASE_EQT& form = *Form();
    form.editMode = c.modify ? 1 : 0;
    form.InitRecord();
    // A name that no equipment here has, so that a refusal can come only from the key.
    std::strcpy(form.eqtName, "E9");
    EqtRecord& r = form.record;
    // Filled in after InitRecord, which would overwrite the parts.
    r.ute_network = 1, r.ute_station = 2, r.ute_gate = 3, r.ute_module = 4, r.ute_channel = 5;
    EXPECT_EQ(c.refused ? 0 : 1, form.Validate(0));
    EXPECT_EQ(c.refused ? Lines{"M10136"} : Lines{}, Errors());
    // The message only: the parts stay as typed.
    EXPECT_EQ(3, r.ute_gate);
    EXPECT_EQ(5, r.ute_channel);
}

// The key the test enters. kElse differs from it in the last word alone, so a comparison that
// ignored the channel would refuse the cases with kElse.
const std::vector<uint16_t> kKey = {1, 2, 3, 4, 5};
const std::vector<uint16_t> kElse = {1, 2, 3, 4, 6};

// Clashes are tried on both sides of the edited element, because a search that ended at E1 would
// miss E2. In the last case E1 alone holds the key, which must not count against itself.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt24Key,
    ::testing::Values(KeyCase{"NewLikeAnEarlier", kKey, kElse, false, false, true},
                      KeyCase{"NewLikeALater", kElse, kKey, false, false, true},
                      KeyCase{"ModifiedLikeOneAfterItself", kElse, kKey, false, true, true},
                      KeyCase{"ModifiedLikeOneBeforeItself", kKey, kElse, false, true, true},
                      KeyCase{"LikeAVirtualOne", kKey, kElse, true, false, false},
                      KeyCase{"OneWordDiffers", kElse, kElse, false, false, false},
                      KeyCase{"ModifiedKeepingItsOwn", kElse, kElse, false, true, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// --- The 284 column ---

TEST_F(IpFormTest, Feqt22LineGivesBackTheWordsTheFormStored) {
    Network(kProtocol284);
    FBASE_EQT& form = Modify();
    EqtRecord& r = form.record;
    // Values near the ends of their ranges: a byte of 0 must not be lost as empty, and the port
    // fills all 16 bits.
    r.adresse = 192, r.tcpip_2 = 168, r.tcpip_3 = 0, r.tcpip_4 = 254, r.noport = 65535;
    r.wReconnectPeriod = 12;
    // Validated before it is stored, so the line is written from words the form accepts.
    ASSERT_EQ(1, form.Validate(0));
    form.StoreToNode();
    Eeqt back;
    SavedAndRead(*e1, back);
    for (uint16_t Eeqt::*w : {&Eeqt::adresse, &Eeqt::niv2_1, &Eeqt::niv2_2, &Eeqt::niv2_3,
                              &Eeqt::niv2_4, &Eeqt::niv2_5, &Eeqt::hasConnOptions})
        EXPECT_EQ(e1->*w, back.*w);
    // Guards against both sides agreeing on a wrong value: 65535 must come back as such and not
    // cut or turned negative.
    EXPECT_EQ(65535, back.niv2_5);
    EXPECT_EQ(12, back.hasConnOptions);
}

} // namespace
} // namespace equipmentforms
