// The equipment forms of the older protocols: FEQT1 (TSAP), FEQT7 (zone,
// node and gateway) and FEQT9 (hexadecimal channel and name) on B303A, FEQT2
// (routes) on B303B and FEQT5 (recognised groups) on B303E, through their
// dialogs and through their slots; and the edits of a shared dialog that a
// form keeps nowhere, hidden.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/equipment/feqt_legacy.h"
#include "config/model/commdat_codec/commdat_eqt.h"
#include "config/model/definitions/defrecords.h"
#include "tests/case_names.h"
#include "tests/config/equipment/fixture.h"

namespace equipmentforms {
namespace {

using qxuiu::testing::User;
using Lines = std::vector<std::string>;

// The protocol given to Network decides which form opens. The first three protocols open dialog
// 303A, so a test on that dialog can check ClassName to know which form it got.
constexpr uint16_t kTsapProtocol = 11, kGatewayProtocol = 219, kHexProtocol = 220,
                   kRouteProtocol = 26, kGroupsProtocol = 16;
// The card type on which protocol 11 has its own form.
constexpr uint16_t kTsapCard = 6;
// Two more types after the fixture's three: a "FREE" type and the type of
// the computer's own station (code 3).
constexpr int kFree = 14, kPcStation = 15;
// The button rows.
constexpr int kApplyA = 159, kCloseA = 160;
// Button numbers belong to a dialog, not to a form: the forms on 303A share one pair, while 303B
// and 303E each have their own.
constexpr int kApplyB = 152, kCloseB = 153;
constexpr int kApplyE = 129, kCloseE = 130;
// B303A's bound texts of the TSAP's names.
constexpr int kReadName = 124, kWriteName = 140;
// Protocol 16's station word: adr_pc_res 5, der_abonne 16.
constexpr uint16_t kPcAddress = 5;
// The shift binds tighter than the or, so the word is 5 | (15 << 11) = 5 + 30720 = 30725. The
// subscriber count is stored less one from bit 11 up, and the station address sits in the low
// bits. The FEQT5 bounds of 16 and 5 come from here.
constexpr uint16_t kStationWord = kPcAddress | (16 - 1) << 11;

// Fixture for every form in these tests. It works in two ways: OpenOn runs a scripted user through
// the real dialog, while Modify hands over the form itself so that a test can fill its record and
// call Validate or StoreToNode directly.
class LegacyForm : public EqtFormTest {
protected:
    // The base must run first: it sets up the context, the directory and the definitions file that
    // are replaced below. A failed assertion here makes GoogleTest skip the test body.
    void SetUp() override {
        EqtFormTest::SetUp();
        // Each text is set to M and its own number, so an expected refusal can be written as that
        // number and does not depend on any wording.
        for (int n : {10190, 10192, 10200, 10202, 10204, 10206, 10208, 10210, 10266, 10268,
                      10320, 10370, 10372, 10386, 10388, 90700, 91700})
            qxuiu::testing::SetMessage(n, "M" + std::to_string(n));
        // The handle on the old definitions is given up before the file is truncated and
        // rewritten, so that the context does not go on reading from the former contents.
        aifclose(context->defFile);
        // The two added types are appended to the fixture's own definitions. Their section numbers
        // must agree with kFree and kPcStation, and their defCode values are what the forms branch
        // on.
        defbuilder::Result r = defbuilder::Build(Definitions() + R"(
[eqttype 14]
defName = FREE_JBUS
defCode = 1
[eqttype 15]
defName = PcStation
defCode = 3
)");
        ASSERT_TRUE(r.ok) << r.error;
        std::ofstream out(dir.File("CONFLYN.DAT"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
        // The explicit close flushes the stream. Without it the buffered bytes could still be in
        // memory when the file is opened again below, because the stream lives until SetUp
        // returns.
        out.close();
        context->defFile = aifopen(context->paths[kPathDefinitions], "rb");
        ASSERT_NE(nullptr, context->defFile);
    }
    // A network of `protocol` offering the five types, its board of `card`.
    Eres* Network(uint16_t protocol, uint16_t card = 1) {
        // The card type is kept in two places, the record and cardCode. Both are set so that the
        // choice of form and the EQT line functions, which are given cardCode, see the same card.
        env->cardRecord.SetWord(kDefCodeOffset, card);
        env->cardCode = card;
        Eres* net = AddNetwork("N1", "Blank");
        net->protocol = protocol;
        // The count takes in the fixture's three types and the two appended by SetUp. Raise it
        // when another type is added there.
        net->protRecord.SetWord(defoffsets::kEqtTypeRecordCount, 5);
        // Set whatever the protocol is, though the FEQT5 tests are the ones whose expected values
        // come from it.
        net->specifiq = kStationWord;
        return net;
    }
    // The handler is registered before the form opens, because the dialog runs inside
    // OpenLevelForm and has ended by the time that returns. A handler therefore has to end the
    // dialog itself, with the close button or with EndDialogue. The value returned is the result
    // of the run.
    int OpenOn(const char* shortName, int mode, qxuiu::testing::Handler handler) {
        qxuiu::testing::expect(shortName, std::move(handler));
        return OpenLevelForm(2, &parent, mode, LevelFormKey(2));
    }
    // Gives null both when the path leads nowhere and when the node there is not an equipment, so
    // callers assert on it before they use it.
    Eeqt* Eqt(const char* path) { return dynamic_cast<Eeqt*>(Tree().Get(path)); }
    // The form made current on `eqt` in modify mode, not interactive.
    FBASE_EQT& Modify(Eeqt* eqt) {
        // The current equipment is set before the form is loaded, since InitRecord fills the
        // record from it. A test changes the record after this call; a change made earlier would
        // be overwritten.
        context->cfgcom->curEqt = eqt;
        FBASE_EQT& form = *Form();
        form.editMode = 1;
        form.InitRecord();
        context->interactive = 0;
        return form;
    }
    // Validate, not interactive: it passes exactly when no message is expected.
    void ExpectRefusals(FBASE_EQT& form, const Lines& errors) {
        // An empty list stands for acceptance: Validate must give 1 and leave no message. With a
        // message listed it must give 0, and the messages must match in number and order.
        EXPECT_EQ(errors.empty() ? 1 : 0, form.Validate(0));
        EXPECT_EQ(errors, Errors());
    }
    // The equipment's EQT line, written and read back into `back`.
    void Reload(const Eres& net, const Eeqt& eqt, Eeqt& back) {
        // The assertion in this helper ends the helper alone: if the line cannot be formatted, the
        // caller goes on with `back` as it was and fails on its own comparisons. Pass a fresh
        // element, so that a value left from before cannot pass for one that was read.
        char line[4096];
        ASSERT_TRUE(FormatEqtLine(0, env->cardCode, net, eqt, line, sizeof line));
        // Adds the saved line to any failure reported until this helper returns; the comparisons
        // the caller makes afterwards do not carry it.
        SCOPED_TRACE(line);
        ReadEqtLevelFlag(line, back);
        ReadEqtColumns(line, back);
        ParseEqtLine(line, env->cardCode, net, back);
    }
    // The TSAP goes in through StoreTsap, so that the tests do not repeat the packing of
    // characters into words.
    Eeqt* Tsap(const char* name, uint16_t address, const char* tsap) {
        Eeqt* eqt = AddEqt(name, address);
        StoreTsap(tsap, *eqt);
        return eqt;
    }
};

// --- every form end to end ---

struct EndToEndCase {
    // One row for each form. The name becomes the last part of the test's name, so it must be
    // unique in the suite and hold only letters, digits and underscores.
    const char* name;
    uint16_t protocol;
    uint16_t card;
    const char* shortName;
    int apply, close;
    // What the user types into a new equipment of type Automate, then into
    // it again in modify mode.
    std::function<void(User&)> create, modify;
    // The element after both.
    std::function<void(const Eeqt&)> check;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const EndToEndCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "protocol", c.protocol, "card", c.card, "shortName",
                        c.shortName, "apply", c.apply, "close", c.close, "create", c.create,
                        "modify", c.modify, "check", c.check);
}

class LegacyEndToEnd : public LegacyForm, public ::testing::WithParamInterface<EndToEndCase> {};

// Runs the same path for each form: create E1 through the dialog, find it in the tree, open it
// again in modify mode and look at the stored words. Creating must send one manager line, and
// modifying none. The name and the type are typed here, so that a row holds what is particular to
// its form.
TEST_P(LegacyEndToEnd, CreatesWithOneLineThenModifiesWithNone) {
    const EndToEndCase& c = GetParam();
    Network(c.protocol, c.card);
    // A new equipment has no current element; the modify pass below sets it to the one just
    // created.
    context->cfgcom->curEqt = nullptr;
    OpenOn(c.shortName, 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        c.create(u);
        EXPECT_TRUE(u.press(c.apply));
        EXPECT_TRUE(u.press(c.close));
    });
    EXPECT_EQ(1u, ManagerLines().size());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 cree\""}), Boxes());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    context->cfgcom->curEqt = e1;
    // Forgets what the creation left in the journal, so that the expectations below see the
    // modification alone.
    journal::testing::Clear();
    OpenOn(c.shortName, 1, [&](User& u) {
        c.modify(u);
        EXPECT_TRUE(u.press(c.apply));
        EXPECT_TRUE(u.press(c.close));
    });
    EXPECT_EQ(Lines{}, ManagerLines());
    EXPECT_EQ((Lines{"ok \"M7066\" \"Equipement E1 modifie\""}), Boxes());
    c.check(*e1);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, LegacyEndToEnd,
    ::testing::Values(
        EndToEndCase{"Feqt1", kTsapProtocol, kTsapCard, "303A", kApplyA, kCloseA,
                     [](User& u) {
                         EXPECT_TRUE(u.type("adresse", "7"));
                         EXPECT_TRUE(u.type("tsap", "AB"));
                     },
                     [](User& u) {
                         // The dialog is a new one, so this text has been rebuilt from the stored
                         // words and is not what the first dialog still held.
                         EXPECT_EQ("AB", u.text("tsap"));
                         EXPECT_EQ("AB-R", u.text(kReadName));
                         EXPECT_TRUE(u.type("tsap", "ABCDEF"));
                     },
                     [](const Eeqt& e) {
                         EXPECT_EQ(7, e.adresse);
                         // Two characters go to a word, the first in the low byte: 'A' is 0x41 and
                         // 'B' is 0x42, so the word is 0x4241. The six characters typed in modify
                         // mode take up niv2_1 to niv2_3 completely.
                         EXPECT_EQ('A' | 'B' << 8, e.niv2_1);
                         EXPECT_EQ('E' | 'F' << 8, e.niv2_3);
                     }},
        EndToEndCase{"Feqt7", kGatewayProtocol, 1, "303A", kApplyA, kCloseA,
                     [](User& u) {
                         EXPECT_TRUE(u.type("zone", "3"));
                         EXPECT_TRUE(u.type("noeud", "1023"));
                     },
                     [](User& u) {
                         EXPECT_EQ("1023", u.text("noeud"));
                         EXPECT_TRUE(u.type("zone", "4"));
                     },
                     [](const Eeqt& e) {
                         EXPECT_EQ(4, e.niv2_3);
                         EXPECT_EQ(1023, e.niv2_4);
                         // Automate keeps no gateway, so the word that would hold the gateway's
                         // address stays 0.
                         EXPECT_EQ(0, e.adresse);
                     }},
        EndToEndCase{"Feqt9", kHexProtocol, 1, "303A", kApplyA, kCloseA,
                     [](User& u) {
                         EXPECT_TRUE(u.type("voie_dau", "7F"));
                         EXPECT_TRUE(u.type("nom_equipt", "BEEF"));
                     },
                     [](User& u) {
                         // Typed as 7F and shown as 7f: what is stored is the number, and the form
                         // writes it back in lower case.
                         EXPECT_EQ("7f", u.text("voie_dau"));
                         EXPECT_EQ("beef", u.text("nom_equipt"));
                         EXPECT_TRUE(u.type("voie_dau", "1"));
                     },
                     [](const Eeqt& e) {
                         EXPECT_EQ(1, e.adresse);
                         // The modify pass typed a channel and left the name alone, so this also
                         // shows that an apply stores the untouched word as it was.
                         EXPECT_EQ(0xBEEF, e.niv1_1);
                     }},
        EndToEndCase{"Feqt2", kRouteProtocol, 1, "303B", kApplyB, kCloseB,
                     [](User& u) {
                         EXPECT_TRUE(u.type("routage1", "64"));
                         EXPECT_TRUE(u.type("routage2", "3"));
                         EXPECT_TRUE(u.tick("multiplex"));
                     },
                     [](User& u) {
                         EXPECT_EQ("64", u.text("routage1"));
                         EXPECT_TRUE(u.checked("multiplex"));
                         EXPECT_TRUE(u.type("nocarte", "1"));
                     },
                     [](const Eeqt& e) {
                         EXPECT_EQ(64, e.adresse);
                         // The first route is the low byte and the second the high byte: 64 + 3 *
                         // 256 = 832. The first route is also stored whole in adresse.
                         EXPECT_EQ(64 | 3 << 8, e.niv1_1);
                         // Ticking multiplex is stored as 0 in this word, and a form without it
                         // stores 1.
                         EXPECT_EQ(0, e.niv2_1);
                         EXPECT_EQ(1, e.niv2_2);
                     }},
        EndToEndCase{"Feqt5", kGroupsProtocol, 1, "303E", kApplyE, kCloseE,
                     [](User& u) { EXPECT_TRUE(u.type("adresse", "9")); },
                     [](User& u) {
                         EXPECT_EQ("9", u.text("adresse"));
                         EXPECT_TRUE(u.type("adresse", "10"));
                     },
                     [](const Eeqt& e) {
                         EXPECT_EQ(10, e.adresse);
                         // The form stores no time-out, whereas other forms have theirs checked by
                         // the base; the last row of Feqt5Checks covers that side.
                         EXPECT_EQ(0, e.timeoutTicks);
                     }}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return info.param.name; });

// --- FEQT1 ---

struct TsapCase {
    // Serves two suites: the texts that must survive a save, and those that must be refused.
    const char* name;
    const char* tsap;
};

void PrintTo(const TsapCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "tsap", c.tsap);
}

class Feqt1Tsap : public LegacyForm, public ::testing::WithParamInterface<TsapCase> {};

// The form's packing is the file's: what the form stores, the EQT line
// writes and reads back, and the form loads again.
TEST_P(Feqt1Tsap, RoundTripsThroughTheElementAndASavedLine) {
    // Follows a TSAP round the whole loop: from the record to the element's words, to the EQT
    // line, back to words and into the record again. A difference in packing between the form and
    // the file's codec would show at one of these steps.
    const char* tsap = GetParam().tsap;
    Eres* net = Network(kTsapProtocol, kTsapCard);
    Eeqt* eqt = AddEqt("E1", 7);
    FBASE_EQT& form = Modify(eqt);
    EXPECT_STREQ("FEQT1", form.ClassName());
    SetField(form.record.tsap, tsap);
    form.StoreToNode();
    // Checks the order of bytes by itself. If the form and the codec both swapped the two bytes,
    // the round trip would still succeed.
    EXPECT_EQ(static_cast<uint16_t>(tsap[0]), eqt->niv2_1 & 0xFF);
    EXPECT_EQ(tsap, EqtSpecificField(*net, *eqt));
    Eeqt back;
    Reload(*net, *eqt, back);
    EXPECT_EQ(eqt->niv2_1, back.niv2_1);
    EXPECT_EQ(eqt->niv2_2, back.niv2_2);
    EXPECT_EQ(eqt->niv2_3, back.niv2_3);
    // InitRecord reads the current equipment, not `back`, so the words read from the line are
    // copied into it before the form loads again.
    eqt->niv2_1 = back.niv2_1;
    eqt->niv2_2 = back.niv2_2;
    eqt->niv2_3 = back.niv2_3;
    form.InitRecord();
    EXPECT_STREQ(tsap, form.record.tsap);
    // The two names are not stored: they are built from the TSAP on loading, with -R in ft3_A and
    // -W in ft4_A.
    EXPECT_EQ(std::string(tsap) + "-R", form.record.ft3_A);
    EXPECT_EQ(std::string(tsap) + "-W", form.record.ft4_A);
}

// An odd length ends in half a word, and six characters leave no room for a terminator in the
// three words. The blank must not be taken for the end of the text.
INSTANTIATE_TEST_SUITE_P(Equipment, Feqt1Tsap,
                         ::testing::Values(TsapCase{"OneCharacter", "A"},
                                           TsapCase{"Odd", "TS1"},
                                           TsapCase{"SixWithoutTerminator", "ABCDEF"},
                                           TsapCase{"WithABlank", "A B"}),
                         [](const ::testing::TestParamInfo<TsapCase>& info) {
                             return info.param.name;
                         });

struct Feqt1CheckCase {
    const char* name;
    // Wider than the element's 16-bit word on purpose, so that a case can hold a value which the
    // word would cut.
    int32_t address;
    const char* tsap;
    int32_t isVirtual;
    Lines errors;
    // The record after the check.
    int32_t addressAfter;
    // A refusal does not always put the record back, so the text expected afterwards is given in
    // each row.
    const char* tsapAfter;
};

void PrintTo(const Feqt1CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "address", c.address, "tsap", c.tsap, "isVirtual",
                        c.isVirtual, "errors", c.errors, "addressAfter", c.addressAfter,
                        "tsapAfter", c.tsapAfter);
}

class Feqt1Checks : public LegacyForm, public ::testing::WithParamInterface<Feqt1CheckCase> {};

// E1 (5, "AAA") is edited; E2 (5, "BBB") comes after it, a virtual E3
// (6, "CCC") after that.
TEST_P(Feqt1Checks, RefuseAndPutBackOnModify) {
    const Feqt1CheckCase& c = GetParam();
    Network(kTsapProtocol, kTsapCard);
    // The edited equipment comes first in the network. The search for a duplicate has to step over
    // it and go on, because the one it must find lies behind it.
    Eeqt* e1 = Tsap("E1", 5, "AAA");
    Tsap("E2", 5, "BBB");
    Tsap("E3", 6, "CCC")->eqt_virtuel = 1;
    FBASE_EQT& form = Modify(e1);
    form.record.adresse = c.address;
    SetField(form.record.tsap, c.tsap);
    form.record.eqt_virtuel = c.isVirtual;
    ExpectRefusals(form, c.errors);
    EXPECT_EQ(c.addressAfter, form.record.adresse);
    EXPECT_STREQ(c.tsapAfter, form.record.tsap);
}

// 65536 + 6 would become 6 if it were cut to a word, a free address, so the range must be checked
// on the full value, for a virtual equipment too. A refusal for range or duplicate puts stored
// values back; a refusal for a character leaves the text as typed, so that the user can correct
// it.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt1Checks,
    ::testing::Values(
        Feqt1CheckCase{"ItsOwnKey", 5, "AAA", 0, {}, 5, "AAA"},
        Feqt1CheckCase{"SameAddressOtherTsap", 5, "DDD", 0, {}, 5, "DDD"},
        Feqt1CheckCase{"DuplicateAfterTheEdited", 5, "BBB", 0, {"M10194"}, 5, "AAA"},
        Feqt1CheckCase{"VirtualOnesArePassedOver", 6, "CCC", 0, {}, 6, "CCC"},
        Feqt1CheckCase{"OutOfRange", 255, "AAA", 0, {"M10190"}, 5, "AAA"},
        Feqt1CheckCase{"AboveAWord", 65536 + 6, "AAA", 0, {"M10190"}, 5, "AAA"},
        Feqt1CheckCase{"AboveAWordWhenVirtual", 70000, "AAA", 1, {"M10190"}, 5, "AAA"},
        Feqt1CheckCase{"EmptyTsap", 6, "", 0, {"M10192"}, 6, "AAA"},
        Feqt1CheckCase{"VirtualSkipsTheChecks", 255, "", 1, {}, 255, ""},
        Feqt1CheckCase{"CommaInTsap", 6, "A,B", 0, {"M91700"}, 6, "A,B"},
        Feqt1CheckCase{"QuoteInTsapWhenVirtual", 6, "\"AB", 1, {"M91700"}, 6, "\"AB"},
        // The scripted user types no control character: these are set in the record.
        Feqt1CheckCase{"CarriageReturnInTsap", 6, "A\rB", 0, {"M91700"}, 6, "A\rB"},
        Feqt1CheckCase{"LineFeedInTsap", 6, "A\nB", 0, {"M91700"}, 6, "A\nB"},
        Feqt1CheckCase{"TabInTsap", 6, "A\tB", 0, {"M91700"}, 6, "A\tB"}),
    [](const ::testing::TestParamInfo<Feqt1CheckCase>& info) { return info.param.name; });

// A new equipment's duplicate empties both edits; the names follow the TSAP
// at each keystroke.
TEST_F(LegacyForm, Feqt1NamesFollowTheTsapAndANewDuplicateIsEmptied) {
    // Here the duplicate meets a new equipment. There are no stored values to go back to, so the
    // edits end up empty, where Feqt1Checks expects 5 and AAA again.
    Network(kTsapProtocol, kTsapCard);
    Tsap("E2", 5, "BBB");
    context->cfgcom->curEqt = nullptr;
    OpenOn("303A", 0, [&](User& u) {
        // The dialog also carries the edits of FEQT7 and FEQT9, which this form has to hide.
        EXPECT_FALSE(u.visible("zone"));
        EXPECT_FALSE(u.visible("voie_dau"));
        EXPECT_FALSE(u.visible("passerelle"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "5"));
        EXPECT_TRUE(u.type("tsap", "B"));
        EXPECT_EQ("B-R", u.text(kReadName));
        // Typing replaces the whole text of an edit: after B and then BBB the name below is BBB-W,
        // not BBBB-W.
        EXPECT_TRUE(u.type("tsap", "BBB"));
        EXPECT_EQ("BBB-W", u.text(kWriteName));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_EQ("", u.text("adresse"));
        EXPECT_EQ("", u.text("tsap"));
        EXPECT_EQ("", u.text(kReadName));
        EXPECT_TRUE(u.focused("tsap"));
        // Ends the dialog without the close button, which can ask a question about input that has
        // not been applied.
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(Lines{"M10194"}, Errors());
    EXPECT_EQ(nullptr, Eqt("ENV.N1.E1"));
}

// --- a TSAP or a comment bound for the EQT line ---

class Feqt1RefusedTsap : public LegacyForm, public ::testing::WithParamInterface<TsapCase> {};

// Goes through the dialog, unlike Feqt1Checks, so it also shows where the focus lands and that a
// refused apply leaves the element untouched.
TEST_P(Feqt1RefusedTsap, IsRefusedAndNothingIsStored) {
    Network(kTsapProtocol, kTsapCard);
    Eeqt* e1 = Tsap("E1", 5, "AAA");
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_TRUE(u.type("tsap", GetParam().tsap));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.focused("tsap"));
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(Lines{"M91700"}, Errors());
    // Six characters and a terminator. The element has no room for the terminator when the TSAP is
    // full, so LoadTsap needs a buffer one longer.
    char tsap[7];
    LoadTsap(*e1, tsap);
    EXPECT_STREQ("AAA", tsap);
}

// The quote is tried both at the start and inside. Control characters are left to Feqt1Checks,
// which writes them straight into the record.
INSTANTIATE_TEST_SUITE_P(Equipment, Feqt1RefusedTsap,
                         ::testing::Values(TsapCase{"Comma", "A,B"}, TsapCase{"Quote", "\"AB"},
                                           TsapCase{"QuoteInside", "AB\"C"}),
                         [](const ::testing::TestParamInfo<TsapCase>& info) {
                             return info.param.name;
                         });

// A comment is treated differently from a TSAP: the same characters are accepted in it. After a
// save the double quotes have become single ones, while the comma, which must not end the field,
// is kept.
TEST_F(LegacyForm, Feqt1ACommentWithAQuoteSurvivesASaveAndReload) {
    Eres* net = Network(kTsapProtocol, kTsapCard);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303A", 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_TRUE(u.type("adresse", "7"));
        EXPECT_TRUE(u.type("tsap", "T-1"));
        EXPECT_TRUE(u.type("Eqt_Comment", "dit \"haut\", puis bas"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* eqt = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, eqt);
    Eeqt back;
    Reload(*net, *eqt, back);
    EXPECT_STREQ("dit 'haut', puis bas", back.comment);
    EXPECT_EQ(7, back.adresse);
    EXPECT_EQ("T-1", EqtSpecificField(*net, back));
}

// --- FEQT7 ---

struct GatewayCase {
    const char* name;
    int typeRecord;
    bool offered;
};

void PrintTo(const GatewayCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "offered", c.offered);
}

class Feqt7Gateway : public LegacyForm, public ::testing::WithParamInterface<GatewayCase> {};

// The element had a gateway; only a "FREE" type keeps one.
TEST_P(Feqt7Gateway, IsOfferedOnFreeTypesOnly) {
    const GatewayCase& c = GetParam();
    Network(kGatewayProtocol);
    // The number given as the address is the gateway's address here: FEQT7 shows adresse in the
    // edit adr_jbus, and paraspe says whether there is a gateway.
    Eeqt* e1 = AddEqt("E1", 40, kFree);
    e1->paraspe = 1;
    // Set to a value that can be recognised, to show that the apply leaves it alone whether the
    // gateway is kept or dropped.
    e1->deltaTS = 120;
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_STREQ("FEQT7", Form()->ClassName());
        EXPECT_FALSE(u.visible("adresse"));
        EXPECT_FALSE(u.visible("tsap"));
        EXPECT_EQ("40", u.text("adr_jbus"));
        // Picks the type in both cases. For the free type this repeats the current choice, which
        // must not lose the gateway.
        EXPECT_TRUE(u.pick("idnomeqt", c.typeRecord == kFree ? "FREE_JBUS" : "Automate"));
        EXPECT_EQ(c.offered, u.visible("passerelle"));
        EXPECT_EQ(c.offered, u.visible("adr_jbus"));
        if (c.offered) {
            // The address edit follows the box: hidden when it is cleared and back when it is
            // ticked, before a new address is typed.
            EXPECT_TRUE(u.untick("passerelle"));
            EXPECT_FALSE(u.visible("adr_jbus"));
            EXPECT_TRUE(u.tick("passerelle"));
            EXPECT_TRUE(u.type("adr_jbus", "255"));
        }
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(c.offered ? 1 : 0, e1->paraspe);
    // Moving to a type without a gateway clears the old address 40 as well as the flag, so no
    // hidden value stays behind.
    EXPECT_EQ(c.offered ? 255 : 0, e1->adresse);
    EXPECT_EQ(120, e1->deltaTS);
}

INSTANTIATE_TEST_SUITE_P(Equipment, Feqt7Gateway,
                         ::testing::Values(GatewayCase{"FreeType", kFree, true},
                                           GatewayCase{"OtherType", kAutomate, false}),
                         [](const ::testing::TestParamInfo<GatewayCase>& info) {
                             return info.param.name;
                         });

struct Feqt7CheckCase {
    const char* name;
    // Held in 32 bits, as in the record, so that a zone of 65537 reaches the check uncut.
    int32_t zone, node, gateway, jbus;
    Lines errors;
    int32_t zoneAfter, nodeAfter;
};

void PrintTo(const Feqt7CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "zone", c.zone, "node", c.node, "gateway", c.gateway,
                        "jbus", c.jbus, "errors", c.errors, "zoneAfter", c.zoneAfter,
                        "nodeAfter", c.nodeAfter);
}

class Feqt7Checks : public LegacyForm, public ::testing::WithParamInterface<Feqt7CheckCase> {};

// E1 (zone 1, node 2, no gateway) is edited; E2 (1, 3, gateway 9) follows,
// then a virtual E3 (1, 4).
TEST_P(Feqt7Checks, RefuseAndPutBackOnModify) {
    const Feqt7CheckCase& c = GetParam();
    Network(kGatewayProtocol);
    // Makes an equipment in zone 1. A gateway address of 0 means no gateway, so the flag follows
    // from the address and the two cannot disagree.
    auto add = [&](const char* name, uint16_t node, uint16_t jbus) {
        Eeqt* eqt = AddEqt(name, jbus, kFree);
        eqt->niv2_3 = 1;
        eqt->niv2_4 = node;
        eqt->paraspe = jbus != 0 ? 1 : 0;
        return eqt;
    };
    Eeqt* e1 = add("E1", 2, 0);
    add("E2", 3, 9);
    add("E3", 4, 0)->eqt_virtuel = 1;
    FBASE_EQT& form = Modify(e1);
    form.record.zone = c.zone;
    form.record.noeud = c.node;
    form.record.passerelle = c.gateway;
    form.record.adr_jbus = c.jbus;
    ExpectRefusals(form, c.errors);
    EXPECT_EQ(c.zoneAfter, form.record.zone);
    EXPECT_EQ(c.nodeAfter, form.record.noeud);
}

// The key is zone, node and gateway together: E2 holds (1, 3, 9), so (1, 3, 9) is refused and (1,
// 3, 8) passes. An address of 300 passes while the gateway is off, since it is then not looked at.
// A zone of 65537 cut to a word would be 1, E1's own zone, and would slip through.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt7Checks,
    ::testing::Values(Feqt7CheckCase{"ItsOwnKey", 1, 2, 0, 0, {}, 1, 2},
                      Feqt7CheckCase{"LargestZoneAndNode", 1023, 1023, 1, 255, {}, 1023, 1023},
                      Feqt7CheckCase{"Zone1024", 1024, 2, 0, 0, {"M10134"}, 1, 2},
                      Feqt7CheckCase{"Node1024", 1, 1024, 0, 0, {"M10134"}, 1, 2},
                      Feqt7CheckCase{"GatewayAddress256", 1, 2, 1, 256, {"M10134"}, 1, 2},
                      Feqt7CheckCase{"NoGatewayNoAddressCheck", 1, 5, 0, 300, {}, 1, 5},
                      Feqt7CheckCase{"DuplicateAfterTheEdited", 1, 3, 1, 9, {"M10194"}, 1, 2},
                      Feqt7CheckCase{"SameNodeOtherGateway", 1, 3, 1, 8, {}, 1, 3},
                      Feqt7CheckCase{"VirtualOnesArePassedOver", 1, 4, 0, 0, {}, 1, 4},
                      Feqt7CheckCase{"ZoneAboveAWord", 65536 + 1, 2, 0, 0, {"M10134"}, 1, 2}),
    [](const ::testing::TestParamInfo<Feqt7CheckCase>& info) { return info.param.name; });

// --- the edits no column keeps ---

// A dialog shared by several forms offers edits that some of its forms keep
// nowhere: B303A's ibsadd, InAR and OutAR on FEQT1 and FEQT7 (FEQT9 hid
// them already), B303H's gateway on FEQT17. Each form hides them, new or
// modified, rather than show an edit whose value the apply drops.
struct UnkeptCase {
    const char* name;
    const char* form;
    uint16_t protocol;
    uint16_t card;
    const char* shortName;
    int close;
    // Names of edits in the dialog. Each is first looked up in the dump, so a misspelt name fails.
    std::vector<const char*> hidden;
};

void PrintTo(const UnkeptCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "form", c.form, "protocol", c.protocol, "card", c.card,
                        "shortName", c.shortName, "close", c.close);
}

class UnkeptFields : public LegacyForm, public ::testing::WithParamInterface<UnkeptCase> {};

TEST_P(UnkeptFields, AreHiddenInANewAndInAModifiedEquipment) {
    const UnkeptCase& c = GetParam();
    Network(c.protocol, c.card);
    Eeqt* e1 = AddEqt("E1", 1);
    // Both modes matter, because a form could hide an edit when it loads an element and leave it
    // shown for a new one, or the other way round.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        context->cfgcom->curEqt = mode == 1 ? e1 : nullptr;
        // The expectations sit inside the handler. If the dialog did not open they would be
        // skipped in silence, and this flag turns that into a failure.
        bool shown = false;
        OpenOn(c.shortName, mode, [&](User& u) {
            shown = true;
            EXPECT_STREQ(c.form, Form()->ClassName());
            for (const char* field : c.hidden) {
                // Being absent is not being hidden: the edit must be part of the dialog before its
                // invisibility proves anything.
                EXPECT_TRUE(u.dump().find('"' + std::string(field) + '"') != std::string::npos)
                    << field;
                EXPECT_FALSE(u.visible(field)) << field;
            }
            EXPECT_TRUE(u.press(c.close));
        });
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(Lines{}, Errors());
}

constexpr int kCloseH = 147;
INSTANTIATE_TEST_SUITE_P(
    Equipment, UnkeptFields,
    ::testing::Values(UnkeptCase{"Feqt1", "FEQT1", kTsapProtocol, kTsapCard, "303A", kCloseA,
                                 {"ibsadd", "InAR", "OutAR"}},
                      UnkeptCase{"Feqt7", "FEQT7", kGatewayProtocol, 1, "303A", kCloseA,
                                 {"ibsadd", "InAR", "OutAR"}},
                      UnkeptCase{"Feqt17", "FEQT17", 262, 1, "303H", kCloseH,
                                 {"bridge", "adrbridge", "netbridge"}}),
    [](const ::testing::TestParamInfo<UnkeptCase>& info) { return info.param.name; });

// --- FEQT9 ---

TEST_F(LegacyForm, Feqt9LoadsLowerCaseHexadecimalAndStoresNoSecondDelay) {
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", 0x1A);
    // The leading zero is there to be dropped: the edit shows bef, not 0bef.
    e1->niv1_1 = 0x0BEF;
    // The form hides the edits of this delay and must not write it. A value of 33 that survives
    // the apply proves that it was left alone.
    e1->todrTicks = 33;
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_STREQ("FEQT9", Form()->ClassName());
        EXPECT_EQ("1a", u.text("voie_dau"));
        EXPECT_EQ("bef", u.text("nom_equipt"));
        for (const char* hidden : {"todrmin", "todrsec", "todrms", "adresse", "tsap", "zone",
                                   "ibsadd", "InAR", "OutAR"})
            EXPECT_FALSE(u.visible(hidden)) << hidden;
        EXPECT_TRUE(u.type("nom_equipt", "C0"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(0xC0, e1->niv1_1);
    EXPECT_EQ(0x1A, e1->adresse);
    EXPECT_EQ(33, e1->todrTicks);
}

// A stored channel wider than the two-character edit is shown whole and
// stored unchanged through an apply that leaves it alone; a typed channel is
// checked against the edit's range.
TEST_F(LegacyForm, Feqt9KeepsAStoredChannelAbove0xFFUntilTheUserTypesOne) {
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", 0x1FF);
    e1->niv1_1 = 0x0BEF;
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_EQ("1ff", u.text("voie_dau"));
        // Changing the comment gives the apply something to store, so the channel goes through a
        // real store without having been touched.
        EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_STREQ("revu", e1->comment);
    EXPECT_EQ(0x1FF, e1->adresse);
    OpenOn("303A", 1, [&](User& u) {
        // The edit is hexadecimal: 80 is 128, one above the highest channel a user may type, 7f or
        // 127. The refusal leaves the dialog open, so the next channel is typed into the same run.
        EXPECT_TRUE(u.type("voie_dau", "80"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.focused("voie_dau"));
        EXPECT_TRUE(u.type("voie_dau", "7f"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{"M10386"}, Errors());
    EXPECT_EQ(0x7F, e1->adresse);
}

// What an apply keeps of a stored channel: the whole of it while the edit
// shows what it showed; a typed channel, the cut of a wide one included, is
// the typed one.
struct Feqt9KeptCase {
    // The comment is changed in every row, so each one stores something even where the channel is
    // left alone. Feqt9TypedAlone covers a channel that is the only change.
    const char* name;
    uint16_t stored;
    const char* typed; // null: the edit left alone
    uint16_t kept;
};

void PrintTo(const Feqt9KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class Feqt9KeptChannel : public LegacyForm, public ::testing::WithParamInterface<Feqt9KeptCase> {};

TEST_P(Feqt9KeptChannel, ComparesWithWhatTheEditShowed) {
    const Feqt9KeptCase& c = GetParam();
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", c.stored);
    e1->niv1_1 = 0x0BEF;
    OpenOn("303A", 1, [&](User& u) {
        if (c.typed != nullptr) {
            EXPECT_TRUE(u.type("voie_dau", c.typed));
        }
        EXPECT_TRUE(u.type("Eqt_Comment", "revu"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{}, Errors());
    EXPECT_EQ(c.kept, e1->adresse);
}

// The edit shows 1ff, but the record keeps two characters, 1f. Left alone, the channel must stay
// 0x1FF; typed as 1f, it must become 0x1F, although the record reads the same in both cases. The
// text that was shown has to decide.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt9KeptChannel,
    ::testing::Values(Feqt9KeptCase{"WideLeftAlone", 0x1FF, nullptr, 0x1FF},
                      Feqt9KeptCase{"WideTypedAsItsCut", 0x1FF, "1f", 0x1F},
                      Feqt9KeptCase{"OtherWideTypedAsItsCut", 0x2AB, "2a", 0x2A},
                      Feqt9KeptCase{"WideReplaced", 0x1FF, "7f", 0x7F},
                      Feqt9KeptCase{"NarrowLeftAlone", 0x1A, nullptr, 0x1A},
                      Feqt9KeptCase{"NarrowRetyped", 0x1A, "1a", 0x1A}),
    [](const ::testing::TestParamInfo<Feqt9KeptCase>& info) { return info.param.name; });

// A channel typed with nothing else changed: the edit showed the whole
// stored channel, so a typed text that differs from it is a change even when
// the record's two characters read the same, and the apply stores it.
struct Feqt9TypedAloneCase {
    const char* name;
    uint16_t stored;
    const char* typed;
    uint16_t kept;
};

void PrintTo(const Feqt9TypedAloneCase& c, std::ostream* os) {
    *os << c.name;
}

class Feqt9TypedAlone : public LegacyForm,
                        public ::testing::WithParamInterface<Feqt9TypedAloneCase> {};

TEST_P(Feqt9TypedAlone, IsAChangeThatTheApplyStores) {
    // No other edit is touched, so the form must see the change from the channel alone. Were it to
    // compare the two-character record, 1f typed over 1ff would look like no change and the apply
    // would store nothing.
    const Feqt9TypedAloneCase& c = GetParam();
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", c.stored);
    e1->niv1_1 = 0x0BEF;
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_TRUE(u.type("voie_dau", c.typed));
        EXPECT_TRUE(u.press(kApplyA));
        // The confirming box appears only if something was stored. Typing 1a over 0x1A changes
        // nothing, so no box is expected in that row.
        const Lines confirmed =
            c.kept != c.stored ? Lines{"ok \"M7066\" \"Equipement E1 modifie\""} : Lines{};
        EXPECT_EQ(confirmed, Boxes());
        // Nothing is left to lose: the close asks nothing.
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(c.kept, e1->adresse);
}

INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt9TypedAlone,
    ::testing::Values(Feqt9TypedAloneCase{"WideTypedAsItsCut", 0x1FF, "1f", 0x1F},
                      Feqt9TypedAloneCase{"OtherWideTypedAsItsCut", 0x2AB, "2a", 0x2A},
                      Feqt9TypedAloneCase{"WideTypedAsItsFirstDigit", 0x1FF, "1", 0x1},
                      Feqt9TypedAloneCase{"WideReplaced", 0x1FF, "7f", 0x7F},
                      Feqt9TypedAloneCase{"NarrowRetyped", 0x1A, "1a", 0x1A}),
    [](const ::testing::TestParamInfo<Feqt9TypedAloneCase>& info) { return info.param.name; });

// Closing over such a typed channel asks before losing it.
TEST_F(LegacyForm, Feqt9AsksBeforeClosingOverAChannelTypedAsTheCutOfAWideOne) {
    // The same comparison seen from the close button: 1f typed over 1ff counts as unsaved input,
    // so the form has to ask.
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", 0x1FF);
    e1->niv1_1 = 0x0BEF;
    OpenOn("303A", 1, [&](User& u) {
        EXPECT_TRUE(u.type("voie_dau", "1f"));
        // The answer is queued before the press, because the question is put while the button is
        // being handled. With no the dialog stays open; with yes, further down, it closes and
        // 0x1FF is kept.
        qxuiu::testing::QueueAnswers({false});
        EXPECT_TRUE(u.press(kCloseA));
        EXPECT_EQ(Lines{"okno \"M7124\" \"M7146//M7126\" no"}, Boxes());
        EXPECT_TRUE(u.Box().Running());
        qxuiu::testing::QueueAnswers({true});
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(0x1FF, e1->adresse);
}

TEST_F(LegacyForm, Feqt9TypeCode2PresetsTheChannelAndTheNameAndLeavesThemOnlyForA0) {
    // Capteur is the type of code 2. Picking it fixes the channel at 80 and the name at 0 in
    // disabled edits; leaving it gives the edits back with a channel of 0, which the user must
    // replace.
    Network(kHexProtocol);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303A", 0, [&](User& u) {
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_EQ("80", u.text("voie_dau"));
        EXPECT_EQ("0", u.text("nom_equipt"));
        EXPECT_FALSE(u.enabled("voie_dau"));
        EXPECT_FALSE(u.enabled("nom_equipt"));
        EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
        EXPECT_EQ("0", u.text("voie_dau"));
        EXPECT_TRUE(u.enabled("voie_dau"));
        // Channel 0 is outside the range for this type, so the apply is refused with the focus on
        // the channel. Picking Capteur again sets 80, which that type may have although it is
        // above 7f.
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.focused("voie_dau"));
        EXPECT_TRUE(u.pick("idnomeqt", "Capteur"));
        EXPECT_TRUE(u.press(kApplyA));
        EXPECT_TRUE(u.press(kCloseA));
    });
    EXPECT_EQ(Lines{"M10386"}, Errors());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(0x80, e1->adresse);
    EXPECT_EQ(0, e1->niv1_1);
}

struct Feqt9CheckCase {
    const char* name;
    int typeRecord;
    // Given as text, as the record holds it, so that empty and non-hexadecimal input can be tried.
    const char* channel;
    const char* equipment;
    Lines errors;
    const char* channelAfter;
    const char* equipmentAfter;
};

void PrintTo(const Feqt9CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "channel", c.channel,
                        "equipment", c.equipment, "errors", c.errors, "channelAfter",
                        c.channelAfter, "equipmentAfter", c.equipmentAfter);
}

class Feqt9Checks : public LegacyForm, public ::testing::WithParamInterface<Feqt9CheckCase> {};

// E1 (channel 0x10, name 0xa) is edited; E2 (0x11, 0xb) follows.
TEST_P(Feqt9Checks, RefuseAndPutBackOnModify) {
    // The key is the channel together with the name: 11 with b is E2's and is refused, while 11
    // with c is free.
    const Feqt9CheckCase& c = GetParam();
    Network(kHexProtocol);
    Eeqt* e1 = AddEqt("E1", 0x10, c.typeRecord);
    e1->niv1_1 = 0xA;
    AddEqt("E2", 0x11)->niv1_1 = 0xB;
    FBASE_EQT& form = Modify(e1);
    SetField(form.record.voie_dau, c.channel);
    SetField(form.record.nom_equipt, c.equipment);
    ExpectRefusals(form, c.errors);
    EXPECT_STREQ(c.channelAfter, form.record.voie_dau);
    EXPECT_STREQ(c.equipmentAfter, form.record.nom_equipt);
}

// Text that is not hexadecimal is refused with M10388 and left as typed. A value that is empty or
// out of range, or a duplicate, is refused otherwise and both edits go back to 10 and a, even if
// only one was wrong. Accepted text keeps the case it was typed in.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt9Checks,
    ::testing::Values(
        Feqt9CheckCase{"ItsOwnKey", kAutomate, "10", "a", {}, "10", "a"},
        Feqt9CheckCase{"UpperCaseDigits", kAutomate, "7F", "FFFF", {}, "7F", "FFFF"},
        Feqt9CheckCase{"NotHexadecimal", kAutomate, "G1", "a", {"M10388"}, "G1", "a"},
        Feqt9CheckCase{"NameNotHexadecimal", kAutomate, "10", "x", {"M10388"}, "10", "x"},
        Feqt9CheckCase{"EmptyChannel", kAutomate, "", "a", {"M10386"}, "10", "a"},
        Feqt9CheckCase{"Channel0", kAutomate, "0", "a", {"M10386"}, "10", "a"},
        Feqt9CheckCase{"Channel128", kAutomate, "80", "a", {"M10386"}, "10", "a"},
        Feqt9CheckCase{"Channel128OnTypeCode2", kCapteur, "80", "a", {}, "80", "a"},
        Feqt9CheckCase{"EmptyName", kAutomate, "10", "", {"M10386"}, "10", "a"},
        Feqt9CheckCase{"DuplicateAfterTheEdited", kAutomate, "11", "b", {"M10194"}, "10", "a"},
        Feqt9CheckCase{"SameChannelOtherName", kAutomate, "11", "c", {}, "11", "c"}),
    [](const ::testing::TestParamInfo<Feqt9CheckCase>& info) { return info.param.name; });

// --- FEQT2 ---

struct RoutePackCase {
    const char* name;
    int typeRecord;
    // Both lists need five values, because the test reads five from each without checking their
    // length.
    std::vector<int32_t> routes;    // routage1..5
    std::vector<int32_t> secondary; // rou_sec1..5
    int32_t card, secondCard, multiplex;
    // niv1_1..niv1_5, niv2_1, niv2_2, adresse
    std::vector<uint16_t> words;
};

void PrintTo(const RoutePackCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "routes", c.routes,
                        "secondary", c.secondary, "card", c.card, "secondCard", c.secondCard,
                        "multiplex", c.multiplex, "words", c.words);
}

class Feqt2Packing : public LegacyForm, public ::testing::WithParamInterface<RoutePackCase> {};

// Pointers to members let one loop fill the five separate fields. Their order must follow the
// numbering, since the expected words depend on it.
int32_t EqtRecord::*const kRouteFields[] = {&EqtRecord::routage1, &EqtRecord::routage2,
                                            &EqtRecord::routage3, &EqtRecord::routage4,
                                            &EqtRecord::routage5};
int32_t EqtRecord::*const kSecondaryFields[] = {&EqtRecord::rou_sec1, &EqtRecord::rou_sec2,
                                                &EqtRecord::rou_sec3, &EqtRecord::rou_sec4,
                                                &EqtRecord::rou_sec5};

// Stored over level-parameter texts of every packed word, then loaded back.
TEST_P(Feqt2Packing, PacksTwoToAWordAndLoadsBack) {
    const RoutePackCase& c = GetParam();
    Network(kRouteProtocol);
    Eeqt* eqt = AddEqt("E1", 1, c.typeRecord);
    // Not one of the words this form packs, so it must come through the store unchanged.
    eqt->genericType = 7;
    FBASE_EQT& form = Modify(eqt);
    EXPECT_STREQ("FEQT2", form.ClassName());
    for (int k = 0; k < 5; ++k) {
        form.record.*kRouteFields[k] = c.routes[k];
        form.record.*kSecondaryFields[k] = c.secondary[k];
    }
    form.record.nocarte = c.card;
    form.record.cart_sec = c.secondCard;
    form.record.multiplex = c.multiplex;
    // Puts a recognisable 4444 into the level parameters behind each packed word. The form's own
    // values must win, zeros included; a 4444 in the element would mean that a level text had been
    // stored over them.
    for (char* text : {form.levelParams.niv1_1, form.levelParams.niv1_2, form.levelParams.niv1_3,
                       form.levelParams.niv1_4, form.levelParams.niv1_5, form.levelParams.niv2_1,
                       form.levelParams.niv2_2})
        std::strcpy(text, "4444");
    form.StoreToNode();
    EXPECT_EQ(c.words, (std::vector<uint16_t>{eqt->niv1_1, eqt->niv1_2, eqt->niv1_3, eqt->niv1_4,
                                              eqt->niv1_5, eqt->niv2_1, eqt->niv2_2,
                                              eqt->adresse}));
    EXPECT_EQ(7, eqt->genericType);
    form.InitRecord();
    // Compared with the stored byte and not with the value entered: a route of 300 is kept as 300
    // - 256 = 44 and comes back as 44.
    EXPECT_EQ(eqt->niv1_1 & 0xFF, form.record.routage1);
    EXPECT_EQ(eqt->niv1_5 >> 8, form.record.rou_sec5);
    EXPECT_EQ(eqt->niv2_2 >> 8, form.record.cart_sec);
    // Multiplex is read back from niv2_1 being 0. The row of type code 2 stores 0 there with the
    // box clear, so it loads with the box ticked.
    EXPECT_EQ(eqt->niv2_1 == 0 ? 1 : 0, form.record.multiplex);
}

// Routes 1 to 5 and then secondary routes 1 to 5 fill ten bytes in a row, low byte first, so
// niv1_3 joins route 5 and secondary route 1. If that first secondary route is 0, the other four
// are dropped. The second card is the high byte of niv2_2: 1 << 8 = 256. The address takes route 1
// uncut, so 300 is stored there whole.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt2Packing,
    ::testing::Values(
        RoutePackCase{"RoutesAndSecondaryRoutes", kAutomate, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10},
                      1, 0, 0,
                      {1 | 2 << 8, 3 | 4 << 8, 5 | 6 << 8, 7 | 8 << 8, 9 | 10 << 8, 1, 1, 1}},
        RoutePackCase{"MultiplexClearsNiv2_1", kAutomate, {64, 0, 247, 0, 0}, {0, 0, 0, 0, 0}, 0,
                      1, 1, {64, 247, 0, 0, 0, 0, 1 << 8, 64}},
        RoutePackCase{"NoFirstSecondaryRouteStoresNone", kAutomate, {1, 0, 0, 0, 5},
                      {0, 7, 8, 9, 10}, 0, 0, 0, {1, 0, 5, 0, 0, 1, 0, 1}},
        RoutePackCase{"TypeCode2StoresRoutage1AndTheCards", kCapteur, {300, 2, 3, 4, 5},
                      {6, 7, 8, 9, 10}, 1, 1, 0, {44, 0, 0, 0, 0, 0, 1 | 1 << 8, 300}},
        RoutePackCase{"BytesKeepTheirLow8Bits", kAutomate, {300, 0, 300, 0, 0}, {0, 0, 0, 0, 0},
                      0, 0, 0, {44, 44, 0, 0, 0, 1, 0, 300}}),
    [](const ::testing::TestParamInfo<RoutePackCase>& info) { return info.param.name; });

// One field is set wrong in each refused row, so the message and the focus can be put down to that
// field.
struct RouteBoundCase {
    const char* name;
    const char* field;
    const char* value;
    int mode;
    Lines errors;
    // What the field's edit shows after the refusal.
    const char* shown;
};

void PrintTo(const RouteBoundCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "field", c.field, "value", c.value, "mode", c.mode,
                        "errors", c.errors, "shown", c.shown);
}

class Feqt2Bounds : public LegacyForm, public ::testing::WithParamInterface<RouteBoundCase> {};

// A modified equipment holds routes 11 to 15 and secondary routes 21 to 25,
// cards 1 and 0; a new one starts with routage1 1 typed.
TEST_P(Feqt2Bounds, RefuseAndShowTheRestoredText) {
    const RouteBoundCase& c = GetParam();
    Network(kRouteProtocol);
    context->cfgcom->curEqt = nullptr;
    if (c.mode == 1) {
        Eeqt* eqt = AddEqt("E1", 11);
        // Each route has a different number, so a restored text shows which byte it came from:
        // niv1_1 is 11 + 12 * 256 = 3083.
        eqt->niv1_1 = 11 | 12 << 8;
        eqt->niv1_2 = 13 | 14 << 8;
        eqt->niv1_3 = 15 | 21 << 8;
        eqt->niv1_4 = 22 | 23 << 8;
        eqt->niv1_5 = 24 | 25 << 8;
        eqt->niv2_2 = 1;
    }
    OpenOn("303B", c.mode, [&](User& u) {
        if (c.mode == 0) {
            EXPECT_TRUE(u.type("idnomuser", "E1"));
            EXPECT_TRUE(u.pick("idnomeqt", "Automate"));
            // A first route of 0 is itself refused, so a valid one is typed before the field under
            // test. The rows on routage1 then overwrite it.
            EXPECT_TRUE(u.type("routage1", "1"));
        }
        EXPECT_TRUE(u.type(c.field, c.value));
        EXPECT_TRUE(u.press(kApplyB));
        EXPECT_EQ(c.shown, u.text(c.field));
        // Both card numbers go back; the first takes the focus.
        const std::string focus = std::string(c.field) == "cart_sec" ? "nocarte" : c.field;
        if (!c.errors.empty()) {
            EXPECT_TRUE(u.focused(focus));
        }
        u.Box().EndDialogue(0);
    });
    EXPECT_EQ(c.errors, Errors());
}

// Limits are tried at the first refused value: 65 for the second routes, 248 for the later ones.
// In modify mode the stored number comes back, such as 14 for routage4. In a new equipment routes
// 2 to 5 fall back to 0, while the first route and the secondary routes become empty.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt2Bounds,
    ::testing::Values(RouteBoundCase{"Routage1ZeroNew", "routage1", "0", 0, {"M10202"}, ""},
                      RouteBoundCase{"Routage1ZeroModify", "routage1", "0", 1, {"M10202"}, "11"},
                      RouteBoundCase{"Routage2At64", "routage2", "64", 0, {}, "64"},
                      RouteBoundCase{"Routage2At65New", "routage2", "65", 0, {"M10204"}, "0"},
                      RouteBoundCase{"Routage3At248New", "routage3", "248", 0, {"M10206"}, "0"},
                      RouteBoundCase{"Routage4At248Modify", "routage4", "248", 1, {"M10208"}, "14"},
                      RouteBoundCase{"Routage5At248New", "routage5", "248", 0, {"M10210"}, "0"},
                      RouteBoundCase{"Secondary1At65New", "rou_sec1", "65", 0, {"M10370"}, ""},
                      RouteBoundCase{"Secondary2At65Modify", "rou_sec2", "65", 1, {"M10370"}, "22"},
                      RouteBoundCase{"Secondary5At248New", "rou_sec5", "248", 0, {"M10372"}, ""},
                      RouteBoundCase{"Secondary3At248Modify", "rou_sec3", "248", 1, {"M10372"},
                                     "23"},
                      RouteBoundCase{"CardAt2Modify", "cart_sec", "2", 1, {"M10200"}, "0"}),
    [](const ::testing::TestParamInfo<RouteBoundCase>& info) { return info.param.name; });

TEST_F(LegacyForm, Feqt2ChecksOnlyTheCardsOfTypeCode2AndNothingWhenVirtual) {
    Network(kRouteProtocol);
    Eeqt* e1 = AddEqt("E1", 1, kCapteur);
    e1->niv1_1 = 1;
    FBASE_EQT& form = Modify(e1);
    // A first route of 0 and a secondary route of 99 would be refused on another type. On type
    // code 2 they pass, because its cards are the fields that are checked.
    form.record.routage1 = 0;
    form.record.rou_sec1 = 99;
    EXPECT_EQ(1, form.Validate(0));
    form.record.nocarte = 1;
    form.record.cart_sec = 2;
    EXPECT_EQ(0, form.Validate(0));
    EXPECT_EQ(Lines{"M10200"}, Errors());
    // The first card number was valid, yet it goes back too: the cards are restored as a pair.
    EXPECT_EQ(0, form.record.nocarte);
    EXPECT_EQ(0, form.record.cart_sec);
    form.record.eqt_virtuel = 1;
    form.record.cart_sec = 2;
    EXPECT_EQ(1, form.Validate(0));
    // Virtual or not, the address word is not cut: routage1 goes back.
    form.record.routage1 = 65536 + 1;
    EXPECT_EQ(0, form.Validate(0));
    // The earlier M10200 is not listed again: reading the messages also clears them.
    EXPECT_EQ(Lines{"M10202"}, Errors());
    EXPECT_EQ(1, form.record.routage1);
}

// --- FEQT5 ---

TEST_F(LegacyForm, Feqt5GroupsAreBitsOfNiv2_1AndTheRunAlwaysGives1) {
    Network(kGroupsProtocol);
    Eeqt* e1 = AddEqt("E1", 0xFFFF, kStation);
    // 0x45 is bits 0, 2 and 6. The first two are group boxes; bit 6 belongs to none of the boxes
    // checked below and is there to show that the form preserves it.
    e1->niv2_1 = 0x45;
    const int result = OpenOn("303E", 1, [&](User& u) {
        EXPECT_STREQ("FEQT5", Form()->ClassName());
        EXPECT_FALSE(u.visible("adresse"));
        for (const char* ticked : {"gpe_reconnu_0", "gpe_reconnu_2"})
            EXPECT_TRUE(u.checked(ticked)) << ticked;
        for (const char* clear : {"gpe_reconnu_1", "gpe_reconnu_3", "gpe_reconnu_4", "gpe_reconnu_5"})
            EXPECT_FALSE(u.checked(clear)) << clear;
        EXPECT_TRUE(u.untick("gpe_reconnu_0"));
        EXPECT_TRUE(u.untick("gpe_reconnu_2"));
        // With no group left the apply is refused, and the dialog stays open for the next tick.
        EXPECT_TRUE(u.press(kApplyE));
        EXPECT_TRUE(u.tick("gpe_reconnu_5"));
        EXPECT_TRUE(u.press(kApplyE));
        EXPECT_TRUE(u.press(kCloseE));
    });
    EXPECT_EQ(1, result);
    EXPECT_EQ(Lines{"M10320"}, Errors());
    // Group 5 is 0x20, and the 0x40 is the stored bit 6, carried through although the form has no
    // box for it here.
    EXPECT_EQ(0x20 | 0x40, e1->niv2_1);
    EXPECT_EQ(0xFFFF, e1->adresse);
    EXPECT_EQ(0, e1->timeoutTicks);
    // A run that only closes gives 1 as well, so the result does not tell a caller whether
    // something was applied.
    EXPECT_EQ(1, OpenOn("303E", 1, [](User& u) { EXPECT_TRUE(u.press(kCloseE)); }));
}

TEST_F(LegacyForm, Feqt5TypeCode3TakesTheStationAddressInADisabledEdit) {
    Network(kGroupsProtocol);
    context->cfgcom->curEqt = nullptr;
    OpenOn("303E", 0, [&](User& u) {
        // The first type is the groups type: the address is hidden.
        EXPECT_FALSE(u.visible("adresse"));
        EXPECT_TRUE(u.type("idnomuser", "E1"));
        EXPECT_TRUE(u.pick("idnomeqt", "PcStation"));
        // The 5 comes from the network's station word, not from the user. The edit is disabled, so
        // the address cannot drift away from the station's.
        EXPECT_EQ("5", u.text("adresse"));
        EXPECT_FALSE(u.enabled("adresse"));
        EXPECT_FALSE(u.visible("gpe_reconnu_0"));
        EXPECT_TRUE(u.press(kApplyE));
        EXPECT_TRUE(u.press(kCloseE));
    });
    EXPECT_EQ(Lines{}, Errors());
    Eeqt* e1 = Eqt("ENV.N1.E1");
    ASSERT_NE(nullptr, e1);
    EXPECT_EQ(kPcAddress, e1->adresse);
}

struct Feqt5CheckCase {
    const char* name;
    int typeRecord;
    int32_t address;
    int32_t group;
    int mode;
    Lines errors;
};

void PrintTo(const Feqt5CheckCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "typeRecord", c.typeRecord, "address", c.address,
                        "group", c.group, "mode", c.mode, "errors", c.errors);
}

class Feqt5Checks : public LegacyForm, public ::testing::WithParamInterface<Feqt5CheckCase> {};

// E1 (address 8) and a groups equipment G1 (0xFFFF, stored over address 9
// before) exist; E2 (address 12) is edited in mode 1, a new one in mode 0.
TEST_P(Feqt5Checks, RefuseByTypeCode) {
    // Runs the checks without a dialog, so the type cannot be picked as a user would do it and is
    // set in the form by hand.
    const Feqt5CheckCase& c = GetParam();
    Network(kGroupsProtocol);
    AddEqt("E1", 8);
    // Created with address 9 so that a case can claim the same number: an equipment of the groups
    // type must not count as a user of an address.
    AddEqt("G1", 9, kStation);
    Eeqt* e2 = AddEqt("E2", 12);
    FBASE_EQT& form = Modify(e2);
    // Modify has loaded E2 in modify mode. The mode is changed only afterwards, so a row in mode 0
    // starts from E2's record with just the checks for a new equipment.
    form.editMode = c.mode;
    // The definition and the name shown for it are replaced together, so that the form does not
    // hold the name of one type and the code of another.
    ReadDefinitionRecord(static_cast<uint16_t>(c.typeRecord), *form.typeDef);
    form.typeDef->Name(form.typeName);
    form.record.adresse = c.address;
    form.record.gpe_reconnu_3 = c.group;
    // A time-out of 0 ticks, which the base would refuse.
    form.record.tomin = form.record.tosec = form.record.toms = 0;
    ExpectRefusals(form, c.errors);
}

// The bounds follow from kStationWord: 16 is the last subscriber, so 17 is refused, and 5 is the
// station's own address, open to type code 3 alone. Address 8 is E1's. For type code 0 the address
// does not matter, but at least one group must be ticked.
INSTANTIATE_TEST_SUITE_P(
    Equipment, Feqt5Checks,
    ::testing::Values(Feqt5CheckCase{"LastSubscriber", kAutomate, 16, 0, 1, {}},
                      Feqt5CheckCase{"AboveTheLastSubscriber", kAutomate, 17, 0, 1, {"M10266"}},
                      Feqt5CheckCase{"TheStationAddress", kAutomate, kPcAddress, 0, 1, {"M10268"}},
                      Feqt5CheckCase{"TypeCode3OnTheStationAddress", kPcStation, kPcAddress, 0, 1,
                                     {}},
                      Feqt5CheckCase{"InUse", kAutomate, 8, 0, 1, {"M10136"}},
                      Feqt5CheckCase{"OutOfTheRange", kAutomate, 0, 0, 1, {"M10134"}},
                      Feqt5CheckCase{"AGroupsEquipmentIsPassedOverOnModify", kAutomate, 9, 0, 1,
                                     {}},
                      Feqt5CheckCase{"TypeCode0WithAGroup", kStation, 0xFFFF, 1, 1, {}},
                      Feqt5CheckCase{"TypeCode0WithoutAGroup", kStation, 0, 0, 1, {"M10320"}},
                      Feqt5CheckCase{"NoTimeOutIsChecked", kAutomate, 16, 0, 0, {}}),
    [](const ::testing::TestParamInfo<Feqt5CheckCase>& info) { return info.param.name; });

} // namespace
} // namespace equipmentforms
