// MxAudit: the trace and audit viewer, headless. It serves the trace pipe, echoes
// the trace lines it shows, and is driven from its terminal: one command a line on
// standard input.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "auditviewer/app.h"
#include "auditviewer/listboxes.h"
#include "auditviewer/masks.h"
#include "auditviewer/output_queue.h"
#include "auditviewer/terminal.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/profile.h"
#include "platform/pipe/pipe.h"

namespace {

constexpr char kUsage[] =
    "usage: MxAudit [--no-echo] [--pipe-dir DIR] [--pipe-group NAME]\n"
    "The trace and audit viewer: serves the trace pipe MXTRACE in the pipe folder,\n"
    "logs to ../ETC and prints each trace line it shows on standard output.\n"
    "options:\n"
    "  --no-echo          print no trace line\n"
    "  --pipe-dir DIR     the pipe folder (else MOXLINE_PIPE_DIR, else\n"
    "                     $XDG_RUNTIME_DIR/moxline, else moxline-UID in the temporary folder)\n"
    "  --pipe-group NAME  also serve the members of this group (else MOXLINE_PIPE_GROUP)\n"
    "  --help             print this and exit\n"
    "commands on standard input, one a line:\n"
    "  clear, start, stop, top, scroll   the menu's commands (also by id:\n"
    "                 32771, 32772, 32773, 32808, 32809; 32807 about, 57653 split)\n"
    "  masks          list every mask: its command id, section and key, and value\n"
    "  ID             32774-32806: reload that mask from the settings file\n"
    "  mask ID VALUE  set the mask of command ID (32774-32806) to VALUE\n"
    "  select NAME    select the tree node of that name\n"
    "  show           print the tree, the audit list and the trace list\n"
    "  quit           save the placement, write the logs and end (also 57665)\n"
    "Without a terminal it runs until SIGINT, SIGTERM or SIGHUP.\n"
    "Exit status: 0 stopped with both logs whole; 1 a log lost lines (it could not\n"
    "be created or written), the settings file did not take a setting (it is not\n"
    "a regular file, or cannot be written), or the viewer could not start (its log\n"
    "folder held by another viewer, the pipe not set up); 2 a bad command line.\n";

// A bad command line: one line naming what is wrong, then where to look.
int BadCommandLine(const std::string& what) {
    std::fprintf(stderr, "MxAudit: %s\nTry 'MxAudit --help'.\n", what.c_str());
    return 2;
}

// Shown lines waiting for the output, at most (about 15,000 trace lines).
constexpr size_t kOutputCapacity = 1 << 20;
// Messages waiting for standard error, at most.
constexpr size_t kMessageCapacity = 64 << 10;
// How long the end of the program waits for each output's thread, at most.
constexpr std::chrono::milliseconds kOutputStopWait{200};

// A message of the viewer's own on standard error, "MxAudit: TEXT": through the
// message boxes' sink, as every message of the viewer goes.
void Say(const char* format, ...) QX_PRINTF(1, 2);
void Say(const char* format, ...) {
    char text[1200];
    va_list args;
    va_start(args, format);
    plat::FormatToV(text, sizeof text, format, args);
    va_end(args);
    plat::mfc::MessageBox(text, "MxAudit");
}

void AppendLine(const std::string& ansi, std::string& out) {
    mxaudit::AppendPrintable(ansi, out);
    out += '\n';
}

void PrintTree(plat::mfc::CTreeCtrl& tree, plat::mfc::HTREEITEM parent, int depth,
               std::string& out) {
    for (plat::mfc::HTREEITEM item : tree.Children(parent)) {
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        out.append(static_cast<size_t>(depth) * 2, ' ');
        mxaudit::AppendPrintable(tree.GetItemText(item), out);
        out += " [" + std::to_string(image) + "]\n";
        PrintTree(tree, item, depth + 1, out);
    }
}

plat::mfc::HTREEITEM FindItem(plat::mfc::CTreeCtrl& tree, plat::mfc::HTREEITEM parent,
                              const std::string& name) {
    for (plat::mfc::HTREEITEM item : tree.Children(parent)) {
        if (tree.GetItemText(item) == name)
            return item;
        if (plat::mfc::HTREEITEM found = FindItem(tree, item, name))
            return found;
    }
    return 0;
}

bool ParseNumber(const std::string& text, unsigned long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text.c_str(), &end, 0);
    return *end == '\0' && errno == 0 && text[0] != '-';
}

// `mask ID VALUE`: the mask and its profile entry take VALUE, as the dialog leaves
// them when it closes.
void SetMask(const std::string& arguments) {
    size_t blank = arguments.find(' ');
    unsigned long id = 0, value = 0;
    mxaudit::MaskCommand command;
    if (blank == std::string::npos || !ParseNumber(arguments.substr(0, blank), id) ||
        !ParseNumber(arguments.substr(blank + 1), value) || value > 0xFFFFFFFFul ||
        !mxaudit::FindMaskCommand(static_cast<int>(id), command)) {
        Say("mask needs a command id (%d-%d) and a 32-bit value", mxaudit::kFirstMaskCommand,
            mxaudit::kLastMaskCommand);
        return;
    }
    std::string why;
    if (!mxaudit::SetAndSaveMask(command, static_cast<uint32_t>(value), why))
        Say("mask %lu is set for this run only: %s", id, why.c_str());
}

struct CommandWord {
    const char* word;
    int id;
};
constexpr CommandWord kCommandWords[] = {
    {"clear", mxaudit::ID_TRACE_CLEAR}, {"start", mxaudit::ID_TRACE_START},
    {"stop", mxaudit::ID_TRACE_STOP},   {"top", mxaudit::ID_ALWAYS_ON_TOP},
    {"scroll", mxaudit::ID_SCROLLING},  {"quit", mxaudit::ID_APP_EXIT},
    {"exit", mxaudit::ID_APP_EXIT},
};

// `masks`: every mask by its command id, its profile section and key, and its
// value in memory.
std::string MaskListing() {
    std::string out;
    mxaudit::MaskCommand command;
    for (int id = mxaudit::kFirstMaskCommand; id <= mxaudit::kLastMaskCommand; ++id) {
        if (!mxaudit::FindMaskCommand(id, command))
            continue;
        char line[96];
        plat::FormatTo(line, sizeof line, "%d %s %s 0x%08X\n", id, command.section, command.key,
                       static_cast<unsigned>(command.mask->load(std::memory_order_relaxed)));
        out += line;
    }
    return out;
}

// Returns false when the command ends the program.
bool RunCommand(mxaudit::CMxAuditApp& app, mxaudit::OutputQueue& output, const std::string& line) {
    mxaudit::C3SplitterFrame* frame = app.Frame();
    if (line.empty())
        return true;
    if (line == "show") {
        if (!frame)
            return true;
        // Queued under the lock, so that it comes after every line shown before it.
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        std::string out = "-- tree\n";
        PrintTree(frame->TreeView()->Tree(), plat::mfc::TVI_ROOT, 0, out);
        out += "-- audit\n";
        for (const std::string& text : frame->AuditView()->list.Lines())
            AppendLine(text, out);
        out += "-- trace\n";
        for (const std::string& text : frame->TraceView()->list.Lines())
            AppendLine(text, out);
        output.Print(std::move(out));
        return true;
    }
    if (line == "masks") {
        output.Print(MaskListing());
        return true;
    }
    if (line.rfind("select ", 0) == 0) {
        if (!frame)
            return true;
        bool selected = false;
        {
            plat::CriticalSectionLock lock(mxaudit::ViewerLock());
            plat::mfc::CTreeCtrl& tree = frame->TreeView()->Tree();
            plat::mfc::HTREEITEM item = FindItem(tree, plat::mfc::TVI_ROOT, line.substr(7));
            selected = item && tree.SelectItem(item);
        }
        if (!selected)
            Say("no node %s", line.c_str() + 7);
        return true;
    }
    if (line.rfind("mask ", 0) == 0) {
        SetMask(line.substr(5));
        return true;
    }
    long id = -1;
    for (const CommandWord& command : kCommandWords)
        if (line == command.word)
            id = command.id;
    if (id < 0) {
        char* end = nullptr;
        id = std::strtol(line.c_str(), &end, 10);
        if (*end != '\0' || end == line.c_str())
            id = -1;
    }
    if (id >= mxaudit::kFirstMaskCommand && id <= mxaudit::kLastMaskCommand)
        // The dialog has no user here: it closes at once, and the mask takes the
        // value of its profile entry.
        Say("mask %ld reloaded from the settings file %s", id, plat::mfc::ProfilePath().c_str());
    if (id >= 0 && app.OnCommand(static_cast<int>(id)))
        return id != mxaudit::ID_APP_EXIT;
    Say("unknown command '%s'", line.c_str());
    return true;
}

// Runs the terminal's commands until `quit`, the end of a signal, or a stop signal.
void RunLoop(mxaudit::CMxAuditApp& app, mxaudit::OutputQueue& output, int signals) {
    std::string pending;
    bool input = true;
    bool running = true;
    while (running) {
        pollfd fds[2] = {{signals, POLLIN, 0}, {input ? 0 : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[512];
            ssize_t got = read(0, buffer, sizeof buffer);
            if (got <= 0) {
                input = false; // no more commands: wait for a signal
                continue;
            }
            pending.append(buffer, static_cast<size_t>(got));
            size_t newline;
            while (running && (newline = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                running = RunCommand(app, output, line);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    bool echo = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return plat::CloseStandardOutput("MxAudit") ? 0 : 1;
        }
    std::string problem;
    if (!plat::pipe::ParsePipeOptions(argc, argv, &problem))
        return BadCommandLine(problem);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-echo") == 0)
            echo = false;
        else if (argv[i][0] == '-')
            return BadCommandLine(std::string("unknown option '") + argv[i] + "'");
        else
            return BadCommandLine(std::string("bad argument '") + argv[i] + "'");
    }
    std::setlocale(LC_CTYPE, "");
    // A closed terminal or a closed standard output must not kill the viewer
    // before it has written its logs: SIGHUP stops it as SIGTERM does, and writes
    // to a closed output just fail.
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr); // inherited by every thread
    int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    // Standard output and standard error are each written by a thread of their
    // own, never by a pipe thread nor under the viewer lock: an output that nobody
    // reads holds back no client and no stop. Every message goes to standard error
    // that way.
    mxaudit::OutputQueue output(STDOUT_FILENO, kOutputCapacity,
                                [](const char* text, size_t length, std::string& out) {
                                    mxaudit::AppendPrintable(text, length, out);
                                });
    mxaudit::OutputQueue errors(STDERR_FILENO, kMessageCapacity,
                                mxaudit::AppendControlsEscaped);
    plat::mfc::SetMessageSink([&errors](const plat::mfc::MessageBoxCall& call) {
        errors.Show((call.caption + ": " + call.text).c_str());
    });
    if (echo)
        mxaudit::SetTraceEcho([&output](const char* text) { output.Show(text); });
    int status = 0;
    {
        mxaudit::CMxAuditApp app;
        if (!app.InitInstance()) {
            status = 1; // the message is shown; no log was touched
        } else {
            Say("serving %s/MXTRACE", plat::pipe::ResolvePipeDir().c_str());
            RunLoop(app, output, signals);
        }
        app.ExitInstance();
        mxaudit::SetTraceEcho({});
    }
    // The logs are written: a log that lost lines is named again, and the run
    // did not do all it was asked.
    for (const mxaudit::LostLog& log : mxaudit::TakeLostLogs()) {
        Say("the %s log %s could not be written (%s): %s lines were not logged", log.kind.c_str(),
            log.path.c_str(), log.cause.c_str(), log.kind.c_str());
        status = 1;
    }
    // A setting that the settings file did not take is gone with this run.
    if (mxaudit::UnsavedSettings unsaved = mxaudit::TakeUnsavedSettings(); !unsaved.path.empty()) {
        Say("the settings file %s could not be written (%s): the settings of this run were not "
            "saved",
            unsaved.path.c_str(), unsaved.why.c_str());
        status = 1;
    }
    // A log folder the viewer could not lock got no line at all.
    if (std::string off = mxaudit::LogsOff(); !off.empty()) {
        Say("%s: no trace or audit line was logged", off.c_str());
        status = 1;
    }
    // Then each output gets what it takes at once, no more.
    bool outputEnded = output.Stop(kOutputStopWait);
    bool errorsEnded = errors.Stop(kOutputStopWait);
    plat::mfc::SetMessageSink({});
    if (!outputEnded || !errorsEnded)
        ::_exit(status); // a writer is still blocked in a write
    return status;
}
