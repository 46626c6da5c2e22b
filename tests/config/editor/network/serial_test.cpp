// The serial line of the default network form: the fits of a network type for
// a protocol, the defaults of a chosen type with their messages, the checks of
// the current settings and the combos they fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// Record numbers of the network types.
constexpr int kRS232 = 9, kRS485 = 10, kPaire = 11, kEth0 = 12;

// Drives the form without a dialog: a test puts a protocol and a type record in place, calls one
// of the form's checks, and reads the messages it raised. The tests that need the combos open the
// dialog instead.
class SerialLine : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        MakeEnvironment(kSerialCard);
        context->interactive = 1;
    }
    // The form over `protocol` and the network type of record `type`.
    FRES& Over(const char* protocol, int type) {
        ChooseProtocol(protocol);
        FRES& form = Fres();
        // The form reads the protocol through its own pointer while the type record is in the
        // context, so both must be set before a check is called.
        form.protRecordPtr = context->curProtRecord;
        ReadDefinitionRecord(static_cast<uint16_t>(type), context->curTypeRecord);
        return form;
    }
    Lines Errors() {
        Lines errors;
        // Keeps what follows the last space of each box, quotes included: a box ending in '
        // "M10156"' gives "M10156" with its quotes. With no space in it, rfind gives npos, and
        // npos + 1 wraps to 0, so the whole text is kept.
        for (const std::string& b : Boxes())
            errors.push_back(b.substr(b.rfind(' ') + 1));
        return errors;
    }
};

struct FitCase {
    const char* protocol;
    int type;
    // Expected results of the four checks: 0 for a fit, -1 for a misfit. CheckBaudFits also gives
    // 1, for a type without a serial line, and the type is then offered whatever the other three
    // say: FIXE on kEth0 expects 1, -1, -1, -1 and still 0 for inUse.
    int baud, dataBits, stopBits, parity;
    int inUse;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "type", c.type, "baud", c.baud, "dataBits",
                        c.dataBits, "stopBits", c.stopBits, "parity", c.parity, "inUse", c.inUse);
}

class Fits : public SerialLine, public ::testing::WithParamInterface<FitCase> {};

TEST_P(Fits, DecideWhetherATypeIsOffered) {
    const FitCase& c = GetParam();
    FRES& form = Over(c.protocol, c.type);
    EXPECT_EQ(c.baud, form.CheckBaudFits());
    EXPECT_EQ(c.dataBits, form.CheckDataBitsFit());
    EXPECT_EQ(c.stopBits, form.CheckStopBitsFit());
    EXPECT_EQ(c.parity, form.CheckParityFits());
    EXPECT_EQ(c.inUse, form.CheckTypeInUse());
}

// A single misfit is enough to withhold a type: FIXE on kPaire fails on parity alone and expects
// -1 for inUse.
INSTANTIATE_TEST_SUITE_P(
    Forms, Fits,
    ::testing::Values(
        // Settings chosen by the user fit every type.
        FitCase{"JBUS", kRS232, 0, 0, 0, 0, 0}, FitCase{"JBUS", kPaire, 0, 0, 0, 0, 0},
        // A type without a serial line fits every protocol.
        FitCase{"JBUS", kEth0, 1, 0, 0, 0, 0}, FitCase{"FIXE", kEth0, 1, -1, -1, -1, 0},
        // Fixed settings: 9600 baud, 7 data bits, 2 stop bits, odd parity.
        FitCase{"FIXE", kRS232, 0, 0, 0, 0, 0}, FitCase{"FIXE", kRS485, 0, -1, -1, 0, -1},
        FitCase{"FIXE", kPaire, 0, 0, 0, -1, -1}),
    [](const auto& info) {
        const auto& c = info.param;
        // GoogleTest needs distinct names. JBUS on 9 and JBUS on 11 expect the same five values,
        // so the type number has to be part of the name.
        return qxtest::CaseName(c.protocol, c.type, c.baud, c.dataBits, c.stopBits, c.parity,
                                c.inUse);
    });

struct DefaultsCase {
    const char* protocol;
    int type;
    // 1 when the type is taken, -1 when it is refused.
    int result;
    // Baud, data bits, stop bits and parity, in the order of serialIdx. Data bits are the count
    // itself, the others are indexes: baud 9 is 9600, stop bits 1 and 3 are one and two, parity 0,
    // 1 and 2 are none, even and odd. So 9600 baud, 7 data bits, 2 stop bits, odd is {9, 7, 3, 2}.
    std::vector<uint16_t> serial; // checked when the type is taken
    Lines messages;
};

void PrintTo(const DefaultsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "type", c.type, "result", c.result, "serial",
                        c.serial, "messages", c.messages);
}

class TypeDefaults : public SerialLine, public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(TypeDefaults, SetTheSerialValuesOrRefuseWithTheirMessage) {
    const DefaultsCase& c = GetParam();
    FRES& form = Over(c.protocol, c.type);
    // The result is dropped on purpose: boxes raised during the set-up must not count among those
    // of ApplyTypeDefaults.
    Boxes();
    EXPECT_EQ(c.result, form.ApplyTypeDefaults());
    EXPECT_EQ(c.messages, Errors());
    // After a refusal the serial values are not compared, which is why the refused rows leave
    // their list empty.
    if (c.result == 1) {
        std::vector<uint16_t> serial(form.serialIdx, form.serialIdx + 4);
        EXPECT_EQ(c.serial, serial);
    }
}

using S = std::vector<uint16_t>;
// FIXE on RS485 misfits in both data bits and stop bits, as the Fits rows show, yet one message is
// expected: the first misfit ends the check. ZERO and kEth0 expect two messages, and their order
// counts.
INSTANTIATE_TEST_SUITE_P(
    Forms, TypeDefaults,
    ::testing::Values(DefaultsCase{"JBUS", kRS232, 1, S{9, 8, 1, 1}, {}},
                      // Even parity lies in the none-to-odd range of RS485, allowed or not.
                      DefaultsCase{"JBUS", kRS485, 1, S{9, 8, 1, 1}, {}},
                      // A default outside the type's range gives the range's highest value.
                      DefaultsCase{"CRC", kPaire, 1, S{9, 8, 1, 1}, {}},
                      DefaultsCase{"FIXE", kRS232, 1, S{9, 7, 3, 2}, {}},
                      DefaultsCase{"ZERO", kRS232, -1, {}, {"\"M10162\"", "\"M10154\""}},
                      DefaultsCase{"JBUS", kEth0, -1, {}, {"\"M10162\"", "\"M10154\""}},
                      DefaultsCase{"FIXE", kRS485, -1, {}, {"\"M10156\""}},
                      DefaultsCase{"FIXE", kPaire, -1, {}, {"\"M10160\""}}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.protocol, c.type, c.result);
    });

struct SettingsCase {
    int type;
    std::vector<uint16_t> serial;
    // Compared with the output of Errors, so the quotes belong to the text.
    const char* message; // "" for valid
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "type", c.type, "serial", c.serial, "message", c.message);
}

class CurrentSettings : public SerialLine, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(CurrentSettings, AreCheckedAgainstTheType) {
    const SettingsCase& c = GetParam();
    FRES& form = Over("JBUS", c.type);
    // Replaces the form's values directly, so that values no combo offers can be checked too. Each
    // row must give four values, or old ones would stay in the rest.
    std::copy(c.serial.begin(), c.serial.end(), form.serialIdx);
    Boxes();
    // The message also decides the result: an empty one expects 1 and no box, any other expects -1
    // and that box alone.
    EXPECT_EQ(c.message[0] == '\0' ? 1 : -1, form.CheckSettings());
    EXPECT_EQ(c.message[0] == '\0' ? Lines{} : Lines{c.message}, Errors());
}

// Each refused row changes one value of {9, 8, 1, 1}, so the message can be tied to that value.
// RS485 offers 600 to 19200 baud, indexes 5 to 10, which makes 11 the first one above. Parity
// 65535 would be -1 as a signed 16-bit number and pass a test of the upper limit.
INSTANTIATE_TEST_SUITE_P(Forms, CurrentSettings,
                         ::testing::Values(SettingsCase{kRS232, {9, 8, 1, 1}, ""},
                                           SettingsCase{kRS232, {12, 8, 1, 1}, "\"M10164\""},
                                           SettingsCase{kRS232, {0, 8, 1, 1}, "\"M10164\""},
                                           SettingsCase{kRS485, {11, 8, 1, 1}, "\"M10164\""},
                                           SettingsCase{kRS232, {9, 16, 1, 1}, "\"M10166\""},
                                           SettingsCase{kRS232, {9, 6, 1, 1}, "\"M10166\""},
                                           SettingsCase{kRS232, {9, 8, 4, 1}, "\"M10168\""},
                                           SettingsCase{kRS485, {9, 8, 2, 1}, "\"M10168\""},
                                           SettingsCase{kRS232, {9, 8, 1, 3}, "\"M10170\""},
                                           SettingsCase{kPaire, {9, 8, 1, 0}, "\"M10170\""},
                                           SettingsCase{kRS232, {9, 8, 1, 65535}, "\"M10170\""}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Rows may share type and message, such as baud 12 and baud 0 on
                             // RS232. The object is static because the lambda runs once per row
                             // and the names already given must be remembered between calls.
                             static qxtest::DistinctNames names;
                             return names(info.index, qxtest::CaseName(c.type, c.message));
                         });

TEST_F(SerialLine, TheParityRangeRunsFromTheLowestToTheHighestAllowed) {
    auto range = [](int type) {
        DefinitionRecord r;
        ReadDefinitionRecord(static_cast<uint16_t>(type), r);
        ParityRange p = ParityRangeOf(r);
        return std::vector<int>{p.first, p.last};
    };
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{0, 2}), range(kRS232));
    EXPECT_EQ((std::vector<int>{0, 2}), range(kRS485)); // none and odd: even included
    EXPECT_EQ((std::vector<int>{1, 1}), range(kPaire));
    DefinitionRecord none;
    ReadDefinitionRecord(kEth0, none);
    // A type without a serial line must give an empty range, not {0, 0}, which would mean that no
    // parity is allowed as a choice.
    EXPECT_TRUE(ParityRangeOf(none).Empty());
}

// The combos of a new network follow the chosen type; a refused type puts the
// previous one back.
TEST_F(SerialLine, TheCombosFollowTheChosenType) {
    ChooseProtocol("JBUS");
    // The script is registered first and runs when OpenLevelForm below opens dialog 302.
    qxuiu::testing::expect("302", [](User& u) {
        EXPECT_EQ((Lines{"NO", "EVEN", "ODD"}), u.entries("idparite"));
        EXPECT_EQ("EVEN", u.text("idparite"));
        EXPECT_TRUE(u.pick("idport", "RS485"));
        EXPECT_EQ((Lines{"600", "1200", "2400", "4800", "9600", "19200"}), u.entries("idvitesse"));
        EXPECT_EQ("9600", u.text("idvitesse"));
        EXPECT_EQ((Lines{"NO", "EVEN", "ODD"}), u.entries("idparite"));
        EXPECT_EQ((Lines{"1"}), u.entries("idbitstop"));
        EXPECT_TRUE(u.pick("idport", "PAIRE"));
        EXPECT_EQ((Lines{"EVEN"}), u.entries("idparite"));
        EXPECT_EQ((Lines{"5", "6", "7", "8"}), u.entries("idbitdon"));
        // The user's choice is the range's first value plus the entry.
        EXPECT_TRUE(u.pick("idbitdon", "6"));
        EXPECT_TRUE(u.pick("idvitesse", "19200"));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    // Picks reach serialIdx at once, since the dialog is ended without Apply. The data bits start
    // at 5 and "6" is entry 1, so 5 + 1 = 6 is stored; 19200 is index 10, one above 9600.
    EXPECT_EQ(6, Fres().serialIdx[1]);
    EXPECT_EQ(10, Fres().serialIdx[0]);
}

TEST_F(SerialLine, ARefusedTypeKeepsTheTypeInForce) {
    ChooseProtocol("FIXE");
    qxuiu::testing::expect("302", [](User& u) {
        // Only RS232 takes the fixed settings.
        EXPECT_EQ((Lines{"RS232"}), u.entries("idport"));
        EXPECT_FALSE(u.enabled("idvitesse"));
        EXPECT_EQ("ODD", u.text("idparite"));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    Boxes();
    // A type chosen by code that the protocol cannot take: the messages, and
    // the type in force stays.
    FRES& form = Fres();
    // Puts RS232 in force by hand before the second opening; the record and the name must agree.
    ReadDefinitionRecord(kRS232, context->curTypeRecord);
    SetField(form.typeName, "RS232");
    qxuiu::testing::expect("302", [&](User& u) {
        // RS485 is not offered for this protocol, so it is added to the combo first; pick needs an
        // entry to choose.
        u.Box().COwnd(u.Box().GetNumCO(&form.record.idport))->AddString("RS485");
        EXPECT_TRUE(u.pick("idport", "RS485"));
        // The combo must show the type in force again, or display and record would disagree.
        EXPECT_EQ("RS232", u.text("idport"));
        u.Box().EndDlg(0);
    });
    OpenLevelForm(1, &parent, 0, ProtocolKey());
    EXPECT_EQ(Lines{"\"M10156\""}, Errors());
    EXPECT_STREQ("RS232", form.typeName);
    // Code() is a value inside the record, 1 for RS232, and not the record number 9 it was read
    // by.
    EXPECT_EQ(1, context->curTypeRecord.Code());
}

} // namespace
} // namespace networkforms
