/*
 * Exercises the registry store through a temporary folder that each test sets up for itself.
 * EditRegistry hands a callback the store's ProfileFile and keeps the changes when the callback
 * returns true. The results are then read back in two ways: through RegGetString, and through
 * ReadRegistry with RegParseText on the raw value. The last test runs edits from two processes
 * against one store.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/registry.h"
#include "platform/base/testing.h"
#include "platform/com/regstore.h"

namespace {

// The folder setting is global to the process, so TearDown clears it while dir_ still exists; dir_
// is destroyed only after TearDown.
class RegistryEditTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryFolder(dir_.Path() + "/store"); }
    void TearDown() override { plat::SetRegistryFolder(""); }
    plat::testing::TempDir dir_;
};

TEST_F(RegistryEditTest, EditsAreReadByTheStoreFunctionsAndRefusedEditsWriteNothing) {
    ASSERT_TRUE(com::EditRegistry([](plat::ProfileFile& store) {
        store.Set("A\\B", "Name", com::RegTextForm("text value").c_str());
        return true;
    }));
    std::string text;
    // Written as "A\\B" and "Name" but looked up in lower case: key and value names match without
    // regard to case.
    ASSERT_TRUE(plat::RegGetString("a\\b", "name", text));
    EXPECT_EQ(text, "text value");

    // The callback changes the store it was given and then returns false. EditRegistry passes that
    // refusal on, and the read below still finds the earlier text.
    EXPECT_FALSE(com::EditRegistry([](plat::ProfileFile& store) {
        store.Set("A\\B", "Name", com::RegTextForm("changed").c_str());
        return false;
    }));
    ASSERT_TRUE(plat::RegGetString("A\\B", "Name", text));
    EXPECT_EQ(text, "text value");

    plat::ProfileFile store;
    ASSERT_TRUE(com::ReadRegistry(store));
    std::string raw;
    ASSERT_TRUE(store.Find("A\\B", "Name", raw));
    ASSERT_TRUE(com::RegParseText(raw, text));
    EXPECT_EQ(text, "text value");
    // Text of another type is refused, and so is text whose opening quote has no closing one.
    EXPECT_FALSE(com::RegParseText("dword:00000001", text));
    EXPECT_FALSE(com::RegParseText("sz:\"", text));
}

TEST_F(RegistryEditTest, AnAbsentStoreReadsEmpty) {
    plat::ProfileFile store;
    ASSERT_TRUE(com::ReadRegistry(store));
    EXPECT_TRUE(store.Sections().empty());
}

// Two processes adding entries at the same time lose none of them: each edit
// reads and writes the file under the lock.
TEST_F(RegistryEditTest, ConcurrentProcessesLoseNoEdit) {
    constexpr int kEdits = 40;
    auto addEntries = [](const char* prefix) {
        for (int i = 0; i < kEdits; ++i) {
            std::string key = std::string(prefix) + std::to_string(i);
            if (!com::EditRegistry([&](plat::ProfileFile& store) {
                    store.Set(key.c_str(), "@", com::RegTextForm("v").c_str());
                    return true;
                }))
                return false;
        }
        return true;
    };
    // The child inherits the folder setting, so both processes edit the same store.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(addEntries("Child") ? 0 : 1);
    EXPECT_TRUE(addEntries("Parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    plat::ProfileFile store;
    ASSERT_TRUE(com::ReadRegistry(store));
    // The prefixes differ, so no key repeats: 2 * 40 = 80 sections. A lost edit would leave fewer.
    EXPECT_EQ(store.Sections().size(), 2u * kEdits);
}

} // namespace
