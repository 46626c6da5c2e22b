// The ends a host process may take with the plug-in loaded: each run of the
// ending program must exit 0 and leave no sanitizer report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

namespace {

struct Ending {
    const char* mode;
    int runs; // the crashes looked for come from races: one run is not enough
};

void PrintTo(const Ending& c, std::ostream* os) {
    qxtest::PrintFields(os, "mode", c.mode, "runs", c.runs);
}

struct Result {
    int status = -1;
    std::string out;
};

Result RunEnding(const std::string& mode, const std::string& folder) {
    const std::string command =
        std::string(ENDING_PATH) + " " + mode + " '" + folder + "' 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

bool SanitizerSpoke(const std::string& out) {
    return out.find("Sanitizer") != std::string::npos ||
           out.find("runtime error") != std::string::npos;
}

class HostEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(HostEnding, ExitsCleanly) {
    plat::testing::TempDir dir;
    // Two gateways, so that two workers are running when the process ends.
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("KNXInterfaces.ini"),
                                   "[TaskParameters]\nNbInterfaces=2\nFalconProcessName=\n"
                                   "[Interface1]\nName=If1\nIpAddress=192.0.2.10\n"
                                   "SleepInterval=0\n"
                                   "[Interface2]\nName=If2\nIpAddress=192.0.2.20\n"
                                   "SleepInterval=0\n"));
    for (int i = 0; i < GetParam().runs; ++i) {
        const Result r = RunEnding(GetParam().mode, dir.Path());
        ASSERT_EQ(r.status, 0) << "run " << i << "\n" << r.out;
        ASSERT_FALSE(SanitizerSpoke(r.out)) << "run " << i << "\n" << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HostEnding,
                         ::testing::Values(Ending{"exit-started", 20},
                                           Ending{"return-started", 20},
                                           Ending{"held-sink-return", 5},
                                           Ending{"held-sink-exit", 5}),
                         [](const auto& info) { return qxtest::CaseName(info.param.mode); });

} // namespace
