#pragma once
// The equipment forms with one protocol option, each on a dialog of its own:
// FEQT4 (protocol 25, B303D) with the alarm-list option and FEQT21 (227, 228,
// 232 and 233, B303M) with the ecr_n option. The option is one mapping row
// of the form's descriptor, stored after the level parameters so that the
// check box wins over the parameter text of the same word. A virtual
// equipment skips the address checks, a real one has the base's range and
// uniqueness checks only.
#include "config/equipment/eqtkit.h"

// Protocol 25: listalarm in niv2_1, shown only when the network's PC address
// (kept in its specifiq word) is 32. The station flag follows the address,
// the second delay is always stored and a new equipment's is 0:0.150; no type
// is refused when chosen and the address edit stays enabled.
class FEQT4 : public FEQT_KIT {
public:
    FEQT4();
    const char* ClassName() const override { return "FEQT4"; }
    void CreateBox(CWnd* parent) override;
    void SetDefaults() override;
    void EnableControls() override;
    int UpdateAddressField() override { return 1; }
};

// Protocols 227, 228, 232 and 233: ecr_n in niv2_3.
class FEQT21 : public FEQT_KIT {
public:
    FEQT21();
    const char* ClassName() const override { return "FEQT21"; }
    void CreateBox(CWnd* parent) override;
};
