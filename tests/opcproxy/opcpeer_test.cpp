// opcpeer's command line: --help on standard output with status 0; an unknown
// option or a bad argument named on one line of standard error, then the hint,
// status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

struct CommandLineCase {
    const char* name;
    const char* args;
    int status;
    const char* out; // the start of standard output
    const char* err; // standard error, whole
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "args", c.args, "status", c.status);
}

class OpcpeerCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(OpcpeerCommandLine, FollowsTheProgramsConvention) {
    const CommandLineCase& c = GetParam();
    plat::testing::TempDir dir;
    std::string command =
        std::string(OPCPEER_PATH) + " " + c.args + " >" + dir.File("out") + " 2>" + dir.File("err");
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    std::string out, err;
    ASSERT_TRUE(plat::ReadWholeFile(dir.File("out"), out));
    ASSERT_TRUE(plat::ReadWholeFile(dir.File("err"), err));
    EXPECT_EQ(out.substr(0, std::strlen(c.out)), c.out);
    EXPECT_EQ(err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OpcpeerCommandLine,
    ::testing::Values(CommandLineCase{"help", "--help", 0, "usage: opcpeer [--library PATH]\n", ""},
                      CommandLineCase{"unknownOption", "--xyz", 2, "",
                                      "opcpeer: unknown option '--xyz'\nTry 'opcpeer --help'.\n"},
                      CommandLineCase{"strayWord", "library", 2, "",
                                      "opcpeer: bad argument 'library'\nTry 'opcpeer --help'.\n"},
                      CommandLineCase{"libraryWithoutPath", "--library", 2, "",
                                      "opcpeer: bad argument: '--library' needs a PATH\n"
                                      "Try 'opcpeer --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
