#pragma once
// The main configuration window's controller: it holds the library's current
// selection (ComWindow, as the model sees it) and drives the main window B301:
// its three lists of networks, equipment and frames, the path of the
// selection, each selected element's state words and traffic rates, the forms
// it opens, the validation and cancellation of the whole configuration, the
// import of a configuration file, the state panels and the change of card.
#include <cstdint>

#include "config/model/context/comwindow.h"
#include "config/views/window/cfgcomops.h"
#include "config/views/window/cfgcomrecord.h"

class B301;
class ListBox;

class CFGCOM : public ComWindow, public views::ICfgComViewOps {
public:
    CFGCOM();
    ~CFGCOM() override;
    CFGCOM(const CFGCOM&) = delete;
    CFGCOM& operator=(const CFGCOM&) = delete;

    // The model's calls (ComWindow).
    void UpdateNodeState(const char* env, const char* net, const char* eqt,
                         const char* frame) override;
    void RefreshStates() override;
    void BindControls() override;
    void initialiser() override;
    // Opens the window modally over `parent`; a second open while it is shown
    // is refused with the problem box 10288/7400.
    void Configure(CWnd* parent) override;
    // The host's timer: the rates of the shown elements, then the timer again;
    // nothing at all while the window is closed.
    void UpdateFlowTuning() override;

    // The window's callbacks (ICfgComViewOps).
    void FillNetworkList() override;
    void SelectNetwork() override;
    void OpenNetwork() override;
    void SelectEquipment() override;
    void OpenEquipment() override;
    void SelectFrame() override;
    void OpenFrame() override;
    void ValidateChanges() override;
    int CancelChanges() override;
    void ShowNetworkStatusWord(CWnd* parent) override;
    void ShowEqtStatusWord(CWnd* parent) override;
    void ShowFrameStatusWord(CWnd* parent) override;
    void ChangeCard() override;
    void ImportConfiguration() override;

    void FillEquipmentList();
    void FillFrameList();
    // Writes the path of the three selected names and shows it.
    void ShowPath();
    // Enables the equipment and frame lists when their parent is selected.
    void EnableLists();

    // The open window, or null.
    B301* view = nullptr;
    ListBox* netListBox = nullptr;
    ListBox* eqtListBox = nullptr;
    ListBox* frameListBox = nullptr;
    int32_t pathIndex = -1;
    CfgComRecord record = {};

private:
    void CreateBox(CWnd* parent);
    // No equipment selected (name, index, element); the equipment list stays.
    void ClearEquipmentSelection();
    // No frame selected, and no frame list.
    void ClearFrameSelection();
    // s_to_box of the open window.
    void Refresh();
};
