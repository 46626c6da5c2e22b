// The two-board network form: the board fields through the form's store, a
// NETWORK line and the form's load; the checks in their order, with the count
// of the second board's fields; a segment that does not fit its 16-bit word.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/editor/network/fresboard.h"
#include "tests/case_names.h"
#include "tests/config/editor/network/stationfixture.h"

namespace networkforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;
using Typed = std::map<std::string, std::string>;

// B302F's apply and close buttons.
constexpr int kApply = 139, kClose = 140;

// The card and protocol are set here, so a test can open the form at once; one that opens it again
// for another new network chooses the protocol again first.
class TwoBoardForm : public StationFormTest {
protected:
    void SetUp() override {
        StationFormTest::SetUp();
        MakeEnvironment(kBoardCard);
        ChooseProtocol("DEUXCARTES");
    }
    // One board, complete; a case types over it.
    static Typed OneBoard() {
        // An entry that is accepted as it stands, with the second board's fields left out. A row
        // changes only what it is about, so its message can be put down to that change.
        return {{"idnomres", "BRD1"}, {"adr_cart1", "1"}, {"adr_seg1", "d000"},
                {"adr_port1", "300"}, {"long_glob", "0"}, {"nbcarte", "1"}};
    }
};

struct BoardCase {
    const char* name;
    Typed typed;
    Lines errors; // empty: accepted
    // The field that must have the focus after the apply; an empty text skips the check.
    const char* focused = "";
};

void PrintTo(const BoardCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typed", c.typed, "errors", c.errors, "focused",
                        c.focused);
}

class TwoBoardChecks : public TwoBoardForm, public testing::WithParamInterface<BoardCase> {};

TEST_P(TwoBoardChecks, InTheirOrder) {
    const BoardCase& c = GetParam();
    Typed typed = OneBoard();
    // The row's texts replace the base's by field name. As typed is a map, the fields are then
    // entered in name order, adr_cart1 first and nbcarte last, and not in the order a row lists
    // them.
    for (const auto& [field, text] : c.typed)
        typed[field] = text;
    const bool accepted = c.errors.empty();
    Lines errors;
    bool focused = true;
    qxuiu::testing::expect("302F", [&](User& u) {
        for (const auto& [field, text] : typed)
            EXPECT_TRUE(u.type(field, text)) << field;
        journal::testing::Clear();
        EXPECT_TRUE(u.press(kApply));
        errors = Errors();
        if (c.focused[0] != '\0')
            focused = u.focused(c.focused);
        // After a refusal the entry is still unsaved and the close button asks about it, so the
        // answer must be queued before the press. An accepted entry closes without a question.
        if (!accepted)
            qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kClose));
    });
    EXPECT_EQ(accepted ? 1 : 0, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(c.errors, errors);
    EXPECT_TRUE(focused) << c.focused;
    EXPECT_EQ(accepted, Network("BRD1") != nullptr);
}

// Board addresses go up to 32, the first from 1; the global length goes up to 128; the number of
// boards is 1 or 2. An empty text in a first board's field gives M10396 and one that is not
// hexadecimal M10394, while OneBoard leaves the second board empty and passes. With nbcarte at 2
// the second board needs address, segment and port. 10000 and fffff are proper hexadecimal but
// exceed FFFF and get M90700.
INSTANTIATE_TEST_SUITE_P(
    Edges, TwoBoardChecks,
    testing::Values(
        BoardCase{"OneBoard", {}, {}},
        BoardCase{"FirstAddressZero", {{"adr_cart1", "0"}}, {"\"M10392\""}},
        BoardCase{"FirstAddressAbove", {{"adr_cart1", "33"}}, {"\"M10392\""}},
        BoardCase{"SecondAddressAbove", {{"adr_cart2", "33"}}, {"\"M10392\""}},
        BoardCase{"FirstSegmentEmpty", {{"adr_seg1", ""}}, {"\"M10396\""}},
        BoardCase{"FirstSegmentNotHex", {{"adr_seg1", "d00g"}}, {"\"M10394\""}},
        BoardCase{"SecondSegmentNotHex", {{"adr_seg2", "x"}}, {"\"M10394\""}},
        BoardCase{"FirstPortEmpty", {{"adr_port1", ""}}, {"\"M10396\""}},
        BoardCase{"SecondPortNotHex", {{"adr_port2", "zz"}}, {"\"M10394\""}},
        BoardCase{"GlobalLengthTop", {{"long_glob", "128"}}, {}},
        BoardCase{"GlobalLengthAbove", {{"long_glob", "129"}}, {"\"M10398\""}},
        BoardCase{"NoBoard", {{"nbcarte", "0"}}, {"\"M10400\""}},
        BoardCase{"ThreeBoards", {{"nbcarte", "3"}}, {"\"M10400\""}},
        // The second board's address is missing: its segment and port do not
        // make up for it.
        BoardCase{"TwoBoardsWithoutTheSecondAddress",
                  {{"nbcarte", "2"}, {"adr_seg2", "e000"}, {"adr_port2", "310"}},
                  {"\"M10402\""}},
        BoardCase{"TwoBoardsWithoutTheSecondPort",
                  {{"nbcarte", "2"}, {"adr_cart2", "2"}, {"adr_seg2", "e000"}},
                  {"\"M10402\""}},
        BoardCase{
            "TwoBoards",
            {{"nbcarte", "2"}, {"adr_cart2", "2"}, {"adr_seg2", "e000"}, {"adr_port2", "310"}},
            {}},
        BoardCase{"OneBoardWithASecondSegmentOnly", {{"adr_seg2", "e000"}}, {}},
        // Six characters, but above the 16-bit word.
        BoardCase{"FirstSegmentAboveAWord", {{"adr_seg1", "10000"}}, {"\"M90700\""}, "adr_seg1"},
        BoardCase{"SecondSegmentAboveAWord", {{"adr_seg2", "fffff"}}, {"\"M90700\""}, "adr_seg2"},
        BoardCase{"SegmentTop", {{"adr_seg1", "FFFF"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoBoardForm, TwoBoardsComeBackThroughTheStoreTheLineAndTheLoad) {
    qxuiu::testing::expect("302F", [](User& u) {
        // A new network: active, one board, nothing else.
        EXPECT_TRUE(u.checked("activeres"));
        EXPECT_EQ("1", u.text("nbcarte"));
        EXPECT_EQ("", u.text("adr_seg1"));
        EXPECT_EQ("1", u.text("tomin"));
        Typed typed = OneBoard();
        // Replaces the base texts and adds the second board; the name BRD1 stays from OneBoard.
        // The hexadecimal texts come in both letter cases, which the load must even out.
        for (const auto& [field, text] : Typed{{"nbcarte", "2"},
                                               {"adr_cart1", "7"},
                                               {"adr_seg1", "D000"},
                                               {"adr_port1", "3A0"},
                                               {"long_glob", "64"},
                                               {"adr_cart2", "9"},
                                               {"adr_seg2", "e800"},
                                               {"adr_port2", "3b0"}})
            typed[field] = text;
        for (const auto& [field, text] : typed)
            EXPECT_TRUE(u.type(field, text)) << field;
        EXPECT_TRUE(u.press(kApply));
        EXPECT_TRUE(u.press(kClose));
    });
    // Empties the journal before the form runs, so that the manager line expected below is the one
    // this store sends.
    journal::testing::Clear();
    EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
    EXPECT_EQ(Lines{"RES,1.BRD1,215\\r\\n"}, journal::testing::Texts("manager"));
    Eres* net = Network("BRD1");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(7, net->adr_cart1);
    EXPECT_EQ(0xD000, net->adr_seg1);
    EXPECT_EQ(0x3A0, net->adr_port1);
    // From here on the element's general words hold the board data: the global length is in
    // specifiq, the board count in paraspe, and the second board's address, segment and port in
    // niv2_5, niv2_3 and niv2_4.
    EXPECT_EQ(64, net->specifiq);
    EXPECT_EQ(2, net->paraspe);
    EXPECT_EQ(9, net->niv2_5);
    EXPECT_EQ(0xE800, net->niv2_3);
    EXPECT_EQ(0x3B0, net->niv2_4);
    EXPECT_EQ(1, net->par_niv2);
    // 1200 ticks at 20 a second are the 1 minute that tomin showed.
    EXPECT_EQ(1200, net->timeoutTicks);
    Eres& read = LineRoundTrip(*net);
    // The words that the NETWORK line has to carry, compared through member pointers; a board
    // field added to the network needs an entry here to be covered.
    for (uint16_t Eres::*word :
         {&Eres::adr_cart1, &Eres::adr_seg1, &Eres::adr_port1, &Eres::specifiq, &Eres::paraspe,
          &Eres::niv2_5, &Eres::niv2_3, &Eres::niv2_4})
        EXPECT_EQ(net->*word, read.*word);
    // The load shows the hexadecimal words in lower-case digits.
    SelectNetwork(net);
    Typed shown;
    qxuiu::testing::expect("302F", [&](User& u) {
        for (const char* f : {"adr_cart1", "adr_seg1", "adr_port1", "long_glob", "nbcarte",
                              "adr_cart2", "adr_seg2", "adr_port2"})
            shown[f] = u.text(f);
        EXPECT_TRUE(u.press(kClose));
    });
    // The result is 0, since this run closes the dialog without storing.
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, ProtocolKey()));
    EXPECT_EQ((Typed{{"adr_cart1", "7"},
                     {"adr_seg1", "d000"},
                     {"adr_port1", "3a0"},
                     {"long_glob", "64"},
                     {"nbcarte", "2"},
                     {"adr_cart2", "9"},
                     {"adr_seg2", "e800"},
                     {"adr_port2", "3b0"}}),
              shown);
}

TEST_F(TwoBoardForm, ASegmentInEitherCaseAndAnUnpairedSecondSegment) {
    for (const char* name : {"BRD1", "BRD2"}) {
        // Typed in lower and in upper case.
        const char* segment = name[3] == '1' ? "d000" : "D000";
        qxuiu::testing::expect("302F", [&](User& u) {
            for (const auto& [field, text] : OneBoard())
                EXPECT_TRUE(u.type(field, text));
            // Typed over the base entry's name, so that the second pass stores BRD2 beside BRD1
            // and not the same name twice.
            EXPECT_TRUE(u.type("idnomres", name));
            EXPECT_TRUE(u.type("adr_seg1", segment));
            EXPECT_TRUE(u.type("adr_seg2", "e000"));
            EXPECT_TRUE(u.press(kApply));
            EXPECT_TRUE(u.press(kClose));
        });
        // The network of the first pass must not be current when the form opens for a new one; the
        // protocol is chosen again after that.
        context->cfgcom->curNet = nullptr;
        ChooseProtocol("DEUXCARTES");
        EXPECT_EQ(1, OpenLevelForm(1, &parent, 0, ProtocolKey()));
        Eres* net = Network(name);
        ASSERT_NE(nullptr, net) << segment;
        // d000 and D000 both give 13 * 4096 = 53248.
        EXPECT_EQ(53248, net->adr_seg1) << segment;
        // A second segment without its port stores neither.
        EXPECT_EQ(0, net->niv2_3);
        EXPECT_EQ(0, net->niv2_4);
    }
}

} // namespace
} // namespace networkforms
