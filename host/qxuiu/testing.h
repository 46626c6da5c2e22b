#pragma once
// Test side of the message half of the dialog library.
//
// Message table file: one message a line, "<number> <text>": the decimal
// number, one blank, then the text to the end of the line. In the text, \n,
// \r, \t, \\ and \xHH stand for a line feed, a carriage return, a tab, a
// backslash and the byte HH (texts are in the ANSI code page). Blank lines and
// lines beginning with '#' are skipped. A later line replaces an earlier one of
// the same number.
#include <deque>
#include <string>

#include "platform/base/export.h"

namespace qxuiu::testing {

// Loads a table file over the current table; false when the file cannot be
// read or a line is malformed (the lines before it stay loaded).
QX_EXPORT bool LoadMessages(const std::string& path);
// The table shipped beside the stand-in (host/qxuiu/messages.txt).
QX_EXPORT bool LoadDefaultMessages();
QX_EXPORT void SetMessage(int number, const std::string& text);
QX_EXPORT void ClearMessages();

// Answers for the next questions (boiteokno), in order: true is yes.
QX_EXPORT void QueueAnswers(std::deque<bool> answers);
QX_EXPORT size_t PendingAnswers();
// Questions asked with no answer scripted, since the last ResetBoxes.
QX_EXPORT size_t UnansweredQuestions();
// Drops the scripted answers and the unanswered count.
QX_EXPORT void ResetBoxes();

} // namespace qxuiu::testing
