// Error boxes, quote replacement, ticks and the time checks.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "config/model/context/context.h"
#include "config/model/context/sharedops.h"
#include "host/journal/testing.h"
#include "host/qxuiu/testing.h"
#include "tests/case_names.h"

namespace {

// Exercises the shared helpers for error boxes, quotes, tick conversion and time checks, reading
// their effects back from the journal instead of a screen. The helpers work on the global
// comContext, so the fixture installs a fresh context for each test. Time-outs are counted in
// ticks of 50 ms with 65535 as the largest, and the table-driven tests probe both sides of that
// limit.
class SharedOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxuiu::testing::ClearMessages();
        qxuiu::testing::SetMessage(7060, "ERREUR");
        qxuiu::testing::SetMessage(10214, "Minutes");
        qxuiu::testing::SetMessage(10216, "Secondes");
        qxuiu::testing::SetMessage(10218, "Millisecondes");
        qxuiu::testing::SetMessage(500, "Nom absent");
        context = new ComContext;
        comContext = context;
        // Cleared last, so that the tests count only the events they cause themselves.
        journal::testing::Clear();
    }
    void TearDown() override {
        // The global is reset before the context is deleted, so it never points to a freed object.
        comContext = nullptr;
        delete context;
        qxuiu::testing::ClearMessages();
    }
    ComContext* context = nullptr;
};

// The second argument picks the parent window: 0 gives the main window, 1 the window passed in.
// Every box adds one to errorCount, whichever parent it has.
TEST_F(SharedOpsTest, ErrorBoxGoesOverTheMainWindowUnlessInteractive) {
    CWnd dialog;
    ShowError(500, 0, &dialog);
    ShowError(500, 1, &dialog);
    ShowErrorText("Texte libre", 1, &dialog);
    auto events = journal::testing::Events();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ("box pb \"ERREUR\" \"Nom absent\"", events[0].Line());
    EXPECT_EQ(context->mainWnd, events[0].object);
    EXPECT_EQ(&dialog, events[1].object);
    EXPECT_EQ("box pb \"ERREUR\" \"Texte libre\"", events[2].Line());
    EXPECT_EQ(3, context->errorCount);
}

// The text is changed in place and the result points to its terminator, not its start: three
// quotes return quotes + 3, and an empty text returns its own address.
TEST_F(SharedOpsTest, QuotesBecomeSingleQuotes) {
    char empty[] = "";
    EXPECT_EQ(empty, ReplaceQuotes(empty));
    char quotes[] = "\"\"\"";
    EXPECT_EQ(quotes + 3, ReplaceQuotes(quotes));
    EXPECT_STREQ("'''", quotes);
    char mixed[] = "a \"b\" c";
    ReplaceQuotes(mixed);
    EXPECT_STREQ("a 'b' c", mixed);
}

// The largest time is 54 min 36 s 750 ms: 3276 s and 750 ms make 3276750 ms, and divided by 50
// that is 65535, the top of a 16-bit count. Each reverse function returns only its own part, so 20
// ticks give 1 second.
TEST_F(SharedOpsTest, TicksConvertBothWays) {
    EXPECT_EQ(65535u, TimeToTicks(54, 36, 750));
    EXPECT_EQ(54, TicksToMinutes(65535));
    EXPECT_EQ(36, TicksToSeconds(65535));
    EXPECT_EQ(750, TicksToMilliseconds(65535));
    EXPECT_EQ(0u, TimeToTicks(0, 0, 0));
    EXPECT_EQ(1, TicksToSeconds(20));
    EXPECT_EQ(50, TicksToMilliseconds(1));
}

// The expected result is 0 for an accepted time, -1 for a zero time and -2 for one above the
// limit.
struct TimeoutCase {
    uint16_t m, s, ms;
    int expected;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "m", c.m, "s", c.s, "ms", c.ms, "expected", c.expected);
}

class TimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

// Only the total counts, so seconds above 59 and milliseconds off the 50 ms grid pass. The limit
// has to be compared in milliseconds: 54:36.751 divided by 50 still truncates to 65535 ticks. The
// sum needs more than 16 bits: 5000 s is 100000 ticks, which would wrap to 34464 and look valid.
TEST_P(TimeoutTest, ChecksTheTotal) {
    const TimeoutCase& c = GetParam();
    EXPECT_EQ(c.expected, CheckTimeout(c.m, c.s, c.ms)) << c.m << " " << c.s << " " << c.ms;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeoutTest,
                         ::testing::Values(TimeoutCase{0, 0, 0, -1}, TimeoutCase{54, 36, 750, 0},
                                           TimeoutCase{54, 36, 751, -2}, TimeoutCase{55, 0, 0, -2},
                                           TimeoutCase{0, 0, 50, 0},
                                           // The total rule: 5000 s is far above the limit.
                                           TimeoutCase{0, 5000, 0, -2},
                                           TimeoutCase{0, 3276, 750, 0},
                                           TimeoutCase{0, 0, 65535, 0}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             return qxtest::CaseName(c.m, c.s, c.ms, c.expected);
                         });

// Unlike CheckTimeout, these look at one field at a time: minutes up to 54, seconds up to 59,
// milliseconds up to 950 in steps of 50. Of the calls below, 55, 60, 25 and 1000 each show a box,
// hence four events. With interactive set, the boxes go over the dialog.
TEST_F(SharedOpsTest, DialogChecksShowTheirMessagesAtTheLimits) {
    CWnd dialog;
    context->interactive = 1;
    CheckMinutes(&dialog, 54);
    CheckMinutes(&dialog, 55);
    CheckSeconds(&dialog, 59);
    CheckSeconds(&dialog, 60);
    for (uint16_t ms : {0, 50, 950})
        CheckMilliseconds(&dialog, ms);
    CheckMilliseconds(&dialog, 25);
    CheckMilliseconds(&dialog, 1000);
    EXPECT_EQ((std::vector<std::string>{"pb \"ERREUR\" \"Minutes\"", "pb \"ERREUR\" \"Secondes\"",
                                        "pb \"ERREUR\" \"Millisecondes\"",
                                        "pb \"ERREUR\" \"Millisecondes\""}),
              journal::testing::Texts("box"));
    EXPECT_EQ(&dialog, journal::testing::Events()[0].object);
    EXPECT_EQ(4, context->errorCount);
}

// Accented letters are converted on the way to the log: E8 becomes 8A and E9 becomes 82.
TEST_F(SharedOpsTest, OwnErrorsGoToTheLogInTheOemPage) {
    RecordOwnError("Acc\xE8s refus\xE9", "1.NET1");
    EXPECT_EQ("errlog 9000 60 \"Acc\\x8As refus\\x82\" \"1.NET1\"\n", journal::testing::Text());
}

} // namespace

// The label becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct JudgeCase {
    const char* label;
    uint16_t m, s, ms;
    bool zeroAllowed;
    TimeoutFault expected;
};

void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.label << " (" << c.m << ":" << c.s << "." << c.ms
        << (c.zeroAllowed ? ", zero allowed)" : ")");
}

class JudgeTimeoutTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTimeoutTest, GivesTheFirstFault) {
    const JudgeCase& c = GetParam();
    EXPECT_EQ(c.expected, JudgeTimeout(c.m, c.s, c.ms, c.zeroAllowed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeTimeoutTest,
    ::testing::Values(
        JudgeCase{"Empty", 0, 0, 0, false, TimeoutFault::kZeroTicks},
        // 20 ms is below one tick: it would be stored as a zero time-out.
        JudgeCase{"BelowOneTick", 0, 0, 20, false, TimeoutFault::kZeroTicks},
        JudgeCase{"OneTick", 0, 0, 50, false, TimeoutFault::kNone},
        JudgeCase{"OffGrid", 0, 1, 20, false, TimeoutFault::kOffGrid},
        JudgeCase{"MillisecondsAbove950", 0, 1, 1000, false, TimeoutFault::kOffGrid},
        JudgeCase{"Largest", 54, 36, 750, false, TimeoutFault::kNone},
        JudgeCase{"OneTickTooMany", 54, 36, 800, false, TimeoutFault::kTooLong},
        JudgeCase{"SecondsOverflowTheTotal", 0, 5000, 0, false, TimeoutFault::kTooLong},
        JudgeCase{"EmptyDelayAllowed", 0, 0, 0, true, TimeoutFault::kNone},
        JudgeCase{"DelayOffGrid", 0, 0, 20, true, TimeoutFault::kOffGrid},
        JudgeCase{"DelayTooLong", 55, 0, 0, true, TimeoutFault::kTooLong}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.label); });
