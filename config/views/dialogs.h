#pragma once
// Every declared dialog, gathered from the families' lists.
#include <vector>

#include "config/views/viewdecl.h"

namespace views {

// Every declared dialog: the families in their registration order, each
// family's dialogs in its list's order.
std::vector<const DialogDecl*> AllDialogs();

} // namespace views
