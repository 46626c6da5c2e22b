#pragma once
// The two-card equipment form FEQT11 (protocols 215 and 224, dialog B303F).
// An equipment is reached at its address through a main card and, unless
// the type says otherwise, at a backup address through a backup card. The
// type's code chooses the addressing: code 2 adds the card arrangement
// (type_carte), code 3 has a card position (locarte) and no address at all,
// any other code has the main and backup pairs.
#include "config/equipment/eqtkit.h"
#include "config/model/context/hostmessages.h"

class FEQT11 : public FEQT_KIT {
public:
    FEQT11();
    const char* ClassName() const override { return "FEQT11"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void ShowProtocolControls() override;
    int UpdateAddressField() override;
    int CheckProtocolFields() override;
    int CheckAddressUnique() override;
    void UpdateBackupFields() override;
    void StoreToNode() override;

protected:
    int CheckStoredWords() override;

private:
    enum class Path { kMain, kBackup };
    void ShowCardTypeGroup();
    void ShowAddressFields();
    // 1 when no other equipment of the network uses the path's (address,
    // card) pair as its main or its backup pair.
    int CheckStationUnique(Path path);
    int CheckBackupPair();
    bool OneCardNetwork() const;
    bool Virtual() const { return record.eqt_virtuel != 0; }
};
