/*
 * Tests the application profile, an ini file whose path comes from the environment and the
 * registry key. The fixture points the configuration folder at a temporary one, so reads and
 * writes stay away from the user's own profile. The tests cover the choice of path, integers and
 * texts read back, numbers that do not fit, and a write that fails partway.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/mfc/profile.h"

namespace plat::mfc {
namespace {

// Saves the three variables that decide the path. An unset variable is kept as nullopt, so
// TearDown unsets it again instead of leaving it set to an empty text.
class AppProfile : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"MXAUDIT_PROFILE", "XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        ::unsetenv("MXAUDIT_PROFILE");
        ::setenv("XDG_CONFIG_HOME", temp_.Path().c_str(), 1);
        SetRegistryKey("Moxline32", "MxAudit");
    }
    void TearDown() override {
        for (auto& [name, v] : saved_)
            v ? ::setenv(name.c_str(), v->c_str(), 1) : ::unsetenv(name.c_str());
    }
    plat::testing::TempDir temp_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AppProfile, LivesUnderTheConfigurationFolderNamedByTheKey) {
    // Each step below overrides the one before: the configuration folder, then HOME with .config
    // when that folder is unset, then MXAUDIT_PROFILE, which gives the whole path.
    EXPECT_EQ(ProfilePath(), temp_.Path() + "/Moxline32/MxAudit.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/op", 1);
    EXPECT_EQ(ProfilePath(), "/home/op/.config/Moxline32/MxAudit.ini");
    ::setenv("MXAUDIT_PROFILE", "/elsewhere/a.ini", 1);
    EXPECT_EQ(ProfilePath(), "/elsewhere/a.ini");
}

TEST_F(AppProfile, RoundTripsIntegersAndTexts) {
    EXPECT_EQ(GetProfileInt("Process", "MX32", 7), 7u);
    EXPECT_EQ(GetProfileString("Settings", "WindowPos", "none"), "none");
    ASSERT_TRUE(WriteProfileInt("Process", "MX32", 1234));
    ASSERT_TRUE(WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,0,0,10,10,400,300,1,1"));
    EXPECT_TRUE(FileExists(ProfilePath()));
    EXPECT_EQ(GetProfileInt("Process", "MX32", 7), 1234u);
    EXPECT_EQ(GetProfileString("Settings", "WindowPos", ""), "0,1,-1,-1,0,0,10,10,400,300,1,1");
}

TEST_F(AppProfile, MinusOneReadsAsAllBitsInBothTextForms) {
    ASSERT_TRUE(WriteProfileInt("User", "User1", -1));
    EXPECT_EQ(GetProfileString("User", "User1", ""), "-1");
    // The stored text is "-1", and reading it as unsigned gives 4294967295, the same value as the
    // unsigned spelling below.
    EXPECT_EQ(GetProfileInt("User", "User1", 0), 0xFFFFFFFFu);
    ASSERT_TRUE(WriteProfileString("User", "User2", "4294967295"));
    EXPECT_EQ(GetProfileInt("User", "User2", 0), 0xFFFFFFFFu);
    ASSERT_TRUE(WriteProfileString("User", "User3", "not a number"));
    EXPECT_EQ(GetProfileInt("User", "User3", 5), 5u);
    // 99999999999 is above 4294967295, so the default 5 comes back rather than a truncated number.
    ASSERT_TRUE(WriteProfileString("User", "User4", "99999999999"));
    EXPECT_EQ(GetProfileInt("User", "User4", 5), 5u) << "out of 32 bits";
}

TEST_F(AppProfile, AFailedWriteLeavesTheOldFileIntact) {
    ASSERT_TRUE(WriteProfileInt("Process", "MX32", 1));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(ProfilePath(), before));
    // A file size limit makes the new file's write fail.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered, so the process may raise it again afterwards. SIGXFSZ is
    // ignored above because its default action would end the process instead of letting the write
    // fail.
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The value alone is 500 bytes against a limit of 64. The result is kept and checked only
    // after the limit is restored, so that test output is not cut as well.
    bool written = WriteProfileString("Settings", "Big", std::string(500, 'b').c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(ProfilePath(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(GetProfileInt("Process", "MX32", 0), 1u);
}

} // namespace
} // namespace plat::mfc
