#pragma once
// The single-parameter network forms: FRES10 (a monitoring delay, no
// time-out) and FRES11 (the last data-base address, with its conflict flag).
#include "config/editor/network/fbase_res.h"
#include "config/editor/kit/formkit.h"
#include "config/editor/network/fres.h"
#include "config/model/context/hostmessages.h"

class FRES10 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES10"; }
    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    // Always 1: the form tests neither the name nor a time-out.
    int Validate(int interactive) override;
    void StoreToNode() override;
};

class FRES11 : public FBASE_RES {
public:
    const char* ClassName() const override { return "FRES11"; }
    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
};
