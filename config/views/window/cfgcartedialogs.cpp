// The new-network dialog and the row of its route table that ends it.
#include "config/views/window/cfgcartedialogs.h"

CfgCarteRecord* CurCfgCarteRecord = nullptr;

namespace views::cfgcarte {

void RunCloseForm(const RouteCall& call) {
    if (ICfgCarteViewOps* ops = ControllerOf<ICfgCarteViewOps>(call))
        if (ops->CloseForm() != 0)
            call.box.EndDlg(0);
}

} // namespace views::cfgcarte

namespace {

using namespace views;
using namespace views::cfgcarte;

// The card list opens nothing; a double click on a protocol applies it.
// Escape and the close box press the cancel button.
DialogDecl BuildB301A() {
    DialogBuilder b("B301A", 2362, 1, kFamily);
    b.OnEnable(EnableControls)
        .Text("")
        .List(FLD(CfgCarteRecord, idcarte), "", {&FillCardList, &SelectCard, nullptr}, 234)
        .Text("")
        .List(FLD(CfgCarteRecord, idprot), "", {&kNothing, &SelectProtocol, &OpenProtocol}, 234)
        .Button("", Role::Apply, &Apply, kDefaultButton)
        .Button("", Role::Cancel, &CloseForm);
    return b.Done();
}

} // namespace

QX_VIEW_FAMILY_DIALOGS(cfgcarte, QX_CFGCARTE_DIALOGS)
