#pragma once
// The viewer-wide lock and the process-wide references through which the pipe
// threads and the commands reach the application, the frame and the views.
//
// Every reference is read and written under the viewer lock, and a view is used
// only while the lock is held, so that a view cannot be destroyed between the test
// of its existence and the call into it. The lock is recursive: a view may call
// into another view while a pipe thread holds it.
#include "platform/base/thread.h"

namespace mxaudit {

class CMxAuditApp;
class C3SplitterFrame;
class CListTraceBox;
class CListAuditBox;

// What the pipe threads need of the trace view: its list's AddTraceLine.
class TraceViewPort {
public:
    virtual ~TraceViewPort() = default;
    // Takes the payload of a "TRACE" message (writable: its line end may be cut).
    virtual int AddTraceLine(char* payload) = 0;
    // The view's list, for the commands that empty it; null in stand-ins.
    virtual CListTraceBox* TraceList() { return nullptr; }
};

// The audit view: the pipe threads only ask whether it exists.
class AuditViewPort {
public:
    virtual ~AuditViewPort() = default;
    // The view's list, which logs the selected names; null in stand-ins.
    virtual CListAuditBox* AuditList() { return nullptr; }
};

// What the pipe threads need of the tree view.
class TreeViewPort {
public:
    virtual ~TreeViewPort() = default;
    // Interprets one whole audit message.
    virtual void OnAuditMessage(const char* text) = 0;
    // The name of the node selected last, or null when none is selected.
    virtual const char* SelectedName() const = 0;
};

struct ViewerRefs {
    CMxAuditApp* app = nullptr;
    C3SplitterFrame* frame = nullptr;
    TreeViewPort* treeView = nullptr;
    AuditViewPort* auditView = nullptr;
    TraceViewPort* traceView = nullptr;
};

// The lock that serialises the views' buffers, tables, counts and selected name.
plat::CriticalSection& ViewerLock();
// The references; read or write them only under ViewerLock().
ViewerRefs& Refs();

// Hands an audit message to the tree view, when it exists.
void OnAuditMessage(const char* text);

} // namespace mxaudit
