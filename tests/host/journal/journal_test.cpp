// The journal: its escapes, one order across the stand-ins and threads, and the
// counting mode.
#include <gtest/gtest.h>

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

struct EscapeCase {
    std::string in;
    std::string plain;
    std::string quoted;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "in", c.in, "plain", c.plain, "quoted", c.quoted);
}

class JournalEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JournalEscapeTest, EscapesAsSpecified) {
    EXPECT_EQ(GetParam().plain, journal::Escape(GetParam().in));
    EXPECT_EQ(GetParam().quoted, journal::Quote(GetParam().in));
}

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

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { journal::testing::Clear(); }
    void TearDown() override { journal::testing::SetCounting(false); }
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
        int t = std::stoi(event.text.substr(0, 1));
        int i = std::stoi(event.text.substr(2));
        EXPECT_EQ(last[t] + 1, i);
        last[t] = i;
    }
}

TEST_F(JournalTest, CountingKeepsNoText) {
    journal::testing::SetCounting(true);
    for (int i = 0; i < 10; ++i)
        Trace(1, "x");
    EXPECT_EQ(10u, journal::testing::Count());
    EXPECT_TRUE(journal::testing::Events().empty());
    journal::testing::SetCounting(false);
    Trace(1, "kept");
    EXPECT_EQ(11u, journal::testing::Count());
    EXPECT_EQ("trace 0x1 kept\n", journal::testing::Text());
    journal::testing::Clear();
    EXPECT_EQ(0u, journal::testing::Count());
}

} // namespace
