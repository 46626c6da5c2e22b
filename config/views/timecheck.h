#pragma once
// The time-field checks a route row runs: the value of the field whose check
// fired, taken from the record as an unsigned 16-bit number, checked and
// warned about over the window the family's controller names.
#include <cstdint>

#include "config/views/declaredbox.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

template <class Ops, void (*Check)(CWnd*, uint16_t)> void RunTimeCheck(const RouteCall& call) {
    if (call.owner == nullptr)
        return;
    if (Ops* ops = ControllerOf<Ops>(call))
        Check(ops->FormDialog(), static_cast<uint16_t>(call.box.FieldInt(call.owner->field)));
}

// Ends the dialog with 0 when the family's controller agrees to close.
template <class Ops> void RunCloseFormOf(const RouteCall& call) {
    if (Ops* ops = ControllerOf<Ops>(call))
        if (ops->CloseForm() != 0)
            call.box.EndDlg(0);
}

} // namespace views
