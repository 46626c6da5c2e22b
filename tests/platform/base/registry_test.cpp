/*
 * Checks a store of integers and texts, kept in a profile file named registry.ini, inside a
 * temporary folder. Values are written and read back through free functions that share the folder
 * set by the fixture. The last test lets two processes change the same store at once and then
 * counts what is left.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/base/registry.h"
#include "platform/base/testing.h"

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryFolder(dir.Path() + "/config/moxline"); }
    // The folder is a setting outside the fixture object, so it would otherwise still name dir
    // after dir is destroyed.
    void TearDown() override { plat::SetRegistryFolder(""); }
    plat::testing::TempDir dir;
};

TEST_F(RegistryTest, IntegersAndTextsRoundTripAndKeepTheirKind) {
    ASSERT_TRUE(plat::RegSetInt("Moxline32\\MxAudit", "MainMask", 0xFFFF0001u));
    // The outer blanks and the quotes are what a plain profile value would lose on reading, so
    // they must be protected in the file.
    ASSERT_TRUE(plat::RegSetString("Moxline32\\MxAudit", "Placement", "  10,20 \"q\" "));
    // A text that looks like a typed integer must still be a text: RegGetInt refuses it below.
    ASSERT_TRUE(plat::RegSetString("Moxline32\\MxAudit", "Tricky", "dword:00000001"));
    uint32_t v = 0;
    ASSERT_TRUE(plat::RegGetInt("moxline32\\mxaudit", "mainmask", v));
    EXPECT_EQ(v, 0xFFFF0001u);
    std::string s;
    ASSERT_TRUE(plat::RegGetString("Moxline32\\MxAudit", "Placement", s));
    EXPECT_EQ(s, "  10,20 \"q\" ");
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\MxAudit", "Placement", v));
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\MxAudit", "Tricky", v));
    EXPECT_FALSE(plat::RegGetString("Moxline32\\MxAudit", "MainMask", s));
    EXPECT_FALSE(plat::RegGetInt("Moxline32\\Other", "MainMask", v));
}

TEST_F(RegistryTest, DeleteAndRefuseLineEnds) {
    ASSERT_TRUE(plat::RegSetInt("K", "A", 1));
    ASSERT_TRUE(plat::RegDeleteValue("K", "A"));
    uint32_t v = 0;
    EXPECT_FALSE(plat::RegGetInt("K", "A", v));
    // The store is a file of lines, so a line end inside a text would split its entry.
    EXPECT_FALSE(plat::RegSetString("K", "B", "x\ny"));
    EXPECT_NE(plat::RegistryPath().find("/config/moxline/registry.ini"), std::string::npos);
}

// A process setting values one by one beside another process editing the store
// as a whole: each change reads the file afresh under the store's lock, so
// neither loses the other's keys.
TEST_F(RegistryTest, TwoWritingProcessesLoseNoKey) {
    constexpr int kKeys = 150;
    // The child inherits the folder set in SetUp, so both processes work on the same file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = true;
        // The call stands before "&& ok", so the remaining keys are still written after a failure.
        for (int i = 0; i < kKeys; ++i)
            ok = plat::RegSetInt("Values", ("Key" + std::to_string(i)).c_str(), uint32_t(i)) && ok;
        // Ends the child here, before it could run on into TearDown and the removal of the folder
        // the parent is using; the exit code carries its result.
        _exit(ok ? 0 : 1);
    }
    bool ok = true;
    for (int i = 0; i < kKeys; ++i)
        ok = plat::RegEdit([&](plat::ProfileFile& store) {
            store.Set(("Edited\\" + std::to_string(i)).c_str(), "@", "sz:\"x\"");
            return true;
        }) && ok;
    EXPECT_TRUE(ok);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    plat::ProfileFile store;
    ASSERT_TRUE(plat::RegRead(store));
    EXPECT_EQ(store.Keys("Values").size(), size_t(kKeys));
    // Each edit made a section of its own, "Edited\0" to "Edited\149", and the child's keys share
    // "Values": 150 + 1 = 151.
    EXPECT_EQ(store.Sections().size(), size_t(kKeys) + 1);
    uint32_t v = 0;
    ASSERT_TRUE(plat::RegGetInt("Values", "Key149", v));
    EXPECT_EQ(v, 149u);
}
