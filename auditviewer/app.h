#pragma once
// The application object, the main frame with its panes, and the views.
#include <cstdint>
#include <memory>
#include <string>

#include "auditviewer/listboxes.h"
#include "auditviewer/log_folder_lock.h"
#include "auditviewer/pipe_server.h"
#include "auditviewer/tree_view.h"
#include "auditviewer/viewer.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/listbox.h"

namespace mxaudit {

// Command ids of the menu.
constexpr int ID_TRACE_CLEAR = 32771;
constexpr int ID_TRACE_START = 32772;
constexpr int ID_TRACE_STOP = 32773;
constexpr int ID_APP_ABOUT = 32807;
constexpr int ID_ALWAYS_ON_TOP = 32808;
constexpr int ID_SCROLLING = 32809;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_WINDOW_SPLIT = 57653;

constexpr char kApplicationTitle[] = "MxAudit  Application";

// The window placement as the profile keeps it.
struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = 1; // 1 normal, 2 minimised, 3 maximised
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    plat::mfc::Rect normal{0, 0, 640, 480};
};
constexpr unsigned SW_SHOWNORMAL = 1;
constexpr unsigned SW_SHOWMAXIMIZED = 3;
constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;

class CMainDoc {
public:
    std::string title = "MxAudit";
};

class CAuditView : public AuditViewPort {
public:
    CAuditView() = default;
    ~CAuditView() override;
    void OnInitialUpdate(const plat::mfc::Rect& client);
    void OnSize(const plat::mfc::Rect& client);
    CListAuditBox* AuditList() override { return &list; }
    CListAuditBox list;
};

class C3SplitterFrame;

class CTraceView : public TraceViewPort {
public:
    explicit CTraceView(C3SplitterFrame& frame);
    ~CTraceView() override;
    void OnInitialUpdate(const plat::mfc::Rect& client);
    void OnSize(const plat::mfc::Rect& client);
    int AddTraceLine(char* payload) override { return list.AddTraceLine(payload); }
    CListTraceBox* TraceList() override { return &list; }
    CListTraceBox list;

private:
    C3SplitterFrame& frame_;
};

class C3SplitterFrame {
public:
    C3SplitterFrame();
    ~C3SplitterFrame();

    bool alwaysOnTop = false;
    bool scrolling = false;

    // Creates the panes: the tree on the left, the audit list above the trace list.
    bool OnCreateClient();
    // First updates of the views, then the window is shown.
    void InitialUpdate();
    void OnAlwaysOnTop();
    void OnScrolling();
    // Saves the placement and the options, then destroys the panes.
    void OnClose();

    bool LoadWindowPos(WindowPlacement& placement);
    void SaveWindowPos(const WindowPlacement& placement);

    // The headless window's state.
    WindowPlacement placement;
    bool maximized = false;
    bool topMost = false;
    bool placementApplied = false;

    CComTreeView* TreeView() { return treeView_.get(); }
    CAuditView* AuditView() { return auditView_.get(); }
    CTraceView* TraceView() { return traceView_.get(); }

private:
    std::unique_ptr<CComTreeView> treeView_;
    std::unique_ptr<CAuditView> auditView_;
    std::unique_ptr<CTraceView> traceView_;
};

class CAboutDlg : public plat::mfc::CDialog {
public:
    CAboutDlg();
};

class CMxAuditApp {
public:
    CMxAuditApp();
    ~CMxAuditApp();
    // Start-up: profile key, the log folder's lock, masks, the pipe's checks, the
    // document and its frame, then the socket and the first pipe thread. False,
    // after the message, when another viewer holds the log folder or the pipe
    // cannot be set up: then no log was touched.
    bool InitInstance();
    // Runs a menu command; false when it is not one of the application's or frame's.
    bool OnCommand(int id);
    // Closes the frame (saving its placement), then stops and joins the pipe threads.
    void ExitInstance();

    C3SplitterFrame* Frame() { return frame_.get(); }
    TracePipeServer& Server() { return server_; }

private:
    TracePipeServer server_;
    LogFolderLock logFolder_;
    std::unique_ptr<CMainDoc> document_;
    std::unique_ptr<C3SplitterFrame> frame_;
};

} // namespace mxaudit
