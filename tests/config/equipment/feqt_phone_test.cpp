// The telephone and IP equipment forms FEQT19 on B303K and FEQT23 on B303O,
// by protocol code: the fields each layout enables, a new equipment's
// defaults, the address, sub-address, telephone and IP checks, the column
// rules that hold on a virtual equipment too, and the saved and reloaded
// COMM.DAT line.
#include <string>
#include <vector>

#include "config/equipment/feqt_phone.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "tests/case_names.h"
#include "tests/config/equipment/cards_fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// A dialog's short name with the control numbers of its apply and close buttons, which differ
// between the two dialogs.
struct PhoneDialog {
    const char* shortName;
    int apply;
    int close;
};
constexpr PhoneDialog k303K{"303K", 165, 166};
constexpr PhoneDialog k303O{"303O", 146, 147};

// The range 283 to 286 is inclusive and any other code falls to B303K: 286 gives 303O, 293 gives
// 303K. A new protocol of B303O outside this range would need a change here.
PhoneDialog DialogOf(uint16_t protocol) {
    return protocol >= 283 && protocol <= 286 ? k303O : k303K;
}

// Common ground of the phone and IP tests. New() drives a new equipment through the dialog and
// leaves the outcome in `refusals` and `declared`; SavedAndRead() then takes a stored equipment
// through its COMM.DAT line.
class PhoneForm : public CardsFormTest {
protected:
    void SetUp() override {
        CardsFormTest::SetUp();
        // Each message gets a text made of its own number, 10712 becoming "M10712", so the tests
        // can compare error lists without the real wording. A message expected by a new case must
        // be added to this list.
        for (int n : {10712, 10720, 10722, 10726, 10728, 10738, 90700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    Eres* Network(uint16_t protocol) {
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        return net;
    }
    using Body = std::function<void(User&)>;
    // A new equipment E1 of the network's form: named and typed, then `body`;
    // with `apply`, applied, `afterApply` run, its error boxes kept in
    // `refusals` and, when there were none, closed.
    void New(uint16_t protocol, const Body& body, bool apply = false, const Body& afterApply = {}) {
        // With no current equipment, mode 0 starts from a blank one and not from an equipment left
        // by an earlier step.
        context->cfgcom->curEqt = nullptr;
        OpenOn(DialogOf(protocol).shortName, 0, [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", "E1"));
            EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
            body(u);
            if (apply) {
                // The order after the press matters: `afterApply` looks at focus and texts while
                // the dialog is still open, then the manager's lines are counted, and the error
                // boxes are taken last.
                EXPECT_TRUE(u.press(DialogOf(protocol).apply));
                if (afterApply)
                    afterApply(u);
                // Taking the boxes takes the manager's lines with them.
                declared = ManagerLines().size();
                refusals = Errors();
            }
            // An accepted equipment leaves by the close button as a user would. A refused one, or
            // a dialog opened just to be looked at, is ended directly with 0, so nothing more is
            // pressed on it.
            if (apply && refusals.empty()) {
                EXPECT_TRUE(u.press(DialogOf(protocol).close));
            } else {
                u.Box().EndDialogue(0);
            }
        });
    }

    // These two are members because the handler fills them while the dialog runs and the test
    // reads them afterwards. A New() without `apply` leaves them untouched.
    Lines refusals;
    size_t declared = 0;
    // `eqt` written as its COMM.DAT line and read back into `back`.
    void SavedAndRead(const Eeqt& eqt, Eeqt& back) {
        // The line is written and read with the same card code and network, which both sides need
        // to agree on the columns. If it cannot be formatted, the test fails here and `back` keeps
        // the state it came with.
        char line[4096];
        ASSERT_TRUE(
            FormatEqtLine(0, env->cardCode, *context->cfgcom->curNet, eqt, line, sizeof line));
        // Three readers go over the same line, each adding its part to `back`; leaving one out
        // would lose the fields it reads.
        ReadEqtLevelFlag(line, back);
        ReadEqtColumns(line, back);
        ParseEqtLine(line, env->cardCode, *context->cfgcom->curNet, back);
    }
};

// --- the layouts ---

struct LayoutCase {
    const char* name;
    uint16_t protocol;
    bool useCodes; // ticked before looking
    // Controls that must be enabled and disabled once the type is chosen. A control named in
    // neither list is not looked at, so a case has to list what it wants proved.
    Lines enabled;
    Lines disabled;
    const char* form;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "useCodes", c.useCodes,
                        "enabled", c.enabled, "disabled", c.disabled);
}

// The fields of the IP layout: enabled as a block for protocol 293 and disabled as a block for
// 276, 277 and 278.
const Lines kIpControls = {"szIPAddress",
                           "wPortNumber",
                           "wEquipmentId",
                           "wMaxConnectPeriod",
                           "wReconnectPeriod",
                           "wRefreshPeriod",
                           "wConnectionType",
                           "bDynamicAddress",
                           "wKeepAliveTime",
                           "wKeepAliveInterval",
                           "wMaxKeepAliveRetransmissions"};
const Lines kPhoneControls = {"PhoneNumber", "UseAreaCountryCode", "AreaCode", "CountryCode"};

// The first list is taken by value, so joining never alters the shared control lists passed to it.
Lines Plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PhoneLayout : public PhoneForm, public ::testing::WithParamInterface<LayoutCase> {};

// The fields are looked at in an open dialog for a new equipment, which is then ended without
// applying. The form's class is checked too, since the protocol decides which form the dialog
// gets.
TEST_P(PhoneLayout, EnablesTheFieldsOfTheProtocol) {
    const LayoutCase& c = GetParam();
    Network(c.protocol);
    New(c.protocol, [&](User& u) {
        EXPECT_STREQ(c.form, Form()->ClassName());
        // The tick comes before the loops because it changes the layout: AreaCode and CountryCode
        // are enabled only once the codes are in use.
        if (c.useCodes) {
            EXPECT_TRUE(u.tick("UseAreaCountryCode"));
        }
        for (const std::string& name : c.enabled)
            EXPECT_TRUE(u.enabled(name)) << name;
        for (const std::string& name : c.disabled)
            EXPECT_FALSE(u.enabled(name)) << name;
        // The address stays editable in every layout, even for 276 and 277, where all the phone
        // and IP controls are disabled.
        EXPECT_TRUE(u.enabled("adresse"));
    });
}

// Read the cases in pairs. P278 and P278Codes differ by the tick alone, which moves AreaCode and
// CountryCode from disabled to enabled; P286 and P286Codes do the same on FEQT23. P283 and P285
// differ in AutoTimeSync, and 286 adds the phone number to what 285 has.
INSTANTIATE_TEST_SUITE_P(
    Equipment, PhoneLayout,
    ::testing::Values(
        LayoutCase{"P276", 276, false, {}, Plus(kPhoneControls, kIpControls), "FEQT19"},
        LayoutCase{"P277", 277, false, {}, Plus(kPhoneControls, kIpControls), "FEQT19"},
        LayoutCase{"P278",
                   278,
                   false,
                   {"PhoneNumber", "UseAreaCountryCode"},
                   Plus({"AreaCode", "CountryCode"}, kIpControls),
                   "FEQT19"},
        LayoutCase{"P278Codes", 278, true, kPhoneControls, kIpControls, "FEQT19"},
        LayoutCase{"P293", 293, false, kIpControls, kPhoneControls, "FEQT19"},
        LayoutCase{
            "P283", 283, false, {"SubAddress"}, Plus(kPhoneControls, {"AutoTimeSync"}), "FEQT23"},
        LayoutCase{"P285", 285, false, {"SubAddress", "AutoTimeSync"}, kPhoneControls, "FEQT23"},
        LayoutCase{"P286",
                   286,
                   false,
                   {"SubAddress", "AutoTimeSync", "PhoneNumber", "UseAreaCountryCode"},
                   {"AreaCode", "CountryCode"},
                   "FEQT23"},
        LayoutCase{"P286Codes",
                   286,
                   true,
                   Plus({"SubAddress", "AutoTimeSync"}, kPhoneControls),
                   {},
                   "FEQT23"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// --- the defaults of a new equipment ---

struct DefaultsCase {
    const char* name;
    uint16_t protocol;
    // Pairs of control name and the text it must show before anything is typed into it.
    std::vector<std::pair<std::string, std::string>> texts;
    int timeSync; // -1: no such box
    // The address a new record starts with, checked on the record and not in the dialog.
    int32_t address;
};

void PrintTo(const DefaultsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "timeSync", c.timeSync,
                        "address", c.address);
}

class PhoneDefaults : public PhoneForm, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(PhoneDefaults, AreShownOnANewEquipment) {
    const DefaultsCase& c = GetParam();
    Network(c.protocol);
    New(c.protocol, [&](User& u) {
        for (const auto& [name, text] : c.texts)
            EXPECT_EQ(text, u.text(name)) << name;
        // The box is queried only where the layout has one; with -1 the case makes no claim about
        // it.
        if (c.timeSync >= 0) {
            EXPECT_EQ(c.timeSync == 1, u.checked("AutoTimeSync"));
        }
        EXPECT_FALSE(u.checked("UseAreaCountryCode"));
    });
    // The dialog's first type is the station, whose address the base shows:
    // the form's default is read from a record set up without the dialog.
    FBASE_EQT& form = *Form();
    // Mode 0 makes InitRecord fill the record with a new equipment's defaults instead of loading
    // an existing one.
    form.editMode = 0;
    form.InitRecord();
    EXPECT_EQ(c.address, form.record.adresse);
}

// The address default goes with the protocol: 255 for 293, 0 for 278 and 2 for 283, 285 and 286.
// Time synchronisation starts ticked for 285 and 286 but not for 283, where its box is disabled.
INSTANTIATE_TEST_SUITE_P(
    Equipment, PhoneDefaults,
    ::testing::Values(
        DefaultsCase{"P293",
                     293,
                     {{"szIPAddress", ""},
                      {"wPortNumber", "502"},
                      {"wEquipmentId", "0"},
                      {"wConnectionType", "0"},
                      {"wMaxConnectPeriod", "60"},
                      {"wRefreshPeriod", "5"},
                      {"wReconnectPeriod", "10"},
                      {"wKeepAliveTime", "600"},
                      {"wKeepAliveInterval", "10"},
                      {"wMaxKeepAliveRetransmissions", "1"}},
                     -1,
                     255},
        DefaultsCase{
            "P278", 278, {{"PhoneNumber", ""}, {"AreaCode", ""}, {"CountryCode", ""}}, -1, 0},
        DefaultsCase{"P283", 283, {{"SubAddress", "1"}}, 0, 2},
        DefaultsCase{"P285", 285, {{"SubAddress", "1"}}, 1, 2},
        DefaultsCase{"P286", 286, {{"SubAddress", "1"}, {"PhoneNumber", ""}}, 1, 2}),
    [](const ::testing::TestParamInfo<DefaultsCase>& info) { return info.param.name; });

// --- the checks ---

struct CheckCase {
    // One attempt to apply a new equipment: what is typed and ticked, the messages expected, and
    // where the focus must land.
    const char* name;
    uint16_t protocol;
    bool isVirtual;
    bool useCodes;
    // Typed in the order given, over the defaults the form already shows.
    std::vector<std::pair<std::string, std::string>> typed;
    Lines errors;
    // The edit that takes the focus and its text after ("" none).
    const char* focus;
    // The text tells whether a refusal clears the field: a bad address is emptied, while a bad
    // port or IP address stays for correction. It is compared only when `focus` names a control.
    const char* after;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "isVirtual", c.isVirtual,
                        "useCodes", c.useCodes, "errors", c.errors, "focus", c.focus);
}

class PhoneChecks : public PhoneForm, public ::testing::WithParamInterface<CheckCase> {};

// The press on apply runs the checks, and the focus is read in the second handler, before New()
// ends the dialog. The error list is compared whole, so a second message after the first refusal
// would fail the case.
TEST_P(PhoneChecks, RefuseWithTheFieldsMessageAndFocus) {
    const CheckCase& c = GetParam();
    Network(c.protocol);
    New(
        c.protocol,
        [&](User& u) {
            // The codes must be in use before the typing starts, since AreaCode and CountryCode
            // are disabled until then.
            if (c.useCodes) {
                EXPECT_TRUE(u.tick("UseAreaCountryCode"));
            }
            for (const auto& [name, text] : c.typed)
                EXPECT_TRUE(u.type(name, text)) << name;
            if (c.isVirtual) {
                EXPECT_TRUE(u.tick("eqt_virtuel"));
            }
        },
        true,
        [&](User& u) {
            if (c.focus[0] != '\0') {
                EXPECT_TRUE(u.focused(c.focus));
                EXPECT_EQ(c.after, u.text(c.focus));
            }
        });
    EXPECT_EQ(c.errors, refusals);
    // An accepted equipment is announced by exactly one line and a refused one by none, so a
    // refusal that had still declared the equipment would be caught.
    EXPECT_EQ(c.errors.empty() ? 1u : 0u, declared);
}

const Lines kAccepted = {};
const char* const kNone = "";

// Builds a case for protocol 293 that types just the IP address. A refused address expects M10738,
// the focus on its field and the text left as typed; for a good one the focus is empty, so the
// last value is not compared.
CheckCase Ip(const char* name, const char* text, bool good) {
    return CheckCase{name,
                     293,
                     false,
                     false,
                     {{"szIPAddress", text}},
                     good ? kAccepted : Lines{"M10738"},
                     good ? kNone : "szIPAddress",
                     text};
}

// Where two fields are wrong, the first check decides: sub-address 256 with address 0 gives M10720
// alone, and with both codes missing the area code's M10728 comes first. Word fields stop at
// 65535, so 65536 and 70000 are refused. An IP address is empty or four pieces of one to three
// digits up to 255, so 1.2.3.0004 fails on its length although its value is 4. On a virtual
// equipment 1.2.3 passes, but a hash, a quote or a plus is still refused.
INSTANTIATE_TEST_SUITE_P(
    Equipment, PhoneChecks,
    ::testing::Values(
        CheckCase{
            "AddressZero278", 278, false, false, {{"adresse", "0"}}, {"M10712"}, "adresse", ""},
        CheckCase{
            "AddressZero283", 283, false, false, {{"adresse", "0"}}, {"M10712"}, "adresse", ""},
        CheckCase{
            "AddressZero276", 276, false, false, {{"adresse", "0"}}, {"M10712"}, "adresse", ""},
        CheckCase{
            "AnyOtherAddress277", 277, false, false, {{"adresse", "60000"}}, kAccepted, kNone, ""},
        CheckCase{"SubAddressBeforeAddress",
                  283,
                  false,
                  false,
                  {{"SubAddress", "256"}, {"adresse", "0"}},
                  {"M10720"},
                  "SubAddress",
                  ""},
        CheckCase{"PortAboveAWord",
                  293,
                  false,
                  false,
                  {{"wPortNumber", "70000"}},
                  {"M90700"},
                  "wPortNumber",
                  "70000"},
        CheckCase{"KeepAliveAboveAWord",
                  293,
                  false,
                  false,
                  {{"wKeepAliveTime", "65536"}},
                  {"M90700"},
                  "wKeepAliveTime",
                  "65536"},
        CheckCase{"NumberOfDigitsAndBlanks",
                  278,
                  false,
                  false,
                  {{"PhoneNumber", "01 45 67"}},
                  kAccepted,
                  kNone,
                  ""},
        CheckCase{"NumberWithPlus",
                  278,
                  false,
                  false,
                  {{"PhoneNumber", "+3314"}},
                  {"M10722"},
                  "PhoneNumber",
                  ""},
        CheckCase{"NumberWithLetter",
                  286,
                  false,
                  false,
                  {{"PhoneNumber", "12a"}},
                  {"M10722"},
                  "PhoneNumber",
                  ""},
        CheckCase{"CodesNotUsedAreNotLooked",
                  278,
                  false,
                  false,
                  {{"PhoneNumber", "12"}},
                  kAccepted,
                  kNone,
                  ""},
        CheckCase{"AreaCodeMissing",
                  278,
                  false,
                  true,
                  {{"PhoneNumber", "12"}},
                  {"M10728"},
                  "AreaCode",
                  ""},
        CheckCase{"CountryCodeMissing",
                  286,
                  false,
                  true,
                  {{"PhoneNumber", "12"}, {"AreaCode", "1"}},
                  {"M10726"},
                  "CountryCode",
                  ""},
        CheckCase{"AreaCodeWithParenthesis",
                  278,
                  false,
                  true,
                  {{"AreaCode", "1)"}, {"CountryCode", "33"}},
                  {"M10722"},
                  "AreaCode",
                  ""},
        CheckCase{"CountryCodeWithPlus",
                  278,
                  false,
                  true,
                  {{"AreaCode", "1"}, {"CountryCode", "+33"}},
                  {"M10722"},
                  "CountryCode",
                  ""},
        CheckCase{"CodesOfDigitsAndBlanks",
                  286,
                  false,
                  true,
                  {{"PhoneNumber", "4567"}, {"AreaCode", "1"}, {"CountryCode", "3 3"}},
                  kAccepted,
                  kNone,
                  ""},
        Ip("IpGood", "192.168.0.1", true), Ip("IpEmpty", "", true),
        Ip("IpThreePieces", "192.168.0", false), Ip("IpFivePieces", "1.2.3.4.5", false),
        Ip("IpFourDigitPiece", "1.2.3.0004", false), Ip("IpLetters", "abc.def.ghi.jkl", false),
        Ip("IpComma", "1,2.3.4", false), Ip("IpHash", "1.2.3.4#", false),
        Ip("Ip256", "1.2.3.256", false), Ip("IpEmptyPiece", "1..2.3", false),
        // A virtual equipment skips the checks, not the column rules.
        CheckCase{"VirtualAddressZero", 278, true, false, {{"adresse", "0"}}, kAccepted, kNone, ""},
        CheckCase{"VirtualThreePieces",
                  293,
                  true,
                  false,
                  {{"szIPAddress", "1.2.3"}},
                  kAccepted,
                  kNone,
                  ""},
        CheckCase{"VirtualIpWithHash",
                  293,
                  true,
                  false,
                  {{"szIPAddress", "1#2"}},
                  {"M10738"},
                  "szIPAddress",
                  "1#2"},
        CheckCase{"VirtualIpWithQuote",
                  293,
                  true,
                  false,
                  {{"szIPAddress", "1\"2"}},
                  {"M10738"},
                  "szIPAddress",
                  "1\"2"},
        CheckCase{"VirtualNumberWithPlus",
                  286,
                  true,
                  false,
                  {{"PhoneNumber", "+1"}},
                  {"M10722"},
                  "PhoneNumber",
                  ""},
        CheckCase{"VirtualCodesMayBeEmpty",
                  278,
                  true,
                  true,
                  {{"PhoneNumber", "1"}},
                  kAccepted,
                  kNone,
                  ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// --- stored, saved and reloaded ---

// The codes and the time synchronisation chosen on a new equipment are
// stored as chosen, not replaced by the element's defaults.
TEST_F(PhoneForm, TheCodesChosenInTheDialogSurviveANewStore) {
    // Protocol 286 starts with sub-address 1 and time synchronisation ticked. The test picks 7 and
    // unticks the box, so a store that fell back on the defaults could not pass.
    Network(286);
    New(
        286,
        [&](User& u) {
            EXPECT_TRUE(u.type("SubAddress", "7"));
            EXPECT_TRUE(u.type("PhoneNumber", "4567"));
            // Ticked ahead of the two codes because it enables their fields.
            EXPECT_TRUE(u.tick("UseAreaCountryCode"));
            EXPECT_TRUE(u.type("AreaCode", "1"));
            EXPECT_TRUE(u.type("CountryCode", "33"));
            EXPECT_TRUE(u.untick("AutoTimeSync"));
        },
        true);
    EXPECT_EQ(Lines{}, refusals);
    EXPECT_EQ(1u, declared);
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    // The choices land in differently named fields: the use of codes in withCountryCode, the time
    // synchronisation in eqtLong2 and the sub-address in niv2_1.
    EXPECT_EQ(1u, e1->withCountryCode);
    EXPECT_EQ(0u, e1->eqtLong2);
    EXPECT_EQ(7, e1->niv2_1);
    EXPECT_STREQ("4567", e1->phoneNumber.c_str());
    EXPECT_STREQ("1", e1->areaCode.c_str());
    EXPECT_STREQ("33", e1->countryCode.c_str());
}

// A new 293 equipment with an empty IP address stores "0", which loads as
// empty again.
TEST_F(PhoneForm, AnEmptyIpAddressIsStoredAsZeroAndLoadsEmpty) {
    // The body is empty on purpose: apart from name and type the equipment is applied with the
    // form's defaults, which must pass the checks even without an IP address.
    Network(293);
    New(
        293, [](User&) {}, true);
    EXPECT_EQ(Lines{}, refusals);
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    // The stored text is "0" and not an empty string, so code that reads eqtText1 has to take "0"
    // as no address.
    EXPECT_STREQ("0", e1->eqtText1.c_str());
    // The port's default 502 goes to eqtParam1 and the keep-alive time's 600 to eqtParam7.
    EXPECT_EQ(502, e1->eqtParam1);
    EXPECT_EQ(600, e1->eqtParam7);
    // The stored equipment is made current so that mode 1 opens on it. The dialog then shows how
    // the form translates "0" back.
    context->cfgcom->curEqt = e1;
    OpenOn("303K", 1, [&](User& u) {
        EXPECT_EQ("", u.text("szIPAddress"));
        EXPECT_EQ("502", u.text("wPortNumber"));
        u.Box().EndDialogue(0);
    });
}

// A modified equipment is stored in place and announces no new line.
TEST_F(PhoneForm, AModifiedEquipmentIsStoredWithoutANewLine) {
    // The equipment is put in the tree directly with number 11. The dialog must first show that
    // number, which proves it was loaded, before it is replaced by 22 33.
    Network(278);
    Eeqt* e1 = AddEqt("E1", 4);
    e1->phoneNumber = "11";
    OpenOn("303K", 1, [&](User& u) {
        EXPECT_EQ("11", u.text("PhoneNumber"));
        EXPECT_TRUE(u.type("PhoneNumber", "22 33"));
        EXPECT_TRUE(u.press(k303K.apply));
        // Applying leaves the dialog open, so it is ended here.
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(0u, ManagerLines().size());
    // The pointer from before the dialog sees the new number, so the same node was updated and not
    // replaced. The blank inside the number is kept.
    EXPECT_STREQ("22 33", e1->phoneNumber.c_str());
}

// What is entered for one trip through the COMM.DAT line; controls not mentioned keep the form's
// defaults.
struct LineCase {
    const char* name;
    uint16_t protocol;
    std::vector<std::pair<std::string, std::string>> typed;
    Lines ticked;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "ticked", c.ticked);
}

class PhoneLine : public PhoneForm, public ::testing::WithParamInterface<LineCase> {};

// Applied through the dialog, written as a COMM.DAT line and read back: every
// field the form stores comes back.
TEST_P(PhoneLine, IsSavedAndReloadedIntact) {
    const LineCase& c = GetParam();
    Network(c.protocol);
    New(
        c.protocol,
        [&](User& u) {
            // Boxes are ticked before the texts are typed, the reverse of the order in LineCase,
            // because UseAreaCountryCode has to enable the code fields first.
            for (const std::string& box : c.ticked)
                EXPECT_TRUE(u.tick(box)) << box;
            for (const auto& [name, text] : c.typed)
                EXPECT_TRUE(u.type(name, text)) << name;
        },
        true);
    // An assertion and not an expectation: a refused equipment has nothing stored that could be
    // compared.
    ASSERT_EQ(Lines{}, refusals);
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    // A fresh equipment holds nothing from the dialog, so a typed value can only get here by way
    // of the line.
    Eeqt back;
    SavedAndRead(*e1, back);
    EXPECT_STREQ(e1->comment, back.comment);
    EXPECT_STREQ(e1->phoneNumber.c_str(), back.phoneNumber.c_str());
    EXPECT_STREQ(e1->areaCode.c_str(), back.areaCode.c_str());
    EXPECT_STREQ(e1->countryCode.c_str(), back.countryCode.c_str());
    EXPECT_EQ(e1->withCountryCode, back.withCountryCode);
    EXPECT_EQ(e1->adresse, back.adresse);
    // The number, codes and address are compared for all protocols. The rest depends on the
    // layout: 293 keeps its IP text, nine words and a long, while the others are compared on
    // sub-address and time synchronisation.
    if (c.protocol == 293) {
        EXPECT_STREQ(e1->eqtText1.c_str(), back.eqtText1.c_str());
        // Pointers to members let one loop compare the nine word fields. A failure reports the two
        // values but not which field they came from.
        const uint16_t Eeqt::*words[] = {&Eeqt::eqtParam1, &Eeqt::eqtParam2, &Eeqt::eqtParam3,
                                         &Eeqt::eqtParam4, &Eeqt::eqtParam5, &Eeqt::eqtParam6,
                                         &Eeqt::eqtParam7, &Eeqt::eqtParam8, &Eeqt::eqtParam9};
        for (const uint16_t Eeqt::*w : words)
            EXPECT_EQ(e1->*w, back.*w);
        EXPECT_EQ(e1->eqtLong1, back.eqtLong1);
    } else {
        EXPECT_EQ(e1->niv2_1, back.niv2_1);
        EXPECT_EQ(e1->eqtLong2, back.eqtLong2);
    }
}

// The typed values differ from the defaults where there is one, such as port 503 against 502 and
// keep-alive 700 against 600, so a column that fell back on its default would show. The last case
// puts quotes inside the comment, which must come back unchanged and not upset the columns read
// with it.
INSTANTIATE_TEST_SUITE_P(
    Equipment, PhoneLine,
    ::testing::Values(
        LineCase{"P278", 278, {{"PhoneNumber", "01 45"}}, {}},
        LineCase{"P278Codes",
                 278,
                 {{"PhoneNumber", "4567"}, {"AreaCode", "1"}, {"CountryCode", "33"}},
                 {"UseAreaCountryCode"}},
        LineCase{
            "P286Codes",
            286,
            {{"SubAddress", "9"}, {"PhoneNumber", "12"}, {"AreaCode", "4"}, {"CountryCode", "49"}},
            {"UseAreaCountryCode"}},
        LineCase{"P293",
                 293,
                 {{"szIPAddress", "10.0.0.1"},
                  {"wPortNumber", "503"},
                  {"wEquipmentId", "4"},
                  {"wConnectionType", "1"},
                  {"wKeepAliveTime", "700"}},
                 {"bDynamicAddress"}},
        LineCase{"P293CommentWithQuote",
                 293,
                 {{"Eqt_Comment", "a \"quoted\" note"}, {"szIPAddress", "10.0.0.2"}},
                 {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
