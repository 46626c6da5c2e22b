// qxhost at a person's terminal: the program runs on the slave side of a
// pseudo-terminal, and the test reads what it shows and types at the prompts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/testing.h"

namespace {

// A generous bound for a step of a sanitizer build on a busy machine: only
// a broken run ever waits that long.
constexpr auto kStepBound = std::chrono::seconds(120);

class TerminalSession {
public:
    // Starts qxhost on a new pseudo-terminal: standard input, output and
    // error are the terminal, as for a person who typed the command.
    bool Start(const std::vector<std::string>& args) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return false;
        const char* slaveName = ptsname(master_);
        if (slaveName == nullptr)
            return false;
        const std::string slave = slaveName;
        std::vector<std::string> argv = {QXHOST_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            setsid();
            int fd = open(slave.c_str(), O_RDWR);
            if (fd < 0)
                _exit(126);
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            if (fd > 2)
                close(fd);
            close(master_);
            std::vector<char*> raw;
            for (std::string& a : argv)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(127);
        }
        return true;
    }

    ~TerminalSession() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
    }

    // Reads until `text` shows after what was awaited before; returns what
    // came in between (with the text), or fails the test.
    std::string Await(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kStepBound;
        for (;;) {
            size_t found = out_.find(text, cursor_);
            if (found != std::string::npos) {
                std::string between = out_.substr(cursor_, found + text.size() - cursor_);
                cursor_ = found + text.size();
                return between;
            }
            if (ended_ || std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "never shown: " << text << "\nafter:\n" << out_.substr(cursor_);
                return std::string();
            }
            ReadSome(deadline);
        }
    }

    // Reads until one of `texts` shows after what was awaited before; its
    // index, or -1 (the test then fails).
    int AwaitOneOf(const std::vector<std::string>& texts) {
        const auto deadline = std::chrono::steady_clock::now() + kStepBound;
        for (;;) {
            size_t best = std::string::npos;
            int which = -1;
            for (size_t i = 0; i < texts.size(); ++i) {
                size_t found = out_.find(texts[i], cursor_);
                if (found < best) {
                    best = found;
                    which = static_cast<int>(i);
                }
            }
            if (which >= 0) {
                cursor_ = best + texts[which].size();
                return which;
            }
            if (ended_ || std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "never shown: " << texts[0] << "\nafter:\n"
                              << out_.substr(cursor_);
                return -1;
            }
            ReadSome(deadline);
        }
    }

    // Types a line and Enter.
    void Type(const std::string& line) {
        std::string keys = line + "\n";
        EXPECT_EQ(static_cast<ssize_t>(keys.size()), write(master_, keys.data(), keys.size()));
    }
    // Ctrl-D at the start of a line: end of input.
    void EndInput() { EXPECT_EQ(1, write(master_, "\x04", 1)); }

    // Reads the rest and waits for the end; the exit status, or -1.
    int Wait() {
        const auto deadline = std::chrono::steady_clock::now() + kStepBound;
        while (!ended_ && std::chrono::steady_clock::now() < deadline)
            ReadSome(deadline);
        if (!ended_)
            return -1;
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_)
            return -1;
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& Output() const { return out_; }

private:
    void ReadSome(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
            return;
        char buffer[4096];
        ssize_t n = read(master_, buffer, sizeof(buffer));
        if (n > 0)
            out_.append(buffer, static_cast<size_t>(n));
        else
            ended_ = true; // EIO once the program has closed the terminal
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool ended_ = false;
    std::string out_;
    size_t cursor_ = 0;
};

// A project of its own: the example's COMM.DAT, read and written there.
class InteractiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, mkdir(project.c_str(), 0700));
        ASSERT_EQ(0, mkdir(second.c_str(), 0700));
        ASSERT_TRUE(plat::CopyFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT",
                                   project + "/COMM.DAT", true));
    }
    std::vector<std::string> ProjectArgs() {
        return {"--project", project, "--second-copy", second, "--definitions", QX_EXAMPLE_DIR};
    }
    // The lines of the project's COMM.DAT that start with `kind` and hold `name`
    // as a field.
    std::vector<std::string> CommDatLines(const std::string& kind, const std::string& name) {
        std::string content;
        EXPECT_TRUE(plat::ReadWholeFile(project + "/COMM.DAT", content));
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(start, end - start);
            if (line.rfind(kind + ",", 0) == 0 &&
                (line + ",").find("," + name + ",") != std::string::npos)
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    plat::testing::TempDir dir;
    std::string project = dir.File("project");
    std::string second = dir.File("second");
    TerminalSession session;
};

// Each dialog's heading shows before its prompt, and the session's actions
// are typed at the prompts, one dialog after the other.
TEST_F(InteractiveTest, APersonCreatesANetworkAnEquipmentAndAFrameAndValidates) {
    ASSERT_TRUE(session.Start(ProjectArgs()));
    session.Type("vekConfigureEQT");
    struct Step {
        const char* dialog;
        std::vector<const char*> actions;
    };
    // The new network: its card and protocol, then its form.
    const std::vector<Step> steps = {
        {"301", {"open idres 0"}},
        {"301A", {"pick idprot JBUS", "enter"}},
        {"302", {"type idnomres LIGNE2", "press 143", "press 144"}},
        {"301", {"pick idres LIGNE2", "open ideqt 0"}},
        {"303", {"type idnomuser POSTE5", "type adresse 5", "press 148", "press 149"}},
        {"301", {"open idtrame 0"}},
        {"304", {"type idnomuser MESURES2", "activate libadrdeb"}},
        {"305", {"type nbinfo 10", "enter"}},
        {"304", {"press 144", "press 145"}},
        {"301", {"press 134"}},
    };
    for (const Step& step : steps) {
        const std::string name = step.dialog;
        session.Await("dialog " + name + " (template ");
        for (const char* action : step.actions) {
            // The information boxes on the way (a network created...) wait
            // for Enter.
            while (session.AwaitOneOf({name + "> ", "press Enter "}) == 1)
                session.Type("");
            session.Type(action);
        }
    }
    // The validation's question, answered at the terminal.
    const std::string asked = session.Await("yes or no? ");
    EXPECT_NE(std::string::npos, asked.find("question ")) << asked;
    session.Type("maybe");
    session.Await("yes or no? ");
    session.Type("yes");
    session.Await("box okno ");
    session.Await(" yes");
    session.Await("manager VALIDCFGCOM_DYN");
    session.Await("301> ");
    session.Type("close");
    session.Await("box modal 301 0");
    session.EndInput();
    EXPECT_EQ(0, session.Wait()) << session.Output();

    EXPECT_EQ(1u, CommDatLines("NETWORK", "LIGNE2").size());
    EXPECT_EQ(1u, CommDatLines("EQT", "POSTE5").size());
    EXPECT_EQ(1u, CommDatLines("FRAME", "MESURES2").size());
    EXPECT_EQ(std::string::npos, session.Output().find("\nuser ")) << session.Output();
}

// A push button is pressed by the name the dump shows beside it as well as
// by its id; the main window's two mode buttons show names of their own.
TEST_F(InteractiveTest, APersonPressesButtonsByTheNamesTheDumpShows) {
    ASSERT_TRUE(session.Start(ProjectArgs()));
    session.Type("vekConfigureEQT");
    const std::string window = session.Await("301> ");
    EXPECT_NE(std::string::npos, window.find("  136 button ChangeModeTo1 ")) << window;
    EXPECT_NE(std::string::npos, window.find("  137 button ChangeModeTo0 ")) << window;
    session.Type("press NoSuchOperation");
    session.Await("press NoSuchOperation on dialog 301 refused: no such control");
    session.Await("301> ");
    session.Type("open idres 0");
    session.Await("301A> ");
    session.Type("pick idprot JBUS");
    session.Await("301A> ");
    session.Type("enter");
    session.Await("302> ");
    // The apply by its name: the form's refusal, then a network created.
    session.Type("press apply");
    const std::string refused = session.Await("press Enter ");
    EXPECT_NE(std::string::npos, refused.find("\"Nom de r\xC3\xA9seau absent\"")) << refused;
    session.Type("");
    session.Await("302> ");
    session.Type("type idnomres LIGNE2");
    session.Await("302> ");
    session.Type("press apply");
    const std::string created = session.Await("press Enter ");
    EXPECT_NE(std::string::npos, created.find("R\xC3\xA9seau LIGNE2 cr\xC3\xA9\xC3\xA9")) << created;
    session.Type("");
    session.Await("302> ");
    session.Type("press close");
    session.Await("box modal 302 ");
    session.Await("301> ");
    session.Type("press ChangeModeTo1");
    session.Await("301> ");
    // The cancel by its name: the changes are not kept.
    session.Type("press cancel");
    session.Await("yes or no? ");
    session.Type("yes");
    session.Await("box modal 301 0");
    session.EndInput();
    EXPECT_EQ(0, session.Wait()) << session.Output();
    EXPECT_EQ(std::string::npos, session.Output().find("refused: the name")) << session.Output();
    EXPECT_EQ(std::string::npos, session.Output().find("\nuser ")) << session.Output();
}

// After an action only the controls that changed are shown again.
TEST_F(InteractiveTest, AnActionShowsTheControlsItChanged) {
    ASSERT_TRUE(session.Start(ProjectArgs()));
    session.Type("vekConfigureEQT");
    const std::string first = session.Await("301> ");
    // The whole dialog first: its three lists, the first entry of each current.
    EXPECT_NE(std::string::npos, first.find(" list idres enabled")) << first;
    EXPECT_NE(std::string::npos, first.find(" list idtrame ")) << first;
    EXPECT_NE(std::string::npos, first.find("      * 1 \"JBUS1\"")) << first;
    session.Type("pick idres MODBUS1");
    const std::string after = session.Await("301> ");
    EXPECT_NE(std::string::npos, after.find("* 2 \"MODBUS1\"")) << after;
    EXPECT_NE(std::string::npos, after.find("\"VARIAT1\"")) << after;
    EXPECT_EQ(std::string::npos, after.find("JBUS1.AUTO1")) << after;
    // A control that did not change is not shown again.
    const size_t buttons = first.find(" button ");
    ASSERT_NE(std::string::npos, buttons) << first;
    const std::string button = first.substr(buttons, first.find('\n', buttons) - buttons);
    EXPECT_EQ(std::string::npos, after.find(button)) << after;
    session.EndInput();
    EXPECT_EQ(0, session.Wait()) << session.Output();
}

// A refused action says why and the dialog stays open; end of input closes
// each open dialog as Escape would, the innermost first.
TEST_F(InteractiveTest, ARefusalLeavesTheDialogOpenAndEndOfInputClosesIt) {
    ASSERT_TRUE(session.Start(ProjectArgs()));
    session.Type("vekConfigureEQT");
    session.Await("301> ");
    const std::vector<std::pair<const char*, const char*>> refusals = {
        {"press 999", "press 999 on dialog 301 refused: no such control"},
        {"tick idres", "tick idres on dialog 301 refused: not a check box"},
        {"push 143", "not a user action: push"},
        {"type idres", "wrong arguments for type"},
    };
    for (const auto& [typed, why] : refusals) {
        session.Type(typed);
        const std::string shown = session.Await(why);
        EXPECT_EQ(std::string::npos, shown.find("box modal")) << shown;
        session.Await("301> ");
    }
    session.Type("help");
    EXPECT_NE(std::string::npos, session.Await("301> ").find("activate CTL"));
    session.Type("open idres 0");
    session.Await("dialog 301A (template ");
    session.Await("301A> ");
    session.EndInput();
    session.Await("box modal 301A 0");
    // The window below comes back, then closes too.
    session.Await("dialog 301 (template ");
    session.Await("box modal 301 0");
    EXPECT_EQ(0, session.Wait()) << session.Output();
    EXPECT_EQ(std::string::npos, session.Output().find("\nuser ")) << session.Output();
    // Nothing was applied: the project's file is the example's.
    std::string now, example;
    ASSERT_TRUE(plat::ReadWholeFile(project + "/COMM.DAT", now));
    ASSERT_TRUE(plat::ReadWholeFile(std::string(QX_EXAMPLE_PROJECT) + "/COMM.DAT", example));
    EXPECT_EQ(example, now);
}

// A person who types the command with no script is told what to type and
// gets a prompt; what the terminal shows reads as the journal does at a
// terminal: decoded texts, the message tables' words, and each push button
// with what it does.
TEST_F(InteractiveTest, AtATerminalThePromptHelpAndEveryTextAreReadable) {
    ASSERT_TRUE(session.Start(ProjectArgs()));
    const std::string hint = session.Await("qxhost> ");
    EXPECT_NE(std::string::npos, hint.find("vekConfigureEQT opens the editor")) << hint;
    session.Type("help");
    const std::string help = session.Await("qxhost> ");
    EXPECT_NE(std::string::npos, help.find("ObjComModifPrm NAME")) << help;
    EXPECT_NE(std::string::npos, help.find("dialog SHORTNAME ... end")) << help;
    EXPECT_NE(std::string::npos, help.find("press CTL")) << help;

    session.Type("vekConfigureEQT");
    session.Await("dialog 301 (template ");
    session.Type("open idres 0");
    // The card list, decoded: the card names are the message table's.
    const std::string cards = session.Await("301A> ");
    EXPECT_NE(std::string::npos, cards.find("\"Carte s\xC3\xA9rie\"")) << cards;
    EXPECT_EQ(std::string::npos, cards.find("\\x")) << cards;
    session.Type("pick idprot JBUS");
    session.Await("301A> ");
    session.Type("enter");
    // The network form: its buttons say what they do.
    const std::string form = session.Await("302> ");
    for (const char* button : {" button previous ", " button next ", " button new ",
                               " button delete ", " button apply ", " button close "})
        EXPECT_NE(std::string::npos, form.find(button)) << button << "\n" << form;
    // A refusal shows the message table's text, decoded, not its number.
    const size_t apply = form.find(" button apply ");
    ASSERT_NE(std::string::npos, apply);
    const size_t id = form.rfind('\n', apply) + 3; // past the line's two blanks
    session.Type("press " + form.substr(id, apply - id));
    const std::string refused = session.Await("press Enter ");
    EXPECT_NE(std::string::npos, refused.find("error \"Fichiers de d\xC3\xA9" "finition\": \"Nom"))
        << refused;
    EXPECT_EQ(std::string::npos, refused.find("\"M1")) << refused;
    session.Type("");
    session.Await("302> ");
    session.EndInput();
    EXPECT_EQ(0, session.Wait()) << session.Output();
}

// With --interactive a script file's blocks and answers go first, and the
// person takes the dialogs they leave.
TEST_F(InteractiveTest, AScriptSetsUpADialogAndLeavesTheRestToThePerson) {
    const std::string script = dir.File("script.txt");
    ASSERT_TRUE(plat::ReplaceWhole(script, "dialog 301A\npick idprot JBUS\nenter\nend\n"
                                           "vekConfigureEQT\n"));
    std::vector<std::string> args = ProjectArgs();
    args.insert(args.end(), {"--interactive", script});
    ASSERT_TRUE(session.Start(args));
    session.Await("301> ");
    session.Type("open idres 0");
    const std::string between = session.Await("dialog 302 (template ");
    EXPECT_NE(std::string::npos, between.find("box modal 301A 3")) << between;
    EXPECT_EQ(std::string::npos, between.find("301A> ")) << between;
    session.Await("302> ");
    session.EndInput();
    session.Await("box modal 302 0");
    session.Await("box modal 301 0");
    EXPECT_EQ(0, session.Wait()) << session.Output();
}

} // namespace
