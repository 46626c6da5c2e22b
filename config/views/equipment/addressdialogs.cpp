// The dialogs of the forms addressed by more than one field
// (config/equipment/feqt_address.cpp): the card and channel fields, and the
// network address.
#include "config/views/equipment/formdialogs.h"

#include "config/views/equipment/eqtfragments.h"
#include "config/views/equipment/eqtops.h"

namespace views {

using namespace views::eqt;

// The card, line, driver, network, channel, station, gate, address, module
// and channel fields that the three forms of the dialog share out.
DialogDecl BuildB303C() {
    return FieldsDialog("B303C", 3406,
                        {{FLD(EqtRecord, nocarte), 1},
                         {FLD(EqtRecord, noligne), 1},
                         {FLD(EqtRecord, driver), 1},
                         {FLD(EqtRecord, reseau), 3},
                         {FLD(EqtRecord, nocanal), 1},
                         {FLD(EqtRecord, station), 3},
                         {FLD(EqtRecord, porte), 3},
                         {FLD(EqtRecord, adresse), 5},
                         {FLD(EqtRecord, module), 3},
                         {FLD(EqtRecord, voie), 3}});
}

// The network address, the address and the unit address.
DialogDecl BuildB303G() {
    return FieldsDialog("B303G", 3414,
                        {{FLD(EqtRecord, NetworkAddr), 1},
                         {FLD(EqtRecord, adresse), 5},
                         {FLD(EqtRecord, UnitAddr), 5}});
}

} // namespace views
