#pragma once
// The IP equipment forms described by tables: FEQT29 (protocol 298, B303U,
// two connections), FEQT32 (303, B303X), FEQT33 (299, B303Y), FEQT34 (305,
// B303Z), FEQT35 (307, B303AA), FEQT36 (308, B303AB) and FEQT37 (309, B303AC).
// Each keeps its protocol fields in element words that the base gives no
// meaning (the level parameters and the protocol words), listed in a mapping
// table with their defaults, and replaces the base's address checks by an
// ordered list of bounds (eqtkit::Descriptor over FEQT_KIT); the rules that
// are no table stay code. A virtual equipment skips the bounds, except on
// FEQT29, whose dialog has no virtual check box.
#include "config/equipment/eqtkit.h"

// Protocol 298: the first address's three octets with the address as its
// fourth, and the second connection's four octets; each 0..255, checked for a
// virtual equipment too, a refused octet set to 0.
class FEQT29 : public FEQT_KIT {
public:
    FEQT29();
    const char* ClassName() const override { return "FEQT29"; }
    void CreateBox(CWnd* parent) override;
};

// Protocol 303: four route bytes, the address (kept in niv2_5 too), a fifth
// route byte and the port.
class FEQT32 : public FEQT_KIT {
public:
    FEQT32();
    const char* ClassName() const override { return "FEQT32"; }
    void CreateBox(CWnd* parent) override;
};

// Protocol 299: the IP address, port, reconnection period, slot and rack.
class FEQT33 : public FEQT_KIT {
public:
    FEQT33();
    const char* ClassName() const override { return "FEQT33"; }
    void CreateBox(CWnd* parent) override;
};

// Protocol 305: the IP address, unique among the network's real equipment;
// the address edit is hidden.
class FEQT34 : public FEQT_KIT {
public:
    FEQT34();
    const char* ClassName() const override { return "FEQT34"; }
    void CreateBox(CWnd* parent) override;
    // The bounds, then the IP address against the other real equipment's.
    int CheckProtocolFields() override;
};

// Protocol 307: the IP address, port, address, reconnection period and the
// ecr_n flag in bit 0 of a word whose other bits are written 0.
class FEQT35 : public FEQT_KIT {
public:
    FEQT35();
    const char* ClassName() const override { return "FEQT35"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
};

// Protocol 308: the type code makes the address a node with three sub-fields
// or a plain address, with the caption, layout and bounds of that model.
class FEQT36 : public FEQT_KIT {
public:
    FEQT36();
    const char* ClassName() const override { return "FEQT36"; }
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;
    // The type code's layout; never enables and never changes a number.
    int UpdateAddressField() override;
    // The bounds of the type code, none for a virtual equipment.
    int CheckProtocolFields() override;
};

// Protocol 309: the IP address, port, three route bytes, address and
// reconnection period; the address is checked twice.
class FEQT37 : public FEQT_KIT {
public:
    FEQT37();
    const char* ClassName() const override { return "FEQT37"; }
    void CreateBox(CWnd* parent) override;
};
