#pragma once
// The redundant-connection equipment form of the protocols 263 and 301,
// FEQT16 on B303I, over the redundant-connection machinery
// (config/equipment/redundancy.h): its options in B311 and up to five
// redundant paths in B312.
//
// The equipment's address is four bytes (adresse the first, kept in the
// element as the text eqtText7, tcpip_2 to tcpip_4 in niv2_2 to niv2_4) or,
// when that text is not a plain decimal number, a host name: adresse is then
// 0, the bytes are neither shown in modify mode nor checked, and the store
// keeps the text. The paths follow the same rule with their host texts. The
// port is niv2_5 (502 when new), the slave address the element's adresse
// (255 when new, within the network's equipment addresses).
#include "config/equipment/redundancy.h"
#include "config/model/context/hostmessages.h"

class FEQT16 : public FEQT_REDUNDANT {
public:
    FEQT16();
    const char* ClassName() const override { return "FEQT16"; }
    void CreateBox(CWnd* parent) override;
    void SetDefaults() override;
    void EnableControls() override;
    // The host texts of the column on every equipment; the address checks
    // on one that is not virtual.
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    // The machinery's checks, then the host texts of the paths in use.
    int ValidateRedundancy(int* focus) override;
    // The edits of adresse and tcpip_2 to tcpip_4 (their label stays).
    void ShowIpFields();
    void HideIpFields();

    // A text's leading decimal number (leading blanks and a sign allowed),
    // 0 when it has none; and whether every character is a digit (the empty
    // text is).
    static int32_t ReadNumber(const char* text);
    static bool DigitsOnly(const char* text);
    // Whether `text` names a host: not empty and not digits alone. Such an
    // address has no bytes to show or check.
    static bool HostName(const char* text);
    // Whether the store keeps `text` as the address whose first byte is
    // `first`: a host name while the byte is 0, a number while it reads so.
    static bool TextKept(const char* text, int32_t first);

protected:
    BOX* NewOptionsBox(CWnd* parent) override;
    BOX* NewRedundancyBox(CWnd* parent) override;
    void LoadRecords(const Eeqt& eqt) override;
    void StoreRecords(Eeqt& eqt) override;
    void LoadEntry(int path, const RedPath& entry) override;
    void FillEntry(int path, RedPath& entry) override;
    void OnPathListCreated(Eeqt& eqt) override;
    void SwitchPathOn(int path) override;
    void SwitchPathOff(int path) override;
    void AfterPathSwitch(int path, bool on) override;
    void PrepareRedundancyBox() override;
    void CopyMainConnection() override;

private:
    void ShowIpEdits(bool show);
    // 1 when the address text the store keeps, and the host text of every
    // path in use, hold none of the column's separators; else 92300.
    int CheckHostTexts();
};
