#pragma once
// The network family's controller interface (the network forms implement it),
// the family and its route table: one row per operation that the network
// dialogs' callbacks run.
#include <cstdint>

#include "config/views/network/resrecord.h"
#include "config/views/formops.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The network forms, as the network dialogs call them.
class IResViewOps : public IFormViewOps {
public:
    virtual void FillTypeCombo() = 0;
    virtual void SelectType() = 0;
    virtual void SelectBaud() = 0;
    virtual void SelectDataBits() = 0;
    virtual void SelectStopBits() = 0;
    virtual void SelectParity() = 0;
    virtual void SelectMemoryWindow() = 0;
    virtual void SelectInterrupt() = 0;
    virtual void UpdatePasswordField() = 0;

protected:
    ~IResViewOps() = default;
};

namespace res {

// The rows every form family shares: EnableControls, FillNameCombo,
// SelectByName, RunParamBox, SelectPrevious, SelectNext, DeleteElement,
// Apply, CloseForm, NewElement and the time checks.
using namespace form;

inline constexpr Family kFamily{"res", &RecordOf<CurResRecord>, &FormLookup<IResViewOps>};

// The route table.
inline constexpr Route FillTypeCombo = Call<&IResViewOps::FillTypeCombo>("FillTypeCombo");
inline constexpr Route SelectType = Call<&IResViewOps::SelectType>("SelectType");
inline constexpr Route SelectBaud = Call<&IResViewOps::SelectBaud>("SelectBaud");
inline constexpr Route SelectDataBits = Call<&IResViewOps::SelectDataBits>("SelectDataBits");
inline constexpr Route SelectStopBits = Call<&IResViewOps::SelectStopBits>("SelectStopBits");
inline constexpr Route SelectParity = Call<&IResViewOps::SelectParity>("SelectParity");
inline constexpr Route SelectMemoryWindow =
    Call<&IResViewOps::SelectMemoryWindow>("SelectMemoryWindow");
inline constexpr Route SelectInterrupt = Call<&IResViewOps::SelectInterrupt>("SelectInterrupt");
inline constexpr Route UpdatePasswordField =
    Call<&IResViewOps::UpdatePasswordField>("UpdatePasswordField");

} // namespace res
} // namespace views
