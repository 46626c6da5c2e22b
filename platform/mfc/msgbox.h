#pragma once
// Message boxes, headless: every box goes to one sink, which may be called from any
// thread. The program's sink prints "caption: text" to stderr; tests record them.
#include <functional>
#include <string>

#include "platform/base/export.h"

namespace plat::mfc {

// Button and icon flags, as the platform's message boxes take them.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned kIconMask = 0xF0;

constexpr int IDOK = 1;

struct MessageBoxCall {
    std::string text;
    std::string caption;
    unsigned icon = 0; // the icon bits of the flags
};

using MessageSink = std::function<void(const MessageBoxCall&)>;

// Shows a box and returns the button pressed (always IDOK: every box has OK only).
QX_EXPORT int MessageBox(const char* text, const char* caption, unsigned flags = MB_OK);

// Replaces the sink; an empty function restores the stderr sink. Returns the old one.
QX_EXPORT MessageSink SetMessageSink(MessageSink sink);

} // namespace plat::mfc
