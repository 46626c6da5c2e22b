// The board network forms over one dialog (address of the computer, number of
// cards, input/output address): each field through the form's store, a
// NETWORK line and the form's load; the defaults; the refusals; the fields
// each form shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editor/network/fresboard.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B302C's buttons.
constexpr int kApply = 127, kClose = 128;

// Prepares the messages, protocol definitions and board environment shared by the tests. Each test
// then chooses a protocol, registers a script for the box and opens the level form, which runs
// that script.
class BoardForms : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        // Each message text is made from its own number, so an expected error such as "M10224"
        // names the message that was shown.
        for (int n : {10224, 10390})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        // The board protocols propose one minute, except the input/output
        // one, which proposes none.
        WriteDefinitions({{3, 0, 1200}, {4, 600, 0}, {5, 0, 1200}, {6, 0, 1200}, {7, 0, 1200},
                          {8, 0, 600}, {14, 0, 1200}, {15, 0, 1200}});
        MakeEnvironment(kBoardCard);
    }
    // Creates network NET1 of `protocol`, typing (or picking) `text` in
    // `field`: the run's result.
    int Create(const char* protocol, const char* field, const char* text) {
        ChooseProtocol(protocol);
        qxuiu::testing::expect("302C", [&](User& u) {
            EXPECT_TRUE(u.type("idnomres", "NET1"));
            // The input/output address is a list, so an entry has to be picked; the other fields
            // are edits and are typed. An empty field name leaves the form at its defaults.
            if (std::string(field) == "adr_io") {
                EXPECT_TRUE(u.pick(field, std::string(text)));
            } else if (field[0] != '\0') {
                EXPECT_TRUE(u.type(field, text));
            }
            EXPECT_TRUE(u.press(kApply));
            EXPECT_TRUE(u.press(kClose));
        });
        // Cleared just before the form opens, so the journal lines compared afterwards belong to
        // this run alone.
        journal::testing::Clear();
        return OpenLevelForm(1, &parent, 0, ProtocolKey());
    }
};

struct RoundTrip {
    const char* name;
    const char* protocol;
    const char* field;
    const char* typed;
    // Names the node word the field ends up in. The card count and the input/output address both
    // use paraspe, under different protocols, so the protocol decides what that word means.
    uint16_t Eres::*word;
    uint16_t stored;
    const char* shown; // as the dialog shows it again
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "field", c.field, "typed",
                        c.typed, "word", c.word, "stored", c.stored, "shown", c.shown);
}

class BoardRoundTrip : public BoardForms, public testing::WithParamInterface<RoundTrip> {};

TEST_P(BoardRoundTrip, ComesBackThroughTheStoreTheLineAndTheLoad) {
    const RoundTrip& c = GetParam();
    ASSERT_EQ(1, Create(c.protocol, c.field, c.typed));
    // The journal shows the line end as visible escapes, which is why the backslashes are doubled
    // here.
    EXPECT_EQ(Lines{"RES,1.NET1," + std::to_string(ProtocolKey()) + "\\r\\n"},
              journal::testing::Texts("manager"));
    EXPECT_EQ(Lines{"announce 1 0 1.NET1"}, journal::testing::Texts("eqtintf"));
    Eres* net = Network("NET1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(c.stored, net->*c.word);
    // The built-in line is off and, for the forms without a network type, the
    // type is cleared.
    EXPECT_EQ(1, net->par_niv2);
    char line[512];
    ASSERT_TRUE(FormatNetworkLine(*net, 1, line, sizeof line));
    Eres back;
    // The fresh node receives nothing but the protocol from the first one, so a matching word can
    // only have come through the formatted line.
    back.protocol = net->protocol;
    ParseNetworkLine(line, back);
    EXPECT_EQ(c.stored, back.*c.word) << line;
    SelectNetwork(net);
    // Copied out while the script runs, because the dialog is gone by the time OpenLevelForm
    // returns.
    std::string shown;
    qxuiu::testing::expect("302C", [&](User& u) {
        shown = u.text(c.field);
        EXPECT_TRUE(u.press(kClose));
    });
    OpenLevelForm(1, &parent, 1, ProtocolKey());
    EXPECT_EQ(c.shown, shown);
}

// The first two fields are stored as the number typed, but the address is stored by its position
// in the list: picking 2A0h puts 10 in paraspe, and loading 10 shows 2A0h again.
INSTANTIATE_TEST_SUITE_P(
    Rows, BoardRoundTrip,
    testing::Values(RoundTrip{"PcAddress", "PCADR", "adr_pc", "30", &Eres::specifiq, 30, "30"},
                    RoundTrip{"CardCount", "CARTES", "nbcarte", "2", &Eres::paraspe, 2, "2"},
                    RoundTrip{"IoAddress", "IOADR", "adr_io", "2A0h", &Eres::paraspe, 10, "2A0h"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardForms, ANewNetworkGetsTheDefaultsAndShowsOnlyItsOwnField) {
    struct Case {
        const char* protocol;
        const char* own;
        const char* value;
    };
    const char* fields[] = {"adr_pc", "nbcarte", "adr_io"};
    for (const Case& c : {Case{"PCADR", "adr_pc", "0"}, Case{"CARTES", "nbcarte", "1"},
                          Case{"IOADR", "adr_io", "200h"}}) {
        ChooseProtocol(c.protocol);
        qxuiu::testing::expect("302C", [&](User& u) {
            EXPECT_EQ(c.value, u.text(c.own)) << c.protocol;
            // Goes through all three fields, so it checks both that the protocol's own field is
            // visible and that the two belonging to the other protocols are hidden.
            for (const char* f : fields)
                EXPECT_EQ(std::string(f) == c.own, u.visible(f)) << c.protocol << " " << f;
            EXPECT_TRUE(u.press(kClose));
        });
        // Closing without an apply gives 0, and no answer is queued because an untouched form
        // closes without asking.
        EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    }
}

struct Refusal {
    const char* name;
    const char* protocol;
    const char* field;
    const char* typed;
    bool accepted;
    Lines errors;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "field", c.field, "typed",
                        c.typed, "accepted", c.accepted, "errors", c.errors);
}

class BoardRefusals : public BoardForms, public testing::WithParamInterface<Refusal> {};

TEST_P(BoardRefusals, TheCheckOfTheField) {
    const Refusal& c = GetParam();
    // A refused field keeps its value (the time-out is reset), so closing asks.
    const bool asks = !c.accepted && std::string(c.field) != "tomin";
    journal::testing::Clear();
    Lines errors;
    ChooseProtocol(c.protocol);
    qxuiu::testing::expect("302C", [&](User& u) {
        EXPECT_TRUE(u.type("idnomres", "NET1"));
        EXPECT_TRUE(u.type(c.field, c.typed));
        EXPECT_TRUE(u.press(kApply));
        // Read between the apply and the close, so that the list holds what the typing and the
        // apply raised and nothing from the closing.
        errors = Errors();
        if (asks)
            qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kClose));
    });
    // The run gives 1 only when the apply went through; a refusal must also leave no network NET1
    // behind.
    EXPECT_EQ(c.accepted ? 1 : 0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(c.accepted, Network("NET1") != nullptr);
    EXPECT_EQ(c.errors, errors);
}

// The computer address is not a plain range: 30 and 32 pass while 31 and 33 are refused. For the
// time-out, the definitions above give one minute as 1200 ticks, so 55 minutes make 66000, more
// than a word can hold.
INSTANTIATE_TEST_SUITE_P(
    Edges, BoardRefusals,
    testing::Values(Refusal{"PcAddress30", "PCADR", "adr_pc", "30", true, {}},
                    Refusal{"PcAddress32", "PCADR", "adr_pc", "32", true, {}},
                    Refusal{"PcAddress31", "PCADR", "adr_pc", "31", false, {"\"M10224\""}},
                    Refusal{"PcAddress33", "PCADR", "adr_pc", "33", false, {"\"M10224\""}},
                    Refusal{"CardCount0", "CARTES", "nbcarte", "0", false, {"\"M10390\""}},
                    Refusal{"CardCount3", "CARTES", "nbcarte", "3", false, {"\"M10390\""}},
                    // No time-out test: an all-zero time-out passes...
                    Refusal{"IoZeroTimeout", "IOADR", "tomin", "0", true, {}},
                    // ...but one above 65535 ticks cannot be stored (55
                    // minutes also warns as it is typed).
                    Refusal{"IoTimeoutAboveAWord", "IOADR", "tomin", "55", false,
                            {"\"M10214\"", "\"M10130\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardForms, AnIoIndexPastItsTableShowsNothingAndIsRefusedSilently) {
    Eres* net = AddNetwork("NET1", "IOADR", 12);
    // An index beyond the list, put straight into the node because the dialog offers no way to
    // pick it.
    net->paraspe = 17;
    SelectNetwork(net);
    qxuiu::testing::expect("302C", [](User& u) {
        EXPECT_EQ("", u.text("adr_io"));
        // The edit gives the apply something to store. Since the apply is refused, the change is
        // still pending at the close, hence the queued answer.
        EXPECT_TRUE(u.type("Network_Comment", "x"));
        EXPECT_TRUE(u.press(kApply));
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    // The refusal must be complete: the node keeps its index 17, and the comment typed in the same
    // form does not reach it either.
    EXPECT_EQ(17, net->paraspe);
    EXPECT_STREQ("", net->comment);
    EXPECT_TRUE(Errors().empty());
}

// B302E's apply, close and new buttons.
constexpr int kWindowApply = 120, kWindowClose = 121, kWindowNew = 122;

TEST_F(BoardForms, TheMemoryWindowFormStoresFourHundredMillisecondsAndOffersNoNew) {
    qxuiu::testing::SetMessage(10134, "M10134");
    ChooseProtocol("FENMEM");
    Lines errors;
    qxuiu::testing::expect("302E", [&](User& u) {
        EXPECT_FALSE(u.enabled(kWindowNew));
        // These three are the values proposed for a new network, before anything has been typed.
        EXPECT_EQ("56", u.text("adr_pc_res"));
        EXPECT_EQ("C800", u.text("idfenmem"));
        EXPECT_EQ("3", u.text("idint"));
        EXPECT_TRUE(u.type("idnomres", "BRD1"));
        // 64 is just above what is accepted and brings up M10134; the same dialog then goes on
        // with 63, which shows that a refusal leaves the form usable.
        EXPECT_TRUE(u.type("adr_pc_res", "64"));
        EXPECT_TRUE(u.press(kWindowApply));
        // Captured before the corrected apply, so the single message compared later belongs to the
        // refused 64.
        errors = Errors();
        EXPECT_TRUE(u.type("adr_pc_res", "63"));
        EXPECT_TRUE(u.pick("idfenmem", std::string("D000")));
        EXPECT_TRUE(u.pick("idint", std::string("7")));
        EXPECT_TRUE(u.press(kWindowApply));
        EXPECT_TRUE(u.press(kWindowClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(Lines{"\"M10134\""}, errors);
    Eres* net = Network("BRD1");
    ASSERT_NE(nullptr, net);
    // At 1200 ticks a minute a tick is 50 milliseconds, so 400 milliseconds are 8 ticks.
    EXPECT_EQ(8, net->timeoutTicks);
    EXPECT_EQ(63, net->specifiq);
    // The list fields are stored by position, not by value: D000 is entry 10 and interrupt 7 is
    // entry 3.
    EXPECT_EQ(10, net->routage);
    EXPECT_EQ(3, net->paraspe);
    char line[512];
    ASSERT_TRUE(FormatNetworkLine(*net, 1, line, sizeof line));
    Eres back;
    back.protocol = net->protocol;
    ParseNetworkLine(line, back);
    EXPECT_EQ(63, back.specifiq) << line;
    EXPECT_EQ(10, back.routage) << line;
    EXPECT_EQ(3, back.paraspe) << line;
    // Modified with an index past its table from the node: nothing is read
    // past it, and whatever the node had, 8 ticks are stored.
    net->timeoutTicks = 200;
    net->routage = 13;
    SelectNetwork(net);
    qxuiu::testing::expect("302E", [](User& u) {
        EXPECT_FALSE(u.enabled(kWindowNew));
        EXPECT_EQ("", u.text("idfenmem"));
        // A valid entry has to be picked before the apply, as the index 13 in the node selects
        // nothing. A000 is the first entry, so routage becomes 0.
        EXPECT_TRUE(u.pick("idfenmem", std::string("A000")));
        EXPECT_TRUE(u.press(kWindowApply));
        EXPECT_TRUE(u.press(kWindowClose));
    });
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ(0, net->routage);
    EXPECT_EQ(8, net->timeoutTicks);
}

} // namespace
} // namespace networkforms
