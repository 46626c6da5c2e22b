#pragma once
// What a dialog's callbacks reach: one narrow interface per controller family.
// A dialog looks its controller up afresh at every callback through the
// family's look-up, which tests may replace; a look-up that finds nothing
// makes the dialog ignore the callback.
#include <cstdint>

#include "host/qxcvmfc/cwnd.h"

namespace views {

// The network forms, as the network dialogs call them.
class IResViewOps {
public:
    virtual void EnableControls() = 0;
    virtual void FillNameCombo() = 0;
    virtual void SelectByName() = 0;
    virtual void FillTypeCombo() = 0;
    virtual void SelectType() = 0;
    virtual void SelectBaud() = 0;
    virtual void SelectDataBits() = 0;
    virtual void SelectStopBits() = 0;
    virtual void SelectParity() = 0;
    virtual void SelectMemoryWindow() = 0;
    virtual void SelectInterrupt() = 0;
    virtual void UpdatePasswordField() = 0;
    virtual void RunParamBox(uint16_t level) = 0;
    virtual void SelectPrevious() = 0;
    virtual void SelectNext() = 0;
    virtual void DeleteElement() = 0;
    virtual void Apply() = 0;
    // Non-zero when the form may close.
    virtual int CloseForm() = 0;
    virtual void NewElement() = 0;
    // The window the form's time-field warnings go over (its dialog).
    virtual CWnd* FormDialog() = 0;

protected:
    ~IResViewOps() = default;
};

// The level-parameter dialog's controller: the radix switch of the form whose
// parameters are edited, and the start and stop of the named element.
class ILevelViewOps {
public:
    virtual void SwitchRadix() = 0;
    virtual void StartObject(char* name) = 0;
    virtual void StopObject(char* name) = 0;

protected:
    ~ILevelViewOps() = default;
};

using ResLookup = IResViewOps* (*)();
using LevelLookup = ILevelViewOps* (*)();

// The controller of the family, as the dialogs find it now.
IResViewOps* FindResOps();
ILevelViewOps* FindLevelOps();

// Replace a family's look-up (null restores the default); returns the one
// that was in place.
ResLookup SetResLookup(ResLookup lookup);
LevelLookup SetLevelLookup(LevelLookup lookup);

// The defaults: the network form of the context's protocol key, and the form
// of the open level-parameter dialog's level.
IResViewOps* DefaultResLookup();
ILevelViewOps* DefaultLevelLookup();

} // namespace views
