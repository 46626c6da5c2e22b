// The two-card equipment form FEQT11 on B303F: the checks of the main and
// backup pairs in their order, each with its reset and focus, the layout by
// type code, the one-card network, and the arrangement as the zone filter
// reads it.
#include <cstring>
#include <string>
#include <vector>

#include "config/editor/zone/fbase_adr.h"
#include "config/equipment/feqt_cards.h"
#include "tests/case_names.h"
#include "tests/config/equipment/cards_fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// B303F's controls.
constexpr int kArrangement0 = 122, kArrangement1 = 123;
constexpr int kCardsApply = 150, kCardsClose = 151;
constexpr uint16_t kTwoCardProtocol = 215;

// Fixture of the FEQT11 tests. Each test first creates the network with its number of cards, then
// adds equipments directly to the tree where it needs neighbours to collide with, and only then
// opens the form on 303F in mode 0 for a new equipment or 1 for a modified one.
class TwoCardForm : public CardsFormTest {
protected:
    void SetUp() override {
        CardsFormTest::SetUp();
        // Gives each message a text made of its own number, so Errors() can be compared with
        // strings such as M10212 whatever the real wording is.
        for (int n : {10212, 10404, 10406, 10408, 10410, 10412})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
    }
    // A network of protocol 215 served by `cards` cards.
    Eres* Network(uint16_t cards) {
        // The network's paraspe is the number of cards and so bounds the card edits: with 2 cards,
        // main card 3 is refused with 10404; with 1 card, main card 2 is refused with 10412.
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = kTwoCardProtocol;
        net->paraspe = cards;
        return net;
    }
    // An equipment with its main pair (address, card) and backup pair.
    Eeqt* Cards(const char* name, uint16_t address, uint16_t card, uint16_t backupAddress,
                uint16_t backupCard) {
        // The main pair is stored in adresse and routage, the backup pair in niv1_3 for the
        // address and niv1_2 for the card, so the numbering of the two backup words runs against
        // the order of the arguments. Zero in both means no backup.
        Eeqt* eqt = AddEqt(name, address);
        eqt->routage = card;
        eqt->niv1_3 = backupAddress;
        eqt->niv1_2 = backupCard;
        return eqt;
    }
};

// --- the checks ---

struct CheckCase {
    const char* name;
    int mode;       // 0: a new equipment (E0 shown before it), 1: E1 modified
    uint16_t cards; // of the network
    // Typed into adresse, princip_c, adr_sec and secours_c.
    const char* typed[4];
    // Empty for an accepted apply; the test then also expects a manager's line if the equipment is
    // new.
    Lines errors;
    // The edit that takes the focus ("" none) and the four edits' texts after.
    const char* focus;
    const char* after[4];
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "mode", c.mode, "cards", c.cards, "errors", c.errors,
                        "focus", c.focus);
}

class Feqt11Checks : public TwoCardForm, public ::testing::WithParamInterface<CheckCase> {};

// E0 holds main (7, 2) and backup (9, 1); E1 holds main (20, 1) and no backup.
TEST_P(Feqt11Checks, RefuseInOrderWithTheirResetAndFocus) {
    const CheckCase& c = GetParam();
    Network(c.cards);
    Eeqt* e0 = Cards("E0", 7, 2, 9, 1);
    Eeqt* e1 = Cards("E1", 20, 1, 0, 0);
    // After New the editor still points at the equipment shown before.
    context->cfgcom->curEqt = c.mode == 0 ? e0 : e1;
    // In mode 0 the current equipment is still E0, although E2 is being created. A check that left
    // out the current equipment in both modes would miss a clash with E0; the case
    // NewOnTheMainPairShownBefore, with pair (7, 2), catches that.
    OpenOn("303F", c.mode, [&](User& u) {
        EXPECT_STREQ("FEQT11", Form()->ClassName());
        if (c.mode == 0) {
            EXPECT_TRUE(u.type("idnomuser", "E2"));
            EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        }
        const char* edits[] = {"adresse", "princip_c", "adr_sec", "secours_c"};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(u.type(edits[i], c.typed[i])) << edits[i];
        EXPECT_TRUE(u.press(kCardsApply));
        // Looks at all four edits, so a refusal that resets or focuses a second edit fails too.
        // With kNoFocus no name matches, and none of the four may have the focus.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.after[i], u.text(edits[i])) << edits[i];
            EXPECT_EQ(std::strcmp(c.focus, edits[i]) == 0, u.focused(edits[i])) << edits[i];
        }
        // An accepted apply is left by the Close button. After a refusal the dialogue is still
        // open with its faulty values and is ended directly.
        if (c.errors.empty()) {
            EXPECT_TRUE(u.press(kCardsClose));
        } else {
            u.Box().EndDialogue(0);
        }
    });
    // Taking the boxes takes the manager's lines with them.
    EXPECT_EQ(c.errors.empty() && c.mode == 0 ? 1u : 0u, ManagerLines().size());
    EXPECT_EQ(c.errors, Errors());
}

// Used for accepted cases and for refusals that change no edit: 10408 for the backup address and
// 10410 for a backup pair with only one half given.
const char* const kNoFocus = "";

// A refused main card goes back to 1 and a refused backup card to 0. An address refused as a
// duplicate is emptied for a new equipment but returns to the stored value for a modified one: E1
// typed as (7, 2) gets its 20 back while the card edit keeps 2. Pairs are compared crosswise, main
// against backup as well: a new main (9, 1) meets E0's backup and is refused with 10212. E1 may
// keep (20, 1), since its own stored pair does not count against it.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt11Checks,
    ::testing::Values(
        CheckCase{"NewAccepted", 0, 2, {"8", "1", "10", "2"}, {}, kNoFocus, {"8", "1", "10", "2"}},
        CheckCase{"ModifiedKeepsItsOwnPair",
                  1,
                  2,
                  {"20", "1", "0", "0"},
                  {},
                  kNoFocus,
                  {"20", "1", "0", "0"}},
        CheckCase{"MainCard3New",
                  0,
                  2,
                  {"8", "3", "0", "0"},
                  {"M10404"},
                  "princip_c",
                  {"8", "1", "0", "0"}},
        CheckCase{"MainCard0Modified",
                  1,
                  2,
                  {"20", "0", "0", "0"},
                  {"M10404"},
                  "princip_c",
                  {"20", "1", "0", "0"}},
        CheckCase{"MainCard2OneCard",
                  0,
                  1,
                  {"8", "2", "0", "0"},
                  {"M10412"},
                  "princip_c",
                  {"8", "1", "0", "0"}},
        CheckCase{"AddressOutOfRange",
                  0,
                  2,
                  {"300", "1", "0", "0"},
                  {"M10134"},
                  "adresse",
                  {"", "1", "0", "0"}},
        CheckCase{"BackupAddress33",
                  0,
                  2,
                  {"8", "1", "33", "1"},
                  {"M10408"},
                  kNoFocus,
                  {"8", "1", "33", "1"}},
        CheckCase{"BackupCard3New",
                  0,
                  2,
                  {"8", "1", "5", "3"},
                  {"M10406"},
                  "secours_c",
                  {"8", "1", "5", "0"}},
        CheckCase{"BackupCard3Modified",
                  1,
                  2,
                  {"20", "1", "5", "3"},
                  {"M10406"},
                  "secours_c",
                  {"20", "1", "5", "0"}},
        CheckCase{"BackupCard2OneCard",
                  0,
                  1,
                  {"8", "1", "5", "2"},
                  {"M10412"},
                  "secours_c",
                  {"8", "1", "5", "0"}},
        CheckCase{"BackupAddressWithoutCard",
                  0,
                  2,
                  {"8", "1", "5", "0"},
                  {"M10410"},
                  kNoFocus,
                  {"8", "1", "5", "0"}},
        CheckCase{"BackupCardWithoutAddress",
                  0,
                  2,
                  {"8", "1", "0", "1"},
                  {"M10410"},
                  kNoFocus,
                  {"8", "1", "0", "1"}},
        CheckCase{"BackupIsItsOwnMainPair",
                  0,
                  2,
                  {"8", "1", "8", "1"},
                  {"M10212"},
                  "adr_sec",
                  {"8", "1", "", "1"}},
        // The equipment shown before the new one is compared too.
        CheckCase{"NewOnTheMainPairShownBefore",
                  0,
                  2,
                  {"7", "2", "0", "0"},
                  {"M10212"},
                  "adresse",
                  {"", "2", "0", "0"}},
        CheckCase{"NewMainOnAnotherBackupPair",
                  0,
                  2,
                  {"9", "1", "0", "0"},
                  {"M10212"},
                  "adresse",
                  {"", "1", "0", "0"}},
        CheckCase{"NewBackupOnAnotherMainPair",
                  0,
                  2,
                  {"8", "1", "7", "2"},
                  {"M10212"},
                  "adr_sec",
                  {"8", "1", "", "2"}},
        CheckCase{"ModifiedBackupOnAnotherBackupPair",
                  1,
                  2,
                  {"20", "1", "9", "1"},
                  {"M10212"},
                  "adr_sec",
                  {"20", "1", "0", "1"}},
        CheckCase{"ModifiedMainOnAnotherMainPair",
                  1,
                  2,
                  {"7", "2", "0", "0"},
                  {"M10212"},
                  "adresse",
                  {"20", "2", "0", "0"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// --- the layout ---

TEST_F(TwoCardForm, TheArrangementShowsAndHidesTheBackupFieldsWhichStayChecked) {
    Network(2);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303F", 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.visible("ft8"));
        // A new equipment starts with arrangement 1, in which the backup edits are visible; that
        // is why adr_sec can be typed before they are hidden.
        EXPECT_EQ(1, u.chosen("type_carte"));
        EXPECT_TRUE(u.type("adresse", "8"));
        EXPECT_TRUE(u.type("adr_sec", "5"));
        EXPECT_TRUE(u.choose(kArrangement0));
        EXPECT_FALSE(u.visible("adr_sec"));
        EXPECT_FALSE(u.visible("secours_c"));
        EXPECT_FALSE(u.visible("ft10"));
        EXPECT_TRUE(u.visible("adresse"));
        // Hidden, the backup address is still checked.
        EXPECT_TRUE(u.press(kCardsApply));
        EXPECT_EQ(Lines{"M10410"}, Errors());
        // The refusal left the dialogue open with address 8 and backup 5 still in it, so showing
        // the edits again and giving card 2 is enough for the second apply to pass.
        EXPECT_TRUE(u.choose(kArrangement1));
        EXPECT_TRUE(u.visible("adr_sec"));
        EXPECT_TRUE(u.visible("secours_c"));
        EXPECT_TRUE(u.type("secours_c", "2"));
        EXPECT_TRUE(u.press(kCardsApply));
        u.Box().EndDialogue(0);
    });
    Eeqt* e2 = Eqt("ENV.N1.E2");
    ASSERT_NE(nullptr, e2);
    EXPECT_EQ(1, e2->niv1_1);
    EXPECT_EQ(8, e2->adresse);
    // The main card was never typed; 1 is its default.
    EXPECT_EQ(1, e2->routage);
    EXPECT_EQ(5, e2->niv1_3);
    EXPECT_EQ(2, e2->niv1_2);
}

struct LayoutCase {
    const char* name;
    const char* type;
    uint16_t cards;
    bool arrangement; // ft8 and the type_carte group
    bool pairs;       // address, cards and backup address
    bool position;    // the locarte group
    bool positionEnabled;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "type", c.type, "cards", c.cards, "arrangement",
                        c.arrangement, "pairs", c.pairs, "position", c.position);
}

class Feqt11Layout : public TwoCardForm, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Feqt11Layout, FollowsTheTypeCode) {
    const LayoutCase& c = GetParam();
    Network(c.cards);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303F", 0, [&](User& u) {
        EXPECT_TRUE(u.pick("idnomeqt", c.type));
        EXPECT_EQ(c.arrangement, u.visible("ft8"));
        EXPECT_EQ(c.arrangement, u.visible("type_carte"));
        for (const char* edit : {"adresse", "princip_c", "adr_sec", "secours_c", "ft11"})
            EXPECT_EQ(c.pairs, u.visible(edit)) << edit;
        EXPECT_EQ(c.position, u.visible("locarte"));
        // Being enabled is tested apart from being visible: for codes 1 and 2 the group is hidden
        // yet still enabled. It is disabled only for code 3 on a network with one card.
        EXPECT_EQ(c.positionEnabled, u.enabled("locarte"));
        u.Box().EndDialogue(0);
    });
}

// Code 2 is the only one that offers the arrangement. Code 3 swaps the address and card edits for
// the position group, whatever the number of cards.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt11Layout,
    ::testing::Values(LayoutCase{"Code1", "Automate", 2, false, true, false, true},
                      LayoutCase{"Code2", "Capteur", 2, true, true, false, true},
                      LayoutCase{"Code3", "Position", 2, false, false, true, true},
                      LayoutCase{"Code3OneCard", "Position", 1, false, false, true, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Code 3 checks no address at all and keeps its position in routage; the
// backup words keep what the base stored.
TEST_F(TwoCardForm, ThePositionTypeSkipsTheAddressChecks) {
    Network(2);
    Cards("E0", 7, 2, 9, 1);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303F", 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E2"));
        EXPECT_TRUE(u.pick("idnomeqt", "Position"));
        // Choosing this button is what puts 3 into routage, the word that holds the main card for
        // the other types.
        EXPECT_TRUE(u.choose(131));
        EXPECT_TRUE(u.press(kCardsApply));
        u.Box().EndDialogue(0);
    });
    // The whole list of boxes is compared, so the creation message must be the only one: no
    // refusal comes up although the address was left untyped and is stored as 0.
    EXPECT_EQ(Lines{"ok \"M7066\" \"Equipement E2 cree\""}, Boxes());
    Eeqt* e2 = Eqt("ENV.N1.E2");
    ASSERT_NE(nullptr, e2);
    EXPECT_EQ(3, e2->routage);
    EXPECT_EQ(1, e2->niv1_1);
    EXPECT_EQ(0, e2->niv1_2);
    EXPECT_EQ(0, e2->niv1_3);
    EXPECT_EQ(0, e2->adresse);
}

// The arrangement is the word the 215/224 zone filter reads: with
// arrangement 2 every zone serves, else a frame of kind 0 takes zone code 7
// only.
TEST_F(TwoCardForm, TheStoredArrangementReachesTheZoneFilter) {
    Network(2);
    context->cfgcom->curEqt = nullptr;
    struct Stored {
        const char* name;
        int button;
        // Expected answer of the filter for zone code 5, the one on which the two arrangements
        // differ; code 7 is accepted under both.
        int zone5;
    };
    // The third button of the group, two after kArrangement0, stores arrangement 2 for E2, and E3
    // gets arrangement 1. Both use Capteur, the type that shows this group.
    for (const Stored& s : {Stored{"E2", kArrangement0 + 2, 1}, Stored{"E3", kArrangement1, 0}}) {
        OpenOn("303F", 0, [&](User& u) {
            EXPECT_TRUE(u.type("idnomuser", s.name));
            EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
            EXPECT_TRUE(u.choose(s.button));
            // The addresses must differ: both equipments keep main card 1, so a second (8, 1)
            // would be refused with 10212 and E3 would not be created.
            EXPECT_TRUE(u.type("adresse", s.name[1] == '2' ? "8" : "9"));
            EXPECT_TRUE(u.press(kCardsApply));
            u.Box().EndDialogue(0);
        });
        Eeqt* eqt = Eqt((std::string("ENV.N1.") + s.name).c_str());
        ASSERT_NE(nullptr, eqt) << s.name;
        FBASE_ADR* zone = GetAdrForm(kTwoCardProtocol, eqt->eqtType, 0);
        ASSERT_NE(nullptr, zone);
        // The arrangement is passed as read from the stored node, so a value lost or changed by
        // the form would show in the filter's answer.
        EXPECT_EQ(s.zone5,
                  zone->IsZoneForFrameKind(kTwoCardProtocol, eqt->eqtType, eqt->niv1_1, 0, 5))
            << s.name;
        EXPECT_EQ(1, zone->IsZoneForFrameKind(kTwoCardProtocol, eqt->eqtType, eqt->niv1_1, 0, 7))
            << s.name;
    }
}

} // namespace
} // namespace equipmentforms
