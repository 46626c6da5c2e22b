#pragma once
// The new-network dialog's controller: the user chooses the board's card and
// the network's protocol (mode 0, a new network) or changes the card of the
// environment and the protocol of the current network (mode 1); on OK the
// environment and the protocol records are set up and the network form opens.
#include <cstdint>

#include "config/views/window/cfgcarteops.h"
#include "config/views/window/cfgcarterecord.h"
#include "host/qxcvmfc/cwnd.h"

class B301A;
class ListBox;
class Ecarte;
class Eprot;

class CFGCARTE : public views::ICfgCarteViewOps {
public:
    CFGCARTE() = default;
    virtual ~CFGCARTE();
    CFGCARTE(const CFGCARTE&) = delete;
    CFGCARTE& operator=(const CFGCARTE&) = delete;

    // Runs the dialog over `parent` in `mode`: the network form's result, or 0.
    // A second run while it is shown is refused with the problem box
    // 10294/7400.
    virtual int Run(CWnd* parent, int mode);
    void InitRecord();
    void FillProtocolList(int32_t cardId);
    // The protocol of the list's highlighted entry (the list's selection)
    // into protoName and protocol; null with no entry.
    void TakeHighlightedProtocol();
    // Whether the chosen card allows `protocol` (always, with no environment).
    bool CardAllows(const Eprot& protocol) const;
    // Both a card and a protocol chosen; shows 10196 and 10198 for what is not.
    bool CheckChoice(int interactive);

    // The dialog's callbacks.
    void EnableControls() override;
    void FillCardList() override;
    void SelectCard() override;
    void SelectProtocol() override;
    void OpenProtocol() override;
    void Apply() override;
    int CloseForm() override;

    B301A* view = nullptr;
    CfgCarteRecord record = {};
    Ecarte* card = nullptr;
    Eprot* protocol = nullptr;
    ListBox* protListBox = nullptr;
    ListBox* cardListBox = nullptr;
    int32_t filling = 0;
    char protoName[16] = {};
    char cardName[31] = {};
    int32_t mode = 0;
    int32_t result = 0;
    CWnd* parent = nullptr;
};
