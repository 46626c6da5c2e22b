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

} // namespace qxhost
