#pragma once
// What makes a replacement of files survive a power cut: a file's data and a
// folder's names written to the disk, and the rename that puts a file in
// place, each seen by an observer that tests may install (testing.h), so
// that the order of the steps can be checked without a crash.
#include <string>

#include "platform/base/export.h"

namespace plat {

// Writes to the disk what the system holds of the regular file at `path`
// (fsync), opened without following a link and without blocking. False when
// it cannot be opened or synced.
QX_EXPORT bool SyncFile(const std::string& path);
// Writes to the disk the names of `folder` (an empty folder is the working
// one): what renames, links and removals there changed. False when it cannot
// be opened or synced.
QX_EXPORT bool SyncFolder(const std::string& folder);
// The folder `path` lies in ("" for the working folder): what SyncFolder
// takes after a rename to `path`.
QX_EXPORT std::string FolderOfPath(const std::string& path);
// Renames `from` over `to` (rename(2)).
QX_EXPORT bool RenameFile(const std::string& from, const std::string& to);

} // namespace plat
