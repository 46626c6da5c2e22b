// The tree's programs answer one command-line convention: --help prints the
// usage and exits 0; an unknown option is named on standard error, with the
// hint to ask for help, and exits 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/command_line.h"

namespace {

struct Program {
    const char* name;
    const char* path;
};

void PrintTo(const Program& p, std::ostream* os) {
    qxtest::PrintFields(os, "name", p.name, "path", p.path);
}

const std::vector<Program> kPrograms = {QX_PROGRAMS};

using qxtest::ProgramRun;

ProgramRun RunProgram(const Program& p, const std::string& args,
                      const plat::testing::TempDir& dir) {
    return qxtest::RunProgram(p.path, args, dir);
}

class CommandLine : public ::testing::TestWithParam<Program> {
protected:
    plat::testing::TempDir dir;
};

TEST_P(CommandLine, HelpPrintsTheUsageAndExitsZero) {
    const Program& p = GetParam();
    ProgramRun r = RunProgram(p, "--help", dir);
    EXPECT_EQ(0, r.status) << r.err;
    const std::string usage = std::string("usage: ") + p.name + " ";
    EXPECT_TRUE(r.out.rfind(usage, 0) == 0 || r.out.find("\n" + usage) != std::string::npos)
        << r.out;
}

TEST_P(CommandLine, AnUnknownOptionIsNamedOnStandardErrorAndExitsTwo) {
    const Program& p = GetParam();
    ProgramRun r = RunProgram(p, "--no-such-option", dir);
    EXPECT_EQ(2, r.status) << r.err;
    const std::string name = p.name;
    EXPECT_EQ(name + ": unknown option '--no-such-option'\nTry '" + name + " --help'.\n", r.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
