#pragma once
// What the network, equipment and frame bases answer alike, over their
// family's controller interface `Ops`: the dialog's navigation callbacks go to
// the base's FamilyForm, the parameter box and the dialog to the form root.
#include <cstdint>
#include <memory>

#include "config/editor/kit/familyform.h"
#include "config/editor/kit/formroot.h"

template <class Ops> class FamilyOps : public FBASE_COM, public Ops {
public:
    // The dialog's navigation callbacks.
    void FillNameCombo() override { family_->FillNameCombo(); }
    void SelectByName() override { family_->SelectByName(); }
    void SelectPrevious() override { family_->SelectPrevious(); }
    void SelectNext() override { family_->SelectNext(); }
    void NewElement() override { family_->NewElement(); }
    int CloseForm() override { return family_->CloseForm(); }
    void DeleteElement() override { family_->DeleteElement(); }
    void RunParamBox(uint16_t paramLevel) override { FBASE_COM::RunParamBox(paramLevel); }
    CWnd* FormDialog() override { return dialog; }

    // The apply and navigation behaviour shared with the other families.
    FamilyForm& Family() { return *family_; }

protected:
    // Set by the family base's constructor.
    std::unique_ptr<FamilyForm> family_;
};
