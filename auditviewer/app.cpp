#include "auditviewer/app.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "auditviewer/mask_dialog.h"
#include "auditviewer/masks.h"
#include "auditviewer/tracemessage.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/profile.h"

namespace mxaudit {

// --- views -------------------------------------------------------------------

CAuditView::~CAuditView() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (Refs().auditView == this)
        Refs().auditView = nullptr;
}

void CAuditView::OnInitialUpdate(const plat::mfc::Rect& client) {
    plat::CriticalSectionLock lock(ViewerLock());
    list.CreateWindow(); // the form's list box, bound to the list object
    if (list.HasWindow()) {
        list.InitStorage(100, 15000);
        list.MoveWindow(client);
    }
}

void CAuditView::OnSize(const plat::mfc::Rect& client) {
    plat::CriticalSectionLock lock(ViewerLock());
    if (list.HasWindow())
        list.MoveWindow(client);
}

CTraceView::CTraceView(C3SplitterFrame& frame) : frame_(frame) {
    list.displayOffset = tracemessage::kTextStart;
}

CTraceView::~CTraceView() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (Refs().traceView == this)
        Refs().traceView = nullptr;
}

void CTraceView::OnInitialUpdate(const plat::mfc::Rect& client) {
    {
        plat::CriticalSectionLock lock(ViewerLock());
        list.CreateWindow();
        if (list.HasWindow()) {
            list.InitStorage(100, 15000);
            list.MoveWindow(client);
            list.SetFont("Courier New", 12, false);
        }
    }
    // Both flags start off and LoadWindowPos stored their opposites: running each
    // command once restores the stored options, and turns both on when none were.
    frame_.OnAlwaysOnTop();
    frame_.OnScrolling();
}

void CTraceView::OnSize(const plat::mfc::Rect& client) {
    plat::CriticalSectionLock lock(ViewerLock());
    if (list.HasWindow())
        list.MoveWindow(client);
}

// --- frame -------------------------------------------------------------------

C3SplitterFrame::C3SplitterFrame() {
    plat::CriticalSectionLock lock(ViewerLock());
    Refs().frame = this;
}

C3SplitterFrame::~C3SplitterFrame() {
    OnClose();
    plat::CriticalSectionLock lock(ViewerLock());
    if (Refs().frame == this)
        Refs().frame = nullptr;
}

bool C3SplitterFrame::LoadWindowPos(WindowPlacement& wp) {
    std::string text = plat::mfc::GetProfileString("Settings", "WindowPos", "");
    if (text.empty())
        return false;
    WindowPlacement read;
    int onTop = 0, scroll = 0, consumed = 0;
    int fields = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d%n", &read.flags,
                             &read.showCmd, &read.minX, &read.minY, &read.maxX, &read.maxY,
                             &read.normal.left, &read.normal.top, &read.normal.right,
                             &read.normal.bottom, &onTop, &scroll, &consumed);
    if (fields != 12)
        return false;
    wp = read;
    alwaysOnTop = onTop == 0;
    scrolling = scroll == 0;
    return true;
}

void C3SplitterFrame::SaveWindowPos(const WindowPlacement& wp) {
    char text[160];
    plat::FormatTo(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                   wp.minX, wp.minY, wp.maxX, wp.maxY, wp.normal.left, wp.normal.top,
                   wp.normal.right, wp.normal.bottom, alwaysOnTop ? 1 : 0, scrolling ? 1 : 0);
    SaveSetting("Settings", "WindowPos", text);
}

bool C3SplitterFrame::OnCreateClient() {
    WindowPlacement stored;
    if (LoadWindowPos(stored)) {
        placement = stored;
        maximized = stored.showCmd == SW_SHOWMAXIMIZED;
        placementApplied = true;
    }
    treeView_ = std::make_unique<CComTreeView>();
    if (!treeView_->OnCreate())
        return false;
    auditView_ = std::make_unique<CAuditView>();      // rotates the audit logs
    traceView_ = std::make_unique<CTraceView>(*this); // rotates the trace logs
    plat::CriticalSectionLock lock(ViewerLock());
    Refs().auditView = auditView_.get();
    Refs().traceView = traceView_.get();
    return true;
}

void C3SplitterFrame::InitialUpdate() {
    const plat::mfc::Rect& r = placement.normal;
    plat::mfc::Rect client{0, 0, r.right - r.left, r.bottom - r.top};
    if (auditView_)
        auditView_->OnInitialUpdate(client);
    if (traceView_)
        traceView_->OnInitialUpdate(client);
}

void C3SplitterFrame::OnAlwaysOnTop() {
    // Into the top-most band when the flag is off, out of it when on; then flip.
    topMost = !alwaysOnTop;
    alwaysOnTop = !alwaysOnTop;
}

void C3SplitterFrame::OnScrolling() {
    scrolling = !scrolling;
    plat::CriticalSectionLock lock(ViewerLock());
    if (traceView_)
        traceView_->list.autoSelect = scrolling;
}

void C3SplitterFrame::OnClose() {
    if (!treeView_ && !auditView_ && !traceView_)
        return;
    WindowPlacement wp = placement;
    wp.showCmd = maximized                        ? SW_SHOWMAXIMIZED
                 : wp.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL
                                                  : wp.showCmd;
    wp.flags = maximized ? WPF_RESTORETOMAXIMIZED : 0;
    SaveWindowPos(wp);
    // Destroying the views destroys the lists, which write their log buffers.
    traceView_.reset();
    auditView_.reset();
    treeView_.reset();
}

// --- about box and application -------------------------------------------------

CAboutDlg::CAboutDlg() : CDialog(100, "About MxAUDIT") {
    AddControl(1, plat::mfc::Control::Kind::Static, "MxAudit 1.21");
    AddControl(plat::mfc::IDOK, plat::mfc::Control::Kind::Button, "OK");
}

CMxAuditApp::CMxAuditApp() {
    plat::CriticalSectionLock lock(ViewerLock());
    Refs().app = this;
}

CMxAuditApp::~CMxAuditApp() {
    ExitInstance();
    plat::CriticalSectionLock lock(ViewerLock());
    if (Refs().app == this)
        Refs().app = nullptr;
}

bool CMxAuditApp::InitInstance() {
    plat::mfc::SetApplicationTitle(kApplicationTitle);
    plat::mfc::SetRegistryKey("Moxline32", "MxAudit");
    // One viewer per log folder, checked before any file is touched. A folder
    // where the lock cannot be taken is one the viewer does not log into: another
    // viewer may be writing there, unlocked as well.
    std::string folder = LogFolder();
    std::string holder;
    std::string pipePath = plat::pipe::ResolvePipeDir() + "/MXTRACE";
    char about[1200];
    plat::FormatTo(about, sizeof about, "pid %ld, serving %s", static_cast<long>(::getpid()),
                   pipePath.c_str());
    SetLogsOff("");
    switch (logFolder_.Take(folder, about, holder)) {
    case LogFolderLock::Result::Held:
        break;
    case LogFolderLock::Result::Busy: {
        char text[1400];
        plat::FormatTo(text, sizeof text, "the log folder %s is held by another viewer (%s)",
                       FullPath(folder).c_str(), holder.c_str());
        plat::mfc::MessageBox(text, "MxAudit", plat::mfc::MB_OK | plat::mfc::MB_ICONERROR);
        return false;
    }
    case LogFolderLock::Result::Unavailable: {
        char reason[1400];
        plat::FormatTo(reason, sizeof reason, "the log folder %s cannot be locked (%s)",
                       FullPath(folder).c_str(), std::strerror(logFolder_.Error()));
        SetLogsOff(reason);
        char text[1500];
        plat::FormatTo(text, sizeof text, "%s: %sno trace or audit line will be logged", reason,
                       plat::IsDirectory(folder) ? "another viewer may be logging there, so " : "");
        plat::mfc::MessageBox(text, "MxAudit", plat::mfc::MB_OK | plat::mfc::MB_ICONWARNING);
        break;
    }
    }
    LoadMasks();
    // The pipe is checked before the views rotate any log: a second viewer started
    // beside a live one leaves that viewer's logs alone.
    plat::pipe::SetupResult setup = server_.Pipe().Prepare();
    if (setup.step != plat::pipe::SetupStep::Ok) {
        ShowSetupFailure(setup);
        return false;
    }
    document_ = std::make_unique<CMainDoc>();
    frame_ = std::make_unique<C3SplitterFrame>();
    if (frame_->OnCreateClient())
        frame_->InitialUpdate();
    // The socket appears only now that the views exist, so that a client started
    // right after the viewer loses none of its first messages.
    setup = server_.Pipe().Open();
    if (setup.step != plat::pipe::SetupStep::Ok) {
        ShowSetupFailure(setup);
        return false;
    }
    server_.Start();
    return true; // success, whatever the frame gave
}

bool CMxAuditApp::OnCommand(int id) {
    C3SplitterFrame* frame = frame_.get();
    CTraceView* trace = frame ? frame->TraceView() : nullptr;
    switch (id) {
    case ID_TRACE_CLEAR: {
        plat::CriticalSectionLock lock(ViewerLock());
        if (trace)
            trace->list.ResetContent();
        return true;
    }
    case ID_TRACE_START:
    case ID_TRACE_STOP: {
        plat::CriticalSectionLock lock(ViewerLock());
        if (trace)
            trace->list.started = id == ID_TRACE_START;
        return true;
    }
    case ID_APP_ABOUT: {
        CAboutDlg about;
        about.DoModal();
        return true;
    }
    case ID_ALWAYS_ON_TOP:
        if (frame)
            frame->OnAlwaysOnTop();
        return true;
    case ID_SCROLLING:
        if (frame)
            frame->OnScrolling();
        return true;
    case ID_WINDOW_SPLIT: // the splitters are static: nothing to split
        return true;
    case ID_APP_EXIT:
        ExitInstance();
        return true;
    default:
        return OnMaskCommand(id);
    }
}

void CMxAuditApp::ExitInstance() {
    // The pipe threads first hand over what their clients had already sent, so
    // that the lists, destroyed with the frame, write it to the logs.
    server_.Stop();
    if (frame_)
        frame_->OnClose();
    frame_.reset();
    document_.reset();
    logFolder_.Release();
}

} // namespace mxaudit
