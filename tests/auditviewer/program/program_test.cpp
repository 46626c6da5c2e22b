// MxAudit as a process: started in a layout of its own (a working folder with
// ../ETC beside it, a pipe folder and a profile), fed by mxtrace and by a client of
// the test's own, driven through its standard input and stopped by signals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "auditviewer/log_folder_lock.h"
#include "auditviewer/pipe_server.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/testing.h"
#include "platform/pipe/pipe.h"
#include "tests/case_names.h"

namespace mxaudit {
namespace {

// How long a read waits before the test gives up (a guard, not a timing).
constexpr int kGuardMs = 30000;
// The user a viewer runs as where the test runs as root, for which modes count.
constexpr uid_t kNobody = 65534;

// Lines of one output of the child, read as they come.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line; false at the end of the output or after the guard.
    bool Next(std::string& line) {
        for (;;) {
            size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return true;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kGuardMs) <= 0)
                return false;
            char chunk[512];
            ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }
    // Reads until a line equal to `wanted`; the lines before it are kept in `seen`.
    bool Until(const std::string& wanted, std::vector<std::string>* seen = nullptr) {
        std::string line;
        while (Next(line)) {
            if (line == wanted)
                return true;
            if (seen)
                seen->push_back(line);
        }
        return false;
    }
    // Everything up to the end of the output.
    std::vector<std::string> Rest() {
        std::vector<std::string> lines;
        std::string line;
        while (Next(line))
            lines.push_back(line);
        return lines;
    }

private:
    int fd_;
    std::string buffer_;
};

class Viewer {
public:
    Viewer(const std::string& workDir, const std::string& pipeDir, const std::string& profile,
           const std::vector<std::string>& options = {},
           const std::vector<std::pair<std::string, std::string>>& env = {},
           bool asNobody = false) {
        int in[2], out[2], err[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        std::vector<std::string> args{MXAUDIT_PATH, "--pipe-dir", pipeDir};
        args.insert(args.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(122);
            if (::chdir(workDir.c_str()) != 0)
                ::_exit(120);
            ::setenv("MXAUDIT_PROFILE", profile.c_str(), 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            for (const auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(121);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        out_ = std::make_unique<LineReader>(out[0]);
        err_ = std::make_unique<LineReader>(err[0]);
        outFd_ = out[0];
        errFd_ = err[0];
    }
    ~Viewer() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        CloseInput();
        if (outFd_ >= 0)
            ::close(outFd_);
        ::close(errFd_);
    }
    // True once the viewer says it serves; its earlier lines on stderr go to `said`.
    bool AwaitServing(std::vector<std::string>* said = nullptr) {
        std::string line;
        while (err_->Next(line)) {
            if (line.rfind("MxAudit: serving ", 0) == 0)
                return true;
            if (said)
                said->push_back(line);
        }
        return false;
    }
    void Command(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Runs `show` and returns its lines: every command given before has run.
    std::vector<std::string> Show() {
        Command("show");
        std::vector<std::string> lines;
        EXPECT_TRUE(out_->Until("-- tree"));
        std::string line;
        while (out_->Next(line) && line != "-- trace")
            lines.push_back(line);
        // The trace list's lines follow; the next command's output ends them.
        Command("show");
        std::vector<std::string> trace;
        EXPECT_TRUE(out_->Until("-- tree", &trace));
        lines.push_back("-- trace");
        lines.insert(lines.end(), trace.begin(), trace.end());
        EXPECT_TRUE(out_->Until("-- trace"));
        return lines;
    }
    // The smallest pipe for its standard error, so that a few messages fill it.
    void ShrinkErrorPipe() { EXPECT_EQ(::fcntl(errFd_, F_SETPIPE_SZ, 4096), 4096); }
    void Signal(int signal) { ::kill(pid_, signal); }
    // The viewer's resident memory in kB (VmRSS), or -1.
    long ResidentKb() const {
        std::string status;
        plat::ReadWholeFile("/proc/" + std::to_string(pid_) + "/status", status);
        size_t at = status.find("VmRSS:");
        return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 6, nullptr, 10);
    }
    void CloseOutput() {
        ::close(outFd_);
        outFd_ = -1;
    }
    void CloseInput() {
        if (stdin_ >= 0)
            ::close(stdin_);
        stdin_ = -1;
    }
    // The exit status (or -1 for a death by a signal). A viewer that has not
    // ended after the guard fails the test and is killed.
    int Wait() {
        int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            if (::poll(&p, 1, kGuardMs) == 0) {
                ADD_FAILURE() << "the viewer did not end";
                ::kill(pid_, SIGKILL);
            }
            ::close(pidfd);
        }
        int status = 0;
        rusage usage{};
        EXPECT_EQ(::wait4(pid_, &status, 0, &usage), pid_);
        peakKb_ = usage.ru_maxrss;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    // The most memory the viewer held at once, in kB, once it has ended.
    long PeakKb() const { return peakKb_; }
    LineReader& Out() { return *out_; }
    LineReader& Err() { return *err_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    long peakKb_ = -1;
    int stdin_ = -1, outFd_ = -1, errFd_ = -1;
    std::unique_ptr<LineReader> out_, err_;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(temp_.File("BIN").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(temp_.File("ETC").c_str(), 0700), 0);
    }
    std::unique_ptr<Viewer> Start(const std::vector<std::string>& options = {},
                                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return std::make_unique<Viewer>(temp_.File("BIN"), pipeDir_, temp_.File("MxAudit.ini"),
                                        options, env, asNobody_);
    }
    // Where the test runs as root, for whom no mode bars a write, the viewers it
    // starts from here on run as nobody, who is given the layout; false when
    // nobody could not run the viewer from where it was built.
    bool RunViewersAsNobodyWhenRoot() {
        if (::geteuid() != 0)
            return true;
        pid_t probe = ::fork();
        if (probe == 0)
            ::_exit(::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
                            ::access(MXAUDIT_PATH, X_OK) == 0
                        ? 0
                        : 1);
        int status = 0;
        if (::waitpid(probe, &status, 0) != probe || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        for (const std::string& path : {temp_.Path(), temp_.File("BIN"), temp_.File("ETC")})
            EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
        asNobody_ = true;
        return true;
    }
    // Runs mxtrace against the viewer; its output (the names written back).
    std::string Mxtrace(const std::string& args) {
        std::string command =
            std::string(MXTRACE_PATH) + " --pipe-dir '" + pipeDir_ + "' " + args + " 2>&1";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << out;
        return out;
    }
    std::string Etc(const std::string& name) {
        std::string content;
        plat::ReadWholeFile(temp_.File("ETC/" + name), content);
        return content;
    }
    std::map<std::string, std::string> EtcFiles() {
        std::map<std::string, std::string> files;
        for (const char* name : {"MxAudit.TRC", "MXAUDIT.TR1", "MXAUDIT.TR2", "MxAudit.AUD",
                                 "MXAUDIT.AU1", "MXAUDIT.AU2"})
            if (plat::FileExists(temp_.File(std::string("ETC/") + name)))
                files[name] = Etc(name);
        return files;
    }
    std::unique_ptr<plat::pipe::PipeClient> Connect() {
        plat::pipe::SetPipeDirOption(pipeDir_);
        int error = 0;
        auto client = plat::pipe::PipeClient::Connect(kTracePipeName, error);
        plat::pipe::SetPipeDirOption("");
        EXPECT_TRUE(client) << std::strerror(error);
        return client;
    }
    static void Send(plat::pipe::PipeClient& client, const std::string& text) {
        ASSERT_EQ(client.Write(text.c_str(), text.size() + 1), 0);
    }

    plat::testing::TempDir temp_;
    std::string pipeDir_ = temp_.File("pipes");
    bool asNobody_ = false;
};

TEST_F(ProgramTest, EchoesLogsWritesTheSelectionBackAndStopsCleanly) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    EXPECT_EQ(Mxtrace("--name MXIO trace 10000 2 'network started' audit ADD_BRD 1 "
                      "audit ADD_NET 1.NET1"),
              "");
    EXPECT_TRUE(viewer->Out().Until("network started"));

    // Our own client: a line in the ANSI code page, shown in the terminal's set.
    auto own = Connect();
    Send(*own, "OWN");
    Send(*own, "TRACE  00000001  00000001 caf\xE9 cr\xE8me\r\n");
    EXPECT_TRUE(viewer->Out().Until("caf\xC3\xA9 cr\xC3\xA8me"));

    viewer->Command("select 1.NET1");
    std::vector<std::string> shown = viewer->Show();
    EXPECT_EQ(shown, (std::vector<std::string>{"1 [0]", "  1.NET1 [1]", "-- audit", "1.NET1",
                                               "-- trace", "network started",
                                               "caf\xC3\xA9 cr\xC3\xA8me"}));
    EXPECT_EQ(Mxtrace("trace 10000 2 'after the selection'"), "1.NET1\n");
    EXPECT_TRUE(viewer->Out().Until("after the selection"));

    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00010000  00000002 network started\r\n"
                                  " 00000001  00000001 caf\x82 cr\x8Ame\r\n"
                                  " 00010000  00000002 after the selection\r\n");
    EXPECT_EQ(Etc("MxAudit.AUD"), "1.NET1");
    std::string profile;
    plat::ReadWholeFile(temp_.File("MxAudit.ini"), profile);
    EXPECT_NE(profile.find("WindowPos="), std::string::npos) << profile;
    EXPECT_NE(profile.find("Moxline32=-1"), std::string::npos) << profile;
}

TEST_F(ProgramTest, WithoutEchoNothingReachesStandardOutput) {
    auto viewer = Start({"--no-echo"});
    ASSERT_TRUE(viewer->AwaitServing());
    Mxtrace("trace 1 1 'not echoed'");
    viewer->Command("quit");
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_TRUE(viewer->Out().Rest().empty());
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 not echoed\r\n");
}

// The signals that stop the viewer: each writes the logs and the placement first.
struct SignalCase {
    const char* label;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "signal", c.signal);
}

class StopSignal : public ProgramTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopSignal, WritesTheLogsAndExitsZero) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    Mxtrace("trace 1 1 'kept' audit ADD_BRD 1");
    ASSERT_TRUE(viewer->Out().Until("kept"));
    viewer->Command("select 1");
    viewer->Show();
    viewer->Signal(GetParam().signal);
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 kept\r\n");
    EXPECT_EQ(Etc("MxAudit.AUD"), "1");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SignalCase{"TERM", SIGTERM}, SignalCase{"INT", SIGINT},
                                           SignalCase{"HUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramTest, AClosedStandardOutputDoesNotKillIt) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    viewer->CloseOutput();
    // mxtrace returns once the viewer has handled its line, echo included.
    Mxtrace("trace 1 1 'echoed to nobody'");
    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 echoed to nobody\r\n");
}

TEST_F(ProgramTest, ASecondViewerOnALiveSocketExitsOneAndLeavesTheLogsAlone) {
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("ETC/MxAudit.TRC"), "run before\r\n"));
    auto first = Start();
    ASSERT_TRUE(first->AwaitServing());
    Mxtrace("trace 1 1 'first viewer'");
    ASSERT_TRUE(first->Out().Until("first viewer"));
    auto before = EtcFiles();
    ASSERT_EQ(before["MXAUDIT.TR1"], "run before\r\n");

    // Another working folder, so that only the pipe's name is shared.
    ASSERT_EQ(::mkdir(temp_.File("other").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(temp_.File("other/BIN").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(temp_.File("other/ETC").c_str(), 0700), 0);
    auto second = std::make_unique<Viewer>(temp_.File("other/BIN"), pipeDir_,
                                           temp_.File("MxAudit.ini"));
    std::vector<std::string> said;
    EXPECT_FALSE(second->AwaitServing(&said));
    EXPECT_EQ(second->Wait(), 1);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("Error return code from CreateNamedPipe = 98."), std::string::npos)
        << said[0];
    EXPECT_EQ(EtcFiles(), before);

    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 first viewer\r\n");
    EXPECT_EQ(Etc("MXAUDIT.TR1"), "run before\r\n");
}

TEST_F(ProgramTest, ASecondViewerOnAHeldLogFolderExitsOneBeforeItTouchesAFile) {
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("ETC/MxAudit.TRC"), "run before\r\n"));
    auto first = Start();
    ASSERT_TRUE(first->AwaitServing());
    Mxtrace("trace 1 1 'before the second'");
    ASSERT_TRUE(first->Out().Until("before the second"));
    auto before = EtcFiles();

    // The same working folder and another pipe folder, as a second terminal with
    // another runtime folder would give.
    std::string otherPipes = temp_.File("other-pipes");
    auto second = std::make_unique<Viewer>(temp_.File("BIN"), otherPipes, temp_.File("MxAudit.ini"));
    std::vector<std::string> said;
    EXPECT_FALSE(second->AwaitServing(&said));
    EXPECT_EQ(second->Wait(), 1);
    ASSERT_EQ(said.size(), 1u);
    // It names the folder and the viewer that holds it.
    char* etc = ::realpath(temp_.File("ETC").c_str(), nullptr);
    ASSERT_TRUE(etc);
    EXPECT_NE(said[0].find(std::string("the log folder ") + etc + " is held by another viewer"),
              std::string::npos)
        << said[0];
    std::free(etc);
    EXPECT_NE(said[0].find("serving " + pipeDir_ + "/MXTRACE"), std::string::npos) << said[0];
    EXPECT_EQ(EtcFiles(), before);
    EXPECT_NE(::access(otherPipes.c_str(), F_OK), 0) << "nothing made for the second viewer";

    Mxtrace("trace 1 1 'after the second'");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 before the second\r\n"
                                  " 00000001  00000001 after the second\r\n");
    EXPECT_EQ(Etc("MXAUDIT.TR1"), "run before\r\n");
    EXPECT_FALSE(plat::FileExists(temp_.File("ETC/MXAUDIT.TR2")));

    // Once the first has ended, the folder is free again.
    auto third = Start();
    ASSERT_TRUE(third->AwaitServing());
    third->Command("quit");
    EXPECT_EQ(third->Wait(), 0);
}

// A log folder the viewer may not write, whose logs it may: with no lock file, or
// with one left writable by an earlier run. The logs it held stay as they were,
// a second viewer on it writes nothing there either, and each says why at the
// start and at the stop and exits 1.
struct ReadOnlyCase {
    const char* label;
    bool lockFile;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "lockFile", c.lockFile);
}

class ReadOnlyLogFolder : public ProgramTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    void TearDown() override { ::chmod(temp_.File("ETC").c_str(), 0700); }
    void PutWritable(const std::string& name, const std::string& content) {
        std::string path = temp_.File("ETC/" + name);
        ASSERT_TRUE(plat::ReplaceWhole(path, content));
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
};

// The lines of `lines` that hold every one of `words`.
size_t CountHolding(const std::vector<std::string>& lines, std::vector<std::string> words) {
    size_t count = 0;
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string& word : words)
            all = all && line.find(word) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

TEST_P(ReadOnlyLogFolder, KeepsTheLogsItHeldAndSaysWhyAtTheStartAndTheStop) {
    if (!RunViewersAsNobodyWhenRoot())
        GTEST_SKIP() << "nobody cannot run the viewer where it was built";
    PutWritable("MxAudit.TRC", "trace before\r\n");
    PutWritable("MXAUDIT.TR1", "older trace\r\n");
    PutWritable("MxAudit.AUD", "audit before");
    if (GetParam().lockFile)
        PutWritable(kLogLockName, "");
    ASSERT_EQ(::chmod(temp_.File("ETC").c_str(), 0555), 0);
    const auto before = EtcFiles();
    char* real = ::realpath(temp_.File("ETC").c_str(), nullptr);
    ASSERT_TRUE(real);
    const std::string etc = real;
    std::free(real);

    auto first = Start();
    std::vector<std::string> said;
    ASSERT_TRUE(first->AwaitServing(&said));
    Mxtrace("trace 1 1 'not logged' audit ADD_BRD 1");
    ASSERT_TRUE(first->Out().Until("not logged"));

    // A second viewer in the same working folder, on another pipe folder.
    auto second = std::make_unique<Viewer>(temp_.File("BIN"), temp_.File("other-pipes"),
                                           temp_.File("MxAudit.ini"), std::vector<std::string>{},
                                           std::vector<std::pair<std::string, std::string>>{},
                                           asNobody_);
    if (GetParam().lockFile) {
        EXPECT_FALSE(second->AwaitServing()) << "the first holds the folder";
    } else {
        ASSERT_TRUE(second->AwaitServing());
        second->Command("quit");
    }
    EXPECT_EQ(second->Wait(), 1);
    EXPECT_EQ(EtcFiles(), before);

    first->Command("quit");
    std::vector<std::string> atStop = first->Err().Rest();
    EXPECT_EQ(first->Wait(), 1);
    EXPECT_EQ(EtcFiles(), before) << "the logs it held are unchanged";
    if (GetParam().lockFile) {
        // Each log names the file that could not be moved on, and why.
        for (const char* kind : {"trace", "audit"}) {
            EXPECT_EQ(CountHolding(said, {std::string("MxAudit: the ") + kind + " log " + etc,
                                          "is kept as it was", "Permission denied",
                                          std::string(kind) + " lines will not be logged"}),
                      1u)
                << kind;
            EXPECT_EQ(CountHolding(atStop, {std::string("MxAudit: the ") + kind + " log " + etc,
                                            std::string(kind) + " lines were not logged"}),
                      1u)
                << kind;
        }
    } else {
        const std::string folder =
            "MxAudit: the log folder " + etc + " cannot be locked (Permission denied): ";
        EXPECT_EQ(said, (std::vector<std::string>{folder + "another viewer may be logging there, "
                                                           "so no trace or audit line will be "
                                                           "logged"}));
        EXPECT_EQ(atStop, (std::vector<std::string>{folder + "no trace or audit line was logged"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyLogFolder,
                         ::testing::Values(ReadOnlyCase{"NoLockFile", false},
                                           ReadOnlyCase{"AWritableLockFile", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramTest, ALogOfSeveralGigabytesIsRotatedWithoutBeingReadIntoMemory) {
    // Sparse: it takes no room on the disk.
    constexpr off_t kSize = off_t{3} << 30;
    const std::string tail = "the last line\r\n";
    {
        int fd = ::open(temp_.File("ETC/MxAudit.TRC").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), kSize - static_cast<off_t>(tail.size())),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    auto viewer = Start({"--no-echo"});
    ASSERT_TRUE(viewer->AwaitServing());
    Mxtrace("trace 1 1 'after the rotation'");
    viewer->Command("quit");
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_GT(viewer->PeakKb(), 0);
    EXPECT_LT(viewer->PeakKb(), 100 * 1024) << "kB at the most";

    // The log moved whole to its first older copy; the current one began afresh.
    struct stat st {};
    ASSERT_EQ(::stat(temp_.File("ETC/MXAUDIT.TR1").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kSize);
    int fd = ::open(temp_.File("ETC/MXAUDIT.TR1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string end(tail.size(), '\0');
    EXPECT_EQ(::pread(fd, end.data(), end.size(), kSize - static_cast<off_t>(tail.size())),
              static_cast<ssize_t>(tail.size()));
    ::close(fd);
    EXPECT_EQ(end, tail);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 after the rotation\r\n");
}

TEST_F(ProgramTest, AMaskTheSettingsFileCannotTakeIsSaidAtTheCommandAndAtTheStop) {
    const std::string folder = temp_.File("settings-folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    auto viewer = Start({"--no-echo"}, {{"MXAUDIT_PROFILE", folder}});
    ASSERT_TRUE(viewer->AwaitServing());
    viewer->Command("mask 32782 0x10");
    EXPECT_TRUE(viewer->Err().Until("MxAudit: mask 32782 is set for this run only: the settings "
                                    "file " +
                                    folder + " cannot be written (a folder, not a regular file)"));
    viewer->Command("masks");
    EXPECT_TRUE(viewer->Out().Until("32782 Process MXINTF 0x00000010")) << "it holds for the run";
    viewer->Command("quit");
    std::vector<std::string> atStop = viewer->Err().Rest();
    EXPECT_EQ(viewer->Wait(), 1);
    EXPECT_EQ(atStop, (std::vector<std::string>{"MxAudit: the settings file " + folder +
                                                " could not be written (a folder, not a regular "
                                                "file): the settings of this run were not "
                                                "saved"}));
    EXPECT_TRUE(plat::IsDirectory(folder));
}

// A raw client of the viewer's socket, whose sends give up after a guard instead
// of hanging the test when the viewer stops reading.
class RawClient {
public:
    // `retryRefused`: a connect refused while the viewer serves all its clients
    // is tried again until a slot frees (within the guard).
    RawClient(const std::string& socketPath, const std::string& name, bool retryRefused = false) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
        timeval guard{kGuardMs / 1000, 0};
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
        for (;;) {
            fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
            ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
            connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            if (connected_ || !retryRefused || errno != ECONNREFUSED ||
                std::chrono::steady_clock::now() > until)
                break;
            ::close(fd_);
            std::this_thread::yield();
        }
        if (connected_)
            Send(name);
    }
    ~RawClient() { ::close(fd_); }
    bool Connected() const { return connected_; }
    // True when the viewer took the message.
    bool Send(const std::string& text) { return SendBytes(text.c_str(), text.size() + 1); }
    // The same for a message of these bytes, without a terminator (an empty one too).
    bool SendBytes(const char* data, size_t size) {
        return ::send(fd_, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    // True once the viewer has written something back, which stays unread.
    bool AwaitWriteBack() {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, kGuardMs) == 1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string TraceText(int client, int line) {
    return "TRACE  00000001  00000001 client " + std::to_string(client) + " line " +
           std::to_string(line) + "\r\n";
}

std::string LoggedText(int client, int line) {
    return TraceText(client, line).substr(6);
}

// What the viewer prints of that line.
std::string ShownText(int client, int line) {
    return "client " + std::to_string(client) + " line " + std::to_string(line);
}

// Reads the viewer's output until each of `lines` has shown; false after the guard,
// with those that did not show left in `lines`.
bool AwaitShown(Viewer& viewer, std::set<std::string>& lines) {
    std::string line;
    while (!lines.empty() && viewer.Out().Next(line))
        lines.erase(line);
    return lines.empty();
}

// `count` clients named SENDER0, SENDER1, ...; as many as could connect.
std::vector<std::unique_ptr<RawClient>> Senders(const std::string& socketPath, int count) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int c = 0; c < count; ++c) {
        auto client = std::make_unique<RawClient>(socketPath, "SENDER" + std::to_string(c));
        if (!client->Connected())
            break;
        clients.push_back(std::move(client));
    }
    return clients;
}

// The lines of each client in a trace log of TraceText lines, checked to come in
// their client's order.
std::vector<int> LinesPerClient(const std::string& log, int clients) {
    std::vector<int> next(static_cast<size_t>(clients), 0);
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a cut line at " << at;
            break;
        }
        int c = -1, line = -1;
        if (std::sscanf(log.c_str() + at, " 00000001  00000001 client %d line %d", &c, &line) != 2 ||
            c < 0 || c >= clients) {
            ADD_FAILURE() << "not a client's line: " << log.substr(at, end - at);
            break;
        }
        EXPECT_EQ(line, next[static_cast<size_t>(c)]) << "client " << c;
        next[static_cast<size_t>(c)] = line + 1;
        at = end + 2;
    }
    return next;
}

TEST_F(ProgramTest, AStandardOutputNobodyReadsHoldsBackNoClientAndNoStop) {
    auto viewer = Start(); // echo on, and the test never reads its output
    ASSERT_TRUE(viewer->AwaitServing());
    RawClient busy(pipeDir_ + "/MXTRACE", "BUSY");
    ASSERT_TRUE(busy.Connected());
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(busy.Send(TraceText(1, i))) << "line " << i;
    RawClient other(pipeDir_ + "/MXTRACE", "OTHER");
    ASSERT_TRUE(other.Connected());
    ASSERT_TRUE(other.Send(TraceText(2, 0)));

    auto signalled = std::chrono::steady_clock::now();
    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    // A generous guard over the second or two that a stop may take.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    std::string expected;
    for (int i = 0; i < 20000; ++i)
        expected += LoggedText(1, i);
    std::string log = Etc("MxAudit.TRC");
    size_t at = log.find(LoggedText(2, 0));
    ASSERT_NE(at, std::string::npos) << log.size() << " " << expected.size() << " "
                                     << log.substr(log.size() > 200 ? log.size() - 200 : 0);
    log.erase(at, LoggedText(2, 0).size());
    EXPECT_TRUE(log == expected) << "the busy client's lines, whole and in order";
}

// A stop in the middle of a flood, with or without an empty message (which the
// viewer drops) after every few lines.
struct FloodCase {
    const char* label;
    int emptyEvery; // 0: none
};

void PrintTo(const FloodCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "emptyEvery", c.emptyEvery);
}

class StopMidFlood : public ProgramTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(StopMidFlood, KeepsEveryLineThatTheSendingClientsWereToldWasTaken) {
    const int emptyEvery = GetParam().emptyEvery;
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    constexpr int kClients = 20;
    auto clients = Senders(pipeDir_ + "/MXTRACE", kClients);
    ASSERT_EQ(clients.size(), static_cast<size_t>(kClients));
    // Each client is being served when the flood begins: its first line is shown.
    std::set<std::string> first;
    for (int c = 0; c < kClients; ++c) {
        ASSERT_TRUE(clients[c]->Send(TraceText(c, 0)));
        first.insert(ShownText(c, 0));
    }
    ASSERT_TRUE(AwaitShown(*viewer, first));
    std::vector<int> taken(kClients, 1);
    std::atomic<int> sending{0};
    std::vector<std::thread> senders;
    for (int c = 0; c < kClients; ++c)
        senders.emplace_back([&, c] {
            // Each sends until the viewer refuses: every send before that counts.
            for (;;) {
                if (emptyEvery > 0 && taken[c] % emptyEvery == 0 && !clients[c]->SendBytes("", 0))
                    break;
                if (!clients[c]->Send(TraceText(c, taken[c])))
                    break;
                if (++taken[c] == 201)
                    ++sending;
            }
        });
    while (sending.load() < kClients)
        std::this_thread::yield();
    viewer->Signal(SIGTERM);
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(viewer->Wait(), 0);

    EXPECT_EQ(LinesPerClient(Etc("MxAudit.TRC"), kClients), taken);
}

INSTANTIATE_TEST_SUITE_P(Floods, StopMidFlood,
                         ::testing::Values(FloodCase{"LinesOnly", 0},
                                           FloodCase{"AnEmptyMessageEveryTenLines", 10}),
                         [](const auto& info) { return std::string(info.param.label); });

// Clients that send their lines and close at once, each as the viewer may find it
// at its end: with the name the viewer wrote back unread (a node is selected), or
// with an empty message among its lines.
struct ClosingCase {
    const char* label;
    int clients;
    int lines;
    bool writeBackUnread; // a node selected, and each client closes once its name came
    int emptyAfter;       // an empty message after this many lines; -1 for none
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "clients", c.clients, "lines", c.lines);
}

class ClosingClients : public ProgramTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingClients, HaveEveryLineTheySentLogged) {
    const ClosingCase& c = GetParam();
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    if (c.writeBackUnread) {
        Mxtrace("audit ADD_BRD 1");
        viewer->Command("select 1");
        viewer->Show(); // the selection is made
    }
    for (int client = 0; client < c.clients; ++client) {
        RawClient sender(pipeDir_ + "/MXTRACE", "SENDER" + std::to_string(client), true);
        ASSERT_TRUE(sender.Connected()) << client << ": " << std::strerror(errno);
        for (int line = 0; line < c.lines; ++line) {
            ASSERT_TRUE(sender.Send(TraceText(client, line)));
            if (line == c.emptyAfter) {
                ASSERT_TRUE(sender.SendBytes("", 0));
            }
        }
        if (c.writeBackUnread) {
            ASSERT_TRUE(sender.AwaitWriteBack()) << client;
        }
    } // each closes here, with whatever the viewer wrote back unread
    // The stop comes once each client's last line is shown, so that only the
    // connection's end, not the stop, decides what is read.
    std::set<std::string> last;
    for (int client = 0; client < c.clients; ++client)
        last.insert(ShownText(client, c.lines - 1));
    EXPECT_TRUE(AwaitShown(*viewer, last)) << last.size() << " clients lack their last line";
    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_EQ(LinesPerClient(Etc("MxAudit.TRC"), c.clients), std::vector<int>(c.clients, c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ClosingClients,
    ::testing::Values(ClosingCase{"WithTheWriteBackUnread", 50, 200, true, -1},
                      ClosingCase{"AfterAnEmptyMessage", 200, 21, false, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramTest, AStandardErrorNobodyReadsHoldsBackNoClientAndNoStop) {
    auto viewer = Start();
    viewer->ShrinkErrorPipe();
    ASSERT_TRUE(viewer->AwaitServing());
    // From here on nobody reads the viewer's standard error (nor its output).
    constexpr int kClients = 10;
    constexpr int kLines = 2000;
    auto clients = Senders(pipeDir_ + "/MXTRACE", kClients);
    ASSERT_EQ(clients.size(), static_cast<size_t>(kClients));
    std::vector<int> taken(kClients, 0);
    std::vector<std::thread> senders;
    for (int c = 0; c < kClients; ++c)
        senders.emplace_back([&, c] {
            while (taken[c] < kLines && clients[c]->Send(TraceText(c, taken[c])))
                ++taken[c];
        });
    // Messages meanwhile, far more than the pipe takes: the network table's limit,
    // once in every configuration, from a client's records...
    RawClient builder(pipeDir_ + "/MXTRACE", "BUILDER");
    ASSERT_TRUE(builder.Connected());
    for (int configuration = 0; configuration < 20; ++configuration) {
        ASSERT_TRUE(builder.Send("AUDIT,00000001,00000000,p,MOXLINE_NEW\n"));
        ASSERT_TRUE(builder.Send("AUDIT,00000001,00000000,p,ADD_BRD,1\n"));
        for (int n = 0; n <= 128; ++n)
            ASSERT_TRUE(builder.Send("AUDIT,00000001,00000000,p,ADD_NET,1.N" + std::to_string(n) +
                                     "\n"));
    }
    // ... and from the person's commands: nodes that are not there.
    const std::string missing(150, 'x');
    for (int i = 0; i < 200; ++i)
        viewer->Command("select " + missing);
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(taken, std::vector<int>(kClients, kLines)) << "every send taken";

    auto signalled = std::chrono::steady_clock::now();
    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    // A generous guard over the second or two that a stop may take.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(LinesPerClient(Etc("MxAudit.TRC"), kClients), taken);
}

TEST_F(ProgramTest, ShowRepeatedWithTheOutputUnreadKeepsItsMemoryBounded) {
    // Freed memory goes back to the allocator at once, so that what is resident
    // is what is held (the address sanitizer would keep it in quarantine).
    const char* asan = std::getenv("ASAN_OPTIONS");
    auto viewer = Start({"--no-echo"}, {{"ASAN_OPTIONS", std::string(asan ? asan : "") +
                                                             ":quarantine_size_mb=0"}});
    ASSERT_TRUE(viewer->AwaitServing());
    // A full trace list: each `show` lists some 2,000 lines, about 200 KB.
    std::string messages;
    for (int i = 0; i < 2000; ++i)
        messages += "trace 1 1 line " + std::to_string(i) + " " + std::string(80, 'x') + "\n";
    ASSERT_TRUE(plat::ReplaceWhole(temp_.File("lines.txt"), messages));
    Mxtrace("--file '" + temp_.File("lines.txt") + "'");

    // Nobody reads the output. A message on standard error tells when the
    // commands before it have run.
    auto showAndWait = [&](int times) {
        for (int i = 0; i < times; ++i)
            viewer->Command("show");
        viewer->Command("select none");
        return viewer->Err().Until("MxAudit: no node none");
    };
    ASSERT_TRUE(showAndWait(20));
    long before = viewer->ResidentKb();
    ASSERT_TRUE(showAndWait(500)); // some 100 MB of listings
    long after = viewer->ResidentKb();
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 20 * 1024) << before << " kB, then " << after << " kB";

    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
}

// Bytes a client may send in its texts, and what the terminal is then shown.
struct ClientBytes {
    const char* label;
    std::string sent;
    std::string shown;
};

const ClientBytes kClientBytes[] = {
    {"clear", "\x1B[2J\x1B[H", "\\x1B[2J\\x1B[H"},
    {"title", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
    {"controls", "\x08\x09\x7F\x01", "\\x08\\x09\\x7F\\x01"},
    {"backslash", "C:\\ETC", "C:\\\\ETC"},
    {"accents", "caf\xE9 \x9B", "caf\xC3\xA9 \xE2\x80\xBA"},
};

TEST_F(ProgramTest, AClientsBytesArePrintedEscapedAndLoggedAsReceived) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    auto client = Connect();
    Send(*client, "BYTES");
    Send(*client, "AUDIT,00000001,00000000,p,ADD_BRD,1\n");
    std::string traceLog, auditLog;
    std::vector<std::string> tree{"1 [0]"};
    for (const ClientBytes& c : kClientBytes) {
        // In a trace line, a line end within the text too.
        std::string text = std::string(c.label) + " " + c.sent + "\r" + c.sent;
        std::string line = " 00000001  00000001 " + text + "\r\n";
        Send(*client, "TRACE " + line);
        traceLog += line;
        EXPECT_TRUE(viewer->Out().Until(std::string(c.label) + " " + c.shown + "\\r" + c.shown))
            << c.label;
        // In an object's name.
        std::string name = std::string("1.") + c.label + c.sent;
        Send(*client, "AUDIT,00000001,00000000,p,ADD_NET," + name + "\n");
        tree.push_back(std::string("  1.") + c.label + c.shown + " [1]");
    }
    // Once this shows, every name before it is in the tree.
    Send(*client, "TRACE  00000001  00000001 names sent\r\n");
    traceLog += " 00000001  00000001 names sent\r\n";
    ASSERT_TRUE(viewer->Out().Until("names sent"));
    for (const ClientBytes& c : kClientBytes) {
        std::string name = std::string("1.") + c.label + c.sent;
        viewer->Command("select " + name);
        auditLog += name;
    }
    // A name the person asks for is said escaped too.
    viewer->Command("select 1.\x1B[2J");
    EXPECT_TRUE(viewer->Err().Until("MxAudit: no node 1.\\x1B[2J"));

    std::vector<std::string> shown = viewer->Show();
    std::vector<std::string> expected = tree;
    expected.push_back("-- audit");
    for (const ClientBytes& c : kClientBytes)
        expected.push_back(std::string("1.") + c.label + c.shown);
    expected.push_back("-- trace");
    for (const ClientBytes& c : kClientBytes)
        expected.push_back(std::string(c.label) + " " + c.shown + "\\r" + c.shown);
    expected.push_back("names sent");
    EXPECT_EQ(shown, expected);

    viewer->Signal(SIGTERM);
    EXPECT_EQ(viewer->Wait(), 0);
    // The logs hold the bytes as they came, in the OEM code page.
    auto oem = [](const std::string& ansi) { return plat::AnsiToOem(ansi); };
    EXPECT_EQ(Etc("MxAudit.TRC"), oem(traceLog));
    EXPECT_EQ(Etc("MxAudit.AUD"), oem(auditLog));
}

// The command line, as every program of the suite takes it.
struct CommandLineCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* err; // standard error, whole
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "status", c.status);
}

class CommandLine : public ProgramTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLine, FailsWithOneLineAndTheHint) {
    auto viewer = Start(GetParam().args);
    std::vector<std::string> err = viewer->Err().Rest();
    std::vector<std::string> out = viewer->Out().Rest();
    EXPECT_EQ(viewer->Wait(), GetParam().status);
    std::string joined;
    for (const std::string& line : err)
        joined += line + "\n";
    EXPECT_EQ(joined, GetParam().err);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(plat::FileExists(temp_.File("ETC/MxAudit.TRC"))) << "no log touched";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLine,
    ::testing::Values(
        CommandLineCase{"UnknownOption",
                        {"--xyz"},
                        2,
                        "MxAudit: unknown option '--xyz'\nTry 'MxAudit --help'.\n"},
        CommandLineCase{"MissingValue",
                        {"--pipe-group"},
                        2,
                        "MxAudit: bad argument '--pipe-group' (it needs a value)\n"
                        "Try 'MxAudit --help'.\n"},
        CommandLineCase{"Argument",
                        {"extra"},
                        2,
                        "MxAudit: bad argument 'extra'\nTry 'MxAudit --help'.\n"},
        // An empty folder or group (a script's unset variable) is no default.
        CommandLineCase{"EmptyPipeDirAfterEquals",
                        {"--pipe-dir="},
                        2,
                        "MxAudit: bad argument '--pipe-dir=' (its value is empty)\n"
                        "Try 'MxAudit --help'.\n"},
        CommandLineCase{"EmptyPipeDir",
                        {"--pipe-dir", "", "--no-echo"},
                        2,
                        "MxAudit: bad argument '--pipe-dir' (its value is empty)\n"
                        "Try 'MxAudit --help'.\n"},
        CommandLineCase{"EmptyPipeGroup",
                        {"--pipe-group="},
                        2,
                        "MxAudit: bad argument '--pipe-group=' (its value is empty)\n"
                        "Try 'MxAudit --help'.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramTest, HelpPrintsTheUsageTheOptionsAndTheCommandsAndExitsZero) {
    auto viewer = Start({"--help"});
    std::vector<std::string> out = viewer->Out().Rest();
    EXPECT_TRUE(viewer->Err().Rest().empty());
    EXPECT_EQ(viewer->Wait(), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].rfind("usage: MxAudit ", 0), 0u) << out[0];
    std::string all;
    for (const std::string& line : out)
        all += line + "\n";
    for (const char* word : {"--no-echo", "--pipe-dir", "--pipe-group", "masks", "mask ID VALUE",
                             "select NAME", "show", "quit"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
    EXPECT_FALSE(plat::FileExists(temp_.File("ETC/MxAudit.TRC")));
}

TEST_F(ProgramTest, MasksListsEveryMaskByIdSectionKeyAndValue) {
    auto viewer = Start({"--no-echo"});
    ASSERT_TRUE(viewer->AwaitServing());
    viewer->Command("mask 32782 0x10");
    viewer->Command("mask 32806 7");
    viewer->Command("masks");
    std::vector<std::string> listed;
    std::string line;
    for (int i = 0; i < 33 && viewer->Out().Next(line); ++i)
        listed.push_back(line);
    ASSERT_EQ(listed.size(), 33u);
    EXPECT_EQ(listed[0], "32774 Moxline32 Moxline32 0xFFFFFFFF");
    EXPECT_EQ(listed[1], "32775 Process MX32 0xFFFFFFFF");
    EXPECT_EQ(listed[8], "32782 Process MXINTF 0x00000010");
    EXPECT_EQ(listed[17], "32791 Driver Driver1 0xFFFFFFFF");
    EXPECT_EQ(listed[32], "32806 User User8 0x00000007");
    viewer->Command("quit");
    EXPECT_EQ(viewer->Wait(), 0);
}

TEST_F(ProgramTest, AClientThatConnectsAsSoonAsTheSocketExistsLosesNothing) {
    auto viewer = Start();
    // No wait for the viewer's word: connect the moment the socket takes clients.
    plat::pipe::SetPipeDirOption(pipeDir_);
    std::unique_ptr<plat::pipe::PipeClient> client;
    while (!client) {
        int error = 0;
        client = plat::pipe::PipeClient::Connect(kTracePipeName, error);
        ASSERT_TRUE(client || error == ENOENT || error == ECONNREFUSED) << std::strerror(error);
    }
    plat::pipe::SetPipeDirOption("");
    Send(*client, "EARLY");
    Send(*client, "TRACE  00000001  00000001 first line\r\n");
    Send(*client, "AUDIT,00000001,00000000,p,ADD_BRD,1\n");
    // A line after the audit: once it shows, the audit before it has been read,
    // so the tree asked for below cannot come before it.
    Send(*client, "TRACE  00000001  00000001 last line\r\n");
    client.reset();
    EXPECT_TRUE(viewer->Out().Until("first line"));
    EXPECT_TRUE(viewer->Out().Until("last line"));
    std::vector<std::string> shown = viewer->Show();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "1 [0]");
    viewer->Command("quit");
    EXPECT_EQ(viewer->Wait(), 0);
}

// Commands typed on the terminal, by word or by id.
TEST_F(ProgramTest, TerminalCommandsStopStartAndSetTheMasks) {
    auto viewer = Start();
    ASSERT_TRUE(viewer->AwaitServing());
    viewer->Command("stop");
    viewer->Command("57653"); // split: nothing to do, and no complaint
    viewer->Show();
    Mxtrace("trace 1 1 'while stopped'");
    viewer->Command("start");
    viewer->Show();
    Mxtrace("trace 1 1 'after start'");
    EXPECT_TRUE(viewer->Out().Until("after start"));

    viewer->Command("mask 32774 0"); // the main mask: nothing passes
    viewer->Show();
    Mxtrace("trace 1 1 'masked'");
    viewer->Command("32774"); // back to the settings file, which holds the 0
    viewer->Command("mask 32774 0xFFFFFFFF");
    viewer->Show();
    Mxtrace("trace 1 1 'unmasked'");
    EXPECT_TRUE(viewer->Out().Until("unmasked"));
    viewer->Command("quit");
    EXPECT_EQ(viewer->Wait(), 0);
    EXPECT_EQ(Etc("MxAudit.TRC"), " 00000001  00000001 while stopped\r\n"
                                  " 00000001  00000001 after start\r\n"
                                  " 00000001  00000001 unmasked\r\n");
    std::vector<std::string> said;
    std::string line;
    while (viewer->Err().Next(line))
        said.push_back(line);
    // The reload is told, and nothing was an unknown command.
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("mask 32774 reloaded from the settings file"), std::string::npos)
        << said[0];
    for (const std::string& text : said)
        EXPECT_EQ(text.find("unknown command"), std::string::npos) << text;
}

} // namespace
} // namespace mxaudit
