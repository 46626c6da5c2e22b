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
#include <span>

#include "config/editor/formkit.h"
#include "config/equipment/fbase_eqt.h"
#include "config/model/tree/elements.h"

// What both IP forms share: the mapping rows, loaded after the base's fields
// and stored after the base's words (so that they win over the level
// parameter texts of the same words), the byte and port checks, and the
// caption of the address, a message of the host's.
class FEQT_IP : public FBASE_EQT {
public:
    using Row = formkit::MapRow<EqtRecord, Eeqt>;
    FEQT_IP(std::span<const Row> rows, int caption) : rows_(rows), caption_(caption) {}
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    void EnableControls() override;
    // The four bytes within 0 to 255 (10272), then the port within 0 to
    // 65535 (10700); a refused field is emptied and takes the focus.
    int CheckAddressRange() override;

protected:
    int CheckStoredWords() override;
    // How the kit's checks show their refusals on this form's dialog.
    formkit::Ui KitUi();

private:
    // The caption into its bound field and its control, cut to the field.
    void ShowCaption();

    std::span<const Row> rows_;
    int caption_;
};

// Protocol 262: the address and the port only. The gateway controls stay in
// the dialog without effect.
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
    // The byte and port checks, then the gateway address within 1 to 64 with
    // a gateway (10134, the edit set to 1), else the address unique.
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
