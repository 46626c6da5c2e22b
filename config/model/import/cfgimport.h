#pragma once
// Replacement of the whole configuration while a project runs: import of a
// configuration file over both copies of COMM.DAT, and apply of the COMM.DAT
// in place. The exports keep C++ linkage.
#include <cstddef>
#include <string>

#include "config/model/checks/commdat_checks.h"
#include "platform/base/export.h"

// 0 done; -1 the file does not exist; -2 the path is a directory; -3 nothing
// copied: the second copy is there but is no regular file within the bound,
// the file is not a regular file, is larger than kMaxCommDatBytes or
// is not a project file (no BOARD line, or a line the loader refuses), the
// copy into the second-copy directory failed, the reload built less than the
// file holds (both copies are put back), or the library is not started or its
// project closed; -4 the copy into the project directory failed, or the
// project copy is there but is no regular file within the bound. Each failure
// writes an error-log entry. On a failure both copies are left as they were.
// The copies are readable and writable by their owner only.
QX_EXPORT int vekImportNewConfiguration(const char* path);
// Rebuilds and declares from the project's COMM.DAT; refreshes the open main
// window. Returns 0; -1 when the library is not started or its project closed.
QX_EXPORT int vekApplyNewConfiguration();

// Deletes the tree with its declarations, reloads it from the project's
// COMM.DAT and declares it again (networks first, or frames first). Nothing
// without a context.
void RebuildConfiguration(bool framesFirst);

// The two copies as they were before an import, to put back when the import's
// reload falls short. Each is read through the bounded reader: a copy that is
// there but no regular file within the bound leaves `fault` set, naming it.
struct KeptCopies {
    std::string secondPath, projectPath;
    std::string second, project;
    bool hadSecond = false, hadProject = false;
    CommDatFileFault fault = CommDatFileFault::kNone;
    std::string faultPath;
    bool faultInSecond = false;
};
KeptCopies KeepCopies();
// Writes the kept copies back, both or neither (a copy that was missing is
// removed). False, with an error-log entry, on failure.
bool PutBackCopies(const KeptCopies& kept);
// The NETWORK, EQT and FRAME lines of a COMM.DAT text.
size_t ElementLines(const std::string& text);
// RebuildConfiguration after an import whose accepted file holds
// `acceptedElements` networks, equipment and frames. When the reload builds
// fewer, the kept copies are put back, the tree is rebuilt and declared from
// them, an error-log entry says so and the result is false.
bool RebuildImported(size_t acceptedElements, const KeptCopies& kept, bool framesFirst);
