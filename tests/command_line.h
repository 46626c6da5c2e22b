#pragma once
// Runs one of the tree's programs as a user would from a shell, and checks a
// row of its command-line table: the exit status, what standard output begins
// with and the whole of standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace qxtest {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs PATH ARGS in DIR with its input empty and a bound on its time, so that
// a program that takes an argument for something else cannot hold the test;
// `environment` ("NAME=VALUE ...") is added to the program's.
inline ProgramRun RunProgram(const std::string& path, const std::string& args,
                             const plat::testing::TempDir& dir,
                             const std::string& environment = "") {
    const std::string err = dir.File("err.txt");
    const std::string command = "cd '" + dir.Path() + "' && " + environment + " timeout 60 '" +
                                path + "' " + args + " </dev/null 2>'" + err + "'";
    ProgramRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        r.out.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    plat::ReadWholeFile(err, r.err);
    return r;
}

// A row of a program's command-line table.
struct CommandLineCase {
    const char* name;
    const char* args;
    int status;
    const char* outStart; // what standard output begins with
    const char* err;      // standard error, whole
};

inline void PrintTo(const CommandLineCase& c, std::ostream* os) {
    PrintFields(os, "name", c.name, "args", c.args, "status", c.status, "outStart", c.outStart,
                "err", c.err);
}

inline void ExpectCommandLine(const std::string& path, const CommandLineCase& c) {
    plat::testing::TempDir dir;
    const ProgramRun r = RunProgram(path, c.args, dir);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_EQ(r.err, c.err);
}

} // namespace qxtest
