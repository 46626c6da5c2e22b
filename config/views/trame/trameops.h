#pragma once
// The frame family's controller interface (the frame forms implement it), the
// family and its route table: one row per operation that the frame dialogs'
// callbacks run.
#include <cstdint>

#include "config/views/route.h"
#include "config/views/trame/framerecord.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The frame forms, as the frame dialogs call them.
class ITrameViewOps {
public:
    virtual void EnableControls() = 0;
    virtual void FillNameCombo() = 0;
    virtual void SelectByName() = 0;
    virtual void FillKindCombo() = 0;
    virtual void SelectKind() = 0;
    // The read or write access changed: the zone must be confirmed again.
    virtual void ClearZoneConfirmed() = 0;
    virtual void EditZone() = 0;
    virtual void RunParamBox(uint16_t level) = 0;
    virtual void PriorityChanged() = 0;
    virtual void EventChanged() = 0;
    virtual void CyclicChanged() = 0;
    virtual void RemoteChanged() = 0;
    // The time-stamp mark changed.
    virtual void BoolTimeStampChanged() = 0;
    // The local zone of a remote frame (B304A).
    virtual void EditLocalZone() = 0;
    // The subscriber write was set or cleared (B304B).
    virtual void SubscriberChanged() = 0;
    // The time stamp was set or cleared (B304C).
    virtual void TimeStampChanged() = 0;
    // The write access changed (B304C).
    virtual void AccessChanged() = 0;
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
    ~ITrameViewOps() = default;
};

namespace trame {

inline constexpr Family kFamily{"trame", &RecordOf<CurTrameRecord>};

// The time checks of the slot's own field, warning over the form's dialog.
void RunCheckMinutes(const RouteCall& call);
void RunCheckSeconds(const RouteCall& call);
void RunCheckMilliseconds(const RouteCall& call);
// Ends the dialog with 0 when the form agrees to close.
void RunCloseForm(const RouteCall& call);
// The write access of B304C: the zone must be confirmed again, then the form
// follows the access.
void RunWriteAccessChanged(const RouteCall& call);

// The route table.
inline constexpr Route EnableControls = Call<&ITrameViewOps::EnableControls>("EnableControls");
inline constexpr Route FillNameCombo = Call<&ITrameViewOps::FillNameCombo>("FillNameCombo");
inline constexpr Route SelectByName = Call<&ITrameViewOps::SelectByName>("SelectByName");
inline constexpr Route FillKindCombo = Call<&ITrameViewOps::FillKindCombo>("FillKindCombo");
inline constexpr Route SelectKind = Call<&ITrameViewOps::SelectKind>("SelectKind");
inline constexpr Route ClearZoneConfirmed =
    Call<&ITrameViewOps::ClearZoneConfirmed>("ClearZoneConfirmed");
inline constexpr Route EditZone = Call<&ITrameViewOps::EditZone>("EditZone");
// With the slot's argument as the level.
inline constexpr Route RunParamBox = Call<&ITrameViewOps::RunParamBox>("RunParamBox");
inline constexpr Route PriorityChanged = Call<&ITrameViewOps::PriorityChanged>("PriorityChanged");
inline constexpr Route EventChanged = Call<&ITrameViewOps::EventChanged>("EventChanged");
inline constexpr Route CyclicChanged = Call<&ITrameViewOps::CyclicChanged>("CyclicChanged");
inline constexpr Route RemoteChanged = Call<&ITrameViewOps::RemoteChanged>("RemoteChanged");
inline constexpr Route BoolTimeStampChanged =
    Call<&ITrameViewOps::BoolTimeStampChanged>("BoolTimeStampChanged");
inline constexpr Route EditLocalZone = Call<&ITrameViewOps::EditLocalZone>("EditLocalZone");
inline constexpr Route SubscriberChanged =
    Call<&ITrameViewOps::SubscriberChanged>("SubscriberChanged");
inline constexpr Route TimeStampChanged =
    Call<&ITrameViewOps::TimeStampChanged>("TimeStampChanged");
inline constexpr Route WriteAccessChanged{"ClearZoneConfirmed, AccessChanged",
                                          &RunWriteAccessChanged};
inline constexpr Route CheckMinutes{"CheckMinutes", &RunCheckMinutes};
inline constexpr Route CheckSeconds{"CheckSeconds", &RunCheckSeconds};
inline constexpr Route CheckMilliseconds{"CheckMilliseconds", &RunCheckMilliseconds};
inline constexpr Route SelectPrevious = Call<&ITrameViewOps::SelectPrevious>("SelectPrevious");
inline constexpr Route SelectNext = Call<&ITrameViewOps::SelectNext>("SelectNext");
inline constexpr Route DeleteElement = Call<&ITrameViewOps::DeleteElement>("DeleteElement");
inline constexpr Route Apply = Call<&ITrameViewOps::Apply>("Apply");
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};
inline constexpr Route NewElement = Call<&ITrameViewOps::NewElement>("NewElement");

} // namespace trame
} // namespace views
