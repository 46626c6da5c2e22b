#pragma once
// The typed-parameter equipment form FEQT31 (protocol 302, B303W): up to four
// short text parameters, an expansion option opening the third and fourth,
// and a presence time-out; the chosen type decides which are shown and what
// the first is called.
#include "config/equipment/eqtkit.h"

class FEQT31 : public FEQT_KIT {
public:
    FEQT31();
    const char* ClassName() const override { return "FEQT31"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    void EnableControls() override;
    // The type layout; the address edit is always hidden.
    int UpdateAddressField() override;
    // The parameters go into '#'-separated sub-fields of a comma-separated
    // line: each refuses the separators, on a virtual equipment too.
    int CheckProtocolFields() override;
    // The expansion rule: without it the third and fourth parameters are "0".
    void EnableExpansionFields() override;
    void StoreToNode() override;
};
