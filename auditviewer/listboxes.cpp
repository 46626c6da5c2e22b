#include "auditviewer/listboxes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "auditviewer/log_rotation.h"
#include "auditviewer/masks.h"
#include "auditviewer/tracemessage.h"
#include "auditviewer/viewer.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/format.h"
#include "platform/mfc/msgbox.h"

namespace mxaudit {

namespace {

std::mutex folderMutex;
std::string logFolder = "../ETC";
std::string logsOff; // under folderMutex
std::atomic<bool> writeThrough{true};
std::function<void(const char*)> traceEcho; // under the viewer lock

// The control never shows more than this many lines plus the one being added.
constexpr int kMaxLines = 2048;

int WriteFlags() {
    return writeThrough.load(std::memory_order_relaxed) ? O_DSYNC : 0;
}

} // namespace

void SetLogFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex);
    logFolder = folder.empty() ? "../ETC" : folder;
}

std::string LogFolder() {
    std::lock_guard lock(folderMutex);
    return logFolder;
}

void SetLogsOff(const std::string& reason) {
    std::lock_guard lock(folderMutex);
    logsOff = reason;
}

std::string LogsOff() {
    std::lock_guard lock(folderMutex);
    return logsOff;
}

void SetLogWriteThrough(bool on) {
    writeThrough.store(on, std::memory_order_relaxed);
}

void SetTraceEcho(std::function<void(const char* text)> echo) {
    plat::CriticalSectionLock lock(ViewerLock());
    traceEcho = std::move(echo);
}

int HighestBitIndex(uint32_t value) {
    // The number of right shifts that leave 1: the bit width less one (0 for 0).
    return value > 1 ? std::bit_width(value) - 1 : 0;
}

void ShowSystemError() {
    int error = errno;
    plat::mfc::MessageBox(std::strerror(error), "GetLastError",
                          plat::mfc::MB_OK | plat::mfc::MB_ICONINFORMATION);
}

std::string FullPath(const std::string& path) {
    if (char* full = ::realpath(path.c_str(), nullptr)) {
        std::string name = full;
        std::free(full);
        return name;
    }
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        char cwd[PATH_MAX];
        return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
    }
    if (slash == 0)
        return path;
    std::string parent = FullPath(path.substr(0, slash));
    return (parent == "/" ? "" : parent) + path.substr(slash);
}

namespace {

std::mutex lostMutex;
std::vector<LostLog> lostLogs;

} // namespace

std::vector<LostLog> TakeLostLogs() {
    std::lock_guard lock(lostMutex);
    return std::exchange(lostLogs, {});
}

uint32_t ReadHexWord(const char* payload, size_t length, size_t start) {
    size_t end = std::min(start + tracemessage::kWordDigits, length);
    size_t i = start;
    while (i < end && (payload[i] == ' ' || payload[i] == '\t'))
        ++i;
    uint32_t value = 0;
    for (; i < end; ++i) {
        int digit = plat::HexDigitValue(payload[i]);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// --- CLoggedListBox ----------------------------------------------------------

std::string CLoggedListBox::CurrentLog() const {
    return LogFolder() + (kind_ == Kind::Trace ? "/MxAudit.TRC" : "/MxAudit.AUD");
}

std::string CLoggedListBox::OlderLog(int n) const {
    return LogFolder() + (kind_ == Kind::Trace ? "/MXAUDIT.TR" : "/MXAUDIT.AU") + std::to_string(n);
}

std::string CLoggedListBox::Named(const std::string& log) const {
    return FullPath(LogFolder()) + log.substr(log.rfind('/'));
}

void CLoggedListBox::NotLogged(const std::string& what, int error, const std::string& cause) {
    createError_ = error;
    createCause_ = cause;
    char text[2 * PATH_MAX + 200];
    plat::FormatTo(text, sizeof text, "the %s log %s %s (%s): %s lines will not be logged",
                   KindName(), Named(CurrentLog()).c_str(), what.c_str(), cause.c_str(),
                   KindName());
    plat::mfc::MessageBox(text, "MxAudit", plat::mfc::MB_OK | plat::mfc::MB_ICONWARNING);
}

void CLoggedListBox::RotateLogs() {
    writer_.reset(); // writes what waits and closes the current log
    createError_ = 0;
    createCause_.clear();
    if (!LogsOff().empty())
        return; // the folder may be another viewer's: nothing in it is touched
    std::vector<std::string> names{Named(CurrentLog())};
    for (int n = 1; n <= 4; ++n)
        names.push_back(Named(OlderLog(n)));
    RotationOutcome rotated = RotateLogFiles(names);
    for (const std::string& name : rotated.skipped) {
        char text[PATH_MAX + 80];
        plat::FormatTo(text, sizeof text, "%s is not a regular file: it is not rotated",
                       name.c_str());
        plat::mfc::MessageBox(text, "MxAudit", plat::mfc::MB_OK | plat::mfc::MB_ICONWARNING);
    }
    if (!rotated.moved) {
        // What it holds is in no older copy: it is neither truncated nor added to.
        NotLogged("is kept as it was", rotated.error, rotated.problem);
        return;
    }
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (kind_ == Kind::Trace)
        flags |= WriteFlags();
    int fd = ::open(CurrentLog().c_str(), flags, 0644);
    if (fd < 0) {
        int error = errno;
        if (kind_ == Kind::Trace)
            ShowSystemError();
        NotLogged("cannot be created", error, std::strerror(error));
    } else {
        ::close(fd);
    }
    // The trace log is created again when it has gone; the audit log is written
    // only while it exists.
    writer_ = std::make_unique<LogWriter>(CurrentLog(), kind_ == Kind::Trace, WriteFlags() != 0);
}

CLoggedListBox::~CLoggedListBox() {
    int error = createError_;
    std::string cause = createCause_;
    bool lost = false;
    if (writer_) {
        writer_->Close();
        int written = 0;
        // The trace log is created again at a write: only one never made is lost.
        if (writer_->Lost(written)) {
            lost = true;
            error = written;
            cause = std::strerror(written);
        } else {
            lost = createError_ != 0 && !writer_->Opened();
        }
    } else {
        lost = createError_ != 0; // kept as it was: no line went to it
    }
    if (!lost)
        return;
    std::lock_guard lock(lostMutex);
    lostLogs.push_back({KindName(), Named(CurrentLog()), error, cause});
}

void CLoggedListBox::WriteToLog(const char* text, size_t length) {
    if (!writer_)
        return; // this run logs nothing into it
    // Converted piecewise through the OEM buffer, so that a text of any length fits.
    while (length > 0) {
        size_t chunk = length < sizeof oemBuffer ? length : sizeof oemBuffer;
        plat::AnsiToOem(text, oemBuffer, chunk);
        writer_->Append(oemBuffer, chunk);
        text += chunk;
        length -= chunk;
    }
}

void CLoggedListBox::FlushLog() {
    plat::CriticalSectionLock lock(ViewerLock());
    if (bufferedLength > 0)
        WriteToLog(logBuffer, static_cast<size_t>(bufferedLength));
}

void CLoggedListBox::AwaitLogWritten() {
    if (writer_)
        writer_->AwaitWritten();
}

int CLoggedListBox::BufferAndShow(char* text) {
    size_t length = std::strlen(text);
    // The whole text goes to the log buffer, which is flushed first when it is full.
    if (static_cast<size_t>(bufferedLength) + length < kLogBufferSize) {
        std::memcpy(logBuffer + bufferedLength, text, length + 1);
        bufferedLength += static_cast<int32_t>(length);
    } else {
        FlushLog();
        if (length < kLogBufferSize) {
            std::memcpy(logBuffer, text, length + 1);
            bufferedLength = static_cast<int32_t>(length);
        } else {
            // Too long for the buffer at all: straight to the log.
            WriteToLog(text, length);
            logBuffer[0] = '\0';
            bufferedLength = 0;
        }
    }
    // The control never grows past 2049 lines: it is emptied first.
    if (HasWindow() && GetCount() > kMaxLines)
        ResetContent();
    // The line end is cut for display (the log keeps it).
    if (length >= 2) {
        if (text[length - 2] == '\r')
            text[length - 2] = '\0';
        else if (text[length - 1] == '\n')
            text[length - 1] = '\0';
    }
    // Shown from the display offset on, once the list is started.
    if (!started)
        return 0;
    size_t shown = std::strlen(text);
    const char* display = shown > displayOffset ? text + displayOffset : "";
    int index = AddString(display);
    if (index < 0)
        return 0;
    if (autoSelect)
        SetCurSel(index);
    if (kind_ == Kind::Trace && traceEcho)
        traceEcho(display);
    return index;
}

// --- CListTraceBox / CListAuditBox -------------------------------------------

CListTraceBox::CListTraceBox() : CLoggedListBox(Kind::Trace) {
    RotateLogs();
}

CListTraceBox::~CListTraceBox() {
    FlushLog();
}

int CListTraceBox::AddTraceLine(char* payload) {
    plat::CriticalSectionLock lock(ViewerLock());
    if (!HasWindow())
        return 0;
    size_t length = std::strlen(payload);
    uint32_t source = ReadHexWord(payload, length, tracemessage::kSourceStart);
    uint32_t category = ReadHexWord(payload, length, tracemessage::kCategoryStart);

    const TraceMasks& masks = Masks();
    uint32_t a = source & masks.main.load(std::memory_order_relaxed);
    if (a == 0)
        return 0;
    // The category test goes by the value of a: several source bits whose highest
    // is not alone lie outside the ranges and pass untested.
    uint32_t categoryMask = 0xFFFFFFFF;
    bool tested = true;
    if (a >= 0x1 && a <= 0x8000)
        categoryMask = masks.process[HighestBitIndex(a)].load(std::memory_order_relaxed);
    else if (a >= 0x10000 && a <= 0x800000)
        categoryMask = masks.driver[HighestBitIndex(a) - 16].load(std::memory_order_relaxed);
    else if (a >= 0x1000000 && a <= 0x80000000)
        categoryMask = masks.user[HighestBitIndex(a) - 24].load(std::memory_order_relaxed);
    else
        tested = false;
    if (tested && (categoryMask & category) == 0)
        return 0;
    return BufferAndShow(payload);
}

CListAuditBox::CListAuditBox() : CLoggedListBox(Kind::Audit) {
    RotateLogs();
}

CListAuditBox::~CListAuditBox() {
    FlushLog();
}

int CListAuditBox::AddAuditLine(char* text) {
    plat::CriticalSectionLock lock(ViewerLock());
    return BufferAndShow(text);
}

} // namespace mxaudit
