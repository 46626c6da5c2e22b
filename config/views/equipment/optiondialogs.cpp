// The dialogs of the option forms: the alarm-list option and the ecr_n option.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The alarm-list option, in carac; it has no callback.
DialogDecl BuildB303D() {
    DialogBuilder b("B303D", 3408, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    b.Check(FLD(EqtRecord, listalarm), "carac");
    AddressGroup(b);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// The ecr_n option, first in the mode group; it has no callback.
DialogDecl BuildB303M() {
    DialogBuilder b("B303M", 3426, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    AddressGroup(b);
    const IntField option = FLD(EqtRecord, ecr_n);
    EqtMode(b, &option);
    EqtButtons(b);
    return b.Done();
}

} // namespace views
