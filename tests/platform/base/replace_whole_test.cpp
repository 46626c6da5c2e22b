// A whole replacement writes only a regular file: what else stands where the
// file goes (a folder, a FIFO, a socket, a link to one of them or to nothing)
// is refused with its reason and left as it was, and a link to a regular file
// stays a link while the file it names is replaced.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"
#include "tests/non_regular_files.h"

using plat::testing::TempDir;

namespace {

// Makes what the target is, in the test's folder: "file", "fifo", "socket",
// "folder", or "link:NAME" (a link to NAME, made first if it is itself a
// kind: "link:fifo" makes "fifo" and a link to it), "" for nothing.
void Make(const TempDir& dir, const std::string& name, const std::string& kind) {
    const std::string path = dir.File(name);
    if (kind == "file") {
        ASSERT_TRUE(plat::ReplaceWhole(path, "old\n"));
    } else if (kind == "fifo" || kind == "folder" || kind == "socket") {
        ASSERT_TRUE(qxtest::MakeSpecialFile(path, kind)) << kind;
    } else if (kind.rfind("link:", 0) == 0) {
        const std::string to = kind.substr(5);
        if (to != "absent")
            Make(dir, to, to.rfind("link", 0) == 0 ? "link:file" : to);
        ASSERT_EQ(0, symlink(to.c_str(), path.c_str())); // relative, as a person makes one
    }
}

using qxtest::TypeOf;

struct TargetCase {
    const char* name;
    const char* kind;    // what stands at the target before the replacement
    bool replaced;       // whether the replacement is made
    const char* why;     // the reason given when it is not
    const char* written; // the file that holds the new content ("" when none)
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "why", c.why);
}

class ReplaceTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ReplaceTarget, WritesOnlyARegularFileAndSaysWhyNot) {
    const TargetCase& c = GetParam();
    TempDir dir;
    Make(dir, "target", c.kind);
    const std::string target = dir.File("target");
    const mode_t before = TypeOf(target);
    std::string why = "untouched";
    EXPECT_EQ(c.replaced, plat::ReplaceWhole(target, "new\n", plat::Permissions::KeepTarget, &why));
    if (c.replaced) {
        EXPECT_EQ("untouched", why);
        // A link stays a link; anything else is the new regular file.
        EXPECT_EQ(before == 0 ? S_IFREG : before, TypeOf(target));
    } else {
        EXPECT_EQ(c.why, why);
        EXPECT_EQ(before, TypeOf(target));
    }
    std::string content;
    if (*c.written != '\0') {
        ASSERT_TRUE(plat::ReadWholeFile(dir.File(c.written), content));
        EXPECT_EQ("new\n", content);
        EXPECT_EQ(S_IFREG, TypeOf(dir.File(c.written)));
    }
    // No temporary is left beside anything.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp"))
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceTarget,
    ::testing::Values(
        TargetCase{"NothingThere", "", true, "", "target"},
        TargetCase{"RegularFile", "file", true, "", "target"},
        TargetCase{"LinkToARegularFile", "link:file", true, "", "file"},
        TargetCase{"LinkToALinkToARegularFile", "link:link2", true, "", "file"},
        TargetCase{"Fifo", "fifo", false, "a FIFO, not a regular file", ""},
        TargetCase{"Socket", "socket", false, "a socket, not a regular file", ""},
        TargetCase{"Folder", "folder", false, "a folder, not a regular file", ""},
        TargetCase{"LinkToAFifo", "link:fifo", false, "a link to a FIFO", ""},
        TargetCase{"LinkToAFolder", "link:folder", false, "a link to a folder", ""},
        TargetCase{"DanglingLink", "link:absent", false, "a link to no file", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Something put in the file's place while the new content is written (after
// the target was judged) is not destroyed: it is found when the two change
// places and put back.
TEST(ReplaceWholeTest, WhatTakesTheFilesPlaceMeanwhileIsPutBack) {
    TempDir dir;
    const std::string target = dir.File("target");
    ASSERT_TRUE(plat::ReplaceWhole(target, "old\n"));
    std::string why;
    const bool ok = plat::ReplaceWhole(
        target,
        [&](plat::File& file) {
            return unlink(target.c_str()) == 0 && mkfifo(target.c_str(), 0600) == 0 &&
                   file.Write(std::string("new\n"));
        },
        plat::Permissions::KeepTarget, &why);
    EXPECT_FALSE(ok);
    EXPECT_EQ("a FIFO took the file's place while it was written", why);
    EXPECT_EQ(S_IFIFO, TypeOf(target));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(1, entries);
}

// A name taken meanwhile where there was none is not replaced either.
TEST(ReplaceWholeTest, ANameTakenMeanwhileIsLeftToWhatTookIt) {
    TempDir dir;
    const std::string target = dir.File("target");
    std::string why;
    EXPECT_FALSE(plat::ReplaceWhole(
        target,
        [&](plat::File& file) {
            return mkfifo(target.c_str(), 0600) == 0 && file.Write(std::string("new\n"));
        },
        plat::Permissions::KeepTarget, &why));
    EXPECT_EQ("a file appeared there while it was written", why);
    EXPECT_EQ(S_IFIFO, TypeOf(target));
}

// A failure of the system's is told by its reason.
TEST(ReplaceWholeTest, AMissingFolderIsToldByTheSystemsReason) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(plat::ReplaceWhole(dir.File("absent/x"), "x", plat::Permissions::KeepTarget, &why));
    EXPECT_EQ(std::strerror(ENOENT), why);
}

// The folder is synced once the new file has its name (the file itself is
// synced before), for a new file and for one replaced, a link's too.
std::vector<std::string> folderSyncs;

void RecordFolderSync(plat::testing::DurableStep step, const std::string& path, const std::string&) {
    if (step == plat::testing::DurableStep::kSyncFolder)
        folderSyncs.push_back(path);
}

TEST(ReplaceWholeTest, SyncsTheFolderOfTheFileReplaced) {
    TempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("sub").c_str(), 0700));
    ASSERT_EQ(0, symlink("sub/linked", dir.File("link").c_str()));
    folderSyncs.clear();
    plat::testing::SetDurableObserver(&RecordFolderSync);
    EXPECT_TRUE(plat::ReplaceWhole(dir.File("new"), "x"));
    EXPECT_TRUE(plat::ReplaceWhole(dir.File("new"), "y"));
    EXPECT_TRUE(plat::ReplaceWhole(dir.File("sub/linked"), "z"));
    EXPECT_TRUE(plat::ReplaceWhole(dir.File("link"), "w"));
    EXPECT_FALSE(plat::ReplaceWhole(dir.File("sub"), "v"));
    plat::testing::SetDurableObserver(nullptr);
    const std::string top = std::filesystem::canonical(dir.Path()).string() + "/";
    EXPECT_EQ((std::vector<std::string>{dir.File(""), dir.File(""), dir.File("sub/"), top + "sub/"}),
              folderSyncs);
}

} // namespace
