#pragma once
// The network family's controller interface (the network forms implement it),
// the family and its route table: one row per operation that the network
// dialogs' callbacks run.
#include <cstdint>

#include "config/views/res/resrecord.h"
#include "config/views/route.h"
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

namespace res {

inline constexpr Family kFamily{"res", &RecordOf<CurResRecord>};

// The time checks of the slot's own field, warning over the form's dialog.
void RunCheckMinutes(const RouteCall& call);
void RunCheckSeconds(const RouteCall& call);
void RunCheckMilliseconds(const RouteCall& call);
// Ends the dialog with 0 when the form agrees to close.
void RunCloseForm(const RouteCall& call);

// The route table.
inline constexpr Route EnableControls = Call<&IResViewOps::EnableControls>("EnableControls");
inline constexpr Route FillNameCombo = Call<&IResViewOps::FillNameCombo>("FillNameCombo");
inline constexpr Route SelectByName = Call<&IResViewOps::SelectByName>("SelectByName");
inline constexpr Route FillTypeCombo = Call<&IResViewOps::FillTypeCombo>("FillTypeCombo");
inline constexpr Route SelectType = Call<&IResViewOps::SelectType>("SelectType");
inline constexpr Route SelectBaud = Call<&IResViewOps::SelectBaud>("SelectBaud");
inline constexpr Route SelectDataBits = Call<&IResViewOps::SelectDataBits>("SelectDataBits");
inline constexpr Route SelectStopBits = Call<&IResViewOps::SelectStopBits>("SelectStopBits");
inline constexpr Route SelectParity = Call<&IResViewOps::SelectParity>("SelectParity");
inline constexpr Route SelectMemoryWindow =
    Call<&IResViewOps::SelectMemoryWindow>("SelectMemoryWindow");
inline constexpr Route SelectInterrupt = Call<&IResViewOps::SelectInterrupt>("SelectInterrupt");
inline constexpr Route CheckMinutes{"CheckMinutes", &RunCheckMinutes};
inline constexpr Route CheckSeconds{"CheckSeconds", &RunCheckSeconds};
inline constexpr Route CheckMilliseconds{"CheckMilliseconds", &RunCheckMilliseconds};
inline constexpr Route UpdatePasswordField =
    Call<&IResViewOps::UpdatePasswordField>("UpdatePasswordField");
// With the slot's argument as the level.
inline constexpr Route RunParamBox = Call<&IResViewOps::RunParamBox>("RunParamBox");
inline constexpr Route SelectPrevious = Call<&IResViewOps::SelectPrevious>("SelectPrevious");
inline constexpr Route SelectNext = Call<&IResViewOps::SelectNext>("SelectNext");
inline constexpr Route DeleteElement = Call<&IResViewOps::DeleteElement>("DeleteElement");
inline constexpr Route Apply = Call<&IResViewOps::Apply>("Apply");
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};
inline constexpr Route NewElement = Call<&IResViewOps::NewElement>("NewElement");

} // namespace res
} // namespace views
