/*
 * Builds the shared blocks of the network dialogs from the rows of the family's route table. Each
 * function adds controls to the caller's builder in a fixed order, binding them to ResRecord
 * fields and passing routes by address. NetModeAndButtons combines two of the blocks, while a
 * dialog with a different mode group calls NetTimeout or NetButtons directly.
 */
#include "config/views/network/netfragments.h"

#include <cstddef>

#include "config/views/network/resops.h"
#include "host/qxuiu/box.h"

namespace views::res {

// The comment's limit of 80 characters matches Network_Comment, a char[81] with its terminator.
void NetIdentity(DialogBuilder& b, int nameMax) {
    const char* g = "gb_carte";
    b.GroupBox(g)
        .Bound(FLD(ResRecord, cardName), g)
        .Bound(FLD(ResRecord, protName), g)
        .Text(g)
        .Combo(FLD(ResRecord, idnomres), g, {&FillNameCombo, &SelectByName, &kLimitText, 8},
               nameMax)
        .Text(g)
        .Edit(FLD(ResRecord, Network_Comment), g, 80, 1024);
}

// The caller opens group carac first. A nullptr in the first slot means that the combo has no fill
// callback, only the select one.
void NetSerial(DialogBuilder& b, bool specAtt) {
    const char* g = "carac";
    b.Text(g)
        .Combo(FLD(ResRecord, idvitesse), g, {nullptr, &SelectBaud})
        .Text(g)
        .Combo(FLD(ResRecord, idbitdon), g, {nullptr, &SelectDataBits})
        .Text(g)
        .Combo(FLD(ResRecord, idbitstop), g, {nullptr, &SelectStopBits})
        .Text(g)
        .Combo(FLD(ResRecord, idparite), g, {nullptr, &SelectParity})
        .Check(FLD(ResRecord, modem), g)
        .Radio(FLD(ResRecord, crc_bcc), g, {0, 1})
        .Radio(FLD(ResRecord, N_bcc), g, {0, 1})
        .Radio(FLD(ResRecord, data_parity), g, {0, 1})
        .Radio(FLD(ResRecord, checksum), g, {0, 1});
    // 255 characters plus the terminator fill the 256 bytes of Spec_Att.
    if (specAtt)
        b.Text(g).Edit(FLD(ResRecord, Spec_Att), g, 255);
}

void NetTimeout(DialogBuilder& b) {
    const char* g = "mode";
    b.Text(g)
        .Text(g)
        .Number(FLD(ResRecord, tomin), g, 2, &CheckMinutes)
        .Text(g)
        .Number(FLD(ResRecord, tosec), g, 2, &CheckSeconds)
        .Text(g)
        .Number(FLD(ResRecord, toms), g, 4, &CheckMilliseconds);
}

void NetButtons(DialogBuilder& b) {
    b.Button("mode", Role::Params, &RunParamBox, 0, 1)
        .Button("", Role::Previous, &SelectPrevious)
        .Button("", Role::Next, &SelectNext)
        .Button("", Role::Delete, &DeleteElement)
        .Button("", Role::Apply, &Apply, kDefaultButton)
        .Button("", Role::Close, &CloseForm)
        .Button("", Role::New, &NewElement);
}

// Use this only where mode is not open yet, since it declares the group box itself.
void NetModeAndButtons(DialogBuilder& b) {
    b.GroupBox("mode");
    NetTimeout(b);
    b.Check(FLD(ResRecord, activeres), "mode");
    NetButtons(b);
}

} // namespace views::res
