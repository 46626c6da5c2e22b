#pragma once
// The new-network dialog's controller interface (the new-network controller
// implements it), its family and its route table. The dialog has a family of
// its own: it reaches its controller, not the main window's.
#include "config/views/window/cfgcarterecord.h"
#include "config/views/route.h"

namespace views {

class ICfgCarteViewOps {
public:
    virtual void EnableControls() = 0;
    virtual void FillCardList() = 0;
    virtual void SelectCard() = 0;
    virtual void SelectProtocol() = 0;
    virtual void OpenProtocol() = 0;
    virtual void Apply() = 0;
    // 1 when the dialog may close.
    virtual int CloseForm() = 0;

protected:
    ~ICfgCarteViewOps() = default;
};

namespace cfgcarte {

inline constexpr Family kFamily{"cfgcarte", &RecordOf<CurCfgCarteRecord>};

// Ends the dialog with 0 when the controller agrees to close.
void RunCloseForm(const RouteCall& call);

inline constexpr Route EnableControls = Call<&ICfgCarteViewOps::EnableControls>("EnableControls");
inline constexpr Route FillCardList = Call<&ICfgCarteViewOps::FillCardList>("FillCardList");
inline constexpr Route SelectCard = Call<&ICfgCarteViewOps::SelectCard>("SelectCard");
inline constexpr Route SelectProtocol = Call<&ICfgCarteViewOps::SelectProtocol>("SelectProtocol");
inline constexpr Route OpenProtocol = Call<&ICfgCarteViewOps::OpenProtocol>("OpenProtocol");
inline constexpr Route Apply = Call<&ICfgCarteViewOps::Apply>("Apply");
inline constexpr Route CloseForm{"CloseForm", &RunCloseForm};

} // namespace cfgcarte
} // namespace views
