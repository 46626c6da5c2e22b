/*
 * Edits a 32-bit mask held both as a number and as 32 box states, then stores it. Clicks on a box,
 * "All" or "None" go through ReadActWrite, which reads the controls into the members, changes them
 * and writes them back. The number leads: StatesFromMask derives the boxes from it. OnMaskCommand
 * links the profile entry, the dialog and the saved mask.
 */
#include "auditviewer/mask_dialog.h"

#include <cstring>

#include "auditviewer/masks.h"
#include "platform/mfc/profile.h"

namespace mxaudit {

using plat::mfc::Control;

CMxdbMask::CMxdbMask(int set, uint32_t initialMask)
    : CDialog(kMaskDialogId, "MOXLINE 32"), set(set), mask(initialMask) {
    StatesFromMask();
    for (int i = 0; i < 32; ++i)
        AddControl(kFirstBitBox + i, Control::Kind::CheckBox);
    AddControl(kMaskEdit, Control::Kind::Edit);
    AddControl(kAllButton, Control::Kind::Button, "All");
    AddControl(kNoneButton, Control::Kind::Button, "None");
    AddControl(kOkButton, Control::Kind::Button, "Ok");
}

void CMxdbMask::StatesFromMask() {
    // Bit i drives box i: a mask of 5 marks boxes 0 and 2.
    for (int i = 0; i < 32; ++i)
        bitStates[i] = (mask >> i) & 1;
}

void CMxdbMask::DoDataExchange(plat::mfc::CDataExchange& dx) {
    plat::mfc::DDX_Text(dx, kMaskEdit, mask);
    for (int i = 0; i < 32; ++i) {
        // DDX_Check works on an int in both directions, so the state is copied out and back.
        int state = bitStates[i] ? 1 : 0;
        plat::mfc::DDX_Check(dx, kFirstBitBox + i, state);
        bitStates[i] = state != 0;
    }
}

bool CMxdbMask::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 32; ++i)
        SetDlgItemText(kFirstBitBox + i, BitName(set, i));
    return true;
}

template <typename Action> void CMxdbMask::ReadActWrite(Action action) {
    // A refused exchange may already have changed some members, so both forms are kept to be
    // restored together.
    uint32_t savedMask = mask;
    bool savedStates[32];
    std::memcpy(savedStates, bitStates, sizeof bitStates);
    if (UpdateData(true)) {
        action();
    } else {
        mask = savedMask;
        std::memcpy(bitStates, savedStates, sizeof bitStates);
    }
    // Also runs after a refusal, which puts the last good number and marks back on screen.
    UpdateData(false);
}

void CMxdbMask::OnCommand(int id) {
    if (id >= kFirstBitBox && id < kFirstBitBox + 32) {
        int bit = id - kFirstBitBox;
        // The box has already toggled its mark; the mask follows, and the boxes are
        // rebuilt from the mask so that they agree with a number typed before.
        ReadActWrite([&] {
            // With 6 typed and box 0 clicked, 6 ^ 1 gives 7, and boxes 0 to 2 end up marked.
            mask ^= 1u << bit;
            StatesFromMask();
        });
    } else if (id == kAllButton) {
        ReadActWrite([&] {
            mask = 0xFFFFFFFF;
            StatesFromMask();
        });
    } else if (id == kNoneButton) {
        ReadActWrite([&] {
            mask = 0;
            StatesFromMask();
        });
    } else {
        CDialog::OnCommand(id); // "Ok" ends the dialog without reading the controls
    }
}

bool OnMaskCommand(int commandId) {
    MaskCommand command;
    if (!FindMaskCommand(commandId, command))
        return false;
    uint32_t stored = plat::mfc::GetProfileInt(command.section, command.key, 0);
    CMxdbMask dialog(command.set, stored);
    dialog.DoModal();
    std::string unsaved; // told at the stop
    // DoModal's result is not consulted; a dialog closed without a click passes on the stored
    // value unchanged.
    SetAndSaveMask(command, dialog.mask, unsaved);
    return true;
}

} // namespace mxaudit
