// The address-zone dialogs' declarations, in template order, and the rows of
// their route table that end the dialog or check a field.
#include "config/views/zone/adrdialogs.h"

#include <functional>

#include "config/model/context/sharedops.h"
#include "config/views/zone/adrfragments.h"
#include "config/views/formrows.h"

namespace views::adr {

void RunApplyZone(const RouteCall& call) {
    if (IAdrViewOps* ops = ControllerOf<IAdrViewOps>(call))
        if (ops->ApplyZone() != 0)
            call.box.EndDlg(1);
}

void RunCloseForm(const RouteCall& call) {
    RunFormClose<IAdrViewOps>(call);
}

void RunCheckMinutes(const RouteCall& call) {
    RunFieldCheck<IAdrViewOps, &::CheckMinutes>(call);
}
void RunCheckSeconds(const RouteCall& call) {
    RunFieldCheck<IAdrViewOps, &::CheckSeconds>(call);
}
void RunCheckMilliseconds(const RouteCall& call) {
    RunFieldCheck<IAdrViewOps, &::CheckMilliseconds>(call);
}

} // namespace views::adr

namespace {

using namespace views;
using namespace views::adr;

// The look-up's flag of the zone forms that edit the start address, and of
// the form of the local start address.
constexpr int kZoneFormFlag = 2;
constexpr int kLocalZoneFormFlag = 1;

DialogDecl BuildB305() {
    DialogBuilder b("B305", 2518, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    ZoneCount(b, false);
    ZoneStart(b);
    b.Number(FLD(TrameRecord, canal), "", 1)
        .Number(FLD(TrameRecord, rack), "", 1)
        .Number(FLD(TrameRecord, carte), "", 1)
        .Edit(FLD(TrameRecord, rang), "", 4, 0, &kNothing);
    ZoneCoding(b);
    ZoneButtons(b);
    return b.Done();
}

// The data-block dialog: the hidden flag field and the block before the count.
DialogDecl BuildB305A() {
    DialogBuilder b("B305A", 2520, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneList(b);
    b.Number(FLD(TrameRecord, fantome), "", 1, &kNothing);
    b.GroupBox("");
    b.Text("").Number(FLD(TrameRecord, db), "", 5, &kNothing);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

// The local start address: one list line (filled, no select), the start.
DialogDecl BuildB305B() {
    DialogBuilder b("B305B", 2522, 1, kFamily);
    b.LookupArg(kLocalZoneFormFlag).OnEnable(SetCodingTexts);
    b.Text("").Text("").List(FLD(TrameRecord, idadr), "", {&FillZoneList}, 600);
    b.GroupBox("");
    b.Text("").Edit(FLD(TrameRecord, adrdeb_loc), "", 12, 0, &kNothing).Text("");
    ZoneButtons(b);
    return b.Done();
}

// The station zone: station, count and time stamp, then the remote group
// with the automaton, the options and the emission period.
DialogDecl BuildB305C() {
    constexpr const char* kRemote = "distant";
    DialogBuilder b("B305C", 2524, 1, kFamily);
    b.LookupArg(kZoneFormFlag).OnEnable(SetCodingTexts);
    b.Text("").Number(FLD(TrameRecord, rep_station), "", 5, &kNothing).Text("");
    b.BoundLong(FLD(TrameRecord, zoneMax), "");
    b.Text("").Text("").Number(FLD(TrameRecord, nbinfo), "", 5, &kNothing, kTypeLong).Text("");
    b.Check(FLD(TrameRecord, horodate), "");
    b.GroupBox(kRemote);
    b.Text(kRemote).Number(FLD(TrameRecord, rep_autom), kRemote, 5, &kNothing);
    b.Check(FLD(TrameRecord, descript), kRemote)
        .Check(FLD(TrameRecord, rangement), kRemote)
        .Check(FLD(TrameRecord, synchro), kRemote)
        .Check(FLD(TrameRecord, emis_period), kRemote, &RefreshPeriodFields);
    b.Text(kRemote).Text(kRemote).Number(FLD(TrameRecord, per_min), kRemote, 2, &adr::CheckMinutes);
    b.Text(kRemote).Number(FLD(TrameRecord, per_sec), kRemote, 2, &adr::CheckSeconds);
    b.Text(kRemote).Number(FLD(TrameRecord, per_ms), kRemote, 4, &adr::CheckMilliseconds);
    ZoneButtons(b);
    return b.Done();
}

// The plain zone dialog with the address coding group of protocol 211.
DialogDecl BuildB305F() {
    constexpr const char* kCodingGroup = "gb_codage";
    DialogBuilder b("B305F", 2530, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    PlainZone(b);
    b.GroupBox(kCodingGroup);
    b.Text("").Radio(FLD(TrameRecord, codage_addresse), kCodingGroup, {1, 2, 3});
    b.Check(FLD(TrameRecord, codage_inversion), kCodingGroup);
    ZoneButtons(b);
    return b.Done();
}

// A zone dialog with fields of its own between the zone list and the count
// (whose maximum unit is a single blank): `own` declares them.
DialogDecl OwnFieldsDialog(const char* name, int templateNumber,
                           const std::function<void(DialogBuilder&)>& own) {
    DialogBuilder b(name, templateNumber, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    ZoneListHead(b);
    own(b);
    BlankUnitZone(b);
    ZoneButtons(b);
    return b.Done();
}

// The data number with its text before it.
void DataNumber(DialogBuilder& b) {
    b.Bound(FLD(TrameRecord, zoneInfoText), "")
        .Number(FLD(TrameRecord, datanumber), "", 5, &kNothing);
}

DialogDecl BuildB305D() {
    return OwnFieldsDialog("B305D", 2526, &DataNumber);
}

DialogDecl BuildB305G() {
    return OwnFieldsDialog("B305G", 2532, &DataNumber);
}

DialogDecl BuildB305L() {
    return OwnFieldsDialog("B305L", 2542, &DataNumber);
}

DialogDecl BuildB305E() {
    DialogBuilder b("B305E", 2528, 0, kFamily);
    b.LookupArg(kZoneFormFlag);
    PlainZone(b);
    ZoneButtons(b);
    return b.Done();
}

DialogDecl BuildB305H() {
    return OwnFieldsDialog("B305H", 2534, [](DialogBuilder& b) {
        b.Text("").Edit(FLD(TrameRecord, mnemonic), "", 32, 0, &kNothing);
    });
}

DialogDecl BuildB305I() {
    return OwnFieldsDialog("B305I", 2536, [](DialogBuilder& b) {
        b.Text("")
            .Number(FLD(TrameRecord, ucPointType), "", 2, &kNothing)
            .Text("")
            .Number(FLD(TrameRecord, ucPointOffset), "", 4, &kNothing)
            .Text("")
            .Radio(FLD(TrameRecord, ucDirection), "", {1, 2});
    });
}

DialogDecl BuildB305J() {
    return OwnFieldsDialog("B305J", 2538, [](DialogBuilder& b) {
        b.Text("")
            .Number(FLD(TrameRecord, usChannelNumber), "", 3, &kNothing)
            .Number(FLD(TrameRecord, usNumberOfChannel), "", 3, &kNothing)
            .Number(FLD(TrameRecord, usDepth), "", 3, &kNothing);
    });
}

DialogDecl BuildB305M() {
    return OwnFieldsDialog("B305M", 2544, [](DialogBuilder& b) {
        b.Text("")
            .Radio(FLD(TrameRecord, ucPointType), "", {0, 1, 2}, &CheckTypeFields)
            .Text("")
            .Number(FLD(TrameRecord, ucSlotNumber), "", 2, &kNothing)
            .Text("")
            .Number(FLD(TrameRecord, ucBlockNumber), "", 2, &kNothing);
    });
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(adr, QX_ADR_DIALOGS)
