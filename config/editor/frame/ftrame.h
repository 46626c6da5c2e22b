#pragma once
// The default frame form: every protocol without a frame form of its own, and
// the form the project loader initialises frames with. Its dialog is B304.
#include "config/editor/frame/fbase_trame.h"

class FTRAME : public FBASE_TRAME {
public:
    const char* ClassName() const override { return "FTRAME"; }
    void CreateBox(CWnd* parent) override;
    // The remote, event and threshold controls are hidden; the specific
    // attributes are shown only for the blank protocols.
    void EnableControls() override;

protected:
    // Hides the edit bound to `field` with its label.
    void HideEditAndLabel(const void* field);
};
