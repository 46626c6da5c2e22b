#pragma once
// The main-window family's controller interface (the main-window controller
// implements it), the family and its route table.
#include "config/views/window/cfgcomrecord.h"
#include "config/views/route.h"
#include "host/qxcvmfc/cwnd.h"

namespace views {

// The main-window controller, as the main window calls it.
class ICfgComViewOps {
public:
    virtual void FillNetworkList() = 0;
    virtual void SelectNetwork() = 0;
    virtual void OpenNetwork() = 0;
    virtual void SelectEquipment() = 0;
    virtual void OpenEquipment() = 0;
    virtual void SelectFrame() = 0;
    virtual void OpenFrame() = 0;
    virtual void ValidateChanges() = 0;
    // 1 when the window may close.
    virtual int CancelChanges() = 0;
    // The state panels, over `parent` (the main window).
    virtual void ShowNetworkStatusWord(CWnd* parent) = 0;
    virtual void ShowEqtStatusWord(CWnd* parent) = 0;
    virtual void ShowFrameStatusWord(CWnd* parent) = 0;
    virtual void ChangeCard() = 0;
    virtual void ImportConfiguration() = 0;

protected:
    ~ICfgComViewOps() = default;
};

namespace cfgcom {

inline constexpr Family kFamily{"cfgcom", &RecordOf<CurCfgComRecord>};

// Ends the window with 0 when the controller agrees to close.
void RunCancelChanges(const RouteCall& call);
// The state panels of the three levels, over the main window.
void RunShowNetworkStatusWord(const RouteCall& call);
void RunShowEqtStatusWord(const RouteCall& call);
void RunShowFrameStatusWord(const RouteCall& call);
// Asks the communication manager for the mode of the slot's argument.
void RunChangeMode(const RouteCall& call);

// The route table.
inline constexpr Route FillNetworkList = Call<&ICfgComViewOps::FillNetworkList>("FillNetworkList");
inline constexpr Route SelectNetwork = Call<&ICfgComViewOps::SelectNetwork>("SelectNetwork");
inline constexpr Route OpenNetwork = Call<&ICfgComViewOps::OpenNetwork>("OpenNetwork");
inline constexpr Route SelectEquipment = Call<&ICfgComViewOps::SelectEquipment>("SelectEquipment");
inline constexpr Route OpenEquipment = Call<&ICfgComViewOps::OpenEquipment>("OpenEquipment");
inline constexpr Route SelectFrame = Call<&ICfgComViewOps::SelectFrame>("SelectFrame");
inline constexpr Route OpenFrame = Call<&ICfgComViewOps::OpenFrame>("OpenFrame");
inline constexpr Route ValidateChanges = Call<&ICfgComViewOps::ValidateChanges>("ValidateChanges");
inline constexpr Route CancelChanges{"CancelChanges", &RunCancelChanges};
inline constexpr Route ShowNetworkStatusWord{"ShowNetworkStatusWord", &RunShowNetworkStatusWord};
inline constexpr Route ShowEqtStatusWord{"ShowEqtStatusWord", &RunShowEqtStatusWord};
inline constexpr Route ShowFrameStatusWord{"ShowFrameStatusWord", &RunShowFrameStatusWord};
inline constexpr Route ChangeCard = Call<&ICfgComViewOps::ChangeCard>("ChangeCard");
// The two mode buttons run one operation with their own mode, each under a
// name of its own, so that a person tells them apart at the terminal.
inline constexpr Route ChangeModeTo1{"ChangeModeTo1", &RunChangeMode};
inline constexpr Route ChangeModeTo0{"ChangeModeTo0", &RunChangeMode};
inline constexpr Route ImportConfiguration =
    Call<&ICfgComViewOps::ImportConfiguration>("ImportConfiguration");

} // namespace cfgcom
} // namespace views
