/*
 * Drives the table-driven form helpers with a small record and a four-word element, so
 * conversions, defaults, refusals and hiding can be checked without opening a dialog. kRows feeds
 * Load, Store, Defaults and WordsFit, which relate a Rec to an Elt, while kBounds feeds Check,
 * which works on the record alone. Where a check would act on a dialog, the callbacks built by
 * Seen::ui log the message, focus, refresh or emptying, and the tests compare those logs. Fields
 * are recognised by their address, so the expected pointers must come from the same record that
 * was handed to the check.
 */
#include "config/editor/kit/formkit.h"

#include <gtest/gtest.h>

#include "tests/case_names.h"
#include <array>
#include <string>
#include <vector>

namespace {

using namespace formkit;

// Five fields stand against four words because low and high share one. seg has room for six
// characters and the terminator, so the five digits "10000" arrive whole and are refused for their
// value, not cut short.
struct Rec {
    int32_t count;
    int32_t low;
    int32_t high;
    int32_t flag;
    char seg[7];
    char pad[1];
};

// The zero initialisers let a test set just the words it cares about; the store test presets b and
// leaves the others at 0.
struct Elt {
    uint16_t a = 0;
    uint16_t b = 0;
    uint16_t c = 0;
    uint16_t d = 0;
};

using Row = MapRow<Rec, Elt>;

// count decimal in a; low and high share b (low nibble with offset 1, bits
// 8..11); flag in c; seg hexadecimal in d.
const Row kRows[] = {
    {.field = &Rec::count, .word = &Elt::a, .def = 7},
    {.field = &Rec::low, .word = &Elt::b, .conv = Conv::Bit, .def = 1, .bitLow = 0,
     .bitCount = 4, .offset = 1},
    {.field = &Rec::high, .word = &Elt::b, .conv = Conv::Bit, .def = 2, .bitLow = 8,
     .bitCount = 4},
    {.field = &Rec::flag, .word = &Elt::c, .conv = Conv::Flag},
    {.field = Field<Rec>(&Rec::seg), .word = &Elt::d, .conv = Conv::Hex, .defText = "c800",
     .message = 4242},
};

// The scripted dialog side: what a check showed, focused and refreshed.
struct Seen {
    std::vector<int> messages;
    std::vector<const void*> focused;
    std::vector<const void*> emptied;
    int refreshes = 0;
    // The four callbacks capture this, so the Seen must stay alive and at the same address while
    // the returned Ui is in use. The tests meet this by keeping it as a local variable beside the
    // call.
    Ui ui() {
        return {[this](int m) { messages.push_back(m); },
                [this](const void* f) { focused.push_back(f); }, [this] { ++refreshes; },
                [this](const void* f) { emptied.push_back(f); }};
    }
};

TEST(FormKit, LoadConvertsEachKindFromTheWord) {
    // Two values share 0x0A03: bits 0..3 hold 3 for low and bits 8..11 hold 10 for high, whose row
    // has no offset. 9 in c shows that a flag word need not be 1 to count as set.
    Elt e{.a = 300, .b = 0x0A03, .c = 9, .d = 0xD000};
    Rec r{};
    Load<Rec, Elt>(kRows, r, e);
    EXPECT_EQ(r.count, 300);
    EXPECT_EQ(r.low, 4); // 3 plus the offset
    EXPECT_EQ(r.high, 10);
    EXPECT_EQ(r.flag, 1); // non-zero loads as 1
    EXPECT_STREQ(r.seg, "d000");
}

TEST(FormKit, StoreConvertsBackAndKeepsTheOtherBits) {
    Rec r{.count = 65535, .low = 16, .high = 5, .flag = 1, .seg = "D000", .pad = {}};
    // The word starts with ones in the bits that no row owns and zeros in the two nibbles to be
    // written. A store that replaced the whole word would leave 0x050F, not 0xF5FF.
    Elt e{.b = 0xF0F0};
    Store<Rec, Elt>(kRows, r, e);
    EXPECT_EQ(e.a, 65535);
    // low: 16 - 1 = 15 in bits 0..3; high: 5 in bits 8..11; bits 4..7 and
    // 12..15 kept.
    EXPECT_EQ(e.b, 0xF5FF);
    EXPECT_EQ(e.c, 1);
    EXPECT_EQ(e.d, 0xD000); // upper- and lower-case digits both parse
    // Loading into a fresh record shows that the value survives the trip but its spelling does
    // not: seg was given as "D000" and comes back as "d000".
    Rec back{};
    Load<Rec, Elt>(kRows, back, e);
    EXPECT_EQ(back.low, 16);
    EXPECT_EQ(back.high, 5);
    EXPECT_STREQ(back.seg, "d000");
}

TEST(FormKit, DefaultsComeFromTheRows) {
    Rec r{};
    // The flag row names no default. Starting from 5 shows that Defaults writes 0 for such a row
    // and does not skip it.
    r.flag = 5;
    Defaults<Rec, Elt>(kRows, r);
    EXPECT_EQ(r.count, 7);
    EXPECT_EQ(r.low, 1);
    EXPECT_EQ(r.high, 2);
    EXPECT_EQ(r.flag, 0);
    EXPECT_STREQ(r.seg, "c800");
}

struct WordCase {
    const char* name;
    int32_t count;
    const char* seg;
    int message; // 0: fits
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WordCase. A failing case then prints its fields by name, not as raw bytes.
void PrintTo(const WordCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "count", c.count, "seg", c.seg, "message", c.message);
}

class FormKitWords : public testing::TestWithParam<WordCase> {};

TEST_P(FormKitWords, AValueAboveAWordIsRefusedBeforeTheCut) {
    const WordCase& c = GetParam();
    Rec r{};
    r.count = c.count;
    std::snprintf(r.seg, sizeof r.seg, "%s", c.seg);
    Seen seen;
    // The extra parentheses are needed: without them the preprocessor would split the macro
    // argument at the comma in the template argument list.
    EXPECT_EQ((WordsFit<Rec, Elt>(kRows, r, seen.ui())), c.message == 0);
    if (c.message == 0) {
        EXPECT_TRUE(seen.messages.empty());
        return;
    }
    ASSERT_EQ(seen.messages, std::vector<int>{c.message});
    // This has to be an ASSERT because the next check reads element 0, which would be out of
    // bounds if nothing had been focused.
    ASSERT_EQ(seen.focused.size(), 1u);
    // The expected field follows from the message: the general one can come from the count row,
    // which has no message of its own, whereas 4242 belongs to the seg row.
    EXPECT_EQ(seen.focused[0], c.message == kMsgAboveWord ? static_cast<const void*>(&r.count)
                                                          : static_cast<const void*>(r.seg));
}

// The cases sit on both sides of the word limit: 65535 and ffff are the largest values that fit,
// 65536 and hexadecimal 10000 are one above.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormKitWords,
    testing::Values(WordCase{"Fits", 65535, "ffff", 0},
                    // 65536 would be stored as 0: no range of its own, so 90700.
                    WordCase{"NumberWithoutRangeGives90700", 65536, "0", kMsgAboveWord},
                    WordCase{"HexUsesItsOwnMessage", 1, "10000", 4242}),
    [](const auto& info) { return std::string(info.param.name); });

// Row order matters, since the first failing row ends the check. On failure E zeroes the field and
// empties its edit, T writes its text into the field, R copies the field from the restore record
// and M leaves the value alone. E and T move the focus even when not interactive; R and M, with
// focus set here, do so only when interactive.
const BoundsRow<Rec> kBounds[] = {
    {.field = &Rec::count, .low = 1, .high = 32, .message = 100, .policy = Policy::E},
    {.field = &Rec::low, .low = 0, .high = 9, .message = 200, .policy = Policy::T, .text = "3"},
    {.field = &Rec::high, .low = 0, .high = 9, .message = 300, .policy = Policy::R,
     .focus = true},
    {.field = &Rec::flag, .low = 0, .high = 1, .message = 0, .policy = Policy::M, .focus = true},
};

struct BoundsCase {
    const char* name;
    Rec input;
    int interactive;
    int message;     // -1: passes; 0: refused without a message
    Rec expected;    // the record after the check
    int focusedField; // index into count, low, high, flag; -1 none
    int refreshes;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "input", c.input, "interactive", c.interactive,
                        "message", c.message, "expected", c.expected, "focusedField",
                        c.focusedField, "refreshes", c.refreshes);
}

class FormKitBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(FormKitBounds, FirstFailingRowDecides) {
    const BoundsCase& c = GetParam();
    Rec r = c.input;
    // The restore values are chosen to stand out: no expected record has count 11, low 1 or flag
    // 0, so copying back anything but the field of the R row would show up as a mismatch.
    const Rec restore{.count = 11, .low = 1, .high = 7, .flag = 0, .seg = "", .pad = {}};
    Seen seen;
    int result = Check<Rec>(kBounds, r, restore, c.interactive, seen.ui());
    EXPECT_EQ(result, c.message == -1 ? 1 : 0);
    if (c.message > 0)
        EXPECT_EQ(seen.messages, std::vector<int>{c.message});
    else
        EXPECT_TRUE(seen.messages.empty());
    EXPECT_EQ(r.count, c.expected.count);
    EXPECT_EQ(r.low, c.expected.low);
    EXPECT_EQ(r.high, c.expected.high);
    EXPECT_EQ(r.flag, c.expected.flag);
    // The order must match the numbering of focusedField, which indexes this array: 0 is count, 3
    // is flag. The addresses are those of r, the record passed to Check, not of the case's input.
    const void* fields[] = {&r.count, &r.low, &r.high, &r.flag};
    if (c.focusedField < 0)
        EXPECT_TRUE(seen.focused.empty());
    else
        EXPECT_EQ(seen.focused, std::vector<const void*>{fields[c.focusedField]});
    EXPECT_EQ(seen.refreshes, c.refreshes);
    // The emptying row (message 100) leaves its number's edit empty, not "0".
    EXPECT_EQ(seen.emptied,
              c.message == 100 ? std::vector<const void*>{&r.count} : std::vector<const void*>{});
}

// Several inputs break more than one row to prove that checking stops early. With {40, 99, 99, 9}
// all four rows would fail, yet only count changes and only message 100 appears; with low 10 and
// high 99, low becomes 3 and high stays 99.
INSTANTIATE_TEST_SUITE_P(
    Policies, FormKitBounds,
    testing::Values(
        BoundsCase{"AllPass", {5, 2, 3, 1, "", {}}, 1, -1, {5, 2, 3, 1, "", {}}, -1, 0},
        BoundsCase{"EEmptiesAndFocusesInteractive", {40, 99, 99, 9, "", {}}, 1, 100,
                   {0, 99, 99, 9, "", {}}, 0, 1},
        BoundsCase{"EEmptiesAndFocusesNotInteractive", {0, 2, 3, 1, "", {}}, 0, 100,
                   {0, 2, 3, 1, "", {}}, 0, 1},
        // The low 16 bits of 65537 are 1, in range: compared as int32_t it is not.
        BoundsCase{"ComparedBeforeTheCut", {65537, 2, 3, 1, "", {}}, 0, 100,
                   {0, 2, 3, 1, "", {}}, 0, 1},
        BoundsCase{"TSetsItsTextAndFocuses", {5, 10, 99, 1, "", {}}, 0, 200,
                   {5, 3, 99, 1, "", {}}, 1, 1},
        BoundsCase{"RRestoresAndShowsWhenInteractive", {5, 2, 10, 1, "", {}}, 1, 300,
                   {5, 2, 7, 1, "", {}}, 2, 1},
        BoundsCase{"RRestoresSilentlyOtherwise", {5, 2, -1, 1, "", {}}, 0, 300,
                   {5, 2, 7, 1, "", {}}, -1, 0},
        BoundsCase{"MOnlyFocusesWhenAsked", {5, 2, 3, 2, "", {}}, 1, 0, {5, 2, 3, 2, "", {}},
                   3, 0},
        BoundsCase{"MNotInteractiveTouchesNothing", {5, 2, 3, 2, "", {}}, 0, 0,
                   {5, 2, 3, 2, "", {}}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A hide list hides or shows each control by its field, with or without its
// label, and a fixed text that stands before a label.
TEST(FormKitLists, AHideListReachesEachControlItsLabelAndItsFixedText) {
    // The rows leave out what they don't need, which also tests the defaults: the label goes along
    // unless withLabel is false, and no fixed text is touched unless fixedText is given.
    const HideRow<Rec> rows[] = {{.field = &Rec::low},
                                 {.field = &Rec::high, .withLabel = false},
                                 {.field = Field<Rec>(&Rec::seg), .fixedText = 4}};
    Rec r{};
    std::vector<std::string> calls;
    // The callbacks turn field addresses back into names by comparing with r, so r must be the
    // record given to ShowList. An address outside the three rows would be logged as "?" and fail
    // the comparison.
    ShowUi ui{[&](const void* field, bool show, bool withLabel) {
                  std::string name = field == &r.low    ? "low"
                                     : field == &r.high ? "high"
                                     : field == r.seg   ? "seg"
                                                        : "?";
                  calls.push_back(name + (show ? " show" : " hide") + (withLabel ? "+label" : ""));
              },
              [&](int n, bool show) {
                  calls.push_back("ft" + std::to_string(n) + (show ? " show" : " hide"));
              }};
    // The span is built explicitly because template argument deduction does not look through the
    // conversion from an array to a span.
    ShowList(std::span<const HideRow<Rec>>(rows), r, false, ui);
    EXPECT_EQ((std::vector<std::string>{"low hide+label", "high hide", "seg hide+label",
                                        "ft4 hide"}),
              calls);
    calls.clear();
    ShowList(std::span<const HideRow<Rec>>(rows), r, true, ui);
    EXPECT_EQ((std::vector<std::string>{"low show+label", "high show", "seg show+label",
                                        "ft4 show"}),
              calls);
}

// Node defaults set their words only; a later row of the same word wins.
TEST(FormKitLists, NodeDefaultsSetTheirWordsOnly) {
    // Word a is listed twice, as 3 and then 5, and c once. From {1, 2, 3, 4} the result is {5, 2,
    // 9, 4}: b and d have no row and keep what they had.
    const NodeDefault<Elt> rows[] = {{&Elt::a, 3}, {&Elt::c, 9}, {&Elt::a, 5}};
    Elt e{1, 2, 3, 4};
    ApplyNodeDefaults(std::span<const NodeDefault<Elt>>(rows), e);
    EXPECT_EQ(5, e.a);
    EXPECT_EQ(2, e.b);
    EXPECT_EQ(9, e.c);
    EXPECT_EQ(4, e.d);
}

} // namespace
