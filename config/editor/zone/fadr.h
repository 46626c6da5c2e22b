#pragma once
// The default address-zone form: every protocol without a zone form of its
// own. Its dialog is B305, whose channel, rack, card and rank it hides.
#include "config/editor/zone/fbase_adr.h"

class FADR : public FBASE_ADR {
public:
    const char* ClassName() const override { return "FADR"; }
    void CreateBox(CWnd* parent) override;
    void HideExtraFields() override;
};

// The zone form of protocol 221 with equipment other than type 3: B305 with
// the zone's start address fixed by the zone type, so the count, its maximum
// and their units are hidden and the start cannot be typed.
class FADR6 : public FADR {
public:
    const char* ClassName() const override { return "FADR6"; }
    void SetCodingTexts() override;
};
