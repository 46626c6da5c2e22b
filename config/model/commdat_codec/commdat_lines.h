#pragma once
// COMM.DAT lines formed from the tree's elements and parsed back into them.
#include <cstddef>

#include "config/model/tree/elements.h"

// The version line of the second copy.
constexpr const char* kVersionLine = "VERSION,1,0\r\n";

enum class LineKind { Other, Version, Board, Network, Eqt, Frame };
// The kind of a line by its keyword; "CARTE", "RESEAU" and "TRAME" are the
// older names of BOARD, NETWORK and FRAME.
LineKind ClassifyLine(const char* line);

// Forms the BOARD line of an environment into `buffer`. A line that does not
// fit is an error (false, buffer emptied), never a cut line. A ',' in a text
// column is written as it stands and logged, naming the element, since the
// next load will shift the columns.
bool FormatBoardLine(const Eenv& env, char* buffer, size_t size);
// Reads columns 1 to 12 of a BOARD (or CARTE) line into an environment.
void ParseBoardLine(const char* line, Eenv& env);
