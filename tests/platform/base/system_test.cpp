/*
 * Checks file modification times and the process table against the running system, then the fake
 * process table that stands in for the real one in tests. The real table is judged by the entry of
 * the test process itself, since the other processes are not known beforehand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/base/file.h"
#include "platform/base/filetime.h"
#include "platform/base/proctable.h"
#include "platform/base/testing.h"
#include "platform/com/testing.h"

TEST(FileTime, AbsentFileHasNoTimeAndSetTimeIsRead) {
    plat::testing::TempDir dir;
    std::string path = dir.File("a.ini");
    EXPECT_FALSE(plat::FileModificationTime(path).has_value());
    EXPECT_FALSE(plat::SetFileModificationTime(path, 1));
    ASSERT_TRUE(plat::ReplaceWhole(path, "x"));
    ASSERT_TRUE(plat::FileModificationTime(path).has_value());
    // The low digits are not zero, so a time rounded on writing or reading would fail the
    // comparison.
    const int64_t stamp = 1700000000123456789LL;
    ASSERT_TRUE(plat::SetFileModificationTime(path, stamp));
    EXPECT_EQ(plat::FileModificationTime(path).value(), stamp);
    ASSERT_TRUE(plat::SetFileModificationTime(path, stamp + 1000000000LL));
    EXPECT_EQ(plat::FileModificationTime(path).value(), stamp + 1000000000LL);
}

TEST(ProcessTable, ListsThisProcessWithParentUserAndName) {
    std::vector<plat::ProcessInfo> list;
    ASSERT_TRUE(plat::SystemProcessTable().List(list));
    bool found = false;
    for (const auto& p : list) {
        if (p.pid != getpid())
            continue;
        found = true;
        EXPECT_EQ(p.parentPid, getppid());
        EXPECT_EQ(p.uid, getuid());
        // This is the name of the test program, so renaming that program breaks the check. It is
        // longer than the 15 characters Linux keeps as a thread's short name, so a name cut to
        // that length would fail.
        EXPECT_EQ(p.name, "platform_base_system_tests");
    }
    EXPECT_TRUE(found);
}

TEST(ProcessTable, FakeListsWhatItIsGivenAndRecordsTerminations) {
    plat::testing::FakeProcessTable table;
    table.Add(10, 1, 1000, "Falcon.exe");
    table.Add(11, 1, 1000, "other");
    table.Add(12, 1, 0, "Falcon.exe");
    table.FailTerminate(12);
    std::vector<plat::ProcessInfo> list;
    ASSERT_TRUE(table.List(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Falcon.exe");
    EXPECT_TRUE(table.Terminate(10));
    EXPECT_FALSE(table.Terminate(12));
    EXPECT_FALSE(table.Terminate(99));
    // Process 12 was told to fail and 99 was never added, so neither is recorded.
    EXPECT_EQ(table.Terminated(), std::vector<int>{10});
    ASSERT_TRUE(table.List(list));
    // The terminated process 10 has left the list; 11 and 12 remain.
    EXPECT_EQ(list.size(), 2u);
    // The failure holds for one call: the second List succeeds again.
    table.FailList();
    EXPECT_FALSE(table.List(list));
    EXPECT_TRUE(table.List(list));
}
