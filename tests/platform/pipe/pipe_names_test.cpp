/*
 * Tests how a pipe name becomes a socket path, and how the pipe folder and group are chosen.
 * PipeSocketPath joins a folder with the last part of a Windows-style pipe name, or returns an
 * errno value. ResolvePipeDir and ResolvePipeGroup read options held by the process before they
 * look at the environment, and ParsePipeOptions fills those options from the command line. Since
 * options and environment are shared state, the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/pipe/pipe.h"
#include "tests/case_names.h"

namespace plat::pipe {
namespace {

struct NameCase {
    const char* pipeName;
    int error;
    const char* path; // when error is 0
};

// GoogleTest finds this by its name and argument type, and uses it to print the parameter in
// failure messages.
void PrintTo(const NameCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "pipeName", c.pipeName, "error", c.error, "path", c.path);
}

class PipeSocketPathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PipeSocketPathTest, FormsOrRefusesThePath) {
    const NameCase& c = GetParam();
    // The preset text shows that a refused name leaves the output argument alone.
    std::string path = "unchanged";
    EXPECT_EQ(PipeSocketPath(c.pipeName, "/run/p", path), c.error);
    EXPECT_EQ(path, c.error ? "unchanged" : c.path);
}

// The word PIPE is accepted in either case, but the name must be local ("."), not empty, and free
// of slashes, backslashes and "..", so the result is always a file directly inside the folder.
INSTANTIATE_TEST_SUITE_P(Names, PipeSocketPathTest,
                         ::testing::Values(NameCase{"\\\\.\\PIPE\\MXTRACE", 0, "/run/p/MXTRACE"},
                                           NameCase{"\\\\.\\pipe\\MXTRACE", 0, "/run/p/MXTRACE"},
                                           NameCase{"\\\\.\\PIPE\\", EINVAL, nullptr},
                                           NameCase{"MXTRACE", EINVAL, nullptr},
                                           NameCase{"\\\\server\\PIPE\\MXTRACE", EINVAL, nullptr},
                                           NameCase{"\\\\.\\PIPE\\a/b", EINVAL, nullptr},
                                           NameCase{"\\\\.\\PIPE\\..", EINVAL, nullptr},
                                           NameCase{"\\\\.\\PIPE\\x..y", EINVAL, nullptr},
                                           NameCase{"\\\\.\\PIPE\\a\\b", EINVAL, nullptr}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Static because the generator is called once per case, and the
                             // object has to outlive each call to keep the names distinct.
                             static qxtest::DistinctNames names;
                             return names(info.index,
                                          qxtest::CaseName(c.pipeName, c.error, c.path));
                         });

TEST(PipeSocketPath, RefusesAPathTooLongForASocketAddress) {
    std::string path;
    std::string dir(100, 'd');
    // A Linux socket address holds 108 bytes with the closing NUL. Here "/" + 100 + "/MXTRACE"
    // makes 1 + 100 + 8 = 109 characters; with 90 it makes 99, which fits.
    EXPECT_EQ(PipeSocketPath("\\\\.\\PIPE\\MXTRACE", "/" + dir, path), ENAMETOOLONG);
    EXPECT_EQ(PipeSocketPath("\\\\.\\PIPE\\MXTRACE", "/" + dir.substr(0, 90), path), 0);
}

// Restores the environment variables and the options that a test changes.
class PipeDirResolution : public ::testing::Test {
protected:
    // Clearing the variables after saving them gives every test the same start, whatever the
    // environment of the test run holds.
    void SetUp() override {
        for (const char* name :
             {"MOXLINE_PIPE_DIR", "XDG_RUNTIME_DIR", "TMPDIR", "MOXLINE_PIPE_GROUP"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        SetPipeDirOption("");
        SetPipeGroupOption("");
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        SetPipeDirOption("");
        SetPipeGroupOption("");
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PipeDirResolution, TakesOptionThenEnvironmentThenRuntimeThenTemporary) {
    // Each step sets a source of higher rank while the lower ones stay set, so each result shows
    // which source wins. The temporary folder is shared between users, so the user id is part of
    // the name there.
    EXPECT_EQ(ResolvePipeDir(), "/tmp/moxline-" + std::to_string(::geteuid()));
    ::setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(ResolvePipeDir(), "/var/tmp/moxline-" + std::to_string(::geteuid()));
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(ResolvePipeDir(), "/run/user/7/moxline");
    ::setenv("MOXLINE_PIPE_DIR", "/srv/pipes", 1);
    EXPECT_EQ(ResolvePipeDir(), "/srv/pipes");
    SetPipeDirOption("/opt/pipes");
    EXPECT_EQ(ResolvePipeDir(), "/opt/pipes");
}

TEST_F(PipeDirResolution, GroupFromOptionElseEnvironment) {
    EXPECT_EQ(ResolvePipeGroup(), "");
    ::setenv("MOXLINE_PIPE_GROUP", "scada", 1);
    EXPECT_EQ(ResolvePipeGroup(), "scada");
    SetPipeGroupOption("ops");
    EXPECT_EQ(ResolvePipeGroup(), "ops");
}

TEST_F(PipeDirResolution, ParsesAndRemovesThePipeOptions) {
    std::string a0 = "prog", a1 = "--pipe-dir", a2 = "/d", a3 = "keep", a4 = "--pipe-group=g",
                a5 = "last";
    // The strings are owned here because argv needs writable characters. The closing null is not
    // counted in argc.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
    int argc = 6;
    ASSERT_TRUE(ParsePipeOptions(argc, argv));
    // The folder option takes two arguments and the group option one, so 6 - 3 = 3 remain. They
    // move down in their order, and the null moves with them.
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "keep");
    EXPECT_STREQ(argv[2], "last");
    EXPECT_EQ(argv[3], nullptr);
    EXPECT_EQ(ResolvePipeDir(), "/d");
    EXPECT_EQ(ResolvePipeGroup(), "g");

}

// An option without its value, or with an empty one, is refused and named: an
// empty folder or group would mean the default one.
struct BadPipeOption {
    // Without the program name, which the test puts in front.
    std::vector<std::string> args;
    const char* problem;
};

// Takes the clean environment and options from PipeDirResolution, so that a folder set by mistake
// would show.
class RefusedPipeOption : public PipeDirResolution,
                          public ::testing::WithParamInterface<BadPipeOption> {};

TEST_P(RefusedPipeOption, IsNamedAndSetsNothing) {
    std::vector<std::string> args{"prog"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // These pointers go into the strings of args, so args must not grow or change after this.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    std::string problem;
    EXPECT_FALSE(ParsePipeOptions(argc, argv.data(), &problem));
    EXPECT_EQ(problem, GetParam().problem);
    // With the variables cleared, the default folder is /tmp/moxline- and the user id.
    EXPECT_NE(ResolvePipeDir().find("moxline"), std::string::npos) << "no folder was set";
}

// The value may be a separate argument or follow "=", and both forms are checked. The message
// quotes the option as it was written, including the "=".
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedPipeOption,
    ::testing::Values(
        BadPipeOption{{"--pipe-dir"}, "bad argument '--pipe-dir' (it needs a value)"},
        BadPipeOption{{"--pipe-dir="}, "bad argument '--pipe-dir=' (its value is empty)"},
        BadPipeOption{{"--pipe-dir", "", "keep"}, "bad argument '--pipe-dir' (its value is empty)"},
        BadPipeOption{{"keep", "--pipe-group="}, "bad argument '--pipe-group=' (its value is empty)"},
        BadPipeOption{{"--pipe-group", ""}, "bad argument '--pipe-group' (its value is empty)"}));

} // namespace
} // namespace plat::pipe
