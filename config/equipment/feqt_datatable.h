#pragma once
// The data-table equipment form FEQT18 (protocol 264) on the dialog B303J: an
// equipment at an address and a port (502 by default), with a number for
// each of the four data tables (coil status, input status, holding register,
// input register), an initial memory state of three choices and a watchdog.
// The tables and the port are kept in niv2_1 to niv2_5, the memory state in
// hasConnOptions and the watchdog in extraFlags, each with a default for a
// new element as well. A network holds at most 32 such equipment, each at an
// address and port pair of its own.
#include "config/equipment/eqtkit.h"

class FEQT18 : public FEQT_KIT {
public:
    FEQT18();
    const char* ClassName() const override { return "FEQT18"; }
    void CreateBox(CWnd* parent) override;
    // After the bounds (port 10700, tables 10702, watchdog 10716, address not
    // 0 10712): the pair unique (10136), then a new equipment refused in a
    // full network (10714).
    int CheckAddressRange() override;
    // 1 when no other equipment of the network, virtual or not, has the
    // address and the port, else 0 with 10136 and the address emptied.
    int CheckAddressPortUnique();
};
