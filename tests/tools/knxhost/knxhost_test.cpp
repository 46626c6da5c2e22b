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

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result RunTool(const std::string& project, const std::string& script,
               const std::string& plugin = KNX_PLUGIN_PATH) {
    const std::string command = std::string(KNXHOST_PATH) + " --plugin '" + plugin +
                                "' --falcon '" + FALCON_SIM_PATH + "' '" + project + "' '" +
                                script + "' 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    const int raw = pclose(p);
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
        if (blocks.empty() || line.rfind("> ", 0) == 0 || line.rfind("= ", 0) == 0)
            blocks.push_back({line});
        else
            blocks.back().push_back(line);
    }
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
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "action " << want[i][0];
}

TEST(KnxHostRun, ARunLeavesTheExampleFolderUntouched) {
    std::string before, after;
    ASSERT_TRUE(plat::ReadWholeFile(kExample + "/KNXInterfaces.ini", before));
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

class KnxHostBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(KnxHostBadInput, IsReportedWithItsPlaceAndRunsNothing) {
    plat::testing::TempDir dir;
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
                                                    "variables.txt: cannot be read"},
                                           BadInput{"BadVariable", "A 3 0\n", "start\n", 1,
                                                    "variables.txt:1: expected NAME TYPE"},
                                           BadInput{"BadAction", "", "start\n\n# c\nfly away\n", 1,
                                                    "script.txt:4: unknown action: fly"},
                                           BadInput{"BadWrite", "", "write A\n", 1,
                                                    "script.txt:1: expected NAME VALUE"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KnxHostRun, AMissingPluginIsStatusTwo) {
    plat::testing::TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("variables.txt"), ""));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("script.txt"), "start\n"));
    const Result r = RunTool(dir.Path(), dir.File("script.txt"), dir.File("none.so"));
    EXPECT_EQ(r.status, 2) << r.out;
}

} // namespace
