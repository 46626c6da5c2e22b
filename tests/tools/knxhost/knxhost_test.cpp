// knxhost end to end: the bundled example against its expected output, and the
// exit statuses of bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"
#include "tests/command_line.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
};

// An empty `falcon` leaves the simulation to its default beside the plug-in.
Result RunTool(const std::string& project, const std::string& script,
               const std::string& plugin = KNX_PLUGIN_PATH,
               const std::string& falcon = FALCON_SIM_PATH) {
    // A shell reads this line, so the paths given as arguments are in single quotes to survive
    // blanks. popen reads standard output alone, and 2>&1 brings the error messages into the same
    // text.
    const std::string command = std::string(KNXHOST_PATH) + " --plugin '" + plugin + "'" +
                                (falcon.empty() ? std::string() : " --falcon '" + falcon + "'") +
                                " '" + project + "' '" + script + "' 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    // Read to the end before pclose: a tool still writing to a closed pipe would be ended by
    // SIGPIPE.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int raw = pclose(p);
    // pclose gives a wait status, not the exit code: on Linux exit 1 arrives as 256. An end by
    // signal becomes -1, which no case expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The output cut at each action's "> " line; an action's own lines are sorted,
// since those of different threads may come in any order.
std::vector<std::vector<std::string>> Blocks(const std::string& text) {
    std::vector<std::vector<std::string>> blocks;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The test for empty comes first, so that output before the first action opens a block of
        // its own and back() is not called on an empty list. The lines "> start", "  b", "  a", "=
        // end" become two blocks, {"> start", "  a", "  b"} and {"= end"}.
        if (blocks.empty() || line.rfind("> ", 0) == 0 || line.rfind("= ", 0) == 0)
            blocks.push_back({line});
        else
            blocks.back().push_back(line);
    }
    // Each block has at least its opening line, so begin() + 1 is valid; leaving that line out of
    // the sort keeps it at index 0, where the callers look for it.
    for (auto& b : blocks)
        std::sort(b.begin() + 1, b.end());
    return blocks;
}

const std::string kExample = std::string(SOURCE_DIR) + "/examples/knx";

TEST(KnxHostRun, TheBundledExamplePrintsItsExpectedOutput) {
    std::string expected;
    ASSERT_TRUE(plat::ReadWholeFile(kExample + "/expected.txt", expected));
    const Result r = RunTool(kExample, kExample + "/script.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto got = Blocks(r.out);
    const auto want = Blocks(expected);
    // Asserted because the loop indexes got by the size of want. The order of the actions still
    // counts; only the order of the lines within one does not.
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "action " << want[i][0];
}

TEST(KnxHostRun, ARunLeavesTheExampleFolderUntouched) {
    std::string before, after;
    ASSERT_TRUE(plat::ReadWholeFile(kExample + "/KNXInterfaces.ini", before));
    // The project is the source tree's own folder, so a run that saved its changes to the ini file
    // would alter what later runs read.
    ASSERT_EQ(RunTool(kExample, kExample + "/script.txt").status, 0);
    ASSERT_TRUE(plat::ReadWholeFile(kExample + "/KNXInterfaces.ini", after));
    EXPECT_EQ(before, after);
}

struct BadInput {
    const char* label;
    const char* variables; // null: no variables file
    const char* script;
    int status;
    const char* message;
};

void PrintTo(const BadInput& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "variables", c.variables, "script", c.script,
                        "status", c.status, "message", c.message);
}

class KnxHostBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(KnxHostBadInput, IsReportedWithItsPlaceAndRunsNothing) {
    plat::testing::TempDir dir;
    // Null leaves the file out, while an empty text makes an empty file, which is accepted and
    // lets the run get as far as the script.
    if (GetParam().variables) {
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"), GetParam().variables));
    }
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), GetParam().script));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"));
    EXPECT_EQ(r.status, GetParam().status) << r.out;
    EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("> "), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, KnxHostBadInput,
                         ::testing::Values(BadInput{"NoVariablesFile", nullptr, "start\n", 1,
                                                    "variables.txt: No such file or directory"},
                                           BadInput{"BadVariable", "A 3 0\n", "start\n", 1,
                                                    "variables.txt:1: expected NAME TYPE"},
                                           BadInput{"BadAction", "", "start\n\n# c\nfly away\n", 1,
                                                    "script.txt:4: unknown action: fly"},
                                           BadInput{"BadWrite", "", "write A\n", 1,
                                                    "script.txt:1: expected NAME VALUE"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A plug-in that cannot be loaded is a file that cannot be used.
TEST(KnxHostRun, AMissingPluginIsStatusOne) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"), ""));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"), dir.File("none.so"));
    EXPECT_EQ(r.status, 1) << r.out;
}

TEST(KnxHostRun, AWrongPluginPathIsReportedAsThePlugins) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"), ""));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"));
    // The empty last argument drops --falcon, so the simulation is sought beside a plug-in that is
    // not there. The message must still name the plug-in and not the simulation.
    const Result r = RunTool(dir.Path(), dir.File("script.txt"), dir.File("none.so"), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("knxhost: cannot load " + dir.File("none.so") + ": ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("libFalconSim"), std::string::npos) << r.out;
}

// A user's recovery run: a lower-case host name, an injected confirmation, and
// refused reads that disconnect the gateway until it answers again.
TEST(KnxHostRun, InjectedFailuresShowTheRecovery) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"),
                                   "room.temp 3 0 0 KNX#Hall#1/1/3#F16#W,R1\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("KNXInterfaces.ini"),
                                   "[TaskParameters]\nNbInterfaces=1\nTimeOutInSec=1\n"
                                   "ReconnectionPeriod=3\nFalconProcessName=\n"
                                   "[Interface1]\nName=Hall\nIpAddress=192.0.2.10\n"
                                   "SleepInterval=0\n"));
    // The bus value is set before start, so that a read has something to find. Reads are refused
    // between the two fail lines; the first advance gives the disconnection time to happen, the
    // second the new connection.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"),
                                   "bus 192.0.2.10:3671 1/1/3 0x0c 0x1a\n"
                                   "start\n"
                                   "write room.temp 21.5\n"
                                   "inject 192.0.2.10:3671 5 1/1/9 0x01\n"
                                   "fail reads 5\n"
                                   "advance 3000\n"
                                   "fail reads 0\n"
                                   "advance 6000\n"
                                   "stop\n"));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The added newline makes the match run to the end of a line, so 0x33 followed by more octets
    // would not pass.
    auto at = [&](const std::string& line) { return r.out.find(line + "\n"); };
    EXPECT_EQ(at("  knxhost ROOM.TEMP is not advised: its item carries an unknown cookie"),
              std::string::npos);
    // This is 21.5 as a two-octet KNX float: 0x0c33 has exponent 1 and mantissa 0x433 = 1075, and
    // 0.01 * 1075 * 2 is 21.5.
    EXPECT_NE(at("  bus write 192.0.2.10:3671 1/1/3 0x0c 0x33"), std::string::npos) << r.out;
    EXPECT_NE(at("  bus write-confirmation 192.0.2.10:3671 1/1/9 0x01"), std::string::npos);
    // The doubled backslashes look for the escapes as printed text: the host shows a trace's
    // newline as \n and its byte 0x96 as \x96, so the trace stays on one line.
    const size_t refused = at("  trace 2 FalconKNX - Read error 5 on 'Hall'\\n");
    const size_t lost = at("  trace 2 FalconKNX \\x96 Interface 'Hall' disconnected");
    const size_t retry = at("  trace 2 FalconKNX \\x96 Try to connect to 'Hall'");
    // Searched from the end, because the first connection at start prints the same line and would
    // be found before the retry.
    const size_t back = r.out.rfind("  trace 1 FalconKNX - Interface 'Hall' connected\n");
    ASSERT_NE(refused, std::string::npos) << r.out;
    ASSERT_NE(lost, std::string::npos) << r.out;
    // npos is the largest size_t, so without this a missing retry would satisfy both EXPECT_LT
    // checks.
    ASSERT_NE(retry, std::string::npos) << r.out;
    EXPECT_LT(refused, retry);
    EXPECT_LT(lost, retry);
    EXPECT_GT(back, retry) << r.out;
    EXPECT_NE(at("= live Falcon objects 0, worker apartments 0"), std::string::npos);
}

// The command line: help on standard output, and one line naming an unknown
// option or a bad argument on standard error, then the hint.
using qxtest::CommandLineCase;

class KnxHostCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(KnxHostCommandLine, AnswersAsEveryToolDoes) {
    qxtest::ExpectCommandLine(KNXHOST_PATH, GetParam());
}

// Bad command lines end with 2, where unusable files gave 1. The --xyz row has both arguments, so
// the option is the only thing wrong, and HelpAmongOthers shows that --help still counts after two
// arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnxHostCommandLine,
    ::testing::Values(
        CommandLineCase{"Help", "--help", 0, "usage: knxhost ", ""},
        CommandLineCase{"HelpAmongOthers", "a b --help", 0, "usage: knxhost ", ""},
        CommandLineCase{"UnknownLongOption", "--xyz a b", 2, "",
                    "knxhost: unknown option '--xyz'\nTry 'knxhost --help'.\n"},
        CommandLineCase{"UnknownShortOption", "-h", 2, "",
                    "knxhost: unknown option '-h'\nTry 'knxhost --help'.\n"},
        CommandLineCase{"OptionWithoutPath", "a b --plugin", 2, "",
                    "knxhost: bad argument '--plugin': a PATH must follow\nTry 'knxhost "
                    "--help'.\n"},
        CommandLineCase{"NoArguments", "", 2, "",
                    "knxhost: bad argument: PROJECT and SCRIPT are missing\nTry 'knxhost "
                    "--help'.\n"},
        CommandLineCase{"NoScript", "a", 2, "",
                    "knxhost: bad argument: SCRIPT is missing\nTry 'knxhost --help'.\n"},
        CommandLineCase{"OneTooMany", "a b c", 2, "",
                    "knxhost: bad argument 'c': only PROJECT and SCRIPT are taken\nTry "
                    "'knxhost --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KnxHostCommandLineHelp, SummarisesTheOptionsAndTheScript) {
    plat::testing::TempDir dir;
    const qxtest::ProgramRun r = qxtest::RunProgram(KNXHOST_PATH, "--help", dir);
    for (const char* word : {"--plugin PATH", "--falcon PATH", "write ITEM", "inject GATEWAY",
                             "fail component|open|advise|unadvise on|off", "register NAME VALUE"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// Shared by the bit-write and status register cases. VarStatus names HALL.STATUS, so the
// variables.txt of both declares that variable too.
const char kHall[] = "[TaskParameters]\nNbInterfaces=1\nFalconProcessName=\n"
                     "[Interface1]\nName=Hall\nIpAddress=192.0.2.10\nSleepInterval=0\n"
                     "VarStatus=HALL.STATUS\n";

// The host sees the value the plug-in gives a bit variable by its truth
// field: a number written to it is true unless it is 0, as the words are.
struct BitWrite {
    const char* label;
    const char* value;
    const char* telegram;
};

void PrintTo(const BitWrite& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "value", c.value, "telegram", c.telegram);
}

class KnxHostBitWrite : public ::testing::TestWithParam<BitWrite> {};

TEST_P(KnxHostBitWrite, SendsTheTelegramOfItsTruth) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"),
                                   "HALL.STATUS 3 0 0\nLAMP 1 0 0 KNX#Hall#1/2/1#B1#W\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("KNXInterfaces.ini"), kHall));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"),
                                   std::string("start\nwrite LAMP ") + GetParam().value + "\n"));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The closing newline makes the telegram exactly one octet long; a second one would break the
    // match.
    const std::string line =
        std::string("  bus write 192.0.2.10:3671 1/2/1 ") + GetParam().telegram + "\n";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

// 0.5 and -3 hold the rule to "not 0": cutting 0.5 to a whole number first would send 0x00, and a
// test for greater than 0 would lose -3. The last row shows that a kind named in the script leaves
// the truth as it is.
INSTANTIATE_TEST_SUITE_P(Cases, KnxHostBitWrite,
                         ::testing::Values(BitWrite{"True", "true", "0x01"},
                                           BitWrite{"One", "1", "0x01"},
                                           BitWrite{"Negative", "-3", "0x01"},
                                           BitWrite{"Half", "0.5", "0x01"},
                                           BitWrite{"False", "false", "0x00"},
                                           BitWrite{"Zero", "0", "0x00"},
                                           BitWrite{"OneAsKindThree", "1 kind 3", "0x01"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A failed Unadvise leaves the sink with the simulation until its group-data
// object goes: the run still ends normally, its last line printed.
TEST(KnxHostRun, AFailedUnadviseEndsNormally) {
    plat::testing::TempDir dir;
    // The failure is switched on between start and stop, so connecting works as usual and only the
    // taking down meets it.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\nfail unadvise on\nstop\n"));
    const Result r = RunTool(kExample, dir.File("script.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("= live Falcon objects 0, worker apartments 0\n"), std::string::npos)
        << r.out;
}

// The status register that the plug-in sets for an interface: 0 once it is
// connected, 1 when a refused read disconnects it.
TEST(KnxHostRun, TheStatusRegisterWritesArePrinted) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"),
                                   "HALL.STATUS 3 0 0\nROOM.TEMP 3 0 0 KNX#Hall#1/1/3#F16#W,R5\n"));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("KNXInterfaces.ini"), kHall));
    // Two runs in one script: the first start can read the value put on the bus, the second meets
    // error 5. The stop between them makes the second start connect anew.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"),
                                   "bus 192.0.2.10:3671 1/1/3 0x0c 0x1a\nstart\nstop\n"
                                   "fail reads 5\nstart\nstop\n"));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto blocks = Blocks(r.out);
    std::vector<std::vector<std::string>> starts;
    for (const auto& b : blocks)
        if (b[0] == "> start")
            starts.push_back(b);
    ASSERT_EQ(starts.size(), 2u) << r.out;
    auto has = [](const std::vector<std::string>& b, const std::string& line) {
        return std::find(b.begin(), b.end(), line) != b.end();
    };
    EXPECT_TRUE(has(starts[0], "  register HALL.STATUS 0")) << r.out;
    EXPECT_FALSE(has(starts[0], "  register HALL.STATUS 1")) << r.out;
    // Nothing is said about a 0 in this block, since the interface may connect before its read is
    // refused.
    EXPECT_TRUE(has(starts[1], "  register HALL.STATUS 1")) << r.out;
}

} // namespace
