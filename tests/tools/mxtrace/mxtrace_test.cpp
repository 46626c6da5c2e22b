/*
 * Runs the mxtrace program as a child process against a trace pipe server living in the test
 * process, and checks both ends of the exchange. The fixture opens and starts the server in a
 * scoped pipe folder, and the tests hand that folder to the tool, so each run connects to the
 * test's own server. What the tool prints and its exit status come back in a ToolRun; what the
 * server received is read from the recording views. Refused command lines are checked the same
 * way, with the views expected to hold no trace afterwards.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "auditviewer/pipe_server.h"
#include "platform/mfc/testing.h"
#include "platform/pipe/testing.h"
#include "tests/auditviewer/pipe/recording_views.h"

namespace mxaudit {
namespace {

// The status stays -1 when the process could not be started or did not exit normally, so it
// matches none of the statuses the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs mxtrace with the test's pipe directory; by default stderr joins stdout.
ToolRun RunMxtrace(const std::string& dir, const std::string& args,
                   const std::string& redirect = "2>&1") {
    // The shell parses this text, so args carries its own quoting: 'hello world' reaches the tool
    // as one argument. The redirect comes last and applies to the tool alone.
    std::string command =
        std::string(MXTRACE_PATH) + " --pipe-dir '" + dir + "' " + args + " " + redirect;
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.out += buffer;
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class MxtraceTest : public ::testing::Test {
protected:
    // The server starts only once its pipe is open; a failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_EQ(server_.Pipe().Open().step, plat::pipe::SetupStep::Ok);
        ASSERT_TRUE(server_.Start());
        views_.Install();
    }
    plat::pipe::testing::ScopedPipeDir dir_;
    plat::mfc::testing::RecordingMessageSink boxes_;
    testing::RecordingViews views_;
    // Declared last, so destroyed first: the folder and the views outlive the server that uses
    // them.
    TracePipeServer server_;
};

TEST_F(MxtraceTest, SendsTracesAndAuditRecordsAndPrintsTheNamesWrittenBack) {
    views_.Select("1.NET1");
    ToolRun run =
        RunMxtrace(dir_.Dir(), "--name MXIO trace 10000 2 'hello world' audit ADD_NET 1.NET1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1.NET1\n");
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces()[0], " 00010000  00000002 hello world\r\n");
    auto audits = views_.Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].substr(0, 6), "AUDIT,");
    EXPECT_EQ(audits[0].substr(audits[0].size() - 16), ",ADD_NET,1.NET1\n");
    // "AUDIT," fills bytes 0 to 5 and the first word bytes 6 to 13, which puts the comma at 14.
    EXPECT_EQ(audits[0][14], ',') << "two 8-digit words at bytes 6 and 15";
}

TEST_F(MxtraceTest, ReadsMessagesFromAFile) {
    std::string file = dir_.Dir() + ".msgs";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool opens it.
    std::ofstream(file) << "# a comment\n\ntrace 0x1 FFFFFFFF several words of text\n"
                           "audit ADD_BRD 1\n";
    ToolRun run = RunMxtrace(dir_.Dir(), "--file '" + file + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    // No name was selected in the views here, unlike the test above, and the tool prints nothing.
    EXPECT_EQ(run.out, "");
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces()[0], " 00000001  FFFFFFFF several words of text\r\n");
    std::remove(file.c_str());
}

TEST_F(MxtraceTest, SkipsTheBlankLinesOfAFileWithCrLfLineEnds) {
    std::string file = dir_.Dir() + ".msgs";
    // Once split at the line feed, the second line is a lone carriage return and the third is
    // blanks plus one; neither may count as a message. The trace's own carriage return must not
    // end up in its text either.
    std::ofstream(file) << "trace 1 2 text\r\n\r\n  \r\naudit ADD_BRD 1\r\n";
    ToolRun run = RunMxtrace(dir_.Dir(), "--file '" + file + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces()[0], " 00000001  00000002 text\r\n");
    std::remove(file.c_str());
}

TEST_F(MxtraceTest, ALongTextIsCutBeforeItsLineEndAndACommaNameIsQuoted) {
    ToolRun run =
        RunMxtrace(dir_.Dir(), "trace 1 2 " + std::string(1200, 'x') + " audit ADD_NET '1.NET,1'");
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(views_.AwaitTraces(1));
    std::string payload = views_.Traces()[0];
    // Of the 993 bytes, the two words with their blanks take 20 and the line end 2, which leaves
    // 971 of the 1200 letters.
    EXPECT_EQ(payload.size(), 999u - 6) << "the whole message, NUL included, is 1000 bytes";
    EXPECT_EQ(payload.substr(payload.size() - 3), "x\r\n");
    auto audits = views_.Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].substr(audits[0].size() - 19), ",ADD_NET,\"1.NET,1\"\n");
}

TEST_F(MxtraceTest, RefusesBadWordsAndReportsWhenItCannotConnect) {
    // Status 2 marks arguments refused as given; status 1, further down, marks a valid request
    // that could not be carried out.
    EXPECT_EQ(RunMxtrace(dir_.Dir(), "trace zz 1 text").status, 2);
    EXPECT_EQ(RunMxtrace(dir_.Dir(), "audit ADD_NET").status, 2);
    EXPECT_EQ(RunMxtrace(dir_.Dir(), "audit ADD_NET '1.\"N'").status, 2);
    EXPECT_EQ(RunMxtrace(dir_.Dir(), "audit ADD_NET 1." + std::string(1000, 'n')).status, 2);
    // A name longer than a message is refused before anything is sent.
    ToolRun longName = RunMxtrace(dir_.Dir(), "--name " + std::string(1000, 'n') + " trace 1 1 t");
    EXPECT_EQ(longName.status, 2);
    EXPECT_NE(longName.out.find("longer than a message"), std::string::npos) << longName.out;
    ToolRun run = RunMxtrace(dir_.Dir() + "-missing", "audit ADD_BRD 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("cannot connect"), std::string::npos) << run.out;
    EXPECT_TRUE(views_.Traces().empty()) << "nothing of the refused runs was sent";
}

// The command line, as every program of the suite takes it: one line on stderr
// naming what is wrong, then (for a bad command line, status 2) the hint; nothing
// is sent. DIR stands for a folder.
struct CommandLineCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    const char* label;
    const char* args;
    // Holds the first line only; the test appends the hint when the status is 2.
    const char* err;
    int status = 2;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.label;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class MxtraceCommandLine : public MxtraceTest,
                           public ::testing::WithParamInterface<CommandLineCase> {};

// In the redirect, 2>&1 has to precede >/dev/null: stderr is tied to the captured pipe before
// stdout is sent away. Swapped, both would be discarded.
TEST_P(MxtraceCommandLine, FailsWithOneLineAndTheHint) {
    // Applied to the arguments and to the expected text alike, so a message that quotes the folder
    // is compared with its real path.
    auto placed = [&](std::string text) {
        for (size_t at; (at = text.find("DIR")) != std::string::npos;)
            text.replace(at, 3, dir_.Dir());
        return text;
    };
    // stderr alone: stdout goes nowhere.
    ToolRun run = RunMxtrace(dir_.Dir(), placed(GetParam().args), "2>&1 >/dev/null");
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, placed(GetParam().err) +
                           (GetParam().status == 2 ? "Try 'mxtrace --help'.\n" : ""));
    EXPECT_TRUE(views_.Traces().empty());
}

// RunMxtrace has already put a valid --pipe-dir ahead of these arguments, so the empty-folder
// cases show that a later empty value is refused, not ignored in favour of the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Errors, MxtraceCommandLine,
    ::testing::Values(
        CommandLineCase{"UnknownOption", "--xyz trace 1 1 t", "mxtrace: unknown option '--xyz'\n"},
        CommandLineCase{"MissingValue", "trace 1 1 t --name",
                        "mxtrace: bad argument '--name' (it needs a value)\n"},
        CommandLineCase{"MissingPipeValue", "trace 1 1 t --pipe-group",
                        "mxtrace: bad argument '--pipe-group' (it needs a value)\n"},
        CommandLineCase{"UnknownKind", "hello",
                        "mxtrace: bad argument 'hello': unknown message kind 'hello'\n"},
        CommandLineCase{"BadHex", "trace zz 1 text",
                        "mxtrace: bad argument 'trace': trace needs SOURCE CATEGORY TEXT, the "
                        "words in hex\n"},
        CommandLineCase{"LacksWords", "audit ADD_NET",
                        "mxtrace: bad argument 'audit' (it lacks its words)\n"},
        // An empty folder (a script's unset variable) is not the default one.
        CommandLineCase{"EmptyPipeDirAfterEquals", "--pipe-dir= trace 1 1 t",
                        "mxtrace: bad argument '--pipe-dir=' (its value is empty)\n"},
        CommandLineCase{"EmptyPipeDir", "--pipe-dir '' trace 1 1 t",
                        "mxtrace: bad argument '--pipe-dir' (its value is empty)\n"},
        // A folder given as the file of messages: named, and nothing sent.
        CommandLineCase{"FileIsAFolder", "--file 'DIR' trace 1 1 t",
                        "mxtrace: cannot read DIR: Is a directory\n", 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MxtraceTest, HelpPrintsTheUsageAndTheMessagesOnStandardOutput) {
    // Dropping stderr proves that the usage text comes from standard output.
    ToolRun run = RunMxtrace(dir_.Dir(), "--help", "2>/dev/null");
    EXPECT_EQ(run.status, 0);
    // A search backwards from position 0 can match only there, so this tests how the output
    // begins.
    EXPECT_EQ(run.out.rfind("usage: mxtrace ", 0), 0u) << run.out;
    for (const char* word : {"--name", "--file", "--pipe-dir", "trace SOURCE CATEGORY TEXT",
                             "audit COMMAND NAME"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    EXPECT_TRUE(views_.Traces().empty());
}

} // namespace
} // namespace mxaudit
