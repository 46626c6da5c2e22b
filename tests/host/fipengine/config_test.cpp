// The engine's configuration reader, and the engine's answers through its entry
// points once a file is downloaded.
#include <gtest/gtest.h>

#include "host/fipengine/fipconfig.h"
#include "host/fipengine/fipengine.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

// The text mixes what the reader must accept: a comment, an empty line, leading blanks, both line
// endings, decimal and hex numbers. The fields are name, access key, id, size and status, followed
// by the value's bytes in hex, with or without 0x.
TEST(FipConfig, ReadsVariablesSkippingCommentsAndBlankLines) {
    std::vector<fip::ConfigVariable> vars;
    int bad = 0;
    ASSERT_TRUE(fip::ParseConfig("# c\n\n  A 1 2 3 0x80 aa 0b\r\nB 0xFFFF 0 1 0\n", vars, &bad));
    ASSERT_EQ(2u, vars.size());
    EXPECT_EQ("A", vars[0].name);
    EXPECT_EQ(1, vars[0].accessKey);
    EXPECT_EQ(2, vars[0].id);
    EXPECT_EQ(3, vars[0].size);
    EXPECT_EQ(0x80, vars[0].status);
    // The size is 3 but the line gives two bytes, so the missing one is filled with zero.
    EXPECT_EQ((std::vector<uint8_t>{0xAA, 0x0B, 0}), vars[0].value);
    EXPECT_EQ(0xFFFF, vars[1].accessKey);
}

struct BadFile {
    const char* name;
    const char* text;
    int line;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "text", c.text, "line", c.line);
}

class FipConfigRefusals : public ::testing::TestWithParam<BadFile> {};

TEST_P(FipConfigRefusals, NamesTheLine) {
    std::vector<fip::ConfigVariable> vars;
    int bad = 0;
    EXPECT_FALSE(fip::ParseConfig(GetParam().text, vars, &bad));
    EXPECT_EQ(GetParam().line, bad);
    // Nothing is handed back on a refusal, even where the first line was good, as in "sameName"
    // and "sameKey".
    EXPECT_TRUE(vars.empty());
}

// Several rows sit just past a limit: key 65536 where 0xFFFF is accepted, size 0, size 256 and a
// name of 33 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, FipConfigRefusals,
    ::testing::Values(BadFile{"fewFields", "A 1 2 3\n", 1},
                      BadFile{"keyTooLarge", "A 65536 0 1 0\n", 1},
                      BadFile{"negative", "A -1 0 1 0\n", 1}, BadFile{"sizeZero", "A 1 0 0 0\n", 1},
                      BadFile{"sizeTooLarge", "A 1 0 256 0\n", 1},
                      BadFile{"tooManyBytes", "A 1 0 1 0 00 01\n", 1},
                      BadFile{"badByte", "# x\nA 1 0 2 0 0x1\n", 2},
                      BadFile{"longName", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 1 0 1 0\n", 1},
                      BadFile{"sameName", "A 1 0 1 0\nA 2 0 1 0\n", 2},
                      BadFile{"sameKey", "A 1 0 1 0\nB 1 0 1 0\n", 2},
                      BadFile{"trailingText", "A 1x 0 1 0\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

class FipEngineEntries : public ::testing::Test {
protected:
    // The engine is reached through free functions and keeps its state between them, so each test
    // starts with a reset.
    void SetUp() override { FIP_ENGINE_CONTROL()->Reset(); }
    plat::testing::ManualClock clock_;
    // Takes the clock as its argument, so it must stay declared after clock_.
    plat::testing::ScopedClock scoped_{clock_};
    plat::testing::TempDir dir_;
};

TEST_F(FipEngineEntries, DownloadRefusesMissingAndMalformedFiles) {
    // Before the engine is started, this is the answer whatever the file.
    EXPECT_EQ(0x101, DOWNLOAD_CNF(dir_.File("x").c_str()));
    ASSERT_EQ(0, START_FIP_ENGINE(1));
    EXPECT_EQ(0x102, START_FIP_ENGINE(2));
    EXPECT_EQ(0x301, START_COMMUNICATION());
    EXPECT_EQ(0x201, DOWNLOAD_CNF(dir_.File("missing.cnf").c_str()));
    ASSERT_TRUE(plat::ReplaceWhole(dir_.File("bad.cnf"), "A 1 2\n"));
    EXPECT_EQ(0x202, DOWNLOAD_CNF(dir_.File("bad.cnf").c_str()));
    // A null path gets the same answer as a missing file.
    EXPECT_EQ(0x201, DOWNLOAD_CNF(nullptr));
}

TEST_F(FipEngineEntries, ReadsAndWritesVariables) {
    ASSERT_TRUE(plat::ReplaceWhole(dir_.File("ok.cnf"), "V 7 3 2 5 01 02\n"));
    ASSERT_EQ(0, START_FIP_ENGINE(1));
    ASSERT_EQ(0, DOWNLOAD_CNF(dir_.File("ok.cnf").c_str()));
    uint8_t buffer[128] = {};
    uint8_t status = 0;
    EXPECT_EQ(0x302, FIP_READ_VAR(7, buffer, &status));
    ASSERT_EQ(0, START_COMMUNICATION());
    uint16_t key = 0, id = 0, size = 0;
    // Here zero means not found, unlike the other entry points, where zero means success.
    EXPECT_NE(0, FIND_VAR_BY_NAME("V", &key, &id, &size, &status));
    EXPECT_EQ(7, key);
    EXPECT_EQ(3, id);
    EXPECT_EQ(2, size);
    EXPECT_EQ(5, status);
    EXPECT_EQ(0, FIND_VAR_BY_NAME("W", &key, &id, &size, &status));
    ASSERT_EQ(0, FIP_READ_VAR(7, buffer, &status));
    // The length stands at index 1 and the value follows from index 2.
    EXPECT_EQ(2, buffer[1]);
    EXPECT_EQ(1, buffer[2]);
    EXPECT_EQ(2, buffer[3]);
    EXPECT_EQ(0xA0, status);
    EXPECT_EQ(0x303, FIP_READ_VAR(8, buffer, &status));

    clock_.Advance(250);
    const uint8_t out[128] = {9, 8, 7};
    ASSERT_EQ(0, FIP_WRITE_VAR(7, out));
    FipWriteRecord w{};
    ASSERT_EQ(1, FIP_ENGINE_CONTROL()->GetWrite(0, &w));
    // The caller passes 128 octets, but only the variable's size of 2 is recorded, so the 7 is
    // left out.
    EXPECT_EQ(2, w.length);
    EXPECT_EQ(9, w.bytes[0]);
    EXPECT_EQ(8, w.bytes[1]);
    EXPECT_EQ(1250u, w.ticks);
    EXPECT_EQ(0, FIP_ENGINE_CONTROL()->GetWrite(1, &w));
    EXPECT_EQ(1, FIP_ENGINE_CONTROL()->BuiltCard());
    EXPECT_EQ(0, STOP_FIP_ENGINE());
    EXPECT_EQ(0x101, STOP_FIP_ENGINE());
}

} // namespace
