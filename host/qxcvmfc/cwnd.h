#pragma once
// The window layer's base window type, headless. A window has a handle value
// and a parent; CWnd::FromHandle finds a live window by its handle. Handles
// are never reused within a process, so a stale handle finds nothing.
#include <cstdint>

#include "platform/base/export.h"

struct HWND__;
using HWND = HWND__*;

class QX_EXPORT CWnd {
public:
    explicit CWnd(CWnd* parent = nullptr);
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    CWnd* GetParent() const { return parent_; }
    void SetParent(CWnd* parent) { parent_ = parent; }

    // The live window of that handle, or null (also for a null handle).
    static CWnd* FromHandle(HWND handle);

    HWND m_hWnd;

private:
    CWnd* parent_;
};

// The window layer's name for the same type; the exports of the configuration
// library take CWnd*, so that is the class's own name.
using Window = CWnd;
