// Every built network form through the registry: each opens its dialog in
// new and modify mode and applies end to end, and each form with a time-out
// refuses a time-out of no ticks and one off the 50 ms grid, with the reset of
// the fields.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/case_names.h"
#include "tests/config/editor/network/stationfixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using Fields = std::vector<std::pair<const char*, const char*>>;

// The cards of the station fixture, known only once its definitions are built.
constexpr int kStationCard = -1;
// Placeholders rather than card codes: Open swaps them for StationCard() or TurnaroundCard(),
// because the table of forms is built before a fixture exists to ask.
constexpr int kTurnaroundCard = -2;

// One row per form. `form` is the class name the registry has to yield and also the test's name,
// so it must be unique; `apply` and `close` are the control numbers the scripted user presses.
struct FormCase {
    const char* form;
    int card;
    const char* protocol;
    const char* dialog;
    int apply;
    int close;
    // Puts the row into TimeoutRule through FormsWithATimeout. FRES7 has the time fields too but
    // is false here, as its rules differ; BoardTimeout covers it.
    bool timeout;
    // What a new network needs beyond its name.
    Fields needs = {};
};

// Found by googletest through the namespace of its argument, so it has to stay beside the type; a
// failure then shows the fields instead of raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "form", c.form, "card", c.card, "protocol", c.protocol, "dialog",
                        c.dialog, "apply", c.apply, "close", c.close, "timeout", c.timeout, "needs",
                        c.needs);
}

// The order counts: BoardTimeout takes FRES7 by its index, 7. FRES3, FRES6 and FRES7 share dialog
// 302C, so the dialog alone does not tell which form was built.
const FormCase kForms[] = {
    {"FRES", kSerialCard, "JBUS", "302", 143, 144, true},
    {"FRES1", kTurnaroundCard, "TOURNE", "302A", 134, 135, true},
    {"FRES2", kNetworkCard, "ETHER", "302B", 120, 121, true},
    {"FRES3", kBoardCard, "PCADR", "302C", 127, 128, true},
    {"FRES4", kStationCard, "STATION", "302D", 136, 137, true},
    {"FRES5", kBoardCard, "FENMEM", "302E", 120, 121, false},
    {"FRES6", kBoardCard, "CARTES", "302C", 127, 128, true},
    {"FRES7", kBoardCard, "IOADR", "302C", 127, 128, false},
    {"FRES8",
     kBoardCard,
     "DEUXCARTES",
     "302F",
     139,
     140,
     true,
     {{"adr_cart1", "1"}, {"adr_seg1", "d000"}, {"adr_port1", "300"}}},
    {"FRES10", kBoardCard, "SURVEILLE", "302H", 116, 117, false},
    {"FRES11", kBoardCard, "APPLI", "302I", 126, 127, true},
    {"FRES12", kStationCard, "LIBRE", "302J", 146, 147, true},
    {"FRES13", kStationCard, "UTE", "302K", 145, 146, true},
};

// Reads kForms while the suites are instantiated, so the table has to stay above in the same file.
// Ten rows pass the filter.
std::vector<FormCase> FormsWithATimeout() {
    std::vector<FormCase> forms;
    for (const FormCase& f : kForms)
        if (f.timeout)
            forms.push_back(f);
    return forms;
}

class NetworkForms : public StationFormTest {
protected:
    // Builds the environment on the row's card, then selects the protocol in it. Call it before
    // OpenLevelForm, whose key in new mode comes from ProtocolKey().
    void Open(const FormCase& f) {
        MakeEnvironment(f.card == kStationCard      ? StationCard()
                        : f.card == kTurnaroundCard ? TurnaroundCard()
                                                    : f.card);
        ChooseProtocol(f.protocol);
    }
};

class EveryForm : public NetworkForms, public testing::WithParamInterface<FormCase> {};

TEST_P(EveryForm, CreatesInNewModeAndModifiesInModifyMode) {
    const FormCase& f = GetParam();
    Open(f);
    // The handler is only registered here; it runs inside OpenLevelForm below, while the dialog is
    // up.
    qxuiu::testing::expect(f.dialog, [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NETX"));
        for (const auto& [field, text] : f.needs)
            EXPECT_TRUE(u.type(field, text));
        EXPECT_TRUE(u.press(f.apply));
        EXPECT_TRUE(u.press(f.close));
    });
    // Drops what the set-up journalled, so that the exact comparisons below see the output of this
    // one opening.
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    // The class name proves that the registry chose this form, which a shared dialog number could
    // not.
    EXPECT_EQ(f.form, std::string(GetResForm(ProtocolKey())->ClassName()));
    // The line carries the name under its environment and the protocol key; its ending is the four
    // characters \r\n spelled out, not a carriage return and line feed.
    EXPECT_EQ(Lines{"RES,1.NETX," + std::to_string(ProtocolKey()) + "\\r\\n"},
              journal::testing::Texts("manager"));
    EXPECT_EQ(Lines{"announce 1 0 1.NETX"}, journal::testing::Texts("eqtintf"));
    EXPECT_EQ(Lines{"ok \"M7066\" \"Reseau NETX cree\""}, Boxes());
    Eres* net = Network("NETX");
    ASSERT_NE(nullptr, net);
    // Modified: stored without a line.
    SelectNetwork(net);
    qxuiu::testing::expect(f.dialog, [&](User& u) {
        EXPECT_EQ("NETX", u.text("idnomres"));
        EXPECT_TRUE(u.type("Network_Comment", "modifie"));
        EXPECT_TRUE(u.press(f.apply));
        EXPECT_TRUE(u.press(f.close));
    });
    // Cleared again, otherwise the RES line of the creation would still be there and the check for
    // no line would fail.
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, CurrentNetworkKey()));
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
    EXPECT_EQ(Lines{"ok \"M7066\" \"Reseau NETX modifie\""}, Boxes());
    // `net` was fetched before the modification, so this also requires the form to write into the
    // existing node.
    EXPECT_STREQ("modifie", net->comment);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm, testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.form); });

// The three time fields hold the text to type. `message` includes the quotes with which Errors()
// returns it.
struct TimeoutCase {
    const char* name;
    const char* min;
    const char* sec;
    const char* ms;
    const char* message; // "": accepted
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "min", c.min, "sec", c.sec, "ms", c.ms, "message",
                        c.message);
}

// What a new network's apply with the time-out of `c` leaves: the messages,
// the time fields then and whether the minutes hold the focus; whether the
// network was stored.
struct TimeoutApplied {
    Lines errors;
    std::vector<std::string> after;
    bool focused = false;
    bool stored = false;
};

class TimeoutForms : public NetworkForms {
protected:
    // Applies a new network with the given time and reports what happened. Errors, fields and
    // focus are collected inside the handler, since they can be read only while the dialog is
    // open.
    TimeoutApplied ApplyTimeout(const FormCase& f, const TimeoutCase& c) {
        Open(f);
        TimeoutApplied r;
        qxuiu::testing::expect(f.dialog, [&](User& u) {
            EXPECT_TRUE(u.type("idnomres", "NETX"));
            for (const auto& [field, text] : f.needs)
                EXPECT_TRUE(u.type(field, text));
            EXPECT_TRUE(u.type("tomin", c.min));
            EXPECT_TRUE(u.type("tosec", c.sec));
            EXPECT_TRUE(u.type("toms", c.ms));
            // Typing can itself raise a warning, as 975 ms does, so the journal is emptied after
            // the fields are filled and `errors` holds the apply's messages alone.
            journal::testing::Clear();
            EXPECT_TRUE(u.press(f.apply));
            r.errors = Errors();
            r.after = {u.text("tomin"), u.text("tosec"), u.text("toms")};
            r.focused = u.focused("tomin");
            // Ends the dialog directly instead of pressing its close button, after a refusal and
            // an acceptance alike.
            u.Box().EndDlg(0);
        });
        OpenLevelForm(1, &parent, 0, ProtocolKey());
        // The tree decides whether the apply stored anything; the result of OpenLevelForm is not
        // used.
        r.stored = Network("NETX") != nullptr;
        return r;
    }
};

// Crosses the ten forms that have a time-out with the four cases below, 40 tests in all.
class TimeoutRule : public TimeoutForms,
                    public testing::WithParamInterface<std::tuple<FormCase, TimeoutCase>> {};

TEST_P(TimeoutRule, RefusesNoTicksAndMillisecondsOffTheGrid) {
    const auto& [f, c] = GetParam();
    const TimeoutApplied r = ApplyTimeout(f, c);
    if (c.message[0] == '\0') {
        EXPECT_TRUE(r.errors.empty());
        EXPECT_TRUE(r.stored);
        return;
    }
    EXPECT_EQ(Lines{c.message}, r.errors);
    EXPECT_FALSE(r.stored);
    // Back to the protocol's proposed minute, the focus on the minutes.
    EXPECT_EQ((std::vector<std::string>{"1", "0", "0"}), r.after);
    EXPECT_TRUE(r.focused);
}

// At 50 ms a tick, 40 ms makes no whole tick and gets M10128 although it is off the grid too. 1 s
// 25 ms is 20.5 ticks and 1 s 975 ms is 39.5, both M10218; 1 s 50 ms is 21 ticks and is stored.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeoutRule,
    testing::Combine(testing::ValuesIn(FormsWithATimeout()),
                     testing::Values(TimeoutCase{"FortyMs", "0", "0", "40", "\"M10128\""},
                                     TimeoutCase{"OffTheGrid", "0", "1", "25", "\"M10218\""},
                                     TimeoutCase{"AboveNineHundredFifty", "0", "1", "975",
                                                 "\"M10218\""},
                                     TimeoutCase{"OnTheGrid", "0", "1", "50", ""})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).form) + "_" + std::get<1>(info.param).name;
    });

// The input-output board form tests no time-out, an all-zero one is taken;
// but milliseconds off the 50 ms grid, which the store would cut, and a
// time-out above the 16-bit word are refused, focused on the minutes.
class BoardTimeout : public TimeoutForms, public testing::WithParamInterface<TimeoutCase> {};

// Unlike TimeoutRule, a refusal is checked here for its message and the focus only, not for the
// values the fields go back to.
TEST_P(BoardTimeout, TakesNoTicksButRefusesMillisecondsOffTheGrid) {
    const TimeoutCase& c = GetParam();
    const FormCase& f = kForms[7];
    // Guards the index above: a row inserted earlier in kForms would otherwise run these cases on
    // another form.
    ASSERT_STREQ("FRES7", f.form);
    const TimeoutApplied r = ApplyTimeout(f, c);
    EXPECT_EQ(c.message[0] == '\0' ? Lines{} : Lines{c.message}, r.errors);
    EXPECT_EQ(c.message[0] == '\0', r.stored);
    if (c.message[0] != '\0') {
        EXPECT_TRUE(r.focused);
    }
}

// 40 ms gets the grid message here, not M10128, because no ticks are allowed. 54 min 59 s 950 ms
// is 64800 + 1180 + 19 = 65999 ticks, above 65535, hence M10130.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardTimeout,
    testing::Values(TimeoutCase{"AllZero", "0", "0", "0", ""},
                    TimeoutCase{"OnTheGrid", "0", "1", "50", ""},
                    TimeoutCase{"OffTheGrid", "0", "1", "25", "\"M10218\""},
                    TimeoutCase{"FortyMs", "0", "0", "40", "\"M10218\""},
                    TimeoutCase{"AboveTheWord", "54", "59", "950", "\"M10130\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace networkforms
