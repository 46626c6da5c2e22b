// The address-zone dialogs' declarations, in template order, and the rows of
// their route table that end the dialog.
#include "config/views/adr/adrdialogs.h"

#include "config/views/adr/adrfragments.h"
#include "config/views/formrows.h"

namespace views::adr {

// Ends the dialog with 1 only when ApplyZone answers non-zero; on 0, or when the call has no
// IAdrViewOps controller, the box stays open.
void RunApplyZone(const RouteCall& call) {
    if (IAdrViewOps* ops = ControllerOf<IAdrViewOps>(call))
        if (ops->ApplyZone() != 0)
            call.box.EndDlg(1);
}

// Leaves the whole closing to RunFormClose, which here works through the same controller interface
// as RunApplyZone.
void RunCloseForm(const RouteCall& call) {
    RunFormClose<IAdrViewOps>(call);
}

} // namespace views::adr

namespace {

using namespace views;
using namespace views::adr;

// The look-up's flag of the zone forms that edit the start address.
constexpr int kZoneFormFlag = 2;

DialogDecl BuildB305() {
    DialogBuilder b("B305", 2518, 0, kFamily);
    // The flag belongs to the dialog, not to a control: the box passes it to every route it runs,
    // whichever control called.
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    ZoneCount(b, false);
    ZoneStart(b);
    // The three numbers take a limit of 1 and name no operation; rang goes through Edit with a
    // limit of 4 and names kNothing.
    b.Number(FLD(TrameRecord, canal), "", 1)
        .Number(FLD(TrameRecord, rack), "", 1)
        .Number(FLD(TrameRecord, carte), "", 1)
        .Edit(FLD(TrameRecord, rang), "", 4, 0, &kNothing);
    ZoneCoding(b);
    ZoneButtons(b);
    return b.Done();
}

// The data-number dialogs: the data number with its text before the count.
DialogDecl DataNumberDialog(const char* name, int templateNumber) {
    // The control list is shared by three templates, so a change here reaches B305D, B305G and
    // B305L together; they differ in name and template number only.
    DialogBuilder b(name, templateNumber, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    b.Bound(FLD(TrameRecord, zoneInfoText), "")
        .Number(FLD(TrameRecord, datanumber), "", 5, &kNothing);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305D() {
    return DataNumberDialog("B305D", 2526);
}

DialogDecl BuildB305G() {
    return DataNumberDialog("B305G", 2532);
}

DialogDecl BuildB305L() {
    return DataNumberDialog("B305L", 2542);
}

DialogDecl BuildB305E() {
    // B305EHead takes the place of ZoneListHead here, and no blank unit zone comes before the
    // buttons.
    DialogBuilder b("B305E", 2528, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    B305EHead(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305H() {
    DialogBuilder b("B305H", 2534, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    b.Text("").Edit(FLD(TrameRecord, mnemonic), "", 32, 0, &kNothing);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305I() {
    DialogBuilder b("B305I", 2536, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    // The radio buttons take their values in order, the first 1 and the second 2, so a ucDirection
    // of 0 is the value of neither.
    ZoneListHead(b);
    b.Text("")
        .Number(FLD(TrameRecord, ucPointType), "", 2, &kNothing)
        .Text("")
        .Number(FLD(TrameRecord, ucPointOffset), "", 4, &kNothing)
        .Text("")
        .Radio(FLD(TrameRecord, ucDirection), "", {1, 2});
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305J() {
    DialogBuilder b("B305J", 2538, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    // One label stands before all three numbers, unlike B305I, where each control has its own.
    b.Text("")
        .Number(FLD(TrameRecord, usChannelNumber), "", 3, &kNothing)
        .Number(FLD(TrameRecord, usNumberOfChannel), "", 3, &kNothing)
        .Number(FLD(TrameRecord, usDepth), "", 3, &kNothing);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305M() {
    DialogBuilder b("B305M", 2544, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    // ucPointType, a typed number in B305I, is a choice of 0, 1 or 2 here, and it is the one
    // control listed here that names CheckTypeFields; the two numbers name kNothing.
    b.Text("")
        .Radio(FLD(TrameRecord, ucPointType), "", {0, 1, 2}, &CheckTypeFields)
        .Text("")
        .Number(FLD(TrameRecord, ucSlotNumber), "", 2, &kNothing)
        .Text("")
        .Number(FLD(TrameRecord, ucBlockNumber), "", 2, &kNothing);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

} // namespace

// Defines views::adr::Dialogs(), which AllDialogs calls, from the names in QX_ADR_DIALOGS and in
// that order.
QX_VIEW_FAMILY_DIALOGS(adr, QX_ADR_DIALOGS)
