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
#include "tests/command_line.h"

namespace {

using qxtest::CommandLineCase;

class OpcpeerCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(OpcpeerCommandLine, FollowsTheProgramsConvention) {
    qxtest::ExpectCommandLine(OPCPEER_PATH, GetParam());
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
