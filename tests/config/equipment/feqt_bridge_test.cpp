// The bridge-station equipment form FEQT28 on B303T: its defaults, the
// octets through the address text and back, the checks in order with the
// focus they leave, the type and bridge rules, and its 296/306 column.
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "config/equipment/feqt_bridge.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/protocol_form.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B303T's button row.
constexpr int kBridgeApply = 157, kBridgeClose = 158;
constexpr uint16_t kBridgeProtocol = 296;

// Fixture of the bridge tests. It hands its base the protocol, the resource suffix and the message
// numbers; a refusal with message 10272 is then read from Errors() as M10272. Some tests drive the
// dialogue through Run, with mode 0 for a new equipment and 1 for a modified one, and others call
// the form's load and store directly on its record.
class BridgeForm : public ProtocolFormTest {
protected:
    BridgeForm() : ProtocolFormTest(kBridgeProtocol, "303T", {10272, 10316, 10700, 10738, 90700}) {}
    // E1 at address 5: 192.168.1.2 port 502, wait 7, bridge to station 3 by route 2.
    Eeqt* Existing() {
        // Writes the words straight into the node, without the form, so a test starts from a known
        // stored state. The bridge option is in paraspe, station1 in eqtFlags and route1 in
        // extraFlags, the same words the first test finds after typing station 3 and route 2.
        Eeqt* eqt = AddEqt("E1", 5);
        eqt->eqtText1 = "192.168.1.2";
        eqt->eqtParam1 = 502;
        eqt->eqtParam10 = 7;
        eqt->paraspe = 1;
        eqt->eqtFlags = 3;
        eqt->extraFlags = 2;
        return eqt;
    }
};

TEST_F(BridgeForm, AppliesANewEquipmentWithItsDefaultsAndAModifiedOneWithoutALine) {
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_STREQ("FEQT28", Form()->ClassName());
        EXPECT_EQ("1", u.text("adresse"));
        EXPECT_EQ("5800", u.text("noport"));
        EXPECT_EQ("10", u.text("wWaitBeforeReconnect"));
        for (const char* octet : {"tcpip_1", "tcpip_2", "tcpip_3", "tcpip_4"})
            EXPECT_EQ("0", u.text(octet)) << octet;
        EXPECT_FALSE(u.checked("bridge"));
        EXPECT_EQ("0", u.text("station1"));
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        // Only the outer octets are typed. The middle two keep their default 0, which gives the
        // stored text 10.0.0.1.
        EXPECT_TRUE(u.type("tcpip_1", "10"));
        EXPECT_TRUE(u.type("tcpip_4", "1"));
        // The box comes before the stations because ticking it has to leave them enabled for
        // typing. Both station and route are then given: a station without its route would be
        // refused with 10316.
        EXPECT_TRUE(u.tick("bridge"));
        EXPECT_TRUE(u.enabled("station1"));
        EXPECT_TRUE(u.type("station1", "3"));
        EXPECT_TRUE(u.type("route1", "2"));
        EXPECT_TRUE(u.press(kBridgeApply));
        EXPECT_TRUE(u.press(kBridgeClose));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* e2 = Eqt("ENV.N1.E2");
    ASSERT_NE(nullptr, e2);
    EXPECT_STREQ("10.0.0.1", e2->eqtText1.c_str());
    EXPECT_EQ(1, e2->adresse);
    EXPECT_EQ(5800, e2->eqtParam1);
    EXPECT_EQ(10, e2->eqtParam10);
    EXPECT_EQ(1, e2->paraspe);
    EXPECT_EQ(3, e2->eqtFlags);
    EXPECT_EQ(2, e2->extraFlags);
    journal::testing::Clear();
    SelectNetwork(net);
    context->cfgcom->curEqt = e2;
    Run(1, [&](User& u) {
        EXPECT_EQ("10", u.text("tcpip_1"));
        EXPECT_EQ("1", u.text("tcpip_4"));
        EXPECT_TRUE(u.enabled("station1"));
        EXPECT_EQ("3", u.text("station1"));
        EXPECT_TRUE(u.type("noport", "6000"));
        // Unticking resets the stations and routes to 0 in the edits at once. The apply then
        // stores these zeros, so no station outlives the bridge in eqtFlags or extraFlags.
        EXPECT_TRUE(u.untick("bridge"));
        EXPECT_EQ("0", u.text("station1"));
        EXPECT_FALSE(u.enabled("route1"));
        EXPECT_TRUE(u.press(kBridgeApply));
        EXPECT_TRUE(u.press(kBridgeClose));
    });
    EXPECT_EQ(0u, ManagerLines().size());
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(6000, e2->eqtParam1);
    EXPECT_EQ(0, e2->paraspe);
    EXPECT_EQ(0, e2->eqtFlags);
    EXPECT_EQ(0, e2->extraFlags);
}

// --- the checks ---

struct CheckCase {
    const char* name;
    // Edit names and texts, typed in this order over the defaults of a new equipment or over E1's
    // stored values; edits not listed keep theirs.
    std::vector<std::pair<const char*, const char*>> typed;
    int message;
    const char* focus;
    const char* shown;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    std::vector<std::string> typed;
    for (const auto& [edit, text] : c.typed)
        typed.push_back(std::string(edit) + "=" + text);
    qxtest::PrintFields(os, "name", c.name, "typed", typed, "message", c.message, "focus",
                        c.focus, "shown", c.shown);
}

class BridgeChecks : public BridgeForm, public ::testing::WithParamInterface<CheckCase> {};

// New and modified, interactive (the apply) or not, real or virtual: the
// same refusal, nothing stored, the field's edit showing `shown` and focused.
TEST_P(BridgeChecks, RefuseTheFieldAndFocusIt) {
    const CheckCase& c = GetParam();
    // Bridged, without stations.
    Eeqt* e1 = Existing();
    // The stations are cleared but the bridge option stays on. Otherwise the modified runs would
    // start with station 3 and route 2, and cases such as Station2WithoutStation1 or Route1Missing
    // would find the missing value already there.
    e1->eqtFlags = e1->extraFlags = 0;
    const std::string before = e1->eqtText1.str();
    for (int mode : {0, 1})
        for (int interactive : {1, 0})
            for (bool isVirtual : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " interactive " +
                             std::to_string(interactive) + " virtual " +
                             std::to_string(isVirtual));
                context->cfgcom->curEqt = mode == 1 ? e1 : nullptr;
                Run(mode, [&](User& u) {
                    if (mode == 0) {
                        EXPECT_TRUE(u.type("idnomuser", "E2"));
                        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
                    }
                    // E1 opens with the box ticked and a new equipment with it clear; the guard
                    // brings both to the same state.
                    if (!u.checked("bridge")) {
                        EXPECT_TRUE(u.tick("bridge"));
                    }
                    for (const auto& [edit, text] : c.typed)
                        EXPECT_TRUE(u.type(edit, text)) << edit;
                    // Ticked after the typing: the box shows the record again, and the wrong
                    // values have to survive that to be refused.
                    if (isVirtual) {
                        EXPECT_TRUE(u.tick("eqt_virtuel"));
                    }
                    // Takes the boxes raised so far, so that the error read below is the check's
                    // own.
                    Boxes();
                    if (interactive == 1) {
                        EXPECT_TRUE(u.press(kBridgeApply));
                    } else {
                        // What the apply takes from the name combo.
                        SetField(Form()->eqtName, mode == 1 ? "E1" : "E2");
                        // Calls the check without the button. A refusal answers 0 and must still
                        // raise the same message and move the focus as the apply does.
                        EXPECT_EQ(0, Form()->Validate(0));
                    }
                    EXPECT_EQ(Lines{"M" + std::to_string(c.message)}, Errors());
                    EXPECT_TRUE(u.focused(c.focus));
                    EXPECT_EQ(c.shown, u.text(c.focus));
                });
                EXPECT_EQ(nullptr, Eqt("ENV.N1.E2"));
                EXPECT_EQ(before, e1->eqtText1.str());
                EXPECT_EQ(502, e1->eqtParam1);
            }
}

// Cases with two faults fix the order. First octet 256 with address 0 gives 10272 and not 10134,
// so the octets are tested before the address. Stations 255 and 300 leave the focus on station2,
// and with route1 and route3 both missing it ends on route3, so within the ranges and within the
// missing routes the later edit wins. The wait is the one edit here that keeps its refused text,
// 70000.
INSTANTIATE_TEST_SUITE_P(
    Equipment, BridgeChecks,
    ::testing::Values(
        // The octets show "0"; every other refused edit is emptied.
        CheckCase{"FourthOctet300", {{"tcpip_1", "192"}, {"tcpip_4", "300"}}, 10272, "tcpip_4",
                  "0"},
        CheckCase{"FirstOctetBeforeTheAddress", {{"tcpip_1", "256"}, {"adresse", "0"}}, 10272,
                  "tcpip_1", "0"},
        CheckCase{"Port65536", {{"noport", "65536"}}, 10700, "noport", ""},
        // Refused before the cut to 16 bits, which would make it port 4464.
        CheckCase{"Port70000", {{"noport", "70000"}}, 10700, "noport", ""},
        CheckCase{"AddressBelowTheRange", {{"adresse", "0"}}, 10134, "adresse", ""},
        CheckCase{"AddressAboveTheRange", {{"adresse", "255"}}, 10134, "adresse", ""},
        CheckCase{"WaitAboveAWord", {{"wWaitBeforeReconnect", "70000"}}, 90700,
                  "wWaitBeforeReconnect", "70000"},
        CheckCase{"StationAboveEqtAddressMax", {{"station1", "255"}, {"route1", "1"}}, 10316,
                  "station1", ""},
        CheckCase{"TwoStationsAboveTheLaterIsFocused",
                  {{"station1", "255"}, {"station2", "300"}, {"route1", "1"}, {"route2", "1"}},
                  10316, "station2", ""},
        CheckCase{"Station2WithoutStation1", {{"station2", "4"}, {"route2", "1"}}, 10316,
                  "station2", ""},
        CheckCase{"Station3WithoutStation2",
                  {{"station1", "4"}, {"station3", "6"}, {"route1", "1"}, {"route3", "1"}},
                  10316, "station3", ""},
        // Both order rules fail: station2's, tested last, is refused.
        CheckCase{"BothOrderRules",
                  {{"station2", "4"}, {"station3", "6"}, {"route2", "1"}, {"route3", "1"}},
                  10316, "station2", ""},
        CheckCase{"Route1Missing", {{"station1", "3"}}, 10316, "route1", ""},
        CheckCase{"TheLastMissingRoute",
                  {{"station1", "3"}, {"station2", "4"}, {"station3", "5"}, {"route2", "1"}},
                  10316, "route3", ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// The stored address text is kept while the four octets show what it loaded
// as: a host name, which loads as 0.0.0.0, survives an unchanged or a
// comment-only apply; a typed octet makes the address the four octets.
struct KeptAddressCase {
    const char* name;
    const char* stored;
    std::vector<std::pair<const char*, const char*>> typed;
    const char* kept;
};

void PrintTo(const KeptAddressCase& c, std::ostream* os) {
    *os << c.name;
}

class BridgeKeptAddress : public BridgeForm,
                          public ::testing::WithParamInterface<KeptAddressCase> {};

TEST_P(BridgeKeptAddress, ThroughAnApply) {
    const KeptAddressCase& c = GetParam();
    Eeqt* e1 = Existing();
    // Replaces only the address text. Port, wait and bridge stay valid, so they give the apply no
    // reason to refuse.
    e1->eqtText1 = c.stored;
    Run(1, [&](User& u) {
        for (const auto& [edit, text] : c.typed)
            EXPECT_TRUE(u.type(edit, text)) << edit;
        EXPECT_TRUE(u.press(kBridgeApply));
        EXPECT_TRUE(u.press(kBridgeClose));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ(c.kept, e1->eqtText1.c_str());
}

// HostNameRetypedAsItShows types 0 over a shown 0, so the decision rests on the octets' values and
// not on whether an edit was touched. Typing 10 over the first 0 does change them, and the host
// name gives way to 10.0.0.0. The text 7.8 loads as 7, 8, 0, 0; left unchanged, it is stored as it
// was and not as 7.8.0.0.
INSTANTIATE_TEST_SUITE_P(
    Equipment, BridgeKeptAddress,
    ::testing::Values(
        KeptAddressCase{"HostNameUnchanged", "plc-nord.usine", {}, "plc-nord.usine"},
        KeptAddressCase{"HostNameCommentOnly", "plc-nord.usine", {{"Eqt_Comment", "Revu"}},
                        "plc-nord.usine"},
        KeptAddressCase{"HostNameRetypedAsItShows", "plc-nord.usine", {{"tcpip_1", "0"}},
                        "plc-nord.usine"},
        KeptAddressCase{"HostNameReplaced", "plc-nord.usine", {{"tcpip_1", "10"}}, "10.0.0.0"},
        KeptAddressCase{"EmptyUnchanged", "", {{"noport", "6000"}}, ""},
        KeptAddressCase{"DottedOctetChanged", "192.168.1.2", {{"tcpip_4", "9"}}, "192.168.1.9"},
        KeptAddressCase{"FewerPartsUnchanged", "7.8", {}, "7.8"}),
    [](const ::testing::TestParamInfo<KeptAddressCase>& info) { return info.param.name; });

// An emptied octet edit leaves no address of four numbers: refused with
// 10738 before any range, the edit staying empty and focused, nothing stored.
// (Ticking the virtual box shows the record again, the octet as 0.)
class BridgeEmptyOctet : public BridgeForm, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BridgeEmptyOctet, IsRefusedWith10738) {
    const CheckCase& c = GetParam();
    Eeqt* e1 = Existing();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        context->cfgcom->curEqt = mode == 1 ? e1 : nullptr;
        Run(mode, [&](User& u) {
            if (mode == 0) {
                EXPECT_TRUE(u.type("idnomuser", "E2"));
                EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
            }
            for (const auto& [edit, text] : c.typed)
                EXPECT_TRUE(u.type(edit, text)) << edit;
            Boxes();
            EXPECT_TRUE(u.press(kBridgeApply));
            EXPECT_EQ(Lines{"M" + std::to_string(c.message)}, Errors());
            EXPECT_TRUE(u.focused(c.focus));
            EXPECT_EQ(c.shown, u.text(c.focus));
        });
        EXPECT_EQ(nullptr, Eqt("ENV.N1.E2"));
        EXPECT_STREQ("192.168.1.2", e1->eqtText1.c_str());
    }
}

// In the second case the first octet, 256, would by itself be refused with 10272. The emptied
// fourth octet takes precedence, so the message is 10738 and the focus goes to tcpip_4 instead of
// tcpip_1.
INSTANTIATE_TEST_SUITE_P(
    Equipment, BridgeEmptyOctet,
    ::testing::Values(CheckCase{"Third", {{"tcpip_3", ""}}, 10738, "tcpip_3", ""},
                      CheckCase{"FourthBeforeAFirstAbove255",
                                {{"tcpip_1", "256"}, {"tcpip_4", ""}},
                                10738,
                                "tcpip_4",
                                ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// E1 already holds address 5 and E2 is created with 5 as well, so this form does not look for
// duplicates, unlike FEQT11, which refuses a pair in use with 10212. The octets are left at their
// defaults, so an address of four zeros passes here too.
TEST_F(BridgeForm, SharedAddressesAndAVirtualEquipmentInRangeAreAccepted) {
    Existing();
    context->cfgcom->curEqt = nullptr;
    Run(0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.tick("eqt_virtuel"));
        EXPECT_TRUE(u.press(kBridgeApply));
    });
    EXPECT_EQ(Lines{}, Errors());
    ASSERT_NE(nullptr, Eqt("ENV.N1.E2"));
    EXPECT_EQ(5, Eqt("ENV.N1.E2")->adresse);
}

// --- the type and bridge rules ---

TEST_F(BridgeForm, ATypeOfCode2HasNoBridgeAndCallback17OpensTheStations) {
    Existing();
    Run(1, [&](User& u) {
        EXPECT_TRUE(u.checked("bridge"));
        EXPECT_EQ("3", u.text("station1"));
        // Capteur is a type of code 2. Choosing it clears and disables the box and resets the six
        // edits without waiting for an apply.
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_FALSE(u.checked("bridge"));
        EXPECT_FALSE(u.enabled("bridge"));
        for (const char* edit : {"station1", "route1", "station2", "route2", "station3", "route3"}) {
            EXPECT_FALSE(u.enabled(edit)) << edit;
            EXPECT_EQ("0", u.text(edit)) << edit;
        }
        // Another type opens the bridge and the six edits, whatever the option.
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.enabled("bridge"));
        EXPECT_TRUE(u.enabled("station3"));
        // Going back to a bridged type restores nothing: the option stays off and has to be ticked
        // again, although the edits are already open for typing.
        EXPECT_FALSE(u.checked("bridge"));
        // The bridge check box (callback 17): off closes, on opens.
        EXPECT_TRUE(u.type("station1", "9"));
        EXPECT_TRUE(u.tick("bridge"));
        EXPECT_TRUE(u.enabled("route3"));
        // Ticking keeps the 9 typed while the box was off, whereas unticking below resets it to 0.
        EXPECT_EQ("9", u.text("station1"));
        EXPECT_TRUE(u.untick("bridge"));
        EXPECT_FALSE(u.enabled("route3"));
        EXPECT_EQ("0", u.text("station1"));
    });
}

TEST_F(BridgeForm, TheBridgeOptionWinsOverTheLevelParameterParaspe) {
    Eeqt* e1 = Existing();
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    form.InitRecord();
    // The level parameter and the bridge option both end in the node's paraspe. InitRecord has
    // loaded E1's option 1 into the record; if the level parameter were written last, the node
    // would hold 44. The expected 1 fixes that order inside StoreToNode.
    std::strcpy(form.levelParams.paraspe, "44");
    form.StoreToNode();
    EXPECT_EQ(1, e1->paraspe);
}

// --- the address text ---

struct TextCase {
    const char* name;
    std::string text;
    // Signed and wider than an octet because the load checks no range: -3 and 2147483647 are
    // expected results here. A value such as 300 is refused later, by the checks of the apply.
    std::array<int32_t, 4> octets;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "octets",
                        std::vector<int32_t>(c.octets.begin(), c.octets.end()));
}

class BridgeAddressText : public BridgeForm, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BridgeAddressText, LoadsAtMostFourOctetsFromItsFirst31Characters) {
    const TextCase& c = GetParam();
    Eeqt* e1 = Existing();
    e1->eqtText1 = c.text.c_str();
    FBASE_EQT& form = *Form();
    form.editMode = 1;
    // Marks the octets beforehand, so that an expected 0, as in the last two of 7.8, can only come
    // from the load itself.
    form.record.tcpip_1 = form.record.tcpip_2 = form.record.tcpip_3 = form.record.tcpip_4 = 77;
    const int32_t after = 0x5A5A5A5A;
    form.record.BoolenHorodate = after; // the field that follows tcpip_1
    form.InitRecord();
    EXPECT_EQ(c.octets[0], form.record.tcpip_1);
    EXPECT_EQ(c.octets[1], form.record.tcpip_2);
    EXPECT_EQ(c.octets[2], form.record.tcpip_3);
    EXPECT_EQ(c.octets[3], form.record.tcpip_4);
    // The load starts from a zeroed record, and the octets run into no other
    // field: the one that follows holds what the element gives it, 0.
    EXPECT_NE(after, form.record.BoolenHorodate);
    EXPECT_EQ(0, form.record.BoolenHorodate);
}

// Dots separate the parts and empty parts are skipped, so repeated dots shift nothing. Each part
// gives its leading digits with an optional sign, or 0 if it has none: 12ab gives 12 and x gives
// 0. Too large a number stops at 2147483647, a negative one at -2147483647. In Past31Characters
// the 28 dots put 1 at offset 28 and 2 at offset 30, the last of the 31 characters read; 3, at
// offset 32, is lost and its octet stays 0.
INSTANTIATE_TEST_SUITE_P(
    Equipment, BridgeAddressText,
    ::testing::Values(
        TextCase{"Dotted", "10.0.0.1", {10, 0, 0, 1}},
        TextCase{"Empty", "", {0, 0, 0, 0}},
        TextCase{"LeadingAndRepeatedDots", "..10...20.30..40", {10, 20, 30, 40}},
        TextCase{"FewerParts", "7.8", {7, 8, 0, 0}},
        TextCase{"MoreParts", "1.2.3.4.5.6", {1, 2, 3, 4}},
        TextCase{"LeadingDigitsOnly", "12ab.x.-3.+4", {12, 0, -3, 4}},
        // The fourth part starts at character 31: it is not read.
        TextCase{"Past31Characters", std::string(28, '.') + "1.2.3", {1, 2, 0, 0}},
        TextCase{"LongDigitRunsSaturate", "99999999999999999999.1.1.1", {2147483647, 1, 1, 1}},
        TextCase{"NegativeRunsSaturateAtMinusTheLargest", "-99999999999.1.1.1",
                 {-2147483647, 1, 1, 1}},
        TextCase{"Long", std::string(4000, '9'), {2147483647, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// --- the 296/306 column ---

TEST_F(BridgeForm, TheColumnKeepsEverySubFieldThroughSaveAndReload) {
    using Word = uint16_t Eeqt::*;
    // Eight words for the column's port, wait, three stations and three routes; the address
    // travels apart, in eqtText1. A word missing from this list would not be copied back from the
    // parsed line, and its loss there would go unseen because e1 still holds the value stored
    // before.
    const Word words[] = {&Eeqt::eqtParam1,     &Eeqt::eqtParam10,        &Eeqt::eqtFlags,
                          &Eeqt::extraFlags,    &Eeqt::wReconnectPeriod,  &Eeqt::wSharingGroup,
                          &Eeqt::wSharingSiteMinCnx, &Eeqt::wSharingSiteNumber};
    using Field = int32_t EqtRecord::*;
    // In the order of the sub-fields in the column, and matched by position with `values`, so the
    // two lists have to change together.
    const Field fields[] = {&EqtRecord::tcpip_1,  &EqtRecord::tcpip_2,  &EqtRecord::tcpip_3,
                            &EqtRecord::tcpip_4,  &EqtRecord::noport,
                            &EqtRecord::wWaitBeforeReconnect,
                            &EqtRecord::station1, &EqtRecord::route1,   &EqtRecord::station2,
                            &EqtRecord::route2,   &EqtRecord::station3, &EqtRecord::route3};
    // Stations and routes get 1 to 6, all different, so a swap among them shows. 65535 is the
    // largest port a 16-bit word can hold. The values go straight into the record, and the checks
    // are not run.
    const int32_t values[] = {10, 1, 2, 254, 65535, 30, 1, 2, 3, 4, 5, 6};
    Eeqt* e1 = Existing();
    FBASE_EQT& form = *Form();
    for (uint16_t protocol : {uint16_t{296}, uint16_t{306}}) {
        SCOPED_TRACE(protocol);
        net->protocol = protocol;
        form.editMode = 1;
        form.InitRecord();
        for (size_t k = 0; k < std::size(fields); ++k)
            form.record.*fields[k] = values[k];
        form.StoreToNode();
        char line[4096];
        ASSERT_TRUE(FormatEqtLine(0, env->cardCode, *net, *e1, line, sizeof line));
        SCOPED_TRACE(line);
        EXPECT_NE(nullptr, std::strstr(line, ",10.1.2.254#65535#30#1#2#3#4#5#6,"));
        Eeqt back;
        ReadEqtLevelFlag(line, back);
        ReadEqtColumns(line, back);
        ParseEqtLine(line, env->cardCode, *net, back);
        e1->eqtText1 = back.eqtText1;
        for (Word w : words)
            e1->*w = back.*w;
        // Emptied so that the values compared next must come from the node through InitRecord, not
        // from what was put into the record above.
        form.record = {};
        form.InitRecord();
        for (size_t k = 0; k < std::size(fields); ++k)
            EXPECT_EQ(values[k], form.record.*fields[k]) << k;
    }
}

} // namespace
} // namespace equipmentforms
