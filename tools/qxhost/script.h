#pragma once
// The configuration host's script: one call or host action a line, its words
// separated by blanks. A word between double quotes may hold blanks, commas
// and the escapes of the journal's text form (\r, \n, \t, \\, \", \xHH).
// Blank lines and lines whose first word starts with '#' are skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/journal/journal.h"

namespace qxhost {

// Script words use the journal's escapes.
using journal::Unescape;

// Splits a script line into its words. No words for a blank or comment line;
// false, with `error` set, for an unreadable line.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// Whole-word numbers: decimal integers (a leading '-' allowed; 0x for hex) and
// decimal reals ("nan" and "inf" allowed).
std::optional<long> ParseInteger(const std::string& word);
// The same within the range of an int (a 32-bit argument): nothing outside it.
std::optional<int> ParseInt(const std::string& word);
std::optional<double> ParseReal(const std::string& word);
// Whether `word` is written as a whole number, whatever its size: one that
// ParseInteger or ParseInt refuses is then out of their range.
bool WholeNumber(const std::string& word);
// Why a whole-number argument named `what` is refused: out of the range of
// an int, or of a long with `isLong`, or not a whole number at all.
std::string NumberFault(const std::string& what, const std::string& word, bool isLong = false);

// One action of a scripted user inside a `dialog SHORTNAME` ... `end` block:
//     type CTL TEXT | pick CTL INDEX|ENTRY | open CTL INDEX|ENTRY | tick CTL
//     untick CTL | choose ID | press CTL | activate CTL | enter | close | dump
// CTL is a control's id (a whole number) or its name; a whole-number word
// after pick and open is an index, any other word an entry's text.
struct UserAction {
    enum Kind { Type, Pick, Open, Tick, Untick, Choose, Press, Activate, Enter, Close, Dump };
    Kind kind = Close;
    // The control's id, or -1 with its name in `name`.
    int id = -1;
    std::string name;
    // The typed text, or the entry picked or opened when `index` is -1.
    std::string text;
    int index = -1;
};

// Reads the words of a block line as an action; false, with `error` set,
// when they are not one.
bool ParseUserAction(const std::vector<std::string>& words, UserAction& action,
                     std::string& error);

} // namespace qxhost
