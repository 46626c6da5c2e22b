// The network dialogs' declarations, in template order, and the rows of their
// route table that need more than one call of the form.
#include "config/views/network/resdialogs.h"

#include "config/model/context/sharedops.h"
#include "config/views/network/netfragments.h"

// Stays at global scope to match its extern declaration in resrecord.h, which kFamily uses as a
// template argument.
ResRecord* CurResRecord = nullptr;

namespace {

using namespace views;
using namespace views::res;

// Common start of every network dialog. It returns the builder by value with the enable callback
// already set, so each Build function owns its builder and only adds controls. The template
// numbers rise by two with the class letter: B302 has 2400, B302A 2402 and B302E, the fifth
// letter, 2400 + 2 * 5 = 2410.
DialogBuilder NetDialog(const char* className, int templateNumber) {
    DialogBuilder b(className, templateNumber, 1, kFamily);
    b.OnEnable(EnableControls);
    return b;
}

DialogDecl BuildB302() {
    DialogBuilder b = NetDialog("B302", 2400);
    NetIdentity(b);
    b.GroupBox("connexion")
        .Text("connexion")
        .Combo(FLD(ResRecord, idport), "connexion", {&FillTypeCombo, &SelectType})
        .GroupBox("carac");
    // NetSerial adds to carac without opening it, so the chain above has to end with that group
    // box.
    NetSerial(b, true);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302A() {
    // The name combo declares its maximum text length here only.
    DialogBuilder b = NetDialog("B302A", 2402);
    // The 8 goes to the combo's own integer, which stays 0 in the other dialogs. The limit
    // callback inside NetIdentity is the same for all of them.
    NetIdentity(b, 8);
    b.GroupBox("connexion")
        .Text("connexion")
        .Combo(FLD(ResRecord, idport), "connexion", {&FillTypeCombo, &SelectType});
    // The turnaround time, before the time-out, with the same time checks.
    const char* g = "mode";
    // This dialog opens mode itself and then adds the shared blocks one by one. NetModeAndButtons
    // would open mode a second time and leave no place for the turnaround fields before the
    // time-out. The res:: prefix names the family's check rows explicitly, so a global function of
    // the same name cannot make them ambiguous.
    b.GroupBox(g)
        .Text(g)
        .Text(g)
        .Number(FLD(ResRecord, depmin), g, 2, &res::CheckMinutes)
        .Text(g)
        .Number(FLD(ResRecord, depsec), g, 2, &res::CheckSeconds)
        .Text(g)
        .Number(FLD(ResRecord, depms), g, 4, &res::CheckMilliseconds)
        .Text(g)
        .Edit(FLD(ResRecord, adrpram), g, 4)
        .Text(g)
        .Edit(FLD(ResRecord, port_io), g, 3);
    NetTimeout(b);
    // Keeps the order that NetModeAndButtons uses: time-out, active check box, buttons.
    b.Check(FLD(ResRecord, activeres), g);
    NetButtons(b);
    return b.Done();
}

// The smallest network dialog: it has only the shared blocks and no group of its own.
DialogDecl BuildB302B() {
    DialogBuilder b = NetDialog("B302B", 2404);
    NetIdentity(b);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302C() {
    DialogBuilder b = NetDialog("B302C", 2406);
    NetIdentity(b);
    const char* g = "connexion";
    // The adr_io combo has neither a fill nor a select callback, unlike the idport combo of other
    // dialogs.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, adr_pc), g, 2)
        .Text(g)
        .Number(FLD(ResRecord, nbcarte), g, 1)
        .Text(g)
        .Combo(FLD(ResRecord, adr_io), g);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302D() {
    DialogBuilder b = NetDialog("B302D", 2408);
    NetIdentity(b);
    const char* g = "carac";
    // Declares the baud combo by hand because NetSerial would also bring the data-bit, stop-bit
    // and parity controls. Each of the six gpe_reconnu boxes has its own 32-bit field in the
    // record; they are not packed into one mask.
    b.GroupBox(g)
        .Text(g)
        .Combo(FLD(ResRecord, idvitesse), g, {nullptr, &SelectBaud})
        .Text(g)
        .Number(FLD(ResRecord, adr_pc_res), g, 2)
        .Text(g)
        .Check(FLD(ResRecord, gpe_reconnu_0), g)
        .Check(FLD(ResRecord, gpe_reconnu_1), g)
        .Check(FLD(ResRecord, gpe_reconnu_2), g)
        .Check(FLD(ResRecord, gpe_reconnu_3), g)
        .Check(FLD(ResRecord, gpe_reconnu_4), g)
        .Check(FLD(ResRecord, gpe_reconnu_5), g)
        .Text(g)
        .Number(FLD(ResRecord, der_abonne), g, 2)
        .Text(g)
        .Number(FLD(ResRecord, tps_parole_pc), g, 3);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302E() {
    DialogBuilder b = NetDialog("B302E", 2410);
    NetIdentity(b);
    const char* g = "connexion";
    // The chain goes on into group mode, which must be open before NetButtons places the Params
    // button there. NetModeAndButtons does not fit, as it always adds the time-out.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, adr_pc_res), g, 2)
        .Text(g)
        .Combo(FLD(ResRecord, idfenmem), g, {nullptr, &SelectMemoryWindow})
        .Text(g)
        .Combo(FLD(ResRecord, idint), g, {nullptr, &SelectInterrupt})
        .GroupBox("mode")
        .Check(FLD(ResRecord, activeres), "mode");
    // No time-out block.
    NetButtons(b);
    return b.Done();
}

DialogDecl BuildB302F() {
    DialogBuilder b = NetDialog("B302F", 2412);
    NetIdentity(b);
    const char* g = "carac";
    // Fields ending in 1 and 2 are declared as neighbours, after the texts that precede the pair.
    // The text limits follow the record: 6 characters for the char[7] segments and 4 for the
    // char[5] ports.
    b.GroupBox(g)
        .Text(g)
        .Text(g)
        .Text(g)
        .Number(FLD(ResRecord, adr_cart1), g, 3)
        .Number(FLD(ResRecord, adr_cart2), g, 3)
        .Text(g)
        .Edit(FLD(ResRecord, adr_seg1), g, 6)
        .Edit(FLD(ResRecord, adr_seg2), g, 6)
        .Text(g)
        .Text(g)
        .Edit(FLD(ResRecord, adr_port1), g, 4)
        .Edit(FLD(ResRecord, adr_port2), g, 4)
        .Text(g)
        .Text(g)
        .Number(FLD(ResRecord, long_glob), g, 3)
        .Text(g)
        .Text(g)
        .Number(FLD(ResRecord, nbcarte), g, 1);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302H() {
    DialogBuilder b = NetDialog("B302H", 2416);
    NetIdentity(b);
    // No time-out block.
    const char* g = "mode";
    // The iHSMonitoringDelay field takes the place of the time-out fields in group mode, so the
    // group box and the active check box are declared here as well.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, iHSMonitoringDelay), g, 3)
        .Text(g)
        .Check(FLD(ResRecord, activeres), g);
    NetButtons(b);
    return b.Done();
}

DialogDecl BuildB302I() {
    DialogBuilder b = NetDialog("B302I", 2418);
    NetIdentity(b);
    // Two group boxes of its own stand between the identity block and group mode. The trailing
    // text still belongs to supervisora.
    b.GroupBox("applicomdat")
        .Check(FLD(ResRecord, BoolAPPLICOMConflict), "applicomdat")
        .GroupBox("supervisora")
        .Text("supervisora")
        .Number(FLD(ResRecord, LastInDataBase), "supervisora", 5)
        .Text("supervisora");
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302J() {
    DialogBuilder b = NetDialog("B302J", 2420);
    NetIdentity(b);
    // The real protocol number, still in the identity group.
    b.Text("gb_carte")
        .Number(FLD(ResRecord, noprotoc), "gb_carte", 5)
        .GroupBox("connexion")
        .Text("connexion")
        .Combo(FLD(ResRecord, idport), "connexion", {&FillTypeCombo, &SelectType})
        .Check(FLD(ResRecord, usebuiltinserial), "connexion")
        .GroupBox("carac");
    NetSerial(b, true);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302K() {
    DialogBuilder b = NetDialog("B302K", 2422);
    NetIdentity(b);
    const char* g = "connexion";
    // Ends by opening carac for the serial block, which comes next.
    b.GroupBox(g)
        .Text(g)
        .Combo(FLD(ResRecord, idport), g, {&FillTypeCombo, &SelectType})
        .Text(g)
        .Number(FLD(ResRecord, ute_adr_pc), g, 5)
        .Text(g)
        .Number(FLD(ResRecord, ute_nb_adr), g, 5)
        .GroupBox("carac");
    // With false the block stops after the checksum radio group, so this dialog has no Spec_Att
    // edit, unlike B302 and B302J.
    NetSerial(b, false);
    NetModeAndButtons(b);
    return b.Done();
}

// The link and folder dialogs. Their connection edits carry callbacks that do
// nothing: the typed values reach the record through the dialog's copy only.

// The four bytes of the TCP/IP address and the reconnection period.
void NetAddress(DialogBuilder& b, const char* g) {
    // The caller opens the group box and passes its name. The address is held as four separate
    // 32-bit fields, so code that needs it whole has to combine them.
    b.Text(g)
        .Number(FLD(ResRecord, tcpip_1), g, 3, &kNothing)
        .Number(FLD(ResRecord, tcpip_2), g, 3, &kNothing)
        .Number(FLD(ResRecord, tcpip_3), g, 3, &kNothing)
        .Number(FLD(ResRecord, tcpip_4), g, 3, &kNothing)
        .Text(g)
        .Number(FLD(ResRecord, reconnect_period), g, 3, &kNothing);
}

DialogDecl BuildB302G() {
    DialogBuilder b = NetDialog("B302G", 2414);
    NetIdentity(b);
    const char* g = "dcf";
    // The limits leave one byte for the terminator: 200 of the 201 in DcfPath and 30 of the 31 in
    // DcfProject.
    b.GroupBox(g)
        .Text(g)
        .Edit(FLD(ResRecord, DcfPath), g, 200)
        .Text(g)
        .Edit(FLD(ResRecord, DcfProject), g, 30);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302L() {
    DialogBuilder b = NetDialog("B302L", 2424);
    NetIdentity(b);
    // NetAddress does not open a group box, so this call must stay before it.
    b.GroupBox("connexion");
    NetAddress(b, "connexion");
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302M() {
    DialogBuilder b = NetDialog("B302M", 2426);
    NetIdentity(b);
    const char* g = "connexion";
    // Both numbers carry kNothing, so typing in them calls no method of the form.
    b.GroupBox(g)
        .Text(g)
        .Number(FLD(ResRecord, tcpip_port_number), g, 5, &kNothing)
        .Text(g)
        .Number(FLD(ResRecord, tcpip_silence), g, 5, &kNothing);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302N() {
    DialogBuilder b = NetDialog("B302N", 2428);
    NetIdentity(b);
    // ConfigPath is a char[201], which takes the 200 characters and the terminator.
    b.GroupBox("cfg").Text("cfg").Edit(FLD(ResRecord, ConfigPath), "cfg", 200);
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB3020() {
    DialogBuilder b = NetDialog("B3020", 2430);
    NetIdentity(b);
    const char* g = "connexion";
    b.GroupBox(g);
    NetAddress(b, g);
    // The password never shows in a dump or a trace.
    b.Check(FLD(ResRecord, bPassword), g, &UpdatePasswordField)
        .Edit(FLD(ResRecord, sPassword), g, 10)
        .Secret()
        .Text(g)
        .Radio(FLD(ResRecord, bSessionMode), g, {0, 1});
    NetModeAndButtons(b);
    return b.Done();
}

DialogDecl BuildB302P() {
    DialogBuilder b = NetDialog("B302P", 2432);
    NetIdentity(b);
    const char* g = "connexion";
    // Binds the same tcpip_port_number field as B302M, but leaves out tcpip_silence.
    b.GroupBox(g).Text(g).Number(FLD(ResRecord, tcpip_port_number), g, 5, &kNothing);
    NetModeAndButtons(b);
    return b.Done();
}

} // namespace

// The Build functions are local to this file and nothing above calls them, so this line is the
// only place that can use them and has to stay below them.
QX_VIEW_FAMILY_DIALOGS(res, QX_RES_DIALOGS)
