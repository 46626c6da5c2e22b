// The level-parameter dialog of a form: its run and its radix switch.
#include "config/editor/kit/formroot.h"
#include "config/editor/kit/levelparams.h"
#include "config/model/context/context.h"
#include "config/views/level/leveldialogs.h"
#include "host/qxuiu/box.h"

namespace {

// Every form's level-parameter dialog is B310.
ParamBoxFactory& Factory() {
    // Being local to the function, the factory is built on first use, so it is ready even if
    // another file's static initialiser calls SetParamBoxFactory.
    static ParamBoxFactory factory = [](CWnd* parent) -> BOX* { return new B310(parent); };
    return factory;
}

} // namespace

ParamBoxFactory SetParamBoxFactory(ParamBoxFactory factory) {
    ParamBoxFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

void FBASE_COM::RunParamBox(uint16_t paramLevel) {
    // Edits typed in the form's dialog survive the parameter dialog.
    if (dialog != nullptr)
        dialog->box_to_s(-1);
    // The record pointer must be set before the factory runs, because the dialog binds its
    // controls through it. It is cleared again on both ways out.
    CurParamRecord = &levelParams;
    paramDialog = Factory() ? Factory()(dialog) : nullptr;
    if (paramDialog == nullptr) {
        CurParamRecord = nullptr;
        return;
    }
    paramDialog->ToTop();
    if (comContext != nullptr)
        comContext->paramLevel = paramLevel;
    paramDialog->initialiser();
    if (Edit* first = paramDialog->EDwnd(paramDialog->GetNumED(levelParams.niv1_1)))
        first->SetFocus();
    paramDialog->Show();
    delete paramDialog;
    paramDialog = nullptr;
    CurParamRecord = nullptr;
}

void FBASE_COM::SwitchRadix() {
    // Reading the controls first brings the newly chosen rb_dec_hex, and any texts just typed,
    // into levelParams before the comparison below.
    if (paramDialog != nullptr)
        paramDialog->box_to_s(-1);
    if (comContext == nullptr || levelParams.rb_dec_hex == comContext->radix)
        return;
    // The conversion needs the old radix, so the context is updated only afterwards. Going from 1
    // (decimal) to 2 (hexadecimal), "255" becomes "ff".
    ConvertLevelParams(levelParams, comContext->radix, levelParams.rb_dec_hex);
    comContext->radix = levelParams.rb_dec_hex;
    if (paramDialog != nullptr)
        paramDialog->s_to_box(0);
}
