#pragma once
// The frame family's controller interface (the frame forms implement it), the
// family and its route table: one row per operation that the frame dialogs'
// callbacks run.
#include <cstdint>

#include "config/views/formops.h"
#include "config/views/route.h"
#include "config/views/frame/framerecord.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The frame forms, as the frame dialogs call them.
class ITrameViewOps : public IFormViewOps {
public:
    virtual void FillKindCombo() = 0;
    virtual void SelectKind() = 0;
    // The read or write access changed: the zone must be confirmed again.
    virtual void ClearZoneConfirmed() = 0;
    virtual void EditZone() = 0;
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

protected:
    ~ITrameViewOps() = default;
};

namespace trame {

// The rows every form family shares: EnableControls, FillNameCombo,
// SelectByName, RunParamBox, SelectPrevious, SelectNext, DeleteElement,
// Apply, CloseForm, NewElement and the time checks.
using namespace form;

inline constexpr Family kFamily{"trame", &RecordOf<CurTrameRecord>, &FormLookup<ITrameViewOps>};

// The write access of B304C: the zone must be confirmed again, then the form
// follows the access.
void RunWriteAccessChanged(const RouteCall& call);

// The route table.
inline constexpr Route FillKindCombo = Call<&ITrameViewOps::FillKindCombo>("FillKindCombo");
inline constexpr Route SelectKind = Call<&ITrameViewOps::SelectKind>("SelectKind");
inline constexpr Route ClearZoneConfirmed =
    Call<&ITrameViewOps::ClearZoneConfirmed>("ClearZoneConfirmed");
inline constexpr Route EditZone = Call<&ITrameViewOps::EditZone>("EditZone");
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

} // namespace trame
} // namespace views
