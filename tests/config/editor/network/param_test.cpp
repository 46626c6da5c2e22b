// The single-parameter network forms: the monitoring delay (no time-out, the
// delay stored over the level parameters) and the last data-base address with
// its conflict flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/editor/network/fresparam.h"
#include "config/model/commdat_codec/commdat_network.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/fixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B302H's and B302I's apply and close buttons.
constexpr int kDelayApply = 116, kDelayClose = 117;
constexpr int kBaseApply = 126, kBaseClose = 127;

// Shared base of the delay and data-base tests: definitions, an environment on a board card and a
// write-and-read-back helper.
class ParamForms : public ResFormTest {
protected:
    void SetUp() override {
        ResFormTest::SetUp();
        // Gives each message its own number as text, so that Errors() shows which refusal was
        // raised.
        for (int n : {10706, 10708})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        WriteDefinitions({{3, 0, 1200}, {4, 600, 0}, {5, 0, 1200}, {6, 0, 1200}, {7, 0, 1200},
                          {8, 0, 600}, {20, 0, 1200}});
        MakeEnvironment(kBoardCard);
    }
    // Writes the network as its line and parses that line into `back`. The protocol is copied
    // first because the helper does not read the line's identity. The result points at the
    // fixture's member, so a second call would overwrite the first one's values.
    Eres* RoundTrip(const Eres& net) {
        char line[512];
        EXPECT_TRUE(FormatNetworkLine(net, 1, line, sizeof line));
        back.protocol = net.protocol;
        ParseNetworkLine(line, back);
        return &back;
    }
    // Outlives RoundTrip so that the pointer it returns stays valid to the end of the test.
    Eres back;
};

// Follows one delay through its whole life: proposed as 30, stored as 45 in niv2_1, read back from
// the line as 45, then shown again and changed to 120.
TEST_F(ParamForms, ADelayNetworkIsCreatedWithItsDefaultAndComesBack) {
    ChooseProtocol("SURVEILLE");
    qxuiu::testing::expect("302H", [](User& u) {
        EXPECT_EQ("30", u.text("iHSMonitoringDelay"));
        EXPECT_TRUE(u.checked("activeres"));
        EXPECT_TRUE(u.type("idnomres", "MON1"));
        EXPECT_TRUE(u.type("iHSMonitoringDelay", "45"));
        EXPECT_TRUE(u.press(kDelayApply));
        EXPECT_TRUE(u.press(kDelayClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(Lines{"RES,1.MON1,259\\r\\n"}, journal::testing::Texts("manager"));
    Eres* net = Network("MON1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(45, net->niv2_1);
    EXPECT_EQ(45, RoundTrip(*net)->niv2_1);
    // Modified: the level parameters still hold the old niv2_1, the delay wins.
    SelectNetwork(net);
    qxuiu::testing::expect("302H", [](User& u) {
        EXPECT_EQ("45", u.text("iHSMonitoringDelay"));
        EXPECT_TRUE(u.type("iHSMonitoringDelay", "120"));
        EXPECT_TRUE(u.press(kDelayApply));
        EXPECT_TRUE(u.press(kDelayClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    // A modification changes the node alone; only the creation sent a line.
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
    EXPECT_EQ(120, net->niv2_1);
}

// The apply leaves the dialog open with the focus on the name; closing it afterwards stores
// nothing, and OpenLevelForm returns 0.
TEST_F(ParamForms, ANamelessNetworkIsRefusedWithNoLineSent) {
    qxuiu::testing::SetMessage(10270, "M10270");
    ChooseProtocol("SURVEILLE");
    qxuiu::testing::expect("302H", [](User& u) {
        EXPECT_TRUE(u.press(kDelayApply));
        EXPECT_TRUE(u.focused("idnomres"));
        EXPECT_TRUE(u.press(kDelayClose));
    });
    journal::testing::Clear();
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_TRUE(journal::testing::Texts("manager").empty());
    EXPECT_EQ(Lines{"\"M10270\""}, Errors());
    // Looks at the environment's children rather than for a name, since a nameless network could
    // not be looked up.
    EXPECT_EQ(nullptr, env->GetChildren().GetFirst());
}

// `conflict` ticks the flag before the address is typed, `typed` is that address as text, and
// `errors` lists what the apply must raise, empty when it is accepted.
struct DataBaseCase {
    const char* name;
    bool conflict;
    const char* typed;
    bool accepted;
    Lines errors;
};

void PrintTo(const DataBaseCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "conflict", c.conflict, "typed", c.typed, "accepted",
                        c.accepted, "errors", c.errors);
}

class DataBaseAddress : public ParamForms, public testing::WithParamInterface<DataBaseCase> {};

// The flag moves the upper limit and selects the message: 31999 without it, 32767 with it, refused
// with M10706 or M10708. An accepted pair is stored as niv2_1 for the flag and niv2_2 for the
// address, and both must survive the round trip.
TEST_P(DataBaseAddress, RangeByTheConflictFlag) {
    const DataBaseCase& c = GetParam();
    ChooseProtocol("APPLI");
    Lines errors;
    std::string after;
    qxuiu::testing::expect("302I", [&](User& u) {
        EXPECT_EQ("31999", u.text("LastInDataBase"));
        EXPECT_FALSE(u.checked("BoolAPPLICOMConflict"));
        EXPECT_TRUE(u.type("idnomres", "APP1"));
        // Set before the apply, which judges the address by the flag as it then stands.
        if (c.conflict) {
            EXPECT_TRUE(u.tick("BoolAPPLICOMConflict"));
        }
        EXPECT_TRUE(u.type("LastInDataBase", c.typed));
        EXPECT_TRUE(u.press(kBaseApply));
        // Taken between the apply and the close, so that nothing raised by the close mixes with
        // the refusal.
        errors = Errors();
        after = u.text("LastInDataBase");
        if (!c.accepted) {
            EXPECT_TRUE(u.focused("LastInDataBase"));
            // After a refusal the typed input is still unsaved, so an answer is queued for the
            // close; it has to be there before the button is pressed.
            qxuiu::testing::QueueAnswers({true});
        }
        EXPECT_TRUE(u.press(kBaseClose));
    });
    // 1 when the apply stored a network, 0 when the dialog closed without one.
    EXPECT_EQ(c.accepted ? 1 : 0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(c.errors, errors);
    Eres* net = Network("APP1");
    if (!c.accepted) {
        EXPECT_EQ(nullptr, net);
        // The field is emptied.
        EXPECT_EQ("", after);
        return;
    }
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(c.conflict ? 1 : 0, net->niv2_1);
    EXPECT_EQ(std::stoi(c.typed), net->niv2_2);
    Eres* back = RoundTrip(*net);
    EXPECT_EQ(net->niv2_1, back->niv2_1);
    EXPECT_EQ(net->niv2_2, back->niv2_2);
}

// Both sides of each upper limit: 32000 fails without the flag and passes with it, 32768 fails
// even then. 1023 is refused either way, which shows that the flag leaves that address out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Edges, DataBaseAddress,
    testing::Values(DataBaseCase{"Top", false, "31999", true, {}},
                    DataBaseCase{"AboveWithoutConflict", false, "32000", false, {"\"M10706\""}},
                    DataBaseCase{"AboveWithConflict", true, "32000", true, {}},
                    DataBaseCase{"TopWithConflict", true, "32767", true, {}},
                    DataBaseCase{"PastTopWithConflict", true, "32768", false, {"\"M10708\""}},
                    DataBaseCase{"BelowWithoutConflict", false, "1023", false, {"\"M10706\""}},
                    DataBaseCase{"BelowWithConflict", true, "1023", false, {"\"M10708\""}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace networkforms
