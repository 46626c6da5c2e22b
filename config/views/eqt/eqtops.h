#pragma once
// The equipment family's controller interface (the equipment forms implement
// it), the family and its route table: one row per operation that the
// equipment dialogs' callbacks run.
#include <cstdint>

#include "config/views/eqt/eqtrecord.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The equipment forms, as the equipment dialogs call them.
class IEqtViewOps {
public:
    virtual void EnableControls() = 0;
    virtual void FillNameCombo() = 0;
    virtual void SelectByName() = 0;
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
    ~IEqtViewOps() = default;
};

namespace eqt {

inline constexpr Family kFamily{"eqt", &RecordOf<CurEqtRecord>};

// The time checks of the slot's own field, warning over the form's dialog.
void RunCheckMinutes(const RouteCall& call);
void RunCheckSeconds(const RouteCall& call);
void RunCheckMilliseconds(const RouteCall& call);
// Ends the dialog with 0 when the form agrees to close.
void RunCloseForm(const RouteCall& call);

// The route table.
inline constexpr Route EnableControls = Call<&IEqtViewOps::EnableControls>("EnableControls");
inline constexpr Route EnableExpansionFields =
    Call<&IEqtViewOps::EnableExpansionFields>("EnableExpansionFields");
inline constexpr Route FillNameCombo = Call<&IEqtViewOps::FillNameCombo>("FillNameCombo");
inline constexpr Route SelectByName = Call<&IEqtViewOps::SelectByName>("SelectByName");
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
inline constexpr Route CheckMinutes{"CheckMinutes", &RunCheckMinutes};
inline constexpr Route CheckSeconds{"CheckSeconds", &RunCheckSeconds};
inline constexpr Route CheckMilliseconds{"CheckMilliseconds", &RunCheckMilliseconds};
// With the slot's argument as the level.
inline constexpr Route RunParamBox = Call<&IEqtViewOps::RunParamBox>("RunParamBox");
inline constexpr Route SelectPrevious = Call<&IEqtViewOps::SelectPrevious>("SelectPrevious");
inline constexpr Route SelectNext = Call<&IEqtViewOps::SelectNext>("SelectNext");
inline constexpr Route DeleteElement = Call<&IEqtViewOps::DeleteElement>("DeleteElement");
inline constexpr Route Apply = Call<&IEqtViewOps::Apply>("Apply");
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};
inline constexpr Route NewElement = Call<&IEqtViewOps::NewElement>("NewElement");

} // namespace eqt
} // namespace views
