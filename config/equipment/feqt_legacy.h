#pragma once
// The equipment forms of older protocols, on the form kit:
// - FEQT1 (protocol 11 on card type 6), FEQT7 (219) and FEQT9 (220), which
//   share the dialog B303A, each showing its own part of it;
// - FEQT2 (26, B303B): routes and cards packed two to a word;
// - FEQT5 (16, B303E): recognised groups or an address, by the type's code.
#include <cstdint>
#include <span>

#include "config/equipment/eqtkit.h"

class Eeqt;

// A TSAP: up to six characters kept in niv2_1 to niv2_3, character 0 in the
// low byte of niv2_1, with no terminator; a shorter one leaves the rest 0.
// This is the order the COMM.DAT reader and writer use.
void StoreTsap(const char* tsap, Eeqt& eqt);
// The six bytes back, up to the first 0.
void LoadTsap(const Eeqt& eqt, char (&tsap)[7]);

// Protocol 11: the address and a TSAP, with the TSAP's read and write names
// shown beside it. Two equipment may share an address when their TSAPs
// differ; the station flag follows the address.
class FEQT1 : public FEQT_KIT {
public:
    FEQT1();
    const char* ClassName() const override { return "FEQT1"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    int CheckAddressUnique() override;
    // The read and write names ("%s-R", "%s-W") of the TSAP, empty without one.
    void UpdateTsapTexts() override;

protected:
    // The address within a word (10190), and a TSAP fit for its COMM.DAT
    // column, virtual or not.
    int CheckStoredWords() override;

private:
    int RefuseAddress();
    int CheckTsap();
    // The TSAP's edit shows it again, the names follow, the edit takes the focus.
    void ShowTsap();
};

// Protocol 219: a zone and a node; on a type whose name begins with "FREE",
// a gateway with its address (kept as the equipment's address). Neither
// deltaTS nor the specific text is loaded or stored.
class FEQT7 : public FEQT_KIT {
public:
    FEQT7();
    const char* ClassName() const override { return "FEQT7"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    void UpdateGatewayFields() override;
    // The zone, node and gateway bounds passed: the uniqueness of the three.
    int CheckAddressRange() override;

protected:
    // Without a gateway its address is 0 whatever the edit held, as stored;
    // then the kit's pre-check.
    int CheckStoredWords() override;

private:
    bool FreeType() const;
    void DropHiddenGateway();
};

// Protocol 220: a channel (the address) and an equipment name (niv1_1), both
// hexadecimal texts; no second delay.
class FEQT9 : public FEQT_KIT {
public:
    FEQT9();
    const char* ClassName() const override { return "FEQT9"; }
    void CreateBox(CWnd* parent) override;
    void EnableControls() override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    int CheckAddressRange() override;
    int CheckAddressUnique() override;
    void LoadFromNode() override;
    void StoreToNode() override;
    int ExtraRecordsChanged() override;

private:
    // Takes the stored channel as the one the edit shows.
    void TakeChannel(const Eeqt& eqt);
    // A stored channel above 0xFF does not fit the two-character edit: it is
    // shown whole and stored unchanged while the user leaves the edit alone;
    // a typed channel is checked against the edit's range. Left alone means
    // the edit still holds the whole text it showed (a typed cut of it is a
    // new channel); without an edit, the record still holds what it loaded.
    bool WideChannelKept() const;
    // Whether the edit is to show the whole stored channel: the record holds
    // what it loaded.
    bool WideChannelShown() const;
    int64_t Channel() const;
    bool wideChannel_ = false;
    uint16_t loadedChannel_ = 0;
    char loadedText_[3] = {};
    char wholeText_[8] = {};

    // Puts `text` back to "0" (new) or to the element's `word` in hexadecimal.
    void ResetHex(char (&text)[3], uint16_t stored);
    void ResetHex(char (&text)[5], uint16_t stored);
    void ShowHex(const char* text, bool focus);
};

// Protocol 26: five routes, five secondary routes and two card numbers
// packed two to a word into niv1_1 to niv1_5 and niv2_2, the multiplex option
// inverted in niv2_1, routage1 as the address. A type of code 2 has no routes.
// No address range or uniqueness rule, no station flag.
class FEQT2 : public FEQT_KIT {
public:
    FEQT2();
    const char* ClassName() const override { return "FEQT2"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void StoreToNode() override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    int CheckProtocolFields() override;

protected:
    int CheckStoredWords() override;

private:
    int CheckRoute1();
    int CheckRoute2();
    int CheckRoute3();
    int CheckRoute4();
    int CheckRoute5();
    int CheckSecondaryRoutes();
    int CheckCardNumber();
    void ShowRouteFields();
};

// Protocol 16: six recognised groups (type code 0, no address), the network's
// own station address (type code 3, not editable), or an address at most the
// network's last subscriber and other than its station. No time-out: Validate
// checks the name, the type's name and the protocol's fields only.
class FEQT5 : public FBASE_EQT {
public:
    FEQT5();
    const char* ClassName() const override { return "FEQT5"; }
    // The run's result is always 1, so the main window refreshes its lists.
    int Run(CWnd* parent, int mode) override;
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void ShowProtocolControls() override;
    int CheckTypeAllowed() override { return 1; }
    int UpdateAddressField() override;
    int CheckProtocolFields() override;
    int CheckAddressRange() override;
    int CheckAddressUnique() override;
    void StoreToNode() override;

private:
    void ShowGroupChecks(bool show);
    int CheckGroupSelection();
};
