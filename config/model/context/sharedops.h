#pragma once
// Operations many parts share: error boxes, quote replacement, the times and
// ticks of 50 ms with their dialog checks, and the library's own error-log
// entries.
#include <cstdint>

#include "config/model/context/hostmessages.h"
#include "host/qxcvmfc/cwnd.h"

// Shows message `message` (ShowError) or a text (ShowErrorText) in an error
// box: over `window` when interactive is 1, else over the main window through
// the context's error reporter. Counts every error shown.
void ShowError(int message, int interactive, CWnd* window);
void ShowErrorText(const char* text, int interactive, CWnd* window);

// Replaces every double quote by a single quote, in place; returns the
// position of the terminator.
char* ReplaceQuotes(char* text);

// -1 when no time is given, -2 when the total is above 65535 ticks
// (m x 60000 + s x 1000 + ms > 3276750), else 0.
int CheckTimeout(uint16_t minutes, uint16_t seconds, uint16_t milliseconds);
// Dialog checks of a time field: show 10214 above 54 minutes, 10216 at 60
// seconds or more, 10218 for milliseconds that are above 950 or not a multiple
// of 50; over `window` with the context's interactive flag.
void CheckMinutes(CWnd* window, uint16_t value);
void CheckSeconds(CWnd* window, uint16_t value);
void CheckMilliseconds(CWnd* window, uint16_t value);

// The time-out rule of every form that stores a time in 50 ms ticks, in the
// order the forms report it: kZeroTicks when the time comes to 0 ticks (a
// form whose field may stay empty, such as a second delay, passes
// zeroAllowed and is not asked), kOffGrid when the milliseconds are above 950
// or not a multiple of 50 (they would be cut silently), kTooLong above 65535
// ticks (CheckTimeout's bound).
enum class TimeoutFault { kNone, kZeroTicks, kOffGrid, kTooLong };
TimeoutFault JudgeTimeout(uint16_t minutes, uint16_t seconds, uint16_t milliseconds,
                          bool zeroAllowed);

uint16_t TicksToMinutes(uint16_t ticks);
uint16_t TicksToSeconds(uint16_t ticks);
uint16_t TicksToMilliseconds(uint16_t ticks);
uint32_t TimeToTicks(uint16_t minutes, uint16_t seconds, uint16_t milliseconds);

// An error-log entry of the library's own: SuRecordErr(9000, 60, text, name),
// the text (ANSI) converted to the OEM code page. The name goes as given.
void RecordOwnError(const char* text, const char* name);

// Whether the library is started: from vekStaticInit to vekStaticEnd. An
// export called outside that state calls this first; it traces the refusal,
// naming the export, and the export returns its failure value without
// sending or writing anything.
bool LibraryStarted(const char* exportName);
// LibraryStarted, and the project not closed by vekStopProject since the last
// vekStartProject: the exports that edit, import or send to the manager call
// this first; a closed project's refusal is traced, naming the export, and
// the export returns its failure value without sending or writing anything.
bool ProjectOpen(const char* exportName);
