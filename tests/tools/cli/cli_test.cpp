// The tree's programs answer one command-line convention: --help prints the
// usage and exits 0; an unknown option is named on standard error, with the
// hint to ask for help, and exits 2. They keep one rule for the exit status: 0
// when everything asked was done, 1 when anything was not, with one line on
// standard error naming what and why. And a run that fails, or that a signal
// ends, leaves no temporary folder behind.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "tests/command_line.h"
#include "tests/non_regular_files.h"

extern char** environ;

namespace {

struct Program {
    const char* name;
    const char* path;
};

void PrintTo(const Program& p, std::ostream* os) {
    qxtest::PrintFields(os, "name", p.name, "path", p.path);
}

const std::vector<Program> kPrograms = {QX_PROGRAMS};

std::string PathOf(const std::string& name) {
    for (const Program& p : kPrograms)
        if (name == p.name)
            return p.path;
    return "";
}

using qxtest::ProgramRun;

ProgramRun RunProgram(const Program& p, const std::string& args,
                      const plat::testing::TempDir& dir) {
    return qxtest::RunProgram(p.path, args, dir);
}

class CommandLine : public ::testing::TestWithParam<Program> {
protected:
    plat::testing::TempDir dir;
};

TEST_P(CommandLine, HelpPrintsTheUsageAndExitsZero) {
    const Program& p = GetParam();
    ProgramRun r = RunProgram(p, "--help", dir);
    EXPECT_EQ(0, r.status) << r.err;
    const std::string usage = std::string("usage: ") + p.name + " ";
    EXPECT_TRUE(r.out.rfind(usage, 0) == 0 || r.out.find("\n" + usage) != std::string::npos)
        << r.out;
}

// Help that cannot be written is not help given.
TEST_P(CommandLine, HelpThatCannotBeWrittenExitsOne) {
    const Program& p = GetParam();
    ProgramRun r = RunProgram(p, "--help >/dev/full", dir);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(std::string(p.name) + ": cannot write the standard output: " +
                  std::strerror(ENOSPC) + "\n",
              r.err);
}

TEST_P(CommandLine, AnUnknownOptionIsNamedOnStandardErrorAndExitsTwo) {
    const Program& p = GetParam();
    ProgramRun r = RunProgram(p, "--no-such-option", dir);
    EXPECT_EQ(2, r.status) << r.err;
    const std::string name = p.name;
    EXPECT_EQ(name + ": unknown option '--no-such-option'\nTry '" + name + " --help'.\n", r.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name);
                         });

// Every file a row names, for ease: {dir} the run's folder (where it runs),
// {lib} the build's library folder, {src} the source tree.
std::string Expand(std::string text, const std::string& dir) {
    const std::pair<std::string, std::string> names[] = {
        {"{dir}", dir}, {"{lib}", QX_LIB_DIR}, {"{src}", QX_SOURCE_DIR}};
    for (const auto& [from, to] : names)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to);
    return text;
}

// Whether standard error is what a row expects: line by line, a line of the
// row that ends with '*' matching any line that begins with what comes before
// it. A temporary folder's random part is read as XXXXXX.
bool SameError(const std::string& expected, const std::string& actual) {
    std::string masked = actual;
    for (const std::string prefix : {"qxhost-", "opcpeer-", "knxhost-", "mxmanager-"})
        for (size_t at = masked.find(prefix); at != std::string::npos;
             at = masked.find(prefix, at + 1))
            if (masked.size() - at - prefix.size() >= 6)
                masked.replace(at + prefix.size(), 6, "XXXXXX");
    size_t e = 0, a = 0;
    while (e < expected.size() && a < masked.size()) {
        const size_t eEnd = expected.find('\n', e), aEnd = masked.find('\n', a);
        const std::string want = expected.substr(e, eEnd - e), got = masked.substr(a, aEnd - a);
        const bool prefix = !want.empty() && want.back() == '*';
        if (prefix ? got.rfind(want.substr(0, want.size() - 1), 0) != 0 : got != want)
            return false;
        if (eEnd == std::string::npos || aEnd == std::string::npos)
            return eEnd == aEnd;
        e = eEnd + 1;
        a = aEnd + 1;
    }
    return e >= expected.size() && a >= masked.size();
}

// The names a folder holds, "." and ".." aside.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(d))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        closedir(d);
    }
    return names;
}

// A run that does not do all that was asked: the files it is given (a content
// of "/" makes a folder), its arguments in the run's folder, its exit status
// and its whole standard error.
struct FailureCase {
    const char* name;
    const char* program;
    std::vector<std::pair<const char*, const char*>> files;
    const char* args;
    int status;
    const char* err;
    // Whether the run printed nothing on standard output: nothing was run.
    bool nothingRun;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "program", c.program, "args", c.args, "status",
                        c.status, "err", c.err);
}

class Failure : public ::testing::TestWithParam<FailureCase> {};

// Each run is made with TMPDIR a fresh folder, which it must leave empty, and
// must leave every file it was given as it was.
TEST_P(Failure, ExitsWithItsStatusAndOneLineNamingWhatAndWhy) {
    const FailureCase& c = GetParam();
    const std::string path = PathOf(c.program);
    if (path.empty())
        GTEST_SKIP() << c.program << " is not built";
    plat::testing::TempDir dir;
    const std::string tmp = dir.File("tmp");
    ASSERT_EQ(0, mkdir(tmp.c_str(), 0700));
    for (const auto& [name, content] : c.files) {
        if (std::string(content) == "/")
            ASSERT_EQ(0, mkdir(dir.File(name).c_str(), 0700));
        else
            ASSERT_TRUE(plat::ReplaceWhole(dir.File(name), Expand(content, dir.Path())));
    }
    const ProgramRun r =
        qxtest::RunProgram(path, Expand(c.args, dir.Path()), dir, "TMPDIR='" + tmp + "'");
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_TRUE(SameError(Expand(c.err, dir.Path()), r.err))
        << "expected:\n" << Expand(c.err, dir.Path()) << "got:\n" << r.err;
    if (c.nothingRun) {
        EXPECT_EQ("", r.out);
    }
    EXPECT_EQ(std::vector<std::string>{}, Entries(tmp));
    for (const auto& [name, content] : c.files) {
        std::string now;
        if (std::string(content) != "/" && plat::ReadWholeFile(dir.File(name), now)) {
            EXPECT_EQ(Expand(content, dir.Path()), now) << name;
        }
    }
}

const char kFipDriver[] = "{lib}/libmxpTORKFIP.so";
const char kMbpDriver[] = "{lib}/libmxpModbusPlus.so";

// Concatenates the pieces of a row's text.
std::string Join(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += piece;
    return text;
}

// Texts that must outlive the table that points at them.
const char* Keep(std::string text) {
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(text)));
    return kept.back()->c_str();
}

const std::string kExamples = "{src}/examples/mxmanager/";
const std::string kKnx = "{src}/examples/knx";

INSTANTIATE_TEST_SUITE_P(
    Programs, Failure,
    ::testing::Values(
        // qxhost: a script line it does not run, a block without its end, a
        // script it cannot read, output it cannot write.
        FailureCase{"QxhostUnknownCall", "qxhost", {{"script.txt", "ObjComGetStat\n"}},
                    "script.txt", 1,
                    "qxhost: working on a copy in {dir}/tmp/qxhost-XXXXXX\n"
                    "script line 1: unknown call or action ObjComGetStat\n",
                    false},
        FailureCase{"QxhostUnknownBlockAction", "qxhost",
                    {{"script.txt", "dialog 301\npres 134\nend\n"}}, "script.txt", 1,
                    "qxhost: working on a copy in {dir}/tmp/qxhost-XXXXXX\n"
                    "script line 2: not a user action: pres\n",
                    false},
        FailureCase{"QxhostBlockWithoutEnd", "qxhost", {{"script.txt", "dialog 301\nclose\n"}},
                    "script.txt", 1,
                    "qxhost: working on a copy in {dir}/tmp/qxhost-XXXXXX\n"
                    "script line 1: dialog 301 has no end\n",
                    false},
        FailureCase{"QxhostUnreadableScript", "qxhost", {}, "absent.txt", 1,
                    "qxhost: cannot read the script absent.txt: No such file or directory\n",
                    true},
        FailureCase{"QxhostFullOutput", "qxhost", {{"script.txt", "vekGetNbFrameFormat\n"}},
                    "script.txt >/dev/full", 1,
                    "qxhost: working on a copy in {dir}/tmp/qxhost-XXXXXX\n"
                    "qxhost: cannot write the standard output: *\n",
                    true},
        // mxmanager: files it cannot read or use, a driver it cannot load,
        // output it cannot write, and either example given to the other
        // driver, or a script line of the other driver's.
        FailureCase{"MxmanagerUnreadableDescription", "mxmanager", {{"script.txt", "start\n"}},
                    Keep(Join({kFipDriver, " absent.txt script.txt"})), 1,
                    "mxmanager: cannot read absent.txt: No such file or directory\n", true},
        FailureCase{"MxmanagerBadDescriptionLine", "mxmanager",
                    {{"net.txt", "card x\n"}, {"script.txt", "start\n"}},
                    Keep(Join({kFipDriver, " net.txt script.txt"})), 1,
                    "mxmanager: net.txt:1: card number 0 to 255 expected\n", true},
        FailureCase{"MxmanagerNoDriver", "mxmanager",
                    {{"net.txt", "card 1\n"}, {"script.txt", "start\n"}},
                    "none.so net.txt script.txt", 1,
                    "mxmanager: cannot load none.so: no such file\n", true},
        FailureCase{"MxmanagerFullOutput", "mxmanager", {},
                    Keep(Join({kFipDriver, " ", kExamples, "fip_network.txt ", kExamples,
                               "fip_script.txt >/dev/full"})),
                    1, "mxmanager: cannot write the standard output: *\n", true},
        FailureCase{"MxmanagerWorldFipExampleToModbusPlus", "mxmanager", {},
                    Keep(Join({kMbpDriver, " ", kExamples, "fip_network.txt ", kExamples,
                               "fip_script.txt"})),
                    1,
                    Keep(Join({"mxmanager: ", kExamples,
                               "fip_network.txt:2: \"network\" is a WorldFIP description line; "
                               "the Modbus Plus driver ",
                               kMbpDriver, " takes none\n"})),
                    true},
        FailureCase{"MxmanagerWorldFipFrameToModbusPlus", "mxmanager",
                    {{"net.txt", "eqt plc 3\nframe free 1 A\n"}, {"script.txt", "read free\n"}},
                    Keep(Join({kMbpDriver, " net.txt script.txt"})), 1,
                    Keep(Join({"mxmanager: net.txt:2: \"frame\" is a WorldFIP description line; "
                               "the Modbus Plus driver ",
                               kMbpDriver, " takes none\n"})),
                    true},
        FailureCase{"MxmanagerModbusPlusExampleToWorldFip", "mxmanager", {},
                    Keep(Join({kFipDriver, " ", kExamples, "mbp_network.txt ", kExamples,
                               "mbp_script.txt"})),
                    1,
                    Keep(Join({"mxmanager: ", kExamples,
                               "mbp_network.txt:4: \"eqt\" is a Modbus Plus description line; "
                               "the WorldFIP driver ",
                               kFipDriver, " takes none\n"})),
                    true},
        FailureCase{"MxmanagerModbusPlusScriptLineToWorldFip", "mxmanager",
                    {{"script.txt", "start\npublish 3 1 2\n"}},
                    Keep(Join({kFipDriver, " ", kExamples, "fip_network.txt script.txt"})), 1,
                    Keep(Join({"mxmanager: script.txt:2: \"publish\" is a Modbus Plus script "
                               "line; the WorldFIP driver ",
                               kFipDriver, " takes none\n"})),
                    true},
        FailureCase{"MxmanagerWorldFipScriptLineToModbusPlus", "mxmanager",
                    {{"script.txt", "start\nengine refuse start 1\n"}},
                    Keep(Join({kMbpDriver, " ", kExamples, "mbp_network.txt script.txt"})), 1,
                    Keep(Join({"mxmanager: script.txt:2: \"engine\" is a WorldFIP script "
                               "line; the Modbus Plus driver ",
                               kMbpDriver, " takes none\n"})),
                    true},
        // knxhost: files it cannot read, a script line it cannot read, a
        // plug-in it cannot load, output it cannot write.
        FailureCase{"KnxhostUnreadableVariables", "knxhost",
                    {{"project", "/"}, {"script.txt", "start\n"}}, "project script.txt", 1,
                    "knxhost: cannot read project/variables.txt: No such file or directory\n",
                    true},
        FailureCase{"KnxhostBadScriptLine", "knxhost", {{"script.txt", "start\nfly away\n"}},
                    Keep(Join({kKnx, " script.txt"})), 1,
                    "knxhost: script.txt:2: unknown action: fly\n", true},
        FailureCase{"KnxhostNoPlugin", "knxhost", {{"script.txt", "start\n"}},
                    Keep(Join({"--plugin ./none.so ", kKnx, " script.txt"})), 1,
                    "knxhost: cannot load ./none.so: *\n", true},
        FailureCase{"KnxhostFullOutput", "knxhost", {},
                    Keep(Join({kKnx, " ", kKnx, "/script.txt >/dev/full"})), 1,
                    "knxhost: cannot write the standard output: *\n", true},
        // opcpeer: a library without the entry, one whose registration
        // fails, output it cannot write.
        FailureCase{"OpcpeerNoRegisterEntry", "opcpeer", {}, "--library {lib}/libFalconSim.so",
                    1, "opcpeer: {lib}/libFalconSim.so has no DllRegisterServer entry\n", true},
        FailureCase{"OpcpeerRegistrationFails", "opcpeer", {},
                    "--library " REGISTRATION_FAILS, 1,
                    "opcpeer: DllRegisterServer of " REGISTRATION_FAILS " failed: 0x80004005\n",
                    true},
        FailureCase{"OpcpeerFullOutput", "opcpeer", {}, ">/dev/full", 1,
                    "opcpeer: cannot write the standard output: *\n", true},
        // mxtrace: a file of messages it cannot read or use, no viewer.
        FailureCase{"MxtraceUnreadableFile", "mxtrace", {}, "--file absent.txt", 1,
                    "mxtrace: cannot read absent.txt: No such file or directory\n", true},
        FailureCase{"MxtraceBadFileLine", "mxtrace", {{"m.txt", "trace zz 1 x\n"}},
                    "--file m.txt", 1,
                    "mxtrace: m.txt:1: trace needs SOURCE CATEGORY TEXT, the words in hex\n",
                    true},
        FailureCase{"MxtraceNoViewer", "mxtrace", {{"pipe", "/"}},
                    "--pipe-dir {dir}/pipe trace 1 1 x", 1,
                    "mxtrace: cannot connect to the viewer in {dir}/pipe: *\n", true},
        // defbuild: a source that is no regular file, cannot be read or holds
        // a bad line, a target it cannot write; the target keeps what it held.
        FailureCase{"DefbuildSourceIsAFolder", "defbuild",
                    {{"source", "/"}, {"CONFLYN.DAT", "kept\n"}}, "source CONFLYN.DAT", 1,
                    "defbuild: cannot read source: not a regular file\n", true},
        FailureCase{"DefbuildUnreadableSource", "defbuild", {{"CONFLYN.DAT", "kept\n"}},
                    "absent.txt CONFLYN.DAT", 1,
                    "defbuild: cannot read absent.txt: No such file or directory\n", true},
        FailureCase{"DefbuildBadLine", "defbuild",
                    {{"source.txt", "[card]\nbogus = 1\n"}, {"CONFLYN.DAT", "kept\n"}},
                    "source.txt CONFLYN.DAT", 1,
                    "defbuild: source.txt: line 2: no field 'bogus' in a card record\n", true},
        FailureCase{"DefbuildUnwritableTarget", "defbuild", {{"source.txt", "[card]\n"}},
                    "source.txt absent/CONFLYN.DAT", 1,
                    "defbuild: cannot write absent/CONFLYN.DAT: No such file or directory\n",
                    true},
        FailureCase{"DefbuildArgumentCount", "defbuild", {{"source.txt", "[card]\n"}},
                    "source.txt", 2,
                    "defbuild: bad argument count: 1 given, 2 expected (SOURCE TARGET)\n"
                    "Try 'defbuild --help'.\n",
                    true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// What stands where a program writes a file of the user's, made in the
// test's folder: "fifo", "socket", "folder", "link" (to a regular file
// "linked", which holds "old"), "dangling" (a link to nothing).
void MakeTarget(const plat::testing::TempDir& dir, const std::string& name,
                const std::string& kind) {
    const std::string path = dir.File(name);
    if (kind == "fifo" || kind == "folder" || kind == "socket") {
        ASSERT_TRUE(qxtest::MakeSpecialFile(path, kind)) << kind;
    } else if (kind == "link") {
        ASSERT_TRUE(plat::ReplaceWhole(dir.File("linked"), "old"));
        ASSERT_EQ(0, symlink("linked", path.c_str()));
    } else if (kind == "dangling") {
        ASSERT_EQ(0, symlink("nothing", path.c_str()));
    }
}

using qxtest::TypeOf;

struct TargetCase {
    const char* name;
    const char* kind;
    int status;
    const char* err; // standard error, whole
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "kind", c.kind, "status", c.status, "err", c.err);
}

class Target : public ::testing::TestWithParam<TargetCase> {};

// defbuild replaces only a regular file: what else stands at TARGET is
// refused, named with the reason, and left as it was; a link is written
// through to the regular file it names and stays a link.
TEST_P(Target, OnlyARegularFileIsReplaced) {
    const TargetCase& c = GetParam();
    const std::string path = PathOf("defbuild");
    if (path.empty())
        GTEST_SKIP() << "defbuild is not built";
    plat::testing::TempDir dir;
    MakeTarget(dir, "target", c.kind);
    ASSERT_TRUE(plat::ReplaceWhole(dir.File("source.txt"), "[card]\n"));
    const mode_t before = TypeOf(dir.File("target"));
    const ProgramRun r = qxtest::RunProgram(path, "source.txt target", dir);
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(before, TypeOf(dir.File("target")));
    if (std::string(c.kind) == "link") {
        std::string content;
        ASSERT_TRUE(plat::ReadWholeFile(dir.File("linked"), content));
        EXPECT_NE("old", content);
        EXPECT_EQ(S_IFREG, TypeOf(dir.File("linked")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Defbuild, Target,
    ::testing::Values(
        TargetCase{"Fifo", "fifo", 1, "defbuild: cannot write target: a FIFO, not a regular file\n"},
        TargetCase{"Socket", "socket", 1,
                   "defbuild: cannot write target: a socket, not a regular file\n"},
        TargetCase{"Folder", "folder", 1,
                   "defbuild: cannot write target: a folder, not a regular file\n"},
        TargetCase{"LinkToARegularFile", "link", 0, ""},
        TargetCase{"DanglingLink", "dangling", 1, "defbuild: cannot write target: a link to no file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// MxAudit's settings file given as a FIFO, a folder or a socket is left as it
// is: its settings are not written over it, and the stop names the file and
// why, with exit status 1.
TEST(MxAuditSettings, WhatIsNotARegularFileIsLeftAloneAndTold) {
    const std::string path = PathOf("MxAudit");
    if (path.empty())
        GTEST_SKIP() << "MxAudit is not built";
    struct Kind {
        const char* name;
        mode_t type;
        const char* why;
    };
    for (const Kind& kind : {Kind{"fifo", S_IFIFO, "a FIFO, not a regular file"},
                             Kind{"folder", S_IFDIR, "a folder, not a regular file"},
                             Kind{"socket", S_IFSOCK, "a socket, not a regular file"}}) {
        plat::testing::TempDir dir;
        ASSERT_EQ(0, mkdir(dir.File("ETC").c_str(), 0700));
        ASSERT_EQ(0, mkdir(dir.File("BIN").c_str(), 0700));
        MakeTarget(dir, "MxAudit.ini", kind.name);
        const std::string settings = dir.File("MxAudit.ini");
        const std::string command = "cd '" + dir.File("BIN") + "' && printf 'quit\\n' | " +
                                    "MXAUDIT_PROFILE='" + settings + "' timeout 60 '" + path +
                                    "' --no-echo --pipe-dir '" + dir.File("pipes") +
                                    "' >/dev/null 2>'" + dir.File("err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << kind.name;
        EXPECT_EQ(1, WEXITSTATUS(status)) << kind.name;
        std::string err;
        ASSERT_TRUE(plat::ReadWholeFile(dir.File("err"), err));
        EXPECT_NE(std::string::npos,
                  err.find("MxAudit: the settings file " + settings + " could not be written (" +
                           kind.why + "): the settings of this run were not saved\n"))
            << err;
        EXPECT_EQ(kind.type, TypeOf(settings)) << kind.name;
    }
}

// A program started with its standard streams given, and TMPDIR set; the
// signals the test process may have ignored or blocked are given back.
pid_t Start(const std::string& path, const std::vector<std::string>& args, const std::string& tmp,
            int in, int out, int err) {
    std::vector<std::string> environment = {"TMPDIR=" + tmp};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            environment.emplace_back(*e);
    std::vector<char*> argv = {const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int number : {SIGPIPE, SIGINT, SIGHUP, SIGQUIT, SIGTERM})
            sigaction(number, &action, nullptr);
        // SIGQUIT's own ending leaves no core file behind.
        const struct rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// How a run ended: "signal N" or "exit N".
std::string Ending(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid)
        return "lost";
    return WIFSIGNALED(raw) ? "signal " + std::to_string(WTERMSIG(raw))
                            : "exit " + std::to_string(WEXITSTATUS(raw));
}

// A run of a program that makes a temporary folder.
struct SignalCase {
    const char* name;
    const char* program;
    std::vector<const char*> args;
    // Whether the run tells that its folder is made by its first byte on
    // standard error (else on standard output).
    bool watchError;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "name", c.name, "program", c.program);
}

class Interrupted : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        path_ = PathOf(GetParam().program);
        if (path_.empty())
            GTEST_SKIP() << GetParam().program << " is not built";
        ASSERT_EQ(0, mkdir(tmp_.c_str(), 0700));
        for (const char* a : GetParam().args)
            args_.push_back(Expand(a, dir_.Path()));
    }

    // Starts the program with its input held open and its output in pipes
    // of the smallest size, so that it cannot end by itself; once it tells
    // that its folder is made (when `waitForFolder`), sends it `number`.
    // How the run ended.
    std::string EndBy(int number, bool waitForFolder) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return "no pipes";
        fcntl(out[1], F_SETPIPE_SZ, 4096);
        fcntl(err[1], F_SETPIPE_SZ, 4096);
        const pid_t pid = Start(path_, args_, tmp_, in[0], out[1], err[1]);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (pid <= 0)
            return "not started";
        if (waitForFolder) {
            char byte = 0;
            EXPECT_EQ(1, read(GetParam().watchError ? err[0] : out[0], &byte, 1));
            EXPECT_FALSE(Entries(tmp_).empty());
        }
        kill(pid, number);
        const std::string ending = Ending(pid);
        for (int fd : {in[1], out[0], err[0]})
            close(fd);
        return ending;
    }

    plat::testing::TempDir dir_;
    const std::string tmp_ = dir_.File("tmp");
    std::string path_;
    std::vector<std::string> args_;
};

// Its standard output a pipe that nobody reads any more: the first write ends
// the run by SIGPIPE, and the folder goes with it.
TEST_P(Interrupted, AClosedPipeLeavesNoTemporaryFolder) {
    int out[2];
    ASSERT_EQ(0, pipe2(out, O_CLOEXEC));
    close(out[0]);
    const int none = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = Start(path_, args_, tmp_, none, out[1], none);
    close(out[1]);
    close(none);
    ASSERT_GT(pid, 0);
    EXPECT_EQ("signal " + std::to_string(SIGPIPE), Ending(pid));
    EXPECT_EQ(std::vector<std::string>{}, Entries(tmp_));
}

// Once the run tells that its folder is made, each signal that ends it (Ctrl-C,
// a closed terminal or remote login, Ctrl-\\, a kill) takes the folder with it.
TEST_P(Interrupted, AnEndingSignalLeavesNoTemporaryFolder) {
    for (int number : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) {
        EXPECT_EQ("signal " + std::to_string(number), EndBy(number, true)) << strsignal(number);
        EXPECT_EQ(std::vector<std::string>{}, Entries(tmp_)) << strsignal(number);
    }
}

// SIGINT sent at once, again and again, lands anywhere in the run's first
// steps (the folder made, registered, filled): it never leaves the folder.
TEST_P(Interrupted, EarlySigintsLeaveNoTemporaryFolder) {
    for (int i = 0; i < 40; ++i) {
        const std::string ending = EndBy(SIGINT, false);
        EXPECT_TRUE(ending == "signal " + std::to_string(SIGINT) || ending.rfind("exit ", 0) == 0)
            << ending;
        ASSERT_EQ(std::vector<std::string>{}, Entries(tmp_)) << "run " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Interrupted,
    ::testing::Values(
        // qxhost reads its script from the input, line by line; it names its
        // copy on standard error once the copy is made.
        SignalCase{"Qxhost", "qxhost", {}, true},
        // knxhost's example prints more than the pipe holds.
        SignalCase{"Knxhost", "knxhost", {"{src}/examples/knx", "{src}/examples/knx/script.txt"},
                   false},
        // The library's registration says it has begun, then waits.
        SignalCase{"Opcpeer", "opcpeer", {"--library", REGISTRATION_WAITS}, false}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
