#pragma once
// The equipment forms that keep an address in the five level-2 words:
// FEQT22 (protocol 284, B303N) and FEQT25 (290 and 304, B303Q) an IPv4
// address and a port, FEQT24 (288, B303P) a five-part address unique in the
// network. The level-parameter texts of niv2_1 to niv2_5 are stored first and
// lose to the address.
#include "config/equipment/feqt_timestamp.h"

// Protocol 284: the four bytes (0 to 255, 10272) and the port (0 to 65535,
// 10700) in niv2_1 to niv2_5, the reconnection period in hasConnOptions; an
// element stored with a period or a port of 0 loads as 1 and 50000.
class FEQT22 : public FEQT_KIT {
public:
    FEQT22();
    const char* ClassName() const override { return "FEQT22"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
};

// Protocol 288: network, station, gate, module and channel in niv2_1 to
// niv2_5; the five together must be unique among the network's real
// equipment (10136, the fields left as typed). The dialog has no address
// edit: the base's address steps are left out.
class FEQT24 : public FEQT_KIT {
public:
    FEQT24();
    const char* ClassName() const override { return "FEQT24"; }
    void CreateBox(CWnd* parent) override;
    int UpdateAddressField() override { return 1; }
    int CheckAddressRange() override;
};

// Protocols 290 and 304: the four bytes (the first 1 to 255) and the port as
// FEQT22's; the slave address in the element's adresse (the network's range),
// the CPU number (0 to 6) in hasConnOptions, both refused with 10134; the
// time-stamp group, AdresseErreur in eqtFlags and the type in bit 3 of
// extraFlags.
class FEQT25 : public FEQT_STAMPED {
public:
    FEQT25();
    const char* ClassName() const override { return "FEQT25"; }
    void CreateBox(CWnd* parent) override;
    int CheckAddressRange() override;
};
