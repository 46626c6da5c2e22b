/*
 * Adds the control groups that equipment dialogs share to a builder owned by the caller, and
 * builds a complete dialog where only the connexion edits differ. A full dialog calls EqtHead,
 * adds its connexion controls, then calls EqtMode and EqtButtons. Each control is tied to an
 * EqtRecord field or to a route into the form. Time edits run a check route of their own, while
 * edits given kNothing wait for the apply.
 */
#include "config/views/equipment/eqtfragments.h"

#include "config/views/equipment/eqtops.h"
#include "host/qxuiu/box.h"

namespace views::eqt {

// An equipment name holds 12 characters.
constexpr int kNameLimit = 12;
// The level-parameter dialog of the equipment level.
constexpr int kEquipmentLevel = 2;

void EqtShortHead(DialogBuilder& b) {
    const char* g = "gb_carte";
    b.GroupBox(g)
        .Bound(FLD(EqtRecord, ft0), g)
        .Bound(FLD(EqtRecord, ft1), g)
        .Text(g)
        .Bound(FLD(EqtRecord, ft2), g)
        .Text(g)
        .Combo(FLD(EqtRecord, idnomuser), g,
               {&FillNameCombo, &SelectByName, &kLimitText, kNameLimit})
        .Text(g)
        .Edit(FLD(EqtRecord, Eqt_Comment), g, 80, 1024);
    // The name combo uses its third handler to limit the text to 12 characters; the type combo has
    // none.
    b.GroupBox("carac").Text("carac").Combo(FLD(EqtRecord, idnomeqt), "carac",
                                            {&FillTypeCombo, &SelectType, nullptr});
}

// The caller must already have opened the group. The three check routes also serve EqtModeTimeout,
// since each checks the field of the slot that calls it.
void EqtTodr(DialogBuilder& b, const char* group) {
    b.Text(group)
        .Text(group)
        .Number(FLD(EqtRecord, todrmin), group, 2, &CheckMinutes)
        .Text(group)
        .Number(FLD(EqtRecord, todrsec), group, 2, &CheckSeconds)
        .Text(group)
        .Number(FLD(EqtRecord, todrms), group, 4, &CheckMilliseconds);
}

// EqtShortHead must run first: it opens the carac group that the check box and the time edits
// join.
void EqtHead(DialogBuilder& b) {
    EqtShortHead(b);
    b.Check(FLD(EqtRecord, eqt_virtuel), "carac", &UpdateConnectionGroup);
    EqtTodr(b, "carac");
}

// A non-null lead puts one check box ahead of the timeouts, as BuildB303I does with ecr_n; null
// leaves it out.
void EqtMode(DialogBuilder& b, const IntField* lead) {
    const char* g = "mode";
    b.GroupBox(g);
    if (lead != nullptr)
        b.Check(*lead, g);
    EqtModeTimeout(b);
}

// Opens no group box, so that a caller can put its own controls first: BuildB303J opens mode
// itself and adds TCPWatchDog before calling this.
void EqtModeTimeout(DialogBuilder& b) {
    const char* g = "mode";
    b.Text(g)
        .Text(g)
        .Number(FLD(EqtRecord, tomin), g, 2, &CheckMinutes)
        .Text(g)
        .Number(FLD(EqtRecord, tosec), g, 2, &CheckSeconds)
        .Text(g)
        .Number(FLD(EqtRecord, toms), g, 4, &CheckMilliseconds)
        .Check(FLD(EqtRecord, activeqt), g);
}

// BuildB303I writes this group out by itself to fit bModbusAddressing in after the first check
// box, so a change here does not reach that dialog.
void EqtTimeStamp(DialogBuilder& b) {
    const char* g = "GBHorodate";
    b.GroupBox(g)
        .Check(FLD(EqtRecord, BoolenHorodate), g, &EnableTimeStampFields)
        .Text(g)
        .Number(FLD(EqtRecord, AdresseErreur), g, 5, &kNothing)
        .Check(FLD(EqtRecord, bTimeStampType), g)
        .Text(g)
        .Number(FLD(EqtRecord, deltaTS), g, 3, &kNothing);
}

void EqtButtons(DialogBuilder& b, RowKind kind) {
    // The last argument travels with the slot and becomes the route's level, so this button ends
    // in RunParamBox(2) on the form.
    b.Button("mode", Role::Params, &RunParamBox, 0, kEquipmentLevel);
    if (kind == RowKind::Options)
        b.Button("mode", Role::None, &OpenOptionsBox);
    if (kind == RowKind::WaitEdit)
        b.Text("mode").Number(FLD(EqtRecord, wWaitBeforeReconnect), "mode", 5, &kNothing);
    // AllInMode moves only the six buttons below; the controls added above belong to mode for
    // every kind.
    const char* g = kind == RowKind::AllInMode ? "mode" : "";
    b.Button(g, Role::Previous, &SelectPrevious)
        .Button(g, Role::Next, &SelectNext)
        .Button(g, Role::Delete, &DeleteElement)
        .Button(g, Role::Apply, &Apply, kDefaultButton)
        .Button(g, Role::Close, &CloseForm)
        .Button(g, Role::New, &NewElement);
}

// Each entry yields a label and an edit with its own limit, in list order: B303G's three entries
// give three pairs with limits 1, 5 and 5. An empty list would leave just the group box.
void ConnexionGroup(DialogBuilder& b, std::initializer_list<FieldEdit> edits) {
    const char* k = "connexion";
    b.GroupBox(k);
    for (const FieldEdit& e : edits)
        b.Text(k).Number(e.field, k, e.max, &kNothing);
}

void AddressGroup(DialogBuilder& b) {
    ConnexionGroup(b, {{FLD(EqtRecord, adresse), 5}});
}

// Suits dialogs whose connexion group holds nothing but labelled number edits. One that needs a
// check box there, a lead in the mode group or another button row has to call the fragments
// itself, as BuildB303T does.
DialogDecl FieldsDialog(const char* className, int templateNumber,
                        std::initializer_list<FieldEdit> edits) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    EqtHead(b);
    ConnexionGroup(b, edits);
    EqtMode(b);
    EqtButtons(b);
    return b.Done();
}

// Opens the connexion group, so callers such as BuildB303N add their further controls straight
// after it without another group box.
void IpAndPort(DialogBuilder& b) {
    const char* k = "connexion";
    b.GroupBox(k)
        .Text(k)
        .Number(FLD(EqtRecord, adresse), k, 5, &kNothing)
        .Number(FLD(EqtRecord, tcpip_2), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_3), k, 3, &kNothing)
        .Number(FLD(EqtRecord, tcpip_4), k, 3, &kNothing)
        .Text(k)
        .Number(FLD(EqtRecord, noport), k, 5, &kNothing);
}

// Expects the connexion group to be open already. Only the check box reaches the form when it
// changes, through EnableAreaCountryCode; the three text edits do nothing by themselves.
void PhoneFields(DialogBuilder& b) {
    const char* k = "connexion";
    b.Text(k)
        .Edit(FLD(EqtRecord, PhoneNumber), k, 20, 0, &kNothing)
        .Text(k)
        .Edit(FLD(EqtRecord, CountryCode), k, 5, 0, &kNothing)
        .Text(k)
        .Edit(FLD(EqtRecord, AreaCode), k, 5, 0, &kNothing)
        .Check(FLD(EqtRecord, UseAreaCountryCode), k, &EnableAreaCountryCode);
}

} // namespace views::eqt
