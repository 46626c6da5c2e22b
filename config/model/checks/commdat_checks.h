#pragma once
// Checks of one COMM.DAT line before anything is built or handed on from it:
// its element's name and the numbers of the columns that the tree holds in
// fields of a fixed width.
#include <string>
#include <string_view>

#include "config/model/commdat_codec/commdat_lines.h"
#include "platform/base/file.h"

// True when the line of this kind can be taken as it stands. Otherwise false,
// with `fault` saying why: the name column (environment, network, equipment
// or frame) is missing or empty, holds a character the editor's name check
// refuses (',', '.', '"', '#', a control character: the element could not be
// written back or named) or is longer than the name the tree keeps (two names
// could become one); a number column holds more than its number; a number
// lies outside the range of its field (it would wrap, so that the tree, the
// manager and the shared configuration would each hold another value); or a
// frame's data type is none of the five known; NETWORK column 15 holds no
// number within 16 bits (but for protocol 218, where it names a card
// address); or a column could not be written back as it reads: a quoted
// column with anything between its closing quote and the next comma, a ','
// in any column but the comment, a '"' in the comment. Lines of other kinds
// pass.
bool CheckCommDatLine(const char* line, LineKind kind, std::string& fault);

// The byte-order mark an editor puts before UTF-8 text.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// Why a line is refused for a byte that no column holds: a NUL byte, a CR
// that no LF follows (it would end the line early at the next load), a UTF-8
// mark before its keyword (but the file's first line's).
constexpr const char* kNulInLine = "octet nul dans la ligne";
constexpr const char* kStrayCrInLine = "CR sans LF dans la ligne";
constexpr const char* kUtf8MarkBeforeLine = "marque UTF-8 en t\xEAte de ligne";
// The first of those faults in a line without its line end (the online
// import's lines): null when there is none.
const char* LineBytesFault(std::string_view line);

// Whether no byte of the text is above 0x7F: ASCII, the same text in both
// code pages.
bool IsAsciiText(const char* text);

// True when every byte of `oemLine`, a line as the file holds it, has an ANSI
// character. Otherwise false, with `fault` naming the first other byte and its
// column: read as '?', it would merge names that differ by it and be written
// back changed.
bool CheckOemBytes(const char* oemLine, std::string& fault);

// True when every character of the ANSI text `line` comes back unchanged from
// the file's OEM code page. Otherwise false, with `fault` naming the first
// other: it would be written as '?'.
bool CheckAnsiKeptInOem(const char* line, std::string& fault);

// The first character of an element's name that no level takes: ',', '.',
// '"', '#' and every control character, which would shift the columns of its
// COMM.DAT line, split the dotted full names or break the command lines. 0
// when there is none.
unsigned char RefusedNameCharacter(const char* name);

// Largest COMM.DAT the library reads: over 64 times the largest project its
// benchmarks generate (a million frames, about 90 MB), so that only a file
// that is no project at all reaches it.
constexpr unsigned long long kMaxCommDatBytes = 8ULL << 30;

// Why a file is not read as a COMM.DAT: the platform's bounded reader's
// faults. Every read of a COMM.DAT copy or of a file to import goes through
// CheckCommDatFile or ReadCommDatFile.
using CommDatFileFault = plat::ReadFault;
const char* CommDatFileFaultText(CommDatFileFault fault);
// Whether `path` may be read as a COMM.DAT (plat::CheckRegularFile within
// kMaxCommDatBytes).
CommDatFileFault CheckCommDatFile(const std::string& path);
// Reads the whole file within kMaxCommDatBytes (plat::ReadRegularFile). kNone
// when read.
CommDatFileFault ReadCommDatFile(const std::string& path, std::string& content);
// Whether the copy at `path` is a symbolic link: a copy of COMM.DAT is never
// one (a save would replace the link, not its target).
bool CommDatCopyIsLink(const std::string& path);

// The writer's last check of a line it formed (ended by CR LF): true when the
// loader would read it back as the element's own columns. Otherwise false,
// with `fault` saying why: a CR or LF inside it, a fault of CheckCommDatLine
// (a quote inside the comment among them), or another number of columns than
// the kind's own (a ',' inside a text).
bool ReadsBackAsWritten(const char* line, LineKind kind, std::string& fault);
