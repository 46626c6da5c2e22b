#pragma once
// The mask dialog: 32 check boxes named by a bit-name set, the mask as an unsigned
// decimal number, "All", "None" and "Ok"; and the mask commands that open it.
#include <cstdint>

#include "platform/mfc/dialog.h"

namespace mxaudit {

constexpr int kMaskDialogId = 133;
constexpr int kFirstBitBox = 103; // bit i is box 103 + i
constexpr int kMaskEdit = 1001;
constexpr int kAllButton = 1002;
constexpr int kNoneButton = 3;
constexpr int kOkButton = 2; // the platform's cancel command

class CMxdbMask : public plat::mfc::CDialog {
public:
    CMxdbMask(int set, uint32_t initialMask);

    int set;
    uint32_t mask;
    bool bitStates[32];

    void DoDataExchange(plat::mfc::CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    // Reads the controls, applies `action` to the data and writes it back. A refused
    // number leaves the data as it was and skips the action.
    template <typename Action> void ReadActWrite(Action action);
    void StatesFromMask();
};

// Runs a mask command (32774 to 32806): the dialog starts from the profile entry
// (default 0); when it closes, however, the mask and the entry take its mask.
// False for any other id.
bool OnMaskCommand(int commandId);

} // namespace mxaudit
