// qxhost end to end: a run on a project of its own, and the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

struct HostRun {
    int status = -1;
    std::string out, err;
};

HostRun RunHost(const std::string& program, const std::string& args, const std::string& errFile) {
    std::string command = program + " " + args + " 2>" + errFile;
    HostRun r;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
        r.out.append(buffer, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    plat::ReadWholeFile(errFile, r.err);
    return r;
}

class QxHostTest : public ::testing::Test {
protected:
    HostRun Host(const std::string& args) {
        return RunHost(QXHOST_PATH, args, dir.File("err.txt"));
    }
    std::string Script(const std::string& text) {
        std::string path = dir.File("script.txt");
        EXPECT_TRUE(plat::ReplaceWhole(path, text));
        return path;
    }
    plat::testing::TempDir dir;
};

TEST_F(QxHostTest, UnreadableLinesAreReportedAndSkipped) {
    HostRun r =
        Host(Script("ObjComGetStateMoxline\nnoSuchCall 1\nObjComStart\n"
                    "ObjFrameScanMdf NET1.EQ1.FA 2.5s\nstate \"MX,2\nvekSetMoxlineMode 1\n"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("script line 2: unknown call or action noSuchCall\n"
              "script line 3: wrong arguments for ObjComStart\n"
              "script line 4: wrong arguments for ObjFrameScanMdf\n"
              "script line 5: unterminated quoted word\n",
              r.err);
    EXPECT_NE(std::string::npos, r.out.find("result ObjComGetStateMoxline 0\nmanager MX,1\n"))
        << r.out;
}

TEST_F(QxHostTest, MissingFilesGiveAFailure) {
    EXPECT_EQ(1, Host(dir.File("absent.txt")).status);
    EXPECT_EQ(1, Host("--messages " + dir.File("absent.txt") + " " + Script("")).status);
    HostRun r = Host(Script("online absent.txt\nvekSetMoxlineMode 2\n"));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos,
              r.err.find("script line 1: cannot read " + dir.Path() + "/absent.txt"))
        << r.err;
    EXPECT_NE(std::string::npos, r.out.find("manager MX,2\n")) << r.out;
    EXPECT_EQ(2, Host("--bogus").status);
    EXPECT_EQ(2, Host("--setting 43").status);
}

// A copy of the program with no library beside it.
TEST_F(QxHostTest, MissingLibraryGivesAFailure) {
    const std::string bin = dir.File("bin");
    ASSERT_EQ(0, mkdir(bin.c_str(), 0700));
    ASSERT_TRUE(plat::CopyFile(QXHOST_PATH, bin + "/qxhost", true));
    ASSERT_EQ(0, chmod((bin + "/qxhost").c_str(), 0700));
    HostRun r = RunHost(bin + "/qxhost",
                        "--messages " + std::string(QX_EXAMPLE_PROJECT) + "/messages.txt " +
                            Script("vekSetMoxlineMode 1\n"),
                        dir.File("err.txt"));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("cannot load")) << r.err;
    EXPECT_EQ("", r.out);
}

} // namespace
