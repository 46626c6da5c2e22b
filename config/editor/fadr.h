#pragma once
// The default address-zone form: every protocol without a zone form of its
// own. Its dialog is B305, whose channel, rack, card and rank it hides.
#include "config/editor/fbase_adr.h"

class FADR : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR"; }
    void CreateBox(CWnd* parent) override;
    void HideExtraFields() override;
};
