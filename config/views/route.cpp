/*
 * Defines the shared rows whose functions work only with the call's box and argument, or ignore
 * the call altogether.
 */
#include "config/views/route.h"

#include "config/views/declaredbox.h"

namespace views {

namespace {

void DoNothing(const RouteCall&) {}

void EndWithOne(const RouteCall& call) {
    call.box.EndDlg(1);
}

void LimitText(const RouteCall& call) {
    call.box.COlim(call.arg);
}

} // namespace

const Route kNothing{"nothing", &DoNothing};
const Route kConfirm{"Confirm", &EndWithOne};
const Route kLimitText{"LimitText", &LimitText};

} // namespace views
