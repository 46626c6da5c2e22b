// qxhost end to end: a run on a project of its own, and the exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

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
    // The temporary copies of a run without --project land in the test's folder.
    HostRun Host(const std::string& args) {
        return RunHost("TMPDIR=" + dir.Path() + " " + QXHOST_PATH, args, dir.File("err.txt"));
    }
    // The standard error of a run on the temporary copy, without its first
    // line, which names the copy.
    std::string AfterCopyLine(const std::string& err) {
        const std::string head = "qxhost: working on a copy in " + dir.Path() + "/qxhost-";
        EXPECT_EQ(0u, err.rfind(head, 0)) << err;
        size_t end = err.find('\n');
        return end == std::string::npos ? "" : err.substr(end + 1);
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
              AfterCopyLine(r.err));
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

// Lines of `out` that start with `prefix`, in order.
std::vector<std::string> LinesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? end : end - start);
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

TEST_F(QxHostTest, RunsAScriptOnAProject) {
    const std::string project = dir.File("project"), second = dir.File("second");
    ASSERT_EQ(0, mkdir(project.c_str(), 0700));
    ASSERT_EQ(0, mkdir(second.c_str(), 0700));
    ASSERT_TRUE(
        plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", project + "/COMM.DAT", true));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("import.txt"),
                                   "MX_ONLINE_IMPORT\r\nDNETWORK,1.TCP1\r\n"
                                   "NETWORK,0,5,FB1,302,,0,0,NO,0,0,0,2,0,1,0,0,,,secret,,,0,0,"
                                   "\"Bus\",1,0,3,,,1\r\n"
                                   "NETWORK,0,6,FB0,300,,0,0,NO,0,0,0,2,0,1,0,0,,,,,,0,0,"
                                   "\"Bus\",1,0,3,,,1\r\n"
                                   "EQT,0,6,9,E300,1,X,1,0,0,0,0,1,0,1,0,,0,,"
                                   "1#2#3#4#5#6#7#hidden,0,,,0,0,\"E\",0\r\n"));
    HostRun r = Host("--project " + project + " --second-copy " + second + " --definitions " +
                     QX_EXAMPLE_DIR + " --setting 19=8 " +
                     Script("ObjComStart JBUS1\n"
                            "ObjComGetState NOPE\n"
                            "ObjComGetCpterrech JBUS1.AUTO1\n"
                            "ObjFrameScanMdf JBUS1.AUTO1.ETATS 1.5\n"
                            "vekSetMoxlineModeNotifyCallback host\n"
                            "NotifyToChangeMoxlineMode 2\n"
                            "attributes JBUS1 \"a;b\" a b\n"
                            "ObjComGetConfiguration JBUS1 8 1 16\n"
                            "ObjComGetConfiguration JBUS1.AUTO2 7 0 16\n"
                            "ObjComGetConfiguration JBUS1.AUTO9 7 0 16\n"
                            "state MX,2\n"
                            "ObjComGetStateMoxline\n"
                            "ack JBUS1.AUTO1 2 256 0 0 0 4\n"
                            "ObjComGetCpterrech JBUS1.AUTO1\n"
                            "ObjFrameTranslateName JBUS1.AUTO1.ETATS\n"
                            "vekGetFrameDataSize 1.JBUS1.AUTO1.MESURES\n"
                            "online import.txt\n"
                            "vekGetObjComType 1.TCP1\n"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(
        (std::vector<std::string>{
            "result ObjComStart 0", "result ObjComGetState -1", "result ObjComGetCpterrech -1 0",
            "result ObjFrameScanMdf 1", "result ObjComGetConfiguration 0 b",
            "result ObjComGetConfiguration 0", "result ObjComGetConfiguration -1",
            "result ObjComGetStateMoxline 2", "result ObjComGetCpterrech 4 0",
            "result ObjFrameTranslateName 1.JBUS1.AUTO1.ETATS", "result vekGetFrameDataSize 20",
            "result DoVEKCommand 1 OK", "result vekGetObjComType -1"}),
        LinesStarting(r.out, "result "));
    // The project's declarations at the start, in the tree's order.
    auto declared = LinesStarting(r.out, "manager RES,");
    ASSERT_GE(declared.size(), 3u);
    EXPECT_EQ("manager RES,1.JBUS1,210\\r\\n", declared[0]);
    EXPECT_EQ("manager RES,1.MODBUS1,211\\r\\n", declared[1]);
    EXPECT_EQ("manager RES,1.TCP1,263\\r\\n", declared[2]);
    EXPECT_LT(r.out.find("manager RES,1.JBUS1,"), r.out.find("manager EQT,1.JBUS1.AUTO1\\r"));
    EXPECT_LT(r.out.find("manager EQT,1.TCP1.SUPERV\\r"), r.out.find("manager FRAME,"));
    EXPECT_LT(r.out.find("manager FRAME,"), r.out.find("manager VALIDCFGCOM\\r\\n"));
    EXPECT_NE(std::string::npos, r.out.find("host ModeNotify 2\n"));
    EXPECT_EQ(std::string::npos, r.out.find("manager MX,2"));
    EXPECT_NE(std::string::npos, r.out.find("trace 0x100000 ObjCom 1.JBUS1.AUTO9 inconnu\n"));
    // The password reaches the saved copy and is masked in the output.
    EXPECT_EQ(std::string::npos, r.out.find("secret")) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("SetNetwork NETWORK,0,5,FB1,302,,0,0,NO,0,0,0,2,0,1,0,0,,,"
                         "********,"));
    EXPECT_EQ(std::string::npos, r.out.find("hidden")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("SetEquipment EQT,0,6,9,E300,1,X,1,0,0,0,0,1,0,1,0,,0,,"
                                            "1#2#3#4#5#6#7#********,"));
    std::string saved;
    ASSERT_TRUE(plat::ReadWholeFile(project + "/COMM.DAT", saved));
    EXPECT_NE(std::string::npos, saved.find(",,,secret,"));
    EXPECT_NE(std::string::npos, saved.find("#7#hidden,"));
    EXPECT_EQ(std::string::npos, saved.find("TCP1"));
}

TEST_F(QxHostTest, HelpListsEveryOptionAndScriptLine) {
    HostRun r = Host("--help");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.err);
    for (const char* word :
         {"--project", "--definitions", "--second-copy", "--messages", "--setting", "--help",
          "ObjComModifPrm", "ObjComSendMessage", "ObjComGetConfiguration", "ObjComStart",
          "ObjComStop", "ObjComGetState", "ObjComGetCpterrech", "ObjComGetStateMoxline",
          "ObjFrameReadAfterWrite", "ObjFrameScanMdf", "ObjFrameTranslateName",
          "ObjComTranslateName", "vekGetObjComType", "NotifyToChangeMoxlineMode",
          "vekSetMoxlineMode", "vekSetMoxlineModeNotifyCallback", "vekImportNewConfiguration",
          "vekApplyNewConfiguration", "vekGetFrameDataType", "vekGetFrameDataSize",
          "vekGetNbFrameFormat", "vekUpdateFlowTuning", "vekStartProject", "vekStopProject",
          "answer", "state", "ack", "online", "attributes"})
        EXPECT_NE(std::string::npos, r.out.find(word)) << word;
}

// Two runs on the example give the same output, and the example is unchanged.
TEST_F(QxHostTest, RunsOnACopyOfTheExample) {
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_DIR) + "/COMM.DAT", example));
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("import.txt"),
                                   "MX_ONLINE_IMPORT\r\nDEQT,1.JBUS1.AUTO2\r\n"));
    const std::string script = Script("online import.txt\nvekGetObjComType 1.JBUS1.AUTO2\n");
    HostRun first = Host(script);
    HostRun second = Host(script);
    EXPECT_EQ(0, first.status) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.err, second.err); // two copies
    EXPECT_EQ("", AfterCopyLine(first.err));
    EXPECT_NE(std::string::npos, first.out.find("result DoVEKCommand 1 OK\n")) << first.out;
    EXPECT_NE(std::string::npos, first.out.find("shrdcfg Save 1 <copy>/project/COMM.DAT.new\n"))
        << first.out;
    std::string after;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_DIR) + "/COMM.DAT", after));
    EXPECT_EQ(example, after);
    // The copy holds what the run wrote.
    std::string copy = first.err.substr(first.err.find(dir.Path()));
    copy = copy.substr(0, copy.find('\n'));
    std::string saved;
    ASSERT_TRUE(plat::ReadWholeFile(copy + "/project/COMM.DAT", saved));
    EXPECT_EQ(std::string::npos, saved.find("AUTO2"));
}

// Bad numbers, a bad message table, an unusable project folder; a script
// read from standard input.
TEST_F(QxHostTest, BadInputIsNamedPrecisely) {
    HostRun r = Host(Script("vekSetMoxlineMode 4294967297\nObjComGetState JBUS1\n"
                            "ack JBUS1.AUTO1 2 4294967552 0 0 0 3\n"));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("script line 1: wrong arguments for vekSetMoxlineMode\n"
              "script line 3: ack takes a name, a kind and five words\n",
              AfterCopyLine(r.err));
    EXPECT_EQ(std::string::npos, r.out.find("manager MX,1")) << r.out;
    EXPECT_EQ(2, Host("--setting 19=99999999999").status);
    EXPECT_EQ(2, Host("--setting 4294967315=1").status);

    ASSERT_TRUE(plat::ReplaceWhole(dir.File("messages.txt"), "# table\n7060 Erreur\nbad line\n"));
    r = Host("--messages " + dir.File("messages.txt") + " " + Script(""));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(dir.File("messages.txt") + ":3:")) << r.err;

    r = Host("--project " + dir.File("absent") + " " + Script("vekSetMoxlineMode 1\n"));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("project folder " + dir.File("absent"))) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("manager MX,1")) << r.out;

    r = Host("- < " + Script("vekSetMoxlineMode 1\nObjComGetState JBUS1\n"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("manager MX,1\nresult ObjComGetState 1\n")) << r.out;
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
