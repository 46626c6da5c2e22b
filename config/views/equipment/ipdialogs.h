#pragma once
// The declarations of the IP equipment dialogs: B303U (the second connection)
// and B303X to B303AC (one protocol each), built from the equipment fragments.
// The family's list in eqtdialogs.cpp defines their classes from these.
#include "config/views/viewdecl.h"

namespace views {

DialogDecl BuildB303U();
DialogDecl BuildB303X();
DialogDecl BuildB303Y();
DialogDecl BuildB303Z();
DialogDecl BuildB303AA();
DialogDecl BuildB303AB();
DialogDecl BuildB303AC();

} // namespace views
