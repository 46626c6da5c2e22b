#pragma once
// Checks of one COMM.DAT line before anything is built or handed on from it:
// its element's name and the numbers of the columns that the tree holds in
// fields of a fixed width.
#include <string>

#include "config/model/commdat_codec/commdat_lines.h"

// True when the line of this kind can be taken as it stands. Otherwise false,
// with `fault` saying why: the name column is missing or empty, holds a '.'
// (no live operation could name the element) or is longer than the name the
// tree keeps (two names could become one); or a number lies outside the
// range of its field (it would wrap, so that the tree, the manager and the
// shared configuration would each hold another value). Lines of other kinds
// pass.
bool CheckCommDatLine(const char* line, LineKind kind, std::string& fault);
