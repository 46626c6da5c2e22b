#pragma once
// The default equipment form: the equipment of the protocols without a form of
// their own, shown in the default equipment dialog.
#include "config/equipment/fbase_eqt.h"

class FEQT : public FBASE_EQT {
public:
    const char* ClassName() const override { return "FEQT"; }
    void CreateBox(CWnd* parent) override;
};
