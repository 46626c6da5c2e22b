#pragma once
// The station network forms: FRES4 (the computer's station on a token
// network: address, recognised groups, last subscriber, speaking time, and the
// baud rate of the serial forms) and FRES1 (the networks of the board cards,
// with the turnaround time of the protocols that have one).
#include <cstdint>

#include "config/editor/network/fbase_res.h"
#include "config/model/context/hostmessages.h"

class ComboBox;

class FRES4 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES4"; }
    // The base's run, whose result is always 1.
    int Run(CWnd* parent, int mode) override;
    void CreateBox(CWnd* parent) override;
    void DeleteBox() override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    int CheckBaudFits() override;
    // The base's time-out step and the serial forms' baud step: 1 or -1.
    int ApplyTypeDefaults() override;
    // 1 valid, else 0 with the first failure's message.
    int CheckSettings() override;
    void FillBaudCombo() override;
    void SelectBaud() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
    // After the store, the computer's own station (the first equipment of
    // type 3) takes the station address.
    void StoreModifiedElement(Ecom& element) override;

    ComboBox* baudCombo = nullptr;

private:
    // The equipment of the network selected in the main window, in list order.
    template <class F> void EachEquipment(F&& f) const;
};

class FRES1 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES1"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
    // After the store, the first frame of the current equipment whose niv2_5
    // is 1 takes the turnaround time as its period.
    void StoreModifiedElement(Ecom& element) override;

protected:
    // Only the protocols whose dialog shows the turnaround time store it.
    bool StoresTurnaround() const override;

private:
    // The board's address and port texts from the environment.
    void LoadBoardTexts();
};
