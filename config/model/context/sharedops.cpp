/*
 * Gathers the error display, time arithmetic and state guards that other parts call. Errors pass
 * from ShowError through ShowErrorText, which counts them and picks the box or the reporter. Times
 * are handled in milliseconds or in 50 ms ticks, and the guards read comContext to tell whether an
 * export may go on.
 */
#include "config/model/context/hostmessages.h"
#include "config/model/context/sharedops.h"

#include <string>

#include "config/model/context/context.h"
#include "host/qxkrnl/kernel.h"
#include "host/qxuiu/messages.h"
#include "platform/base/codepage.h"

void ShowErrorText(const char* text, int interactive, CWnd* window) {
    if (comContext != nullptr)
        ++comContext->errorCount;
    if (interactive == 1) {
        char title[kMesBoxSize];
        MesBox(kMsgDefinitionFilesTitle, title);
        boitepb(title, text, window);
    } else if (comContext != nullptr && comContext->errorReporter != nullptr) {
        comContext->errorReporter->Show(text);
    } else {
        // Without a context or its reporter, a temporary one on the main window shows the text.
        ErrorReporter(uiuGetMainWnd()).Show(text);
    }
}

void ShowError(int message, int interactive, CWnd* window) {
    char text[kMesBoxSize];
    MesBox(message, text);
    ShowErrorText(text, interactive, window);
}

char* ReplaceQuotes(char* text) {
    if (text == nullptr)
        return nullptr;
    for (; *text; ++text)
        if (*text == '"')
            *text = '\'';
    return text;
}

int CheckTimeout(uint16_t minutes, uint16_t seconds, uint16_t milliseconds) {
    if (minutes + seconds + milliseconds == 0)
        return -1;
    // The unsigned factors keep this in 32 bits: even three fields of 65535 give 3997700535. The
    // longest time accepted is 54 min 36 s 950 ms less 200 ms, that is 3276750 ms.
    uint32_t total = minutes * 60000u + seconds * 1000u + milliseconds;
    if (total > 3276750u)
        return -2;
    return 0;
}

namespace {

void ShowCheck(int message, CWnd* window) {
    ShowError(message, comContext ? comContext->interactive : 0, window);
}

} // namespace

// 54 minutes may still be too long with its seconds, which CheckTimeout judges; 55 minutes alone
// make 3300000 ms, above the bound.
void CheckMinutes(CWnd* window, uint16_t value) {
    if (value > 54)
        ShowCheck(kMsgMinutesTooLarge, window);
}

void CheckSeconds(CWnd* window, uint16_t value) {
    if (value >= 60)
        ShowCheck(kMsgSecondsTooLarge, window);
}

void CheckMilliseconds(CWnd* window, uint16_t value) {
    if (value % 50 != 0 || value > 950)
        ShowCheck(kMsgMillisecondsWrong, window);
}

// The three conversions split one tick count: 65535 ticks give 54 minutes, 36 seconds and 750
// milliseconds.
uint16_t TicksToMinutes(uint16_t ticks) {
    return static_cast<uint16_t>(ticks / 1200);
}
uint16_t TicksToSeconds(uint16_t ticks) {
    return static_cast<uint16_t>((ticks / 20) % 60);
}
uint16_t TicksToMilliseconds(uint16_t ticks) {
    return static_cast<uint16_t>((ticks * 50u) % 1000);
}

// The division drops a part tick: 49 ms gives 0 and 75 ms gives 1.
uint32_t TimeToTicks(uint16_t minutes, uint16_t seconds, uint16_t milliseconds) {
    return (minutes * 60000u + seconds * 1000u + milliseconds) / 50u;
}

TimeoutFault JudgeTimeout(uint16_t minutes, uint16_t seconds, uint16_t milliseconds,
                          bool zeroAllowed) {
    // Tested before the grid, so 20 ms alone is kZeroTicks; with zeroAllowed it is kOffGrid.
    if (!zeroAllowed && TimeToTicks(minutes, seconds, milliseconds) == 0)
        return TimeoutFault::kZeroTicks;
    if (milliseconds % 50 != 0 || milliseconds > 950)
        return TimeoutFault::kOffGrid;
    // CheckTimeout's -1 is ignored here, since an all-zero time was already decided by
    // zeroAllowed.
    if (CheckTimeout(minutes, seconds, milliseconds) == -2)
        return TimeoutFault::kTooLong;
    return TimeoutFault::kNone;
}

void RecordOwnError(const char* text, const char* name) {
    std::string oem = plat::AnsiToOem(std::string(text ? text : ""));
    SuRecordErr(9000, 60, oem.c_str(), name ? name : "");
}

bool LibraryStarted(const char* exportName) {
    if (comContext != nullptr)
        return true;
    Trace(0x100000, "%s refus\xE9 : biblioth\xE8que non d\xE9marr\xE9"
                    "e",
          exportName ? exportName : "");
    return false;
}

bool ProjectOpen(const char* exportName) {
    // Must come first: the next test reads through comContext, which is null until the library is
    // started.
    if (!LibraryStarted(exportName))
        return false;
    if (!comContext->projectClosed)
        return true;
    Trace(0x100000, "%s refus\xE9 : projet ferm\xE9", exportName ? exportName : "");
    return false;
}
