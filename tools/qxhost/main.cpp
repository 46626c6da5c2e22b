// qxhost: the stand-in configuration host. Loads the configuration library
// with dlopen, gives it the product's directories, message table and settings,
// starts it and its project, runs a script of export calls and host actions,
// and stops it; standard output is the journal in its text form with a result
// line after each call that has one.
//
//     qxhost [--project DIR] [--definitions DIR] [--second-copy DIR]
//            [--messages FILE] [--setting N=V]...
//            [--only CHANNEL[,CHANNEL...]] [--text escaped|decoded]
//            [--interactive] [SCRIPT]
//     qxhost --help
//
// Without options it runs on a temporary copy of the example project that the
// build lays out beside the programs, so that a run never changes the
// example. Without SCRIPT it reads the script from standard input, running
// each line as it comes. When that input is a terminal (or with --interactive)
// the editor's dialogs and questions that no block or answer takes are put to
// the person there (interactive.h). Exit 0; 1 when something asked was not
// done: a script line skipped, a dialog block without its end, the library,
// one of its exports, the message table or the script that cannot be loaded,
// the definitions folder that cannot be read, the project folder that the
// library cannot open (or that another host has open), a project COMM.DAT
// that the library refuses, a file a script line names that cannot be read,
// or standard output that cannot be written; 2 for
// a bad command line; 3 when the editor's scripted user met a fault (a refused
// action, a modal run with no block, a question with no answer, a block or an
// answer left unused). --only and --text change only what is printed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdlib>

#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/qxkrnl/testing.h"
#include "host/qxuiu/testing.h"
#include "platform/base/file.h"
#include "tools/common/program.h"
#include "tools/qxhost/exports.h"
#include "tools/qxhost/host.h"
#include "tools/qxhost/interactive.h"
#include "tools/qxhost/output.h"
#include "tools/qxhost/script.h"

namespace {

struct Options {
    std::string project, definitions, secondCopy, messages, script;
    std::vector<std::pair<int, std::string>> settings;
    bool help = false;
    // The channels printed (all when empty), and how the code page's
    // characters are printed: decoded at a terminal unless said otherwise.
    std::vector<std::string> channels;
    enum class Text { Terminal, Escaped, Decoded } text = Text::Terminal;
    bool interactive = false;
};

std::string Directory(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

constexpr const char* kUsageLine =
    "usage: qxhost [--project DIR] [--definitions DIR] [--second-copy DIR]\n"
    "              [--messages FILE] [--setting N=V]...\n"
    "              [--only CHANNEL[,CHANNEL...]] [--text escaped|decoded]\n"
    "              [--interactive] [SCRIPT]\n"
    "       qxhost --help\n";

constexpr const char* kHelp = R"(
Loads the configuration library, starts it and its project, runs SCRIPT (or
standard input, line by line) and stops it. Standard output is the journal,
one event a line, with a result line after each call that has one.

Options:
  --project DIR       project directory (514): COMM.DAT is read and written
                      there. Without it the run works on a temporary copy of
                      the example project, whose path goes to standard error;
                      once a save or an import changed it the copy stays,
                      whatever the exit status, and its path is told again
                      at the end; otherwise the run removes it.
  --definitions DIR   directory of CONFLYN.DAT and CONFLYN.PRM (260)
  --second-copy DIR   directory of the second copy of COMM.DAT (528); without
                      it, a folder of the temporary copy
  --messages FILE     message table: NUMBER TEXT a line
  --setting N=V       global string N is V, and global integer N too when V is
                      a number (both within the range of an int)
  --only CHANNEL[,CHANNEL...]
                      print only the lines of these channels (below); the run,
                      its files and its exit status are the same
  --text escaped|decoded
                      how texts in the product's code page (Windows-1252;
                      the error log's in the OEM code page 850) are printed:
                      escaped as \xHH, or decoded into UTF-8 (only what
                      cannot be shown stays escaped). Decoded when
                      standard output is a terminal, escaped otherwise, so
                      that a file or a pipe gets the journal byte for byte.
  --interactive       dialogs and questions that the script leaves unanswered
                      are put to the person at the terminal (the default
                      when the script comes from a terminal); see
                      docs/editing-at-a-terminal.md
  --help              this text

Journal channels (the first word of each line):
  sysvar   system variables of each element: created (digital, analog, with
           description and limits), set, deleted, requested
  trace    the library's traces: mask and text
  manager  command lines sent to the communication manager (RES, EQT, FRAME,
           MODIFY, MX, VALIDCFGCOM...), its state query and answer
  shrdcfg  calls on the shared configuration: load, lock, each COMM.DAT line
           set, save (passwords shown as ********)
  eqtintf  elements announced to and removed from the kernel: level, flag,
           full name
  result   what an export returned, with its out-values (from qxhost)
  varmgr   configuration lines given to the variable manager
  box      message boxes (ok, pb, okno with the answer given) and modal
           dialog runs (modal SHORTNAME RESULT)
  host     other host calls: global longs set, answers to online messages,
           timers, the tool's mode handler (ModeNotify)
  errlog   entries of the host's error log: code, sub-code, text, name
  user     faults of the scripted user (from qxhost)
  dump     a dialog's controls, printed by the dump action (from qxhost)
)";

// The calls and the dialog commands, which `help` prints at the terminal too.
constexpr const char* kScriptHelp = R"(
Script lines (words separated by blanks, "..." for a word with blanks;
names without the environment, FULLNAME with it, e.g. 1.NET.EQT):
  ObjComModifPrm NAME PARAM VALUE EXTRA CHANNEL
  ObjComSendMessage NAME TEXT CHANNEL
  ObjComGetConfiguration NAME KIND INDEX SIZE
  ObjComStart NAME | ObjComStop NAME | ObjComGetState NAME
  ObjComGetCpterrech NAME | ObjComGetStateMoxline
  ObjFrameReadAfterWrite NAME VALUE | ObjFrameScanMdf NAME SECONDS
  ObjFrameTranslateName NAME | ObjComTranslateName NAME
  vekGetObjComType FULLNAME
  NotifyToChangeMoxlineMode MODE | vekSetMoxlineMode MODE
  vekSetMoxlineModeNotifyCallback host|none
  vekImportNewConfiguration PATH | vekApplyNewConfiguration
  vekGetFrameDataType FULLNAME | vekGetFrameDataSize FULLNAME
  vekGetNbFrameFormat | vekUpdateFlowTuning | vekStartProject | vekStopProject
  vekConfigureEQT [hwnd]       the editor over the host's window (or its handle)
  dialog SHORTNAME ... end     the user's actions for the next modal run of that
                               dialog, one a line, queued for vekConfigureEQT:
    type CTL TEXT | pick CTL INDEX|ENTRY | open CTL INDEX|ENTRY
    tick CTL | untick CTL | choose ID | press CTL | activate CTL
    enter | close | dump       (CTL: a control's id or its unique name;
                               dump prints the dialog, secrets masked)
  answer yes|no ...            answers for the next message-box questions
  state TEXT                   the manager's answer to the state query
  ack NAME KIND W0 W1 W2 W3 W4 a state acknowledgement for 1.NAME
  online FILE                  the file's text as an online-import message
  attributes NAME ALL [ONE]... the user attributes the manager holds
  # ...                        a comment
Numbers are whole words, range-checked: an int unless said otherwise
(CHANNEL a long; SECONDS a real).
A refused action, a modal run with no block, a question with no answer, and
a block or answer left unused when the editor returns are printed as "user"
lines; the run goes on, and exits with 3.
)";

constexpr const char* kExitHelp = R"(
Exit status: 0 done; 1 something asked was not done: a script line skipped
(no call or action, or wrong arguments), a dialog block without its end, the
library, the message table, the script, a file a line names, the definitions
folder or the project folder that cannot be used (also when another host
has the project open), a project COMM.DAT that the library refuses (the
script still runs), or output that cannot be written; 2 a bad command line;
3 a fault of the scripted user.
)";

// A line that is the one word `word`, blanks around it allowed.
bool IsWord(const std::string& line, const char* word) {
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    return first != std::string::npos && line.compare(first, last - first + 1, word) == 0;
}

// A bad command line: what is wrong, on one line, and where to look.
int Usage(const std::string& why) {
    std::fprintf(stderr, "qxhost: %s\nTry 'qxhost --help'.\n", why.c_str());
    return 2;
}

// Whether the folder can be listed; errno tells why not.
bool ReadableFolder(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return false;
    closedir(folder);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& slot) {
            if (i + 1 >= argc) {
                error = "bad argument: " + arg + " needs a value";
                return false;
            }
            slot = argv[++i];
            return true;
        };
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--interactive") {
            o.interactive = true;
        } else if (arg == "--project" || arg == "--definitions" || arg == "--second-copy" ||
            arg == "--messages") {
            std::string& slot = arg == "--project"       ? o.project
                                : arg == "--definitions" ? o.definitions
                                : arg == "--second-copy" ? o.secondCopy
                                                         : o.messages;
            if (!value(slot))
                return false;
        } else if (arg == "--setting") {
            std::string setting;
            if (!value(setting))
                return false;
            size_t equals = setting.find('=');
            auto id = equals == std::string::npos ? std::nullopt
                                                  : qxhost::ParseInt(setting.substr(0, equals));
            if (!id) {
                error = "bad argument '--setting " + setting + "': a setting is N=V, N an int";
                return false;
            }
            std::string value = setting.substr(equals + 1);
            if (qxhost::ParseInteger(value) && !qxhost::ParseInt(value)) {
                error = "bad argument '--setting " + setting +
                        "': the value is out of the range of an int";
                return false;
            }
            o.settings.emplace_back(*id, value);
        } else if (arg == "--only") {
            std::string list, bad;
            if (!value(list))
                return false;
            if (!qxhost::ParseChannels(list, o.channels, bad)) {
                error = "bad argument '--only " + list + "': no channel '" + bad + "' (channels:";
                for (std::string_view channel : qxhost::Channels())
                    error.append(" ").append(channel);
                error += ")";
                return false;
            }
        } else if (arg == "--text") {
            std::string how;
            if (!value(how))
                return false;
            if (how != "escaped" && how != "decoded") {
                error = "bad argument '--text " + how + "': escaped or decoded";
                return false;
            }
            o.text = how == "escaped" ? Options::Text::Escaped : Options::Text::Decoded;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = "unknown option '" + arg + "'";
            return false;
        } else if (o.script.empty()) {
            o.script = arg;
        } else {
            error = "bad argument '" + arg + "': one script only (" + o.script + " comes first)";
            return false;
        }
    }
    return true;
}

// The product's settings and the message table, as the run is given them.
// False, said on standard error, when one of them cannot be given.
bool GiveSettingsAndMessages(const Options& o) {
    // Suffixes of the two analog system variables of each element.
    kernel::testing::SetGblStr(43, "Etat");
    kernel::testing::SetGblStr(44, "EtatComp");
    for (const auto& [id, value] : o.settings) {
        if (!kernel::testing::SetGblStr(id, value)) {
            std::fprintf(stderr, "qxhost: setting %d too long\n", id);
            return false;
        }
        if (auto number = qxhost::ParseInt(value))
            kernel::testing::SetGblInt(id, *number);
    }
    int badLine = 0;
    if (!qxuiu::testing::LoadMessages(o.messages, &badLine)) {
        if (badLine > 0)
            std::fprintf(stderr, "qxhost: %s:%d: not a message line (NUMBER TEXT)\n",
                         o.messages.c_str(), badLine);
        else
            std::fprintf(stderr, "qxhost: cannot read the message table %s: %s\n",
                         o.messages.c_str(), plat::FailureReason(o.messages).c_str());
        return false;
    }
    return true;
}

// A script file's text, and the folder its relative paths start from (the
// script's own). False, said, when the file cannot be read.
bool ReadScript(const std::string& path, std::string& script, std::string& base) {
    if (!plat::ReadWholeFile(path, script)) {
        std::fprintf(stderr, "qxhost: cannot read the script %s: %s\n", path.c_str(),
                     plat::FailureReason(path).c_str());
        return false;
    }
    base = Directory(path);
    return true;
}

// Without --project the run works on a copy of the example's COMM.DAT (and
// without --second-copy, on a second-copy folder of its own), so that
// every run starts from the same files. The copy's path goes to standard
// error, and the journal names the files in it from "<copy>". Once a save
// or an import changed the copy it stays for the user (WorkingCopy); until
// then every way out, a signal included, removes it. With --project alone only the second
// copy is temporary, and the message says just that. `copy` is the
// temporary folder, empty when there is none. False, said, when the
// folder or the copy cannot be made.
bool MakeTemporaryFolders(Options& o, const std::string& example,
                          std::optional<tools::TempFolder>& temporary, std::string& copy) {
    if (!o.project.empty() && !o.secondCopy.empty())
        return true;
    copy = temporary.emplace("qxhost").Path();
    if (copy.empty()) {
        std::fprintf(stderr, "qxhost: cannot make a temporary folder: %s\n", std::strerror(errno));
        return false;
    }
    const bool projectCopy = o.project.empty();
    if (projectCopy) {
        o.project = copy + "/project";
        mkdir(o.project.c_str(), 0700);
        const std::string commDat = example + "/COMM.DAT";
        if (plat::FileExists(commDat) && !plat::CopyFile(commDat, o.project + "/COMM.DAT", true)) {
            std::fprintf(stderr, "qxhost: cannot copy %s: %s\n", commDat.c_str(),
                         plat::FailureReason(commDat).c_str());
            return false;
        }
    }
    if (o.secondCopy.empty()) {
        o.secondCopy = copy + "/second";
        mkdir(o.secondCopy.c_str(), 0700);
    }
    if (projectCopy)
        std::fprintf(stderr, "qxhost: working on a copy in %s\n", copy.c_str());
    else
        std::fprintf(stderr, "qxhost: the second copy goes to a temporary folder %s\n",
                     o.secondCopy.c_str());
    return true;
}

// The product's directories. False, said, when one is too long.
bool GiveDirectories(const Options& o) {
    for (auto [id, path] :
         {std::pair{kDirProject, o.project}, std::pair{kDirDefinitions, o.definitions},
          std::pair{kDirSecondCopy, o.secondCopy}}) {
        if (!kernel::testing::SetDir(id, path)) {
            std::fprintf(stderr, "qxhost: directory too long: %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// Starts the library and its project. False, said and with the host stopped
// again, when the library cannot use the project folder.
bool StartHost(qxhost::Host& host, const Options& o) {
    if (host.Start())
        return true;
    if (host.ProjectInUse())
        std::fprintf(stderr, "qxhost: the project folder %s is in use by another host\n",
                     o.project.c_str());
    else
        std::fprintf(stderr, "qxhost: the library cannot use the project folder %s\n",
                     o.project.c_str());
    host.Stop();
    return false;
}

// What the files of a folder are: each regular file's name, inode, size and
// time of change, sorted by name. A file replaced whole gets a new inode.
std::string FolderState(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(d)) {
            struct stat st {};
            if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            files.push_back(std::string(entry->d_name) + " " + std::to_string(st.st_ino) + " " +
                            std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                            "." + std::to_string(st.st_mtim.tv_nsec));
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    std::string state;
    for (const std::string& f : files)
        state += f + "\n";
    return state;
}

// The run's temporary folder as the work a person saved in it: once a save
// or an import changes its files (the project copy, the second copy), it is
// the person's and stays, on every way out, a signal's included; until then it
// goes with the run.
class WorkingCopy {
public:
    WorkingCopy(std::optional<tools::TempFolder>& temporary, const Options& o)
        : temporary_(temporary) {
        if (temporary_)
            for (const std::string& folder : {o.project, o.secondCopy})
                if (folder.rfind(temporary_->Path() + "/", 0) == 0)
                    folders_.push_back(folder);
    }
    // Takes the folders' state as the run's work starts from it.
    void Start() {
        start_.clear();
        for (const std::string& folder : folders_)
            start_ += FolderState(folder);
    }
    // Looks at whether the work changed the folders since Start.
    void Look() {
        if (changed_ || folders_.empty())
            return;
        std::string now;
        for (const std::string& folder : folders_)
            now += FolderState(folder);
        if (now != start_) {
            changed_ = true;
            temporary_->Keep();
        }
    }
    // Tells where the work is, when it was kept.
    void Tell() const {
        if (changed_)
            std::fprintf(stderr, "qxhost: the working copy holds what the run saved: %s\n",
                         temporary_->Path().c_str());
    }

private:
    std::optional<tools::TempFolder>& temporary_;
    std::vector<std::string> folders_;
    std::string start_;
    bool changed_ = false;
};

// Runs standard input's lines, each as it comes, so that a user can type at
// a terminal. A person there is told what to type first and gets a prompt
// for each line; `help` lists the calls and the dialog commands.
// `quit` and `exit` end the run there as Ctrl-D does.
void RunInput(qxhost::Host& host, qxhost::Terminal* terminal, const std::string& base,
              WorkingCopy& copy) {
    if (terminal)
        terminal->Print("Type a call a line: vekConfigureEQT opens the editor, help lists "
                        "the calls, quit or Ctrl-D ends.\n");
    std::string line;
    for (int number = 1;; ++number) {
        if (terminal)
            terminal->Print("qxhost> ");
        if (!std::getline(std::cin, line))
            break;
        if (terminal && IsWord(line, "help")) {
            terminal->Print(kScriptHelp + 1);
            continue;
        }
        if (terminal && (IsWord(line, "quit") || IsWord(line, "exit")))
            break;
        host.RunLine(line, number, base);
        copy.Look();
    }
    if (terminal)
        terminal->Print("\n");
}

void RunScript(qxhost::Host& host, const std::string& script, const std::string& base,
               WorkingCopy& copy) {
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        host.RunLine(line, number, base);
        copy.Look();
    }
}

} // namespace

int main(int argc, char** argv) {
    // A large project's journal runs to tens of megabytes: it is written in
    // blocks of 256 KiB, four of the journal's batches (and flushed after each
    // script line); a larger buffer only adds to the process's peak. The C
    // library takes a size for the buffer only with the buffer itself.
    static char outBuffer[1 << 18];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof(outBuffer));
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error))
        return Usage(error);
    if (o.help) {
        std::printf("%s%s%s%s", kUsageLine, kHelp, kScriptHelp, kExitHelp);
        return tools::CloseOutput("qxhost") ? 0 : 1;
    }

    const std::string bin = plat::ExecutableFolder();
    const std::string example = bin + "/example";
    if (o.definitions.empty())
        o.definitions = example;
    if (o.messages.empty())
        o.messages = example + "/messages.txt";

    // All that the run is given is checked before anything is made for it, so
    // that a run that cannot start leaves nothing behind.
    if (!GiveSettingsAndMessages(o))
        return 1;
    std::string script;
    std::string base = ".";
    const bool fromInput = o.script.empty() || o.script == "-";
    if (!fromInput && !ReadScript(o.script, script, base))
        return 1;

    void* library = nullptr;
    qxhost::Exports exports{};
    if (!qxhost::LoadExports(bin + "/../lib/libqxvek.so", library, exports, error)) {
        std::fprintf(stderr, "qxhost: %s\n", error.c_str());
        return 1;
    }

    // Without its definitions the library loads nothing of the project: the
    // run stops here rather than print its error boxes and exit 0.
    if (!ReadableFolder(o.definitions)) {
        std::fprintf(stderr, "qxhost: cannot read the definitions folder %s: %s\n",
                     o.definitions.c_str(), std::strerror(errno));
        return 1;
    }

    std::optional<tools::TempFolder> temporary;
    std::string copy;
    if (!MakeTemporaryFolders(o, example, temporary, copy) || !GiveDirectories(o))
        return 1;

    qxhost::Host host(exports, stdout, stderr);
    if (!copy.empty())
        host.SetCopyFolder(copy);
    host.SetChannels(o.channels);
    const bool decoded = o.text == Options::Text::Decoded ||
                         (o.text == Options::Text::Terminal && isatty(STDOUT_FILENO) == 1);
    host.SetDecoded(decoded);
    WorkingCopy working(temporary, o);
    if (!StartHost(host, o))
        return 1;
    working.Start();
    // A refused project is said at once; the script still runs (it may make
    // a new project over it), and the run exits 1.
    if (host.ProjectRefused())
        std::fprintf(stderr, "qxhost: the project's COMM.DAT was refused (see the error log): %s\n",
                     (o.project + "/COMM.DAT").c_str());
    // So are lines the load set aside; the file as loaded keeps them.
    else if (host.LinesSetAside() > 0)
        std::fprintf(stderr,
                     "qxhost: the project's COMM.DAT loaded with %d line(s) set aside (see the "
                     "error log); they are kept in %s\n",
                     host.LinesSetAside(), (o.project + "/COMM.DAT").c_str());
    // A script typed at a terminal leaves the editor's dialogs to the person
    // there; a script file leaves them to its blocks unless asked otherwise.
    // The terminal answers until the host has stopped.
    std::optional<qxhost::Terminal> terminal;
    if (o.interactive || (fromInput && isatty(STDIN_FILENO)))
        terminal.emplace(std::cin, stdout, decoded,
                         [&host](qxuiu::testing::User& user, const qxhost::UserAction& action) {
                             return host.Act(user, action);
                         });
    host.SetTyped(terminal.has_value());
    if (fromInput)
        RunInput(host, terminal ? &*terminal : nullptr, base, working);
    else
        RunScript(host, script, base, working);
    host.Stop();
    const bool notDone = host.Skipped() || host.ProjectRefused() || host.LinesSetAside() > 0 ||
                         host.ProjectFileFailed();
    int status = notDone ? 1 : host.UserFault() ? 3 : 0;
    if (!tools::CloseOutput("qxhost"))
        status = 1;
    working.Tell();
    return status;
}
