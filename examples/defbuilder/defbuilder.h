#pragma once
// Turns a readable description of definition records into the bytes of a
// definition file (CONFLYN.DAT).
//
// Text format, one item a line; '#' starts a comment, blank lines are free:
//   [card]  [protocol]  [nettype]  [eqttype]  [zonetype]
//       starts the next record (numbered 1, 2, ... in file order) of that kind;
//       "[card 3]" also checks that the record is number 3.
//   <field> = <value>
//       sets a named field of the current record: numbers are decimal or 0x
//       hexadecimal, words 0 to 65535; names are the rest of the line (cut of
//       surrounding blanks); zoneTriples is "kind first count" triples
//       separated by commas, and sets zoneTripleCount unless that is given
//       later; itemsPerAddress is a decimal fraction.
// Record 0 holds the number of records.
#include <cstdint>
#include <string>
#include <vector>

namespace defbuilder {

struct Result {
    bool ok = false;
    std::vector<uint8_t> bytes;
    int errorLine = 0;
    std::string error; // "line <n>: <what>"
};

Result Build(const std::string& text);
// Builds a file from a text file; false with `error` set on failure.
bool BuildFile(const std::string& sourcePath, const std::string& targetPath, std::string& error);

} // namespace defbuilder
