#pragma once
// The project writer: renumbers the tree and writes it back to both copies of
// COMM.DAT (the project copy, every line; the second copy, the version line
// and the lines of the elements whose level flag is 0), and rebuilds the
// shared configuration from the same lines under one writer access.
#include "host/qxkrnl/arbre.h"

#include <string>

#include "config/model/writer/save_failure.h"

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
