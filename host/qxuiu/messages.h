#pragma once
// The message half of the product's dialog library: message texts by number,
// the three message boxes and the host's main window.
//
// The texts come from a message table that the host loads from a text file
// (see testing.h for the syntax). Boxes are recorded in the journal on the
// channel "box": `<kind> "<title>" "<text>"`, kind pb, ok or okno; okno adds
// the answer (yes, no, or unanswered when no answer was scripted nor a person
// asked: it answers no and is counted, so that tests fail on it).
#include "host/qxcvmfc/cwnd.h"
#include "platform/base/export.h"

// Capacity of a caller's message buffer: MesBox writes at most 135 characters
// and the terminator.
constexpr int kMesBoxSize = 136;

// The text of message `number` into `buffer` (kMesBoxSize bytes), cut to fit;
// "M<number>" when the table has no such message. Returns the buffer.
QX_EXPORT char* MesBox(int number, char* buffer);

QX_EXPORT int boitepb(const char* title, const char* text, CWnd* window);
QX_EXPORT int boiteok(const char* title, const char* text, CWnd* window);
// Non-zero when the user answers yes.
QX_EXPORT int boiteokno(const char* title, const char* text, CWnd* window);

// The host's main window (one object for the process).
QX_EXPORT CWnd* uiuGetMainWnd();
