// The form registry: look-ups by card type and code, the form slots, opening a
// level's form, protocol use and the frames' address prefix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/registry.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "config/model/tree/elements.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace {

// Each test gets a fresh ComContext with one environment on card 0. The look-ups take no context
// argument and work on the global comContext, so a test changes the card or the networks in this
// shared state before it calls them.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        qxuiu::testing::SetMessage(7114, "Pas de formulaire");
        qxuiu::testing::SetMessage(10574, "Un seul reseau 211");
        journal::testing::Clear();
        context = new ComContext;
        comContext = context;
        env = new Eenv;
        env->eaName = "ENV";
        ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(env, &context->arbre->arbre.GetRoot()));
        context->cfgcom->curEnv = env;
        SetCard(0);
    }
    void TearDown() override {
        // Cleared before the delete, so that the global does not point at a freed context.
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
    }
    // The card is read from the definition record that the environment carries, so writing its
    // code there is enough to move the environment to another card.
    void SetCard(uint16_t card) { env->cardRecord.SetWord(kDefCodeOffset, card); }
    Eres* AddNet(const char* name, uint16_t protocol) {
        auto* net = new Eres;
        net->eaName = name;
        net->protocol = protocol;
        EXPECT_EQ(1, context->arbre->arbre.LinkEltEnd(net, &env->GetChildren()));
        return net;
    }
    // Turns a null pointer into "none", so that a rule without a form is a row like the others and
    // a mismatch prints both names.
    static std::string Name(const FBASE_COM* form) { return form ? form->ClassName() : "none"; }

    ComContext* context = nullptr;
    Eenv* env = nullptr;
};

struct CardCase {
    uint16_t card;
    uint16_t code;
    const char* form;
};

void PrintTo(const CardCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "card", c.card, "code", c.code, "form", c.form);
}

class ResFormTest : public RegistryTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ResFormTest, GivesTheClassOfTheRule) {
    SetCard(GetParam().card);
    EXPECT_EQ(GetParam().form, Name(GetResForm(GetParam().code)));
}

// The rows fix the precedence. Code 13 gives FRES12 on each card tried; after that the card
// chooses the rules, so 211 gives FRES2 on cards 5 and 6, nothing on 10, FRES on 16 and FRES11 on
// card 0. A code without a rule of its own falls to FRES1 on card 5 and to FRES on card 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ResFormTest,
    ::testing::Values(
        // Code 13 on every card.
        CardCase{0, 13, "FRES12"}, CardCase{6, 13, "FRES12"}, CardCase{10, 13, "FRES12"},
        CardCase{16, 13, "FRES12"}, CardCase{5, 13, "FRES12"},
        // Cards 5 and 7.
        CardCase{5, 211, "FRES2"}, CardCase{7, 220, "FRES2"}, CardCase{5, 259, "FRES10"},
        CardCase{7, 25, "FRES1"}, CardCase{5, 12, "FRES1"},
        // Card 6.
        CardCase{6, 25, "FRES3"}, CardCase{6, 100, "FRES6"}, CardCase{6, 222, "FRES6"},
        CardCase{6, 223, "FRES6"}, CardCase{6, 216, "none"}, CardCase{6, 289, "FRES14"},
        CardCase{6, 293, "FRES15"}, CardCase{6, 298, "FRES16"}, CardCase{6, 302, "FRES17"},
        CardCase{6, 305, "FRES18"}, CardCase{6, 16, "FRES2"}, CardCase{6, 211, "FRES2"},
        // Card 10: nothing but code 13.
        CardCase{10, 211, "none"}, CardCase{10, 0, "none"},
        // Card 16.
        CardCase{16, 221, "FRES7"}, CardCase{16, 240, "FRES9"}, CardCase{16, 211, "FRES"},
        // Other cards.
        CardCase{0, 12, "none"}, CardCase{0, 18, "none"}, CardCase{0, 205, "none"},
        CardCase{0, 217, "none"}, CardCase{0, 26, "FRES2"}, CardCase{0, 309, "FRES2"},
        CardCase{0, 25, "FRES3"}, CardCase{0, 16, "FRES4"}, CardCase{0, 218, "FRES5"},
        CardCase{0, 223, "FRES6"}, CardCase{0, 221, "FRES7"}, CardCase{0, 224, "FRES8"},
        CardCase{0, 240, "FRES9"}, CardCase{0, 259, "FRES10"}, CardCase{0, 211, "FRES11"},
        CardCase{0, 288, "FRES13"}, CardCase{0, 289, "FRES14"}, CardCase{0, 293, "FRES15"},
        CardCase{0, 298, "FRES16"}, CardCase{0, 302, "FRES17"}, CardCase{3, 305, "FRES18"},
        CardCase{0, 216, "FRES"}, CardCase{0, 1, "FRES"}),
    [](const auto& info) {
        const auto& c = info.param;
        // Card, code and form together make the name, since a code comes back under several cards
        // and GoogleTest refuses duplicate names.
        return qxtest::CaseName(c.card, c.code, c.form);
    });

class EqtFormTest : public RegistryTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(EqtFormTest, GivesTheClassOfTheRule) {
    SetCard(GetParam().card);
    EXPECT_EQ(GetParam().form, Name(GetEqtForm(GetParam().code)));
}

// Card 6 looks in its own list first: 293 gives FEQT there and FEQT19 on card 0, and 11 gives
// FEQT1 against FEQT. Codes such as 25 and 309 go on to the common table and give the same form as
// on other cards. On card 16 code 26 gives FEQT and not FEQT2.
INSTANTIATE_TEST_SUITE_P(
    Rules, EqtFormTest,
    ::testing::Values(
        // Card 6: its own list, then the common table.
        CardCase{6, 11, "FEQT1"}, CardCase{6, 12, "FEQT"}, CardCase{6, 16, "FEQT"},
        CardCase{6, 22, "FEQT"}, CardCase{6, 293, "FEQT"}, CardCase{6, 211, "FEQT"},
        CardCase{6, 25, "FEQT4"}, CardCase{6, 309, "FEQT37"}, CardCase{6, 1, "FEQT"},
        // Card 16.
        CardCase{16, 240, "FEQT13"}, CardCase{16, 12, "FEQT"}, CardCase{16, 26, "FEQT"},
        // Other cards.
        CardCase{0, 11, "FEQT"}, CardCase{0, 12, "none"}, CardCase{0, 22, "none"},
        CardCase{0, 26, "FEQT2"}, CardCase{0, 253, "FEQT3"}, CardCase{0, 25, "FEQT4"},
        CardCase{0, 16, "FEQT5"}, CardCase{0, 259, "FEQT6"}, CardCase{0, 219, "FEQT7"},
        CardCase{0, 218, "FEQT8"}, CardCase{0, 220, "FEQT9"}, CardCase{0, 222, "FEQT10"},
        CardCase{0, 224, "FEQT11"}, CardCase{0, 231, "FEQT12"}, CardCase{0, 240, "FEQT13"},
        CardCase{0, 251, "FEQT14"}, CardCase{0, 265, "FEQT15"}, CardCase{0, 301, "FEQT16"},
        CardCase{0, 262, "FEQT17"}, CardCase{0, 264, "FEQT18"}, CardCase{0, 293, "FEQT19"},
        CardCase{0, 279, "FEQT20"}, CardCase{0, 233, "FEQT21"}, CardCase{0, 284, "FEQT22"},
        CardCase{0, 286, "FEQT23"}, CardCase{0, 288, "FEQT24"}, CardCase{0, 304, "FEQT25"},
        CardCase{0, 226, "FEQT26"}, CardCase{0, 292, "FEQT27"}, CardCase{0, 306, "FEQT28"},
        CardCase{0, 298, "FEQT29"}, CardCase{0, 300, "FEQT30"}, CardCase{0, 302, "FEQT31"},
        CardCase{0, 303, "FEQT32"}, CardCase{0, 299, "FEQT33"}, CardCase{0, 305, "FEQT34"},
        CardCase{0, 307, "FEQT35"}, CardCase{10, 308, "FEQT36"}, CardCase{5, 309, "FEQT37"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.card, c.code, c.form);
    });

class TrameFormTest : public RegistryTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(TrameFormTest, GivesTheClassWhateverTheCard) {
    // The row's own card is not used; its code is tried on four cards, and the card printed with a
    // failure tells which one went wrong.
    for (uint16_t card : {0, 6, 10, 16}) {
        SetCard(card);
        EXPECT_EQ(GetParam().form, Name(GetTrameForm(GetParam().code))) << card;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TrameFormTest,
    ::testing::Values(
        CardCase{0, 12, "none"}, CardCase{0, 211, "FTRAME1"}, CardCase{0, 16, "FTRAME2"},
        CardCase{0, 208, "FTRAME3"}, CardCase{0, 5, "FTRAME4"}, CardCase{0, 222, "FTRAME5"},
        CardCase{0, 220, "FTRAME6"}, CardCase{0, 221, "FTRAME7"}, CardCase{0, 26, "FTRAME8"},
        CardCase{0, 262, "FTRAME9"}, CardCase{0, 301, "FTRAME10"}, CardCase{0, 279, "FTRAME11"},
        CardCase{0, 284, "FTRAME12"}, CardCase{0, 285, "FTRAME13"}, CardCase{0, 287, "FTRAME14"},
        CardCase{0, 292, "FTRAME16"}, CardCase{0, 304, "FTRAME17"}, CardCase{0, 226, "FTRAME18"},
        CardCase{0, 300, "FTRAME19"}, CardCase{0, 1, "FTRAME"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.card, c.code, c.form);
    });

struct ZoneCase {
    uint16_t code;
    uint16_t eqtType;
    uint16_t flag;
    const char* form;
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "code", c.code, "eqtType", c.eqtType, "flag", c.flag, "form", c.form);
}

class AdrFormTest : public RegistryTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(AdrFormTest, GivesTheClassOfTheRule) {
    const ZoneCase& c = GetParam();
    EXPECT_EQ(c.form, Name(GetAdrForm(c.code, c.eqtType, c.flag)));
}

// Code 211 uses all three values: flag 1 gives FADR2 for types 1 and 4; with flag 0 type 1 gives
// FADR9, types 2 and 9 FADR10, types 3 and 10 FADR1, and type 4 the plain FADR. Code 24 stays
// without a form even with type and flag set, and for code 1 the flag leaves FADR in place.
INSTANTIATE_TEST_SUITE_P(
    Rules, AdrFormTest,
    ::testing::Values(
        ZoneCase{12, 0, 0, "none"}, ZoneCase{22, 0, 0, "none"}, ZoneCase{24, 1, 1, "none"},
        ZoneCase{11, 0, 0, "FADR1"}, ZoneCase{25, 0, 0, "FADR1"}, ZoneCase{244, 0, 0, "FADR1"},
        ZoneCase{16, 0, 0, "FADR3"}, ZoneCase{211, 4, 1, "FADR2"}, ZoneCase{211, 1, 1, "FADR2"},
        ZoneCase{211, 1, 0, "FADR9"}, ZoneCase{211, 2, 0, "FADR10"}, ZoneCase{211, 9, 0, "FADR10"},
        ZoneCase{211, 3, 0, "FADR1"}, ZoneCase{211, 10, 0, "FADR1"}, ZoneCase{211, 4, 0, "FADR"},
        ZoneCase{214, 3, 0, "FADR4"}, ZoneCase{218, 4, 0, "FADR4"}, ZoneCase{214, 5, 0, "FADR"},
        ZoneCase{219, 0, 0, "FADR5"}, ZoneCase{221, 3, 0, "FADR"}, ZoneCase{221, 2, 0, "FADR6"},
        ZoneCase{222, 4, 0, "FADR5"}, ZoneCase{222, 5, 0, "FADR5"}, ZoneCase{222, 3, 0, "FADR"},
        ZoneCase{231, 0, 0, "FADR4"}, ZoneCase{275, 0, 0, "FADR4"}, ZoneCase{262, 0, 0, "FADR7"},
        ZoneCase{263, 0, 0, "FADR8"}, ZoneCase{279, 0, 0, "FADR11"}, ZoneCase{283, 0, 0, "FADR13"},
        ZoneCase{286, 0, 0, "FADR13"}, ZoneCase{284, 0, 0, "FADR12"}, ZoneCase{287, 0, 0, "FADR14"},
        ZoneCase{289, 0, 0, "FADR15"}, ZoneCase{292, 0, 0, "FADR16"}, ZoneCase{306, 0, 0, "FADR17"},
        ZoneCase{1, 0, 1, "FADR"}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.code, c.eqtType, c.flag, c.form);
    });

TEST_F(RegistryTest, FormsSitInTheirSlotsWithTheirLevelsAndBases) {
    EXPECT_STREQ("FRES", context->resForms[0]->ClassName());
    EXPECT_STREQ("FTRAME14", context->trameForms[14]->ClassName());
    // Slot 15 holds FTRAME16, so slot and class number are no longer the same past 14.
    EXPECT_STREQ("FTRAME16", context->trameForms[15]->ClassName());
    EXPECT_STREQ("FADR17", context->adrForms[17]->ClassName());
    // The level is the number that OpenLevelForm takes for the kind of form: 1 network, 2
    // equipment, 3 frame. The zone forms carry 4.
    EXPECT_EQ(1, context->resForms[5]->level);
    EXPECT_EQ(2, context->eqtForms[37]->level);
    EXPECT_EQ(3, context->trameForms[18]->level);
    EXPECT_EQ(4, context->adrForms[0]->level);
    // The casts check the class tree, which the names cannot show: FRES12 and FRES13 derive from
    // FRES, and FRES11 does not.
    EXPECT_NE(nullptr, dynamic_cast<FRES*>(context->resForms[12]));
    EXPECT_NE(nullptr, dynamic_cast<FRES*>(context->resForms[13]));
    EXPECT_EQ(nullptr, dynamic_cast<FRES*>(context->resForms[11]));
    EXPECT_NE(nullptr, dynamic_cast<FEQT*>(context->eqtForms[6]));
    EXPECT_NE(nullptr, dynamic_cast<FEQT*>(context->eqtForms[8]));
    EXPECT_EQ(nullptr, dynamic_cast<FEQT*>(context->eqtForms[7]));
    for (int i = 3; i <= 7; ++i)
        EXPECT_NE(nullptr, dynamic_cast<FTRAME*>(context->trameForms[i])) << i;
    EXPECT_EQ(nullptr, dynamic_cast<FTRAME*>(context->trameForms[8]));
}

TEST_F(RegistryTest, AnEmptySlotGivesNoFormForItsCodes) {
    delete context->resForms[11];
    context->resForms[11] = nullptr;
    delete context->trameForms[15];
    context->trameForms[15] = nullptr;
    EXPECT_EQ(nullptr, GetResForm(211));
    EXPECT_EQ(nullptr, GetTrameForm(292));
    // Code 290 does not lead to the emptied slot 15, so its form is still found; one missing form
    // must not disturb the others.
    EXPECT_EQ("FTRAME17", Name(GetTrameForm(290)));
}

TEST_F(RegistryTest, OpenLevelFormRefusesASecond211NetworkAndRunsTheForm) {
    CWnd parent;
    // The 211 form's dialog, closed at once each time it is shown.
    auto closeAtOnce = [](qxuiu::testing::User& u) { EXPECT_TRUE(u.close()); };
    qxuiu::testing::expect("302I", closeAtOnce);
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, 211));
    AddNet("NET1", 211);
    // No dialog script is registered for this call, as the refusal comes before a form is shown: a
    // 211 network already exists and argument 0 asks for a new one. The modify below, with 1, is
    // let through.
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 0, 211));
    qxuiu::testing::expect("302I", closeAtOnce);
    EXPECT_EQ(0, OpenLevelForm(1, &parent, 1, 211));
    // On card 0 equipment code 12 has no form. Zone code 1 has one, FADR, but OpenLevelForm does
    // not open level 4, so both calls end in the same message.
    EXPECT_EQ(0, OpenLevelForm(2, &parent, 0, 12));
    EXPECT_EQ(0, OpenLevelForm(4, &parent, 0, 1));
    // The frame form of 16 answers 1 whatever its dialog ends with.
    qxuiu::testing::expect("304B", closeAtOnce);
    EXPECT_EQ(1, OpenLevelForm(3, &parent, 2, 16));
    // The box journal keeps dialogs and messages in one sequence, so this checks their order too:
    // the form, the refusal, the modify's form, the two calls without a form, the frame form.
    EXPECT_EQ(
        (std::vector<std::string>{"modal 302I 0", "pb \"\" \"Un seul reseau 211\"", "modal 302I 0",
                                  "pb \"\" \"Pas de formulaire\"", "pb \"\" \"Pas de formulaire\"",
                                  "modal 304B 0"}),
        journal::testing::Texts("box"));
}

TEST_F(RegistryTest, OpenAdrFormRunsTheZoneFormOrShowsThatThereIsNone) {
    CWnd parent;
    FBASE_TRAME* frameForm = GetTrameForm(211);
    // The local zone form runs: without a current equipment it offers no
    // zone type (10102) and shows no dialog.
    EXPECT_EQ(0, OpenAdrForm(&parent, frameForm, 1, 211, 4, 1));
    EXPECT_EQ(0, OpenAdrForm(&parent, frameForm, 0, 22, 0, 0));
    // M7060 and M10102 stand for messages to which SetUp gives no text, unlike 7114. The first box
    // comes from FADR2, the form of 211 with type 4 and flag 1; the second is there because code
    // 22 has no form.
    EXPECT_EQ((std::vector<std::string>{"pb \"M7060\" \"M10102\"", "pb \"\" \"Pas de formulaire\""}),
              journal::testing::Texts("box"));
}

TEST_F(RegistryTest, IsProtocolUsedLooksAtTheFirstEnvironmentOnly) {
    EXPECT_EQ(0, IsProtocolUsed(16));
    AddNet("NET1", 26);
    AddNet("NET2", 16);
    EXPECT_EQ(1, IsProtocolUsed(16));
    EXPECT_EQ(1, IsProtocolUsed(26));
    EXPECT_EQ(0, IsProtocolUsed(211));
    // The 211 network goes under a second environment, linked after the first, and the answer for
    // 211 must stay 0.
    auto* second = new Eenv;
    second->eaName = "ENV2";
    ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(second, &context->arbre->arbre.GetRoot()));
    auto* net = new Eres;
    net->eaName = "NET3";
    net->protocol = 211;
    ASSERT_EQ(1, context->arbre->arbre.LinkEltEnd(net, &second->GetChildren()));
    EXPECT_EQ(0, IsProtocolUsed(211));
}

TEST_F(RegistryTest, IsProtocolUsedWithNoEnvironmentIsZero) {
    // The current environment is cleared before the tree is emptied, so that it does not point at
    // an element no longer there. The fixture's env must not be used after this either.
    context->cfgcom->curEnv = nullptr;
    context->arbre->arbre.DelAll();
    EXPECT_EQ(0, IsProtocolUsed(0));
}

TEST_F(RegistryTest, LevelFormFollowsTheParameterLevel) {
    Eres* net = AddNet("NET1", 16);
    context->cfgcom->curNet = net;
    // Level 1 takes its code from the current protocol record: two 16-bit words, low byte first,
    // ORed together. Levels 2 and 3 follow the current network's protocol, 16, and so give FEQT5
    // and FTRAME2 although the record's key is 13 by then.
    context->curProtRecord[kProtKeyWordsOffset] = 0x01;     // key 0x0201 | 0x0010 = 0x0211
    context->curProtRecord[kProtKeyWordsOffset + 1] = 0x02; // = 529: no rule, FRES
    context->curProtRecord[kProtKeyWordsOffset + 2] = 0x10;
    context->paramLevel = 1;
    EXPECT_EQ("FRES", Name(GetLevelForm()));
    context->curProtRecord[kProtKeyWordsOffset + 1] = 0;
    context->curProtRecord[kProtKeyWordsOffset + 2] = 0x0C; // 1 | 12 = 13
    EXPECT_EQ("FRES12", Name(GetLevelForm()));
    context->paramLevel = 2;
    EXPECT_EQ("FEQT5", Name(GetLevelForm()));
    context->paramLevel = 3;
    EXPECT_EQ("FTRAME2", Name(GetLevelForm()));
    context->paramLevel = 4;
    // Level 4 gives no form here; a zone's look-up also needs an equipment type and a flag.
    EXPECT_EQ(nullptr, GetLevelForm());
}

// The address prefix.
struct PrefixCase {
    uint16_t protocol;
    // Goes into bytes 44 and 45 of the frame's definition record, and variant into bytes 0 and 1;
    // the other inputs are plain members of the frame.
    uint16_t zoneCode;
    uint16_t variant;
    uint16_t eqtType;
    uint16_t specifiq;
    uint16_t niv2_1;
    uint16_t niv2_5;
    uint8_t pointType;
    uint8_t pointOffset;
    uint16_t channel;
    uint16_t channels;
    const char* prefix; // empty: none written
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "protocol", c.protocol, "zoneCode", c.zoneCode, "variant", c.variant,
                        "eqtType", c.eqtType, "specifiq", c.specifiq, "niv2_1", c.niv2_1, "niv2_5",
                        c.niv2_5, "pointType", c.pointType, "pointOffset", c.pointOffset, "channel",
                        c.channel, "channels", c.channels, "prefix", c.prefix);
}

class AddressPrefixTest : public ::testing::TestWithParam<PrefixCase> {
protected:
    static void Fill(Etrame& frame, const PrefixCase& c) {
        frame.netProtocol = c.protocol;
        // Both words are written byte by byte, low byte first: zone code 128 gives 0x80 in byte 44
        // and 0 in byte 45.
        frame.trameDefRecord.SetByte(44, static_cast<uint8_t>(c.zoneCode));
        frame.trameDefRecord.SetByte(45, static_cast<uint8_t>(c.zoneCode >> 8));
        frame.trameDefRecord.SetByte(0, static_cast<uint8_t>(c.variant));
        frame.trameDefRecord.SetByte(1, static_cast<uint8_t>(c.variant >> 8));
        frame.eqtTypeCode = c.eqtType;
        frame.specifiq = c.specifiq;
        frame.niv2_1 = c.niv2_1;
        frame.niv2_5 = c.niv2_5;
        frame.ucPointType = c.pointType;
        frame.ucPointOffset = c.pointOffset;
        frame.usChannelNumber = c.channel;
        frame.usNumberOfChannel = c.channels;
    }
};

TEST_P(AddressPrefixTest, WritesTheRowsText) {
    Etrame frame;
    Fill(frame, GetParam());
    char buffer[17];
    // Filled with x so that the loop at the end can tell zeros written by the call from bytes it
    // left alone. The rest of the buffer must be zeroed even when no prefix is written and the
    // result is 0.
    std::memset(buffer, 'x', sizeof buffer);
    const int written = GetAddressPrefix(frame, buffer, sizeof buffer);
    EXPECT_EQ(GetParam().prefix[0] != '\0' ? 1 : 0, written);
    EXPECT_STREQ(GetParam().prefix, buffer);
    for (size_t i = std::strlen(buffer); i < sizeof buffer; ++i)
        EXPECT_EQ('\0', buffer[i]) << i;
}

// Whether a value counts depends on the protocol: a specifiq of 0 gives 0- for 214 but nothing for
// 11 and 25. The zone code can switch the prefix off: 11 writes 7- for zone 3 and nothing for zone
// 21. For 285 the point type 0xFF is read as signed and gives -1, and the text ends with a space.
// For 287 channel 10 with a count of 4 gives 10/14-, where 14 is 10 + 4, and a count of 0 drops
// that part.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddressPrefixTest,
    ::testing::Values(PrefixCase{214, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "0-"},
                      PrefixCase{275, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, "42-"},
                      PrefixCase{11, 3, 0, 0, 7, 0, 0, 0, 0, 0, 0, "7-"},
                      PrefixCase{11, 21, 0, 0, 7, 0, 0, 0, 0, 0, 0, ""},
                      PrefixCase{11, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
                      PrefixCase{211, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0, "5-"},
                      PrefixCase{211, 0, 0, 9, 5, 0, 0, 0, 0, 0, 0, ""},
                      PrefixCase{25, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, "3-"},
                      PrefixCase{25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
                      PrefixCase{262, 11, 0, 0, 0, 9, 0, 0, 0, 0, 0, "9-"},
                      PrefixCase{262, 3, 0, 0, 0, 9, 0, 0, 0, 0, 0, ""},
                      PrefixCase{289, 1, 0, 0, 0, 65535, 0, 0, 0, 0, 0, "65535-"},
                      PrefixCase{292, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, ""},
                      PrefixCase{285, 6, 0, 0, 0, 0, 0, 0xFF, 3, 0, 0, "-1-3 "},
                      PrefixCase{283, 7, 0, 0, 0, 0, 0, 1, 3, 0, 0, ""},
                      PrefixCase{287, 128, 0, 0, 0, 0, 0, 0, 0, 10, 4, "10/14-"},
                      PrefixCase{287, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, "10-"},
                      PrefixCase{287, 129, 0, 0, 0, 0, 0, 0, 0, 10, 4, ""},
                      PrefixCase{219, 1, 0, 0, 0, 0, 0x123, 0, 0, 0, 0, "322-"},
                      PrefixCase{219, 2, 0, 0, 0, 0, 0x123, 0, 0, 0, 0, ""},
                      PrefixCase{219, 0, 1, 0, 0, 0, 0x123, 0, 0, 0, 0, ""},
                      PrefixCase{222, 21, 0, 0, 0, 0, 0x123, 0, 0, 0, 0, "322-"},
                      PrefixCase{222, 1, 0, 0, 0, 0, 0x123, 0, 0, 0, 0, ""},
                      PrefixCase{1, 1, 0, 0, 5, 5, 5, 0, 0, 0, 0, ""}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.protocol, c.zoneCode, c.variant, c.eqtType, c.specifiq, c.niv2_1,
                                c.niv2_5, c.pointType, c.pointOffset, c.channel, c.channels,
                                c.prefix);
    });

TEST(AddressPrefixCut, ASmallBufferIsCutAndStaysTerminated) {
    Etrame frame;
    frame.netProtocol = 287;
    frame.usChannelNumber = 65535;
    frame.usNumberOfChannel = 65535;
    // Six bytes hold five characters and the end mark, so the text breaks off after 65535. The
    // result is still 1: a cut prefix counts as written, even in the one-byte buffer below, which
    // has room for the end mark alone.
    char buffer[6];
    EXPECT_EQ(1, GetAddressPrefix(frame, buffer, sizeof buffer));
    EXPECT_STREQ("65535", buffer);
    char one[1] = {'x'};
    EXPECT_EQ(1, GetAddressPrefix(frame, one, 1));
    EXPECT_EQ('\0', one[0]);
}

} // namespace
