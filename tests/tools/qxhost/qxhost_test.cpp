// qxhost end to end: a run on a project of its own, and the exit statuses.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/case_names.h"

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
    // The line that ends a run whose saves changed its copy, with the copy's
    // name read as qxhost-XXXXXX.
    std::string KeptLine() const {
        return "qxhost: the working copy holds what the run saved: " + dir.Path() +
               "/qxhost-XXXXXX\n";
    }
    static std::string Masked(std::string err) {
        for (size_t at = err.find("/qxhost-"); at != std::string::npos && at + 14 <= err.size();
             at = err.find("/qxhost-", at + 1))
            err.replace(at + 8, 6, "XXXXXX");
        return err;
    }
    std::string Script(const std::string& text) {
        std::string path = dir.File("script.txt");
        EXPECT_TRUE(plat::ReplaceWhole(path, text));
        return path;
    }
    // The options of a run on a project folder `name` holding `commDat`,
    // with a second-copy folder of its own and the example's definitions.
    std::string OnProject(const std::string& name, const std::string& commDat) {
        const std::string project = dir.File(name), second = dir.File(name + "2");
        EXPECT_EQ(0, mkdir(project.c_str(), 0700));
        EXPECT_EQ(0, mkdir(second.c_str(), 0700));
        EXPECT_TRUE(plat::ReplaceWhole(project + "/COMM.DAT", commDat));
        return "--project " + project + " --second-copy " + second + " --definitions " +
               QX_EXAMPLE_DIR + " ";
    }
    plat::testing::TempDir dir;
};

TEST_F(QxHostTest, UnreadableLinesAreReportedAndSkipped) {
    HostRun r =
        Host(Script("ObjComGetStateMoxline\nnoSuchCall 1\nObjComStart\n"
                    "ObjFrameScanMdf NET1.EQ1.FA 2.5s\nstate \"MX,2\nvekSetMoxlineMode 1\n"));
    // The run goes on past the lines it skips, and its status tells of them.
    EXPECT_EQ(1, r.status) << r.err;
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
    // The import is undone (below): the run did not do all it was asked.
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("script line 17: save or import failed: \"COMM.DAT : 11 \xC3\xA9l\xC3\xA9"
                         "ments construits sur 14, copies remises en place\" \"" +
                         project + "/COMM.DAT\"\n"))
        << r.err;
    EXPECT_EQ(
        (std::vector<std::string>{
            "result ObjComStart 0", "result ObjComGetState -1", "result ObjComGetCpterrech -1 0",
            "result ObjFrameScanMdf 1", "result ObjComGetConfiguration 0 b",
            "result ObjComGetConfiguration 0", "result ObjComGetConfiguration -1",
            "result ObjComGetStateMoxline 2", "result ObjComGetCpterrech 4 0",
            "result ObjFrameTranslateName 1.JBUS1.AUTO1.ETATS", "result vekGetFrameDataSize 20",
            "result DoVEKCommand 1 ERROR", "result vekGetObjComType 1"}),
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
    // The example's card carries neither protocol 300 nor 302: the reload
    // builds less than was saved, so the copies are put back as they were.
    std::string saved, example;
    ASSERT_TRUE(plat::ReadWholeFile(project + "/COMM.DAT", saved));
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    EXPECT_EQ(example, saved);
}

// Objects and the result of reading each one's whole attributes: "0" and
// the text for a known object, "-1" for an unknown one.
using ObjectResults = std::vector<std::pair<std::string, std::string>>;

// The script lines that read them, and the result lines they print.
void AttributeQueries(const ObjectResults& objects, std::string& queries,
                      std::vector<std::string>& expected) {
    for (const auto& [object, result] : objects) {
        queries += "ObjComGetConfiguration " + object + " 7 0 32\n";
        expected.push_back("result ObjComGetConfiguration " + result);
    }
}

// The manager learns every network, equipment and frame declared at the
// start, whatever the name before it shares with it (a part, the
// environment only, nothing left over), and again after a restart: each is
// known, with the attributes the script gave it or with none.
TEST_F(QxHostTest, EveryDeclaredElementIsKnownToTheManager) {
    const ObjectResults objects = {
        {"JBUS1", "0"},
        {"JBUS1.AUTO1", "0 a;b"},
        {"JBUS1.AUTO1.ETATS", "0"},
        {"JBUS1.AUTO1.MESURES", "0"},
        {"JBUS1.AUTO1.COMPTEURS", "0"},
        {"JBUS1.AUTO2", "0"},
        {"JBUS1.AUTO2.OCTETS", "0 o"},
        {"MODBUS1", "0"},
        {"MODBUS1.VARIAT1", "0"},
        {"MODBUS1.VARIAT1.CONSIGNES", "0"},
        {"MODBUS1.VARIAT1.ETATVAR", "0"},
        {"TCP1", "0"},
        {"TCP1.SUPERV", "0"},
        {"TCP1.SUPERV.ALARMES", "0"},
        {"TCP1.SUPERV.COMMANDES", "0"},
        {"JBUS1.AUTO", "-1"},
        {"JBUS1.AUTO1.ETAT", "-1"},
        {"TCP1.SUPERV.COMMANDES2", "-1"},
    };
    std::string queries;
    std::vector<std::string> expected;
    AttributeQueries(objects, queries, expected);
    HostRun r = Host(Script("attributes JBUS1.AUTO1 \"a;b\" a b\n"
                            "attributes JBUS1.AUTO2.OCTETS o o\n" +
                            queries + "vekStopProject\nvekStartProject\n" + queries));
    EXPECT_EQ(0, r.status) << r.err;
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(twice, LinesStarting(r.out, "result ObjComGetConfiguration"));
}

// A project of thousands of elements: the names the manager is told about
// at the start outgrow any one piece of what is kept to learn, and every
// element is known afterwards, the first, the last and those between.
TEST_F(QxHostTest, EveryElementOfALargeProjectIsKnownToTheManager) {
    std::string commDat = "BOARD,0,1,40,0,0,0,0,,,0,0,\"Banc\"\r\n";
    char line[512];
    int eqt = 0, frame = 0;
    for (int net = 0; net < 3; ++net) {
        std::snprintf(line, sizeof(line),
                      "NETWORK,0,%d,TC%d,263,ETH0,0,0,NO,0,0,0,5,0,1,0,0,,,0#0#0#0#0,,,0,0,"
                      "\"\",1,0,3,,,1\r\n",
                      net, net);
        commDat += line;
        for (int e = 0; e < 50; ++e, ++eqt) {
            std::snprintf(line, sizeof(line),
                          "EQT,0,%d,%d,STATION%d,5,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,"
                          "10.0.0.%d#502#0#0#0#0#0#0#0#0#0#0#0,0,,,0,0,\"\",0\r\n",
                          net, eqt, eqt, e + 1);
            commDat += line;
            for (int f = 0; f < 40; ++f, ++frame) {
                std::snprintf(line, sizeof(line),
                              "FRAME,0,%d,%d,%d,TABLE%d,2,20,10,R,%d,W,3,0,0,0,0,0,0#0,0,%d,1,,,"
                              "0,0,\"\"\r\n",
                              net, eqt, frame, frame, 10 * f, frame + 1);
                commDat += line;
            }
        }
    }
    const std::string options = OnProject("large", commDat);
    const ObjectResults objects = {
        {"TC0", "0"},
        {"TC0.STATION0", "0"},
        {"TC0.STATION0.TABLE0", "0"},
        {"TC0.STATION17.TABLE689", "0"},
        {"TC1.STATION50", "0"},
        {"TC1.STATION50.TABLE2000", "0"},
        {"TC1.STATION77.TABLE3099", "0 x"},
        {"TC1.STATION99.TABLE3999", "0"},
        {"TC1.STATION99", "0"},
        {"TC1", "0"},
        {"TC2.STATION149.TABLE5999", "0"},
        {"TC2", "0"},
        {"TC1.STATION99.TABLE399", "-1"},
        {"TC1.STATION100", "-1"},
        {"TC0.STATION50", "-1"},
    };
    std::string queries;
    std::vector<std::string> expected;
    AttributeQueries(objects, queries, expected);
    HostRun r = Host(options + Script("attributes TC1.STATION77.TABLE3099 x x\n" + queries));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(6000u, LinesStarting(r.out, "manager FRAME,").size());
    EXPECT_EQ(expected, LinesStarting(r.out, "result ObjComGetConfiguration"));
}

// A name that the journal shows with an escape (an accented letter, OEM in
// COMM.DAT, ANSI in the library) is learnt from its unescaped text, and the
// plain names beside it as well.
TEST_F(QxHostTest, AnElementNamedWithAnEscapeIsKnownToTheManager) {
    const std::string options = OnProject(
        "accent",
        "BOARD,0,1,40,0,0,0,0,,,0,0,\"Banc\"\r\n"
        "NETWORK,0,0,TC0,263,ETH0,0,0,NO,0,0,0,5,0,1,0,0,,,0#0#0#0#0,,,0,0,\"\",1,0,3,,,1\r\n"
        "EQT,0,0,0,STATION0,5,Equipement TCP,0,0,0,0,0,5,0,1,0,,0,,"
        "10.0.0.1#502#0#0#0#0#0#0#0#0#0#0#0,0,,,0,0,\"\",0\r\n"
        "FRAME,0,0,0,0,TABL\x82,2,20,10,R,0,W,3,0,0,0,0,0,0#0,0,1,1,,,0,0,\"\"\r\n"
        "FRAME,0,0,0,1,TABLE1,2,20,10,R,10,W,3,0,0,0,0,0,0#0,0,2,1,,,0,0,\"\"\r\n");
    const ObjectResults objects = {
        {"TC0.STATION0.TABL\xE9", "0"},
        {"TC0.STATION0.TABLE1", "0"},
        {"TC0.STATION0", "0"},
        {"TC0.STATION0.TABLX", "-1"},
    };
    std::string queries;
    std::vector<std::string> expected;
    AttributeQueries(objects, queries, expected);
    HostRun r = Host(options + Script(queries));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("manager FRAME,1.TC0.STATION0.TABL\\xE9,1\\r\\n"))
        << r.out;
    EXPECT_EQ(expected, LinesStarting(r.out, "result ObjComGetConfiguration"));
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
          "answer", "state", "ack", "online", "attributes", "vekConfigureEQT", "hwnd", "dialog",
          "end", "type", "pick", "open", "tick", "untick", "choose", "press", "activate", "enter",
          "close", "dump", "Exit status", "--only", "--text", "escaped", "decoded"})
        EXPECT_NE(std::string::npos, r.out.find(word)) << word;
    // The legend names each channel at the start of a line of its own.
    for (const char* channel : {"sysvar", "trace", "manager", "shrdcfg", "eqtintf", "result",
                                "varmgr", "box", "host", "errlog", "user", "dump"})
        EXPECT_NE(std::string::npos, r.out.find("\n  " + std::string(channel) + " ")) << channel;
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
    // The import changed the copy: it stays, and the end of the run says so.
    EXPECT_EQ(KeptLine(), Masked(AfterCopyLine(first.err)));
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
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("script line 1: vekSetMoxlineMode MODE out of the range of an int "
              "(-2147483648 to 2147483647): 4294967297\n"
              "script line 3: ack W0 out of the range of an int (-2147483648 to 2147483647): "
              "4294967552\n",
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

// The editor's session of the demo: a network through the card's protocol
// list, an equipment, a frame with its zone, then the validation.
constexpr const char* kSession = R"(dialog 301
open idres 0
pick idres LIGNE2
open ideqt 0
open idtrame 0
press 134
close
end
dialog 301A
pick idprot JBUS
enter
end
dialog 302
type idnomres LIGNE2
type Network_Comment "ligne, dite \"deux\""
press 143
press 144
end
dialog 303
type idnomuser POSTE5
type adresse 5
press 148
press 149
end
dialog 304
type idnomuser MESURES2
activate libadrdeb
press 144
press 145
end
dialog 305
type nbinfo 10
enter
end
answer yes
vekConfigureEQT
)";

TEST_F(QxHostTest, AScriptedSessionDrivesTheEditorAndValidates) {
    HostRun r = Host(Script(kSession));
    EXPECT_EQ(0, r.status) << r.out << r.err;
    EXPECT_EQ(KeptLine(), Masked(AfterCopyLine(r.err)));
    EXPECT_TRUE(LinesStarting(r.out, "user ").empty()) << r.out;
    EXPECT_EQ((std::vector<std::string>{"box modal 301A 3", "box modal 302 0", "box modal 303 0",
                                        "box modal 305 1", "box modal 304 0", "box modal 301 0"}),
              LinesStarting(r.out, "box modal "));
    // Each element is declared as it is created, in order, and the
    // validation is told last.
    const std::vector<std::string> order = {
        "manager RES,1.LIGNE2,210\\r\\n\n", "manager EQT,1.LIGNE2.POSTE5\\r\\n\n",
        "manager FRAME,1.LIGNE2.POSTE5.MESURES2,", "box okno \"Configuration\"",
        "manager VALIDCFGCOM_DYN\\r\\n\n"};
    size_t at = 0;
    for (const std::string& line : order) {
        size_t found = r.out.find(line, at);
        EXPECT_NE(std::string::npos, found) << line << "\n" << r.out;
        at = found == std::string::npos ? at : found;
    }
    // The comment reaches the shared configuration with its quotes replaced.
    EXPECT_NE(std::string::npos, r.out.find("\"ligne, dite 'deux'\"")) << r.out;
    // The handle's overload opens the same window.
    r = Host(Script("dialog 301\nclose\nend\nvekConfigureEQT hwnd\n"));
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(std::vector<std::string>{"box modal 301 0"}, LinesStarting(r.out, "box modal "));
}

TEST_F(QxHostTest, DumpShowsTheDialogBetweenItsEvents) {
    HostRun r = Host(Script("dialog 301\ndump\npick idres MODBUS1\ndump\nclose\nend\n"
                            "vekConfigureEQT\n"));
    EXPECT_EQ(0, r.status) << r.out;
    auto dumps = LinesStarting(r.out, "dump 100 ");
    ASSERT_EQ(2u, dumps.size()) << r.out;
    EXPECT_NE(std::string::npos, dumps[0].find("\"JBUS1.AUTO1.ETATS\""));
    EXPECT_NE(std::string::npos, dumps[1].find("\"MODBUS1.VARIAT1.CONSIGNES\""));
    EXPECT_EQ(2u, LinesStarting(r.out, "dump dialog \"301\" enabled running").size());
    EXPECT_LT(r.out.rfind("dump "), r.out.find("box modal 301 0"));
}

struct UserFaultCase {
    const char* name;
    const char* script;
    // A user line the run prints.
    const char* line;
    // Printed where it happens, before the script's next line; a block never
    // run is found when the script ends.
    bool beforeTheRest = true;
};

void PrintTo(const UserFaultCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "script", c.script, "line", c.line, "beforeTheRest",
                        c.beforeTheRest);
}

class UserFault : public QxHostTest, public ::testing::WithParamInterface<UserFaultCase> {};

// Each fault is printed where it happens, the dialog is ended for the user,
// the rest of the script runs, and the exit status tells.
TEST_P(UserFault, IsPrintedAndGivesItsExitStatus) {
    const UserFaultCase& c = GetParam();
    HostRun r = Host(Script(std::string(c.script) + "vekSetMoxlineMode 1\n"));
    EXPECT_EQ(3, r.status) << r.out << r.err;
    EXPECT_EQ("", AfterCopyLine(r.err));
    auto lines = LinesStarting(r.out, c.line);
    EXPECT_EQ(1u, lines.size()) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("manager MX,1\n")) << r.out;
    EXPECT_EQ(c.beforeTheRest, r.out.find(c.line) < r.out.find("manager MX,1\n")) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    QxHost, UserFault,
    ::testing::Values(
        UserFaultCase{"RefusedAction", "dialog 301\npress 999\nclose\nend\nvekConfigureEQT\n",
                      "user press 999 on dialog 301 refused:"},
        UserFaultCase{"HandlerLeavesTheDialogOpen", "dialog 301\npress 999\nclose\nend\n"
                      "vekConfigureEQT\n",
                      "user dialog 301: its handler returned without ending it"},
        UserFaultCase{"ModalRunWithNoBlock", "dialog 301\nopen idres 0\nclose\nend\n"
                      "vekConfigureEQT\n",
                      "user dialog 301A shown with no handler scripted"},
        UserFaultCase{"UnusedBlock", "dialog 302\nclose\nend\ndialog 301\nclose\nend\n"
                      "vekConfigureEQT\n",
                      "user 1 handler(s) for dialog 302 left unused"},
        UserFaultCase{"UnusedAnswer", "answer yes no\ndialog 301\nclose\nend\nvekConfigureEQT\n",
                      "user 2 answer(s) to questions left unused"},
        UserFaultCase{"QuestionWithNoAnswer",
                      "dialog 301\nopen idres 0\nclose\nend\ndialog 301A\npick idprot JBUS\n"
                      "enter\nend\ndialog 302\ntype idnomres LIGNE2\npress 143\npress 144\nend\n"
                      "vekConfigureEQT\n",
                      "user question with no answer scripted:"},
        UserFaultCase{"BlockNeverRun", "dialog 301\nclose\nend\n",
                      "user 1 handler(s) for dialog 301 left unused", false}),
    [](const ::testing::TestParamInfo<UserFaultCase>& info) { return info.param.name; });

TEST_F(QxHostTest, BadBlockLinesAreReportedAndSkipped) {
    HostRun r = Host(Script("end\ndialog\ndialog 301\npush 143\ndialog 302\nclose\nend\n"
                            "vekConfigureEQT now\nvekConfigureEQT\ndialog 302\nclose\n"));
    // The bad lines are skipped: the block runs with its good line.
    EXPECT_EQ(1, r.status) << r.out << r.err;
    EXPECT_EQ("script line 1: end with no dialog block open\n"
              "script line 2: dialog takes a short name\n"
              "script line 4: not a user action: push\n"
              "script line 5: dialog inside the block of dialog 301\n"
              "script line 8: wrong arguments for vekConfigureEQT\n"
              "script line 10: dialog 302 has no end\n",
              AfterCopyLine(r.err));
    EXPECT_EQ(std::vector<std::string>{"box modal 301 0"}, LinesStarting(r.out, "box modal "));
    EXPECT_TRUE(LinesStarting(r.out, "user ").empty()) << r.out;
}

// The demo, as a user runs it.
const std::string kDemo = std::string(QX_EXAMPLE_PROJECT) + "/qxhost_demo.txt";

// The lines of `out` whose channel, their first word, is one of `channels`.
std::string LinesOf(const std::string& out, const std::vector<std::string>& channels) {
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        const std::string line = out.substr(start, end - start);
        for (const std::string& channel : channels)
            if (line.rfind(channel + " ", 0) == 0)
                kept += line;
        start = end;
    }
    return kept;
}

// The folder of the temporary copy that a run names on its first line.
std::string CopyOf(const HostRun& r) {
    const std::string head = "working on a copy in ";
    size_t at = r.err.find(head);
    if (at == std::string::npos)
        return "";
    at += head.size();
    return r.err.substr(at, r.err.find('\n', at) - at);
}

std::string FileText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(plat::ReadWholeFile(path, text)) << path;
    return text;
}

// --only prints the lines of the channels named exactly as the full run
// prints them, and nothing else; the run, its files and its exit status are
// those of the full run. Every line of the full run is of a channel --only
// knows.
TEST_F(QxHostTest, OnlyPrintsTheChannelsNamedAsTheFullRunPrintsThem) {
    HostRun full = Host(kDemo);
    ASSERT_EQ(0, full.status) << full.err;
    const std::vector<std::vector<std::string>> lists = {
        {"result", "box", "errlog"},
        {"manager"},
        {"sysvar", "shrdcfg", "trace"},
        {"eqtintf", "varmgr", "host", "user", "dump"},
        {"sysvar", "trace", "manager", "shrdcfg", "eqtintf", "result", "varmgr", "box", "host",
         "errlog", "user", "dump"},
    };
    for (const auto& channels : lists) {
        std::string list;
        for (const std::string& channel : channels)
            list += (list.empty() ? "" : ",") + channel;
        SCOPED_TRACE(list);
        HostRun only = Host("--only " + list + " " + kDemo);
        EXPECT_EQ(full.status, only.status);
        EXPECT_EQ(Masked(AfterCopyLine(full.err)), Masked(AfterCopyLine(only.err)));
        const std::string expected = LinesOf(full.out, channels);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, only.out);
        for (const char* file : {"/project/COMM.DAT", "/second/COMM.DAT"})
            EXPECT_EQ(FileText(CopyOf(full) + file), FileText(CopyOf(only) + file)) << file;
    }
    EXPECT_EQ(full.out, Host("--only " + std::string("sysvar,trace,manager,shrdcfg,eqtintf,result,"
                                                     "varmgr,box,host,errlog,user,dump") +
                             " " + kDemo)
                            .out);
    // The scripted user's faults, when asked for, are the only lines.
    HostRun user = Host("--only user " + Script("dialog 302\nclose\nend\nvekSetMoxlineMode 1\n"));
    EXPECT_EQ(3, user.status);
    EXPECT_EQ("user 1 handler(s) for dialog 302 left unused\n", user.out);
}

// A bad command line: one line naming what is wrong, the hint, exit 2 and
// nothing run.
struct BadArgumentCase {
    const char* name;
    const char* args;
    const char* line;
};

void PrintTo(const BadArgumentCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "args", c.args, "line", c.line);
}

class BadArgument : public QxHostTest, public ::testing::WithParamInterface<BadArgumentCase> {};

TEST_P(BadArgument, IsNamedOnOneLineWithTheHint) {
    HostRun r = Host(GetParam().args);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(std::string(GetParam().line) + "\nTry 'qxhost --help'.\n", r.err);
}

INSTANTIATE_TEST_SUITE_P(
    QxHost, BadArgument,
    ::testing::Values(
        BadArgumentCase{"UnknownOption", "--bogus", "qxhost: unknown option '--bogus'"},
        BadArgumentCase{"MissingValue", "--project",
                        "qxhost: bad argument: --project needs a value"},
        BadArgumentCase{"SettingWithoutValue", "--setting 43",
                        "qxhost: bad argument '--setting 43': a setting is N=V, N an int"},
        BadArgumentCase{"SettingOutOfRange", "--setting 19=99999999999",
                        "qxhost: bad argument '--setting 19=99999999999': the value is out of the "
                        "range of an int"},
        BadArgumentCase{"UnknownChannel", "--only result,boxes",
                        "qxhost: bad argument '--only result,boxes': no channel 'boxes' (channels: "
                        "sysvar trace manager shrdcfg eqtintf result varmgr box host errlog user "
                        "dump)"},
        BadArgumentCase{"EmptyChannel", "--only result,",
                        "qxhost: bad argument '--only result,': no channel '' (channels: sysvar "
                        "trace manager shrdcfg eqtintf result varmgr box host errlog user dump)"},
        BadArgumentCase{"TextHow", "--text utf8",
                        "qxhost: bad argument '--text utf8': escaped or decoded"},
        BadArgumentCase{"TwoScripts", "a.txt b.txt",
                        "qxhost: bad argument 'b.txt': one script only (a.txt comes first)"}),
    [](const ::testing::TestParamInfo<BadArgumentCase>& info) { return info.param.name; });

// A definitions folder that cannot be read stops the run before the library
// starts, naming the folder; nothing is printed on standard output, and no
// copy is made.
TEST_F(QxHostTest, AnUnreadableDefinitionsFolderExitsOne) {
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("plain"), "not a folder\n"));
    for (const auto& [folder, why] :
         {std::pair{dir.File("absent"), "No such file or directory"},
          std::pair{dir.File("plain"), "Not a directory"}}) {
        HostRun r = Host("--definitions " + folder + " " + Script("vekSetMoxlineMode 1\n"));
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("", r.out);
        EXPECT_EQ("qxhost: cannot read the definitions folder " + folder + ": " + why + "\n",
                  r.err);
    }
}

// A COMM.DAT that the library refuses whole is said on standard error; the
// script still runs, and the run exits 1. One that loads with a refused
// line is not refused, but not all loaded either: said with the count and
// the file that keeps the line, and the run exits 1 too.
TEST_F(QxHostTest, ARefusedProjectExitsOneWithALine) {
    std::string example;
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    std::string crOnly = example;
    for (size_t p = crOnly.find("\r\n"); p != std::string::npos; p = crOnly.find("\r\n", p + 1))
        crOnly.erase(p + 1, 1);
    HostRun r = Host(OnProject("refused", crOnly) + Script("vekSetMoxlineMode 1\n"));
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("qxhost: the project's COMM.DAT was refused (see the error log): " +
                  dir.File("refused") + "/COMM.DAT\n",
              r.err);
    EXPECT_NE(std::string::npos, r.out.find("projet non charg")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("manager MX,1")) << r.out;
    HostRun line =
        Host(OnProject("oneline", example + "FRAME,\r\n") + Script("vekSetMoxlineMode 1\n"));
    EXPECT_EQ(1, line.status);
    EXPECT_EQ("qxhost: the project's COMM.DAT loaded with 1 line(s) set aside (see the error "
              "log); they are kept in " + dir.File("oneline") + "/COMM.DAT\n",
              line.err);
    EXPECT_NE(std::string::npos, line.out.find("manager MX,1")) << line.out;
    // Lines set aside without a refusal (equipment of a network that is not
    // there, and its two frames) count the same.
    std::string orphan = example;
    const size_t eqt = orphan.find("EQT,0,2,3,SUPERV");
    ASSERT_NE(std::string::npos, eqt);
    orphan.replace(eqt, 7, "EQT,0,7");
    HostRun skipped = Host(OnProject("orphan", orphan) + Script("vekSetMoxlineMode 1\n"));
    EXPECT_EQ(1, skipped.status);
    EXPECT_EQ("qxhost: the project's COMM.DAT loaded with 3 line(s) set aside (see the error "
              "log); they are kept in " + dir.File("orphan") + "/COMM.DAT\n",
              skipped.err);
    HostRun clean = Host(OnProject("clean", example) + Script("vekSetMoxlineMode 1\n"));
    EXPECT_EQ(0, clean.status) << clean.err;
    EXPECT_EQ("", clean.err);
}

// Only what is a copy is called one: the whole copy without --project, the
// second copy alone with --project, nothing with both folders given.
TEST_F(QxHostTest, TheCopyMessageNamesWhatIsACopy) {
    const std::string project = dir.File("project"), second = dir.File("second");
    ASSERT_EQ(0, mkdir(project.c_str(), 0700));
    ASSERT_EQ(0, mkdir(second.c_str(), 0700));
    ASSERT_TRUE(
        plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", project + "/COMM.DAT", true));
    const std::string script = Script("vekSetMoxlineMode 1\n");

    HostRun r = Host("--project " + project + " " + script);
    EXPECT_EQ(0, r.status) << r.err;
    const std::string head = "qxhost: the second copy goes to a temporary folder " + dir.Path() +
                             "/qxhost-";
    EXPECT_EQ(0u, r.err.rfind(head, 0)) << r.err;
    EXPECT_TRUE(r.err.ends_with("/second\n")) << r.err;
    EXPECT_EQ(r.err.size() - 1, r.err.find('\n')) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("working on a copy")) << r.err;

    r = Host("--second-copy " + second + " " + script);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", AfterCopyLine(r.err));

    r = Host("--project " + project + " --second-copy " + second + " " + script);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
}

struct MessageCase {
    const char* name;
    const char* line;
    // What standard error says of the line.
    const char* said;
    // Whether the line still ran (its call made, its result printed).
    bool ran;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "line", c.line, "said", c.said, "ran", c.ran);
}

class Message : public QxHostTest, public ::testing::WithParamInterface<MessageCase> {};

// A refused line names the word that is wrong; a full name that names
// nothing runs and is remarked on.
TEST_P(Message, NamesTheWrongWord) {
    const MessageCase& c = GetParam();
    HostRun r = Host(Script(std::string(c.line) + "\n"));
    EXPECT_EQ(c.ran ? 0 : 1, r.status);
    EXPECT_EQ(std::string("script line 1: ") + c.said + "\n", AfterCopyLine(r.err));
    EXPECT_EQ(c.ran, !LinesStarting(r.out, "result ").empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    QxHost, Message,
    ::testing::Values(
        MessageCase{"AckWordCount", "ack JBUS1.AUTO1 2 256 0 0 3",
                    "ack takes a name, a kind and five words", false},
        MessageCase{"AckKindOutOfRange", "ack JBUS1.AUTO1 2147483648 256 0 0 0 3",
                    "ack KIND out of the range of an int (-2147483648 to 2147483647): 2147483648",
                    false},
        MessageCase{"AckLastWordOutOfRange", "ack JBUS1.AUTO1 2 256 0 0 0 -2147483649",
                    "ack W4 out of the range of an int (-2147483648 to 2147483647): -2147483649",
                    false},
        MessageCase{"AckWordNotANumber", "ack JBUS1.AUTO1 2 256 0 x 0 3",
                    "ack W2 is not a whole number: x", false},
        MessageCase{"ModifPrmChannelOutOfRange",
                    "ObjComModifPrm JBUS1 7 19200 0 9223372036854775808",
                    "ObjComModifPrm CHANNEL out of the range of a long (-9223372036854775808 to "
                    "9223372036854775807): 9223372036854775808",
                    false},
        MessageCase{"SendMessageChannelOutOfRange",
                    "ObjComSendMessage JBUS1 hello -99999999999999999999",
                    "ObjComSendMessage CHANNEL out of the range of a long (-9223372036854775808 to "
                    "9223372036854775807): -99999999999999999999",
                    false},
        MessageCase{"ChannelNotANumber", "ObjComSendMessage JBUS1 hello one",
                    "wrong arguments for ObjComSendMessage", false},
        MessageCase{"WordMissing", "ObjComModifPrm JBUS1 7 19200 99999999999",
                    "wrong arguments for ObjComModifPrm", false},
        MessageCase{"TypeOfANameWithoutEnvironment", "vekGetObjComType JBUS1.AUTO1",
                    "JBUS1.AUTO1 names nothing: full names begin with the environment "
                    "(1.NET.EQT.FRAME)",
                    true},
        MessageCase{"FrameWithoutEnvironment", "vekGetFrameDataSize JBUS1.AUTO1.MESURES",
                    "JBUS1.AUTO1.MESURES names nothing: full names begin with the environment "
                    "(1.NET.EQT.FRAME)",
                    true}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// A full name that the tree knows, or one with its environment that names
// nothing, is not remarked on.
TEST_F(QxHostTest, FullNamesWithTheEnvironmentAreNotRemarkedOn) {
    HostRun r = Host(Script("vekGetObjComType 1.JBUS1.AUTO1\nvekGetObjComType 1.JBUS1.NONE\n"
                            "vekGetFrameDataType 1.JBUS1.AUTO1.MESURES\n"));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", AfterCopyLine(r.err));
    EXPECT_EQ((std::vector<std::string>{"result vekGetObjComType 2", "result vekGetObjComType -1",
                                        "result vekGetFrameDataType 2"}),
              LinesStarting(r.out, "result "));
}

// Runs qxhost with its standard output on a terminal (its error stream
// to a file), and returns what the terminal received.
HostRun RunAtATerminal(const std::vector<std::string>& args, const std::string& tmp,
                       const std::string& errFile) {
    HostRun r;
    struct termios raw {};
    cfmakeraw(&raw);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, &raw, nullptr);
    if (child < 0)
        return r;
    if (child == 0) {
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        setenv("TMPDIR", tmp.c_str(), 1);
        std::vector<char*> argv;
        std::string program = QXHOST_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof(buffer));
        if (n > 0)
            r.out.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program has closed the terminal
    }
    close(master);
    int raw_status = 0;
    waitpid(child, &raw_status, 0);
    r.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
    plat::ReadWholeFile(errFile, r.err);
    return r;
}

constexpr const char* kBoxEscaped =
    "box ok \"Configuration\" \"R\\xE9seau LIGNE2 cr\\xE9\\xE9\"\n";
constexpr const char* kBoxDecoded =
    "box ok \"Configuration\" \"R\xC3\xA9seau LIGNE2 cr\xC3\xA9\xC3\xA9\"\n";
// An error-log entry, in the OEM code page.
constexpr const char* kErrlogDecoded =
    "errlog 9000 60 \"P\xC3\xA9riode de scrutation 0.50 s trop courte : 1 s retenue\" \"\"\n";

// Into a file or a pipe the journal is escaped byte for byte, unless
// decoding is asked for; then only the escapes of the code page's
// characters differ, line for line.
TEST_F(QxHostTest, TextsAreDecodedOnlyWhenAsked) {
    HostRun piped = Host(kDemo);
    HostRun escaped = Host("--text escaped " + kDemo);
    HostRun decoded = Host("--text decoded " + kDemo);
    ASSERT_EQ(0, decoded.status) << decoded.err;
    EXPECT_EQ(piped.out, escaped.out);
    EXPECT_NE(std::string::npos, piped.out.find(kBoxEscaped)) << piped.out;
    EXPECT_NE(std::string::npos, decoded.out.find(kBoxDecoded)) << decoded.out;
    EXPECT_NE(std::string::npos, decoded.out.find(kErrlogDecoded)) << decoded.out;
    EXPECT_NE(piped.out, decoded.out);
    // Line for line, the same but where the code page's characters are.
    std::vector<std::string> a = LinesStarting(piped.out, ""), b = LinesStarting(decoded.out, "");
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            EXPECT_NE(std::string::npos, a[i].find("\\x")) << a[i] << "\n" << b[i];
        }
    }
}

// At a terminal the texts are decoded by default, and escaped on request.
TEST_F(QxHostTest, AtATerminalTextsAreDecoded) {
    HostRun r = RunAtATerminal({kDemo}, dir.Path(), dir.File("err.txt"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find(kBoxDecoded)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find(kBoxEscaped));
    r = RunAtATerminal({"--text", "escaped", kDemo}, dir.Path(), dir.File("err.txt"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find(kBoxEscaped)) << r.out;
}

// The temporary folders a run left in the test's folder.
std::vector<std::string> CopiesLeft(const std::string& folder) {
    std::vector<std::string> left;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("qxhost-", 0) == 0)
                left.push_back(folder + "/" + e->d_name);
        closedir(d);
    }
    return left;
}

// The working copy is the person's once a save changed it: it stays after a
// run that failed later on, and the end of the run says where it is; a run
// that saved nothing removes it, whatever its status.
TEST_F(QxHostTest, TheWorkingCopyStaysOnlyWhenASaveChangedIt) {
    HostRun r = Host(Script(std::string(kSession) + "vekConfigureEQT nowhere\n"));
    EXPECT_EQ(1, r.status) << r.err;
    std::vector<std::string> left = CopiesLeft(dir.Path());
    ASSERT_EQ(1u, left.size()) << r.err;
    EXPECT_TRUE(r.err.ends_with("qxhost: the working copy holds what the run saved: " + left[0] +
                                "\n"))
        << r.err;
    std::string saved;
    ASSERT_TRUE(plat::ReadWholeFile(left[0] + "/project/COMM.DAT", saved));
    EXPECT_NE(std::string::npos, saved.find("LIGNE2")) << saved;
    ASSERT_EQ(0, std::system(("rm -r '" + left[0] + "'").c_str()));

    for (const char* script : {"noSuchCall\n", "vekSetMoxlineMode 1\n"}) {
        r = Host(Script(script));
        EXPECT_EQ(std::string::npos, r.err.find("working copy holds")) << r.err;
        EXPECT_EQ(std::vector<std::string>{}, CopiesLeft(dir.Path())) << script;
    }
}

// A save that fails, all its questions answered, is not done: its line names
// the cause and the file, and the run exits 1.
TEST_F(QxHostTest, AFailedSaveExitsOneWithItsLine) {
    const std::string absent = dir.File("absent");
    HostRun r = Host("--second-copy " + absent + " " + Script(kSession));
    EXPECT_EQ(1, r.status) << r.err;
    const std::string line = "save or import failed: \"COMM.DAT : cr\xC3\xA9"
                             "ation impossible\" \"" + absent + "/COMM.DAT\"\n";
    EXPECT_NE(std::string::npos, r.err.find(line)) << r.err;
    EXPECT_EQ(std::vector<std::string>{}, CopiesLeft(dir.Path()));
}

// A person or a script may open the editor's forms as often as they like:
// 250 dialogs in one run (the new-network form opened from the main window
// 249 times), with no limit met.
TEST_F(QxHostTest, TwoHundredAndFiftyDialogsInOneRun) {
    std::string script = "dialog 301\n";
    for (int i = 0; i < 249; ++i)
        script += "open idres 0\n";
    script += "close\nend\n";
    for (int i = 0; i < 249; ++i)
        script += "dialog 301A\nclose\nend\n";
    HostRun r = Host(Script(script + "vekConfigureEQT\n"));
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(250u, LinesStarting(r.out, "box modal ").size());
    EXPECT_TRUE(LinesStarting(r.out, "user ").empty()) << r.out.substr(0, 2000);
}

// At a terminal, quit and exit end the run as the end of input does, and a
// line is named by its number alone.
TEST_F(QxHostTest, QuitAndExitEndATerminalsRun) {
    for (const char* word : {"quit", "exit", " quit "}) {
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("typed.txt"), std::string("bogus\nvekSetMoxlineMode 1\n") +
                                                                word + "\nvekSetMoxlineMode 2\n"));
        HostRun r = Host("--interactive <" + dir.File("typed.txt"));
        EXPECT_EQ(1, r.status) << r.err;
        EXPECT_EQ("line 1: unknown call or action bogus\n", AfterCopyLine(r.err)) << word;
        EXPECT_NE(std::string::npos, r.out.find("manager MX,1")) << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("manager MX,2")) << word;
    }
}

} // namespace
