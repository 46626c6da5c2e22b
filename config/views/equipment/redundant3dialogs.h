#pragma once
// The declarations of the dialogs of the forms of
// config/equipment/feqt_redundant3.cpp: the equipment dialogs of protocols 279
// (B303L) and 292 (B303S), built from the equipment fragments, and their
// options (B311A) and redundancy (B312A, B312B) dialogs, built from the
// redundancy fragments.
// The family lists in eqtdialogs.cpp define their classes from these.
#include "config/views/viewdecl.h"

namespace views {

DialogDecl BuildB303L();
DialogDecl BuildB303S();
DialogDecl BuildB311A();
DialogDecl BuildB312A();
DialogDecl BuildB312B();

} // namespace views
