#pragma once
// The address-zone family's controller interface (the address-zone forms
// implement it), the family and its route table. The zone dialogs bind the
// zone fields of the frame record that the frame form set CurTrameRecord to.
#include "config/views/route.h"
#include "config/views/frame/framerecord.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The address-zone forms, as the zone dialogs call them.
class IAdrViewOps {
public:
    // Fills the zone-type list and selects the frame's stored zone.
    virtual void FillZoneList() = 0;
    // The user chose a line of the zone-type list.
    virtual void ShowRanges() = 0;
    // The user chose a coding.
    virtual void CheckCoding() = 0;
    // OK: non-zero when the zone was stored.
    virtual int ApplyZone() = 0;
    // Cancel: non-zero when the form may close.
    virtual int CloseForm() = 0;
    // The enable pass: the form's texts and the controls it enables, disables
    // or hides.
    virtual void SetCodingTexts() = 0;
    // The periodic option changed: the period fields are shown or hidden.
    virtual void RefreshPeriodFields() = 0;
    // The window the form's time-field warnings go over (its dialog).
    virtual CWnd* FormDialog() = 0;
    // The user chose a point type (B305M): the slot or block fields follow it.
    // Only the form of that dialog has such fields.
    virtual void CheckTypeFields() {}

protected:
    ~IAdrViewOps() = default;
};

namespace adr {

inline constexpr Family kFamily{"adr", &RecordOf<CurTrameRecord>};

// Ends the dialog with 1 when the zone was stored.
void RunApplyZone(const RouteCall& call);
// Ends the dialog with 0 when the form agrees to close.
void RunCloseForm(const RouteCall& call);
// The time checks of the slot's own field, warning over the form's dialog.
void RunCheckMinutes(const RouteCall& call);
void RunCheckSeconds(const RouteCall& call);
void RunCheckMilliseconds(const RouteCall& call);

// The route table.
inline constexpr Route FillZoneList = Call<&IAdrViewOps::FillZoneList>("FillZoneList");
inline constexpr Route ShowRanges = Call<&IAdrViewOps::ShowRanges>("ShowRanges");
inline constexpr Route CheckCoding = Call<&IAdrViewOps::CheckCoding>("CheckCoding");
inline constexpr Route ApplyZone{"ApplyZone", &RunApplyZone};
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};
inline constexpr Route SetCodingTexts = Call<&IAdrViewOps::SetCodingTexts>("SetCodingTexts");
inline constexpr Route RefreshPeriodFields =
    Call<&IAdrViewOps::RefreshPeriodFields>("RefreshPeriodFields");
inline constexpr Route CheckMinutes{"CheckMinutes", &RunCheckMinutes};
inline constexpr Route CheckSeconds{"CheckSeconds", &RunCheckSeconds};
inline constexpr Route CheckMilliseconds{"CheckMilliseconds", &RunCheckMilliseconds};
inline constexpr Route CheckTypeFields = Call<&IAdrViewOps::CheckTypeFields>("CheckTypeFields");

} // namespace adr
} // namespace views
