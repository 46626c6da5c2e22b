#pragma once
// The declarations of the connection-options dialog B311 and the redundancy
// dialog B312 of the redundant-connection equipment forms, built from the
// redundancy fragments. The family's list in eqtdialogs.cpp defines their
// classes from these.
#include "config/views/viewdecl.h"

namespace views {

DialogDecl BuildB311();
DialogDecl BuildB312();

} // namespace views
