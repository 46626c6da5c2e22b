#pragma once
// The equipment family's controller interface (the equipment forms implement
// it), the family and its route table: one row per operation that the
// equipment dialogs' callbacks run.
#include <cstdint>

#include "config/views/equipment/eqtrecord.h"
#include "config/views/formops.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The equipment forms, as the equipment dialogs call them.
class IEqtViewOps : public IFormViewOps {
public:
    virtual void FillTypeCombo() = 0;
    virtual void SelectType() = 0;
    virtual void UpdateConnectionGroup() = 0;
    virtual void UpdateGatewayFields() = 0;
    // The expansion flag of a typed-parameter equipment changed.
    virtual void EnableExpansionFields() = 0;
    // The two-card arrangement changed.
    virtual void UpdateBackupFields() = 0;
    // The use-codes check box of a telephone number changed.
    virtual void EnableAreaCountryCode() = 0;
    // The TSAP's derived names; only B303A's TSAP edit calls it, so a form
    // without a TSAP need not give one.
    virtual void UpdateTsapTexts() {}
    virtual void OpenOptionsBox() = 0;
    // The redundancy button, a path's enable check box (the path number) and
    // the watchdog check box of the redundant-connection forms; a form
    // without redundant connections need not give them.
    virtual void OpenRedundancyBox() {}
    virtual void EnableRedundantPath(int /*path*/) {}
    virtual void EnableWatchdog() {}
    // The time-stamp check box changed.
    virtual void EnableTimeStampFields() = 0;

protected:
    ~IEqtViewOps() = default;
};

namespace eqt {

// The rows every form family shares: EnableControls, FillNameCombo,
// SelectByName, RunParamBox, SelectPrevious, SelectNext, DeleteElement,
// Apply, CloseForm, NewElement and the time checks.
using namespace form;

inline constexpr Family kFamily{"eqt", &RecordOf<CurEqtRecord>, &FormLookup<IEqtViewOps>};

// The route table.
inline constexpr Route EnableExpansionFields =
    Call<&IEqtViewOps::EnableExpansionFields>("EnableExpansionFields");
inline constexpr Route FillTypeCombo = Call<&IEqtViewOps::FillTypeCombo>("FillTypeCombo");
inline constexpr Route SelectType = Call<&IEqtViewOps::SelectType>("SelectType");
inline constexpr Route UpdateBackupFields =
    Call<&IEqtViewOps::UpdateBackupFields>("UpdateBackupFields");
inline constexpr Route EnableAreaCountryCode =
    Call<&IEqtViewOps::EnableAreaCountryCode>("EnableAreaCountryCode");
inline constexpr Route UpdateConnectionGroup =
    Call<&IEqtViewOps::UpdateConnectionGroup>("UpdateConnectionGroup");
inline constexpr Route UpdateGatewayFields =
    Call<&IEqtViewOps::UpdateGatewayFields>("UpdateGatewayFields");
inline constexpr Route UpdateTsapTexts = Call<&IEqtViewOps::UpdateTsapTexts>("UpdateTsapTexts");
inline constexpr Route OpenOptionsBox = Call<&IEqtViewOps::OpenOptionsBox>("OpenOptionsBox");
inline constexpr Route OpenRedundancyBox =
    Call<&IEqtViewOps::OpenRedundancyBox>("OpenRedundancyBox");
// With the slot's argument as the path number.
inline constexpr Route EnableRedundantPath =
    Call<&IEqtViewOps::EnableRedundantPath>("EnableRedundantPath");
inline constexpr Route EnableWatchdog = Call<&IEqtViewOps::EnableWatchdog>("EnableWatchdog");
inline constexpr Route EnableTimeStampFields =
    Call<&IEqtViewOps::EnableTimeStampFields>("EnableTimeStampFields");

} // namespace eqt
} // namespace views
