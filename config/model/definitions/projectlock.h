#pragma once
// The started project's exclusive lock on its folder (host directory 514),
// held from vekStartProject to vekStopProject, so that one host at a time
// loads, saves and imports a project: a second host's start is refused. The
// lock is advisory and goes with the process that holds it.
#include <string>

// The error-log text of a start refused on a project that another host holds
// (the entry's name is the folder).
constexpr const char* kProjectInUseEntry = "Dossier du projet en cours d'utilisation";

// Takes the lock on the project folder without waiting. True when it is held,
// or when the folder cannot be opened at all (the start goes on, and reports
// a missing folder as it always did); false when another host holds it, with
// an error-log entry and a trace naming the folder.
bool LockProjectFolder();
void UnlockProjectFolder();
// Whether the project's lock is held on `folder`.
bool ProjectLockCovers(const std::string& folder);
