/*
 * Appends the control blocks that network dialogs have in common to a builder owned by the caller.
 * Each function chains its declarations onto that builder, ties them to ResRecord fields and names
 * the callbacks by Act values. The blocks depend on the group boxes: some open their own, others
 * only add to one that the caller has opened.
 */
#include "config/views/netfragments.h"

#include <cstddef>

#include "config/editor/fbase_res_record.h"
#include "host/qxuiu/box.h"

namespace views {

void NetIdentity(DialogBuilder& b, int nameMax) {
    const char* g = "gb_carte";
    b.GroupBox(g)
        .Bound(FLD(ResRecord, cardName), g)
        .Bound(FLD(ResRecord, protName), g)
        .Text(g)
        .Combo(FLD(ResRecord, idnomres), g,
               {Act::FillNameCombo, Act::SelectByName, Act::LimitName, 8}, nameMax)
        .Text(g)
        .Edit(FLD(ResRecord, Network_Comment), g, 80, 1024);
}

// Adds to group carac without opening it. The first callback slot of these combos is Act::None, so
// they have a select callback but no fill callback.
void NetSerial(DialogBuilder& b, bool specAtt) {
    const char* g = "carac";
    b.Text(g)
        .Combo(FLD(ResRecord, idvitesse), g, {Act::None, Act::SelectBaud})
        .Text(g)
        .Combo(FLD(ResRecord, idbitdon), g, {Act::None, Act::SelectDataBits})
        .Text(g)
        .Combo(FLD(ResRecord, idbitstop), g, {Act::None, Act::SelectStopBits})
        .Text(g)
        .Combo(FLD(ResRecord, idparite), g, {Act::None, Act::SelectParity})
        .Check(FLD(ResRecord, modem), g)
        .Radio(FLD(ResRecord, crc_bcc), g, {0, 1})
        .Radio(FLD(ResRecord, N_bcc), g, {0, 1})
        .Radio(FLD(ResRecord, data_parity), g, {0, 1})
        .Radio(FLD(ResRecord, checksum), g, {0, 1});
    // Declared last, so that leaving it out moves no other control of this block.
    if (specAtt)
        b.Text(g).Edit(FLD(ResRecord, Spec_Att), g, 255);
}

void NetTimeout(DialogBuilder& b) {
    const char* g = "mode";
    b.Text(g)
        .Text(g)
        .Number(FLD(ResRecord, tomin), g, 2, Act::CheckMinutes)
        .Text(g)
        .Number(FLD(ResRecord, tosec), g, 2, Act::CheckSeconds)
        .Text(g)
        .Number(FLD(ResRecord, toms), g, 4, Act::CheckMilliseconds);
}

void NetButtons(DialogBuilder& b) {
    b.Button("mode", Role::Params, Act::RunParamBox, 0, 1)
        .Button("", Role::Previous, Act::SelectPrevious)
        .Button("", Role::Next, Act::SelectNext)
        .Button("", Role::Delete, Act::DeleteElement)
        .Button("", Role::Apply, Act::Apply, kDefaultButton)
        .Button("", Role::Close, Act::CloseForm)
        .Button("", Role::New, Act::NewElement);
}

// The group box comes first because the time-out texts, the check box and the Params button all go
// into mode without opening it.
void NetModeAndButtons(DialogBuilder& b) {
    b.GroupBox("mode");
    NetTimeout(b);
    b.Check(FLD(ResRecord, activeres), "mode");
    NetButtons(b);
}

} // namespace views
