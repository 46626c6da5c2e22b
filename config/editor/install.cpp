#include "config/editor/install.h"

#include <cstring>

#include "config/editor/equipment/fbase_eqt.h"
#include "config/editor/frame/fbase_trame.h"
#include "config/editor/kit/levelforms.h"
#include "config/editor/network/fbase_res.h"
#include "config/editor/registry.h"
#include "config/editor/window/cfgcarte.h"
#include "config/editor/window/cfgcom.h"
#include "config/editor/zone/fbase_adr.h"
#include "config/model/context/comwindow.h"
#include "config/model/context/context.h"
#include "config/model/context/formhooks.h"
#include "config/model/liveops/liveops.h"
#include "config/views/zone/adrops.h"
#include "config/views/window/cfgcarteops.h"
#include "config/views/window/cfgcomops.h"
#include "config/views/level/levelops.h"
#include "config/views/equipment/eqtops.h"
#include "config/views/network/resops.h"
#include "config/views/frame/trameops.h"

namespace {

// The network form of the context's protocol key.
views::IResViewOps* NetworkFormLookup(int) {
    if (comContext == nullptr)
        return nullptr;
    return GetResForm(comContext->CurProtRecord().ProtocolKey());
}

// The equipment form of the current network's protocol.
views::IEqtViewOps* EquipmentFormLookup(int) {
    return GetEqtForm(LevelFormKey(2));
}

// The frame form of the current network's protocol.
views::ITrameViewOps* FrameFormLookup(int) {
    if (comContext == nullptr || comContext->cfgcom == nullptr || comContext->cfgcom->curNet == nullptr)
        return nullptr;
    return GetTrameForm(comContext->cfgcom->curNet->protocol);
}

// The address-zone form of the current network's protocol and equipment's
// type, with the dialog's flag.
views::IAdrViewOps* ZoneFormLookup(int flag) {
    if (comContext == nullptr || comContext->cfgcom == nullptr || comContext->cfgcom->curNet == nullptr)
        return nullptr;
    const Eeqt* eqt = comContext->cfgcom->curEqt;
    return GetAdrForm(comContext->cfgcom->curNet->protocol, eqt != nullptr ? eqt->eqtType : 0,
                      static_cast<uint16_t>(flag));
}

// The main window's controller: the context's, when it is the editor's.
views::ICfgComViewOps* MainWindowLookup(int) {
    if (comContext == nullptr)
        return nullptr;
    return dynamic_cast<CFGCOM*>(comContext->cfgcom);
}

// The new-network dialog's controller: the context's own, not the main
// window's.
views::ICfgCarteViewOps* NewNetworkLookup(int) {
    return comContext != nullptr ? comContext->cfgcarte : nullptr;
}

// The level-parameter dialog's controller: the radix switch goes to the form
// of the open dialog's level, found again at each call; start and stop go to
// the live operations on the named element.
class LevelFormOps final : public views::ILevelViewOps {
public:
    void SwitchRadix() override {
        if (FBASE_COM* form = GetLevelForm())
            form->SwitchRadix();
    }
    // The result is not shown: a refusal is traced by the live operation.
    void StartObject(char* name) override { ObjComStart(name); }
    void StopObject(char* name) override { ObjComStop(name); }
};

views::ILevelViewOps* LevelFormLookup(int) {
    static LevelFormOps ops;
    return &ops;
}

// The default network form edits the network being read through the
// context's protocol buffer.
void NetworkLoaded(ComContext& context) {
    if (context.resForms[0] != nullptr)
        context.resForms[0]->protRecordPtr = context.curProtRecord;
}

// The default frame form keeps the link name of the frame being read; the
// frame takes the form's type id.
uint16_t FrameLoaded(ComContext& context, const char (&frameName)[21]) {
    FBASE_TRAME* form = context.trameForms[0];
    if (form == nullptr)
        return 0;
    std::memcpy(form->frameName, frameName, sizeof form->frameName);
    return static_cast<uint16_t>(form->record.idtype);
}

} // namespace

void InstallEditor() {
    views::Controller<views::IResViewOps>::Install(&NetworkFormLookup);
    views::Controller<views::IEqtViewOps>::Install(&EquipmentFormLookup);
    views::Controller<views::ILevelViewOps>::Install(&LevelFormLookup);
    views::Controller<views::ITrameViewOps>::Install(&FrameFormLookup);
    views::Controller<views::IAdrViewOps>::Install(&ZoneFormLookup);
    views::Controller<views::ICfgComViewOps>::Install(&MainWindowLookup);
    views::Controller<views::ICfgCarteViewOps>::Install(&NewNetworkLookup);
    levelForms.levelFormKey = &LevelFormKey;
    levelForms.openLevelForm = &OpenLevelForm;
    formHooks.networkLoaded = &NetworkLoaded;
    formHooks.frameLoaded = &FrameLoaded;
}
