// Two configuration hosts on one project folder: the first holds the project
// from its start to its stop, a second start is refused with its error-log
// entry and exit status 1, and no change answered OK is ever lost.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kInUseEntry = "Dossier du projet en cours d'utilisation";

// A qxhost process: its id, and the writing end of its standard input when
// the script comes through it.
struct HostProcess {
    pid_t pid = -1;
    int input = -1;
};

// Starts qxhost with `args`; standard output and error go to `out` and
// `err`, standard input is a pipe when `piped`, else empty.
HostProcess Spawn(const Lines& args, const std::string& out, const std::string& err, bool piped) {
    HostProcess host;
    int pipeEnds[2] = {-1, -1};
    if (piped && pipe2(pipeEnds, O_CLOEXEC) != 0)
        return host;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (piped)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words{QXHOST_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&host.pid, QXHOST_PATH, &actions, nullptr, argv.data(), environ) != 0)
        host.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (piped) {
        close(pipeEnds[0]);
        host.input = pipeEnds[1];
    }
    return host;
}

// The exit status of a host that ended; -1 when a signal ended it.
int Wait(HostProcess& host) {
    if (host.input >= 0)
        close(host.input);
    host.input = -1;
    int raw = 0;
    if (host.pid < 0 || waitpid(host.pid, &raw, 0) != host.pid)
        return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Read(const std::string& path) {
    std::string content;
    return plat::ReadWholeFile(path, content) ? content : "<missing>";
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// An equipment line of the example's first network, under a name of its own.
std::string EquipmentLine(const std::string& name, int number) {
    return "EQT,0,0," + std::to_string(number) + "," + name +
           ",1,Automate JBUS,3,0,0,0,0,3,0,1,0,,0,,0#0#0#0#0,0,,,0,0,\"\",0\r\n";
}

class QxHostLockTest : public ::testing::Test {
protected:
    // A project folder holding the example, and a second-copy folder.
    void NewProject(const std::string& name) {
        project_ = dir.File(name);
        second_ = dir.File(name + "-second");
        ASSERT_EQ(0, mkdir(project_.c_str(), 0700));
        ASSERT_EQ(0, mkdir(second_.c_str(), 0700));
        ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT",
                                   project_ + "/COMM.DAT", true));
    }
    Lines Options() const {
        return {"--project",    project_,    "--second-copy", second_,  "--definitions",
                QX_EXAMPLE_DIR, "--setting", "19=8",          "--only", "errlog,host,result"};
    }
    Lines WithScript(const std::string& script) const {
        Lines args = Options();
        args.push_back(script);
        return args;
    }
    // An online-import message adding one equipment, in a file.
    std::string ImportFile(const std::string& name, int number) {
        const std::string path = dir.File(name + ".txt");
        EXPECT_TRUE(plat::ReplaceWhole(path, "MX_ONLINE_IMPORT\r\n" + EquipmentLine(name, number)));
        return path;
    }
    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(plat::ReplaceWhole(path, text));
        return path;
    }
    // Waits until the host's start has taken the project (its WORK.DAT is
    // there) or the host has ended.
    bool WaitForStart(const HostProcess& host) {
        const std::string work = project_ + "/WORK.DAT";
        while (!plat::FileExists(work)) {
            if (waitpid(host.pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    // The copies are whole and of one save: the second is the version line
    // and the project copy (the example flags no element out of it), every
    // line ends with CR LF, and no temporary, record or WORK.DAT is left.
    void ExpectCopiesWholeAndEqual() {
        const std::string projectCopy = Read(project_ + "/COMM.DAT");
        EXPECT_EQ("VERSION,1,0\r\n" + projectCopy, Read(second_ + "/COMM.DAT"));
        for (const std::string& line : SplitLines(projectCopy))
            EXPECT_TRUE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) << line;
        for (const std::string& folder : {project_, second_}) {
            Lines left;
            for (const std::string& name : Names(folder))
                if (name != "COMM.DAT")
                    left.push_back(name);
            EXPECT_EQ(Lines{}, left) << folder;
        }
    }
    static Lines Names(const std::string& folder) {
        Lines names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.emplace_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    plat::testing::TempDir dir;
    std::string project_, second_;
};

TEST_F(QxHostLockTest, ASecondHostIsRefusedWhileTheFirstSavesAndImports) {
    NewProject("project");
    const std::string example = Read(project_ + "/COMM.DAT");
    HostProcess first = Spawn(Options(), dir.File("first.out"), dir.File("first.err"), true);
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(WaitForStart(first)) << Read(dir.File("first.err"));

    HostProcess second =
        Spawn(WithScript(Script("second.txt", "online " + ImportFile("AUTOB", 5) + "\n")),
              dir.File("second.out"), dir.File("second.err"), false);
    EXPECT_EQ(1, Wait(second));
    EXPECT_EQ("qxhost: the project folder " + project_ + " is in use by another host\n",
              Read(dir.File("second.err")));
    const std::string refused = Read(dir.File("second.out"));
    EXPECT_EQ("errlog 9000 60 \"" + std::string(kInUseEntry) + "\" \"" + project_ + "/\"\n",
              refused);

    // The first host goes on: a configuration import, then an online import.
    const std::string imported = dir.File("imported.dat");
    ASSERT_TRUE(plat::ReplaceWhole(imported, example + EquipmentLine("AUTOX", 6)));
    const std::string script =
        "vekImportNewConfiguration " + imported + "\nonline " + ImportFile("AUTOA", 4) + "\n";
    ASSERT_EQ(static_cast<ssize_t>(script.size()),
              write(first.input, script.data(), script.size()));
    EXPECT_EQ(0, Wait(first)) << Read(dir.File("first.err"));
    const std::string out = Read(dir.File("first.out"));
    EXPECT_NE(std::string::npos, out.find("result vekImportNewConfiguration 0\n")) << out;
    EXPECT_NE(std::string::npos, out.find("host AdResp OK\nresult DoVEKCommand 1 OK\n")) << out;
    EXPECT_EQ(std::string::npos, out.find("errlog")) << out;

    const std::string saved = Read(project_ + "/COMM.DAT");
    EXPECT_NE(std::string::npos, saved.find(EquipmentLine("AUTOX", 6))) << saved;
    EXPECT_NE(std::string::npos, saved.find(EquipmentLine("AUTOA", 4))) << saved;
    EXPECT_EQ(std::string::npos, saved.find("AUTOB")) << saved;
    ExpectCopiesWholeAndEqual();
}

TEST_F(QxHostLockTest, TheLockOfAHostThatDiedIsNoObstacle) {
    NewProject("project");
    HostProcess killed = Spawn(Options(), dir.File("killed.out"), dir.File("killed.err"), true);
    ASSERT_GT(killed.pid, 0);
    ASSERT_TRUE(WaitForStart(killed));
    ASSERT_EQ(0, kill(killed.pid, SIGKILL));
    EXPECT_EQ(-1, Wait(killed));

    HostProcess next =
        Spawn(WithScript(Script("next.txt", "online " + ImportFile("AUTOA", 4) + "\n")),
              dir.File("next.out"), dir.File("next.err"), false);
    EXPECT_EQ(0, Wait(next)) << Read(dir.File("next.err"));
    EXPECT_EQ("host AdResp OK\nresult DoVEKCommand 1 OK\n", Read(dir.File("next.out")));
    EXPECT_NE(std::string::npos, Read(project_ + "/COMM.DAT").find(EquipmentLine("AUTOA", 4)));
    ExpectCopiesWholeAndEqual();
}

// The second host starts at a random moment of the first one's run, its
// start, its online import and its save among them. Whichever is refused
// says so and answers nothing; whatever was answered OK is in both copies.
TEST_F(QxHostLockTest, FiftyPairsStartedAtRandomMomentsLoseNothingAnsweredOk) {
    std::mt19937 random(20261217);
    // How long one host's run takes, to spread the second start over it.
    NewProject("timing");
    const auto begin = std::chrono::steady_clock::now();
    HostProcess alone =
        Spawn(WithScript(Script("alone.txt", "online " + ImportFile("AUTOA", 4) + "\n")),
              dir.File("alone.out"), dir.File("alone.err"), false);
    ASSERT_EQ(0, Wait(alone)) << Read(dir.File("alone.err"));
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    std::uniform_int_distribution<long> moment(0, run.count());

    const std::string scriptA = Script("a.txt", "online " + ImportFile("AUTOA", 4) + "\n");
    const std::string scriptB = Script("b.txt", "online " + ImportFile("AUTOB", 5) + "\n");
    int bothOk = 0, oneRefused = 0;
    for (int pair = 0; pair < 50; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        NewProject("pair" + std::to_string(pair));
        const std::string example = Read(project_ + "/COMM.DAT");
        HostProcess a = Spawn(WithScript(scriptA), dir.File("a.out"), dir.File("a.err"), false);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        HostProcess b = Spawn(WithScript(scriptB), dir.File("b.out"), dir.File("b.err"), false);
        const int statusA = Wait(a);
        const int statusB = Wait(b);
        std::set<std::string> expected;
        for (const std::string& line : SplitLines(example))
            expected.insert(line);
        for (auto [status, out, err, line] :
             {std::tuple(statusA, Read(dir.File("a.out")), Read(dir.File("a.err")),
                         EquipmentLine("AUTOA", 4)),
              std::tuple(statusB, Read(dir.File("b.out")), Read(dir.File("b.err")),
                         EquipmentLine("AUTOB", 5))}) {
            if (status == 0) {
                EXPECT_EQ("host AdResp OK\nresult DoVEKCommand 1 OK\n", out);
                expected.insert(line);
            } else {
                EXPECT_EQ(1, status) << err;
                EXPECT_EQ("qxhost: the project folder " + project_ + " is in use by another host\n",
                          err);
                EXPECT_EQ(std::string::npos, out.find("AdResp")) << out;
            }
        }
        bothOk += statusA == 0 && statusB == 0;
        oneRefused += (statusA == 0) != (statusB == 0);
        EXPECT_TRUE(statusA == 0 || statusB == 0);
        const Lines saved = SplitLines(Read(project_ + "/COMM.DAT"));
        EXPECT_EQ(expected, std::set<std::string>(saved.begin(), saved.end()));
        ExpectCopiesWholeAndEqual();
    }
    EXPECT_EQ(50, bothOk + oneRefused);
    // The moments spread over the first host's run: some pairs overlap.
    EXPECT_GT(oneRefused, 0);
}

} // namespace
