#pragma once
// The blocks every network dialog is built from, each declared in its fixed
// order: the identity block, the serial block, the time-out block and the
// button row. The callback numbers follow from where a dialog places them.
#include "config/views/viewdecl.h"

namespace views::res {

// Group box gb_carte, the card and protocol names, the name combo (fill,
// select, limit to 8 characters; `nameMax` is the combo's integer) and the
// comment.
void NetIdentity(DialogBuilder& b, int nameMax = 0);
// In group carac: the baud-rate, data-bit, stop-bit and parity combos (select
// callbacks), the modem check box, the four two-button radio groups and, with
// `specAtt`, the specific-attributes edit.
void NetSerial(DialogBuilder& b, bool specAtt);
// In group mode: the network time-out as minutes, seconds, milliseconds, each
// with its check.
void NetTimeout(DialogBuilder& b);
// The level-parameter button (group mode), then previous, next, delete, apply
// (the default button), close and new.
void NetButtons(DialogBuilder& b);
// The end of most network dialogs: group box mode, the time-out block, the
// active check box and the button row.
void NetModeAndButtons(DialogBuilder& b);

} // namespace views::res
