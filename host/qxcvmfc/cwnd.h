#pragma once
// The window layer's base window type, headless. A window has a handle value
// and a parent; Window::FromHandle finds a live window by its handle. Handles
// are never reused within a process, so a stale handle finds nothing.
#include <cstdint>

#include "platform/base/export.h"

struct HWND__;
using HWND = HWND__*;

class QX_EXPORT Window {
public:
    explicit Window(Window* parent = nullptr);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    Window* GetParent() const { return parent_; }
    void SetParent(Window* parent) { parent_ = parent; }

    // The live window of that handle, or null (also for a null handle).
    static Window* FromHandle(HWND handle);

    HWND m_hWnd;

private:
    Window* parent_;
};

// The name the forms and the message functions use for a window.
using CWnd = Window;
