/*
 * Checks the file functions against real files, each test in a temporary folder of its own. Most
 * tests set up their files with ReplaceWhole and read them back with ReadWholeFile, so a fault in
 * either shows in many places. The permission tests also set the process's umask, through a guard
 * that puts the old one back. The last tests cover the folder lock and the reader that accepts
 * only regular files up to a given size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

using plat::File;
using plat::testing::TempDir;

TEST(FileTest, ReadLineIsBoundedAndKeepsLineEnds) {
    TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("a.txt"), "short\r\nabcdefghij\nlast"));
    File file;
    ASSERT_TRUE(file.Open(dir.File("a.txt"), File::Mode::Read));
    // Room for five characters and the terminator. "short" fills it exactly, so its line end comes
    // as a piece of its own, and the ten letters of the next line come as two pieces and a line
    // end.
    char line[6];
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "short");
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "\r\n");
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "abcde"); // a long line comes in pieces
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "fghij");
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "\n");
    ASSERT_TRUE(file.ReadLine(line, sizeof line));
    // The last line counts although no line end follows it; only the call after it reports the
    // end.
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(file.ReadLine(line, sizeof line));
}

TEST(FileTest, ReplaceWholeLeavesTheOldFileWhenTheWriteFails) {
    TempDir dir;
    std::string path = dir.File("COMM.DAT");
    ASSERT_TRUE(plat::ReplaceWhole(path, "old content\n"));
    bool ok = plat::ReplaceWhole(path, [](File& f) {
        f.Write(std::string("half of the new"));
        return false; // the writer gives up midway
    });
    EXPECT_FALSE(ok);
    std::string content;
    ASSERT_TRUE(plat::ReadWholeFile(path, content));
    EXPECT_EQ(content, "old content\n");
    // No temporary is left beside it.
    int entries = 0;
    // The folder held just this one file, so a second entry would be a leftover of the abandoned
    // write.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileTest, ReplaceWholeRefusesADirectoryTarget) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_FALSE(plat::ReplaceWhole(dir.File("sub"), "x"));
    EXPECT_TRUE(plat::IsDirectory(dir.File("sub")));
    // The folder to hold the file must exist already; it is not created.
    EXPECT_FALSE(plat::ReplaceWhole(dir.File("missing/x.txt"), "x"));
}

TEST(FileTest, CopyRemoveAndExists) {
    TempDir dir;
    std::string a = dir.File("a"), b = dir.File("b");
    ASSERT_TRUE(plat::ReplaceWhole(a, "one"));
    EXPECT_TRUE(plat::CopyFile(a, b, false));
    ASSERT_TRUE(plat::ReplaceWhole(a, "two"));
    // Without permission to overwrite, an existing target makes the copy fail; the next call
    // allows it and brings the new content "two".
    EXPECT_FALSE(plat::CopyFile(a, b, false)); // target exists
    EXPECT_TRUE(plat::CopyFile(a, b, true));
    std::string content;
    ASSERT_TRUE(plat::ReadWholeFile(b, content));
    EXPECT_EQ(content, "two");
    EXPECT_FALSE(plat::CopyFile(dir.File("none"), b, true));
    EXPECT_TRUE(plat::RemoveFile(a));
    EXPECT_FALSE(plat::FileExists(a));
    EXPECT_FALSE(plat::RemoveFile(a));
    EXPECT_FALSE(plat::RemoveFile(dir.Path())); // a directory is not a file
    EXPECT_TRUE(plat::IsDirectory(dir.Path()));
}

TEST(FileTest, AppendAddsToTheEnd) {
    TempDir dir;
    std::string path = dir.File("log");
    for (const char* part : {"a", "b"}) {
        // A new File each turn, so the first is closed before the second opens. The first turn
        // also shows that Append creates a missing file.
        File f;
        ASSERT_TRUE(f.Open(path, File::Mode::Append));
        ASSERT_TRUE(f.Write(std::string(part)));
    }
    std::string content;
    ASSERT_TRUE(plat::ReadWholeFile(path, content));
    EXPECT_EQ(content, "ab");
}

namespace {

// Sets the umask for the life of the object.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one, which is the only way to learn it. The mask
    // belongs to the whole process, so it also applies to other threads while the object lives.
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }

private:
    mode_t old_;
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    // Gives the permission bits without the file type. A file that cannot be examined gives 07777,
    // which no case expects, so the comparison fails.
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// The mode of the old file, the umask and the policy together decide the mode the replaced file
// must end up with.
struct PermissionCase {
    const char* name;
    mode_t umask;
    int oldMode; // -1: no file there before
    plat::Permissions permissions;
    mode_t expected;
};

void PrintTo(const PermissionCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "umask", c.umask, "oldMode", c.oldMode, "permissions",
                        c.permissions, "expected", c.expected);
}

class PermissionTest : public ::testing::TestWithParam<PermissionCase> {};

} // namespace

TEST_P(PermissionTest, ReplacedFileGetsItsMode) {
    const PermissionCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("COMM.DAT");
    if (c.oldMode >= 0) {
        ASSERT_TRUE(plat::ReplaceWhole(path, "old\n"));
        // chmod sets the mode exactly, whereas a mode given at creation is reduced by the umask.
        ASSERT_EQ(0, chmod(path.c_str(), static_cast<mode_t>(c.oldMode)));
    }
    // Set only after the old file is prepared, so it bears on the replacement alone.
    ScopedUmask mask(c.umask);
    ASSERT_TRUE(plat::ReplaceWhole(path, "new\n", c.permissions));
    EXPECT_EQ(c.expected, ModeOf(path));
    std::string content;
    ASSERT_TRUE(plat::ReadWholeFile(path, content));
    EXPECT_EQ("new\n", content);
}

// A new file gets 0666 less the umask: 0666 under 0 and 0600 under 077. With KeepTarget an old
// file's mode wins over the umask, so 0644 stays 0644 under 077, and a file of mode 0440 is
// replaced although nobody may write to it. OwnerOnly gives 0600 whatever the old mode or the
// umask.
INSTANTIATE_TEST_SUITE_P(
    Modes, PermissionTest,
    ::testing::Values(
        PermissionCase{"NewFileFollowsAPermissiveUmask", 0, -1, plat::Permissions::KeepTarget,
                       0666},
        PermissionCase{"NewFileFollowsAStrictUmask", 077, -1, plat::Permissions::KeepTarget, 0600},
        PermissionCase{"OldFileKeepsItsMode", 077, 0644, plat::Permissions::KeepTarget, 0644},
        PermissionCase{"ReadOnlyOldFileKeepsItsMode", 022, 0440, plat::Permissions::KeepTarget,
                       0440},
        PermissionCase{"OwnerOnlyNarrowsAWorldReadableFile", 0, 0666, plat::Permissions::OwnerOnly,
                       0600},
        PermissionCase{"OwnerOnlyNewFileUnderAPermissiveUmask", 0, -1,
                       plat::Permissions::OwnerOnly, 0600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileTest, OpenOwnerOnlyNarrowsAndEmptiesAnOldFile) {
    TempDir dir;
    const std::string path = dir.File("COMM.DAT");
    ASSERT_TRUE(plat::ReplaceWhole(path, "old content\n"));
    ASSERT_EQ(0, chmod(path.c_str(), 0666));
    // With a umask of 0 nothing is masked out, so the 0600 below must come from OpenOwnerOnly
    // itself.
    ScopedUmask mask(0);
    {
        // The block closes the file before its mode and content are read.
        File file;
        ASSERT_TRUE(file.OpenOwnerOnly(path));
        EXPECT_TRUE(file.Write(std::string("new\n")));
    }
    EXPECT_EQ(0600u, ModeOf(path));
    std::string content;
    ASSERT_TRUE(plat::ReadWholeFile(path, content));
    // The new text is shorter than the old one, so a file that was not emptied would still show
    // the rest of it.
    EXPECT_EQ("new\n", content);
    File fresh;
    ASSERT_TRUE(fresh.OpenOwnerOnly(dir.File("fresh.dat")));
    EXPECT_EQ(0600u, ModeOf(dir.File("fresh.dat")));
    File none;
    EXPECT_FALSE(none.OpenOwnerOnly(dir.File("missing/x.dat")));
    EXPECT_FALSE(none.OpenOwnerOnly(dir.Path()));
}

TEST(FolderLockTest, OneHolderAtATimeUntilItLetsGo) {
    TempDir dir;
    // Two lock objects in one process stand for two holders.
    plat::FolderLock first, second;
    EXPECT_EQ(plat::FolderLock::Result::kLocked, first.TryLock(dir.Path()));
    // Held again by its holder, under another name of the folder too.
    EXPECT_EQ(plat::FolderLock::Result::kLocked, first.TryLock(dir.Path() + "/."));
    // The lock goes by the folder and not by the spelling of its path, so a trailing slash makes
    // no difference.
    EXPECT_TRUE(first.Holds(dir.Path() + "/"));
    // Another opening is refused at once, within this process as well.
    EXPECT_EQ(plat::FolderLock::Result::kBusy, second.TryLock(dir.Path()));
    EXPECT_FALSE(second.Held());
    first.Unlock();
    EXPECT_FALSE(first.Holds(dir.Path()));
    EXPECT_EQ(plat::FolderLock::Result::kLocked, second.TryLock(dir.Path()));
    // What is not a folder cannot be locked.
    EXPECT_EQ(plat::FolderLock::Result::kFailed, first.TryLock(dir.File("absent")));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("file"), "x"));
    EXPECT_EQ(plat::FolderLock::Result::kFailed, first.TryLock(dir.File("file")));
}

// The bounded reader takes only a regular file within its bound.
TEST(RegularFileTest, ReadsOnlyARegularFileWithinTheBound) {
    TempDir dir;
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("ten"), "0123456789"));
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
    // reader has to refuse it without waiting.
    ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));
    // The link leads to a device that never ends; it is judged by what it points to.
    ASSERT_EQ(0, symlink("/dev/zero", dir.File("zero").c_str()));
    std::string content = "x";
    // The bound is inclusive: ten bytes pass with 10 and are refused with 9, and the refusal also
    // empties `content`.
    EXPECT_EQ(plat::ReadFault::kNone, plat::ReadRegularFile(dir.File("ten"), 10, content));
    EXPECT_EQ("0123456789", content);
    EXPECT_EQ(plat::ReadFault::kTooLarge, plat::ReadRegularFile(dir.File("ten"), 9, content));
    EXPECT_EQ("", content);
    EXPECT_EQ(plat::ReadFault::kNotRegular, plat::ReadRegularFile(dir.File("fifo"), 10, content));
    EXPECT_EQ(plat::ReadFault::kNotRegular, plat::ReadRegularFile(dir.File("zero"), 10, content));
    EXPECT_EQ(plat::ReadFault::kDirectory, plat::ReadRegularFile(dir.Path(), 10, content));
    EXPECT_EQ(plat::ReadFault::kMissing, plat::ReadRegularFile(dir.File("absent"), 10, content));
    // The check alone, without reading, gives the same answer for the FIFO.
    EXPECT_EQ(plat::ReadFault::kNotRegular, plat::CheckRegularFile(dir.File("fifo"), 10));
}
