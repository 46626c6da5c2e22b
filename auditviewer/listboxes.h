#pragma once
// The trace list and the audit list: list boxes that also log their lines to a
// rotating log file through a 1024-byte buffer. Lines are shown and buffered under
// the viewer lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "auditviewer/log_writer.h"

#include "platform/mfc/listbox.h"

namespace mxaudit {

// The folder of the log files, "../ETC" relative to the working folder unless set.
void SetLogFolder(const std::string& folder);
std::string LogFolder();
// Logging off for the whole run, with the reason for a person (the log folder
// cannot be locked): the lists then touch no log at all. Empty turns it on.
void SetLogsOff(const std::string& reason);
// The reason given to SetLogsOff; empty while logging is on.
std::string LogsOff();
// Log writes are written through to the disk (O_DSYNC). On unless turned off; taken
// by the lists built afterwards.
void SetLogWriteThrough(bool on);
// Called with the text of each line shown in a trace list, under the viewer lock;
// empty for none.
void SetTraceEcho(std::function<void(const char* text)> echo);

// The index, 0 to 31, of the highest set bit of a non-zero value.
int HighestBitIndex(uint32_t value);

// Shows the text of the last system error (errno) in a box "GetLastError".
void ShowSystemError();

// A path made absolute for messages: the real path of its deepest folder that
// exists, then the rest as given.
std::string FullPath(const std::string& path);

// A log that lost lines: it could not be created, or a write of it was dropped.
struct LostLog {
    std::string kind; // "trace" or "audit"
    std::string path; // absolute
    int error = 0;    // the cause (errno) of the last failure
    std::string cause; // that cause for a person
};
// The logs of the lists destroyed so far that lost lines; taken once.
std::vector<LostLog> TakeLostLogs();

constexpr size_t kLogBufferSize = 1024;

// What the two lists share: their fields (display offset, auto-select, started,
// log buffer, OEM buffer, buffered length, in this order), the buffer and the
// files.
class CLoggedListBox : public plat::mfc::CListBox {
public:
    uint16_t displayOffset = 0;
    bool autoSelect = false;
    bool started = true;
    char logBuffer[kLogBufferSize] = {};
    char oemBuffer[kLogBufferSize] = {};
    int32_t bufferedLength = 0;

    // Hands the buffer to the log file's writer.
    void FlushLog();
    // Blocks until everything handed to the writer is in the file.
    void AwaitLogWritten();
    // Keeps four older logs and begins an empty current log. A current log that
    // cannot be rotated (it is not a regular file, or a log cannot be moved on) is
    // kept as it was, and one that cannot be created is named in a message: its
    // lines will not be logged. With logging off, no log is touched.
    void RotateLogs();

protected:
    enum class Kind { Trace, Audit };
    explicit CLoggedListBox(Kind kind) : kind_(kind) {}
    // Closes the log once the derived list has written its buffer, and keeps it
    // among the lost logs when it lost lines.
    ~CLoggedListBox() override;
    // What adding a line does once the trace list's own checks passed: the
    // whole text goes to the log buffer (written out first when it would not
    // fit), the control is emptied when it holds more than 2048 lines, the line
    // end (CR LF, or LF) is cut for display, and, while started, the text is
    // shown from the display offset on, selected when auto-select is on.
    // Returns the new line's index, or 0 when nothing was shown.
    int BufferAndShow(char* text);

private:
    std::string CurrentLog() const;
    std::string OlderLog(int n) const;
    void WriteToLog(const char* text, size_t length);
    const char* KindName() const { return kind_ == Kind::Trace ? "trace" : "audit"; }
    Kind kind_;
    // A log by the full path of its folder, for messages; the name itself is not
    // resolved: a link there is the log, written through.
    std::string Named(const std::string& log) const;
    // Says that the current log will take no line, and why; keeps the cause.
    void NotLogged(const std::string& what, int error, const std::string& cause);
    int createError_ = 0; // the current log could not be rotated or created
    std::string createCause_;
    std::unique_ptr<LogWriter> writer_;
};

class CListTraceBox : public CLoggedListBox {
public:
    CListTraceBox();
    ~CListTraceBox() override;
    // Filters a trace payload by the masks, logs it and shows it. Returns the index
    // of the line added, or 0 when dropped or not shown.
    int AddTraceLine(char* payload);
};

class CListAuditBox : public CLoggedListBox {
public:
    CListAuditBox();
    ~CListAuditBox() override;
    // Logs and shows a text whole (no filter, no offset, never selected).
    int AddAuditLine(char* text);
};

// Reads a word of up to 8 hexadecimal digits from payload bytes [start, start + 8),
// stopping at the payload's end; leading blanks are skipped, 0 when there is none.
uint32_t ReadHexWord(const char* payload, size_t length, size_t start);

} // namespace mxaudit
