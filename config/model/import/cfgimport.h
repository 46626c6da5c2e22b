#pragma once
// Replacement of the whole configuration while a project runs: import of a
// configuration file over both copies of COMM.DAT, and apply of the COMM.DAT
// in place. The exports keep C++ linkage.
#include "platform/base/export.h"

// 0 done; -1 the file does not exist; -2 the path is a directory; -3 the copy
// into the second-copy directory failed; -4 the copy into the project
// directory failed (also when the library is not started). On a failure both
// copies are left as they were. The copies are readable and writable by their
// owner only.
QX_EXPORT int vekImportNewConfiguration(const char* path);
// Rebuilds and declares from the project's COMM.DAT; refreshes the open main
// window. Returns 0; -1 when the library is not started.
QX_EXPORT int vekApplyNewConfiguration();

// Deletes the tree with its declarations, reloads it from the project's
// COMM.DAT and declares it again (networks first, or frames first). Nothing
// without a context.
void RebuildConfiguration(bool framesFirst);
