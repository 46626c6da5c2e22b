// MxAudit: the trace and audit viewer, headless. It serves the trace pipe and is
// driven from its terminal: one command a line on standard input.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "auditviewer/app.h"
#include "platform/pipe/pipe.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: MxAudit [--pipe-dir DIR] [--pipe-group NAME]\n"
                 "commands on standard input, one a line:\n"
                 "  ID             a menu command (32771 clear, 32772 start, 32773 stop,\n"
                 "                 32774-32806 masks, 32807 about, 32808 on top, 32809 scrolling)\n"
                 "  select NAME    select the tree node of that name\n"
                 "  show           print the tree, the audit list and the trace list\n"
                 "  quit           save the placement, write the logs and end\n"
                 "Without a terminal it runs until SIGINT or SIGTERM.\n");
}

void PrintTree(plat::mfc::CTreeCtrl& tree, plat::mfc::HTREEITEM parent, int depth) {
    for (plat::mfc::HTREEITEM item : tree.Children(parent)) {
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        std::printf("%*s%s [%d]\n", depth * 2, "", tree.GetItemText(item).c_str(), image);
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

// Returns false when the command ends the program.
bool RunCommand(mxaudit::CMxAuditApp& app, const std::string& line) {
    mxaudit::C3SplitterFrame* frame = app.Frame();
    if (line.empty())
        return true;
    if (line == "quit" || line == "exit")
        return false;
    if (line == "show" && frame) {
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        std::printf("-- tree\n");
        PrintTree(frame->TreeView()->Tree(), plat::mfc::TVI_ROOT, 0);
        std::printf("-- audit\n");
        for (const std::string& text : frame->AuditView()->list.Lines())
            std::printf("%s\n", text.c_str());
        std::printf("-- trace\n");
        for (const std::string& text : frame->TraceView()->list.Lines())
            std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        return true;
    }
    if (line.rfind("select ", 0) == 0 && frame) {
        plat::CriticalSectionLock lock(mxaudit::ViewerLock());
        plat::mfc::CTreeCtrl& tree = frame->TreeView()->Tree();
        plat::mfc::HTREEITEM item = FindItem(tree, plat::mfc::TVI_ROOT, line.substr(7));
        if (!item || !tree.SelectItem(item))
            std::fprintf(stderr, "MxAudit: no node %s\n", line.substr(7).c_str());
        return true;
    }
    char* end = nullptr;
    long id = std::strtol(line.c_str(), &end, 10);
    if (*end == '\0' && app.OnCommand(static_cast<int>(id)))
        return id != mxaudit::ID_APP_EXIT;
    std::fprintf(stderr, "MxAudit: unknown command '%s'\n", line.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!plat::pipe::ParsePipeOptions(argc, argv) || argc > 1) {
        Usage();
        return 2;
    }
    // SIGINT and SIGTERM are taken through a descriptor, in every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    mxaudit::CMxAuditApp app;
    app.InitInstance();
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
    return 0;
}
