// The dialog of the redundant-connection form.
#include "config/views/eqt/formdialogs.h"

#include "config/views/eqt/eqtfragments.h"
#include "config/views/eqt/eqtops.h"

namespace views {

using namespace views::eqt;

// The time-stamp group with the Modbus addressing box, the IP bytes, the
// port and the slave address (checked by the apply only), the redundancy
// button, ecr_n first in the mode group and the options button in the row.
DialogDecl BuildB303I() {
    DialogBuilder b("B303I", 3418, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    const char* g = "GBHorodate";
    b.GroupBox(g)
        .Check(FLD(EqtRecord, BoolenHorodate), g, &EnableTimeStampFields)
        .Check(FLD(EqtRecord, bModbusAddressing), g)
        .Text(g)
        .Number(FLD(EqtRecord, AdresseErreur), g, 5, &kNothing)
        .Check(FLD(EqtRecord, bTimeStampType), g)
        .Text(g)
        .Number(FLD(EqtRecord, deltaTS), g, 3, &kNothing);
    const char* k = "connexion";
    IpAndPort(b);
    b.Text(k)
        .Number(FLD(EqtRecord, slave_adr), k, 5, &kNothing)
        .Button(k, Role::None, &OpenRedundancyBox);
    const IntField option = FLD(EqtRecord, ecr_n);
    EqtMode(b, &option);
    EqtButtons(b, RowKind::Options);
    return b.Done();
}

} // namespace views
