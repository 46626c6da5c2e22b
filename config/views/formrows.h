#pragma once
// Route rows that every form family's dialogs share, over the family's
// controller interface `Ops` (which answers FormDialog and CloseForm).
#include <cstdint>

#include "config/views/declaredbox.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// Runs `Check` on the low 16 bits of the slot's own field, warning over the
// form's dialog.
template <class Ops, void (*Check)(CWnd*, uint16_t), Ops* (*Find)(const RouteCall&) = &ControllerOf<Ops>>
void RunFieldCheck(const RouteCall& call) {
    if (call.owner == nullptr)
        return;
    if (Ops* ops = Find(call))
        Check(ops->FormDialog(), static_cast<uint16_t>(call.box.FieldInt(call.owner->field)));
}

// Ends the dialog with 0 when the form agrees to close.
template <class Ops, Ops* (*Find)(const RouteCall&) = &ControllerOf<Ops>>
void RunFormClose(const RouteCall& call) {
    if (Ops* ops = Find(call))
        if (ops->CloseForm() != 0)
            call.box.EndDlg(0);
}

} // namespace views
