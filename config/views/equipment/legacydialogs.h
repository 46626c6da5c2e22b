#pragma once
// The declarations of the older protocols' equipment dialogs: B303A (address
// and TSAP, zone and node with a gateway, channel and equipment name), B303B
// (routes and cards) and B303E (recognised groups), built from the equipment
// fragments. The family's list in eqtdialogs.cpp defines their classes.
#include "config/views/viewdecl.h"

namespace views {

DialogDecl BuildB303A();
DialogDecl BuildB303B();
DialogDecl BuildB303E();

} // namespace views
