#pragma once
// The data-table equipment form FEQT18 (protocol 264) on the dialog B303J: an
// equipment at an address and a port (502 by default), with a number for
// each of the four data tables (coil status, input status, holding register,
// input register), an initial memory state of three choices and a watchdog.
// The tables and the port are kept in niv2_1 to niv2_5, the memory state in
// hasConnOptions and the watchdog in extraFlags. A network holds at most 32
// such equipment, each at an address and port pair of its own.
#include "config/editor/formkit.h"
#include "config/equipment/fbase_eqt.h"

class FEQT18 : public FBASE_EQT {
public:
    const char* ClassName() const override { return "FEQT18"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // The port (10700), the table numbers (10702) and the watchdog (10716)
    // within their ranges, the address not 0 (10712), the pair unique
    // (10136); a refused field is emptied and takes the focus. Then a new
    // equipment is refused in a full network (10714).
    int CheckAddressRange() override;
    // The base's, then the words above at their defaults; the element only.
    void SetNodeDefaults() override;
    void StoreToNode() override;
    // 1 when no other equipment of the network, virtual or not, has the
    // address and the port, else 0 with 10136.
    int CheckAddressPortUnique();

protected:
    int CheckStoredWords() override;

private:
    formkit::Ui KitUi();
};
