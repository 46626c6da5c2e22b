#pragma once
// The blocks the address-zone dialogs are built from, each declared in its
// fixed order in the unnamed group; the callback numbers follow from where a
// dialog places them.
#include "config/views/viewdecl.h"

namespace views::adr {

// Two fixed texts and the zone-type list idadr (fill, select; 600 lines).
void ZoneList(DialogBuilder& b);
// The zone list and the unnamed group box.
void ZoneListHead(DialogBuilder& b);
// Its caption, the item count nbinfo (its callback does nothing), the count's
// unit, the maximum's unit (a single blank where `blankUnit`), then the
// maximum count bound text.
void ZoneCount(DialogBuilder& b, bool blankUnit);
// Two fixed texts, the start address adrdeb (its callback does nothing) and
// the radix text.
void ZoneStart(DialogBuilder& b);
// A fixed text and the coding radio group codage_info = 1, 2, 4.
void ZoneCoding(DialogBuilder& b);
// The count with a blank maximum unit, the start and the coding, after the
// zone list head and the dialog's own fields.
void BlankUnitZone(DialogBuilder& b);
// OK (the default button) and Cancel.
void ZoneButtons(DialogBuilder& b);
// The controls of the plain zone dialog up to its buttons: the zone list
// with its group box, the count with a blank maximum unit, the start and the
// coding (ids 100 to 116).
void PlainZone(DialogBuilder& b);

} // namespace views::adr
