// Level parameters: the word parser, the radix switch, the name check and the
// composed confirmation texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/editor/kit/levelparams.h"
#include "config/library/allforms.h"
#include "config/model/context/context.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace {

struct WordCase {
    const char* text;
    int radix;
    bool valid;
    uint16_t value;
};

void PrintTo(const WordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "text", c.text, "radix", c.radix, "valid", c.valid, "value", c.value);
}

class ParamWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(ParamWordTest, ParsesDigitsOfTheRadixUpTo65535) {
    // 7 is a marker: a refused text must leave the output untouched, so 7 is expected back
    // whenever the case is not valid.
    uint16_t value = 7;
    EXPECT_EQ(GetParam().valid, ParseParamWord(GetParam().text, GetParam().radix, value));
    EXPECT_EQ(GetParam().valid ? GetParam().value : 7, value);
}

// Besides the limit on both sides (65535 and 65536, ffff and 10000), the cases show that the text
// must consist of digits alone: a sign, a leading blank, a 0x prefix and an empty text are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamWordTest,
    ::testing::Values(WordCase{"0", 1, true, 0}, WordCase{"65535", 1, true, 65535},
                      WordCase{"65536", 1, false, 0}, WordCase{"ffff", 2, true, 65535},
                      WordCase{"FF", 2, true, 255}, WordCase{"10000", 2, false, 0},
                      WordCase{"ff", 1, false, 0}, WordCase{"-1", 1, false, 0},
                      WordCase{" 1", 1, false, 0}, WordCase{"0x1", 2, false, 0},
                      WordCase{"", 1, false, 0}, WordCase{"99999999", 1, false, 0}),
    [](const auto& info) {
        const auto& c = info.param;
        // Static, so that it remembers names between calls: GoogleTest needs distinct names within
        // a suite and accepts no blanks or signs in them, while texts such as "-1" and " 1"
        // contain both.
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(c.text, c.radix, c.valid, c.value));
    });

class SwitchRadixTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = new ComContext;
        comContext = context;
        // The form comes from the context, so SwitchRadix runs on a form that shares the radix
        // stored there.
        form = context->resForms[0];
    }
    void TearDown() override {
        // Cleared before the delete so that the global is never left pointing at a destroyed
        // context.
        comContext = nullptr;
        delete context;
    }
    ComContext* context = nullptr;
    FBASE_COM* form = nullptr;
};

TEST_F(SwitchRadixTest, RewritesTheNumericTextsBothWays) {
    LevelParams& p = form->levelParams;
    std::strcpy(p.niv1_1, "255");
    std::strcpy(p.niv1_5, "65535");
    std::strcpy(p.par_niv2, "0");
    std::strcpy(p.niv1_txt, "12");
    std::strcpy(p.niv2_txt, "255");
    std::strcpy(p.routage, "65536"); // above a word: left as it is
    std::strcpy(p.paraspe, "1a");    // not decimal: left as it is
    // The context holds the radix in force and rb_dec_hex the one asked for. SwitchRadix reads the
    // texts in the first, writes them in the second and then makes the second the one in force, so
    // 255 becomes ff.
    context->radix = kRadixDecimal;
    p.rb_dec_hex = kRadixHexadecimal;
    form->SwitchRadix();
    EXPECT_EQ(kRadixHexadecimal, context->radix);
    EXPECT_STREQ("ff", p.niv1_1);
    EXPECT_STREQ("ffff", p.niv1_5);
    EXPECT_STREQ("0", p.par_niv2);
    EXPECT_STREQ("", p.niv2_1);
    // The two _txt members are left out of the conversion even though they hold valid decimal
    // numbers; a converted "12" would read "c".
    EXPECT_STREQ("12", p.niv1_txt);
    EXPECT_STREQ("255", p.niv2_txt);
    EXPECT_STREQ("65536", p.routage);
    EXPECT_STREQ("1a", p.paraspe);

    // The radix already in force changes nothing.
    form->SwitchRadix();
    EXPECT_STREQ("ff", p.niv1_1);

    // Switching back is not an undo. "1a" was skipped on the way to hexadecimal because it is not
    // decimal, but now it is a valid hexadecimal word and turns into 26.
    p.rb_dec_hex = kRadixDecimal;
    form->SwitchRadix();
    EXPECT_EQ(kRadixDecimal, context->radix);
    EXPECT_STREQ("255", p.niv1_1);
    EXPECT_STREQ("65535", p.niv1_5);
    EXPECT_STREQ("65536", p.routage); // a hexadecimal word? 0x65536 is above 65535
    EXPECT_STREQ("26", p.paraspe);    // 0x1a
    EXPECT_STREQ("12", p.niv1_txt);
}

TEST(LevelParamsCheck, FindsTheFirstInvalidText) {
    LevelParams p = {};
    // -1 means that nothing is wrong; a record of empty texts passes, although ParseParamWord
    // refuses an empty text.
    EXPECT_EQ(-1, FindInvalidLevelParam(p, kRadixDecimal));
    std::strcpy(p.niv2_1, "12");
    std::strcpy(p.specifiq, "70000");
    std::strcpy(p.par_niv2, "x");
    // Two texts are bad here, 70000 for being above a word and "x" for not being a number. The
    // answer is the position of specifiq, which comes first.
    EXPECT_EQ(12, FindInvalidLevelParam(p, kRadixDecimal));
    // Read as hexadecimal, ffff is exactly 65535 and passes, so the search goes on to the "x" in
    // par_niv2 at 13.
    std::strcpy(p.specifiq, "ffff");
    EXPECT_EQ(13, FindInvalidLevelParam(p, kRadixHexadecimal));
}

struct NameCase {
    const char* name;
    int limit;
    bool allowedLoose;  // setting 16 off
    bool allowedStrict; // setting 16 on
};

void PrintTo(const NameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "limit", c.limit, "allowedLoose", c.allowedLoose,
                        "allowedStrict", c.allowedStrict);
}

class ElementNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ElementNameTest, FollowsBothSettings) {
    const NameCase& c = GetParam();
    // The buffer must hold the largest limit used by the cases, 20, plus the terminator.
    char name[32];
    // The check sees the name after the cut, not as typed. Twenty letters followed by a dot pass
    // with limit 20 because the dot is dropped; nineteen letters and a dot fit whole and are
    // refused.
    TakeElementName(c.name, c.limit, name);
    EXPECT_EQ(c.allowedLoose, IsElementNameAllowed(name, c.limit, false)) << c.name;
    EXPECT_EQ(c.allowedStrict, IsElementNameAllowed(name, c.limit, true)) << c.name;
}

// The strict setting adds to the loose one: comma, dot, quote, # and control characters are
// refused by both, while a blank, a hyphen and an empty name are refused only by the strict one.
INSTANTIATE_TEST_SUITE_P(
    Names, ElementNameTest,
    ::testing::Values(NameCase{"NET_1", 8, true, true}, NameCase{"NET 1", 8, true, false},
                      NameCase{"NET-1", 8, true, false}, NameCase{"NET,1", 8, false, false},
                      NameCase{"NET.1", 8, false, false}, NameCase{"NET\"1", 8, false, false},
                      NameCase{"NET#1", 8, false, false}, NameCase{"NET\t1", 8, false, false},
                      NameCase{"NET\x7f", 8, false, false}, NameCase{"", 8, true, false},
                      NameCase{"ABCDEFGH", 8, true, true},
                      // One past the limit: the name is cut to the limit.
                      NameCase{"ABCDEFGHI", 8, true, true},
                      NameCase{"ABCDEFGHIJKLMNOPQRST", 20, true, true},
                      NameCase{"ABCDEFGHIJKLMNOPQRS.", 20, false, false},
                      NameCase{"ABCDEFGHIJKLMNOPQRST.", 20, true, true}),
    [](const auto& info) {
        static qxtest::DistinctNames names;
        return names(info.index, qxtest::CaseName(info.param.name));
    });

TEST(ElementNameCut, TakesAtMostTheLimit) {
    // Exactly the limit plus the terminator, the least room TakeElementName needs when the source
    // is longer than the limit.
    char name[21];
    TakeElementName("ABCDEFGHIJKLMNOPQRSTUV", 20, name);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRST", name);
    TakeElementName(nullptr, 20, name);
    EXPECT_STREQ("", name);
}

TEST(ComposeWithName, PutsTheNameInPlaceOfTheFirstStringOnly) {
    char buffer[40];
    ComposeWithName(buffer, sizeof buffer, "Reseau %s cree", "NET1");
    EXPECT_STREQ("Reseau NET1 cree", buffer);
    // The text is not treated as a printf format: %d, %% and %n are copied as they stand, so no
    // argument is ever looked for, and the second %s stays too.
    ComposeWithName(buffer, sizeof buffer, "%d%% %n %s %s", "A");
    EXPECT_STREQ("%d%% %n A %s", buffer);
    ComposeWithName(buffer, sizeof buffer, "sans nom", "A");
    EXPECT_STREQ("sans nom", buffer);
    // Six bytes leave five characters and the terminator, so "xLONGNAMEy" is cut to "xLONG" inside
    // the inserted name.
    char small[6];
    ComposeWithName(small, sizeof small, "x%sy", "LONGNAME");
    EXPECT_STREQ("xLONG", small);
}

TEST(ShowMessageId, ShowsTheTextUnderTheErrorTitleAndCounts) {
    qxuiu::testing::ClearMessages();
    qxuiu::testing::SetMessage(7060, "ERREUR");
    qxuiu::testing::SetMessage(10270, "Nom invalide");
    journal::testing::Clear();
    ComContext context;
    // The global points at a local variable here, so it has to be reset before the test returns.
    comContext = &context;
    CWnd window;
    ShowMessageId(10270, 1, &window);
    comContext = nullptr;
    EXPECT_EQ((std::vector<std::string>{"pb \"ERREUR\" \"Nom invalide\""}),
              journal::testing::Texts("box"));
    EXPECT_EQ(1, context.errorCount);
    // Removes the two texts again so that they do not carry over into later tests.
    qxuiu::testing::ClearMessages();
}

} // namespace
