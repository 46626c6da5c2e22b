#pragma once
// The IP address equipment forms, both on the dialog B303H: FEQT17 (protocol
// 262) with the four address bytes and the port, and FEQT15 (258 and 265),
// which adds a gateway: the equipment may be reached through a gateway at an
// address 1 to 64 of a gateway network, and its IP address must be unique in
// the network unless it is.
//
// The bytes are kept in niv2_1 to niv2_4 and the port in niv2_5; FEQT15 keeps
// the gateway flag in paraspe, its address in routage and its network in
// niv1_1. adresse, the first byte, is also the equipment's address. Neither
// form checks the address against the network's range.
#include "config/equipment/eqtkit.h"

// What both IP forms share: their dialog, the byte and port bounds, and the
// caption of the address, a message of the host's.
class FEQT_IP : public FEQT_KIT {
public:
    FEQT_IP(const eqtkit::Descriptor& descriptor, int caption)
        : FEQT_KIT(descriptor), caption_(caption) {}
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;

private:
    // The caption into its bound field and its control, cut to the field.
    void ShowCaption();

    int caption_;
};

// Protocol 262: the address and the port only. The gateway controls are
// hidden: the form keeps no gateway.
class FEQT17 : public FEQT_IP {
public:
    FEQT17();
    const char* ClassName() const override { return "FEQT17"; }
};

// Protocols 258 and 265: the address, the port and the gateway.
class FEQT15 : public FEQT_IP {
public:
    FEQT15();
    const char* ClassName() const override { return "FEQT15"; }
    void EnableControls() override;
    void SelectType() override;
    // After the byte and port bounds: with a gateway, its address within 1
    // to 64 (10134, the edit set to 1); without, the address unique.
    int CheckAddressRange() override;
    // The gateway's edits enabled with the gateway, else disabled and at 0;
    // a gateway address of 0 is preset to 1.
    void UpdateGatewayFields() override;
    // 1 when no other real equipment of the network has the four bytes, else
    // 0 with 10136.
    int CheckIpAddressUnique();

protected:
    int CheckStoredWords() override;

private:
    // The gateway network is hidden, with its label, for a type of code 1.
    void ShowGatewayNetwork();
};
