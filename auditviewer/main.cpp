// MxAudit: the trace and audit viewer, headless. It serves the trace pipe, echoes
// the trace lines it shows, and is driven from its terminal: one command a line on
// standard input.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "auditviewer/app.h"
#include "auditviewer/masks.h"
#include "platform/base/codepage.h"
#include "platform/mfc/profile.h"
#include "platform/pipe/pipe.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: MxAudit [--no-echo] [--pipe-dir DIR] [--pipe-group NAME]\n"
                 "commands on standard input, one a line:\n"
                 "  clear, start, stop, top, scroll   the menu's commands (also by id:\n"
                 "                 32771, 32772, 32773, 32808, 32809; 32807 about, 57653 split)\n"
                 "  ID             32774-32806: reload that mask from the settings file\n"
                 "  mask ID VALUE  set the mask of command ID (32774-32806) to VALUE\n"
                 "  select NAME    select the tree node of that name\n"
                 "  show           print the tree, the audit list and the trace list\n"
                 "  quit           save the placement, write the logs and end (also 57665)\n"
                 "Without a terminal it runs until SIGINT, SIGTERM or SIGHUP.\n");
}

// A text of the ANSI code page in the terminal's character set ('?' for what the
// terminal cannot show).
std::string ToTerminal(const char* text) {
    std::string out;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (; *text; ++text) {
        char32_t code = plat::AnsiToUnicode(static_cast<unsigned char>(*text));
        size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
        if (n == static_cast<size_t>(-1)) {
            out += '?';
            state = {};
        } else {
            out.append(bytes, n);
        }
    }
    return out;
}

void PrintLine(const std::string& ansi) {
    std::printf("%s\n", ToTerminal(ansi.c_str()).c_str());
}

void PrintTree(plat::mfc::CTreeCtrl& tree, plat::mfc::HTREEITEM parent, int depth) {
    for (plat::mfc::HTREEITEM item : tree.Children(parent)) {
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        std::printf("%*s%s [%d]\n", depth * 2, "",
                    ToTerminal(tree.GetItemText(item).c_str()).c_str(), image);
        PrintTree(tree, item, depth + 1);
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
        std::fprintf(stderr, "MxAudit: mask needs a command id (%d-%d) and a 32-bit value\n",
                     mxaudit::kFirstMaskCommand, mxaudit::kLastMaskCommand);
        return;
    }
    command.mask->store(static_cast<uint32_t>(value), std::memory_order_relaxed);
    plat::mfc::WriteProfileInt(command.section, command.key, static_cast<int>(value));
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

// Returns false when the command ends the program.
bool RunCommand(mxaudit::CMxAuditApp& app, const std::string& line) {
    mxaudit::C3SplitterFrame* frame = app.Frame();
    if (line.empty())
        return true;
    if (line == "show") {
        if (!frame)
            return true;
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        std::printf("-- tree\n");
        PrintTree(frame->TreeView()->Tree(), plat::mfc::TVI_ROOT, 0);
        std::printf("-- audit\n");
        for (const std::string& text : frame->AuditView()->list.Lines())
            PrintLine(text);
        std::printf("-- trace\n");
        for (const std::string& text : frame->TraceView()->list.Lines())
            PrintLine(text);
        std::fflush(stdout);
        return true;
    }
    if (line.rfind("select ", 0) == 0) {
        if (!frame)
            return true;
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        plat::mfc::CTreeCtrl& tree = frame->TreeView()->Tree();
        plat::mfc::HTREEITEM item = FindItem(tree, plat::mfc::TVI_ROOT, line.substr(7));
        if (!item || !tree.SelectItem(item))
            std::fprintf(stderr, "MxAudit: no node %s\n", line.substr(7).c_str());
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
        std::fprintf(stderr, "MxAudit: mask %ld reloaded from the settings file %s\n", id,
                     plat::mfc::ProfilePath().c_str());
    if (id >= 0 && app.OnCommand(static_cast<int>(id)))
        return id != mxaudit::ID_APP_EXIT;
    std::fprintf(stderr, "MxAudit: unknown command '%s'\n", line.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool echo = true;
    if (!plat::pipe::ParsePipeOptions(argc, argv)) {
        Usage();
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-echo") == 0) {
            echo = false;
        } else {
            Usage();
            return 2;
        }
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

    if (echo)
        mxaudit::SetTraceEcho([](const char* text) {
            std::printf("%s\n", ToTerminal(text).c_str());
            std::fflush(stdout);
        });
    mxaudit::CMxAuditApp app;
    if (!app.InitInstance())
        return 1; // the message is shown; no log was touched
    std::fprintf(stderr, "MxAudit: serving %s/MXTRACE\n", plat::pipe::ResolvePipeDir().c_str());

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
                running = RunCommand(app, line);
            }
        }
    }
    app.ExitInstance();
    mxaudit::SetTraceEcho({});
    return 0;
}
