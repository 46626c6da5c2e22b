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

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs mxtrace with the test's pipe directory; stderr joins stdout.
ToolRun RunMxtrace(const std::string& dir, const std::string& args) {
    std::string command = std::string(MXTRACE_PATH) + " --pipe-dir '" + dir + "' " + args + " 2>&1";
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
    void SetUp() override {
        ASSERT_EQ(server_.Pipe().Open().step, plat::pipe::SetupStep::Ok);
        ASSERT_TRUE(server_.Start());
        views_.Install();
    }
    plat::pipe::testing::ScopedPipeDir dir_;
    plat::mfc::testing::RecordingMessageSink boxes_;
    testing::RecordingViews views_;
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
    EXPECT_EQ(audits[0][14], ',') << "two 8-digit words at bytes 6 and 15";
}

TEST_F(MxtraceTest, ReadsMessagesFromAFile) {
    std::string file = dir_.Dir() + ".msgs";
    std::ofstream(file) << "# a comment\n\ntrace 0x1 FFFFFFFF several words of text\n"
                           "audit ADD_BRD 1\n";
    ToolRun run = RunMxtrace(dir_.Dir(), "--file '" + file + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    ASSERT_TRUE(views_.AwaitTraces(1));
    EXPECT_EQ(views_.Traces()[0], " 00000001  FFFFFFFF several words of text\r\n");
    std::remove(file.c_str());
}

TEST_F(MxtraceTest, SkipsTheBlankLinesOfAFileWithCrLfLineEnds) {
    std::string file = dir_.Dir() + ".msgs";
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
    EXPECT_EQ(payload.size(), 999u - 6) << "the whole message, NUL included, is 1000 bytes";
    EXPECT_EQ(payload.substr(payload.size() - 3), "x\r\n");
    auto audits = views_.Audits();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].substr(audits[0].size() - 19), ",ADD_NET,\"1.NET,1\"\n");
}

TEST_F(MxtraceTest, RefusesBadWordsAndReportsWhenItCannotConnect) {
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

} // namespace
} // namespace mxaudit
