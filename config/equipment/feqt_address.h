#pragma once
// The equipment forms addressed by more than one field. Over B303C, each
// showing only the fields its protocol uses: FEQT3 (protocols 211 and 253:
// card, channel and address), FEQT10 (100, 222 and 223: driver, network,
// station, gate, module and channel; the station is the equipment's address)
// and FEQT13 (240: line and address). Over B303G, FEQT14 (251: network
// address, address and unit address). Their tables are in their descriptors;
// FEQT3's rules for a type of code 1 and its shared addresses are code.
#include "config/equipment/eqtkit.h"

// Card 1 to 8 and channel 0 to 3, put back when refused; then the base's
// address rule without its uniqueness test. A type of code 1 has neither
// channel nor address: both are hidden, not checked and stored as 0. The
// second delay is hidden yet carried through.
class FEQT3 : public FEQT_KIT {
public:
    FEQT3();
    const char* ClassName() const override { return "FEQT3"; }
    void CreateBox(CWnd* parent) override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    int CheckProtocolFields() override;
    int CheckAddressUnique() override { return 1; }
    void StoreToNode() override;

protected:
    int CheckStoredWords() override;

private:
    bool WithoutAddress() const;
};

// Driver 1 or 2; the other fields are not checked.
class FEQT10 : public FEQT_KIT {
public:
    FEQT10();
    const char* ClassName() const override { return "FEQT10"; }
    void CreateBox(CWnd* parent) override;
};

// Line 1 to 4 and address 1 to 30, neither put back; no network range and no
// uniqueness test.
class FEQT13 : public FEQT_KIT {
public:
    FEQT13();
    const char* ClassName() const override { return "FEQT13"; }
    void CreateBox(CWnd* parent) override;
};

// Protocol 251 on B303G: network address 0 to 2 and unit address 0 to 256,
// put back when refused; then the base's address rule, whose uniqueness test
// is the triple of network address, address and unit address.
class FEQT14 : public FEQT_KIT {
public:
    FEQT14();
    const char* ClassName() const override { return "FEQT14"; }
    void CreateBox(CWnd* parent) override;
};
