#pragma once
// The default equipment forms, all shown in the default equipment dialog:
// FEQT for the protocols without a form of their own, FEQT6 (259), FEQT8 (214
// and 218) and FEQT12 (231), which give some record fields a protocol meaning.
#include "config/editor/equipment/fbase_eqt.h"

class FEQT : public FBASE_EQT {
public:
    const char* ClassName() const override { return "FEQT"; }
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;
    void ShowProtocolControls() override;

protected:
    // Hides the four IP edits and the label of the last two; the first one's
    // label also labels the address and stays.
    void HideIpFields();
};

// Protocol 259: adr_eqt_com is the equipment address, adresse a second number
// (1 to 255, not 64, 128 or 192) kept in niv2_1; no time-out, no uniqueness.
class FEQT6 : public FEQT {
public:
    FEQT6();
    const char* ClassName() const override { return "FEQT6"; }
    void LoadFromNode() override;
    void StoreToNode() override;
    void EnableControls() override;
    void ShowProtocolControls() override;
    int CheckAddressRange() override;
    int CheckAddressUnique() override { return 1; }
    int CheckStoredWords() override;

private:
    int CheckSecondNumber();
};

// Protocols 214 and 218: the second delay is kept in specifiq, the bridge flag
// in paraspe and the bridge address (0 to 255) in routage.
class FEQT8 : public FEQT {
public:
    const char* ClassName() const override { return "FEQT8"; }
    void LoadFromNode() override;
    void StoreToNode() override;
    void EnableControls() override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    void UpdateGatewayFields() override;
    int CheckAddressRange() override;
    int CheckAddressUnique() override;
    int CheckStoredWords() override;

protected:
    uint16_t StoredTodrTicks(const Eeqt& eqt) const override;

private:
    int CheckBridgeAddress();
};

// Protocol 231: tcpip_1 is the address (two octal digits), tcpip_4 a number 1
// to 8 kept in niv1_1.
class FEQT12 : public FBASE_EQT {
public:
    const char* ClassName() const override { return "FEQT12"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    void ShowProtocolControls() override;
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    int CheckStoredWords() override;

private:
    int CheckOctalAddress();
    int CheckNumber();
    // A refused field's edit is emptied and focused; the record keeps the value.
    void EmptyAndFocus(const int32_t& field);
};
