/*
 * Appends the runs of controls that the frame dialogs share to the caller's builder, bound to
 * TrameRecord fields and the frame routes. Controls are declared in the order of the calls.
 * FrameAccess opens the group carac and the zone fragments only add to it, so they come after it;
 * FramePeriod likewise adds to a group mode that the caller has opened.
 */
#include "config/views/frame/tramefragments.h"

#include <cstddef>

#include "config/views/frame/trameops.h"
#include "host/qxuiu/box.h"

namespace views::trame {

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

// A null write leaves both access boxes on ClearZoneConfirmed. A route given instead replaces it
// on the write box, so it has to clear the confirmation itself, as WriteAccessChanged does.
void FrameAccess(DialogBuilder& b, const Route* write) {
    const char* g = "carac";
    b.GroupBox(g)
        .Text(g)
        .Combo(FLD(TrameRecord, idtype), g, {&FillKindCombo, &SelectKind})
        .Text(g)
        .Check(FLD(TrameRecord, lec), g, &ClearZoneConfirmed)
        .Check(FLD(TrameRecord, ecr), g, write != nullptr ? write : &ClearZoneConfirmed);
}

namespace {

// In group carac: a caption, the start address (its second callback opens
// its zone) and the end address, each with its label.
void StartAndEnd(DialogBuilder& b, TextField start, TextField end, const Route& open) {
    const char* g = "carac";
    // The limit of 25 characters plus the terminator exactly fills the 26-byte address fields.
    b.Text(g).Text(g).Edit(start, g, 25, 0, nullptr, &open).Text(g).Edit(end, g, 25);
}

} // namespace

void FrameZone(DialogBuilder& b) {
    StartAndEnd(b, FLD(TrameRecord, libadrdeb), FLD(TrameRecord, libadrfin), EditZone);
    b.Button("carac", Role::Params, &RunParamBox, 0, 3);
}

// Adds no parameter button; in B304A that comes from the FrameZone call that follows.
void FrameLocalZone(DialogBuilder& b) {
    StartAndEnd(b, FLD(TrameRecord, libadrdeb_loc), FLD(TrameRecord, libadrfin_loc),
                EditLocalZone);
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
