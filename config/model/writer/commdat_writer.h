#pragma once
// The project writer: renumbers the tree and writes it back to both copies of
// COMM.DAT (the project copy, every line; the second copy, the version line
// and the lines of the elements whose level flag is 0), and rebuilds the
// shared configuration from the same lines under one writer access.
#include "host/qxkrnl/arbre.h"

#include <string>

// Why the last SaveCommDat failed, as its first error-log entry says, and
// the file that entry names; both empty after a save that succeeded. With
// the system's error number of the call that failed (0 for a failure of the
// save's own rules).
struct SaveFailure {
    std::string cause, file;
    int error = 0;
};
const SaveFailure& LastSaveFailure();
// Records a failure of the save under way with its error-log entry.
void SaveFailed(const std::string& cause, const std::string& file, int error = 0);

// Writes both copies, each to a temporary beside it; both are put in place
// only when both were written whole, so that a failure leaves both copies as
// they were. A tree without an environment removes the project copy instead.
// True when done; a failure is logged with the file's name.
bool SaveCommDat();
// Sets index and number of every element of the tree, and the number of
// every link and memory descriptor (its position in its list).
void RenumberTree();
// Writes every line to the open commFile (second copy) and commCopyFile
// (project copy) and hands every NETWORK, EQT and FRAME line to the shared
// configuration after its reset. False when a line could not be formed or
// written.
bool WriteCommDat(BaseLinkList& root);
