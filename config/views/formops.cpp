/*
 * Finds the form behind a fired callback through its dialog's family, and runs on it the shared
 * route rows that need a field's value or the form's consent.
 */
#include "config/views/formops.h"

#include "config/model/context/sharedops.h"
#include "config/views/declaredbox.h"
#include "config/views/formrows.h"

namespace views {

IFormViewOps* FormOf(const RouteCall& call) {
    const Family* family = call.box.Decl().family;
    // A family without forms gives null, like a look-up that finds nothing; the runners then do
    // nothing.
    if (family == nullptr || family->formLookup == nullptr)
        return nullptr;
    return family->formLookup(call.lookupArg);
}

namespace form {

void RunCheckMinutes(const RouteCall& call) {
    RunFieldCheck<IFormViewOps, &::CheckMinutes, &FormOf>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunFieldCheck<IFormViewOps, &::CheckSeconds, &FormOf>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunFieldCheck<IFormViewOps, &::CheckMilliseconds, &FormOf>(call);
}
void RunCloseForm(const RouteCall& call) {
    RunFormClose<IFormViewOps, &FormOf>(call);
}

} // namespace form
} // namespace views
