// The journal: its escapes and reals, one order across the stand-ins and
// threads, texts built in place, a reader of the events as they come, and the
// counting mode.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "host/journal/journal.h"
#include "host/journal/testing.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxkrnl2/qxkrnl2.h"
#include "host/qxuiu/messages.h"
#include "tests/case_names.h"

namespace {

// One input with the two spellings expected of it: `plain` from journal::Escape and `quoted` from
// journal::Quote, which puts quotes around the text and also escapes a quote inside it.
struct EscapeCase {
    std::string in;
    std::string plain;
    std::string quoted;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of EscapeCase; a failing case then shows its fields instead of raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "in", c.in, "plain", c.plain, "quoted", c.quoted);
}

class JournalEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JournalEscapeTest, EscapesAsSpecified) {
    EXPECT_EQ(GetParam().plain, journal::Escape(GetParam().in));
    EXPECT_EQ(GetParam().quoted, journal::Quote(GetParam().in));
}

// Control bytes other than CR and LF, and bytes above 0x7E, become \x and two upper-case hex
// digits: a tab gives \x09. The case with a zero byte passes its length, 5, since a string built
// from the bare literal would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalEscapeTest,
    ::testing::Values(
        EscapeCase{"RES,1.NET1,210\r\n", "RES,1.NET1,210\\r\\n", "\"RES,1.NET1,210\\r\\n\""},
        EscapeCase{"a\\b", "a\\\\b", "\"a\\\\b\""},
        EscapeCase{"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
        EscapeCase{"acc\x8As \xE8\x7F~", "acc\\x8As \\xE8\\x7F~", "\"acc\\x8As \\xE8\\x7F~\""},
        EscapeCase{std::string("a\0b\tc", 5), "a\\x00b\\x09c", "\"a\\x00b\\x09c\""},
        EscapeCase{"", "", "\"\""}),
    [](const auto& info) {
        const auto& c = info.param;
        return qxtest::CaseName(c.in, c.plain, c.quoted);
    });

// Long texts are looked at eight bytes at a time: every byte, at every
// offset of a run of plain bytes (and beside a second byte of its own kind),
// is escaped as a byte read alone is.
TEST(JournalLongTextTest, EveryByteAtEveryOffsetIsEscapedAsAlone) {
    // The expected spelling of a single byte, worked out apart from the journal. The named escapes
    // are tested before the printable range, because the backslash (0x5C) and the quote (0x22) lie
    // inside 0x20 to 0x7E and would otherwise be returned as they are. A quote outside quoted text
    // does fall through to that range.
    auto alone = [](unsigned char c, bool quoted) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\x%02X", c);
        if (c == '\r')
            return std::string("\\r");
        if (c == '\n')
            return std::string("\\n");
        if (c == '\\')
            return std::string("\\\\");
        if (quoted && c == '"')
            return std::string("\\\"");
        if (c >= 0x20 && c <= 0x7E)
            return std::string(1, static_cast<char>(c));
        return std::string(hex);
    };
    // This text must hold no byte that needs escaping, since the expected strings copy its parts
    // unchanged. It must also be longer than 28 bytes: the last offset, 19, puts the second byte
    // at 28.
    const std::string base = "FRAME,0,0,0,1,T1,2,20,10,RW,10,W,3,0,0";
    for (int c = 0; c < 256; ++c)
        for (size_t at = 0; at < 20; ++at) {
            std::string in = base;
            in[at] = static_cast<char>(c);
            // The second copy stands nine places on, so the two never share one run of eight: for
            // at = 7 they are bytes 7 and 16.
            in[at + 9] = static_cast<char>(c);
            // The eight bytes after the first copy lie between the two, and the rest resumes at at
            // + 10. For at = 0 that is byte 0 escaped, bytes 1 to 8, byte 9 escaped, then byte 10
            // onwards.
            std::string plain = base.substr(0, at) + alone(c, false) +
                                base.substr(at + 1, 8) + alone(c, false) + base.substr(at + 10);
            std::string quoted = "\"" + base.substr(0, at) + alone(c, true) +
                                 base.substr(at + 1, 8) + alone(c, true) + base.substr(at + 10) +
                                 "\"";
            ASSERT_EQ(plain, journal::Escape(in)) << "byte " << c << " at " << at;
            ASSERT_EQ(quoted, journal::Quote(in)) << "byte " << c << " at " << at;
        }
}

// Reals are written as "%.17g" writes them, a value met again soon after (as
// the limits of system variables are) included.
TEST(JournalRealTest, WritesWhatPrintfWrites) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.0 and -0.0 stand side by side because they compare equal yet print as "0" and "-0": a text
    // reused on == alone would fail here. NaN is the opposite case, unequal even to itself.
    const std::vector<double> values = {
        0.0,     -0.0,     0.0,      1,       -1,      65535,        4294967295.0, 0.1,
        1e-5,    1e16,     1e17,     123456789012345678.0,  DBL_MAX, -DBL_MAX,     DBL_MIN,
        DBL_TRUE_MIN,      INFINITY, -INFINITY, nan,    -nan,         2.5,          2.5};
    std::vector<double> sequence = values;
    // The limits of digital and analog system variables, in turn.
    for (int i = 0; i < 3; ++i)
        sequence.insert(sequence.end(), {-DBL_MAX, DBL_MAX, 0.0, 65535.0});
    // The same values backwards, so each is met again after the limits and with different
    // neighbours.
    sequence.insert(sequence.end(), values.rbegin(), values.rend());
    for (double value : sequence) {
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%.17g", value);
        // The text already in the string must survive: AppendReal adds to the end and does not
        // assign.
        std::string out = "x ";
        journal::AppendReal(out, value);
        EXPECT_EQ(std::string("x ") + expected, out);
    }
}

// The journal is one state for the whole process, so each test starts from a cleared one. TearDown
// puts the reader and both modes back even when an ASSERT has left a test early.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { journal::testing::Clear(); }
    void TearDown() override {
        // A reader's context points to a local of the test that set it, so it must not stay set
        // once that test has returned.
        journal::testing::SetReader(nullptr, nullptr);
        journal::testing::SetCounting(false);
        journal::testing::SetRecording(true);
    }
};

TEST_F(JournalTest, EventsOfSeveralLibrariesKeepOneOrder) {
    Trace(0x100, "first");
    boitepb("ERREUR", "deux", nullptr);
    varSetAnaSys("System.NET1.Etat", 4294967295.0);
    SuRecordErr(9000, 60);
    EXPECT_EQ("trace 0x100 first\n"
              "box pb \"ERREUR\" \"deux\"\n"
              "sysvar setanalog 4294967295 System.NET1.Etat\n"
              "errlog 9000 60\n",
              journal::testing::Text());
    // Texts picks one channel and gives each event without the channel name and the newline that
    // Text writes.
    EXPECT_EQ((std::vector<std::string>{"0x100 first"}), journal::testing::Texts("trace"));
}

TEST_F(JournalTest, ThreadsRecordWithoutLoss) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                journal::Record("trace", std::to_string(t) + " " + std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    auto events = journal::testing::Events();
    ASSERT_EQ(1000u, events.size());
    // Each thread's events keep their own order.
    std::vector<int> last(4, -1);
    for (const auto& event : events) {
        // The text is "<thread> <number>", so "3 17" is event 17 of thread 3. Taking one character
        // for the thread holds only while there are at most ten of them.
        int t = std::stoi(event.text.substr(0, 1));
        int i = std::stoi(event.text.substr(2));
        // `last` starts at -1, so a thread's first event must be 0. A lost, repeated or swapped
        // event breaks the step of one.
        EXPECT_EQ(last[t] + 1, i);
        last[t] = i;
    }
}

TEST_F(JournalTest, TextsBuiltInPlaceKeepTheirOrder) {
    journal::RecordBuilt("box", [](std::string& out) {
        out += "outer ";
        journal::AppendQuoted(out, "a\"b");
        // A builder that records: the inner event comes first, each with its
        // own text.
        journal::RecordBuilt("trace", [](std::string& inner) {
            inner += "inner ";
            journal::AppendNumber(inner, -12);
        });
        out += ' ';
        journal::AppendEscaped(out, "\r\n");
    });
    // The builder after the nested pair must be handed an empty text, with nothing left over from
    // "outer" or "inner".
    journal::RecordBuilt("box", [](std::string& out) { out += "next"; });
    EXPECT_EQ("trace inner -12\n"
              "box outer \"a\\\"b\" \\r\\n\n"
              "box next\n",
              journal::testing::Text());
}

// What a reader was handed: the batches' sizes, and each event as
// "channel|text|line".
struct Read {
    std::vector<size_t> batches;
    std::vector<std::string> events;
};

// The reader callback: `context` is the Read given to SetReader. Everything is copied into
// strings, so the checks made later do not depend on `lines`. Range(i, i + 1) is half-open and
// gives the whole line of event i, newline included.
void ReadEvents(const journal::testing::Lines& lines, void* context) {
    auto* read = static_cast<Read*>(context);
    read->batches.push_back(lines.Size());
    for (size_t i = 0; i < lines.Size(); ++i)
        read->events.push_back(std::string(lines.Channel(i)) + "|" + std::string(lines.Text(i)) +
                               "|" + std::string(lines.Range(i, i + 1)));
}

TEST_F(JournalTest, AReaderIsHandedEachEventAsItComesAndNothingIsKept) {
    journal::Record("trace", "one");
    journal::Record("box", "two");
    Read read;
    // The two events already kept are handed over here as one batch, which is the 2 in {2, 1, 1};
    // the two recorded next arrive one at a time.
    journal::testing::SetReader(ReadEvents, &read);
    Trace(0x2A, "three\r\n");
    journal::Record("errlog", "");
    EXPECT_TRUE(journal::testing::Events().empty());
    // Without a reader the journal keeps its events again, so "kept" is the only one in Text,
    // while Count covers all five.
    journal::testing::SetReader(nullptr, nullptr);
    journal::Record("trace", "kept");
    EXPECT_EQ((std::vector<size_t>{2, 1, 1}), read.batches);
    EXPECT_EQ((std::vector<std::string>{"trace|one|trace one\n", "box|two|box two\n",
                                        "trace|0x2a three\\r\\n|trace 0x2a three\\r\\n\n",
                                        "errlog||errlog \n"}),
              read.events);
    EXPECT_EQ("trace kept\n", journal::testing::Text());
    EXPECT_EQ(5u, journal::testing::Count());
}

// A batched reader has the events once their lines reach the batch's bytes,
// on Deliver, and before another reader takes over, in the order recorded.
TEST_F(JournalTest, ABatchedReaderIsHandedEveryEventOnceInOrder) {
    Read read;
    // "trace one\n" and the like: ten bytes a line, a batch at twenty.
    journal::testing::SetReader(ReadEvents, &read, 20);
    journal::Record("trace", "one");
    EXPECT_TRUE(read.events.empty());
    journal::Record("trace", "two");
    journal::Record("trace", "six");
    journal::testing::Deliver();
    journal::testing::Deliver(); // nothing waits: nothing handed on
    journal::Record("trace", "ten");
    Read next;
    // "ten" is still waiting at this point and must go to `read`, the reader it was recorded
    // under, not to `next`.
    journal::testing::SetReader(ReadEvents, &next);
    journal::Record("box", "new");
    journal::testing::SetReader(nullptr, nullptr);
    EXPECT_EQ((std::vector<size_t>{2, 1, 1}), read.batches);
    EXPECT_EQ((std::vector<std::string>{"trace|one|trace one\n", "trace|two|trace two\n",
                                        "trace|six|trace six\n", "trace|ten|trace ten\n"}),
              read.events);
    EXPECT_EQ((std::vector<std::string>{"box|new|box new\n"}), next.events);
    EXPECT_EQ("", journal::testing::Text());
    EXPECT_EQ(5u, journal::testing::Count());
}

TEST_F(JournalTest, CountingKeepsNoText) {
    journal::testing::SetCounting(true);
    for (int i = 0; i < 10; ++i)
        Trace(1, "x");
    bool built = false;
    // Counting an event does not run its builder, so a builder must not carry side effects that
    // its caller relies on. The event still counts: ten traces and this one make 11.
    journal::RecordBuilt("box", [&](std::string&) { built = true; });
    EXPECT_FALSE(built);
    EXPECT_EQ(11u, journal::testing::Count());
    EXPECT_TRUE(journal::testing::Events().empty());
    journal::testing::SetCounting(false);
    Trace(1, "kept");
    EXPECT_EQ(12u, journal::testing::Count());
    EXPECT_EQ("trace 0x1 kept\n", journal::testing::Text());
    // Clear also sets the count back; leaving the counting mode did not.
    journal::testing::Clear();
    EXPECT_EQ(0u, journal::testing::Count());
}

TEST_F(JournalTest, RecordingOffTakesNothingNotEvenACount) {
    Read read;
    journal::testing::SetReader(ReadEvents, &read);
    journal::testing::SetRecording(false);
    Trace(1, "x");
    boitepb("ERREUR", "deux", nullptr);
    bool built = false;
    journal::RecordBuilt("box", [&](std::string&) { built = true; });
    EXPECT_FALSE(built);
    // Keeping reports false while recording is off, in step with the builder that was not run.
    EXPECT_FALSE(journal::Keeping());
    EXPECT_EQ(0u, journal::testing::Count());
    EXPECT_TRUE(read.events.empty());
    // The reader outlasts the time with recording off: the next event reaches it without a second
    // SetReader.
    journal::testing::SetRecording(true);
    Trace(1, "kept");
    EXPECT_EQ(1u, journal::testing::Count());
    EXPECT_EQ((std::vector<std::string>{"trace|0x1 kept|trace 0x1 kept\n"}), read.events);
}

} // namespace
