#pragma once
// The declarations of the redundant-connection dialogs: the equipment dialog
// B303I, the connection-options dialog B311 and the redundancy dialog B312,
// built from the equipment and redundancy fragments. The family's list in
// eqtdialogs.cpp defines their classes from these.
#include "config/views/viewdecl.h"

namespace views {

DialogDecl BuildB303I();
DialogDecl BuildB311();
DialogDecl BuildB312();

} // namespace views
