// MxAudit's exit statuses, as a script sees them: 0 when it stopped with both
// logs whole, 1 when a log lost lines or the viewer could not start, with the
// lines on standard error naming what and why, 2 for a bad command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

// A layout of its own: FOLDER/BIN is the working folder, FOLDER/ETC the log
// folder (when the row has one), FOLDER/pipes the pipe folder.
struct ExitCase {
    const char* name;
    const char* args;
    bool logFolder;
    mode_t pipeFolderMode; // 0: none made beforehand
    int status;
    const char* outStart; // what standard output begins with
    const char* err;      // standard error, whole; FOLDER stands for the layout's folder
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "args", c.args, "status", c.status, "err", c.err);
}

class MxAuditExit : public ::testing::TestWithParam<ExitCase> {
protected:
    plat::testing::TempDir dir_;
};

// Runs MxAudit with `quit` as its only command, as a script would.
TEST_P(MxAuditExit, SaysWhatWasNotDoneAndExitsWithItsStatus) {
    const ExitCase& c = GetParam();
    char* real = ::realpath(dir_.Path().c_str(), nullptr);
    ASSERT_TRUE(real);
    const std::string folder = real;
    std::free(real);
    ASSERT_EQ(::mkdir((folder + "/BIN").c_str(), 0700), 0);
    if (c.logFolder) {
        ASSERT_EQ(::mkdir((folder + "/ETC").c_str(), 0700), 0);
    }
    if (c.pipeFolderMode != 0) {
        ASSERT_EQ(::mkdir((folder + "/pipes").c_str(), 0700), 0);
        ASSERT_EQ(::chmod((folder + "/pipes").c_str(), c.pipeFolderMode), 0);
    }
    const std::string command = "cd '" + folder + "/BIN' && printf 'quit\\n' | MXAUDIT_PROFILE='" +
                                folder + "/MxAudit.ini' timeout 60 '" MXAUDIT_PATH "' --no-echo " +
                                "--pipe-dir '" + folder + "/pipes' " + c.args + " 2>'" + folder +
                                "/err.txt'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int raw = ::pclose(pipe);
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::string err;
    plat::ReadWholeFile(folder + "/err.txt", err);
    std::string expected = c.err;
    for (size_t at; (at = expected.find("FOLDER")) != std::string::npos;)
        expected.replace(at, 6, folder);
    EXPECT_EQ(status, c.status) << err;
    EXPECT_EQ(out.rfind(c.outStart, 0), 0u) << out;
    EXPECT_EQ(err, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MxAuditExit,
    ::testing::Values(
        ExitCase{"Done", "", true, 0, 0, "", "MxAudit: serving FOLDER/pipes/MXTRACE\n"},
        ExitCase{"HelpListsTheStatuses", "--help", true, 0, 0, "usage: MxAudit ", ""},
        ExitCase{"BadOption", "--xyz", true, 0, 2, "",
                 "MxAudit: unknown option '--xyz'\nTry 'MxAudit --help'.\n"},
        // Without its log folder it serves all the same, and says at the start and
        // again at the stop that it logged nothing.
        ExitCase{"NoLogFolder", "", false, 0, 1, "",
                 "MxAudit: the log folder FOLDER/ETC cannot be locked (No such file or "
                 "directory): no trace or audit line will be logged\n"
                 "MxAudit: serving FOLDER/pipes/MXTRACE\n"
                 "MxAudit: the log folder FOLDER/ETC cannot be locked (No such file or "
                 "directory): no trace or audit line was logged\n"},
        ExitCase{"UnknownPipeGroup", "--pipe-group no-such-group-here", true, 0, 1, "",
                 "Debug: ProcessNamePipe(): Error: SetSecurityDescriptorDacl() 2; there is no "
                 "group no-such-group-here (the pipe group)\n"},
        ExitCase{"OpenPipeFolder", "", true, 0777, 1, "",
                 "Debug: ProcessNamePipe(): Error: InitializeSecurityDescriptor() 1; the pipe "
                 "folder FOLDER/pipes has the mode 0777, not 0700\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MxAuditHelp, ListsTheExitStatuses) {
    plat::testing::TempDir dir;
    std::string out;
    FILE* pipe = ::popen("'" MXAUDIT_PATH "' --help", "r");
    ASSERT_TRUE(pipe);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(out.find("Exit status: 0 "), std::string::npos) << out;
    EXPECT_NE(out.find("; 1 "), std::string::npos) << out;
    EXPECT_NE(out.find("; 2 a bad command line"), std::string::npos) << out;
}

} // namespace
