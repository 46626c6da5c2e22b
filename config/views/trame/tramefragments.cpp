/*
 * Adds groups of frame controls to a DialogBuilder that the caller passes in. The builder numbers
 * ids, texts and callbacks in call order, so moving a line or a whole fragment renumbers what
 * follows it. An edit or combo is labelled by the last fixed text added, so its Text call has to
 * come first.
 */
#include "config/views/trame/tramefragments.h"

#include <cstddef>

#include "config/views/trame/trameops.h"
#include "host/qxuiu/box.h"

namespace views::trame {

// In B304 callbacks start at 2, so the combo takes 2, 3 and 4, and 20 reaches kLimitText as the
// limit.
void FrameIdentity(DialogBuilder& b) {
    const char* g = "gb_carte";
    b.GroupBox(g)
        .Bound(FLD(TrameRecord, cardName), g)
        .Bound(FLD(TrameRecord, protName), g)
        .Text(g)
        .Bound(FLD(TrameRecord, resName), g)
        .Text(g)
        .Bound(FLD(TrameRecord, eqtName), g)
        .Text(g)
        .Combo(FLD(TrameRecord, idnomuser), g, {&FillNameCombo, &SelectByName, &kLimitText, 20})
        .Text(g)
        .Edit(FLD(TrameRecord, Frame_Comment), g, 80, 1024);
}

// With a null write row, both boxes run ClearZoneConfirmed. The slot keeps the row's address, so a
// row passed in must outlive the declaration.
void FrameAccess(DialogBuilder& b, const Route* write) {
    const char* g = "carac";
    b.GroupBox(g)
        .Text(g)
        .Combo(FLD(TrameRecord, idtype), g, {&FillKindCombo, &SelectKind})
        .Text(g)
        .Check(FLD(TrameRecord, lec), g, &ClearZoneConfirmed)
        .Check(FLD(TrameRecord, ecr), g, write != nullptr ? write : &ClearZoneConfirmed);
}

// The null first callback takes no number; EditZone goes in the second slot. The button's 3 is the
// level given to RunParamBox.
void FrameZone(DialogBuilder& b) {
    const char* g = "carac";
    b.Text(g)
        .Text(g)
        .Edit(FLD(TrameRecord, libadrdeb), g, 25, 0, nullptr, &EditZone)
        .Text(g)
        .Edit(FLD(TrameRecord, libadrfin), g, 25)
        .Button(g, Role::Params, &RunParamBox, 0, 3);
}

void FrameLocalZone(DialogBuilder& b) {
    const char* g = "carac";
    b.Text(g)
        .Text(g)
        .Edit(FLD(TrameRecord, libadrdeb_loc), g, 25, 0, nullptr, &EditLocalZone)
        .Text(g)
        .Edit(FLD(TrameRecord, libadrfin_loc), g, 25);
}

void FramePeriod(DialogBuilder& b) {
    const char* g = "mode";
    b.Text(g)
        .Text(g)
        .Number(FLD(TrameRecord, pmin), g, 2, &CheckMinutes)
        .Text(g)
        .Number(FLD(TrameRecord, psec), g, 2, &CheckSeconds)
        .Text(g)
        .Number(FLD(TrameRecord, pms), g, 4, &CheckMilliseconds);
}

void FrameButtons(DialogBuilder& b) {
    b.Button("", Role::Previous, &SelectPrevious)
        .Button("", Role::Next, &SelectNext)
        .Button("", Role::Delete, &DeleteElement)
        .Button("", Role::Apply, &Apply, kDefaultButton)
        .Button("", Role::Close, &CloseForm)
        .Button("", Role::New, &NewElement);
}

} // namespace views::trame
