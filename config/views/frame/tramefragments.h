#pragma once
// The blocks every frame dialog is built from, each declared in its fixed
// order: the identity block, the access block, the zone block, the period
// block and the button row. The callback numbers follow from where a dialog
// places them.
#include "config/views/viewdecl.h"

namespace views::trame {

// Group box gb_carte, the card, protocol, network and equipment names, the
// name combo (fill, select, limit to 20 characters) and the comment.
void FrameIdentity(DialogBuilder& b);
// Group box carac, the kind combo (fill, select) and the read and write check
// boxes, which clear the zone's confirmation; `write`, when given, is the
// write box's row instead.
void FrameAccess(DialogBuilder& b, const Route* write = nullptr);
// In group carac: the start address (its second callback opens the zone), the
// end address and the level-parameter button.
void FrameZone(DialogBuilder& b);
// In group carac: the local start address of a remote frame (its second
// callback opens the local zone) and its end address.
void FrameLocalZone(DialogBuilder& b);
// In group mode: the cyclic period as minutes, seconds, milliseconds, each
// with its check.
void FramePeriod(DialogBuilder& b);
// Previous, next, delete, apply (the default button), close and new.
void FrameButtons(DialogBuilder& b);

} // namespace views::trame
