/*
 * Appends runs of controls to the caller's builder, the larger blocks made from the smaller ones.
 * The order of the calls is the order of the controls, so one added here moves those after it.
 */
#include "config/views/zone/adrfragments.h"

#include <cstddef>

#include "config/views/zone/adrops.h"
#include "host/qxuiu/box.h"

namespace views::adr {

void ZoneList(DialogBuilder& b) {
    b.Text("").Text("").List(FLD(TrameRecord, idadr), "", {&FillZoneList, &ShowRanges}, 600);
}

void ZoneListHead(DialogBuilder& b) {
    ZoneList(b);
    b.GroupBox("");
}

void ZoneCount(DialogBuilder& b, bool blankUnit) {
    b.Text("").Number(FLD(TrameRecord, nbinfo), "", 5, &kNothing, kTypeLong).Text("");
    // Either branch adds one control, so what follows keeps its place.
    if (blankUnit)
        b.Blank("");
    else
        b.Text("");
    b.BoundLong(FLD(TrameRecord, zoneMax), "");
}

void ZoneStart(DialogBuilder& b) {
    b.Text("").Text("").Edit(FLD(TrameRecord, adrdeb), "", 12, 0, &kNothing).Text("");
}

void ZoneCoding(DialogBuilder& b) {
    b.Text("").Radio(FLD(TrameRecord, codage_info), "", {1, 2, 4}, &CheckCoding);
}

void BlankUnitZone(DialogBuilder& b) {
    ZoneCount(b, true);
    ZoneStart(b);
    ZoneCoding(b);
}

void ZoneButtons(DialogBuilder& b) {
    b.Button("", Role::Ok, &ApplyZone, kDefaultButton).Button("", Role::Cancel, &CloseForm);
}

void PlainZone(DialogBuilder& b) {
    ZoneListHead(b);
    // Four controls from the head, then five, four and four (three radio buttons): 17 ids, 100 to
    // 116.
    BlankUnitZone(b);
}

} // namespace views::adr
