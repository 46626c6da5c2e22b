#pragma once
// The project copy as it was loaded, kept beside it before a save replaces
// it when the load refused lines or the whole file: what was refused is in
// no line the writer writes, and would otherwise be lost.
#include <string>

// Where the copy at `project` would be kept now: the newest kept file when
// it holds the same bytes, else "<project>.refused", or the first of
// "<project>.refused.1", ".2", ... that no file takes.
std::string RefusedCopyPath(const std::string& project);

// Whether the last load refused anything that the next save would lose, and
// the loaded file has not been kept yet.
bool RefusedCopyDue();

// Keeps the file at `project` whole, byte for byte, under the first free name
// of RefusedCopyPath, readable and writable by its owner only, never over
// another file; a file that holds no text (nothing but line ends) needs no
// keeping, and one that the newest kept file already holds byte for byte is
// not kept again (that file is the one named). True when kept or not needed, with `kept` the path (empty when not
// needed) and an error-log entry naming it; false, with nothing left behind,
// when it cannot be kept (the caller reports it).
bool KeepRefusedCopy(const std::string& project, std::string& kept);

// Before the first replacement of the copies after a load that set lines
// aside, whichever path replaces them (a save, an online import, an import):
// keeps the project copy at `project` when it is due. False, with the save's
// failure recorded, when it cannot be kept: then nothing may be replaced.
bool KeepLoadedFileIfDue(const std::string& project);

// Whether the file at `path` holds more than line ends (a missing file holds
// nothing).
bool HoldsText(const std::string& path);
